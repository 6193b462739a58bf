/*
 * Tests the reinstall tool's settings files: the connection type and data path from RObyv.ini, and
 * the directory check that decides whether a run may go on. It also covers the database paths of
 * one organisation, aliases written into ads.ini, version info, the saved window position, the
 * saved log and the folder the tool uses as home. Each test works in its own mkdtemp folder, which
 * is removed on destruction. Files are written and read in binary mode, so line endings are
 * compared byte for byte.
 */
#include "tool_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;
using namespace robyv::reinstall;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp replaces the six X's in this writable buffer and returns it; the buffer must not
        // be a string literal.
        char t[] = "/tmp/robyv-settings-XXXXXX";
        path = mkdtemp(t);
    }
    // remove_all deletes the folder with everything the test wrote into it.
    ~TempDir() { fs::remove_all(path); }
};

void write(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(RObyvIni, ConnectionTypeIsTheIntegerReadModulo256) {
    struct Case {
        const char* text;  // nullptr: key missing
        int expected;
    };
    // The value is read as an integer and reduced to 0..255, so 256 gives 0 and -1 gives 255.
    // Surrounding spaces are allowed, while a missing key, empty text or a non-number gives 99.
    for (const Case c : {Case{nullptr, 99}, Case{"0", 0}, Case{"1", 1}, Case{"256", 0}, Case{"-1", 255},
                         Case{"2", 2}, Case{" 1 ", 1}, Case{"abc", 99}, Case{"", 99}}) {
        TempDir t;
        std::string ini = "[Params]\nDataPath=/srv/DATA/\n";
        if (c.text) ini += std::string("ConnType=") + c.text + "\n";
        write(t.path / "RObyv.ini", ini);
        const RObyvIni s = RObyvIni::read(t.path / "RObyv.ini");
        EXPECT_EQ(s.connType, c.expected) << (c.text ? c.text : "(missing)");
        // DataPath is read unchanged whatever ConnType holds.
        EXPECT_EQ(s.dataPath, "/srv/DATA/");
    }
}

TEST(RObyvIni, MissingFileGivesNoDataPathAndType99) {
    TempDir t;
    // A missing file gives an empty path and 99, the same as a missing key.
    const RObyvIni s = RObyvIni::read(t.path / "RObyv.ini");
    EXPECT_EQ(s.dataPath, "");
    EXPECT_EQ(s.connType, 99);
}

TEST(CheckDirs, MissingMainDirectoryIsAWarningAndALogLine) {
    TempDir t;
    const std::string missing = (t.path / "nie").string() + "/";
    // An empty path and a nonexistent one fail the same way. The messages quote the path exactly
    // as passed, trailing slash included.
    for (const std::string& path : {std::string(), missing}) {
        const DirsCheck c = CheckDirs({path, 0});
        EXPECT_FALSE(c.usable);
        EXPECT_EQ(c.warning, "POZOR ! Hlavný adresár databáz modulu Register obyvateľov \"" + path + "\" nenájdený !");
        EXPECT_EQ(c.logLine, "[Chyba]: Hlavný adresár databáz modulu Register obyvateľov \"" + path + "\" nenájdený !");
        EXPECT_TRUE(c.oldDir.empty());
    }
}

TEST(CheckDirs, ConnectionTypesAtStart) {
    TempDir t;
    const std::string data = t.path.string() + "/";
    // 254 and 255 are refused even though the main directory exists; 255 is what -1 becomes after
    // the reduction above.
    for (const int type : {254, 255}) {
        const DirsCheck c = CheckDirs({data, static_cast<unsigned char>(type)});
        EXPECT_FALSE(c.usable) << type;
        EXPECT_EQ(c.warning, "POZOR ! Neplatný typ pripojenia k databáze obyvateľov !");
        EXPECT_EQ(c.logLine, "[Chyba]: Neplatný typ pripojenia k databáze obyvateľov !");
    }
    // Any other type passes here; the connection test of the run refuses it.
    for (const int type : {0, 1, 2, 99}) {
        const DirsCheck c = CheckDirs({data, static_cast<unsigned char>(type)});
        EXPECT_TRUE(c.usable) << type;
        EXPECT_EQ(c.oldDir, data + "RObyv-12/");
        EXPECT_EQ(c.newDir, data + "RObyv-13/");
    }
}

TEST(CheckDirs, MainDirectoryWithoutFinalSeparatorStillGivesItsSubdirectories) {
    TempDir t;
    // Without a trailing slash, a separator is still inserted before the subfolder names.
    const DirsCheck c = CheckDirs({t.path.string(), 0});
    ASSERT_TRUE(c.usable);
    EXPECT_EQ(c.oldDir, t.path.string() + "/RObyv-12/");
    EXPECT_EQ(c.newDir, t.path.string() + "/RObyv-13/");
}

TEST(InstallationDirs, PathsOfOneOrganisation) {
    // The organisation number becomes a folder under each version's folder. The code-list database
    // sits directly in the new version's folder, and version info in the data folder itself.
    const InstallationDirs d("/X/DATA/");
    EXPECT_EQ(d.oldDir, "/X/DATA/RObyv-12/");
    EXPECT_EQ(d.oldDatabase("123"), "/X/DATA/RObyv-12/123/RObyv.add");
    EXPECT_EQ(d.newDatabase("123"), "/X/DATA/RObyv-13/123/RObyv.add");
    EXPECT_EQ(d.codeListDatabase(), "/X/DATA/RObyv-13/StatCis.add");
    EXPECT_EQ(d.versionInfoFile(), "/X/DATA/versioninfo.inf");
}

TEST(Aliases, WrittenIntoDatabasesKeepingEverythingElse) {
    TempDir t;
    const fs::path ads = t.path / "ads.ini";
    // The file already holds a comment, another section, another alias and a lower-case statcis
    // entry.
    write(ads, "; the client's file\n[Server]\nDirectory=/var/lib/x\n[Databases]\nOther=/a/b.add;D\nstatcis=/old.add;D\n");
    WriteCodeListAlias(ads, "/X/DATA/");
    WritePopulationAlias(ads, "/X/DATA/", "123");
    // The lower-case statcis entry is replaced, since the lookup returns the new path. Each alias
    // gets ";D" appended, and an unknown alias reads as empty.
    EXPECT_EQ(DataBasePath(ads, "StatCis"), "/X/DATA/RObyv-13/StatCis.add;D");
    EXPECT_EQ(DataBasePath(ads, "RObyv"), "/X/DATA/RObyv-13/123/RObyv.add;D");
    EXPECT_EQ(DataBasePath(ads, "Other"), "/a/b.add;D");
    EXPECT_EQ(DataBasePath(ads, "Missing"), "");
    const std::string text = read(ads);
    EXPECT_NE(text.find("; the client's file"), std::string::npos);
    EXPECT_NE(text.find("Directory=/var/lib/x"), std::string::npos);
    // The alias written at the next organisation replaces the previous one.
    WritePopulationAlias(ads, "/X/DATA/", "7");
    // Writing for a second organisation replaces the single RObyv alias rather than adding
    // another.
    EXPECT_EQ(DataBasePath(ads, "RObyv"), "/X/DATA/RObyv-13/7/RObyv.add;D");
}

TEST(Aliases, MissingFileIsCreated) {
    TempDir t;
    // The data path lacks its final slash here and still gets one before RObyv-13; the file is
    // created with its section.
    WriteCodeListAlias(t.path / "ads.ini", "/X/DATA");
    EXPECT_EQ(DataBasePath(t.path / "ads.ini", "StatCis"), "/X/DATA/RObyv-13/StatCis.add;D");
}

TEST(VersionInfo, MissingFileAndKeysReadAsDefaults) {
    TempDir t;
    // Without the file both values take defaults, and with only Version present the date still
    // takes its default.
    const VersionInfo none = VersionInfo::read(t.path / "versioninfo.inf");
    EXPECT_EQ(none.version, "0.0.0.0");
    EXPECT_EQ(none.date, "31.12.1989");
    write(t.path / "versioninfo.inf", "[RObyv]\nVersion=1.3.0.0\n");
    const VersionInfo some = VersionInfo::read(t.path / "versioninfo.inf");
    EXPECT_EQ(some.version, "1.3.0.0");
    EXPECT_EQ(some.date, "31.12.1989");
}

TEST(FormPos, DefaultsMinimumWidthAndRoundTrip) {
    TempDir t;
    const fs::path file = t.path / "Tolvask13.ini";
    // A missing file gives the default position and size. A stored width below 700 is raised to
    // 700 while height 600 is kept, and Maximized=1 reads as true.
    EXPECT_EQ(FormPos::read(file), (FormPos{0, 0, 582, 700, false}));
    write(file, "[Form]\nTop=10\nLeft=20\nHeight=600\nWidth=500\nMaximized=1\n");
    EXPECT_EQ(FormPos::read(file), (FormPos{10, 20, 600, 700, true}));
    const FormPos pos{33, 44, 640, 900, false};
    // Writing and then reading must return the same values; width 900 is above the minimum, so it
    // survives.
    pos.write(file);
    EXPECT_EQ(FormPos::read(file), pos);
}

TEST(SavedLog, MissingFileIsNoLinesAndSavingMakesLogs) {
    TempDir t;
    const ToolFiles files(t.path, t.path / "ads.ini");
    // The log lives in a LOGS subfolder of the first folder given; the second argument is the
    // ads.ini path.
    EXPECT_EQ(files.logFile(), t.path / "LOGS" / "Tolvask13.log");
    // A missing log reads as no lines, and SaveLog creates the LOGS folder itself.
    EXPECT_TRUE(LoadLog(files.logFile()).empty());
    const std::vector<LogLine> lines{std::string(88, '='), "Kontrola tabuľky Osoby...[OK]", "", "koniec"};
    SaveLog(files.logFile(), lines);
    EXPECT_EQ(LoadLog(files.logFile()), lines);
    // Saving replaces the file rather than appending to it.
    SaveLog(files.logFile(), {"nový"});
    EXPECT_EQ(LoadLog(files.logFile()), std::vector<LogLine>{"nový"});
}

// The server's words go back to their own line, however many lines they
// have; the file itself still reads line by line.
TEST(SavedLog, DetailsComeBackToTheirLine) {
    TempDir t;
    const fs::path file = t.path / "LOGS" / "Tolvask13.log";
    // Each LogLine has a text and an optional detail. The detail here has several lines, including
    // an empty one and one with leading spaces.
    const std::vector<LogLine> lines{
        {"Tabuľka /d/Okresy.adt..."},
        {"/d/Okresy.adt...[Kód: 7200]",
         "ERROR:  value too long for type character(4)\nCONTEXT:  COPY okresy, line 1\n\n  odsadené"},
        {"", "za prázdnym riadkom"},
        {"posledný", ""},
    };
    SaveLog(file, lines);
    std::ifstream in(file);
    std::vector<std::string> raw;
    for (std::string l; std::getline(in, l);) raw.push_back(l);
    // Each detail line becomes its own file line prefixed by one tab, and an empty detail line
    // becomes a lone tab. An empty text gives an empty line, and an empty detail adds nothing.
    // Loading joins the tab lines back onto the line before.
    EXPECT_EQ(raw, (std::vector<std::string>{"Tabuľka /d/Okresy.adt...", "/d/Okresy.adt...[Kód: 7200]",
                                             "\tERROR:  value too long for type character(4)",
                                             "\tCONTEXT:  COPY okresy, line 1", "\t", "\t  odsadené", "",
                                             "\tza prázdnym riadkom", "posledný"}));
    EXPECT_EQ(LoadLog(file), lines);
}

// Files written before the mark: their indented lines stay lines of their own;
// a file that begins with a tab line keeps it as a line.
TEST(SavedLog, OlderFilesAndStrayTabsReadAsLines) {
    TempDir t;
    const fs::path file = t.path / "Tolvask13.log";
    // Older files use CRLF and indent with spaces. The CR is dropped, and a space-indented line
    // stays a separate LogLine.
    write(file, "Pripájam databázu x...[Kód: 6420]\r\n    FATAL: database \"x\" does not exist\r\n");
    EXPECT_EQ(LoadLog(file), (std::vector<LogLine>{"Pripájam databázu x...[Kód: 6420]",
                                                   "    FATAL: database \"x\" does not exist"}));
    // A tab line with no line before it cannot be a detail, so it is kept as a line, tab included.
    write(file, "\tna začiatku\ndruhý\n");
    EXPECT_EQ(LoadLog(file), (std::vector<LogLine>{"\tna začiatku", "druhý"}));
}

TEST(ToolHome, EnvironmentNamesTheDirectory) {
    const char* old = std::getenv("ROBYV_HOME");
    // Both variables' previous values are saved and put back at the end, because the environment
    // is shared by every test in the process.
    const std::string saved = old ? old : "";
    setenv("ROBYV_HOME", "/srv/tolvask", 1);
    EXPECT_EQ(ToolHome(), fs::path("/srv/tolvask"));
    // Code-list CSV files are looked up under DEFAULT/StatCis in the folder named by ROBYV_HOME.
    EXPECT_EQ(ToolFiles::forThisProgram().codeListCsv("Obce"), fs::path("/srv/tolvask/DEFAULT/StatCis/Obce.csv"));
    // The aliases and server settings are read there too, unless adsini_path says otherwise.
    const char* ads = std::getenv("adsini_path");
    const std::string savedAds = ads ? ads : "";
    unsetenv("adsini_path");
    EXPECT_EQ(ToolFiles::forThisProgram().adsIni(), fs::path("/srv/tolvask/ads.ini"));
    setenv("adsini_path", "/etc/robyv", 1);
    // Without adsini_path ads.ini lies in the ROBYV_HOME folder; with it, in the folder it names.
    EXPECT_EQ(ToolFiles::forThisProgram().adsIni(), fs::path("/etc/robyv/ads.ini"));
    if (ads) setenv("adsini_path", savedAds.c_str(), 1); else unsetenv("adsini_path");
    if (old) setenv("ROBYV_HOME", saved.c_str(), 1); else unsetenv("ROBYV_HOME");
}

TEST(EmptyingRefusal, FirstThreeCharactersComparedAsText) {
    // Only the first three characters of the installed version are compared as text with the
    // program's "1.3". "1.10" starts with "1.1" and compares lower, so it is accepted. "1.4" and
    // "2.0" compare higher and are refused with a message quoting those three characters. Empty
    // and lower versions give no refusal.
    const ProgramVersion program{{1, 3}, "1.3.0.0", "01.01.2026"};
    struct Case {
        const char* installed;
        const char* refusal;
    };
    for (const Case c : {Case{"1.3.0.0", ""}, Case{"1.3.7.0", ""}, Case{"1.2.0.0", ""}, Case{"0.0.0.0", ""},
                         Case{"", ""}, Case{"1.10.0.0", ""},
                         Case{"1.4.0.0", "Aktuálna verzia datbázy je v1.4. Vymazanie databázy v1.3 odmietnuté."},
                         Case{"2.0", "Aktuálna verzia datbázy je v2.0. Vymazanie databázy v1.3 odmietnuté."}}) {
        VersionInfo v;
        v.version = c.installed;
        EXPECT_EQ(EmptyingRefusal(v, program), c.refusal) << c.installed;
    }
}
