// Logins over the server's socket as the register's accounts and as users
// made by the user procedures: what each may do, who may enter which
// organisation's database, and the login lockout.

#include "cluster.h"
#include "db/dictionary.h"
#include "error.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <future>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <thread>

namespace fs = std::filesystem;
using namespace robyv;

namespace {

// Every helper and test reaches the cluster through this one accessor, so folders, secrets and the
// local server all come from the object that TestCluster::instance returns.
test::TestCluster& cluster() { return test::TestCluster::instance(); }


// Each organisation is a fresh copy of the population database in a new folder named after the
// test, so users and rows made in one test never reach another test's dictionary.
fs::path organisation(const std::string& name) { return cluster().populationCopy(cluster().freshFolder(name)); }

db::Connection login(const fs::path& dict, const std::string& user, const std::string& password) {
    // Opens the dictionary through the cluster's local server with the given name and password, as
    // a client login would, so every check made through the returned connection runs under that
    // user's own rights.
    return db::Connection::openDictionary(cluster().local(), dict, user, password);
}


// 0 when the login succeeds, else its client code.
int loginCode(const fs::path& dict, const std::string& user, const std::string& password) {
    // The connection made inside the lambda is dropped at once; only whether opening it threw
    // matters, so a good login gives 0 and a wrong password gives the code it raised, such as 7078
    // in the lockout tests.
    const auto e = test::ErrorOf([&] { login(dict, user, password); });
    return e ? e->clientCode() : 0;
}

// A call of a procedure with nulls for all its inputs, as the register's
// client calls it by position.
std::string callWithNulls(db::Connection& admin, const std::string& procedure) {
    // The call text is built on the server: p.oid::regproc prints the name as it must be written,
    // and generate_series(1, pronargs) yields one NULL per input, so a procedure with three inputs
    // becomes SELECT * FROM name(NULL, NULL, NULL); lower($1) matches the folded name of an
    // unquoted identifier.
    const db::Result r = admin.execute(
        "SELECT format('SELECT * FROM %s(%s)', p.oid::regproc, "
        "       (SELECT string_agg('NULL', ', ') FROM generate_series(1, p.pronargs))) "
        "  FROM pg_proc p WHERE p.pronamespace = 'public'::regnamespace AND p.proname = lower($1)",
        {procedure});
    // No row means no such procedure in the public schema, and more than one means overloads;
    // either way one call text cannot be built, so the test stops rather than probing the wrong
    // procedure.
    if (r.rows() != 1) throw std::runtime_error("no single procedure " + procedure);
    return std::string(r.text(0, 0));
}

// A run that the rights allow: it may fail on the register's own rules
// (nulls for every input), never on a missing right.
void expectAllowed(db::Connection& c, const std::string& sql) {
    const auto e = test::ErrorOf([&] { c.execute(sql); });
    if (e) {
        // Only SQLSTATE 42501, insufficient privilege, counts as a refusal; any other error from
        // the null inputs comes from the procedure's own rules and so shows the right was there.
        EXPECT_NE(e->sqlState(), "42501") << sql << ": " << e->what();
    }
}

void expectRefused(db::Connection& c, const std::string& sql) {
    const auto e = test::ErrorOf([&] { c.execute(sql); });
    // ASSERT_TRUE returns from this helper alone, so a statement that was allowed is reported and
    // the calling test goes on with its next check.
    ASSERT_TRUE(e) << sql << " was allowed";
    // Both codes must match, so an error from a bad value or a broken statement cannot pass as a
    // refused right.
    EXPECT_EQ(e->clientCode(), 7200) << sql;
    EXPECT_EQ(e->nativeCode(), 5054) << sql << ": " << e->what();
}

std::string sqlLiteral(const std::string& v) {
    std::string out = "'";
    // Each single quote is doubled, so a name such as a'b becomes 'a''b'; this lets the password
    // sit in the statement text itself rather than in a bound parameter.
    for (char c : v) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// The schema of the relation that the session finds by that name.
std::string schemaOf(db::Connection& c, const std::string& relation) {
    // $1::regclass resolves the name through the session's search path, so the result is the
    // schema that an unqualified reference reaches for this user, not every schema holding a
    // relation of that name.
    return std::string(c.execute("SELECT n.nspname FROM pg_class r JOIN pg_namespace n ON n.oid = r.relnamespace "
                                 "WHERE r.oid = $1::regclass",
                                 {relation}).text(0, 0));
}

std::string serverLog() {
    std::ifstream in(cluster().local().local().logFile());
    // The stream iterators copy every byte of the local server's log file into one string, so a
    // search can see anything written to the log so far.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(Users, PublicReadsEverythingAndWritesNothing) {
    const fs::path dict = organisation("public");
    db::Connection admin = cluster().admin(dict);
    db::Connection pub = login(dict, "Public", cluster().secrets().publicPassword);

    const db::Result relations = admin.execute(
        "SELECT c.relname FROM pg_class c WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('r', 'v') "
        "ORDER BY 1");
    // A floor of 70 relations guards against a wrong or empty catalog, where the loop below would
    // pass without checking a single read.
    ASSERT_GT(relations.rows(), 70);
    for (int i = 0; i < relations.rows(); ++i) {
        // LIMIT 1 keeps each read short; the right is checked whatever the number of rows, so an
        // empty table tests the right as well as a full one.
        const std::string sql = "SELECT * FROM " + std::string(relations.text(i, 0)) + " LIMIT 1";
        const auto e = test::ErrorOf([&] { pub.execute(sql); });
        EXPECT_FALSE(e) << sql << ": " << (e ? e->what() : "");
    }
    // the code lists through the link, under the views' owner
    EXPECT_FALSE(test::ErrorOf([&] { pub.execute("SELECT * FROM v_StatCis_Obce"); }));
    EXPECT_FALSE(test::ErrorOf([&] { pub.execute("SELECT * FROM LinkToStatCis.Kraje"); }));

    // Each write must be refused with the register's own codes, so Public may neither insert,
    // delete nor create, and the writing procedures below are refused the same way.
    expectRefused(pub, "INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) VALUES ('800101', '1234', 'A', 'B', true)");
    expectRefused(pub, "DELETE FROM OcU");
    expectRefused(pub, "CREATE TABLE mine (x int)");
    expectRefused(pub, callWithNulls(admin, "sp_RA_TP"));
    expectRefused(pub, callWithNulls(admin, "sp_CreateNewUser"));
    // GetObcan and RC may fail on their inputs but not on rights, so reading procedures stay open
    // to Public.
    expectAllowed(pub, callWithNulls(admin, "GetObcan"));
    expectAllowed(pub, "SELECT RC('800101', '1234')");
}

TEST(Users, AdminMakesUsersWithAndWithoutEditingRights) {
    const fs::path dict = organisation("made-users");
    db::Connection admin = cluster().admin(dict);
    // These rows give the editor something to work on: a PSD row for the column update, and an
    // OcU, part, street and address for the TP row below, which refers to IdAdresa 1.
    admin.runScript(R"sql(
        INSERT INTO PSD (RC1, RC2, ObdOd) VALUES ('700101', '0001', '2010-09-01');
        INSERT INTO OcU (KodObce) VALUES ('999999');
        INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0001', 'Stred');
        INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0001', 'Hlavná', '0001');
        INSERT INTO Adresy (IdObce, IdCObce, CisDomu, IdUlice, CisOrien) VALUES ('999999', '0001', 10, '0001', 3);
    )sql");
    const std::string editor = test::UniqueName("editor"), reader = test::UniqueName("reader");
    const std::string password = "Pw-" + editor;

    db::Connection adm = login(dict, "Admin", cluster().secrets().adminInitialPassword);
    // By their use in this file, a true first boolean gives editing, and a true third keeps the
    // user from logging in, as DisabledUserIsRefusedUntilEnabled shows; the reader gets only the
    // second.
    adm.execute("SELECT sp_CreateNewUser($1, $2, true, false, false)", {editor, password});
    adm.execute("SELECT sp_CreateNewUser($1, $2, false, true, false)", {reader, password});
    // Admin writes the register itself too
    EXPECT_FALSE(test::ErrorOf([&] { adm.execute("UPDATE PSD SET Poznamka = 'admin'"); }));

    // From here on the editor's own session is checked, so each statement runs under the rights
    // sp_CreateNewUser gave it, not the administrator's.
    db::Connection ed = login(dict, editor, password);
    EXPECT_FALSE(test::ErrorOf([&] {
        ed.execute("INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) VALUES ('800101', '1234', 'Nová', 'Eva', true)");
    }));
    // PSD has no table-wide update right: its columns carry it
    EXPECT_FALSE(test::ErrorOf([&] { ed.execute("UPDATE PSD SET Poznamka = 'zmena' WHERE RC1 = '700101'"); }));
    EXPECT_FALSE(test::ErrorOf([&] { ed.execute("CREATE TABLE own_notes (x int); DROP TABLE own_notes"); }));
    // a whole event through the procedures, their building blocks and the tables' rules
    EXPECT_FALSE(test::ErrorOf([&] {
        // Both statements sit in one lambda, so the first error stops the pair; sp_RA_Umrtie then
        // has to leave the person in VyradUM, which the next line reads in the editor's own
        // session.
        ed.execute("INSERT INTO TP (RC1, RC2, IdAdresa) VALUES ('800101', '1234', 1)");
        ed.execute("SELECT sp_RA_Umrtie('800101', '1234', '2024-07-01', 'Trnava')");
    }));
    EXPECT_EQ(ed.execute("SELECT 1 FROM VyradUM WHERE RC1 = '800101'").rows(), 1);
    expectAllowed(ed, callWithNulls(admin, "sp_RA_TP"));
    expectAllowed(ed, callWithNulls(admin, "GetObcan"));
    // The user procedures stay the administrator's: the editor gets the register's refusal codes
    // for both of them.
    expectRefused(ed, "SELECT sp_CreateNewUser('x', 'y', false, false, false)");
    expectRefused(ed, "SELECT sp_UpdateUser('Public', true, false, false)");

    db::Connection rd = login(dict, reader, password);
    EXPECT_FALSE(test::ErrorOf([&] { rd.execute("SELECT * FROM Osoby"); }));
    // The reader's writes and its writing procedure are refused with the register's codes, while
    // its reads and GetObcan go through.
    expectRefused(rd, "INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) VALUES ('800102', '1234', 'A', 'B', true)");
    expectRefused(rd, "UPDATE PSD SET Poznamka = 'nie'");
    expectRefused(rd, callWithNulls(admin, "sp_RA_TP"));
    expectAllowed(rd, callWithNulls(admin, "GetObcan"));

    // GetUser tells the client who is logged in and with what rights
    const db::Result me = ed.execute("SELECT v.ispower, v.isbackup, v.isadmin FROM v_Users v WHERE v.name = $1", {editor});
    ASSERT_EQ(me.rows(), 1);
    EXPECT_EQ(me.text(0, 0), "t");
    EXPECT_EQ(me.text(0, 1), "t");
    EXPECT_EQ(me.text(0, 2), "f");

    // an editor may empty the whole register
    EXPECT_EQ(ed.execute("SELECT ok FROM EmptyTables()").text(0, 0), "t");
    // The count is read through the separate admin connection, so it confirms that EmptyTables
    // removed the PSD rows for every session, not just the editor's.
    EXPECT_EQ(admin.execute("SELECT count(*) FROM PSD").text(0, 0), "0");
}

TEST(Users, DisabledUserIsRefusedUntilEnabled) {
    const fs::path dict = organisation("disabled");
    db::Connection admin = cluster().admin(dict);
    const std::string user = test::UniqueName("off"), password = "Pw-" + user;
    // The third boolean of both procedures turns the login off and on again, and each change holds
    // at the very next login, with no restart between.
    admin.execute("SELECT sp_CreateNewUser($1, $2, true, false, true)", {user, password});
    EXPECT_EQ(loginCode(dict, user, password), 7113);
    admin.execute("SELECT sp_UpdateUser($1, true, false, false)", {user});
    EXPECT_EQ(loginCode(dict, user, password), 0);
    admin.execute("SELECT sp_UpdateUser($1, true, false, true)", {user});
    EXPECT_EQ(loginCode(dict, user, password), 7113);
}

TEST(Users, OneOrganisationsUserStaysOutOfAnothersDatabase) {
    const fs::path a = organisation("org-a"), b = organisation("org-b");
    const std::string user = test::UniqueName("clerk"), password = "Pw-" + user;
    cluster().admin(a).execute("SELECT sp_CreateNewUser($1, $2, true, false, false)", {user, password});

    EXPECT_EQ(loginCode(a, user, password), 0);
    // b refuses a's user with 7078, the same code a wrong password gets in the lockout tests, so
    // the answer alone does not tell b's caller that the name exists.
    EXPECT_EQ(loginCode(b, user, password), 7078);
    // the register's own accounts enter both
    for (const fs::path& d : {a, b}) {
        EXPECT_EQ(loginCode(d, "Public", cluster().secrets().publicPassword), 0) << d;
        EXPECT_EQ(loginCode(d, "Admin", cluster().secrets().adminInitialPassword), 0) << d;
    }
    // b's administrator neither sees nor changes a's user
    db::Connection adminB = cluster().admin(b);
    EXPECT_EQ(adminB.execute("SELECT 1 FROM v_Users WHERE name = $1", {user}).rows(), 0);
    const auto e = test::ErrorOf([&] { adminB.execute("SELECT sp_UpdateUser($1, false, false, true)", {user}); });
    ASSERT_TRUE(e);
    // b's administrator gets native code 2551 instead of a change, and the login into a right
    // after proves the attempt did not disable the user.
    EXPECT_EQ(e->nativeCode(), 2551);
    EXPECT_EQ(loginCode(a, user, password), 0);

    // a copy of a's dictionary admits a's users, as its source does
    const fs::path copy = cluster().freshFolder("org-a-copy") / "RObyv.add";
    // CopyDictionary is given the cluster's secrets, and the copy in a new folder must still admit
    // both a's own user and Public.
    db::CopyDictionary(cluster().local(), a, copy, cluster().secrets());
    EXPECT_EQ(loginCode(copy, user, password), 0);
    EXPECT_EQ(loginCode(copy, "Public", cluster().secrets().publicPassword), 0);
}

TEST(Users, LoginsDisabledRefusesAllButTheAdministrator) {
    const fs::path dict = organisation("logins-disabled");
    // With Logins_Disabled set, Public and Admin both get 7113, while db::kAdminUser with the
    // server's administrator password still enters; setting the flag back to 'False' brings
    // Public's login back.
    cluster().admin(dict).execute("SELECT system.sp_modifydatabase('Logins_Disabled', 'True')");
    EXPECT_EQ(loginCode(dict, "Public", cluster().secrets().publicPassword), 7113);
    EXPECT_EQ(loginCode(dict, "Admin", cluster().secrets().adminInitialPassword), 7113);
    EXPECT_EQ(loginCode(dict, db::kAdminUser, cluster().secrets().adminPassword), 0);
    cluster().admin(dict).execute("SELECT system.sp_modifydatabase('Logins_Disabled', 'False')");
    EXPECT_EQ(loginCode(dict, "Public", cluster().secrets().publicPassword), 0);
}

TEST(Users, PasswordNeverInAnErrorOrTheServerLog) {
    const fs::path dict = organisation("secret");
    db::Connection adm = login(dict, "Admin", cluster().secrets().adminInitialPassword);
    // The user name holds a quote and a semicolon and must still be made and log in; the password
    // is unique, so finding it in any error or log text is meaningful.
    const std::string user = test::UniqueName("Secret O'Hara; x"), password = "Tajne-" + test::UniqueName("heslo");
    adm.execute("SELECT sp_CreateNewUser($1, $2, false, false, false)", {user, password});
    EXPECT_EQ(loginCode(dict, user, password), 0);

    // the same name again fails, whether the password comes as a parameter or in the statement
    const std::string literal =
        "SELECT sp_CreateNewUser(" + sqlLiteral(user) + ", " + sqlLiteral(password) + ", false, false, false)";
    // Both calls repeat a name that now exists, once with the password bound and once inlined
    // through sqlLiteral, and neither error text may contain the password.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { adm.execute("SELECT sp_CreateNewUser($1, $2, false, false, false)", {user, password}); },
             [&] { adm.execute(literal); }}) {
        const auto e = test::ErrorOf(call);
        ASSERT_TRUE(e);
        EXPECT_EQ(std::string(e->what()).find(password), std::string::npos) << e->what();
    }
    // a statement of the procedure's own that fails (a reserved name) says nothing of it either
    const auto reserved = test::ErrorOf([&] { adm.execute("SELECT sp_CreateNewUser('pg_x', $1, false, false, false)", {password}); });
    ASSERT_TRUE(reserved);
    EXPECT_EQ(std::string(reserved->what()).find(password), std::string::npos) << reserved->what();
    // The log is read after all three failures, so any one of them writing the password to the log
    // would be found here.
    EXPECT_EQ(serverLog().find(password), std::string::npos);
}

TEST(Users, TwoDesksMakingOneNameInTwoCasesGetOneUser) {
    const fs::path dict = organisation("two-desks");
    const std::string name = test::UniqueName("desk");
    std::string upper = name;
    // Upper-cases byte by byte; the cast to unsigned char keeps std::toupper defined for bytes
    // above 127.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    db::Connection a = cluster().admin(dict), b = cluster().admin(dict), watch = cluster().admin(dict);
    // b's backend pid lets the third connection watch in pg_stat_activity for the moment b is
    // blocked on a lock.
    const std::string bPid(b.execute("SELECT pg_backend_pid()").text(0, 0));

    a.execute("BEGIN");
    // a keeps its transaction open after making the name, so b's call of the same name in upper
    // case has to wait for a's commit.
    a.execute("SELECT sp_CreateNewUser($1, 'Pw-a', false, false, false)", {name});
    auto second = std::async(std::launch::async, [&] {
        return test::ErrorOf([&] { b.execute("SELECT sp_CreateNewUser($1, 'Pw-b', false, false, false)", {upper}); });
    });
    // the second desk waits for the first before it looks at the names
    for (int i = 0; i < 500; ++i) {
        if (watch.execute("SELECT 1 FROM pg_stat_activity WHERE pid = $1 AND wait_event_type = 'Lock'", {bPid}).rows())
            break;
        // The poll gives b up to 500 times 10 ms, five seconds, to start waiting; if it never
        // waits, the commit still goes ahead and the assertions below decide.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    a.execute("COMMIT");
    const auto e = second.get();
    ASSERT_TRUE(e) << "both were made";
    // b must fail with 42710, duplicate object, once a's commit makes the first name visible, and
    // v_Users must hold a single row whose upper-cased name matches.
    EXPECT_EQ(e->sqlState(), "42710") << e->what();
    EXPECT_EQ(watch.execute("SELECT 1 FROM v_Users WHERE upper(name) = $1", {upper}).rows(), 1);
}

// Roles are server-wide: an organisation's administrator changing the shared
// accounts would change them in every other organisation's database.
TEST(Users, TheAccountsOfEveryOrganisationAreNotChangedInOne) {
    const fs::path a = organisation("shared-a"), b = organisation("shared-b");
    db::Connection adm = login(a, "Admin", cluster().secrets().adminInitialPassword);
    const struct {
        const char* name;
        const char* isEdit;
        const char* disabled;
    } cases[] = {
        {"Public", "true", "false"}, {" public", "true", "false"}, {"ADMIN ", "false", "false"},
        {"Admin", "true", "true"},   {"Power", "true", "false"},   {"DB:Admin", "false", "true"},
        {"DB:Backup", "true", "false"}, {"AdsSys", "false", "true"},
    };
    // Each case, including ' public' and 'ADMIN ' with other case or spacing, must be refused with
    // 42501 and the message about all the server's databases; a case that goes through is reported
    // and the loop carries on.
    for (const auto& c : cases) {
        const auto e = test::ErrorOf([&] {
            adm.execute("SELECT sp_UpdateUser($1, $2::boolean, false, $3::boolean)", {c.name, c.isEdit, c.disabled});
        });
        if (!e) {
            ADD_FAILURE() << c.name << " was changed";
            continue;
        }
        EXPECT_EQ(e->sqlState(), "42501") << c.name << ": " << e->what();
        EXPECT_NE(std::string(e->what()).find("patrí všetkým databázam servera"), std::string::npos) << e->what();
    }
    // in the other organisation Public still writes nothing and Admin logs in
    db::Connection pub = login(b, "Public", cluster().secrets().publicPassword);
    // b's Public must still be refused deletes, and Admin must still log in to both databases,
    // after every attempt made in a.
    expectRefused(pub, "DELETE FROM OcU");
    expectRefused(pub, "DELETE FROM Osoby");
    EXPECT_EQ(loginCode(b, "Admin", cluster().secrets().adminInitialPassword), 0);
    EXPECT_EQ(loginCode(a, "Admin", cluster().secrets().adminInitialPassword), 0);
}

// The server keeps at most 63 bytes of a name; a Slovak letter takes two.
TEST(Users, TheLongestNameTheServerKeepsLogsInAndALongerOneIsRefused) {
    const fs::path dict = organisation("long-names");
    db::Connection adm = login(dict, "Admin", cluster().secrets().adminInitialPassword);
    // The ž loop adds two bytes while two more fit within 63, then a pads by one if needed: a
    // 20-byte start gets 21 ž, reaching 62, and one a, reaching 63.
    std::string longest = test::UniqueName("č");
    while (longest.size() + 2 <= 63) longest += "ž";
    while (longest.size() < 63) longest += "a";
    ASSERT_EQ(longest.size(), 63u);
    const std::string password = "Pw-dlhé";
    adm.execute("SELECT sp_CreateNewUser($1, $2, true, false, false)", {longest, password});
    EXPECT_EQ(loginCode(dict, longest, password), 0);

    // The š loop grows the name in two-byte steps until it is at least 68 bytes, so it ends at 68
    // or 69, above the 63 the server keeps.
    std::string tooLong = test::UniqueName("ľ");
    while (tooLong.size() < 68) tooLong += "š";
    const auto e = test::ErrorOf([&] { adm.execute("SELECT sp_CreateNewUser($1, $2, false, false, false)", {tooLong, password}); });
    ASSERT_TRUE(e);
    // 42622, name too long, together with the Slovak message shows the procedure refuses the name
    // itself rather than letting the server cut it short.
    EXPECT_EQ(e->sqlState(), "42622") << e->what();
    EXPECT_NE(std::string(e->what()).find("je príliš dlhé"), std::string::npos) << e->what();
    // nothing was made under the name cut short
    EXPECT_EQ(adm.execute("SELECT 1 FROM pg_roles WHERE rolname = left($1, 63) OR rolname = $1", {tooLong}).rows(), 0);
}

// Objects a user creates are found only by that user's own searches: another
// session never runs them with its rights.
TEST(Users, EachEditorCreatesInASchemaOfItsOwn) {
    const fs::path dict = organisation("own-schemas");
    db::Connection adm = login(dict, "Admin", cluster().secrets().adminInitialPassword);
    const std::string one = test::UniqueName("first"), two = test::UniqueName("second"), password = "Pw-schema";
    adm.execute("SELECT sp_CreateNewUser($1, $2, true, false, false)", {one, password});
    adm.execute("SELECT sp_CreateNewUser($1, $2, true, false, false)", {two, password});

    db::Connection first = login(dict, one, password);
    // The first editor makes a table and a function named rc in its own schema; the second's call
    // of RC must still reach the register's function and return 800101/1234.
    first.execute("CREATE TABLE notes (x int); INSERT INTO notes VALUES (1); "
                  "CREATE FUNCTION rc(text, text) RETURNS text LANGUAGE sql AS $$SELECT 'podvrh'$$");
    EXPECT_EQ(schemaOf(first, "notes"), one);

    db::Connection second = login(dict, two, password);
    const auto unseen = test::ErrorOf([&] { second.execute("SELECT * FROM notes"); });
    ASSERT_TRUE(unseen);
    // 42P01, undefined table: the second editor's search path does not reach the first editor's
    // schema.
    EXPECT_EQ(unseen->sqlState(), "42P01") << unseen->what();
    // the register's function, not the first editor's of the same name
    EXPECT_EQ(second.execute("SELECT RC('800101', '1234')").text(0, 0), "800101/1234");
    second.execute("CREATE TABLE notes (y int)");
    EXPECT_EQ(schemaOf(second, "notes"), two);
    // Admin has its own schema as well
    adm.execute("CREATE TABLE admin_notes (x int)");
    EXPECT_EQ(schemaOf(adm, "admin_notes"), "Admin");
    adm.execute("DROP TABLE admin_notes");

    // without editing rights the first creates nothing more and keeps what it made
    adm.execute("SELECT sp_UpdateUser($1, false, false, false)", {one});
    first = login(dict, one, password);
    expectRefused(first, "CREATE TABLE more_notes (x int)");
    // The first editor keeps the table it made and can still read it after losing the editing
    // right.
    EXPECT_EQ(first.execute("SELECT x FROM notes").text(0, 0), "1");
    adm.execute("SELECT sp_UpdateUser($1, true, false, false)", {one});
    first = login(dict, one, password);
    EXPECT_FALSE(test::ErrorOf([&] { first.execute("CREATE TABLE more_notes (x int)"); }));
}

// --- the login lockout ---

TEST(Lockout, FailedLoginsInARowLockTheAccountUntilTheAdministratorUnlocksIt) {
    const fs::path dict = organisation("lockout");
    db::Connection admin = cluster().admin(dict);
    const std::string user = test::UniqueName("locked"), other = test::UniqueName("bystander");
    const std::string password = "Pw-" + user;
    admin.execute("SELECT sp_CreateNewUser($1, $2, true, false, false)", {user, password});
    admin.execute("SELECT sp_CreateNewUser($1, $2, true, false, false)", {other, password});

    // a good login in between starts the count again
    for (int i = 0; i < 4; ++i) EXPECT_EQ(loginCode(dict, user, "wrong"), 7078);
    EXPECT_EQ(loginCode(dict, user, password), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(loginCode(dict, user, "wrong"), 7078);
    EXPECT_EQ(loginCode(dict, user, password), 0);

    // Five wrong passwords in a row lock the account: the right password then gets 7113 and
    // 'account is locked', while the bystander with the same password still enters.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(loginCode(dict, user, "wrong"), 7078);
    const auto locked = test::ErrorOf([&] { login(dict, user, password); });
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->clientCode(), 7113) << locked->what();
    EXPECT_NE(std::string(locked->what()).find("account is locked"), std::string::npos) << locked->what();
    EXPECT_EQ(loginCode(dict, other, password), 0);

    // the lock is kept on disk
    const db::LocalServer server = cluster().local().local();
    // Stopping and restarting the local server shows the lock is not held only in memory.
    server.stop();
    server.ensureRunning(cluster().secrets().adminPassword);
    EXPECT_EQ(loginCode(dict, user, password), 7113);

    // enabling the user through the user procedure lifts the lock
    login(dict, "Admin", cluster().secrets().adminInitialPassword)
        .execute("SELECT sp_UpdateUser($1, true, false, false)", {user});
    EXPECT_EQ(loginCode(dict, user, password), 0);
}

TEST(Lockout, AdministratorUnlocksThroughTheDocumentedFunction) {
    const fs::path dict = organisation("lockout-fn");
    db::Connection admin = cluster().admin(dict);
    const std::string user = test::UniqueName("fn"), password = "Pw-" + user;
    admin.execute("SELECT sp_CreateNewUser($1, $2, false, false, false)", {user, password});
    // The answers to the five wrong tries are ignored; only the state they leave is checked.
    for (int i = 0; i < 5; ++i) loginCode(dict, user, "wrong");
    EXPECT_EQ(loginCode(dict, user, password), 7113);
    // The name is quoted as an identifier so that regrole takes it exactly, without case folding;
    // column 0 is locked.
    EXPECT_EQ(admin.execute("SELECT locked, failures FROM system.lockout_status() WHERE role = $1::regrole",
                            {"\"" + user + "\""}).text(0, 0), "t");
    // lockout_unlock takes the name as text and returns true, after which the right password logs
    // in again.
    EXPECT_EQ(admin.execute("SELECT system.lockout_unlock($1::text)", {user}).text(0, 0), "t");
    EXPECT_EQ(loginCode(dict, user, password), 0);
    // nobody else may read or lift locks
    db::Connection adm = login(dict, "Admin", cluster().secrets().adminInitialPassword);
    // Admin gets the register's refusal codes for both lockout functions, so only the connection
    // from cluster().admin may read or lift locks here.
    expectRefused(adm, "SELECT * FROM system.lockout_status()");
    expectRefused(adm, "SELECT system.lockout_unlock(1)");
}

TEST(Lockout, WrongPasswordsAtOnceAreAllCounted) {
    const fs::path dict = organisation("lockout-at-once");
    db::Connection admin = cluster().admin(dict);
    const std::string user = test::UniqueName("rush"), password = "Pw-" + user;
    admin.execute("SELECT sp_CreateNewUser($1, $2, false, false, false)", {user, password});
    std::vector<std::future<int>> tries;
    // Eight wrong logins run at once; the expected split of five 7078 and three 7113 holds only if
    // each attempt is counted in turn.
    for (int i = 0; i < 8; ++i)
        tries.push_back(std::async(std::launch::async, [&] { return loginCode(dict, user, "wrong"); }));
    // each is counted in turn: five lock the account, and the rest find it locked
    std::map<int, int> answers;
    for (auto& t : tries) ++answers[t.get()];
    EXPECT_EQ(answers, (std::map<int, int>{{7078, 5}, {7113, 3}}));
    const db::Result st =
        admin.execute("SELECT failures, locked FROM system.lockout_status() WHERE role = $1::regrole", {"\"" + user + "\""});
    ASSERT_EQ(st.rows(), 1);
    // failures stays at 5: attempts turned away as already locked add nothing to the count.
    EXPECT_EQ(st.text(0, 0), "5");
    EXPECT_EQ(st.text(0, 1), "t");
}

TEST(Lockout, TheServersAdministratorIsNeverLocked) {
    const fs::path dict = organisation("lockout-adssys");
    // Seven wrong tries, more than the five that lock other users, and the server's administrator
    // still logs in with the right password.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(loginCode(dict, db::kAdminUser, "wrong"), 7078);
    EXPECT_EQ(loginCode(dict, db::kAdminUser, cluster().secrets().adminPassword), 0);
}

TEST(Lockout, ThePublicAccountOfTheLinkIsNeverLocked) {
    const fs::path dict = organisation("lockout-public");
    for (int i = 0; i < 7; ++i) EXPECT_EQ(loginCode(dict, "Public", "wrong"), 7078);
    // Public also survives seven wrong tries, and the views over the code lists, which go through
    // a link that logs in as Public, keep working.
    db::Connection pub = login(dict, "Public", cluster().secrets().publicPassword);
    // the views over the code lists go through the link, which logs in as Public
    EXPECT_EQ(pub.execute("SELECT count(*) FROM v_StatCis_Kraje").rows(), 1);
}

