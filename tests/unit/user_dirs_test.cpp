/*
 * Tests SuiteDirs, which locates settings, logs, code lists and help pages from the program's own
 * folder and an environment lookup. The lookup is passed in as an EnvLookup, so most tests build
 * one from a map with envOf instead of touching the process environment. ProcessEnvironment is the
 * lookup over the real environment. A bin folder with share/robyv beside it counts as an
 * installation, and that switches from locations beside the program to HOME-based ones.
 */
#include "user_dirs.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

namespace fs = std::filesystem;
using namespace robyv;

namespace {

struct TempDir : test::TempDir {
    // Passes robyv-dirs to test::TempDir to name the folder.
    TempDir() : test::TempDir("robyv-dirs") {}
};

EnvLookup envOf(std::map<std::string, std::string> values) {
    // The map is moved into the lambda and kept there; an empty value is reported as unset, the
    // same as a missing name.
    return [values = std::move(values)](const std::string& name) -> std::optional<std::string> {
        const auto it = values.find(name);
        if (it == values.end() || it->second.empty()) return std::nullopt;
        return it->second;
    };
}

// <prefix>/bin beside <prefix>/share/robyv with the shipped code lists, as the package lays it out.
struct Installed {
    TempDir t;
    fs::path bin = t.path / "usr" / "bin";
    fs::path data = t.path / "usr" / "share" / "robyv";
    // Creates bin and the shipped code-list folder, which together form the layout an installation
    // is recognised by.
    Installed() {
        fs::create_directories(bin);
        fs::create_directories(data / "DEFAULT" / "StatCis");
    }
};

}  // namespace

TEST(SuiteDirs, InstalledLayoutIsRecognisedOnlyWithItsSharedFolder) {
    Installed inst;
    // For an installation, the data folder is share/robyv under the same prefix as bin.
    EXPECT_EQ(SuiteDirs(inst.bin, envOf({})).dataDir(), inst.data);
    // a build tree: apps/ with no share/robyv beside
    TempDir build;
    fs::create_directories(build.path / "apps");
    EXPECT_FALSE(SuiteDirs(build.path / "apps", envOf({})).installed());
    // share/robyv beside a folder that is not bin/ is no installation either
    fs::create_directories(build.path / "share" / "robyv");
    EXPECT_FALSE(SuiteDirs(build.path / "apps", envOf({})).installed());
}

TEST(SuiteDirs, WhereSettingsAndLogsGo) {
    Installed inst;
    const fs::path buildApps = "/work/build/apps";
    struct Case {
        const char* what;
        bool installed;
        std::map<std::string, std::string> env;
        fs::path adsIni, toolHome, logDir;
    };
    const std::map<std::string, std::string> home{{"HOME", "/home/ana"}};
    // Adds HOME to a case's own variables; insert keeps any key already present.
    auto with = [&](std::map<std::string, std::string> more) {
        more.insert(home.begin(), home.end());
        return more;
    };
    // In a build tree everything sits beside the program unless ROBYV_HOME moves it, and
    // adsini_path moves only ads.ini. Installed, absolute XDG_CONFIG_HOME and XDG_STATE_HOME
    // replace the HOME-based folders, and either ROBYV_HOME or adsini_path alone holds all three.
    // With both set, ads.ini follows adsini_path and the rest follows ROBYV_HOME.
    const std::vector<Case> cases{
        {"build tree: beside the program", false, home, buildApps / "ads.ini", buildApps, buildApps / "LOGS"},
        {"build tree: ROBYV_HOME", false, with({{"ROBYV_HOME", "/srv/t"}}), "/srv/t/ads.ini", "/srv/t", "/srv/t/LOGS"},
        {"build tree: adsini_path names only ads.ini", false, with({{"adsini_path", "/etc/r"}}), "/etc/r/ads.ini",
         buildApps, buildApps / "LOGS"},
        {"installed: XDG defaults", true, home, "/home/ana/.config/robyv/ads.ini", "/home/ana/.config/robyv",
         "/home/ana/.local/state/robyv/LOGS"},
        {"installed: XDG variables", true, with({{"XDG_CONFIG_HOME", "/c"}, {"XDG_STATE_HOME", "/s"}}),
         "/c/robyv/ads.ini", "/c/robyv", "/s/robyv/LOGS"},
        {"installed: relative XDG variables are ignored", true,
         with({{"XDG_CONFIG_HOME", "rel/c"}, {"XDG_STATE_HOME", "rel/s"}}), "/home/ana/.config/robyv/ads.ini",
         "/home/ana/.config/robyv", "/home/ana/.local/state/robyv/LOGS"},
        {"installed: empty variables count as unset", true, with({{"ROBYV_HOME", ""}, {"adsini_path", ""}}),
         "/home/ana/.config/robyv/ads.ini", "/home/ana/.config/robyv", "/home/ana/.local/state/robyv/LOGS"},
        {"installed: ROBYV_HOME holds everything", true, with({{"ROBYV_HOME", "/srv/t"}}), "/srv/t/ads.ini",
         "/srv/t", "/srv/t/LOGS"},
        {"installed: adsini_path holds everything", true, with({{"adsini_path", "/etc/r"}}), "/etc/r/ads.ini",
         "/etc/r", "/etc/r/LOGS"},
        {"installed: both set", true, with({{"ROBYV_HOME", "/srv/t"}, {"adsini_path", "/etc/r"}}),
         "/etc/r/ads.ini", "/srv/t", "/srv/t/LOGS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SuiteDirs dirs(c.installed ? inst.bin : buildApps, envOf(c.env));
        // ASSERT stops this case on a wrong layout guess, since every path check after it would
        // then fail for that reason alone.
        ASSERT_EQ(dirs.installed(), c.installed);
        EXPECT_EQ(dirs.adsIni(), c.adsIni);
        EXPECT_EQ(dirs.toolHome(), c.toolHome);
        EXPECT_EQ(dirs.logDir(), c.logDir);
    }
}

TEST(SuiteDirs, CodeListsFromTheUsersFolderElseTheShippedSet) {
    Installed inst;
    TempDir user;
    const SuiteDirs dirs(inst.bin, envOf({{"HOME", user.path.string()}}));
    const fs::path own = user.path / ".config" / "robyv" / "DEFAULT" / "StatCis";
    // The user's own code-list folder is chosen only once it exists; before that the shipped one
    // under share/robyv is returned.
    EXPECT_EQ(dirs.codeListCsvDir(), inst.data / "DEFAULT" / "StatCis");
    fs::create_directories(own);
    EXPECT_EQ(dirs.codeListCsvDir(), own);
    // from a build tree the home's folder, present or not
    const SuiteDirs build("/work/build/apps", envOf({{"ROBYV_HOME", "/srv/t"}}));
    // From a build tree the path under the tool home is returned without checking that it exists.
    EXPECT_EQ(build.codeListCsvDir(), fs::path("/srv/t/DEFAULT/StatCis"));
}

TEST(SuiteDirs, HelpPages) {
    Installed inst;
    // Installed help pages come from share/robyv/help, and build-tree ones from a help folder
    // beside the program.
    EXPECT_EQ(SuiteDirs(inst.bin, envOf({})).helpPage("Zarnik13"), inst.data / "help" / "Zarnik13.html");
    EXPECT_EQ(SuiteDirs("/work/build/apps", envOf({})).helpPage("Tolvask13"),
              fs::path("/work/build/apps/help/Tolvask13.html"));
}

// Every program's help page ships, and the build tree has its copy where the
// programs look for it.
TEST(SuiteDirs, HelpPagesShipForEveryProgram) {
    // Uses the real environment and ROBYV_APPS_DIR as the program folder, so the pages must
    // actually exist there.
    const SuiteDirs build(ROBYV_APPS_DIR, ProcessEnvironment());
    for (const char* program : {"Zarnik13", "Velmora13", "Tolvask13", "robyv"}) {
        SCOPED_TRACE(program);
        std::ifstream page(build.helpPage(program));
        ASSERT_TRUE(page) << build.helpPage(program);
        const std::string text{std::istreambuf_iterator<char>(page), {}};
        // Each page must contain an h1 heading that begins with the program's name.
        EXPECT_NE(text.find(std::string("<h1>") + program), std::string::npos);
    }
}

TEST(SuiteDirs, TheProcessEnvironment) {
    setenv("ROBYV_DIRS_TEST", "x", 1);
    EXPECT_EQ(ProcessEnvironment()("ROBYV_DIRS_TEST"), "x");
    // An empty value reads as nullopt, the same as an unset variable.
    setenv("ROBYV_DIRS_TEST", "", 1);
    EXPECT_EQ(ProcessEnvironment()("ROBYV_DIRS_TEST"), std::nullopt);
    unsetenv("ROBYV_DIRS_TEST");
    EXPECT_EQ(ProcessEnvironment()("ROBYV_DIRS_TEST"), std::nullopt);
}
