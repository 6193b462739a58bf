#pragma once
// The throwaway PostgreSQL cluster of one test program: started on first use
// in a temporary directory (socket, plus loopback TCP with SSL for the remote
// path), stopped and removed when the program ends.

#include "db/connection.h"
#include "db/server.h"
#include "settings.h"

#include <filesystem>
#include <string>

namespace robyv::test {

// A loopback TCP port that nothing listens on at the moment.
int FreeLoopbackPort();

// Secrets of a test that reaches no server.
Secrets OfflineSecrets();

// ROBYV_TEST_CLUSTER_DIR names a directory to keep the cluster in: it stays
// after the program, and the next program starts it again with its databases.
class TestCluster {
public:
    static TestCluster& instance();

    const std::filesystem::path& directory() const noexcept { return dir_; }
    int port() const noexcept { return port_; }
    db::Server local() const;
    db::Server remote() const;
    const Secrets& secrets() const noexcept { return secrets_; }

    // A fresh folder for one test's files.
    std::filesystem::path freshFolder(const std::string& name);

    // A population dictionary (folder/RObyv/RObyv.add) linked to its own
    // code-list dictionary (folder/StatCis.add), both copies of databases made
    // once by the creation engine. Returns the population path.
    std::filesystem::path populationCopy(const std::filesystem::path& folder);
    // A copy of the created code-list dictionary at folder/StatCis.add.
    std::filesystem::path codeListCopy(const std::filesystem::path& folder);

    db::Connection admin(const std::filesystem::path& dictionary) const;

    TestCluster(const TestCluster&) = delete;
    TestCluster& operator=(const TestCluster&) = delete;
    ~TestCluster();

private:
    TestCluster();
    void setEnvironment();
    void startServer() const;
    void makeTemplates();
    std::filesystem::path cloneDictionary(const std::string& templateDatabase, const std::filesystem::path& path);

    std::filesystem::path dir_;
    int port_ = 0;
    Secrets secrets_;
    std::string populationTemplate_;
    std::string codeListTemplate_;
    int folders_ = 0;
    bool kept_ = false;
};

}  // namespace robyv::test
