/*
 * Exercises dictionary files and the server databases they name, against one shared test cluster:
 * creating, opening by path or alias, copying, binding a session to its file, and linking to the
 * code lists. Each test works in its own fresh folder, so dictionaries never collide, and opens
 * administrator sessions through cluster().admin. The copy tests check both the finished copy and
 * the moment mid-copy, through a callback that CopyDictionary calls with the new database's name.
 * One of them runs the copy in a forked child and kills it at that moment. The last test checks
 * that two concurrent openers wait on one advisory lock and that the clerk's function is gone from
 * public afterwards.
 */
#include "cluster.h"
#include "db/dictionary.h"
#include "error.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <future>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace robyv;

namespace {
// Every test shares the one cluster instance, so each test takes its own fresh folder to keep its
// dictionaries apart from the others.
test::TestCluster& cluster() { return test::TestCluster::instance(); }
}

TEST(Dictionary, AwkwardPathCreatesOpensAndMovesWithItsDirectory) {
    const fs::path base = cluster().freshFolder("awkward");
    // Spaces, non-ASCII letters, quotes and a semicolon in the folder name make any quoting slip
    // in how the path is handled show up here.
    const fs::path dir = base / "Obec Ľubietová 'x'; \"č\"";
    const fs::path path = dir / "RObyv.ADD";
    db::CreateDictionary(cluster().local(), path, cluster().secrets());
    EXPECT_TRUE(db::DictionaryExists(path));
    {
        // The block closes this session before the folder is renamed, so no session is left open
        // on the old path.
        db::Connection c = cluster().admin(path);
        c.execute("CREATE TABLE probe (x int)");
        c.execute("INSERT INTO probe VALUES (7)");
    }
    const fs::path moved = base / "elsewhere" / "Nová obec";
    fs::create_directories(moved.parent_path());
    // Renaming moves only files; the database stays on the server. Reopening from the new path
    // therefore works only if the file names its database rather than its location.
    fs::rename(dir, moved);
    db::Connection c = cluster().admin(moved / "RObyv.ADD");
    EXPECT_EQ(c.execute("SELECT x FROM probe").text(0, 0), "7");
    EXPECT_EQ(c.tableNames(), std::vector<std::string>{"probe"});
}

TEST(Dictionary, CreatingOverAnExistingOneIsRefused) {
    const fs::path path = cluster().freshFolder("twice") / "StatCis.add";
    db::CreateDictionary(cluster().local(), path, cluster().secrets());
    // A second create on the same path must throw DbError rather than replace the dictionary
    // already there.
    EXPECT_THROW(db::CreateDictionary(cluster().local(), path, cluster().secrets()), DbError);
}

TEST(Dictionary, GarbageOrOrphanFileIsError5004) {
    const fs::path folder = cluster().freshFolder("garbage");
    // Arbitrary bytes in no dictionary format. The explicit length of 5 keeps the embedded zero
    // byte, which a plain C-string constructor would cut off.
    std::ofstream(folder / "junk.add", std::ios::binary) << std::string("\x01\xff\x00zz", 5);
    // A well-formed file whose Database entry names a database the server does not have.
    std::ofstream(folder / "orphan.add") << "[Dictionary]\nDatabase=no_such_database_here\n";
    // Unreadable content, a missing database and a missing file must all report the same client
    // code, 5004.
    for (const char* name : {"junk.add", "orphan.add", "missing.add"}) {
        try {
            cluster().admin(folder / name);
            // Reached only if opening succeeded, which none of the three cases should do.
            ADD_FAILURE() << name << ": no error";
        } catch (const DbError& e) {
            EXPECT_EQ(e.clientCode(), 5004) << name << ": " << e.what();
        }
    }
}

TEST(Dictionary, AliasResolvesThroughAdsIni) {
    const fs::path path = cluster().freshFolder("alias") / "RObyv.add";
    db::CreateDictionary(cluster().local(), path, cluster().secrets());
    IniFile ini(AdsIniPath());
    // Registers the dictionary's path under an alias in the ini, with ";D" after the path.
    ini.setValue("Databases", "AliasProbe", path.string() + ";D");
    ini.save();
    // The alias is written with different letter case than it was registered under, so the lookup
    // must ignore case.
    db::Connection c = db::Connection::openAlias(cluster().local(), "aliasprobe", db::kAdminUser,
                                                 cluster().secrets().adminPassword);
    EXPECT_EQ(c.database(), db::DictionaryFile::read(path).database);
    // An alias that the ini does not define is reported as a ConfigError, not a DbError.
    EXPECT_THROW(db::Connection::openAlias(cluster().local(), "NotDefined", db::kAdminUser,
                                           cluster().secrets().adminPassword),
                 ConfigError);
}

TEST(Dictionary, CopyHasTheObjectsAndNoRows) {
    const fs::path folder = cluster().freshFolder("copy");
    const fs::path source = cluster().populationCopy(folder / "old");
    {
        db::Connection c = cluster().admin(source);
        // An extra table, a function over it and 50 rows, so the copy can be shown to carry the
        // objects but not the rows.
        c.execute("CREATE TABLE extra (id int PRIMARY KEY, t text)");
        c.execute("CREATE FUNCTION extra_count() RETURNS bigint LANGUAGE sql AS 'SELECT count(*) FROM extra'");
        c.execute("INSERT INTO extra SELECT g, 'r' FROM generate_series(1, 50) g");
    }
    const fs::path target = folder / "new" / "RObyv" / "RObyv.add";
    fs::create_directories(folder / "new");
    // the copy's link finds the same code lists one level up
    fs::copy_file(folder / "old" / "StatCis.add", folder / "new" / "StatCis.add");
    // This overload returns nothing; the copy is checked below by opening the new file on its own.
    db::CopyDictionary(cluster().local(), source, target, cluster().secrets());

    db::Connection src = cluster().admin(source);
    db::Connection dst = cluster().admin(target);
    // The copy gets a database of its own, not a second file naming the source's database.
    EXPECT_NE(src.database(), dst.database());
    EXPECT_EQ(src.tableNames(), dst.tableNames());
    // Counts the functions in public, the non-internal triggers and the public views. The copy
    // must match the source on all three counts.
    const char* objects = "SELECT (SELECT count(*) FROM pg_proc WHERE pronamespace = 'public'::regnamespace), "
                          "(SELECT count(*) FROM pg_trigger WHERE NOT tgisinternal), "
                          "(SELECT count(*) FROM pg_views WHERE schemaname = 'public')";
    const auto a = src.execute(objects), b = dst.execute(objects);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.text(0, i), b.text(0, i)) << i;
    // The function exists in the copy but counts an empty table, while the source keeps its 50
    // rows.
    EXPECT_EQ(dst.execute("SELECT extra_count()").text(0, 0), "0");
    EXPECT_EQ(src.execute("SELECT extra_count()").text(0, 0), "50");
    EXPECT_EQ(dst.version().major, src.version().major);
    // The copy's catalog records its own database name, not the source's.
    EXPECT_EQ(dst.execute("SELECT name FROM system.dictionary").text(0, 0), dst.database());
}

// A run of many copies keeps one session on the server and goes on with the
// session that each copy opened on its new dictionary.
TEST(Dictionary, CopiesThroughOneServerSessionHandBackTheNewDictionarysSession) {
    const fs::path folder = cluster().freshFolder("copy-session");
    const fs::path source = cluster().populationCopy(folder / "old");
    cluster().admin(source).execute("INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) "
                                    "VALUES ('800101', '1234', 'Nová', 'Anna', true)");
    // Opened once and handed to both copies below.
    db::Connection server = db::Connection::openMaintenance(cluster().local(), cluster().secrets().adminPassword);
    std::vector<std::string> databases;
    for (const char* name : {"a", "b"}) {
        const fs::path target = folder / name / "RObyv" / "RObyv.add";
        // This overload returns a session on the new dictionary that must be usable as is: bound
        // to the target file, logged in as the administrator, and with no transaction left open by
        // the copy.
        db::Connection copy = db::CopyDictionary(server, cluster().local(), source, target, cluster().secrets());
        EXPECT_EQ(copy.database(), db::DictionaryFile::read(target).database);
        EXPECT_EQ(copy.dictionaryPath(), fs::absolute(target));
        EXPECT_EQ(copy.user(), db::kAdminUser);
        EXPECT_FALSE(copy.inTransaction());
        // The person inserted into the source before copying must not appear in the copy.
        EXPECT_EQ(copy.execute("SELECT count(*) FROM osoby").text(0, 0), "0");
        EXPECT_EQ(copy.execute("SELECT current_database() = name FROM system.dictionary").text(0, 0), "t");
        // as openDictionary leaves it: names resolve in the dictionary's own schema
        EXPECT_EQ(copy.execute("SELECT current_setting('search_path')").text(0, 0), "public, pg_catalog");
        databases.push_back(copy.database());
    }
    // Two copies of one source into different targets get two distinct databases.
    EXPECT_NE(databases[0], databases[1]);
    // The source still holds its one person after both copies.
    EXPECT_EQ(cluster().admin(source).execute("SELECT count(*) FROM osoby").text(0, 0), "1");
}

// A session is known by a dictionary only when its file names the session's database.
TEST(Dictionary, ASessionIsKnownOnlyByItsOwnDictionary) {
    const fs::path a = cluster().populationCopy(cluster().freshFolder("known-a"));
    const fs::path b = cluster().populationCopy(cluster().freshFolder("known-b"));
    // Opening by database name attaches no dictionary path, so dictionaryPath starts out empty.
    db::Connection c = db::Connection::openDatabase(cluster().local(), db::DictionaryFile::read(a).database,
                                                    db::kAdminUser, cluster().secrets().adminPassword);
    // b's file names a different database, so binding to it throws and leaves the path empty.
    EXPECT_THROW(c.knownAs(b), DbError);
    EXPECT_TRUE(c.dictionaryPath().empty());
    // a names this session's database, so the binding succeeds and records a's absolute path.
    c.knownAs(a);
    EXPECT_EQ(c.dictionaryPath(), fs::absolute(a));
}

TEST(Dictionary, LinkReachesTheCodeListsAfterBothMoveTogether) {
    const fs::path base = cluster().freshFolder("link-move");
    // The paths below show the layout: StatCis.add lies in install itself and the population
    // dictionary lies under install/RObyv.
    cluster().populationCopy(base / "install");
    cluster().admin(base / "install" / "StatCis.add").execute("INSERT INTO obce (idobce, nazpls) VALUES ('500011', 'Ľubietová')");
    const fs::path moved = base / "moved" / "install 2";
    fs::create_directories(moved.parent_path());
    // Both dictionaries move together, so the link must be found again from the population
    // dictionary's new place.
    fs::rename(base / "install", moved);
    db::Connection c = cluster().admin(moved / "RObyv" / "RObyv.add");
    // After BindLinks the LinkToStatCis tables must return the code-list row inserted above.
    db::BindLinks(c);
    EXPECT_EQ(c.version().major, 1);
    EXPECT_EQ(c.version().minor, 3);
    EXPECT_EQ(c.execute("SELECT trim(nazpls) FROM LinkToStatCis.Obce WHERE idobce = '500011'").text(0, 0), "Ľubietová");
}

TEST(Dictionary, LinkFollowsACodeListThatAppearsLater) {
    const fs::path base = cluster().freshFolder("link-late");
    const fs::path population = cluster().populationCopy(base);
    const fs::path other = cluster().freshFolder("link-late-other");
    cluster().codeListCopy(other);
    cluster().admin(other / "StatCis.add").execute("INSERT INTO obce (idobce) VALUES ('999999')");
    fs::remove(base / "StatCis.add");
    // The population dictionary is unchanged; only its neighbouring code-list file now names a
    // different database.
    fs::copy_file(other / "StatCis.add", base / "StatCis.add");  // now names the other database
    db::Connection c = cluster().admin(population);
    const std::string probe = "SELECT count(*) FROM LinkToStatCis.Obce WHERE idobce = '999999'";
    EXPECT_EQ(c.execute(probe).text(0, 0), "0");  // opening alone leaves the link where it was
    db::BindLinks(c);
    // Only BindLinks follows the replaced file to the other database, where the row 999999 exists.
    EXPECT_EQ(c.execute(probe).text(0, 0), "1");
}

namespace {

// A login that only a user made in `dict` by its Admin has.
std::string madeUser(const fs::path& dict, const std::string& base) {
    // The process id suffix keeps the name distinct across concurrent test runs, because
    // PostgreSQL roles belong to the whole server.
    const std::string name = base + "-" + std::to_string(getpid());
    db::Connection admin = cluster().admin(dict);
    // The fixed password is the one the copy test tries with mayConnect.
    admin.execute("SELECT sp_CreateNewUser($1, 'heslo-123', true, false, false)", {name});
    return name;
}

// Returns true when the login can open a session on the database. Any DbError, whatever its cause,
// counts as a refusal.
bool mayConnect(const std::string& database, const std::string& user, const std::string& password) {
    try {
        db::Connection::openDatabase(cluster().local(), database, user, password);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

// Databases of the server that a copy to `target` made and did not finish.
long long unfinishedCopies(const fs::path& target) {
    db::Connection folder = db::Connection::openMaintenance(cluster().local(), cluster().secrets().adminPassword);
    // Counts the databases that carry the unfinished-copy comment for this target's absolute path,
    // or that are closed to connections and named with the target's stem followed by an underscore
    // and eight hex digits.
    return std::stoll(std::string(
        folder
            .execute("SELECT count(*) FROM pg_database WHERE shobj_description(oid, 'pg_database') = $1 "
                     "OR (NOT datallowconn AND datname ~ ('^' || $2 || '_[0-9a-f]{8}$'))",
                     {"robyv: nedokončená databáza " + fs::absolute(target).string(), db::DatabaseNameStem(target)})
            .text(0, 0)));
}

}  // namespace

// A copy made from a template holds the source's rows until its set-up has
// emptied it: at that moment only the administrator may enter it.
TEST(Dictionary, ACopyIsClosedToEveryoneButTheAdministratorFromItsFirstMoment) {
    const fs::path folder = cluster().freshFolder("closed-copy");
    const fs::path source = cluster().populationCopy(folder / "old");
    cluster().admin(source).execute("INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) "
                                    "VALUES ('800101', '1234', 'Nová', 'Anna', true)");
    // A user of the source dictionary, who should regain entry once the copy is finished.
    const std::string own = madeUser(source, "own-clerk");
    // A user of an unrelated dictionary, who must never enter the copy.
    const std::string stranger = madeUser(cluster().populationCopy(folder / "other"), "other-clerk");
    const Secrets& s = cluster().secrets();
    const fs::path target = folder / "new" / "RObyv" / "RObyv.add";
    fs::create_directories(target.parent_path());

    bool held = false;
    // The callback runs mid-copy with the new database's name, before set-up has emptied it.
    db::CopyDictionary(cluster().local(), source, target, s, [&](const std::string& database) {
        held = true;
        db::Connection adsSys = db::Connection::openDatabase(cluster().local(), database, db::kAdminUser,
                                                             s.adminPassword);
        // Finding the source's person still there proves that the callback ran before the rows
        // were removed.
        EXPECT_EQ(adsSys.execute("SELECT count(*) FROM osoby").text(0, 0), "1") << "not the exposed moment";
        // At this moment every login except the administrator is refused, including Admin with its
        // initial password.
        EXPECT_FALSE(mayConnect(database, stranger, "heslo-123"));
        EXPECT_FALSE(mayConnect(database, own, "heslo-123"));
        EXPECT_FALSE(mayConnect(database, "Public", s.publicPassword));
        EXPECT_FALSE(mayConnect(database, "Admin", s.adminInitialPassword));
    });
    // Without this check, a callback that never ran would let the test pass without checking
    // anything.
    ASSERT_TRUE(held);

    const std::string database = db::DictionaryFile::read(target).database;
    // After set-up, the source's own user and Public may connect again; the stranger still may
    // not.
    EXPECT_TRUE(mayConnect(database, own, "heslo-123"));
    EXPECT_TRUE(mayConnect(database, "Public", s.publicPassword));
    EXPECT_FALSE(mayConnect(database, stranger, "heslo-123"));
    // A finished copy leaves no marked or closed database behind.
    EXPECT_EQ(unfinishedCopies(target), 0);
}

// A run killed while its copy still held the old rows leaves a database that
// nobody else may enter, and the next copy to the same place drops it.
TEST(Dictionary, ACopyKilledHalfwayIsClosedAndTheNextCopyDropsIt) {
    const fs::path folder = cluster().freshFolder("killed-copy");
    const fs::path source = cluster().populationCopy(folder / "old");
    const fs::path target = folder / "new" / "RObyv" / "RObyv.add";
    fs::create_directories(target.parent_path());

    // Running the copy in a forked child lets SIGKILL end it with no cleanup run at all.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            // Kills the child at the exposed moment, while the copy still holds the source's rows.
            db::CopyDictionary(cluster().local(), source, target, cluster().secrets(),
                               [](const std::string&) { raise(SIGKILL); });
        } catch (...) {
        }
        // _exit skips the gtest teardown and static destructors in the child; exit code 3 shows
        // that the kill never came.
        _exit(3);  // not killed: the test fails below
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    // No dictionary file exists at the target after the copy was killed.
    ASSERT_FALSE(db::DictionaryExists(target));
    // Exactly one unfinished database is left, found by its comment or by its closed, stem-named
    // form.
    ASSERT_EQ(unfinishedCopies(target), 1);
    {
        db::Connection folderConn = db::Connection::openMaintenance(cluster().local(), cluster().secrets().adminPassword);
        // No non-superuser role holds CONNECT on the leftover database.
        EXPECT_EQ(folderConn
                      .execute("SELECT bool_or(has_database_privilege(r.oid, d.oid, 'CONNECT')) "
                               "FROM pg_database d, pg_roles r WHERE NOT r.rolsuper "
                               "AND shobj_description(d.oid, 'pg_database') = $1",
                               {"robyv: nedokončená databáza " + fs::absolute(target).string()})
                      .text(0, 0),
                  "f");
    }

    // A new copy to the same target removes the leftover.
    db::CopyDictionary(cluster().local(), source, target, cluster().secrets());
    EXPECT_EQ(unfinishedCopies(target), 0);
    // The new copy's own database comes out empty.
    EXPECT_EQ(cluster().admin(target).execute("SELECT count(*) FROM osoby").text(0, 0), "0");
}

// Two tools opening a database of an earlier version at once, while a
// clerk's function still stands in public: both wait their turn, the second
// finds it moved already, and both connect.
TEST(Dictionary, TwoAdministratorsOpeningAtOnceTakeTurnsOverPublic) {
    const fs::path dict = cluster().populationCopy(cluster().freshFolder("trust-at-once"));
    const std::string clerk = test::UniqueName("skoro");
    db::Connection holder = cluster().admin(dict);
    // Gives the clerk a login, CREATE on public and an entry in system.logins, then applies the
    // database settings so the clerk may open the dictionary.
    holder.execute("CREATE ROLE " + holder.quoteIdentifier(clerk) + " LOGIN PASSWORD 'skoro-123'; "
                   "GRANT CREATE ON SCHEMA public TO " + holder.quoteIdentifier(clerk) + "; "
                   "INSERT INTO system.logins VALUES ('" + clerk + "'); SELECT system.apply_database_settings()");
    // The clerk puts a function with the built-in btrim's name into public, where the
    // administrator's open has to deal with it.
    db::Connection::openDictionary(cluster().local(), dict, clerk, "skoro-123")
        .execute("CREATE FUNCTION public.btrim(bpchar) RETURNS text LANGUAGE sql AS 'SELECT ''x''::text'");
    // Holding the advisory lock on key (21301, 0) makes both openers below block until it is
    // released.
    holder.execute("SELECT pg_advisory_lock(21301, 0)");

    std::vector<std::future<std::string>> opened;
    for (int i = 0; i < 2; ++i)
        opened.push_back(std::async(std::launch::async, [&] {
            try {
                cluster().admin(dict);
                return std::string();
            } catch (const DbError& e) {
                return std::string(e.what());
            }
        }));
    // both are waiting for their turn before either goes on
    std::string waiting;
    // Polls up to 300 times at 100 ms intervals, about 30 seconds in all, until two ungranted
    // advisory locks of class 21301 appear.
    for (int i = 0; i < 300 && waiting != "2"; ++i) {
        waiting = std::string(holder.execute("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' "
                                             "AND classid = 21301 AND NOT granted").text(0, 0));
        if (waiting != "2") std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The lock is released before the futures are read, even if fewer than two waiters were seen,
    // so get() cannot block forever.
    holder.execute("SELECT pg_advisory_unlock(21301, 0)");
    for (auto& f : opened) EXPECT_EQ(f.get(), "");
    ASSERT_EQ(waiting, "2");
    // Once both opens are done, no btrim remains in public.
    EXPECT_EQ(holder.execute("SELECT count(*) FROM pg_proc WHERE proname = 'btrim' "
                             "AND pronamespace = 'public'::regnamespace").text(0, 0),
              "0");
}
