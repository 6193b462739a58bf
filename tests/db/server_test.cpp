#include "cluster.h"
#include "db/server.h"
#include "error.h"
#include "process.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;
using namespace robyv;

namespace {

const fs::path kRobyv = fs::path(ROBYV_BINARY_DIR) / "apps" / "robyv";

// A server directory of its own, stopped and removed afterwards.
struct OwnServer {
    fs::path dir;
    OwnServer() { dir = test::TestCluster::instance().freshFolder("own-server") / "srv"; }
    ~OwnServer() {
        try {
            db::LocalServer(dir).stop();
        } catch (...) {
        }
    }
    ProcessResult robyv(const std::vector<std::string>& args) const {
        std::vector<std::string> argv{kRobyv.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProcess(argv, std::nullopt, {"ROBYV_SERVER_DIR=" + dir.string()});
    }
};

pid_t postmasterPid(const db::LocalServer& s) {
    std::ifstream pidFile(s.dataDirectory() / "postmaster.pid");
    pid_t pid = 0;
    pidFile >> pid;
    return pid;
}

}  // namespace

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

    const ProcessResult status = own.robyv({"server", "status"});
    EXPECT_EQ(status.exitCode, 0);
    EXPECT_NE(status.output.find(s.socketDirectory().string()), std::string::npos) << status.output;
    EXPECT_EQ(status.output.find(Secrets::shippedDefaults().adminPassword), std::string::npos);
}

TEST(LocalServer, KilledServerStartsAgainOverItsStalePidFile) {
    OwnServer own;
    const db::LocalServer s(own.dir);
    const std::string password = Secrets::shippedDefaults().adminPassword;
    s.ensureRunning(password);
    const pid_t pid = postmasterPid(s);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    for (int i = 0; i < 200 && kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(s.dataDirectory() / "postmaster.pid"));  // stale
    // the old server's children notice their parent's death on their own
    for (int i = 0; i < 100 && s.isRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));

    s.ensureRunning(password);
    EXPECT_TRUE(s.isRunning());
    EXPECT_NE(postmasterPid(s), pid);
    s.stop();
    EXPECT_FALSE(s.isRunning());
}

TEST(LocalServer, MissingInstallationIsAClearError) {
    OwnServer own;
    setenv("ROBYV_PG_BINDIR", "/nonexistent/pg/bin", 1);
    try {
        db::LocalServer(own.dir).ensureRunning("x");
        unsetenv("ROBYV_PG_BINDIR");
        FAIL() << "no error";
    } catch (const DbError& e) {
        unsetenv("ROBYV_PG_BINDIR");
        EXPECT_EQ(e.clientCode(), 6420);
        EXPECT_NE(std::string(e.what()).find("PostgreSQL 15"), std::string::npos);
    }
}

TEST(LocalServer, DeepDirectoryGetsAShortSocket) {
    const fs::path deep = fs::path("/tmp") / std::string(120, 'd') / "srv";
    const db::LocalServer s(deep);
    EXPECT_LE((s.socketDirectory() / ".s.PGSQL.5432").string().size(), 107u);
    EXPECT_EQ(db::LocalServer(fs::path("/tmp/short")).socketDirectory(), fs::path("/tmp/short/run"));
}

TEST(RobyvCommand, StrictArguments) {
    OwnServer own;
    EXPECT_EQ(own.robyv({"server", "status", "--bogus"}).exitCode, 2);
    EXPECT_EQ(own.robyv({"server", "start", "--conn", "7"}).exitCode, 2);
    EXPECT_EQ(own.robyv({"frobnicate"}).exitCode, 2);
    EXPECT_EQ(own.robyv({"version"}).exitCode, 2);
    EXPECT_EQ(own.robyv({"server", "status"}).exitCode, 1);  // not running
}

TEST(LocalServer, UnusableDirectoryIsAClearError) {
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
    db::Connection c = db::Connection::openFolder(cluster.local(), cluster.secrets().adminPassword);
    const std::string preload(c.execute("SHOW shared_preload_libraries").text(0, 0));
    EXPECT_NE(preload.find("postgres_fdw"), std::string::npos) << preload;
    EXPECT_NE(preload.find("robyv_lockout"), std::string::npos) << preload;

    if (std::getenv("GLIBC_TUNABLES")) GTEST_SKIP() << "the administrator's own GLIBC_TUNABLES is in force";
    const std::string pid(c.execute("SELECT pg_backend_pid()").text(0, 0));
    std::ifstream environ("/proc/" + pid + "/environ", std::ios::binary);
    const std::string env((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
    EXPECT_NE(env.find("GLIBC_TUNABLES=glibc.malloc.mmap_threshold="), std::string::npos);
}
