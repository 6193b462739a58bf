#include "settings.h"

#include "error.h"
#include "text.h"
#include "user_dirs.h"

// UTF-8 in, UTF-8 out: no wide-character converter needed.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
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

Secrets Secrets::shippedDefaults() {
    return {"Rg7#kp2Q", "Vw4$nz", "Adm1n#13"};
}

Secrets Secrets::load() {
    Secrets s = shippedDefaults();
    const char* env = std::getenv("ROBYV_SECRETS");
    const fs::path file = env && *env ? fs::path(env) : ProgramDir() / "secrets.ini";
    const IniFile ini(file);
    s.adminPassword = ini.value("Secrets", "AdminPassword", s.adminPassword);
    s.publicPassword = ini.value("Secrets", "PublicPassword", s.publicPassword);
    s.adminInitialPassword = ini.value("Secrets", "AdminInitialPassword", s.adminInitialPassword);
    return s;
}

}  // namespace robyv
