#pragma once
// The reinstallation tool's settings files and the paths derived from them:
// RObyv.ini (main data directory, connection type), the aliases of ads.ini,
// versioninfo.inf of the installed databases, the window-position file, the
// saved log and the code-list CSV files. No widgets here.

#include "version.h"

#include <filesystem>
#include <string>
#include <vector>

namespace robyv::reinstall {

// The databases the tool moves from and to.
inline constexpr Version kOldVersion{1, 2};
inline constexpr Version kNewVersion{1, 3};

// The program's own version record.
struct ProgramVersion {
    Version number;    // major and minor of the file version
    std::string text;  // "1.3.0.0"
    std::string date;  // build date, dd.mm.yyyy
};
const ProgramVersion& ThisProgram();

// "RObyv-12": major and minor written one after the other.
std::string VersionDirName(Version v);

// A directory text with its final separator, so that names can be appended.
std::string WithSeparator(std::string dir);

// Where the tool keeps its files: ROBYV_HOME when set, else the program's
// own folder; an installed program's folder is not writable, so it keeps them
// in the user's folders (SuiteDirs::toolHome).
std::filesystem::path ToolHome();

// The files of the tool in its home directory. ads.ini is the suite's alias
// file (see AdsIniPath), named separately so that tests can point it anywhere.
class ToolFiles {
public:
    ToolFiles(std::filesystem::path home, std::filesystem::path adsIni, std::string programName = "Tolvask13");
    // The running tool's files: ToolHome() and the suite's ads.ini.
    static ToolFiles forThisProgram();

    const std::filesystem::path& home() const noexcept { return home_; }
    const std::filesystem::path& adsIni() const noexcept { return adsIni_; }
    const std::string& programName() const noexcept { return programName_; }
    std::filesystem::path robyvIni() const { return home_ / "RObyv.ini"; }
    std::filesystem::path formPosIni() const { return home_ / (programName_ + ".ini"); }
    std::filesystem::path logFile() const { return logDir_ / (programName_ + ".log"); }
    const std::filesystem::path& codeListCsvDir() const noexcept { return codeListCsvDir_; }
    std::filesystem::path codeListCsv(const std::string& table) const { return codeListCsvDir() / (table + ".csv"); }

private:
    std::filesystem::path home_;
    std::filesystem::path adsIni_;
    std::string programName_;
    std::filesystem::path logDir_;          // home/LOGS, unless installed
    std::filesystem::path codeListCsvDir_;  // home/DEFAULT/StatCis, unless installed
};

// RObyv.ini, section Params.
struct RObyvIni {
    std::string dataPath;         // main data directory as written (empty when not set)
    unsigned char connType = 99;  // the integer read, modulo 256
    static RObyvIni read(const std::filesystem::path& file);
};

// The directories of one installation below the main data directory.
struct InstallationDirs {
    std::string dataPath;  // with its final separator
    std::string oldDir;    // dataPath + "RObyv-12/"
    std::string newDir;    // dataPath + "RObyv-13/"

    explicit InstallationDirs(const std::string& dataPath);
    std::string oldDatabase(const std::string& code) const { return oldDir + code + "/RObyv.add"; }
    std::string newDatabase(const std::string& code) const { return newDir + code + "/RObyv.add"; }
    std::string codeListDatabase() const { return newDir + "StatCis.add"; }
    std::string versionInfoFile() const { return dataPath + "versioninfo.inf"; }
};

// What the window shows at start for the settings read: the two directory
// entries and whether a run can be started; otherwise a warning box and a log line.
struct DirsCheck {
    bool usable = false;
    std::string oldDir, newDir;  // the directory lists' one entry each, when usable
    std::string warning;         // text of the warning box, when not usable
    std::string logLine;         // the log line, when not usable
};
DirsCheck CheckDirs(const RObyvIni& settings);

// Section Databases of ads.ini: aliases of the databases just worked on.
// Other sections and keys stay as they are; written to disk at once.
void WriteCodeListAlias(const std::filesystem::path& adsIni, const std::string& dataPath);
void WritePopulationAlias(const std::filesystem::path& adsIni, const std::string& dataPath, const std::string& code);
// The value of an alias ("path;D"), empty when missing.
std::string DataBasePath(const std::filesystem::path& adsIni, const std::string& alias);

// versioninfo.inf, section RObyv.
struct VersionInfo {
    std::string version = "0.0.0.0";
    std::string date = "31.12.1989";
    static VersionInfo read(const std::filesystem::path& file);
};

// The emptying of the new databases is refused when the installed databases
// are newer than the program: major and minor compared as numbers. Gives the
// warning's text when refused, else empty.
std::string EmptyingRefusal(const VersionInfo& installed, const ProgramVersion& program);

// The window's outer bounds, section Form of the window-position file.
struct FormPos {
    static constexpr int kMinWidth = 700;
    int top = 0;
    int left = 0;
    int height = 582;
    int width = 668;
    bool maximized = false;
    // The width read is raised to the minimum width.
    static FormPos read(const std::filesystem::path& file);
    void write(const std::filesystem::path& file) const;
    friend bool operator==(const FormPos&, const FormPos&) = default;
};

// A line of the log and the server's own words behind it (empty when none;
// several lines joined by line feeds).
struct LogLine {
    std::string text;
    std::string detail;
    LogLine() = default;
    LogLine(std::string line, std::string details = {}) : text(std::move(line)), detail(std::move(details)) {}
    LogLine(const char* line) : text(line) {}
    friend bool operator==(const LogLine&, const LogLine&) = default;
};

// The saved log, UTF-8: one file line per log line, each line of its detail
// after it on a line of its own that begins with a tab, so that it goes back
// to its line when read. A tab line with no line before it, and the indented
// detail lines that older files hold, read as ordinary lines. A missing file
// reads as no lines.
std::vector<LogLine> LoadLog(const std::filesystem::path& file);
// Replaces an older file; the LOGS directory is made when missing. FileError on failure.
void SaveLog(const std::filesystem::path& file, const std::vector<LogLine>& lines);

}  // namespace robyv::reinstall
