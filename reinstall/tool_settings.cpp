/*
 * Reads and writes the tool's INI settings and files: the RObyv settings, the data-directory
 * check, database aliases in the ADS ini, version info, window position and the log. Directory
 * paths are built as strings ending in '/', and version folders are named from major and minor
 * digits. The log keeps continuation details as tab-led lines after their line. It is saved to a
 * temporary file that is then renamed over the old log.
 */
#include "tool_settings.h"

#include "error.h"
#include "settings.h"
#include "text.h"
#include "user_dirs.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <tuple>

namespace fs = std::filesystem;

namespace robyv::reinstall {

const ProgramVersion& ThisProgram() {
    static const ProgramVersion v{kProgramVersion, kProgramVersionText, kProgramBuildDate};
    return v;
}

std::string VersionDirName(Version v) {
    // Major and minor are concatenated with no separator: version 1.3 gives "RObyv-13".
    return "RObyv-" + std::to_string(v.major) + std::to_string(v.minor);
}

// Adds '/' only to a non-empty path that does not already end in one; an empty path stays empty.
std::string WithSeparator(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

fs::path ToolHome() {
    return SuiteDirs::thisProgram().toolHome();
}

ToolFiles::ToolFiles(fs::path home, fs::path adsIni, std::string programName)
    : home_(std::move(home)), adsIni_(std::move(adsIni)), programName_(std::move(programName)),
      logDir_(home_ / "LOGS"), codeListCsvDir_(home_ / "DEFAULT" / "StatCis") {}

ToolFiles ToolFiles::forThisProgram() {
    const SuiteDirs dirs = SuiteDirs::thisProgram();
    // Starts from the suite's home and ini, then replaces the home-relative log and CSV
    // directories with the suite's own.
    ToolFiles files(dirs.toolHome(), dirs.adsIni());
    files.logDir_ = dirs.logDir();
    files.codeListCsvDir_ = dirs.codeListCsvDir();
    return files;
}

namespace {

// An integer as the Windows INI readers take it: the whole trimmed value in
// decimal, otherwise the default.
long long readInteger(const IniFile& ini, const std::string& section, const std::string& key, long long fallback) {
    const auto v = ini.value(section, key);
    if (!v) return fallback;
    const std::string t = Trim(*v);
    long long n = 0;
    // The whole trimmed text must parse: "12x", "+5" or an empty value give the fallback, while
    // "-1" gives -1.
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (ec != std::errc{} || end != t.data() + t.size() || t.empty()) return fallback;
    return n;
}

}  // namespace

RObyvIni RObyvIni::read(const fs::path& file) {
    const IniFile ini(file);
    RObyvIni s;
    s.dataPath = Trim(ini.value("Params", "DataPath", ""));
    // A byte: the integer read taken modulo 256 (-1 reads as 255).
    s.connType = static_cast<unsigned char>(readInteger(ini, "Params", "ConnType", 99) & 0xFF);
    return s;
}

InstallationDirs::InstallationDirs(const std::string& path)
    : dataPath(WithSeparator(path)),
      oldDir(dataPath + VersionDirName(kOldVersion) + "/"),
      newDir(dataPath + VersionDirName(kNewVersion) + "/") {}

DirsCheck CheckDirs(const RObyvIni& settings) {
    DirsCheck c;
    std::error_code ec;
    // A failing is_directory is caught in ec and reported like a missing directory.
    if (settings.dataPath.empty() || !fs::is_directory(settings.dataPath, ec)) {
        const std::string tail = "\"" + settings.dataPath + "\" nenájdený !";
        c.warning = "POZOR ! Hlavný adresár databáz modulu Register obyvateľov " + tail;
        c.logLine = "[Chyba]: Hlavný adresár databáz modulu Register obyvateľov " + tail;
        return c;
    }
    // These are the bytes that -2 and -1 become after the modulo.
    if (settings.connType == 254 || settings.connType == 255) {
        c.warning = "POZOR ! Neplatný typ pripojenia k databáze obyvateľov !";
        c.logLine = "[Chyba]: Neplatný typ pripojenia k databáze obyvateľov !";
        return c;
    }
    // One level too deep, the new version's folder would be made inside a
    // version's folder, the old one's among them.
    const std::string last = fs::path(WithSeparator(settings.dataPath)).parent_path().filename().string();
    if (AsciiLower(last).rfind("robyv-", 0) == 0 && last.size() > 6 &&
        std::all_of(last.begin() + 6, last.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        const std::string tail = "\"" + settings.dataPath + "\" je adresár jednej verzie databáz, nie hlavný adresár !";
        c.warning = "POZOR ! Hlavný adresár databáz modulu Register obyvateľov " + tail;
        c.logLine = "[Chyba]: Hlavný adresár databáz modulu Register obyvateľov " + tail;
        return c;
    }
    const InstallationDirs dirs(settings.dataPath);
    c.usable = true;
    c.oldDir = dirs.oldDir;
    c.newDir = dirs.newDir;
    return c;
}

namespace {

void writeAlias(const fs::path& adsIni, const std::string& alias, const std::string& value) {
    IniFile ini(adsIni);
    // Each alias write loads the ini, sets one key under Databases with ";D" appended, and saves
    // the ini.
    ini.setValue("Databases", alias, value + ";D");
    ini.save();
}

std::string programVersionDir(const std::string& dataPath) {
    // Aliases point into this program's own version folder, for example
    // "<data>/RObyv-13/StatCis.add" for 1.3.
    return WithSeparator(dataPath) + VersionDirName(ThisProgram().number) + "/";
}

}  // namespace

void WriteCodeListAlias(const fs::path& adsIni, const std::string& dataPath) {
    writeAlias(adsIni, "StatCis", programVersionDir(dataPath) + "StatCis.add");
}

void WritePopulationAlias(const fs::path& adsIni, const std::string& dataPath, const std::string& code) {
    writeAlias(adsIni, "RObyv", programVersionDir(dataPath) + code + "/RObyv.add");
}

std::string DataBasePath(const fs::path& adsIni, const std::string& alias) {
    return IniFile(adsIni).value("Databases", alias, "");
}

VersionInfo VersionInfo::read(const fs::path& file) {
    const IniFile ini(file);
    VersionInfo v;
    // Keys that are missing keep the defaults VersionInfo starts with.
    v.version = ini.value("RObyv", "Version", v.version);
    v.date = ini.value("RObyv", "Date", v.date);
    return v;
}

std::string EmptyingRefusal(const VersionInfo& installed, const ProgramVersion& program) {
    // The first three characters of each version, compared as texts: an
    // installation of "1.10" counts as "1.1", older than a tool of "1.3".
    const std::string file = installed.version.substr(0, 3);
    const std::string own = program.text.substr(0, 3);
    // An empty text means no refusal, which is the result for an equal or older installation. A
    // version shorter than three characters is compared as it stands.
    if (!(own < file)) return {};
    return "Aktuálna verzia datbázy je v" + file + ". Vymazanie databázy v" + own + " odmietnuté.";
}

FormPos FormPos::read(const fs::path& file) {
    const IniFile ini(file);
    FormPos f;
    auto get = [&](const char* key, int fallback) { return static_cast<int>(readInteger(ini, "Form", key, fallback)); };
    f.top = get("Top", f.top);
    f.left = get("Left", f.left);
    f.height = get("Height", f.height);
    // Only the width has a lower bound; the position and height are taken as read.
    f.width = std::max(get("Width", f.width), kMinWidth);
    // Any non-zero integer counts as maximized.
    f.maximized = get("Maximized", 0) != 0;
    return f;
}

void FormPos::write(const fs::path& file) const {
    IniFile ini(file);
    ini.setValue("Form", "Top", std::to_string(top));
    ini.setValue("Form", "Left", std::to_string(left));
    ini.setValue("Form", "Height", std::to_string(height));
    ini.setValue("Form", "Width", std::to_string(width));
    ini.setValue("Form", "Maximized", maximized ? "1" : "0");
    ini.save();
}

// A file that cannot be opened gives an empty log.
std::vector<LogLine> LoadLog(const fs::path& file) {
    std::vector<LogLine> lines;
    std::ifstream in(file, std::ios::binary);
    if (!in) return lines;
    std::string line;
    while (std::getline(in, line)) {
        // Strips the carriage return of CRLF lines so the tab test and the texts match either
        // ending.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A tab-led line joins the previous line's detail without its tab, separated by a newline.
        // A tab-led first line has no owner and becomes a line itself.
        if (!line.empty() && line.front() == '\t' && !lines.empty()) {
            LogLine& owner = lines.back();
            owner.detail += (owner.detail.empty() ? "" : "\n") + line.substr(1);
            continue;
        }
        lines.emplace_back(std::move(line));
    }
    return lines;
}

void SaveLog(const fs::path& file, const std::vector<LogLine>& lines) {
    std::error_code ec;
    // Errors are ignored here; an unwritable directory shows up as the write failure below.
    fs::create_directories(file.parent_path(), ec);
    const fs::path tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        for (const LogLine& l : lines) {
            out << l.text << '\n';
            if (l.detail.empty()) continue;
            std::string::size_type from = 0;
            // Every detail line, including empty ones, is written behind a tab so LoadLog rejoins
            // them: the detail "a\nb" becomes "\ta" and "\tb".
            for (std::string::size_type end; (end = l.detail.find('\n', from)) != std::string::npos; from = end + 1)
                out << '\t' << std::string_view(l.detail).substr(from, end - from) << '\n';
            out << '\t' << std::string_view(l.detail).substr(from) << '\n';
        }
        out.flush();
        if (!out) throw FileError("Protokol " + file.string() + " sa nedá zapísať");
    }
    // The rename replaces the log in one step. A failed write throws before it, leaving the
    // previous log as it was and the temporary file behind.
    fs::rename(tmp, file, ec);
    if (ec) throw FileError("Protokol " + file.string() + " sa nedá zapísať: " + ec.message());
}

}  // namespace robyv::reinstall
