// The reinstallation tool's window on the offscreen platform, driven by jobs
// that stand in for the runs.

#include "cluster.h"
#include "reinstall_window.h"
#include "run.h"
#include "translations.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTranslator>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

namespace fs = std::filesystem;
using namespace robyv;
using namespace robyv::reinstall;

namespace {

// What a box showed when the answerer found it. defaultButton is NoButton when the box had no
// default button.
struct SeenBox {
    QMessageBox::Icon icon;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
};

// Answers every message box while it lives: Yes when offered (or `answer`, or
// what `choose` says for the box's text), else OK.
class BoxAnswerer {
public:
    // Polls every 5 ms instead of waiting for a signal because a modal box runs its own event
    // loop. The timer still fires inside that loop, so a box opened by the window under test is
    // answered and the call that opened it returns.
    explicit BoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::Yes) : answer_(answer) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }
    std::vector<SeenBox> boxes;
    // When set, choose overrides answer_ per box text, so one answerer can decline one question
    // and accept the others.
    std::function<QMessageBox::StandardButton(const QString&)> choose;
    QStringList texts() const {
        QStringList out;
        for (const auto& b : boxes) out << b.text;
        return out;
    }

private:
    // Each visible box is recorded before it is answered, so boxes keeps every question in the
    // order it appeared. Because the click is delivered inside the box's own loop, the box closes
    // and the code that opened it goes on.
    void look() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            const QMessageBox::StandardButtons offered = box->standardButtons();
            const auto* def = box->defaultButton();
            boxes.push_back({box->icon(), box->text(), offered,
                             def ? box->standardButton(const_cast<QPushButton*>(def)) : QMessageBox::NoButton});
            const QMessageBox::StandardButton answer = choose ? choose(box->text()) : answer_;
            // An answer the box does not offer falls back to Ok. For example, No on a box offering
            // only Ok clicks Ok. A box offering neither is rejected.
            QAbstractButton* b = box->button(offered.testFlag(answer) ? answer : QMessageBox::Ok);
            b ? b->click() : box->reject();
        }
    }
    QMessageBox::StandardButton answer_;
    QTimer timer_;
};

// Runs the event loop in 10 ms slices until done() holds, so queued signals from the window's
// worker reach the widgets. After ms milliseconds it returns false, so an ASSERT fails instead of
// the test hanging.
template <class Pred>
bool WaitFor(Pred done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        // The short sleep keeps the wait from spinning and gives the job's thread time between
        // checks.
        QThread::msleep(1);
    }
    return true;
}

struct Home {
    fs::path dir;
    fs::path data;
    Home() {
        // mkdtemp replaces the X's in place, so the buffer must be writable. Each Home gets its
        // own directory, and the destructor removes it with everything in it.
        char t[] = "/tmp/robyv-tolvask-XXXXXX";
        dir = mkdtemp(t);
        data = dir / "DATA";
        fs::create_directories(data);
        // The default settings point DataPath at DATA with a trailing slash and set ConnType 0,
        // which lets a run start on show. Tests wanting a settings warning instead overwrite them
        // with settings("").
        settings("[Params]\nDataPath=" + data.string() + "/\nConnType=0\n");
    }
    ~Home() { fs::remove_all(dir); }
    // Each call truncates RObyv.ini and writes text as the whole file. The temporary stream closes
    // at the end of the statement, so the file is complete before the window reads it.
    void settings(const std::string& text) const { std::ofstream(dir / "RObyv.ini") << text; }
    ToolFiles files() const { return ToolFiles(dir, dir / "ads.ini"); }
};

// Jobs that record how they were started; a reinstallation logs the given lines.
struct FakeJobs {
    // Atomic because the jobs run on another thread while the test thread reads these values in
    // WaitFor predicates. A job loops on hold while the test processes events, which only works
    // off the GUI thread.
    std::atomic<int> reinstalls{0}, emptyings{0};
    std::atomic<bool> lastAskFirst{false};
    std::atomic<bool> hold{false};  // a job waits while set
    // A rule of 88 '=' signs, a heading and a connect line that receives `appended`. Several tests
    // wait for these three lines to know the job has reached its hold loop.
    std::vector<std::string> lines{std::string(88, '='), "REINŠTALÁCIA ÚDAJOV", "Pripájam databázu /x/RObyv.add..."};
    std::string appended = "[OK]";
    std::string detail;  // the server's words behind the last line
    std::vector<std::string> later;  // logged once `hold` is released
    std::function<void(RunObserver&)> during;  // called while the reinstallation works
    std::string beforeLog;  // an error box raised before the log begins, which then ends the job

    // The third member is left default-constructed. The creator test sets makeCodeLists on the
    // returned ToolJobs itself.
    ToolJobs jobs() {
        return {[this](RunObserver& ui, bool askFirst) {
                    lastAskFirst = askFirst;
                    // Counted before any question or refusal, so a declined or refused run still
                    // raises reinstalls. Tests wait on this counter either way.
                    ++reinstalls;
                    // Returns before logClear, so the saved log stays and the window itself must
                    // add the refusal under it.
                    if (!beforeLog.empty()) return ui.messageBox(BoxKind::Error, beforeLog);
                    // A declined question returns before logClear. That is what keeps the log
                    // unchanged in the decline tests.
                    if (askFirst && !ui.ask("Spustiť prevod údajov ?")) return;
                    ui.logClear();
                    for (const auto& l : lines) ui.logAdd(l);
                    // Appended to the last of `lines`, then detail is attached to that same last
                    // line. During adds more after, and later comes only once hold is released.
                    ui.logAppendLast(appended);
                    if (!detail.empty()) ui.logDetail(detail);
                    if (during) during(ui);
                    while (hold) QThread::msleep(2);
                    for (const auto& l : later) ui.logAdd(l);
                },
                [this](RunObserver& ui) {
                    ++emptyings;
                    // Declining returns before the log is touched. Accepting replaces the whole
                    // log with one line.
                    if (!ui.ask("Vymazať údaje z tabuliek a tým sprístupniť prevod údajov ?")) return;
                    ui.logClear();
                    ui.logAdd("VYMAZANIE ÚDAJOV");
                    while (hold) QThread::msleep(2);
                },
                {}};
    }
};

// A missing file yields an empty vector because the stream fails on the first read.
std::vector<std::string> FileLines(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

}  // namespace

// Each colour is checked twice, through LogLineColour and on the list item, so the list must use
// that same rule.
TEST(ReinstallWindow, LogLinesAreColouredByTheirText) {
    const QColor blue(0, 0, 255), red(255, 0, 0), green(0, 128, 0), maroon(128, 0, 0), black(0, 0, 0);
    const std::vector<std::pair<std::string, QColor>> cases{
        {"Kopírujem a...[OK]", blue},
        {"Pripájam databázu x...[OK] [Chyba] neskôr", blue},  // the first rule that matches
        {"Pripájam databázu x...Server nie je dostupný [Kód: 6420]", red},
        {"Kontrola čísla verzie DB x...[Chyba] - nesúhlasí číslo verzie databázy (v1.4) !", red},
        {"Kontrola tabuľky Osoby...Reinštalácia prerušená, tabuľka Osoby.adt nie je prázdna !", red},
        {"Testujem: (Obce) /d/Obce.adt...OK", green},
        {"Databáza:  v1.3", maroon},
        {"PREVOD ÚDAJOV: OcU", maroon},
        {"Pripájam databázu /x/StatCis.add ... OK", black},  // no brackets: not the blue mark
        {std::string(88, '='), black},
    };
    Home home;
    // With empty settings the window starts no run on show, so startImport drives the only run.
    home.settings("");  // no run at start
    FakeJobs fake;
    for (const auto& [line, colour] : cases) fake.lines.push_back(line);
    // logAppendLast goes to the last logged line, which is the last case. An empty suffix keeps
    // that line equal to its expected text.
    fake.appended = "";
    BoxAnswerer answerer;
    ReinstallWindow w(home.files(), fake.jobs());
    w.show();
    w.startImport();
    ASSERT_TRUE(WaitFor([&] { return fake.reinstalls == 1 && !w.working(); }));
    // logClear leaves the three default lines plus the ten cases. That gives 13 lines, so first is
    // 3.
    const int first = static_cast<int>(w.logLines().size() - cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(LogLineColour(cases[i].first), cases[i].second) << cases[i].first;
        const QListWidgetItem* item = w.logList()->item(first + static_cast<int>(i));
        EXPECT_EQ(item->text().toStdString(), cases[i].first);
        EXPECT_EQ(item->foreground().color(), cases[i].second) << cases[i].first;
    }
}

// Default settings and no saved log: showing the window starts the run itself with askFirst false
// and asks nothing.
TEST(ReinstallWindow, FirstStartRunsAtOnceWithoutAQuestion) {
    Home home;
    FakeJobs fake;
    BoxAnswerer answerer;
    ReinstallWindow w(home.files(), fake.jobs());
    w.show();
    ASSERT_TRUE(WaitFor([&] { return fake.reinstalls == 1 && !w.working(); }));
    EXPECT_FALSE(fake.lastAskFirst);
    EXPECT_TRUE(answerer.boxes.empty());
    EXPECT_EQ(w.windowTitle(),
              "Quorin - Register obyvateľov: Reinštalácia databázy a prevod údajov v1.2 -> v1.3");
    // Both directory lists are derived from DataPath, with versioned subdirectory names ending in
    // a slash.
    EXPECT_EQ(w.oldDirBox()->currentText().toStdString(), home.data.string() + "/RObyv-12/");
    EXPECT_EQ(w.newDirBox()->currentText().toStdString(), home.data.string() + "/RObyv-13/");
    // Enter moves from one directory list to the next.
    w.activateWindow();
    // Key clicks only reach a focused widget in an active window, hence the wait before pressing
    // Return.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.oldDirBox()->setFocus();
    QTest::keyClick(w.oldDirBox(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.newDirBox());
    // The third default line with "[OK]" appended by the job.
    EXPECT_EQ(w.logLines().back(), "Pripájam databázu /x/RObyv.add...[OK]");
    EXPECT_TRUE(w.statusTitle()->text().startsWith("Quorin - Register obyvateľov: Reinštalácia DB v1.3.0.0 zo dňa "));
}

TEST(ReinstallWindow, SettingsThatCannotWorkShowAWarningAndStartNothing) {
    struct Case {
        std::string ini;
        QString warning;
    };
    Home home;
    const std::string missing = (home.dir / "nie").string() + "/";
    const std::vector<Case> cases{
        {"", "POZOR ! Hlavný adresár databáz modulu Register obyvateľov \"\" nenájdený !"},
        {"[Params]\nDataPath=" + missing + "\n",
         QString::fromStdString("POZOR ! Hlavný adresár databáz modulu Register obyvateľov \"" + missing + "\" nenájdený !")},
        {"[Params]\nDataPath=" + home.data.string() + "/\nConnType=-1\n",
         "POZOR ! Neplatný typ pripojenia k databáze obyvateľov !"},
    };
    for (const Case& c : cases) {
        home.settings(c.ini);
        FakeJobs fake;
        BoxAnswerer answerer;
        ReinstallWindow w(home.files(), fake.jobs());
        w.show();
        // One pass of the event loop lets the window show its warning. The answerer's timer closes
        // it.
        QApplication::processEvents();
        // The box and the log name the file to correct.
        const QString where =
            "Skontrolujte DataPath a ConnType v sekcii Params súboru " + QString::fromStdString((home.dir / "RObyv.ini").string()) + ".";
        // One box joins the warning and the line naming the settings file.
        EXPECT_EQ(answerer.texts(), QStringList{c.warning + "\n" + where});
        ASSERT_EQ(w.logLines().size(), 2u);
        EXPECT_EQ(w.logLines()[0].rfind("[Chyba]: ", 0), 0u);
        // Nine spaces is the width of "[Chyba]: ", so the continuation lines up under the text of
        // the first line.
        EXPECT_EQ(w.logLines()[1], "         " + where.toStdString());
        EXPECT_FALSE(w.importButton()->isEnabled());
        EXPECT_TRUE(w.endButton()->isEnabled());
        EXPECT_EQ(w.oldDirBox()->count(), 0);
        // The short wait gives a queued start time to run before checking that none did.
        QTest::qWait(20);
        EXPECT_EQ(fake.reinstalls, 0);
    }
}

TEST(ReinstallWindow, ButtonAsksThroughTheRunAndControlsRestWhileItWorks) {
    Home home;
    FakeJobs fake;
    BoxAnswerer answerer;
    fs::create_directories(home.dir / "LOGS");
    std::ofstream(home.dir / "LOGS" / "Tolvask13.log") << "predošlý protokol\n";
    ReinstallWindow w(home.files(), fake.jobs());
    w.show();
    EXPECT_EQ(w.logLines(), std::vector<std::string>{"predošlý protokol"});
    EXPECT_EQ(fake.reinstalls, 0);  // a saved log waits for the button

    // hold keeps the job inside its run so the working state can be inspected. Three lines mean
    // the job is waiting.
    fake.hold = true;
    w.importButton()->click();
    ASSERT_TRUE(WaitFor([&] { return w.logLines().size() == 3; }));
    EXPECT_TRUE(fake.lastAskFirst);
    EXPECT_EQ(answerer.texts(), QStringList{"Spustiť prevod údajov ?"});
    EXPECT_TRUE(w.working());
    EXPECT_FALSE(w.importButton()->isEnabled());
    EXPECT_FALSE(w.endButton()->isEnabled());
    // The log menu is withheld while a run works and offered again once it ends.
    EXPECT_EQ(w.preparedLogMenu(), nullptr);
    // Closing now waits for the run, if the user wants; declined here.
    answerer.choose = [](const QString& text) {
        // Only the close question is declined; any other box, such as the run's own question, is
        // accepted.
        return text.endsWith("Ukončiť program ?") ? QMessageBox::No : QMessageBox::Yes;
    };
    w.close();
    // Declining leaves the window open, and releasing the run does not close it later.
    EXPECT_TRUE(w.isVisible());
    fake.hold = false;
    ASSERT_TRUE(WaitFor([&] { return !w.working(); }));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.importButton()->isEnabled());
    EXPECT_TRUE(w.endButton()->isEnabled());
    EXPECT_NE(w.preparedLogMenu(), nullptr);

    // Declined: the log stays as it was.
    BoxAnswerer no(QMessageBox::No);
    const auto before = w.logLines();
    w.importButton()->click();
    // reinstalls reaches 2 even when the question is declined, because the job counts before
    // asking.
    ASSERT_TRUE(WaitFor([&] { return fake.reinstalls == 2 && !w.working(); }));
    EXPECT_EQ(w.logLines(), before);
}

TEST(ReinstallWindow, PopupMenuFollowsTheInstalledVersion) {
    struct Case {
        const char* versionInfo;  // nullptr: no file
        bool emptyEnabled;
        QStringList warnings;
    };
    // Emptying stays enabled for no version file, 1.3 and 1.2. With 1.4 it is disabled and one
    // warning box is shown at start.
    const std::vector<Case> cases{
        {nullptr, true, {}},
        {"[RObyv]\nVersion=1.3.0.0\n", true, {}},
        {"[RObyv]\nVersion=1.2.0.0\n", true, {}},
        {"[RObyv]\nVersion=1.4.0.0\n", false, {"Aktuálna verzia datbázy je v1.4. Vymazanie databázy v1.3 odmietnuté."}},
    };
    for (const Case& c : cases) {
        Home home;
        fs::create_directories(home.dir / "LOGS");
        // A saved log means no run on show, so the menu is available at once.
        std::ofstream(home.dir / "LOGS" / "Tolvask13.log") << "x\n";
        if (c.versionInfo) std::ofstream(home.data / "versioninfo.inf") << c.versionInfo;
        FakeJobs fake;
        BoxAnswerer answerer;
        ReinstallWindow w(home.files(), fake.jobs());
        w.show();
        QMenu* menu = w.preparedLogMenu();
        ASSERT_NE(menu, nullptr);
        // A null versionInfo streams as a null pointer, so the message stays readable.
        EXPECT_EQ(w.emptyAction()->isEnabled(), c.emptyEnabled) << c.versionInfo;
        EXPECT_TRUE(w.printAction()->isEnabled());
        EXPECT_EQ(w.printAction()->text(), "Tlačiť...");
        EXPECT_EQ(w.emptyAction()->text(), "Vymazať údaje...");
        EXPECT_EQ(answerer.texts(), c.warnings);
        if (c.emptyEnabled) {
            // The emptying question is answered Yes by the default answerer, so the job replaces
            // the log.
            w.emptyAction()->trigger();
            ASSERT_TRUE(WaitFor([&] { return fake.emptyings == 1 && !w.working(); }));
            EXPECT_EQ(w.logLines(), std::vector<std::string>{"VYMAZANIE ÚDAJOV"});
        }
    }
}

TEST(ReinstallWindow, CloseAsksUnlessEndedByKoniecAndSavesLogAndPosition) {
    Home home;
    FakeJobs fake;
    // The detail becomes the tooltip of the third line, the one it was attached to.
    fake.detail = "FATAL: database \"x\" does not exist";
    {
        BoxAnswerer no(QMessageBox::No);
        ReinstallWindow w(home.files(), fake.jobs());
        w.show();
        ASSERT_TRUE(WaitFor([&] { return fake.reinstalls == 1 && !w.working(); }));
        EXPECT_EQ(w.logList()->item(2)->toolTip().toStdString(), fake.detail);
        w.resize(820, 640);
        // Closing with a No answer asks once with Yes and No, Yes as default. The window stays
        // open and no log file is written yet.
        w.close();
        ASSERT_EQ(no.boxes.size(), 1u);
        EXPECT_EQ(no.boxes[0].text, "Ukončiť program ?");
        EXPECT_EQ(no.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(no.boxes[0].defaultButton, QMessageBox::Yes);
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(fs::exists(home.dir / "LOGS" / "Tolvask13.log"));

        // The end button closes without asking and saves both the log and the window size.
        w.endButton()->click();  // no question
        EXPECT_EQ(no.boxes.size(), 1u);
        EXPECT_FALSE(w.isVisible());
    }
    // The LOGS directory is made when missing; the server's words follow their line, marked.
    const std::vector<std::string> saved = FileLines(home.dir / "LOGS" / "Tolvask13.log");
    EXPECT_EQ(saved, (std::vector<std::string>{std::string(88, '='), "REINŠTALÁCIA ÚDAJOV",
                                               "Pripájam databázu /x/RObyv.add...[OK]", "\t" + fake.detail}));
    // The size is read back from its own ini file beside RObyv.ini.
    const FormPos pos = FormPos::read(home.dir / "Tolvask13.ini");
    EXPECT_EQ(pos.width, 820);
    EXPECT_EQ(pos.height, 640);
    EXPECT_FALSE(pos.maximized);

    // The next start shows the saved log, keeps the size and waits for the button.
    BoxAnswerer yes;
    // The saved log means the second window starts no run, so reinstalls stays 1. The tab-marked
    // line is joined back to the line above as its detail.
    ReinstallWindow again(home.files(), fake.jobs());
    again.show();
    QTest::qWait(20);
    // The same lines as shown before, the server's words back on their line.
    EXPECT_EQ(again.logEntries(), (std::vector<LogLine>{std::string(88, '='), "REINŠTALÁCIA ÚDAJOV",
                                                        {"Pripájam databázu /x/RObyv.add...[OK]", fake.detail}}));
    EXPECT_EQ(again.logList()->item(2)->toolTip().toStdString(), fake.detail);
    EXPECT_EQ(again.size(), QSize(820, 640));
    EXPECT_EQ(fake.reinstalls, 1);
    // The default Yes answerer accepts the single close question.
    again.close();
    EXPECT_EQ(yes.texts(), QStringList{"Ukončiť program ?"});
    EXPECT_FALSE(again.isVisible());
}

TEST(ReinstallWindow, ResizeKeepsTheLayoutAndTheStatusPanelAtLeast380) {
    Home home;
    home.settings("");
    FakeJobs fake;
    BoxAnswerer answerer;
    ReinstallWindow w(home.files(), fake.jobs());
    w.show();
    // The expected widths fit half the window width with a floor of 380: 900 gives 450, while 759
    // and 700 give less than 380 and are raised to it.
    for (const auto& [width, panel] : {std::pair{700, 380}, std::pair{759, 380}, std::pair{900, 450}}) {
        w.resize(width, 600);
        QApplication::processEvents();
        EXPECT_EQ(w.statusTitle()->width(), panel) << width;
        const QWidget* pages = w.findChild<QWidget*>("pgcImport");
        // The page control keeps 30 pixels of margin in total and the buttons 58 pixels from the
        // bottom. The end button's right edge lines up with the pages.
        EXPECT_EQ(pages->width(), width - 30);
        EXPECT_EQ(w.importButton()->y(), 600 - 58);
        EXPECT_EQ(w.endButton()->geometry().right(), pages->geometry().right());
    }
}

TEST(ReinstallWindow, PrintsTheLogAsPlainTextLineByLine) {
    ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty()) << "poppler-utils (tools/install-deps.sh)";
    Home home;
    FakeJobs fake;
    fake.lines.clear();
    for (int i = 1; i <= 150; ++i) fake.lines.push_back("Riadok " + std::to_string(i) + ": Kontrola tabuľky Osoby...");
    BoxAnswerer answerer;
    ReinstallWindow w(home.files(), fake.jobs());
    w.show();
    ASSERT_TRUE(WaitFor([&] { return fake.reinstalls == 1 && !w.working(); }));

    const fs::path pdf = home.dir / "log.pdf";
    // Printing to a PDF file needs no printer. The text tool then turns each printed line back
    // into a text line.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    w.printLog(printer);
    QProcess text;
    text.start("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    std::vector<std::string> printed;
    for (const QString& l : out.split(QLatin1Char('\n'))) {
        // Drops the layout padding and page-break marks so only printed text is compared with the
        // log.
        const QString t = l.trimmed().remove(QLatin1Char('\f'));
        if (!t.isEmpty()) printed.push_back(t.toStdString());
    }
    EXPECT_EQ(printed, w.logLines());
    // The tool ends each page with a form feed, so two or more of them mean the log took more than
    // one page.
    EXPECT_GE(out.count(QLatin1Char('\f')), 2) << "150 lines take more than one page";
}

// The window with the real run: an installation whose one organisation has no
// old database and whose code-list database is empty. The run's lines reach
// the list one by one while the window goes on processing its events.
TEST(ReinstallWindow, RealRunFillsTheCodeListsAndEndsWithItsClosingLines) {
    // The run uses the shared test cluster. The old directory exists but holds no database for the
    // single organisation listed.
    test::TestCluster& cluster = test::TestCluster::instance();
    Home home;
    fs::create_directories(home.data / "RObyv-12");
    std::ofstream(home.data / kOrganisationsFile) << "1;00000001;Obec Bez Databázy\n";
    const std::string newDir = (home.data / "RObyv-13").string() + "/";
    // The new directory gets a copy of the code-list database, so the run finds its code lists and
    // must not call the creator.
    cluster.codeListCopy(newDir);
    fs::copy(fs::path(ROBYV_SOURCE_DIR) / "DEFAULT", home.dir / "DEFAULT", fs::copy_options::recursive);
    // One code list the server refuses: a code too long for its column.
    std::ofstream(home.dir / "DEFAULT" / "StatCis" / "StOkresy.csv", std::ios::trunc)
        << "060123;01.01.1996;;01.01.1996;01.07.2016;Banská Bystrica;Banská Bystrica;Banská Bystrica;Banská Bystrica\n";

    // The last member is the code-list creator. ADD_FAILURE records a failure without stopping the
    // test if the run calls it.
    ReinstallTool tool({home.files(), RObyvIni::read(home.files().robyvIni()), cluster.secrets(),
                        [](const std::string&, RunObserver&) { ADD_FAILURE() << "the code lists are there"; }});
    BoxAnswerer answerer;
    ReinstallWindow w(home.files(), JobsOf(tool));
    int seenWhileWorking = 0;
    // The bool adds 1 for each row inserted while the run works. A count above 10 shows lines
    // reach the list during the run, not all at its end.
    QObject::connect(w.logList()->model(), &QAbstractItemModel::rowsInserted, [&] { seenWhileWorking += w.working(); });
    w.show();
    // The real run gets two minutes.
    ASSERT_TRUE(WaitFor([&] { return !w.working() && !w.logLines().empty(); }, 120000));
    EXPECT_TRUE(answerer.boxes.empty()) << answerer.texts().join(" | ").toStdString();
    EXPECT_GT(seenWhileWorking, 10) << "lines are shown as they come";
    EXPECT_EQ(w.partLabel()->text(), "organizácia 1 z 1");

    const std::vector<std::string> lines = w.logLines();
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], std::string(88, '='));
    EXPECT_EQ(lines[3], "Výstupný adresár databázy  : " + newDir);
    EXPECT_EQ(lines[lines.size() - 2].rfind("REINŠTALÁCIA UKONČENÁ : ", 0), 0u);
    // Returns the index of an exact line, or -1 so the ASSERTs below fail cleanly.
    const auto at = [&](const std::string& line) {
        const auto it = std::find(lines.begin(), lines.end(), line);
        return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
    };
    const int connected = at("Pripájam databázu " + newDir + "StatCis.add ... [OK]");
    const int filled = at("Tabuľka " + newDir + "Obce.adt...12 záznamov");
    ASSERT_GE(connected, 0);
    ASSERT_GE(filled, 0);
    EXPECT_EQ(w.logList()->item(connected)->foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(w.logList()->item(filled)->foreground().color(), QColor(0, 0, 0));
    const int tested = at("Testujem: (Obce) " + newDir + "Obce.adt...OK");
    ASSERT_GE(tested, 0);
    EXPECT_EQ(w.logList()->item(tested)->foreground().color(), QColor(0, 128, 0));
    EXPECT_TRUE(w.importButton()->isEnabled());

    // The server's words sit on the red line of the refused code list, not on the one above.
    const int tried = at("Tabuľka " + newDir + "StOkresy.adt...");
    ASSERT_GE(tried, 0);
    // The refused table's red line is the one after the "Tabuľka ..." line. It carries the
    // server's words as tooltip, and the line above it does not.
    const QListWidgetItem* refused = w.logList()->item(tried + 1);
    EXPECT_EQ(refused->text().toStdString().rfind(newDir + "StOkresy.adt...", 0), 0u) << refused->text().toStdString();
    EXPECT_TRUE(refused->text().contains("[Kód: ")) << refused->text().toStdString();
    EXPECT_EQ(refused->foreground().color(), QColor(255, 0, 0));
    EXPECT_TRUE(refused->toolTip().contains("character(4)")) << refused->toolTip().toStdString();
    EXPECT_TRUE(w.logList()->item(tried)->toolTip().isEmpty());

    // The picture of the window at the end of a run, for the documentation.
    if (const QByteArray dir = qgetenv("ROBYV_SCREENSHOTS"); !dir.isEmpty()) {
        w.logList()->scrollToItem(refused, QAbstractItemView::PositionAtCenter);
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(QString::fromLocal8Bit(dir) + "/tolvask13-end-of-run.png"));
    }
}

// Every line whole: the list scrolls as wide as its widest line, so the reason
// and the code at the end of a long error line can be reached.
TEST(ReinstallWindow, LongLinesAreWholeAndTheScrollWidthFollowsTheWidest) {
    Home home;
    FakeJobs fake;
    const std::string longLine = "Kopírujem: " + std::string(150, 'x') +
                                 "...[Chyba]: hodnota je príliš dlhá pre typ character(4) [Kód: 7200]";
    // The long error line sits between shorter ones, so the list width has to follow the widest
    // line, not the last.
    fake.lines = {"krátky", longLine, "stredne dlhý riadok"};
    fake.appended = "";
    BoxAnswerer answerer;
    ReinstallWindow w(home.files(), fake.jobs());
    w.show();
    ASSERT_TRUE(WaitFor([&] { return fake.reinstalls == 1 && !w.working(); }));
    QApplication::processEvents();
    QListWidget* list = w.logList();
    const int textWidth = QFontMetrics(list->font()).horizontalAdvance(QString::fromStdString(longLine));
    // A precondition: if the line fit the viewport, the checks below would prove nothing.
    ASSERT_GT(textWidth, list->viewport()->width()) << "the line must not fit";
    EXPECT_GE(list->visualItemRect(list->item(1)).width(), textWidth);
    const QScrollBar* bar = list->horizontalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GE(bar->maximum() + list->viewport()->width(), textWidth);
    // The scrollable width must reach the text width and exceed it by at most 40 pixels.
    EXPECT_LE(bar->maximum() + list->viewport()->width(), textWidth + 40);
    EXPECT_EQ(list->textElideMode(), Qt::ElideNone);
}

// The server's words belong to the error line: its tooltip, a mark that makes
// the line wider than the same text without them, and shown when it is chosen.
TEST(ReinstallWindow, ServerWordsSitOnTheirLineWithAMarkAndShowWhenChosen) {
    Home home;
    FakeJobs fake;
    const std::string words = "ERROR:  value too long for type character(4)\nCONTEXT:  COPY stokresy, line 1";
    // Rows: the three lines, then the one added in during. The detail is given before the append,
    // yet it must stay on that row, index 3. Row 2 has the same text without detail.
    fake.lines = {"Tabuľka /d/StOkresy.adt...", "/d/StOkresy.adt...[Kód: 7200]", "/d/StOkresy.adt...[Kód: 7200]"};
    fake.appended = "";
    fake.during = [&](RunObserver& ui) {
        ui.logAdd("/d/StOkresy.adt...");
        ui.logDetail(words);
        ui.logAppendLast("[Kód: 7200]");
    };
    BoxAnswerer answerer;
    ReinstallWindow w(home.files(), fake.jobs());
    w.show();
    ASSERT_TRUE(WaitFor([&] { return fake.reinstalls == 1 && !w.working(); }));
    QApplication::processEvents();
    QListWidget* list = w.logList();
    ASSERT_EQ(list->count(), 4);
    QListWidgetItem* error = list->item(3);
    EXPECT_EQ(error->text().toStdString(), "/d/StOkresy.adt...[Kód: 7200]");
    EXPECT_EQ(error->toolTip().toStdString(), words);
    EXPECT_TRUE(list->item(0)->toolTip().isEmpty());
    EXPECT_TRUE(list->item(2)->toolTip().isEmpty());
    // An option like the view's own, so the delegate's size hints match what the list draws.
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.font = list->font();
    option.fontMetrics = QFontMetrics(list->font());
    const auto widthOf = [&](int row) {
        return list->itemDelegate()->sizeHint(option, list->model()->index(row, 0)).width();
    };
    // Rows 2 and 3 have the same text, so the extra width can only come from the mark.
    EXPECT_GT(widthOf(3), widthOf(2) + 6) << "the mark after the same text";

    list->scrollToItem(error);
    QToolTip::hideText();
    // Clicking an item with words shows them as a tooltip. The tooltip is hidden first so a
    // leftover one cannot pass the wait.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(error).center());
    EXPECT_TRUE(WaitFor([] { return QToolTip::isVisible(); }, 2000));
    EXPECT_EQ(QToolTip::text().toStdString(), words);
    QToolTip::hideText();
    // A line without words shows nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    QTest::qWait(50);
    EXPECT_FALSE(QToolTip::isVisible());
}

// A close request during a run is answered: declined, nothing happens; accepted,
// the program ends with the run, saving the log as "Koniec" would.
TEST(ReinstallWindow, CloseDuringARunAsksAndEndsWithTheRun) {
    // Runs once declining and once accepting the close question. Each pass gets its own home, jobs
    // and window.
    for (const bool accept : {false, true}) {
        Home home;
        FakeJobs fake;
        fake.hold = true;
        fake.later = {"posledný riadok"};
        BoxAnswerer answerer(accept ? QMessageBox::Yes : QMessageBox::No);
        ReinstallWindow w(home.files(), fake.jobs());
        w.show();
        // Three lines mean the job is waiting in its hold loop, so the close request comes during
        // the run.
        ASSERT_TRUE(WaitFor([&] { return w.logLines().size() == 3; }));
        w.close();
        ASSERT_EQ(answerer.boxes.size(), 1u);
        EXPECT_EQ(answerer.boxes[0].text,
                  "Práca s databázami ešte beží a nedá sa prerušiť; program sa ukončí, keď skončí.\nUkončiť program ?");
        EXPECT_EQ(answerer.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.working());
        fake.hold = false;
        ASSERT_TRUE(WaitFor([&] { return !w.working(); }));
        QApplication::processEvents();
        // Accepting closes the window only when the run ends. Declining leaves it open.
        EXPECT_EQ(w.isVisible(), !accept) << accept;
        EXPECT_EQ(answerer.boxes.size(), 1u) << "no second question";
        // The log is saved only when the program ends, and then it includes the line logged after
        // release.
        EXPECT_EQ(fs::exists(home.dir / "LOGS" / "Tolvask13.log"), accept);
        if (accept) {
            EXPECT_EQ(FileLines(home.dir / "LOGS" / "Tolvask13.log").back(), "posledný riadok");
        }
    }
}

// While the code-list creator runs the window takes no input; the log says why
// it runs; the window is enabled again when it ends.
TEST(ReinstallWindow, WindowTakesNoInputWhileTheCreatorRuns) {
    Home home;
    FakeJobs fake;
    std::atomic<bool> inCreator{false}, release{false};
    std::string pathGiven;
    ToolJobs jobs = fake.jobs();
    // The creator blocks until release, so the window's state while it runs can be checked.
    jobs.makeCodeLists = [&](const std::string& path, RunObserver&) {
        pathGiven = path;
        inCreator = true;
        while (!release) QThread::msleep(2);
    };
    BoxAnswerer answerer;
    ReinstallWindow w(home.files(), jobs);
    const std::string path = (home.data / "RObyv-13" / "StatCis.add").string() + ";D";
    // During calls the window's own makeCodeLists from the job's thread. The window logs a line
    // and passes the whole path on.
    fake.during = [&](RunObserver& ui) { w.makeCodeLists(path, ui); };
    w.show();
    ASSERT_TRUE(WaitFor([&] { return inCreator.load(); }));
    QApplication::processEvents();
    EXPECT_FALSE(w.isEnabled());
    EXPECT_EQ(pathGiven, path);
    // The ";D" after the path reaches the creator but not the log line. The line names the
    // directory and the file without it.
    EXPECT_EQ(w.logLines().back(), "Chýba databáza štatistických číselníkov " + (home.data / "RObyv-13").string() +
                                       "/StatCis.add, vytvára ju program Velmora13...");
    // The creator's line is black, unlike error or connect lines.
    EXPECT_EQ(w.logList()->item(w.logList()->count() - 1)->foreground().color(), QColor(0, 0, 0));
    release = true;
    ASSERT_TRUE(WaitFor([&] { return !w.working(); }));
    EXPECT_TRUE(w.isEnabled());
}

// Enter on a question that deletes data answers No; the run's own question
// keeps Yes.
TEST(ReinstallWindow, QuestionThatDeletesDataDefaultsToNo) {
    Home home;
    fs::create_directories(home.dir / "LOGS");
    std::ofstream(home.dir / "LOGS" / "Tolvask13.log") << "x\n";
    FakeJobs fake;
    // Every question is declined. Only the default buttons differ between the two, and the log
    // keeps its saved line.
    BoxAnswerer no(QMessageBox::No);
    ReinstallWindow w(home.files(), fake.jobs());
    w.show();
    w.emptyAction()->trigger();
    ASSERT_TRUE(WaitFor([&] { return fake.emptyings == 1 && !w.working(); }));
    w.importButton()->click();
    ASSERT_TRUE(WaitFor([&] { return fake.reinstalls == 1 && !w.working(); }));
    ASSERT_EQ(no.boxes.size(), 2u);
    EXPECT_EQ(no.boxes[0].text, "Vymazať údaje z tabuliek a tým sprístupniť prevod údajov ?");
    EXPECT_EQ(no.boxes[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(no.boxes[1].text, "Spustiť prevod údajov ?");
    EXPECT_EQ(no.boxes[1].defaultButton, QMessageBox::Yes);
    EXPECT_EQ(w.logLines(), std::vector<std::string>{"x"});
}

// New lines are followed only while the view is at the bottom: a user who
// scrolled up keeps reading where they are.
TEST(ReinstallWindow, ViewKeepsItsPositionWhenScrolledUp) {
    Home home;
    FakeJobs fake;
    fake.lines.clear();
    for (int i = 0; i < 200; ++i) fake.lines.push_back("riadok " + std::to_string(i));
    for (int i = 0; i < 50; ++i) fake.later.push_back("neskôr " + std::to_string(i));
    fake.hold = true;
    BoxAnswerer answerer;
    ReinstallWindow w(home.files(), fake.jobs());
    w.show();
    // 200 lines while the job holds, with the 50 later lines still to come.
    ASSERT_TRUE(WaitFor([&] { return w.logLines().size() == 200; }));
    QApplication::processEvents();
    QScrollBar* bar = w.logList()->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum()) << "followed while at the bottom";
    // Scrolled up before release, the view must stay at 10 while the 50 later lines arrive.
    bar->setValue(10);
    fake.hold = false;
    ASSERT_TRUE(WaitFor([&] { return !w.working(); }));
    QTest::qWait(50);
    EXPECT_EQ(w.logLines().size(), 250u);
    EXPECT_EQ(bar->value(), 10);

    // Back at the bottom, the view follows again.
    bar->setValue(bar->maximum());
    // With later cleared, the second run logs only the 200 default lines. The view, back at the
    // bottom, must end at the new maximum.
    fake.later.clear();
    fake.hold = false;
    w.importButton()->click();
    ASSERT_TRUE(WaitFor([&] { return fake.reinstalls == 2 && !w.working(); }));
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());
}

// Without a printer the log goes to a PDF file the user names; a long line is
// wrapped, not cut; a target that cannot be written is reported in a box.
TEST(ReinstallWindow, PrintingWithoutAPrinterWritesAPdfAndReportsFailures) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty()) << "poppler-utils (tools/install-deps.sh)";
    Home home;
    FakeJobs fake;
    const std::string wide = "Kopírujem tabuľku Osoby.adt (12345 zázn.) " + std::string(60, '.') +
                             " a ešte ďalší text za koncom strany [Kód: 7200]";
    // Long enough to be wrapped on the page; the assertion keeps the string from being shortened
    // by accident.
    ASSERT_GE(QString::fromStdString(wide).size(), 133);
    fake.lines = {"prvý", wide, "posledný"};
    fake.appended = "";
    BoxAnswerer answerer;
    ReinstallWindow w(home.files(), fake.jobs());
    w.show();
    ASSERT_TRUE(WaitFor([&] { return fake.reinstalls == 1 && !w.working(); }));

    const fs::path pdf = home.dir / "protokol.pdf";
    // The file dialog runs its own loop inside trigger, so a timer selects the target file and
    // accepts the dialog from within that loop.
    QTimer picker;
    picker.setInterval(10);
    QObject::connect(&picker, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(top);
            if (!dialog || !dialog->isVisible()) continue;
            dialog->selectFile(QString::fromStdString(pdf.string()));
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    picker.start();
    w.printAction()->trigger();
    picker.stop();
    // The answerer's Yes to the no-printer question is what opens the file dialog.
    ASSERT_EQ(answerer.texts(), QStringList{"Nie je nastavená žiadna tlačiareň.\nUložiť protokol do súboru PDF ?"});
    ASSERT_TRUE(fs::exists(pdf));
    QProcess text;
    text.start("pdftotext", {QString::fromStdString(pdf.string()), "-"});
    ASSERT_TRUE(text.waitForFinished(20000));
    QStringList printed;
    for (const QString& l : QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!l.trimmed().remove(QLatin1Char('\f')).isEmpty()) printed << l.trimmed().remove(QLatin1Char('\f'));
    ASSERT_GE(printed.size(), 4) << printed.join(" | ").toStdString() << ": the wide line takes two printed lines";
    EXPECT_EQ(printed.first(), "prvý");
    EXPECT_EQ(printed.last(), "posledný");
    // The wrapped pieces are joined and spaces dropped on both sides, so the comparison does not
    // depend on where the wrap fell.
    const QString middle = printed.mid(1, printed.size() - 2).join(QString());
    EXPECT_EQ(middle.simplified().remove(QLatin1Char(' ')), QString::fromStdString(wide).remove(QLatin1Char(' ')));

    // A file that cannot be written: a box says so.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    // A directory that does not exist makes the PDF file impossible to write.
    printer.setOutputFileName(QString::fromStdString((home.dir / "chýba" / "x.pdf").string()));
    EXPECT_FALSE(w.printLog(printer));
    ASSERT_EQ(answerer.boxes.size(), 2u);
    // The failure adds a second, critical box naming the target.
    EXPECT_EQ(answerer.boxes[1].icon, QMessageBox::Critical);
    EXPECT_EQ(answerer.boxes[1].text, "Protokol sa nepodarilo vytlačiť na " +
                                          QString::fromStdString((home.dir / "chýba" / "x.pdf").string()) + " !");
}

// A run refused before its log begins leaves the reason in the log too, under
// the last run's log; so does a warning about the settings at start.
TEST(ReinstallWindow, RefusalsReachTheLogUnderTheSavedOne) {
    Home home;
    fs::create_directories(home.dir / "LOGS");
    std::ofstream(home.dir / "LOGS" / "Tolvask13.log") << "predošlý protokol\n";
    FakeJobs fake;
    fake.beforeLog = "Súbor /d/organizacie.csv, riadok 2: úvodzovky otvorené na tomto riadku nie sú ukončené";
    BoxAnswerer answerer;
    {
        ReinstallWindow w(home.files(), fake.jobs());
        w.show();
        w.importButton()->click();
        ASSERT_TRUE(WaitFor([&] { return fake.reinstalls == 1 && !w.working(); }));
        EXPECT_EQ(answerer.texts(), QStringList{QString::fromStdString(fake.beforeLog)});
        // The refusal is logged under the saved line with the error prefix and coloured red.
        EXPECT_EQ(w.logLines(), (std::vector<std::string>{"predošlý protokol", "[Chyba]: " + fake.beforeLog}));
        EXPECT_EQ(w.logList()->item(1)->foreground().color(), QColor(255, 0, 0));

        // A refusal in two lines, a warning's "POZOR !" left out of the log.
        fake.beforeLog = "POZOR ! V adresári /d/RObyv-12/ nie je žiadna databáza organizácie !\nSkontrolujte DataPath.";
        w.importButton()->click();
        ASSERT_TRUE(WaitFor([&] { return fake.reinstalls == 2 && !w.working(); }));
        EXPECT_EQ(w.logLines().size(), 4u);
        // "POZOR ! " is dropped from the first line. The second line is indented by nine spaces to
        // sit under the text after "[Chyba]: ".
        EXPECT_EQ(w.logLines()[2], "[Chyba]: V adresári /d/RObyv-12/ nie je žiadna databáza organizácie !");
        EXPECT_EQ(w.logLines()[3], "         Skontrolujte DataPath.");
    }
    // At start: settings that cannot work leave their line under the saved log.
    home.settings("");
    BoxAnswerer again;
    ReinstallWindow w(home.files(), fake.jobs());
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.logLines().size(), 3u);
    EXPECT_EQ(w.logLines()[0], "predošlý protokol");
    // The start-up warning is logged under the saved log without "POZOR ! ". That gives three
    // lines, the last being the settings-file line.
    EXPECT_EQ(w.logLines()[1], "[Chyba]: Hlavný adresár databáz modulu Register obyvateľov \"\" nenájdený !");
}

// Qt's standard buttons speak Slovak once the programs' translations are loaded.
TEST(ReinstallWindow, StandardButtonsAreSlovak) {
    if (widgets::SlovakQtTranslationFile().isEmpty())
        GTEST_SKIP() << "qtbase_sk.qm not found: the Debian package qt6-translations-l10n is not installed";
    widgets::UseSlovakQtTexts();
    QTranslator* translator = widgets::SlovakQtTranslator(*qApp);
    ASSERT_NE(translator, nullptr);
    QMessageBox box(QMessageBox::Question, "t", "?", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Detailed text adds a button that has no standard button. That is how the loop below finds
    // it.
    box.setDetailedText("podrobnosti servera");
    const QString yes = box.button(QMessageBox::Yes)->text(), no = box.button(QMessageBox::No)->text(),
                  cancel = box.button(QMessageBox::Cancel)->text();
    QString details;
    for (QAbstractButton* b : box.buttons())
        if (box.standardButton(b) == QMessageBox::NoButton) details = b->text();
    // The translator is removed before the checks so later tests in the same process see the
    // default texts.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_EQ(yes.toStdString(), "Án&o");
    EXPECT_EQ(no.toStdString(), "&Nie");
    EXPECT_EQ(cancel.toStdString(), "Zrušiť");
    EXPECT_FALSE(details.isEmpty());
    EXPECT_FALSE(details.contains("Details")) << details.toStdString();
}
