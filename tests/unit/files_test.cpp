#include "helpers.h"
#include "recording_observer.h"
#include "process.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;
using namespace robyv;

namespace {


struct TempDir {
    fs::path path;
    TempDir() {
        char t[] = "/tmp/robyv-unit-XXXXXX";
        path = mkdtemp(t);
    }
    ~TempDir() { fs::remove_all(path); }
};

void write(const fs::path& p, const std::string& s) { std::ofstream(p) << s; }
std::string read(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(EnsureFile, PresentTargetIsKeptEvenWhenSourceDiffers) {
    TempDir t;
    fs::create_directories(t.path / "new");
    fs::create_directories(t.path / "old");
    write(t.path / "new" / "RObyv.add", "target");
    write(t.path / "old" / "RObyv.add", "newer source");
    test::RecordingObserver ui;
    EXPECT_TRUE(EnsureFile((t.path / "new/").string(), (t.path / "old/").string(), "RObyv.add", ui));
    EXPECT_EQ(read(t.path / "new" / "RObyv.add"), "target");
    EXPECT_TRUE(ui.boxTexts(BoxKind::Warning).empty());
}

TEST(EnsureFile, MissingTargetIsCopiedFromSource) {
    TempDir t;
    fs::create_directories(t.path / "new");
    fs::create_directories(t.path / "old");
    write(t.path / "old" / "RObyv.add", "source");
    test::RecordingObserver ui;
    EXPECT_TRUE(EnsureFile((t.path / "new/").string(), (t.path / "old/").string(), "RObyv.add", ui));
    EXPECT_EQ(read(t.path / "new" / "RObyv.add"), "source");
}

TEST(EnsureFile, MissingEverywhereWarnsWithSourcePath) {
    TempDir t;
    test::RecordingObserver ui;
    const std::string src = (t.path / "old/").string();
    EXPECT_FALSE(EnsureFile((t.path / "new/").string(), src, "RObyv.add", ui));
    EXPECT_EQ(ui.boxTexts(BoxKind::Warning), std::vector<std::string>{"Súbor " + src + "RObyv.add nenájdený"});
}

TEST(ExecuteAndWait, MissingProgramShowsTheInstallationBox) {
    test::RecordingObserver ui;
    ExecuteAndWait("/nonexistent/Velmora13", "", ui);
    EXPECT_EQ(ui.boxTexts(BoxKind::Error),
              std::vector<std::string>{
                  "Súbor /nonexistent/Velmora13 nenájdený !\r\nPravdepodobne nekompletná inštalácia programu !"});
}

TEST(ExecuteAndWait, ReturnsOnlyOnceTheProgramHasEnded) {
    TempDir t;
    const fs::path script = t.path / "prog.sh";
    write(script, "#!/bin/sh\nsleep 0.3\nprintf '%s|%s|%s' \"$1\" \"$2\" \"$3\" > \"$4\"\n");
    fs::permissions(script, fs::perms::owner_all);
    test::RecordingObserver ui;
    const fs::path out = t.path / "out";
    ExecuteAndWait(script.string(), "\"/a b/RObyv.add\" \"0\" \"RObyv\" \"" + out.string() + "\"", ui);
    EXPECT_EQ(read(out), "/a b/RObyv.add|0|RObyv");  // the program had ended when the call returned
    EXPECT_TRUE(ui.boxTexts(BoxKind::Error).empty());
}

TEST(ExecuteAndWait, UnstartableProgramShowsTheSystemText) {
    TempDir t;
    const fs::path notExecutable = t.path / "plain.txt";
    write(notExecutable, "text");
    test::RecordingObserver ui;
    ExecuteAndWait(notExecutable.string(), "", ui);
    const auto plains = ui.boxTexts(BoxKind::Plain);
    ASSERT_EQ(plains.size(), 1u);
    EXPECT_FALSE(plains[0].empty());
}

TEST(TestConnection, MissingParametersNeverTouchTheServer) {
    std::string message;
    const Secrets s = Secrets::shippedDefaults();
    EXPECT_FALSE(TestConnection("/x/RObyv.add", 2, message, s));
    EXPECT_EQ(message, "[Chyba]...Nie sú nastavené parametre pripojenia k databáze !");
    message.clear();
    EXPECT_FALSE(TestConnection("   ", 0, message, s));
    EXPECT_EQ(message, "[Chyba]...Nie sú nastavené parametre pripojenia k databáze !");
}

TEST(IniFile, KeepsOtherEntriesAndIgnoresCase) {
    TempDir t;
    write(t.path / "ads.ini", "; comment\n[Databases]\nRObyv=/d/RObyv.add;D\n[Other]\nx=1\n");
    IniFile ini(t.path / "ads.ini");
    EXPECT_EQ(ini.value("databases", "robyv").value_or(""), "/d/RObyv.add;D");
    ini.setValue("Databases", "StatCis", "/d/StatCis.add;D");
    ini.save();
    const std::string text = read(t.path / "ads.ini");
    EXPECT_NE(text.find("; comment"), std::string::npos);
    EXPECT_NE(text.find("x=1"), std::string::npos);
    EXPECT_NE(text.find("StatCis"), std::string::npos);
}

TEST(Secrets, FileOverridesDefaultsKeyByKey) {
    TempDir t;
    write(t.path / "s.ini", "[Secrets]\nPublicPassword=abc123\n");
    setenv("ROBYV_SECRETS", (t.path / "s.ini").c_str(), 1);
    const Secrets s = Secrets::load();
    unsetenv("ROBYV_SECRETS");
    EXPECT_EQ(s.publicPassword, "abc123");
    EXPECT_EQ(s.adminPassword, Secrets::shippedDefaults().adminPassword);
    EXPECT_EQ(Secrets::shippedDefaults().adminPassword.size(), 8u);
    EXPECT_EQ(Secrets::shippedDefaults().publicPassword.size(), 6u);
}
