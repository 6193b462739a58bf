#include "settings.h"

#include "error.h"
#include "text.h"
#include "user_dirs.h"

// UTF-8 in, UTF-8 out: no wide-character converter needed.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace robyv {

struct IniFile::Impl {
    CSimpleIniA ini{/*isUtf8=*/true, /*multiKey=*/false, /*multiLine=*/false};
};

IniFile::IniFile(fs::path path) : path_(std::move(path)), impl_(std::make_unique<Impl>()) {
    impl_->ini.SetSpaces(false);  // key=value, as the Windows tools write it
    std::error_code ec;
    if (!fs::exists(path_, ec)) return;
    if (impl_->ini.LoadFile(path_.c_str()) < 0)
        throw ConfigError("Súbor nastavení " + path_.string() + " sa nedá prečítať");
}
IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

std::optional<std::string> IniFile::value(const std::string& section, const std::string& key) const {
    const char* v = impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    if (!v) return std::nullopt;
    return std::string(v);
}

std::string IniFile::value(const std::string& section, const std::string& key, const std::string& fallback) const {
    return value(section, key).value_or(fallback);
}

std::vector<std::string> IniFile::keys(const std::string& section) const {
    CSimpleIniA::TNamesDepend names;
    impl_->ini.GetAllKeys(section.c_str(), names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    std::vector<std::string> out;
    for (const auto& n : names) out.emplace_back(n.pItem);
    return out;
}

void IniFile::setValue(const std::string& section, const std::string& key, const std::string& value) {
    impl_->ini.SetValue(section.c_str(), key.c_str(), value.c_str());
}

void IniFile::save() const {
    const fs::path tmp = path_.string() + ".tmp";
    std::error_code made;
    fs::create_directories(path_.parent_path(), made);  // the user's settings folder on first use
    if (impl_->ini.SaveFile(tmp.c_str(), false) < 0) throw ConfigError("Súbor nastavení " + path_.string() + " sa nedá zapísať");
    std::error_code ec;
    fs::rename(tmp, path_, ec);
    if (ec) throw ConfigError("Súbor nastavení " + path_.string() + " sa nedá zapísať: " + ec.message());
}

fs::path ProgramDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path();
}

fs::path AdsIniPath() {
    return SuiteDirs::thisProgram().adsIni();
}

fs::path ResolveAlias(const std::string& alias) {
    const IniFile ini(AdsIniPath());
    const auto v = ini.value("Databases", alias);
    if (!v || Trim(CutAtSemicolon(*v)).empty())
        throw ConfigError("Alias " + alias + " nie je definovaný v " + ini.path().string());
    return fs::path(Trim(CutAtSemicolon(*v)));
}

namespace {

fs::path homeDir() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir;
    return fs::temp_directory_path();
}

fs::path defaultServerDir() {
    if (geteuid() == 0) return "/var/lib/robyv/server";
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "robyv" / "server";
    return homeDir() / ".local" / "share" / "robyv" / "server";
}

}  // namespace

ServerSettings ServerSettings::load() {
    const IniFile ini(AdsIniPath());
    ServerSettings s;
    if (const char* env = std::getenv("ROBYV_SERVER_DIR"); env && *env)
        s.localDirectory = env;
    else if (auto d = ini.value("Server", "Directory"); d && !Trim(*d).empty())
        s.localDirectory = Trim(*d);
    else
        s.localDirectory = defaultServerDir();
    s.host = Trim(ini.value("Server", "Host", ""));
    s.port = Trim(ini.value("Server", "Port", ""));
    s.sslMode = Trim(ini.value("Server", "SSLMode", "require"));
    s.sslRootCert = Trim(ini.value("Server", "SSLRootCert", ""));
    try {
        if (const auto m = ini.value("Server", "MaxConnections"); m && !Trim(*m).empty())
            s.maxConnections = std::clamp(std::stoi(Trim(*m)), 20, 10000);
    } catch (const std::logic_error&) {
        // not a number: the default stays
    }
    return s;
}

namespace {

constexpr const char* kSecretKeys[] = {"AdminPassword", "PublicPassword", "AdminInitialPassword"};

std::string systemText(int error) { return std::strerror(error); }

// Closes the descriptor and, unless kept, removes the file it was made for.
class TemporaryFile {
public:
    TemporaryFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~TemporaryFile() {
        if (fd_ >= 0) close(fd_);
        unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    int fd() const noexcept { return fd_; }
    const std::string& path() const noexcept { return path_; }

private:
    int fd_;
    std::string path_;
};

void fillRandom(unsigned char* buf, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = getrandom(buf + got, size - got, 0);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == ENOSYS) {
            // a kernel older than getrandom
            std::ifstream urandom("/dev/urandom", std::ios::binary);
            if (!urandom.read(reinterpret_cast<char*>(buf + got), static_cast<std::streamsize>(size - got)))
                throw ConfigError("Náhodné heslá sa nedajú vytvoriť: /dev/urandom sa nedá čítať");
            return;
        } else if (n < 0 && errno != EINTR) {
            throw ConfigError("Náhodné heslá sa nedajú vytvoriť: " + systemText(errno));
        }
    }
}

// Letters and digits only: nothing that an INI file, a connection string or a
// shell would need quoted.
std::string randomSecret(std::size_t length) {
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static_assert(alphabet.size() == 62);
    std::string out;
    unsigned char buf[64];
    while (out.size() < length) {
        fillRandom(buf, sizeof buf);
        for (const unsigned char b : buf)
            if (b < 248 && out.size() < length) out += alphabet[b % 62];  // 248 = 4 × 62: every letter as likely
    }
    return out;
}

void writeAll(int fd, const std::string& text, const fs::path& file) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw ConfigError("Súbor s heslami " + file.string() + " sa nedá zapísať: " + systemText(errno));
        done += static_cast<std::size_t>(n);
    }
}

// Makes the file with new random values unless it exists; true when this call
// made it. The values are written whole to a temporary file of the owner's
// alone, then linked under the final name: link() fails when the name exists,
// so of several programs starting at once one makes the file, the others read
// that one, and nobody reads it half-written.
bool createSecretsFile(const fs::path& file) {
    const auto cannot = [&](int error) {
        return ConfigError("Súbor s heslami " + file.string() + " neexistuje a nedá sa vytvoriť: " + systemText(error));
    };
    std::string name = file.string() + ".tmp-XXXXXX";
    const int fd = mkostemp(name.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0) throw cannot(errno);
    const TemporaryFile tmp(fd, name);
    if (fchmod(tmp.fd(), S_IRUSR | S_IWUSR) != 0) throw cannot(errno);
    std::string text =
        "; Heslá databáz, vytvorené náhodne pri prvom použití. Zálohujte ich:\n"
        "; bez nich sa k databázam neprihlási ani správca.\n[Secrets]\n";
    for (const char* key : kSecretKeys) text += std::string(key) + "=" + randomSecret(Secrets::kGeneratedLength) + "\n";
    writeAll(tmp.fd(), text, file);
    if (fsync(tmp.fd()) != 0) throw cannot(errno);
    if (link(tmp.path().c_str(), file.c_str()) != 0) {
        if (errno == EEXIST) return false;
        throw cannot(errno);
    }
    // the new name itself survives a crash too
    const fs::path parent = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (const int dir = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

}  // namespace

fs::path Secrets::path() {
    const char* env = std::getenv("ROBYV_SECRETS");
    if (env && *env) return env;
    // an installed program's folder is not writable: the user's settings
    // folder, made on first use (a folder that ROBYV_SECRETS names is not)
    const SuiteDirs dirs = SuiteDirs::thisProgram();
    if (!dirs.installed()) return ProgramDir() / "secrets.ini";
    std::error_code ec;
    fs::create_directories(dirs.configHome() / "robyv", ec);
    return dirs.configHome() / "robyv" / "secrets.ini";
}

Secrets Secrets::load(const std::function<void(const std::string&)>& made) {
    const fs::path file = path();
    std::error_code ec;
    if (!fs::exists(file, ec) && createSecretsFile(file) && made)
        made("Heslá databáz boli vytvorené náhodne v novom súbore " + fs::absolute(file, ec).string() +
             " (čitateľný len pre vlastníka; zálohujte ho)");
    if (!fs::exists(file, ec)) throw ConfigError("Súbor s heslami " + file.string() + " sa nedá nájsť");
    const IniFile ini(file);
    std::string values[std::size(kSecretKeys)];
    for (std::size_t i = 0; i < std::size(kSecretKeys); ++i) {
        const auto v = ini.value("Secrets", kSecretKeys[i]);
        // no default: a value that is not there is never replaced by a known one
        if (!v || v->empty())
            throw ConfigError("V súbore s heslami " + file.string() + " chýba " + kSecretKeys[i] +
                              " (v sekcii Secrets)");
        values[i] = *v;
    }
    return {values[0], values[1], values[2]};
}

}  // namespace robyv
