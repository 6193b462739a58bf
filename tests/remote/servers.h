#pragma once
// Servers of their own for the tests of larger installations, set up as the
// administrator of a remote server sets one up: TCP with TLS only, the
// certificate of an authority the test makes, password logins, the lockout
// module preloaded. Also a hot standby streaming from it and a server that
// speaks no TLS.

#include "creation.h"
#include "db/server.h"
#include "run_observer.h"
#include "settings.h"

#include <filesystem>
#include <string>
#include <vector>

namespace robyv::test {

// Runs a program; a std::runtime_error with its output when it fails.
std::string RunOrThrow(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

// A certificate authority made by the test.
struct TestAuthority {
    std::filesystem::path cert;
    std::filesystem::path key;
    static TestAuthority make(const std::filesystem::path& dir, const std::string& name);
    // A server certificate for one name ("DNS:localhost", "IP:127.0.0.2"),
    // signed by this authority, in dir: {certificate, key}.
    std::pair<std::filesystem::path, std::filesystem::path> serverCertificate(const std::filesystem::path& dir,
                                                                             const std::string& altName) const;
};

// One PostgreSQL 15 cluster in dir (data/, run/, log), stopped with its owner.
class PgServer {
public:
    // initdb with the superuser AdsSys, then the settings and the access rules given.
    static PgServer initialise(const std::filesystem::path& dir, int port, const std::string& adminPassword,
                               const std::vector<std::string>& settings, const std::vector<std::string>& hba);
    // A hot standby of the running primary, copied by pg_basebackup -R
    // (conninfo: how it logs in for replication), with the settings given.
    // It keeps the primary's socket folder and port, as a standby on a machine
    // of its own does: it runs in a mount namespace in which its own socket
    // folder stands at the primary's path. So it needs root, as unshare does.
    static PgServer standbyOf(const PgServer& primary, const std::filesystem::path& dir,
                              const std::string& conninfo, const std::vector<std::string>& settings);

    PgServer(PgServer&&) noexcept;
    PgServer& operator=(PgServer&&) = delete;
    PgServer(const PgServer&) = delete;
    ~PgServer();

    void start() const;
    void stop() const;
    int port() const noexcept { return port_; }
    std::filesystem::path dataDirectory() const { return dir_ / "data"; }
    std::filesystem::path socketDirectory() const { return dir_ / "run"; }
    // The server as the suite's local server reaches it (through its socket).
    db::Server overSocket() const;

private:
    PgServer(std::filesystem::path dir, int port);
    std::filesystem::path dir_;
    int port_;
    std::filesystem::path socketAt_;  // a standby's: the primary's socket folder
    bool owner_ = true;
};

// The postgresql.conf lines of a server that runs the register: the lockout
// module and the link preloaded, no statement texts in the log.
std::vector<std::string> RegisterServerSettings(int port, const std::filesystem::path& socketDirectory);

// ads.ini's section Server for a remote server, written where adsini_path
// points; the previous file comes back when it ends.
class RemoteSettings {
public:
    RemoteSettings(const std::string& host, int port, const std::string& sslMode,
                   const std::filesystem::path& rootCert);
    ~RemoteSettings();
    RemoteSettings(const RemoteSettings&) = delete;
    RemoteSettings& operator=(const RemoteSettings&) = delete;

private:
    std::string previous_;
};

// The tests' remote server: started on first use, its ads.ini and secrets in
// place (adsini_path, ROBYV_SECRETS), removed when the program ends.
class RemoteServer {
public:
    static RemoteServer& instance();
    const std::filesystem::path& directory() const noexcept { return dir_; }
    const Secrets& secrets() const noexcept { return secrets_; }
    const PgServer& server() const { return *server_; }
    const TestAuthority& authority() const noexcept { return ca_; }
    int port() const { return server_->port(); }
    db::Server remote() const { return db::Server::fromSettings(ServerKind::Remote); }
    std::filesystem::path freshFolder(const std::string& name);
    // The password of the role `replication`, which the standby logs in as.
    const std::string& replicationPassword() const noexcept { return replicationPassword_; }
    // Writes ads.ini as the tests' good settings: Host localhost, verify-full.
    void writeGoodSettings() const;

    RemoteServer(const RemoteServer&) = delete;
    RemoteServer& operator=(const RemoteServer&) = delete;
    ~RemoteServer();

private:
    RemoteServer();
    std::filesystem::path dir_;
    Secrets secrets_;
    TestAuthority ca_;
    std::unique_ptr<PgServer> server_;
    std::string replicationPassword_;
    int folders_ = 0;
};

// PgBouncer in session mode in front of a server: clients reach it over TLS
// (its certificate from the test authority, for localhost), it reaches the
// server with verify-full. It checks the clients' passwords against the SCRAM
// verifiers of the roles given (its auth_file, read from pg_authid) and logs
// in to the server with the client's own SCRAM proof, so it holds no password.
class Pooler {
public:
    // pgbouncer's program; empty when the package is not installed.
    static std::filesystem::path program();
    Pooler(const std::filesystem::path& dir, const std::vector<std::string>& roles, int poolSize);
    ~Pooler();
    Pooler(const Pooler&) = delete;
    Pooler& operator=(const Pooler&) = delete;
    int port() const noexcept { return port_; }

private:
    std::filesystem::path dir_;
    int port_;
};

// An observer of a run that keeps its lines, boxes and the server's words as text.
class TextObserver : public RunObserver {
public:
    std::string text;
    void logAdd(const std::string& l) override { text += l + "\n"; }
    void logReplaceLast(const std::string& l) override { logAdd(l); }
    void logAppendLast(const std::string& t) override { logAdd(t); }
    void logClear() override {}
    void logDetail(const std::string& t) override { text += "server: " + t + "\n"; }
    bool ask(const std::string&) override { return true; }
    void messageBox(BoxKind, const std::string& title, const std::string& t) override {
        text += "box: " + title + " | " + t + "\n";
    }
};

// A dictionary made by the creator's engine on the remote server; a failure
// throws with what the run logged.
void CreateOnRemote(const creation::CreatorDefinition& creator, const std::filesystem::path& path);

}  // namespace robyv::test
