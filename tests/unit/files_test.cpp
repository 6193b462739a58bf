/*
 * Exercises the pieces that touch files and processes. These are launching an external program and
 * waiting for it, the connection test's early refusal, editing an ini file in place, and loading
 * or creating the secrets file named by ROBYV_SECRETS. What the user would be shown is captured by
 * a RecordingObserver and read back per box kind. The secrets tests point the variable at a
 * temporary folder through SecretsFileSwap, which puts the previous value back when it goes out of
 * scope. Because the environment is process-wide, nested swaps must unwind in reverse order of
 * creation.
 */
#include "error.h"
#include "server_checks.h"
#include "recording_observer.h"
#include "process.h"
#include "settings.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <latch>
#include <optional>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace robyv;

namespace {


using test::TempDir;

// The temporary ofstream is closed at the end of the statement, so the data is on disk before the
// next line reads or runs the file.
void write(const fs::path& p, const std::string& s) { std::ofstream(p) << s; }
std::string read(const fs::path& p) {
    std::ifstream in(p);
    // Reads the whole file into one string; a file that cannot be opened yields an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(ExecuteAndWait, MissingProgramShowsTheInstallationBox) {
    test::RecordingObserver ui;
    // A program path that does not exist gives exactly one Error box. The box names the path and
    // adds a second sentence after a CRLF.
    ExecuteAndWait("/nonexistent/Velmora13", "", ui);
    EXPECT_EQ(ui.boxTexts(BoxKind::Error),
              std::vector<std::string>{
                  "Súbor /nonexistent/Velmora13 nenájdený !\r\nPravdepodobne nekompletná inštalácia programu !"});
}

TEST(ExecuteAndWait, ReturnsOnlyOnceTheProgramHasEnded) {
    TempDir t;
    const fs::path script = t.path / "prog.sh";
    // The script sleeps before writing its first three arguments to the file named by the fourth.
    // The output file therefore holds them only if ExecuteAndWait blocked until the child exited.
    write(script, "#!/bin/sh\nsleep 0.3\nprintf '%s|%s|%s' \"$1\" \"$2\" \"$3\" > \"$4\"\n");
    // owner_all replaces the permissions with owner read, write and execute, which makes the
    // script runnable.
    fs::permissions(script, fs::perms::owner_all);
    test::RecordingObserver ui;
    const fs::path out = t.path / "out";
    // The arguments travel as one double-quoted string, and "/a b/RObyv.add" must arrive as a
    // single argument with its space kept.
    ExecuteAndWait(script.string(), "\"/a b/RObyv.add\" \"0\" \"RObyv\" \"" + out.string() + "\"", ui);
    EXPECT_EQ(read(out), "/a b/RObyv.add|0|RObyv");  // the program had ended when the call returned
    EXPECT_TRUE(ui.boxTexts(BoxKind::Error).empty());
}

TEST(ExecuteAndWait, UnstartableProgramShowsTheSystemText) {
    TempDir t;
    const fs::path notExecutable = t.path / "plain.txt";
    write(notExecutable, "text");
    test::RecordingObserver ui;
    // A plain file without execute permission cannot be started. Its message comes from the
    // system, so the test requires only one non-empty Plain box, not any particular wording.
    ExecuteAndWait(notExecutable.string(), "", ui);
    const auto plains = ui.boxTexts(BoxKind::Plain);
    ASSERT_EQ(plains.size(), 1u);
    EXPECT_FALSE(plains[0].empty());
}

TEST(TestConnection, MissingParametersNeverTouchTheServer) {
    std::string message;
    const Secrets s{"unit-admin", "unit-public", "unit-initial"};
    // An ordinary path with connection type 2 and a whitespace-only path both get the same refusal
    // text. The message is cleared between the calls so the second check sees only what the second
    // call wrote.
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
    // Section and key are matched without regard to case, so "databases" and "robyv" find
    // "[Databases]" and "RObyv=".
    EXPECT_EQ(ini.value("databases", "robyv").value_or(""), "/d/RObyv.add;D");
    ini.setValue("Databases", "StatCis", "/d/StatCis.add;D");
    // After saving, the comment line and the other section must still be present alongside the new
    // key.
    ini.save();
    const std::string text = read(t.path / "ads.ini");
    EXPECT_NE(text.find("; comment"), std::string::npos);
    EXPECT_NE(text.find("x=1"), std::string::npos);
    EXPECT_NE(text.find("StatCis"), std::string::npos);
}

// ROBYV_SECRETS for one test; whatever it was comes back afterwards.
struct SecretsFileSwap {
    // Holds the variable's value as found, or nothing if it was unset, so the destructor can tell
    // restoring it from removing it.
    std::optional<std::string> before;
    explicit SecretsFileSwap(const fs::path& file) {
        if (const char* v = std::getenv("ROBYV_SECRETS")) before = v;
        // The last argument 1 overwrites any existing value.
        setenv("ROBYV_SECRETS", file.c_str(), 1);
    }
    ~SecretsFileSwap() {
        if (before)
            setenv("ROBYV_SECRETS", before->c_str(), 1);
        else
            unsetenv("ROBYV_SECRETS");
    }
};

TEST(Secrets, MissingFileIsMadeWithRandomValuesForItsOwnerAlone) {
    TempDir t;
    const fs::path file = t.path / "secrets.ini";
    const SecretsFileSwap swap(file);
    std::vector<std::string> notices;
    // The callback collects notices meant for the user; their count shows how many times the file
    // was created.
    const Secrets s = Secrets::load([&](const std::string& line) { notices.push_back(line); });

    ASSERT_TRUE(fs::exists(file));
    // Masking with perms::all keeps only the permission bits, and of those only owner read and
    // write may be set.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    for (const std::string& v : {s.adminPassword, s.publicPassword, s.adminInitialPassword}) {
        // Each generated value has the fixed length kGeneratedLength and contains only letters and
        // digits. Taking the byte as unsigned char keeps isalnum defined for bytes above 127.
        EXPECT_EQ(v.size(), Secrets::kGeneratedLength) << v;
        EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isalnum(c); })) << v;
    }
    EXPECT_NE(s.adminPassword, s.publicPassword);
    EXPECT_NE(s.adminPassword, s.adminInitialPassword);
    EXPECT_NE(s.publicPassword, s.adminInitialPassword);
    // one line naming the file, none of the values
    ASSERT_EQ(notices.size(), 1u);
    // The single notice must contain the file path, and the next loop requires that it quotes none
    // of the three values.
    EXPECT_NE(notices[0].find(file.string()), std::string::npos) << notices[0];
    for (const std::string& v : {s.adminPassword, s.publicPassword, s.adminInitialPassword})
        EXPECT_EQ(notices[0].find(v), std::string::npos);
    // only the file itself is left in the folder
    EXPECT_EQ(std::distance(fs::directory_iterator(t.path), fs::directory_iterator()), 1);

    // the next program reads the same values and makes nothing
    const Secrets again = Secrets::load([&](const std::string& line) { notices.push_back(line); });
    // A second load finds the file and creates nothing, so the notice count stays at one and all
    // three values match.
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(again.adminPassword, s.adminPassword);
    EXPECT_EQ(again.publicPassword, s.publicPassword);
    EXPECT_EQ(again.adminInitialPassword, s.adminInitialPassword);

    // another installation gets other values
    TempDir other;
    // Declared after swap, this object is destroyed first: it restores the first temporary path,
    // and only then does swap restore the original value.
    const SecretsFileSwap otherSwap(other.path / "secrets.ini");
    // A fresh file in another folder gets newly generated values; the default callback is used
    // here.
    EXPECT_NE(Secrets::load().adminPassword, s.adminPassword);
}

TEST(Secrets, ProgramsStartingAtOnceAgreeOnOneFile) {
    TempDir t;
    const SecretsFileSwap swap(t.path / "secrets.ini");
    constexpr int kPrograms = 8;
    // The latch releases the threads only once all eight have arrived, so their loads on the
    // missing file start as close together as possible.
    std::latch start(kPrograms);
    std::atomic<int> made{0};
    std::vector<std::string> admin(kPrograms);
    std::vector<std::thread> programs;
    for (int i = 0; i < kPrograms; ++i)
        programs.emplace_back([&, i] {
            start.arrive_and_wait();
            // Each thread writes only its own admin slot, and the joins below order those writes
            // before the checks read them.
            admin[i] = Secrets::load([&](const std::string&) { ++made; }).adminPassword;
        });
    for (auto& p : programs) p.join();
    // Exactly one thread was told of a creation, and every thread read the same admin value. A
    // later load must agree, and only the one file may remain in the folder.
    EXPECT_EQ(made.load(), 1);
    for (const auto& a : admin) EXPECT_EQ(a, admin[0]);
    EXPECT_EQ(Secrets::load().adminPassword, admin[0]);
    EXPECT_EQ(std::distance(fs::directory_iterator(t.path), fs::directory_iterator()), 1);
}

// No value ever falls back to one built into the programs.
TEST(Secrets, FileWithoutAValueIsAnErrorNamingTheFileAndTheKey) {
    // Each case pairs file contents with the key the error must name. The cases are each key
    // missing in turn, an empty value, the right keys under another section, and an empty file;
    // the last two report the first key.
    const struct {
        const char* text;
        const char* key;
    } cases[] = {
        {"[Secrets]\nPublicPassword=abc123\nAdminInitialPassword=xyz\n", "AdminPassword"},
        {"[Secrets]\nAdminPassword=abc12345\nAdminInitialPassword=xyz\n", "PublicPassword"},
        {"[Secrets]\nAdminPassword=abc12345\nPublicPassword=abc123\n", "AdminInitialPassword"},
        {"[Secrets]\nAdminPassword=\nPublicPassword=abc123\nAdminInitialPassword=xyz\n", "AdminPassword"},
        {"[Other]\nAdminPassword=abc12345\nPublicPassword=abc123\nAdminInitialPassword=xyz\n", "AdminPassword"},
        {"", "AdminPassword"},
    };
    for (const auto& c : cases) {
        TempDir t;
        const fs::path file = t.path / "secrets.ini";
        write(file, c.text);
        const SecretsFileSwap swap(file);
        try {
            Secrets::load();
            // Reaching this line means Secrets::load returned instead of throwing ConfigError.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const ConfigError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(file.string()), std::string::npos) << what;
            EXPECT_NE(what.find(c.key), std::string::npos) << what;
            // "abc12" opens the values present in these files, so this checks that the message
            // quotes no value.
            EXPECT_EQ(what.find("abc12"), std::string::npos) << what;
        }
        // An incomplete file is neither rewritten nor filled with generated values.
        EXPECT_EQ(read(file), c.text);  // left as it was
    }
    // a complete file is read as it is, keys without regard to case
    TempDir t;
    // Section and key names match regardless of case, and values are taken as written, even very
    // short ones.
    write(t.path / "s.ini", "[secrets]\nadminpassword=a1\nPublicPassword=p1\nAdminInitialPassword=i1\n");
    const SecretsFileSwap swap(t.path / "s.ini");
    const Secrets s = Secrets::load();
    EXPECT_EQ(s.adminPassword, "a1");
    EXPECT_EQ(s.publicPassword, "p1");
    EXPECT_EQ(s.adminInitialPassword, "i1");
}

TEST(Secrets, FileThatCannotBeMadeIsAnErrorNamingIt) {
    // The parent folder does not exist, so the file cannot be created; load must throw ConfigError
    // with the path in its message.
    const fs::path file = "/nonexistent-robyv-folder/secrets.ini";
    const SecretsFileSwap swap(file);
    try {
        Secrets::load();
        FAIL() << "no error";
    } catch (const ConfigError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
}
