/*
 * Tests the local server's management and the robyv command: starts that race or follow a killed
 * server, clear errors for an unusable installation or directory, the socket path length, argument
 * checks, generated secrets, passwords kept out of the server log, and the access rules of the
 * maintenance databases. OwnServer gives a test a server directory of its own, runs the robyv
 * binary against it through ROBYV_SERVER_DIR and stops that server when it goes out of scope; the
 * other tests use the shared cluster's local and remote servers. errorOf turns a thrown DbError
 * into a value, with client code 0 meaning success, and uniqueSecret makes strings that can be
 * searched for afterwards in command output and in the log.
 */
#include "cluster.h"
#include "db/connection.h"
#include "db/server.h"
#include "error.h"
#include "process.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;
using namespace robyv;

namespace {

// Path of the robyv binary in the build tree, which ROBYV_BINARY_DIR fixes at compile time.
const fs::path kRobyv = fs::path(ROBYV_BINARY_DIR) / "apps" / "robyv";

// A server directory of its own, stopped and removed afterwards.
struct OwnServer {
    fs::path dir;
    // Each instance takes a new folder from freshFolder and keeps the server in its srv subfolder;
    // the secrets test puts secrets.ini and StatCis.add beside it in the parent.
    OwnServer() { dir = test::TestCluster::instance().freshFolder("own-server") / "srv"; }
    // Stopping is best effort: any exception is swallowed, because a destructor must not throw and
    // the server may never have been started.
    ~OwnServer() {
        try {
            db::LocalServer(dir).stop();
        } catch (...) {
        }
    }
    // The caller's variables come first and ROBYV_SERVER_DIR is always added, so every call
    // targets this directory; env is a by-value parameter, so the caller's vector stays unchanged.
    ProcessResult robyv(const std::vector<std::string>& args, std::vector<std::string> env = {}) const {
        std::vector<std::string> argv{kRobyv.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        env.push_back("ROBYV_SERVER_DIR=" + dir.string());
        return RunProcess(argv, std::nullopt, env);
    }
    // Takes the shared local server's settings and changes only the local directory, so
    // connections made from it reach this directory's server.
    db::Server server() const {
        ServerSettings s = test::TestCluster::instance().local().settings();
        s.localDirectory = dir;
        return db::Server(ServerKind::Local, s);
    }
};

// Reads the whole file as bytes; a missing file gives an empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The search resumes one character after each hit, so overlapping matches count: "aa" in "aaa"
// gives 2.
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The error of f; an empty DbError when it succeeds.
DbError errorOf(const std::function<void()>& f) {
    // Only DbError is caught; any other exception propagates and fails the test.
    try {
        f();
    } catch (const DbError& e) {
        return e;
    }
    return DbError(0, 0, "");
}

// A text that occurs nowhere yet: a password to look for afterwards.
std::string uniqueSecret(const std::string& tag) {
    // The static counter makes each call in one process differ, and the pid separates processes:
    // tag "Log" in process 4242 gives TajneLog4242x1Q, then TajneLog4242x2Q.
    static int n = 0;
    return "Tajne" + tag + std::to_string(getpid()) + "x" + std::to_string(++n) + "Q";
}

// The first token of postmaster.pid is the pid; a missing file leaves 0, which the callers'
// ASSERT_GT rejects.
pid_t postmasterPid(const db::LocalServer& s) {
    std::ifstream pidFile(s.dataDirectory() / "postmaster.pid");
    pid_t pid = 0;
    pidFile >> pid;
    return pid;
}

}  // namespace

// Both start commands run at the same time against one directory, and each must exit with 0.
TEST(LocalServer, TwoProcessesStartingAtOnceBothSucceed) {
    OwnServer own;
    auto a = std::async(std::launch::async, [&] { return own.robyv({"server", "start"}); });
    auto b = std::async(std::launch::async, [&] { return own.robyv({"server", "start"}); });
    const ProcessResult ra = a.get(), rb = b.get();
    EXPECT_EQ(ra.exitCode, 0) << ra.output;
    EXPECT_EQ(rb.exitCode, 0) << rb.output;
    const db::LocalServer s(own.dir);
    EXPECT_TRUE(s.isRunning());
    // one cluster, no half-made leftovers
    for (const auto& e : fs::directory_iterator(own.dir))
        EXPECT_EQ(e.path().filename().string().find("data.tmp"), std::string::npos) << e.path();

    // The status output must name the socket directory but never contain the administrator
    // password.
    const ProcessResult status = own.robyv({"server", "status"});
    EXPECT_EQ(status.exitCode, 0);
    EXPECT_NE(status.output.find(s.socketDirectory().string()), std::string::npos) << status.output;
    EXPECT_EQ(status.output.find(test::TestCluster::instance().secrets().adminPassword), std::string::npos);
}

TEST(LocalServer, KilledServerStartsAgainOverItsStalePidFile) {
    OwnServer own;
    const db::LocalServer s(own.dir);
    const std::string password = test::TestCluster::instance().secrets().adminPassword;
    s.ensureRunning(password);
    const pid_t pid = postmasterPid(s);
    ASSERT_GT(pid, 0);
    // SIGKILL cannot be handled, so the server cannot remove its pid file, which the assertion
    // below needs to find.
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    // Waits up to ten seconds, in 50 ms steps, until kill(pid, 0) fails, that is until the process
    // is gone.
    for (int i = 0; i < 200 && kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(s.dataDirectory() / "postmaster.pid"));  // stale
    // the old server's children notice their parent's death on their own
    for (int i = 0; i < 100 && s.isRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));

    // The new start must get past the stale pid file and run a postmaster with a different pid.
    s.ensureRunning(password);
    EXPECT_TRUE(s.isRunning());
    EXPECT_NE(postmasterPid(s), pid);
    s.stop();
    EXPECT_FALSE(s.isRunning());
}

TEST(LocalServer, MissingInstallationIsAClearError) {
    OwnServer own;
    // setenv changes the whole process, so both paths below unset the variable before asserting
    // anything, keeping later tests unaffected.
    setenv("ROBYV_PG_BINDIR", "/nonexistent/pg/bin", 1);
    try {
        db::LocalServer(own.dir).ensureRunning("x");
        unsetenv("ROBYV_PG_BINDIR");
        FAIL() << "no error";
    } catch (const DbError& e) {
        unsetenv("ROBYV_PG_BINDIR");
        // The error must carry client code 6420 and name the PostgreSQL version it needs.
        EXPECT_EQ(e.clientCode(), 6420);
        EXPECT_NE(std::string(e.what()).find("PostgreSQL 15"), std::string::npos);
    }
}

TEST(LocalServer, DeepDirectoryGetsAShortSocket) {
    // Unix socket paths are limited in length; with 120 'd's in the directory the socket file path
    // must still fit in 107 characters, while a short directory keeps its socket in its own run
    // subfolder.
    const fs::path deep = fs::path("/tmp") / std::string(120, 'd') / "srv";
    const db::LocalServer s(deep);
    EXPECT_LE((s.socketDirectory() / ".s.PGSQL.5432").string().size(), 107u);
    EXPECT_EQ(db::LocalServer(fs::path("/tmp/short")).socketDirectory(), fs::path("/tmp/short/run"));
}

TEST(RobyvCommand, StrictArguments) {
    OwnServer own;
    // Unknown options, stray options, unknown commands and version all exit with 2; status on a
    // stopped server exits with 1.
    EXPECT_EQ(own.robyv({"server", "status", "--bogus"}).exitCode, 2);
    EXPECT_EQ(own.robyv({"server", "start", "--conn", "7"}).exitCode, 2);
    EXPECT_EQ(own.robyv({"frobnicate"}).exitCode, 2);
    EXPECT_EQ(own.robyv({"version"}).exitCode, 2);
    EXPECT_EQ(own.robyv({"server", "status"}).exitCode, 1);  // not running
}

TEST(LocalServer, UnusableDirectoryIsAClearError) {
    // A regular file stands where the server directory's parent should be, and ensureRunning must
    // report it with the same client code as a missing installation.
    const fs::path file = test::TestCluster::instance().freshFolder("blocked") / "a-file";
    std::ofstream(file) << "not a directory";
    try {
        db::LocalServer(file / "srv").ensureRunning("x");
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.clientCode(), 6420);
    }
}

// The server loads the link's library itself and its processes keep the memory
// they free: without either, every clerk's read through the link pays again.
TEST(LocalServer, StartsWithTheLinkLoadedAndItsMemoryKept) {
    auto& cluster = test::TestCluster::instance();
    db::Connection c = db::Connection::openMaintenance(cluster.local(), cluster.secrets().adminPassword);
    // Both postgres_fdw and robyv_lockout must be in the preload list of the shared local server.
    const std::string preload(c.execute("SHOW shared_preload_libraries").text(0, 0));
    EXPECT_NE(preload.find("postgres_fdw"), std::string::npos) << preload;
    EXPECT_NE(preload.find("robyv_lockout"), std::string::npos) << preload;

    // A GLIBC_TUNABLES set by the administrator passes to the server and replaces the one robyv
    // sets, so the check is skipped.
    if (std::getenv("GLIBC_TUNABLES")) GTEST_SKIP() << "the administrator's own GLIBC_TUNABLES is in force";
    // Reads the environment of this connection's backend from /proc; a backend inherits the
    // postmaster's environment, so the malloc tunable set at start must appear there.
    const std::string pid(c.execute("SELECT pg_backend_pid()").text(0, 0));
    std::ifstream environFile("/proc/" + pid + "/environ", std::ios::binary);
    const std::string env((std::istreambuf_iterator<char>(environFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(env.find("GLIBC_TUNABLES=glibc.malloc.mmap_threshold="), std::string::npos);
}

// The secrets are nobody's but this installation's: made at first use, named
// to the administrator and never shown; a server initialised with earlier ones
// refuses the new ones, and the refusal says where the password comes from.
TEST(Secrets, MadeAtFirstUseAndNamedWhenTheServerRefusesThem) {
    OwnServer own;
    const fs::path file = own.dir.parent_path() / "secrets.ini";
    const std::vector<std::string> env{"ROBYV_SECRETS=" + file.string()};
    // The first start makes secrets.ini at the path ROBYV_SECRETS names.
    const ProcessResult first = own.robyv({"server", "start"}, env);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_TRUE(fs::exists(file));
    // Exactly owner read and write, nothing for group or others.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // The first start names the file once and only once.
    EXPECT_EQ(count(first.output, file.string()), 1u) << first.output;
    const std::string made = readFile(file);
    // Takes the text after "key=" up to the next newline: with "AdminPassword=abc\n" at offset 0,
    // it takes 3 characters from offset 14, giving "abc".
    const auto valueOf = [&](const std::string& key) {
        const auto at = made.find(key + "=");
        return made.substr(at + key.size() + 1, made.find('\n', at) - at - key.size() - 1);
    };
    const std::string admin = valueOf("AdminPassword");
    ASSERT_EQ(admin.size(), Secrets::kGeneratedLength);
    // None of the generated values may appear in the command's output.
    for (const char* key : {"AdminPassword", "PublicPassword", "AdminInitialPassword"})
        EXPECT_EQ(first.output.find(valueOf(key)), std::string::npos) << key;
    // the server took the new administrator password
    EXPECT_NO_THROW(db::Connection::openMaintenance(own.server(), admin));

    // A later start with the file in place neither names it again nor rewrites it.
    ASSERT_EQ(own.robyv({"server", "stop"}, env).exitCode, 0);
    const ProcessResult again = own.robyv({"server", "start"}, env);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(again.output.find(file.string()), std::string::npos) << again.output;
    EXPECT_EQ(readFile(file), made);

    // the file lost: new values are made, and the server, which keeps the old
    // administrator password, refuses them with a pointer to the file
    fs::remove(file);
    // With the file gone, new values are made, but the server still holds the old administrator
    // password, so the command fails with 1, points to the file and does not reveal the old
    // password.
    const ProcessResult lost = own.robyv({"create-codelist", (own.dir.parent_path() / "StatCis.add").string()}, env);
    EXPECT_EQ(lost.exitCode, 1) << lost.output;
    EXPECT_NE(lost.output.find("je v súbore s heslami " + file.string()), std::string::npos) << lost.output;
    EXPECT_EQ(lost.output.find(admin), std::string::npos);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_NE(readFile(file), made);
}

// Whatever makes a call of sp_CreateNewUser fail before the procedure runs,
// the password in it stays out of the server log.
TEST(LocalServer, NoPasswordOfAFailedCallReachesTheLog) {
    auto& cluster = test::TestCluster::instance();
    const fs::path dict = cluster.populationCopy(cluster.freshFolder("log"));
    db::Connection admin =
        db::Connection::openDictionary(cluster.local(), dict, "Admin", cluster.secrets().adminInitialPassword);
    const std::string clerk = "Referent-" + std::to_string(getpid()), clerkPassword = uniqueSecret("Clerk");
    // The clerk is made with a fresh password, which must stay out of the log even though it was
    // passed as a bind parameter.
    admin.execute("SELECT sp_CreateNewUser($1, $2, true, false, false)", {clerk, clerkPassword});
    db::Connection clerkConnection = db::Connection::openDictionary(cluster.local(), dict, clerk, clerkPassword);

    // Each case fails before sp_CreateNewUser runs, through an argument count, a boolean, a syntax
    // error or a missing right; '%' marks where a fresh password goes.
    const struct {
        const char* what;
        db::Connection& by;
        std::string sql;
    } cases[] = {
        {"wrong argument count", admin, "SELECT sp_CreateNewUser('novy', '%', true)"},
        {"bad boolean", admin, "SELECT sp_CreateNewUser('novy', '%', 'ano', false, false)"},
        {"syntax error", admin, "SELECT sp_CreateNewUser('novy', '%', true, false, false))"},
        {"clerk without the right", clerkConnection, "SELECT sp_CreateNewUser('novy', '%', true, false, false)"},
    };
    const fs::path log = cluster.local().local().logFile();
    for (const auto& c : cases) {
        const std::string password = uniqueSecret("Log");
        std::string sql = c.sql;
        // Only the first '%' is replaced.
        sql.replace(sql.find('%'), 1, password);
        const DbError e = errorOf([&] { c.by.execute(sql); });
        ASSERT_NE(e.clientCode(), 0) << c.what << ": no error";
        // The log is read again after each case, so each error and each password is checked
        // against what the log holds at that moment.
        const std::string text = readFile(log);
        // the error itself is logged, the statement that carried the password not
        EXPECT_NE(text.find(e.what()), std::string::npos) << c.what << ": " << e.what();
        EXPECT_EQ(text.find(password), std::string::npos) << c.what;
    }
    EXPECT_EQ(readFile(log).find(clerkPassword), std::string::npos);

    // a link whose making fails inside, where its password stands in the statement
    const std::string linkPassword = uniqueSecret("Link");
    // The link call fails inside the procedure, and its password must appear neither in the
    // server's error text nor in the log.
    const DbError link = errorOf([&] {
        cluster.admin(dict).execute("SELECT system.sp_createlink('Zla', 'x.add', false, false, false, NULL, $1)",
                                    {linkPassword});
    });
    ASSERT_NE(link.clientCode(), 0);
    EXPECT_EQ(link.serverText().find(linkPassword), std::string::npos) << link.serverText();
    EXPECT_EQ(readFile(log).find(linkPassword), std::string::npos);
}

// postgres and template1 admit the server's administrator alone, over the
// socket and over TCP; the register's databases still admit their users, and
// the refusals, made before any password is asked, lock nobody.
TEST(LocalServer, MaintenanceDatabasesAdmitTheAdministratorAlone) {
    auto& cluster = test::TestCluster::instance();
    const fs::path folder = cluster.freshFolder("maintenance");
    const fs::path dict = cluster.populationCopy(folder);
    db::Connection admin =
        db::Connection::openDictionary(cluster.local(), dict, "Admin", cluster.secrets().adminInitialPassword);
    const std::string clerk = "Uradnik-" + std::to_string(getpid()), clerkPassword = uniqueSecret("Maint");
    admin.execute("SELECT sp_CreateNewUser($1, $2, false, false, false)", {clerk, clerkPassword});

    const std::vector<std::pair<std::string, std::string>> users{
        {"Public", cluster.secrets().publicPassword},
        {"Admin", cluster.secrets().adminInitialPassword},
        {clerk, clerkPassword}};
    // Covers both servers and both maintenance databases, trying each ordinary user six times and
    // then the server's administrator.
    for (const db::Server& server : {cluster.local(), cluster.remote()})
        for (const char* database : {"postgres", "template1"}) {
            for (int attempt = 0; attempt < 6; ++attempt)  // more than a lock takes
                for (const auto& [user, password] : users) {
                    const DbError e =
                        errorOf([&] { db::Connection::openDatabase(server, database, user, password); });
                    // Every attempt must bring client code 7078 and must never echo the password;
                    // the administrator's login that follows shows the repeated refusals locked
                    // nobody.
                    EXPECT_EQ(e.clientCode(), 7078) << user << " in " << database << ": " << e.what();
                    EXPECT_EQ(std::string(e.what()).find(password), std::string::npos);
                }
            EXPECT_NO_THROW(
                db::Connection::openDatabase(server, database, db::kAdminUser, cluster.secrets().adminPassword))
                << database;
        }
    // The register's population and code-list databases still admit all three users.
    for (const auto& [user, password] : users)
        EXPECT_NO_THROW(db::Connection::openDictionary(cluster.local(), dict, user, password)) << user;
    for (const auto& [user, password] : users)
        EXPECT_NO_THROW(db::Connection::openDictionary(cluster.local(), folder / "StatCis.add", user, password))
            << user;
}

// A server initialised before these rules gets them at its next start, and
// repeated starts keep one copy of them.
TEST(LocalServer, EarlierServerGetsTheRulesAtItsNextStart) {
    OwnServer own;
    const std::string password = test::TestCluster::instance().secrets().adminPassword;
    const db::LocalServer s(own.dir);
    s.ensureRunning(password);
    {
        // An ordinary role and database show that the rules added later still let ordinary roles
        // into databases other than the maintenance ones.
        db::Connection c = db::Connection::openMaintenance(own.server(), password);
        c.execute("CREATE ROLE \"Referent\" LOGIN PASSWORD 'referent-pw'");
        c.execute("CREATE DATABASE prace");
    }
    s.stop();
    // as an earlier version left it: initdb's access rules, no logging rule
    const fs::path hba = s.dataDirectory() / "pg_hba.conf";
    std::string rules = readFile(hba);
    // Removes the block from the first "# robyv:" marker through "# robyv: end\n"; 13 is that end
    // marker's length, so the erase stops just past it.
    const auto from = rules.find("# robyv:"), to = rules.find("# robyv: end\n");
    ASSERT_NE(to, std::string::npos) << rules;
    rules.erase(from, to + 13 - from);
    std::ofstream(hba) << rules;
    // robyv.conf keeps only the preload line, so log_min_error_statement must come back from the
    // next start.
    std::ofstream(s.dataDirectory() / "robyv.conf") << "shared_preload_libraries = 'robyv_lockout, postgres_fdw'\n";

    // The first start must restore the rules and the second must not add them again, which the
    // marker counts check after each start.
    for (int start = 0; start < 2; ++start) {
        s.ensureRunning(password);
        for (const char* database : {"postgres", "template1"}) {
            EXPECT_EQ(errorOf([&] { db::Connection::openDatabase(own.server(), database, "Referent", "referent-pw"); })
                          .clientCode(),
                      7078)
                << database;
            EXPECT_NO_THROW(db::Connection::openDatabase(own.server(), database, db::kAdminUser, password));
        }
        EXPECT_NO_THROW(db::Connection::openDatabase(own.server(), "prace", "Referent", "referent-pw"));
        // log_min_error_statement must read panic after each start.
        EXPECT_EQ(db::Connection::openMaintenance(own.server(), password).execute("SHOW log_min_error_statement").text(0, 0),
                  "panic");
        const std::string now = readFile(hba);
        EXPECT_EQ(count(now, "# robyv: end\n"), 1u) << now;
        // The maintenance databases' line appears twice in the restored rules, for each start.
        EXPECT_EQ(count(now, "postgres,template1 all"), 2u) << now;
        s.stop();
    }
}
