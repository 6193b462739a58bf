/*
 * Checks how database failures reach the caller, on small scratch dictionaries made for each test.
 * Each failing call is caught by errorOf, and its DbError is checked for the client code, native
 * code, message, detail and context. A scratch dictionary's parent and child tables, linked by a
 * referential-integrity rule, yield duplicate-key, missing-parent, remaining-children, NOT NULL
 * and CHECK errors. GermanMessages switches both client and server messages to German for its
 * lifetime. This shows that error kinds come from SQLSTATEs and not from message words. The last
 * test feeds connect-failure parsing and mapping with literal inputs and needs no server.
 */
#include "cluster.h"
#include "db/dictionary.h"
#include "db/errors.h"
#include "error.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <thread>

namespace fs = std::filesystem;
using namespace robyv;

namespace {

test::TestCluster& cluster() { return test::TestCluster::instance(); }

// A new empty dictionary with two related tables.
fs::path scratch(const std::string& name) {
    // Each name gets a new folder, so tests never share a dictionary. The script leaves parent
    // '0001' with one child row; that child is what makes deleting the parent fail.
    const fs::path path = cluster().freshFolder(name) / "RObyv.add";
    db::CreateDictionary(cluster().local(), path, cluster().secrets());
    db::Connection c = cluster().admin(path);
    c.runScript(R"sql(
        CREATE TABLE parent (k char(4), CONSTRAINT parent_k PRIMARY KEY (k));
        SELECT system.sp_modifytableproperty('parent', 'Table_Primary_Key', 'K', 'APPEND_FAIL', 'parentfail');
        CREATE TABLE child (id int PRIMARY KEY, k char(4), note text NOT NULL DEFAULT '',
                            n int CHECK (n BETWEEN 0 AND 9));
        CREATE INDEX child_k ON child (k);
        SELECT system.sp_createreferentialintegrity('child_parent', 'parent', 'child', 'K', 1, 2, NULL, '', '');
        CREATE FUNCTION refuse() RETURNS void LANGUAGE plpgsql AS $$
        BEGIN
            RAISE EXCEPTION USING ERRCODE = 'R2513', MESSAGE = 'Obean na aktuálnej adrese je prihlásený na trvalý pobyt';
        END $$;
        INSERT INTO parent VALUES ('0001');
        INSERT INTO child VALUES (1, '0001');
    )sql");
    return path;
}

// Only DbError is caught; any other exception escapes into the test. When nothing is thrown, the
// test is marked failed but continues with an empty DbError, so the code checks that follow fail
// as well instead of crashing.
DbError errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const DbError& e) {
        return e;
    }
    ADD_FAILURE() << "no database error";
    return DbError(0, 0, "");
}

}  // namespace

// Every statement error carries the client code 7200, and the native code tells the cases apart:
// duplicate key 7057, missing parent 7076, remaining children 5146, NOT NULL 5147, CHECK 5148. A
// raised R2513 yields 2513, a missing table 2122 and a missing column 2121. A syntax error has
// native code 0.
TEST(Connection, StatementErrorsMapToClientAndNativeCodes) {
    db::Connection c = cluster().admin(scratch("mapping"));
    struct Case {
        const char* sql;
        int native;
    } cases[] = {
        {"INSERT INTO parent VALUES ('0001')", 7057},
        {"INSERT INTO child VALUES (2, '0009')", 7076},
        {"DELETE FROM parent", 5146},
        {"INSERT INTO child (id, k, note) VALUES (3, '0001', NULL)", 5147},
        {"INSERT INTO child (id, k, n) VALUES (4, '0001', 10)", 5148},
        {"SELECT refuse()", 2513},
        {"SELECT * FROM no_such_table", 2122},
        {"SELECT no_such_column FROM child", 2121},
        {"SELEC 1", 0},
    };
    for (const auto& [sql, native] : cases) {
        const DbError e = errorOf([&] { c.execute(sql); });
        EXPECT_EQ(e.clientCode(), 7200) << sql;
        EXPECT_EQ(e.nativeCode(), native) << sql << ": " << e.what();
    }
    // The message raised in refuse() reaches what() unchanged.
    EXPECT_STREQ(errorOf([&] { c.execute("SELECT refuse()"); }).what(),
                 "Obean na aktuálnej adrese je prihlásený na trvalý pobyt");
}

TEST(Connection, RuleTextsReachTheCaller) {
    const fs::path path = scratch("ruletexts");
    db::Connection c = cluster().admin(path);
    // kid's rule has its own texts for both sides. Its NULL-key row is accepted, so a NULL key
    // needs no parent.
    c.runScript(R"sql(
        CREATE TABLE kid (id int, k char(4));
        CREATE INDEX kid_k ON kid (k);
        SELECT system.sp_createreferentialintegrity('kid_parent', 'parent', 'kid', 'K', 1, 2, NULL,
               'Chýba rodič', 'Rodič má deti');
        INSERT INTO kid VALUES (1, '0001'), (2, NULL);
    )sql");
    const DbError orphan = errorOf([&] { c.execute("INSERT INTO kid VALUES (3, '0042')"); });
    EXPECT_STREQ(orphan.what(), "Chýba rodič");
    EXPECT_EQ(orphan.nativeCode(), 7076);
    // child's row is removed first so that the parent delete can only be refused by kid's rule,
    // whose text is then checked.
    c.execute("DELETE FROM child");
    const DbError parent = errorOf([&] { c.execute("DELETE FROM parent"); });
    EXPECT_STREQ(parent.what(), "Rodič má deti");
    EXPECT_EQ(parent.nativeCode(), 5146);
    // The update succeeds because child is empty by now. kid's row follows the parent key to
    // '0002'.
    c.execute("UPDATE parent SET k = '0002'");  // cascades
    EXPECT_EQ(c.execute("SELECT k FROM kid WHERE id = 1").text(0, 0), "0002");
}

TEST(Connection, ScriptFailingAtItsThirdStatementLeavesNothing) {
    const fs::path path = scratch("atomic");
    db::Connection c = cluster().admin(path);
    const DbError e = errorOf([&] {
        // The third statement repeats parent '0001', so the script stops there with the
        // duplicate-key code 7057.
        c.runScript("CREATE TABLE made_first (x int); INSERT INTO parent VALUES ('0777'); "
                    "INSERT INTO parent VALUES ('0001'); CREATE TABLE made_last (x int);");
    });
    EXPECT_EQ(e.nativeCode(), 7057);
    // Only the first column is read: made_first does not exist after the failure.
    EXPECT_EQ(c.execute("SELECT to_regclass('made_first') IS NULL, "
                        "(SELECT count(*) FROM parent WHERE k = '0777')")
                  .text(0, 0),
              "t");
    // The row '0777' inserted by the second statement is gone too, so the whole script was undone.
    EXPECT_EQ(c.execute("SELECT count(*) FROM parent WHERE k = '0777'").text(0, 0), "0");
    // A failed script leaves the connection open and able to run statements.
    c.execute("SELECT 1");  // still usable
}

TEST(Connection, ScriptSettingsAreTransactionLocal) {
    db::Connection c = cluster().admin(scratch("settings"));
    // The secret is visible as a setting while the script runs, so the created table holds it.
    c.runScript("CREATE TABLE seen AS SELECT current_setting('robyv.public_password') AS v",
                db::ScriptSecrets(c, cluster().secrets()));
    EXPECT_EQ(c.execute("SELECT v FROM seen").text(0, 0), cluster().secrets().publicPassword);
    // With missing_ok true, current_setting returns NULL once the setting is gone, and coalesce
    // turns that into ''. So the value did not outlast the script.
    EXPECT_EQ(c.execute("SELECT coalesce(current_setting('robyv.public_password', true), '')").text(0, 0), "");
}

TEST(Connection, UnreachableWrongPasswordAndMissingDatabase) {
    ServerSettings nowhere = cluster().local().settings();
    nowhere.localDirectory = cluster().freshFolder("nowhere") / "never-started";
    nowhere.host = "127.0.0.1";
    nowhere.port = "1";
    // Both server kinds point at port 1 on the loopback address. Each must report 6420 with native
    // code 0.
    for (const auto& srv : {db::Server(ServerKind::Remote, nowhere), db::Server(ServerKind::Local, nowhere)}) {
        // a local server that was never initialised is not started by a non-administrator
        const DbError e = errorOf([&] { db::Connection::openDatabase(srv, "postgres", "Public", "x"); });
        EXPECT_EQ(e.clientCode(), 6420) << e.what();
        EXPECT_EQ(e.nativeCode(), 0);
    }
    const DbError wrong = errorOf([&] { db::Connection::openMaintenance(cluster().local(), "not-the-password"); });
    EXPECT_EQ(wrong.clientCode(), 7078) << wrong.what();
    // The rejected password must not appear in the error text.
    EXPECT_EQ(std::string(wrong.what()).find("not-the-password"), std::string::npos);
    const DbError anonymous = errorOf([&] { db::Connection::openDatabase(cluster().local(), "postgres", "Public", ""); });
    EXPECT_EQ(anonymous.clientCode(), 7078) << anonymous.what();  // every login needs a password
    const DbError missing = errorOf([&] {
        db::Connection::openDatabase(cluster().local(), "no_such_db", db::kAdminUser, cluster().secrets().adminPassword);
    });
    EXPECT_EQ(missing.clientCode(), 5004) << missing.what();
}

TEST(Connection, RemoteServerIsReachedOverSsl) {
    db::Connection c = db::Connection::openMaintenance(cluster().remote(), cluster().secrets().adminPassword);
    EXPECT_EQ(c.execute("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()").text(0, 0), "t");
    // The remote server sees the client at the loopback address, with SSL on the connection.
    EXPECT_EQ(c.execute("SELECT inet_client_addr()::text").text(0, 0), "127.0.0.1/32");
}

TEST(Connection, VersionTablesAndTriggerSwitch) {
    const fs::path path = scratch("version");
    db::Connection c = cluster().admin(path);
    c.execute("SELECT system.sp_modifydatabase('Version_Major', '1'), system.sp_modifydatabase('Version_Minor', '3')");
    // The version comes from the database properties set just above.
    EXPECT_EQ(c.version().major, 1);
    EXPECT_EQ(c.version().minor, 3);
    // Only the two tables made by scratch are listed, in creation order.
    EXPECT_EQ(c.tableNames(), (std::vector<std::string>{"parent", "child"}));
    c.runScript(R"sql(
        CREATE FUNCTION stamp() RETURNS trigger LANGUAGE plpgsql AS $$
        BEGIN NEW.note := 'stamped'; RETURN NEW; END $$;
        CREATE TRIGGER child_beforeinsert BEFORE INSERT ON child FOR EACH ROW EXECUTE FUNCTION stamp();
    )sql");
    // While triggers are off, row 10 keeps the default empty note, but the referential rule still
    // refuses row 11.
    c.execute("SELECT sp_disabletriggers(NULL, NULL, TRUE, 0)");
    c.execute("INSERT INTO child (id, k) VALUES (10, '0001')");
    EXPECT_THROW(c.execute("INSERT INTO child (id, k) VALUES (11, '0999')"), DbError);  // keys stay in force
    c.execute("SELECT sp_enabletriggers(NULL, NULL, TRUE, 0)");
    c.execute("INSERT INTO child (id, k) VALUES (12, '0001')");
    // Row 10's empty note followed by row 12's stamped note gives ",stamped".
    EXPECT_EQ(c.execute("SELECT string_agg(note, ',' ORDER BY id) FROM child WHERE id >= 10").text(0, 0), ",stamped");
}

TEST(Connection, DisabledLoginsBlockUsersButNotTheAdministrator) {
    const fs::path path = scratch("logins");
    db::Connection admin = cluster().admin(path);
    admin.execute("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'Probe') THEN "
                  "CREATE ROLE \"Probe\" LOGIN PASSWORD 'probe-pw'; END IF; END $$");
    // Blocked logins refuse an ordinary role with 7113, while the administrator still connects;
    // re-enabling lets the role in again.
    admin.execute("SELECT system.sp_modifydatabase('Logins_Disabled', 'True')");
    const auto database = admin.database();
    const DbError blocked = errorOf([&] { db::Connection::openDatabase(cluster().local(), database, "Probe", "probe-pw"); });
    EXPECT_EQ(blocked.clientCode(), 7113) << blocked.what();
    EXPECT_TRUE(cluster().admin(path).isOpen());
    admin.execute("SELECT system.sp_modifydatabase('Logins_Disabled', 'False')");
    EXPECT_TRUE(db::Connection::openDatabase(cluster().local(), database, "Probe", "probe-pw").isOpen());
}

namespace {

// Client (libpq) and server speak German while it lives.
class GermanMessages {
public:
    // If the de_DE.UTF-8 locale cannot be set, nothing is changed, and the destructor undoes
    // nothing.
    GermanMessages() {
        const char* old = std::setlocale(LC_MESSAGES, nullptr);
        old_ = old ? old : "C";
        available_ = std::setlocale(LC_MESSAGES, "de_DE.UTF-8") != nullptr;
        if (!available_) return;
        // LANGUAGE selects the translation of the client's own messages; setServer changes the
        // server side.
        setenv("LANGUAGE", "de", 1);
        setServer("'de_DE.UTF-8'");
    }
    ~GermanMessages() {
        if (!available_) return;
        setServer("DEFAULT");
        unsetenv("LANGUAGE");
        std::setlocale(LC_MESSAGES, old_.c_str());
    }
    bool available() const noexcept { return available_; }

private:
    // ALTER SYSTEM and a reload do not take effect at once. A fresh connection checks lc_messages
    // every 20 ms, for up to 200 tries (about four seconds). If the wanted value never shows, the
    // method still returns, and later language checks may fail.
    static void setServer(const std::string& value) {
        db::Connection c = db::Connection::openMaintenance(cluster().local(), cluster().secrets().adminPassword);
        c.execute("ALTER SYSTEM SET lc_messages = " + value);
        c.execute("SELECT pg_reload_conf()");
        // the postmaster reads its configuration a moment later
        const std::string want = value == "DEFAULT" ? "C" : "de_DE.UTF-8";
        for (int i = 0; i < 200; ++i) {
            db::Connection probe = db::Connection::openMaintenance(cluster().local(), cluster().secrets().adminPassword);
            if (probe.execute("SHOW lc_messages").text(0, 0) == want) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::string old_;
    bool available_ = false;
};

}  // namespace

TEST(Connection, ErrorKindsDoNotDependOnTheMessageLanguage) {
    const fs::path path = scratch("german");
    db::Connection admin = cluster().admin(path);
    // Gast can log in; Stumm cannot (NOLOGIN), though it is granted CONNECT below, so its refusal
    // can only come from the missing login right.
    admin.execute("DO $$ BEGIN "
                  "IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'Gast') THEN "
                  "CREATE ROLE \"Gast\" LOGIN PASSWORD 'gast-pw'; END IF; "
                  "IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'Stumm') THEN "
                  "CREATE ROLE \"Stumm\" NOLOGIN PASSWORD 'stumm-pw'; END IF; END $$");
    const std::string database = admin.database();
    admin.execute("GRANT CONNECT ON DATABASE " + admin.quoteIdentifier(database) + " TO \"Stumm\"");
    // german is created before the skip, so its destructor restores the messages on both paths.
    const GermanMessages german;
    if (!german.available()) GTEST_SKIP() << "no de_DE.UTF-8 locale (tools/install-deps.sh makes one)";

    ServerSettings nowhere = cluster().local().settings();
    nowhere.host = "127.0.0.1";
    nowhere.port = "1";
    const db::Server unreachable(ServerKind::Remote, nowhere);
    const db::Server local = cluster().local();
    const std::string pw = cluster().secrets().adminPassword;
    struct Case {
        const char* what;
        std::function<void()> connect;
        int client;
    } cases[] = {
        {"wrong password", [&] { db::Connection::openMaintenance(local, "falsch"); }, 7078},
        {"unknown user", [&] { db::Connection::openDatabase(local, "postgres", "Niemand", "x"); }, 7078},
        {"no password", [&] { db::Connection::openDatabase(local, "postgres", "Gast", ""); }, 7078},
        {"missing database", [&] { db::Connection::openDatabase(local, "keine_db", db::kAdminUser, pw); }, 5004},
        {"role without login", [&] { db::Connection::openDatabase(local, database, "Stumm", "stumm-pw"); }, 7113},
        {"no server", [&] { db::Connection::openDatabase(unreachable, "postgres", "Gast", "x"); }, 6420},
    };
    for (const Case& c : cases) {
        const DbError e = errorOf(c.connect);
        EXPECT_EQ(e.clientCode(), c.client) << c.what << ": " << e.what();
        // No SQLSTATE such as "  28P01" may be left in the readable text, whatever the language.
        EXPECT_EQ(std::string(e.what()).find("  28"), std::string::npos) << "no SQLSTATE in the text: " << e.what();
    }
    // proof that both sides spoke German
    const std::string refused = errorOf(cases[0].connect).what();
    // "Passwort" in the refusal shows the server answered in German.
    EXPECT_NE(refused.find("Passwort"), std::string::npos) << refused;
    const std::string unreached = errorOf(cases[5].connect).what();
    // The absence of the English socket text shows the client side was translated as well.
    EXPECT_EQ(unreached.find("Connection refused"), std::string::npos) << unreached;

    // the two sides of a key, and a rule's detail kept
    db::Connection c = cluster().admin(path);
    // Native codes still come out right in German, and the detail keeps the missing key value
    // '0009'.
    const DbError noParent = errorOf([&] { c.execute("INSERT INTO child VALUES (20, '0009')"); });
    EXPECT_EQ(noParent.nativeCode(), 7076) << noParent.what();
    EXPECT_NE(noParent.detail().find("0009"), std::string::npos) << noParent.detail();
    const DbError children = errorOf([&] { c.execute("DELETE FROM parent"); });
    EXPECT_EQ(children.nativeCode(), 5146) << children.what();
    EXPECT_NE(std::string(children.what()).find("verletzt"), std::string::npos) << children.what();
    const DbError inFunction = errorOf([&] { c.execute("DO $$ BEGIN PERFORM refuse(); END $$"); });
    EXPECT_EQ(inFunction.nativeCode(), 2513);
    // An error raised inside a function keeps the function's name in its context.
    EXPECT_NE(inFunction.context().find("refuse"), std::string::npos) << inFunction.context();
}

TEST(ConnectErrors, SqlStateAndKindWithoutWords) {
    // The SQLSTATE is taken from its position after the severity, in any language; a message with
    // none yields an empty string.
    EXPECT_EQ(db::SqlStateInConnectMessage("Verbindung fehlgeschlagen: SCHWERWIEGEND:  28P01: Passwort..."), "28P01");
    EXPECT_EQ(db::SqlStateInConnectMessage("could not connect: Connection refused"), "");
    // The readable form removes the SQLSTATE and the LOCATION line.
    EXPECT_EQ(db::ReadableConnectMessage("x failed: FATAL:  3D000: database \"a\" does not exist\n"
                                         "LOCATION:  InitPostgres, postinit.c:885"),
              "x failed: FATAL:  database \"a\" does not exist");
    struct Case {
        db::ConnectFailure f;
        int client;
    } cases[] = {
        {{"", false, false}, 6420},     {{"", true, true}, 7078},         {{"28P01", true, false}, 7078},
        {{"28000", false, false}, 7078}, {{"28000", true, false}, 7113},  {{"53300", true, false}, 7113},
        {{"55000", true, false}, 7113},  {{"R7113", true, false}, 7113},  {{"3D000", true, false}, 5004},
        {{"57P03", false, false}, 6420}, {{"42501", true, false}, 7078},
    };
    for (const Case& c : cases) EXPECT_EQ(db::ConnectCodeOf(c.f), c.client) << c.f.sqlState;
}
