// The login lockout module of the server: what a locked account answers,
// counting that goes on when its state file cannot be written or read, the
// delay of the roles it never locks, and the unlock by name.

#include "cluster.h"
#include "error.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

namespace fs = std::filesystem;
using namespace robyv;

namespace {

test::TestCluster& cluster() { return test::TestCluster::instance(); }

constexpr int kAttempts = 5;  // the module's default, as the test server runs it


fs::path organisation(const std::string& name) { return cluster().populationCopy(cluster().freshFolder(name)); }

db::Connection login(const fs::path& dict, const std::string& user, const std::string& password) {
    return db::Connection::openDictionary(cluster().local(), dict, user, password);
}


// 0 when the login succeeds, else its client code.
int loginCode(const fs::path& dict, const std::string& user, const std::string& password) {
    const auto e = test::ErrorOf([&] { login(dict, user, password); });
    return e ? e->clientCode() : 0;
}

// A user of the organisation, who may log in; returns its password.
std::string makeUser(const fs::path& dict, const std::string& user) {
    const std::string password = "Pw-" + user;
    cluster().admin(dict).execute("SELECT sp_CreateNewUser($1, $2, false, false, false)", {user, password});
    return password;
}

void lock(const fs::path& dict, const std::string& user) {
    for (int i = 0; i < kAttempts; ++i) ASSERT_EQ(loginCode(dict, user, "wrong"), 7078) << "attempt " << i + 1;
}

void unlock(const fs::path& dict, const std::string& user) {
    cluster().admin(dict).execute("SELECT system.lockout_unlock($1::text)", {user});
}

db::LocalServer server() { return cluster().local().local(); }

fs::path stateFile() { return server().dataDirectory() / "robyv_lockout.state"; }

// As root the server runs under its own account, which must own what it is to read.
void giveToServer(const fs::path& p) {
    struct stat data {};
    if (stat(server().dataDirectory().c_str(), &data) != 0 || lchown(p.c_str(), data.st_uid, data.st_gid) != 0)
        throw std::runtime_error("chown " + p.string());
}

// The server's log from here on.
class LogWatch {
public:
    LogWatch() : mark_(fs::file_size(server().logFile())) {}
    std::string text() const {
        std::ifstream in(server().logFile());
        in.seekg(static_cast<std::streamoff>(mark_));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::uintmax_t mark_;
};

// Stops the server, runs f on its stopped data directory, starts it again.
void restart(const std::function<void()>& whileStopped = [] {}) {
    const db::LocalServer s = server();
    s.stop();
    try {
        whileStopped();
    } catch (...) {
        s.ensureRunning(cluster().secrets().adminPassword);
        throw;
    }
    s.ensureRunning(cluster().secrets().adminPassword);
}

// A server setting changed for one test; the new value holds for logins made after construction.
class ServerSetting {
public:
    ServerSetting(const fs::path& dict, std::string name, const std::string& value, const std::string& shown)
        : dict_(dict), name_(std::move(name)) {
        cluster().admin(dict_).execute("ALTER SYSTEM SET " + name_ + " = '" + value + "'");
        reload();
        // the reload is a signal to the postmaster: new sessions see it once it is handled
        for (int i = 0; i < 200 && current() != shown; ++i) {
        }
        EXPECT_EQ(current(), shown);
    }
    ~ServerSetting() {
        try {
            cluster().admin(dict_).execute("ALTER SYSTEM RESET " + name_);
            reload();
        } catch (...) {
        }
    }
    ServerSetting(const ServerSetting&) = delete;
    ServerSetting& operator=(const ServerSetting&) = delete;

private:
    void reload() const { cluster().admin(dict_).execute("SELECT pg_reload_conf()"); }
    std::string current() const { return std::string(cluster().admin(dict_).execute("SHOW " + name_).text(0, 0)); }

    fs::path dict_;
    std::string name_;
};

}  // namespace

// Were a wrong password still answered as wrong, a guesser would go on until
// the right one told itself apart, and would have it once the lock is lifted.
TEST(LockoutModule, ALockedAccountAnswersEveryPasswordAlike) {
    const fs::path dict = organisation("lockout-alike");
    const std::string user = test::UniqueName("alike");
    const std::string password = makeUser(dict, user);
    lock(dict, user);

    const auto right = test::ErrorOf([&] { login(dict, user, password); });
    ASSERT_TRUE(right) << "the locked account let its right password in";
    EXPECT_EQ(right->clientCode(), 7113) << right->what();
    EXPECT_EQ(right->sqlState(), "R7113");
    EXPECT_NE(std::string(right->what()).find("account is locked"), std::string::npos) << right->what();
    for (const std::string& guess : {std::string("wrong"), password + "x", std::string("pw-") + user.substr(0, 3)}) {
        SCOPED_TRACE(guess);
        const auto e = test::ErrorOf([&] { login(dict, user, guess); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->clientCode(), 7113) << e->what();
        EXPECT_EQ(std::string(e->what()), std::string(right->what()));
    }
    // guesses at a locked account are not counted any further
    db::Connection admin = cluster().admin(dict);
    const db::Result st = admin.execute(
        "SELECT failures, locked FROM system.lockout_status() WHERE role = $1::text::regrole", {"\"" + user + "\""});
    ASSERT_EQ(st.rows(), 1);
    EXPECT_EQ(st.text(0, 0), std::to_string(kAttempts));
    EXPECT_EQ(st.text(0, 1), "t");

    unlock(dict, user);
    EXPECT_EQ(loginCode(dict, user, "wrong"), 7078);
    EXPECT_EQ(loginCode(dict, user, password), 0);
}

// A full disk: every write of the state file fails. The counts are kept in
// the server all the same, and the copy is made at shutdown once it can be.
TEST(LockoutModule, AStateFileThatCannotBeWrittenStopsNoCounting) {
    const fs::path dict = organisation("lockout-full-disk");
    const std::string user = test::UniqueName("fulldisk");
    const std::string password = makeUser(dict, user);
    const fs::path tmp = server().dataDirectory() / "robyv_lockout.state.tmp";
    struct FullDisk {
        fs::path tmp;
        explicit FullDisk(fs::path p) : tmp(std::move(p)) {
            fs::remove(tmp);
            fs::create_symlink("/dev/full", tmp);
        }
        ~FullDisk() {
            std::error_code ec;
            fs::remove(tmp, ec);
        }
    };
    const LogWatch log;
    {
        const FullDisk full(tmp);
        lock(dict, user);
        EXPECT_EQ(loginCode(dict, user, password), 7113);
        EXPECT_NE(log.text().find("could not write file \"robyv_lockout.state.tmp\""), std::string::npos)
            << "the disk was not full after all:\n"
            << log.text();
    }
    // the disk has room again: the lock is kept across a restart
    restart();
    EXPECT_EQ(loginCode(dict, user, password), 7113);
    unlock(dict, user);
    EXPECT_EQ(loginCode(dict, user, password), 0);
}

// A state file that the server cannot read is reported and forgotten: every
// count starts from zero and the counting goes on, while it stays in the way.
TEST(LockoutModule, AStateFileThatCannotBeReadShutsNobodyOut) {
    const fs::path dict = organisation("lockout-unreadable");
    const std::string locked = test::UniqueName("waslocked"), fresh = test::UniqueName("fresh");
    const std::string lockedPassword = makeUser(dict, locked), freshPassword = makeUser(dict, fresh);
    const struct {
        const char* name;
        std::function<void(const fs::path&)> spoil;
    } cases[] = {
        {"garbage",
         [](const fs::path& f) {
             std::ofstream out(f, std::ios::app | std::ios::binary);
             out << std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11) << "nonsense 1 2 3\n";
         }},
        {"directory",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_directory(f);
         }},
        {"unreadable",
         [](const fs::path& f) { fs::permissions(f, fs::perms::none, fs::perm_options::replace); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lock(dict, locked);
        ASSERT_TRUE(fs::is_regular_file(stateFile()));
        const LogWatch log;
        restart([&] {
            c.spoil(stateFile());
            giveToServer(stateFile());
        });
        const std::string said = log.text();
        EXPECT_NE(said.find("WARNING:  "), std::string::npos) << said;
        EXPECT_NE(said.find("\"robyv_lockout.state\""), std::string::npos) << said;

        EXPECT_EQ(loginCode(dict, fresh, freshPassword), 0);
        EXPECT_EQ(loginCode(dict, locked, lockedPassword), 0) << "counts did not start from zero";
        lock(dict, fresh);
        EXPECT_EQ(loginCode(dict, fresh, freshPassword), 7113);

        fs::remove_all(stateFile());
        unlock(dict, fresh);
        EXPECT_EQ(loginCode(dict, fresh, freshPassword), 0);
    }
}

// The public account and the server's administrator are never locked; a
// failed login of them is answered only after the delay.
TEST(LockoutModule, RolesThatAreNeverLockedWaitAfterAFailedLogin) {
    const fs::path dict = organisation("lockout-delay");
    EXPECT_EQ(cluster().admin(dict).execute("SHOW robyv_lockout.exempt_delay").text(0, 0), "1s");
    const ServerSetting delay(dict, "robyv_lockout.exempt_delay", "1500", "1500ms");
    for (const std::string& role : {std::string("Public"), std::string(db::kAdminUser)}) {
        SCOPED_TRACE(role);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(loginCode(dict, role, "wrong"), 7078);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    }
    db::Connection pub = login(dict, "Public", cluster().secrets().publicPassword);
    EXPECT_EQ(pub.execute("SELECT 1").rows(), 1);
}

TEST(LockoutModule, TheAdministratorUnlocksByTheNameAsWritten) {
    const fs::path dict = organisation("lockout-by-name");
    const std::string user = test::UniqueName("Clerk");
    const std::string password = makeUser(dict, user);
    db::Connection admin = cluster().admin(dict);
    lock(dict, user);

    // as the README writes it: a quoted name, no cast
    EXPECT_EQ(admin.execute("SELECT system.lockout_unlock('" + user + "')").text(0, 0), "t");
    EXPECT_EQ(loginCode(dict, user, password), 0);
    EXPECT_EQ(admin.execute("SELECT system.lockout_unlock('" + user + "')").text(0, 0), "f") << "nothing to lift";

    // the name as written: another letter case is another role
    std::string lower = user;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const std::string& name : {"nobody-" + user, lower}) {
        SCOPED_TRACE(name);
        const auto e = test::ErrorOf([&] { admin.execute("SELECT system.lockout_unlock($1::text)", {name}); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->sqlState(), "42704") << e->what();
        EXPECT_NE(std::string(e->what()).find("Používateľ " + name + " na serveri neexistuje"), std::string::npos)
            << e->what();
    }

    // only the server's administrator unlocks
    db::Connection adm = login(dict, "Admin", cluster().secrets().adminInitialPassword);
    const auto refused = test::ErrorOf([&] { adm.execute("SELECT system.lockout_unlock($1::text)", {user}); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->sqlState(), "42501") << refused->what();
}

// The extension's script and the creation's branch for servers without the
// extension files make the same two functions.
TEST(LockoutModule, TheExtensionScriptMakesWhatTheCreationMakes) {
    const fs::path dict = organisation("lockout-extension");
    db::Connection admin = cluster().admin(dict);
    std::ifstream in(fs::path(ROBYV_SOURCE_DIR) / "pgext/robyv_lockout/robyv_lockout--1.0.sql");
    ASSERT_TRUE(in) << "the extension's script";
    std::string script, line;
    while (std::getline(in, line))
        if (line.rfind("\\echo", 0) != 0) script += line + "\n";  // psql's guard, not SQL
    for (std::size_t at; (at = script.find("MODULE_PATHNAME")) != std::string::npos;)
        script.replace(at, std::strlen("MODULE_PATHNAME"), "robyv_lockout");
    admin.execute("CREATE SCHEMA lockout_extension");
    admin.execute("SET search_path = lockout_extension");
    admin.execute(script);
    admin.execute("RESET search_path");

    const auto functions = [&](const std::string& schema) {
        const db::Result r = admin.execute(
            "SELECT p.proname, pg_catalog.pg_get_function_arguments(p.oid), pg_catalog.pg_get_function_result(p.oid),"
            "       p.probin, p.prosrc, p.provolatile, p.proisstrict, p.proretset,"
            "       pg_catalog.has_function_privilege('public', p.oid, 'EXECUTE')"
            " FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace"
            " WHERE n.nspname = $1 AND p.prolang = (SELECT oid FROM pg_catalog.pg_language WHERE lanname = 'c')"
            " ORDER BY 1, 2",
            {schema});
        std::vector<std::string> rows;
        for (int i = 0; i < r.rows(); ++i) {
            std::string row;
            for (int c = 0; c < 9; ++c) row += std::string(r.text(i, c)) + "|";
            rows.push_back(row);
        }
        return rows;
    };
    const std::vector<std::string> created = functions("system");
    ASSERT_EQ(created.size(), 2u) << "the test server preloads the module";
    EXPECT_EQ(functions("lockout_extension"), created);
}
