#pragma once
// The database servers: the private local server that the layer starts on
// demand, and a remote server named by the settings.

#include "../settings.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace robyv::db {

// The server's administrator, a superuser: the tools' login.
inline constexpr const char* kAdminUser = "AdsSys";
// Where the administrator's sessions resolve names once schema public is
// trusted: the register's schema (where the creation scripts create), then
// the catalog. Until then the catalog alone (Server::parameters).
inline constexpr const char* kTrustedSearchPath = "public,pg_catalog";

using ConnectionParameters = std::vector<std::pair<std::string, std::string>>;

// The parameters as the two null-terminated arrays that libpq's *Params calls
// take; they point into `params`, which must outlive them.
struct LibpqKeywords {
    std::vector<const char*> keys, values;
    explicit LibpqKeywords(const ConnectionParameters& params) {
        for (const auto& [k, v] : params) {
            keys.push_back(k.c_str());
            values.push_back(v.c_str());
        }
        keys.push_back(nullptr);
        values.push_back(nullptr);
    }
};

// A private PostgreSQL cluster under one directory: data/, log, lock, and a
// socket directory. Unix socket only, password logins, superuser AdsSys.
class LocalServer {
public:
    struct Options {
        std::vector<std::string> extraConfig;  // postgresql.conf lines added at initialisation
        int port = 0;  // 0: the port recorded at initialisation, else 5432
        int maxConnections = kDefaultMaxConnections;  // given at every start, so a change takes effect then
    };

    explicit LocalServer(std::filesystem::path directory);
    LocalServer(std::filesystem::path directory, Options options);

    const std::filesystem::path& directory() const noexcept { return dir_; }
    std::filesystem::path dataDirectory() const { return dir_ / "data"; }
    std::filesystem::path logFile() const { return dir_ / "log"; }
    std::filesystem::path socketDirectory() const;
    int port() const noexcept { return port_; }

    bool isInitialised() const;
    bool isRunning() const;
    // Initialises (once) and starts the server unless it runs. Safe when
    // several processes call it at once.
    void ensureRunning(const std::string& adminPassword) const;
    void stop() const;

    // Folder of the PostgreSQL 15 programs; DbError 6420 when they are missing.
    static std::filesystem::path binDirectory();
    // Folder of the login lockout module (robyv_lockout.so) that every start
    // preloads: beside the installed programs (../lib/robyv), PostgreSQL's own
    // library folder, or the build tree. DbError 6420 when none has it.
    static std::filesystem::path lockoutDirectory();

private:
    void initialise(const std::string& adminPassword) const;
    void writeModuleSettings() const;
    void writeAccessRules() const;
    static std::vector<std::string> serverEnvironment();
    void start() const;

    std::filesystem::path dir_;
    Options options_;
    int port_;
};

// Where connections go: the local server (kind 0) or a remote one (kind 1).
class Server {
public:
    Server(ServerKind kind, ServerSettings settings);
    static Server fromSettings(ServerKind kind) { return Server(kind, ServerSettings::load()); }

    ServerKind kind() const noexcept { return kind_; }
    const ServerSettings& settings() const noexcept { return settings_; }
    LocalServer local() const {
        return LocalServer(settings_.localDirectory, {{}, 0, settings_.maxConnections});
    }

    // Starts the local server on demand; nothing for a remote one.
    void prepare(const std::string& adminPassword) const;
    ConnectionParameters parameters(const std::string& database, const std::string& user,
                                    const std::string& password) const;
    // How to reach it, for people: socket directory or host and port. No secrets.
    std::string describe() const;
    // Why a remote server could not be reached over TLS as the settings ask,
    // in Slovak: it speaks no TLS, or its certificate is not of the trusted
    // authority, or not for the host name. Empty when TLS is not the cause.
    // Asks the server anew and sends no password.
    std::string tlsProblem() const;

private:
    ServerKind kind_;
    ServerSettings settings_;
};

}  // namespace robyv::db
