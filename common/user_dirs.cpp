/*
 * Works out the suite's folders from a program folder and an environment lookup that is passed in,
 * so tests can supply their own variables. The constructor decides once whether the program is
 * installed. Each path method then tries the variables adsini_path and ROBYV_HOME first, then the
 * XDG base directories for an installed program, else the program's own folder.
 */
#include "user_dirs.h"

#include "settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace robyv {

EnvLookup ProcessEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* v = std::getenv(name.c_str());
        if (!v || !*v) return std::nullopt;
        return std::string(v);
    };
}

SuiteDirs::SuiteDirs(fs::path programDir, EnvLookup env) : programDir_(std::move(programDir)), env_(std::move(env)) {
    const fs::path shared = programDir_.parent_path() / "share" / "robyv";
    std::error_code ec;
    // Installed only when the folder is named bin and <parent>/share/robyv is a directory; a
    // failed check leaves dataDir_ empty, which reads as a build tree.
    if (programDir_.filename() == "bin" && fs::is_directory(shared, ec)) dataDir_ = shared;
}

SuiteDirs SuiteDirs::thisProgram() {
    return SuiteDirs(ProgramDir(), ProcessEnvironment());
}

fs::path SuiteDirs::homeDirectory() const {
    // The lookup already turns an empty HOME into nullopt, so an empty value falls through to the
    // password database and then to the temporary folder.
    if (auto h = env_("HOME")) return *h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return fs::temp_directory_path();
}

fs::path SuiteDirs::xdg(const std::string& variable, const fs::path& fallback) const {
    // Relative values are to be ignored, by the base directory conventions.
    if (auto v = env_(variable); v && fs::path(*v).is_absolute()) return *v;
    return homeDirectory() / fallback;
}

fs::path SuiteDirs::configHome() const { return xdg("XDG_CONFIG_HOME", ".config"); }
fs::path SuiteDirs::stateHome() const { return xdg("XDG_STATE_HOME", fs::path(".local") / "state"); }

fs::path SuiteDirs::adsIni() const {
    // adsini_path wins over ROBYV_HOME here, while toolHome checks them the other way round.
    if (auto dir = env_("adsini_path")) return fs::path(*dir) / "ads.ini";
    // The reinstallation tool keeps its files in ROBYV_HOME; the creators it
    // starts inherit the variable and read the same aliases and server settings.
    if (auto home = env_("ROBYV_HOME")) return fs::path(*home) / "ads.ini";
    if (installed()) return configHome() / "robyv" / "ads.ini";
    return programDir_ / "ads.ini";
}

fs::path SuiteDirs::toolHome() const {
    if (auto home = env_("ROBYV_HOME")) return *home;
    if (!installed()) return programDir_;
    if (auto dir = env_("adsini_path")) return *dir;
    return configHome() / "robyv";
}

fs::path SuiteDirs::logDir() const {
    if (installed() && !env_("ROBYV_HOME") && !env_("adsini_path")) return stateHome() / "robyv" / "LOGS";
    return toolHome() / "LOGS";
}

fs::path SuiteDirs::codeListCsvDir() const {
    const fs::path own = toolHome() / "DEFAULT" / "StatCis";
    std::error_code ec;
    // dataDir_ is dereferenced only after installed() has held, so it has a value; the same holds
    // in helpPage.
    if (installed() && !fs::is_directory(own, ec)) return *dataDir_ / "DEFAULT" / "StatCis";
    return own;
}

fs::path SuiteDirs::helpPage(const std::string& program) const {
    return (installed() ? *dataDir_ : programDir_) / "help" / (program + ".html");
}

}  // namespace robyv
