#pragma once
// INI settings files (Windows rules: names without regard to case; other
// sections, keys and comments kept when a value is written), the database
// client's ads.ini and the secrets.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace robyv {

class IniFile {
public:
    // A missing file reads as empty; an unreadable one is a ConfigError.
    explicit IniFile(std::filesystem::path path);
    ~IniFile();
    IniFile(IniFile&&) noexcept;
    IniFile& operator=(IniFile&&) noexcept;

    std::optional<std::string> value(const std::string& section, const std::string& key) const;
    std::string value(const std::string& section, const std::string& key, const std::string& fallback) const;
    std::vector<std::string> keys(const std::string& section) const;
    void setValue(const std::string& section, const std::string& key, const std::string& value);
    // Written to a temporary file and renamed over the old one.
    void save() const;
    const std::filesystem::path& path() const noexcept { return path_; }

private:
    struct Impl;
    std::filesystem::path path_;
    std::unique_ptr<Impl> impl_;
};

// Folder of the running program.
std::filesystem::path ProgramDir();

// ads.ini: from the folder named by adsini_path, else ROBYV_HOME, else the
// program's folder (an installed program: the user's settings folder, see SuiteDirs).
std::filesystem::path AdsIniPath();

// The path of an alias in section Databases of ads.ini ("path;D" is cut at the
// ";"); a ConfigError when the alias is not defined.
std::filesystem::path ResolveAlias(const std::string& alias);

enum class ServerKind { Local = 0, Remote = 1 };

// Connections the local server admits unless section Server of ads.ini sets
// MaxConnections: 200 client sessions, each with the second connection its
// reads of the code lists open through the link, and room for the tools.
inline constexpr int kDefaultMaxConnections = 450;

// Section Server of ads.ini, with the environment overrides of the tools.
struct ServerSettings {
    std::filesystem::path localDirectory;  // the local server's cluster directory
    std::string host;                      // remote server; empty: libpq environment
    std::string port;
    std::string sslMode = "require";
    std::string sslRootCert;
    int maxConnections = kDefaultMaxConnections;  // the local server's (MaxConnections)

    static ServerSettings load();
};

// Settings that are secrets: read from a file, never shown or logged. No
// value is built into the programs: a missing file is made at first use with
// random values, readable by its owner alone.
struct Secrets {
    std::string adminPassword;         // AdsSys
    std::string publicPassword;        // Public and the link
    std::string adminInitialPassword;  // the user Admin's first password

    // Length of each generated value: letters and digits, about 119 bits;
    // no longer than a user's password may be (20 characters).
    static constexpr std::size_t kGeneratedLength = 20;

    // ROBYV_SECRETS names the file, else secrets.ini beside the program.
    static std::filesystem::path path();
    // Reads section Secrets of path(). A missing file is made first (once,
    // even when several programs start at once), and `made` is called with a
    // line naming it, never the values. A file without one of the keys, or
    // with an empty one, is a ConfigError naming the file and the key.
    static Secrets load(const std::function<void(const std::string& line)>& made = {});
};

}  // namespace robyv
