#pragma once
// Where the suite's own files and the user's files are. From the build tree
// everything stays beside the program. An installed program (<prefix>/bin with
// <prefix>/share/robyv beside it) cannot write its own folder, so the user's
// settings and logs go to the XDG base directories unless ROBYV_HOME or
// adsini_path names a folder.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace robyv {

// An environment variable's value; nullopt when unset or empty.
using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;
EnvLookup ProcessEnvironment();

class SuiteDirs {
public:
    SuiteDirs(std::filesystem::path programDir, EnvLookup env);
    // The running program's folder and the process environment.
    static SuiteDirs thisProgram();

    // <prefix>/share/robyv beside <prefix>/bin; nullopt from a build tree.
    const std::optional<std::filesystem::path>& dataDir() const noexcept { return dataDir_; }
    bool installed() const noexcept { return dataDir_.has_value(); }

    // ads.ini: in adsini_path, else ROBYV_HOME, else the user's settings folder.
    std::filesystem::path adsIni() const;
    // The reinstallation tool's settings (RObyv.ini, its window position, a
    // DEFAULT/StatCis of the user's own): ROBYV_HOME; installed, else
    // adsini_path, else $XDG_CONFIG_HOME/robyv; from the build tree the
    // program's folder.
    std::filesystem::path toolHome() const;
    // The tool's LOGS: in its home, except for an installed program that no
    // variable points elsewhere: $XDG_STATE_HOME/robyv/LOGS.
    std::filesystem::path logDir() const;
    // The code lists' CSV files: the home's DEFAULT/StatCis; installed, the
    // shipped set while the user has none of their own.
    std::filesystem::path codeListCsvDir() const;
    // A program's help page: <data>/help/<program>.html, or help/ beside the
    // program in the build tree.
    std::filesystem::path helpPage(const std::string& program) const;

    // The XDG base directories: the variable when it holds an absolute path,
    // else the default under the home directory.
    std::filesystem::path configHome() const;
    std::filesystem::path stateHome() const;

private:
    std::filesystem::path homeDirectory() const;
    std::filesystem::path xdg(const std::string& variable, const std::filesystem::path& fallback) const;

    std::filesystem::path programDir_;
    EnvLookup env_;
    std::optional<std::filesystem::path> dataDir_;
};

}  // namespace robyv
