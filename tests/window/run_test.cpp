// Runs of the creators' window against a real server: every row, mark, memo
// line and box as the user sees them.

#include "cluster.h"
#include "db/dictionary.h"
#include "error_text.h"
#include "support.h"


#include <array>
#include <cstdlib>
#include <fstream>
#include <optional>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace robyv::test {
namespace {

namespace fs = std::filesystem;
using creation::CreatorWindow;
using B = CreatorWindow::Button;
// Short names so each test can write a window's expected row marks as a compact list, such as {S,
// F, N}, where N means the row shows no picture at all.
constexpr Mark S = Mark::Success, F = Mark::Failure, N = Mark::None;

// The alias the scripts run on, in the ads.ini that the code under test reads.
void SetAlias(const std::string& alias, const fs::path& path) {
    // The alias maps to the path followed by ";D", the same form RunWindow passes on the window's
    // command line, so the window and the ads.ini name the same dictionary.
    IniFile ini(AdsIniPath());
    ini.setValue("Databases", alias, path.string() + ";D");
    ini.save();
}

// Keeps what a run leaves behind for the checks. The window is held by unique_ptr so it outlives
// RunWindow and keeps the address the watcher's lambda captured.
struct WindowRun {
    std::unique_ptr<CreatorWindow> window;
    std::vector<SeenBox> boxes;
    bool closedWhileRunning = false;
};

// Shows the window, presses Next and waits until the run has ended,
// answering every box with OK.
WindowRun RunWindow(const creation::CreatorDefinition& creator, const fs::path& path, int connectionType) {
    // The command line carries the path with ";D", the given connection type and the alias
    // "RObyv". The secrets come from the test cluster so the steps can reach the real server.
    WindowRun run;
    run.window = std::make_unique<CreatorWindow>(
        creator, creation::CommandLine{path.string() + ";D", connectionType, "RObyv"},
        creation::WindowOptions{TestCluster::instance().secrets(), {}});
    CreatorWindow& w = *run.window;
    w.show();
    // The watcher polls for boxes on a timer only while it lives, so it is made before Next is
    // clicked and lives until the run has finished.
    BoxWatcher watcher;
    // While a box holds the run, nothing closes the window.
    watcher.beforeAnswer = [&] {
        // Both close() and reject() are tried while a box is open. If either one hides the window,
        // the OR keeps the flag true, so a later box cannot clear it.
        w.close();
        w.reject();
        run.closedWhileRunning = run.closedWhileRunning || !w.isVisible();
    };
    // Clicking Next must switch to the progress page synchronously, because the three checks below
    // read the state right away without waiting.
    w.button(B::Next)->click();
    // The progress page at once, with no button while the steps run.
    EXPECT_EQ(w.currentPage(), w.progressPage());
    EXPECT_EQ(w.state(), CreatorWindow::State::Working);
    EXPECT_TRUE(VisibleButtons(w).empty());
    // Waits up to 600000 ms for the Finished state. qWaitFor processes events while it waits, and
    // that is what lets the watcher's timer fire and answer boxes during the run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.state() == CreatorWindow::State::Finished; }, 600000));
    // One more event pass so that anything posted as the run ended is handled before marks, memo
    // and buttons are read.
    QApplication::processEvents();
    // The boxes are copied out before the watcher is destroyed at the end of this function.
    run.boxes = watcher.boxes;
    return run;
}

// A row with a mark (S or F) must be enabled and show its running caption. A row with N must be
// disabled and show its idle caption. The ASSERT returns early on a mismatch, so marks is never
// indexed past its size.
void ExpectRows(const CreatorWindow& w, const std::vector<Mark>& marks) {
    ASSERT_EQ(Marks(w), marks);
    for (int i = 0; i < w.rowCount(); ++i) {
        // The creator definition's rows line up by index with the window's rows.
        const auto& row = w.creator().rows[static_cast<std::size_t>(i)];
        const bool lit = marks[static_cast<std::size_t>(i)] != N;
        EXPECT_EQ(w.rowLabel(i)->isEnabled(), lit) << "row " << i + 1;
        EXPECT_EQ(w.rowLabel(i)->text(), Q(lit ? row.runningCaption : row.idleCaption)) << "row " << i + 1;
    }
}

// After a run ends, whether it succeeded, failed or did nothing, the bar offers Finish alone and
// it is enabled.
void ExpectOnlyFinish(const CreatorWindow& w) {
    EXPECT_EQ(VisibleButtons(w), std::vector<B>{B::Finish});
    EXPECT_TRUE(w.button(B::Finish)->isEnabled());
}

class RunTest : public ::testing::Test {
protected:
    TestCluster& cluster = TestCluster::instance();
};

TEST_F(RunTest, PopulationCreatorCompleteRun) {
    const fs::path path = cluster.freshFolder("complete") / "RObyv" / "RObyv.add";
    SetAlias("RObyv", path);
    const WindowRun run = RunWindow(creation::PopulationCreator(), path, 0);
    const CreatorWindow& w = *run.window;

    // The population creator has seven rows: database, connection, and five script steps. A
    // complete run marks all of them.
    ExpectRows(w, {S, S, S, S, S, S, S});
    EXPECT_EQ(MemoLines(w),
              (std::vector<QString>{
                  QString::fromUtf8("Databáza obyvateľov programu Quorin - Register obyvateľov úspešne vytvorená."),
                  QString::fromUtf8("Kliknutím na tlačidlo \"Dokončiť\" zatvoríte okno sprievodcu.")}));
    EXPECT_TRUE(run.boxes.empty());
    ExpectOnlyFinish(w);
    // Reads the version through an admin connection; a complete population run must leave version
    // 1.3.
    const Version v = cluster.admin(path).version();
    EXPECT_EQ(std::make_pair(v.major, v.minor), std::make_pair(1, 3));

    // Finish hides the window and accepts the dialog.
    run.window->button(B::Finish)->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(RunTest, CodeListCreatorCompleteRunOnTheRemoteServer) {
    const fs::path path = cluster.freshFolder("codelist") / "StatCis.add";
    SetAlias("StatCis", path);
    // Connection type 1 here, in contrast to 0 elsewhere; the dictionary file must then record a
    // remote server.
    const WindowRun run = RunWindow(creation::CodeListCreator(), path, 1);
    const CreatorWindow& w = *run.window;

    ExpectRows(w, {S, S, S, S});
    EXPECT_EQ(MemoLines(w), (std::vector<QString>{
                                QString::fromUtf8("Databáza štatistických číselníkov úspešne vytvorená."),
                                QString::fromUtf8("Kliknutím na tlačidlo \"Dokončiť\" zatvoríte okno sprievodcu.")}));
    EXPECT_TRUE(run.boxes.empty());
    ExpectOnlyFinish(w);
    EXPECT_EQ(db::DictionaryFile::read(path).server, ServerKind::Remote);
    // Opens the new dictionary as the admin user on the remote server and expects at least one
    // table.
    db::Connection c =
        db::Connection::openDictionary(cluster.remote(), path, db::kAdminUser, cluster.secrets().adminPassword);
    EXPECT_FALSE(c.tableNames().empty());
}

// Small scripts in place of the real ones, one failing inside.
constexpr std::string_view kTable = "CREATE TABLE probe_osoby (rc1 char(6) PRIMARY KEY);";
// Second population script. The failing test later looks for probe_rc(text), which shows that
// scripts before the failing one stay applied.
constexpr std::string_view kFunction =
    "CREATE FUNCTION probe_rc(a text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT a $$;";
// The view is created before the failing SELECT in the same script. Because probe_view is listed
// as missing, the whole failing script's work must be gone, not only its failing statement.
constexpr std::string_view kFailingViews =
    "CREATE VIEW probe_view AS SELECT rc1 FROM probe_osoby;\nSELECT * FROM probe_missing;";
// Fails on its first statement, so probe_later, created after it, must never appear.
constexpr std::string_view kFailingFirst = "SELECT * FROM probe_missing;\nCREATE TABLE probe_later (x int);";
constexpr std::string_view kNever = "CREATE TABLE probe_never (x int);";
// Five scripts fill population rows 3 to 7, and the third script is row 5. The expected marks are
// therefore S, S for database and connection, S, S for scripts one and two, F for script three,
// and N, N after it.
constexpr std::array<sql::Script, 5> kPopulationFailsThird{{{"01", kTable},
                                                            {"02", kFunction},
                                                            {"03", kFailingViews},
                                                            {"04", kNever},
                                                            {"05", kNever}}};
// The code-list creator has four rows, so its two scripts are rows 3 and 4. The first one fails,
// giving {S, S, F, N}.
constexpr std::array<sql::Script, 2> kCodeListFailsFirst{{{"01", kFailingFirst}, {"02", kNever}}};

// One failing run: the creator, the scripts that replace its own, the expected marks, and the
// relations that must and must not exist afterwards.
struct FailingCase {
    const char* name;
    const creation::CreatorDefinition& creator;
    std::span<const sql::Script> scripts;
    std::vector<Mark> marks;
    std::vector<const char*> kept;     // relations left in the database
    std::vector<const char*> missing;  // relations the failing script and later ones would have made
};

TEST_F(RunTest, AFailingScriptStopsTheRunAndKeepsWhatWasMade) {
    const std::vector<FailingCase> cases{
        {"population, third script", creation::PopulationCreator(), kPopulationFailsThird, {S, S, S, S, F, N, N},
         {"probe_osoby"}, {"probe_view", "probe_never"}},
        {"code lists, tables script", creation::CodeListCreator(), kCodeListFailsFirst, {S, S, F, N},
         {}, {"probe_later", "probe_never"}},
    };
    for (const FailingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies the definition so the scripts can be swapped without touching c.creator.
        creation::CreatorDefinition creator = c.creator;
        creator.scripts = c.scripts;
        const fs::path path = cluster.freshFolder("failing") / "X.add";
        SetAlias(creator.alias, path);
        const WindowRun run = RunWindow(creator, path, 0);
        const CreatorWindow& w = *run.window;

        ExpectRows(w, c.marks);
        // The text for error 2122 must be both the only memo line and the box text. The server's
        // own message must appear only in the box's details.
        const QString message = Q(AdsErrorText(2122));  // table not found
        EXPECT_EQ(MemoLines(w), std::vector<QString>{message});
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(run.boxes[0].text, message);
        // the server's own words, whatever language it speaks, name the missing table
        EXPECT_TRUE(run.boxes[0].details.contains(QStringLiteral("probe_missing"))) << run.boxes[0].details.toStdString();
        EXPECT_EQ(run.boxes[0].buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
        // The watcher's close attempts while the box was open must not have hidden the window.
        EXPECT_FALSE(run.closedWhileRunning);
        ExpectOnlyFinish(w);

        db::Connection db = cluster.admin(path);
        // to_regclass yields null for a relation that does not exist, and the boolean comes back
        // as the text "t" or "f". Each name is checked on its own so a failure says which one.
        for (const char* name : c.kept)
            EXPECT_EQ(db.execute("SELECT to_regclass($1) IS NOT NULL", {std::string(name)}).text(0, 0), "t") << name;
        for (const char* name : c.missing)
            EXPECT_EQ(db.execute("SELECT to_regclass($1) IS NULL", {std::string(name)}).text(0, 0), "t") << name;
        // Only the population case includes the function script, so probe_rc is checked only
        // there.
        if (creator.alias == "RObyv") {
            EXPECT_EQ(db.execute("SELECT to_regprocedure('probe_rc(text)') IS NOT NULL").text(0, 0), "t");
        }
    }
}

TEST_F(RunTest, AnExistingDictionaryIsLeftAloneAndTheWindowCanBeLeft) {
    const fs::path path = cluster.freshFolder("existing") / "RObyv.add";
    // A file already at the path with a known first line. The run must add no mark, memo line or
    // box, and the line must still be there afterwards.
    std::ofstream(path) << "already here\n";
    SetAlias("RObyv", path);
    const WindowRun run = RunWindow(creation::PopulationCreator(), path, 0);
    const CreatorWindow& w = *run.window;

    ExpectRows(w, {N, N, N, N, N, N, N});
    EXPECT_TRUE(MemoLines(w).empty());
    EXPECT_TRUE(run.boxes.empty());
    ExpectOnlyFinish(w);  // no memo line, still a way out
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "already here");
}

TEST_F(RunTest, AnAliasThatIsNotDefinedFailsTheConnectionRow) {
    const fs::path path = cluster.freshFolder("noalias") / "RObyv.add";
    // The alias is set to an empty value instead of a path. The first row must still succeed and
    // the connection row must fail, with a memo line that names the alias.
    IniFile ini(AdsIniPath());
    ini.setValue("Databases", "RObyv", "");
    ini.save();
    const WindowRun run = RunWindow(creation::PopulationCreator(), path, 0);
    const CreatorWindow& w = *run.window;

    ExpectRows(w, {S, F, N, N, N, N, N});
    ASSERT_EQ(MemoLines(w).size(), 1u);
    EXPECT_TRUE(MemoLines(w)[0].contains(QStringLiteral("RObyv")));
    ASSERT_EQ(run.boxes.size(), 1u);
    // The box repeats the memo line word for word.
    EXPECT_EQ(run.boxes[0].text, MemoLines(w)[0]);
    ExpectOnlyFinish(w);
}

// Points the settings at another ads.ini for one test.
class AdsIniSwap {
public:
    // Remembers any earlier adsini_path, then points it at the folder, overwriting any existing
    // value.
    explicit AdsIniSwap(const fs::path& folder) {
        if (const char* old = std::getenv("adsini_path")) old_ = old;
        setenv("adsini_path", folder.c_str(), 1);
    }
    // Puts back the earlier value, or removes the variable if there was none, so later tests in
    // the process read their usual ads.ini.
    ~AdsIniSwap() {
        if (old_)
            setenv("adsini_path", old_->c_str(), 1);
        else
            unsetenv("adsini_path");
    }

private:
    // Empty when adsini_path was not set before the swap.
    std::optional<std::string> old_;
};


TEST(UnreachableServer, FailsTheFirstRowWithCodeZero) {
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    // The ads.ini points the server at a loopback port taken from FreeLoopbackPort, so the
    // connection cannot succeed, and maps RObyv into the temporary folder.
    std::ofstream(folder / "ads.ini") << "[Server]\nHost=127.0.0.1\nPort=" << FreeLoopbackPort()
                                      << "\nSSLMode=require\n[Databases]\nRObyv=" << (folder / "RObyv.add").string()
                                      << ";D\n";
    // Declared before the window, so the window reads this ads.ini and the variable is restored
    // only after the window is destroyed.
    const AdsIniSwap swap(folder);
    const fs::path path = folder / "RObyv.add";

    auto window = std::make_unique<CreatorWindow>(creation::PopulationCreator(),
                                                  creation::CommandLine{path.string(), 1, "RObyv"},
                                                  creation::WindowOptions{OfflineSecrets(), {}});
    CreatorWindow& w = *window;
    w.show();
    BoxWatcher watcher;
    w.button(B::Next)->click();
    // A shorter limit of 120000 ms is enough here because the run only has to fail to connect.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.state() == CreatorWindow::State::Finished; }, 120000));
    QApplication::processEvents();

    // The very first row fails, and no later row is reached.
    ExpectRows(w, {F, N, N, N, N, N, N});
    ASSERT_EQ(MemoLines(w).size(), 1u);
    // When there is no server to answer, the memo line ends with code 0.
    EXPECT_TRUE(MemoLines(w)[0].endsWith(QString::fromUtf8("[Kód: 0]"))) << MemoLines(w)[0].toStdString();
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(watcher.boxes[0].text, MemoLines(w)[0]);
    ExpectOnlyFinish(w);
    // A failed first step must leave no dictionary file behind.
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace robyv::test
