// What the two creators' windows show before anything runs.

#include "cluster.h"
#include "db/dictionary.h"
#include "support.h"

#include "help.h"
#include "reinstall_window.h"
#include "tool_settings.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrl>

#include <array>
#include <fstream>

#include <gtest/gtest.h>

namespace robyv::test {
namespace {

namespace fs = std::filesystem;
using creation::CreatorWindow;
using B = CreatorWindow::Button;

// Reads literals as UTF-8 so that expected texts with Slovak diacritics compare equal to the
// window's QStrings.
QString U(const char* s) { return QString::fromUtf8(s); }

// Looks up a label by object name. A missing label yields "<missing NAME>" instead of a null
// dereference, so the failing EXPECT names the label.
QString LabelText(const QWidget& parent, const char* name) {
    const auto* l = parent.findChild<QLabel*>(QLatin1String(name));
    return l ? l->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

// Opens a window with offline secrets and connection type 0, for tests that never start the steps.
std::unique_ptr<CreatorWindow> Open(const creation::CreatorDefinition& creator, const std::string& path) {
    return std::make_unique<CreatorWindow>(creator, creation::CommandLine{path, 0, "RObyv"},
                                           creation::WindowOptions{OfflineSecrets(), {}});
}

// Everything one creator's window should show before a run, kept as UTF-8 literals.
struct Texts {
    const creation::CreatorDefinition& creator;
    const char* title;
    int fontPixels;
    const char* heading;
    const char* intro;
    const char* note;
    const char* progressSubtitle;
    std::vector<const char*> rows;
};

TEST(Window, ShowsEachCreatorsTexts) {
    // Two cases: the population creator with a 13-pixel font and seven rows, and the code-list
    // creator with an 11-pixel font and four rows.
    const std::vector<Texts> cases{
        {creation::PopulationCreator(),
         "Vytvorenie databázy obyvateľov",
         13,
         "Vytvorenie databázy obyvateľov Quorin - RObyv !",
         "     Databáza obyvateľov na predvolenej adrese pre aktuálny kód obce a verziu programu neexistuje. "
         "Kliknutím na tlačidlo \"Ďalej>\" program vytvorí databázu:",
         "     V prípade, že novú databázu vytvoriť nechcete, kliknite na tlačidlo \"Prerušiť\". ",
         "Databáza obyvateľov",
         {"Vytvorenie databázy", "Kontrola pripojenia", "Vytvorenie tabuliek databázy", "Vytvorenie funkcií",
          "Vytvorenie pohľadov", "Vytvorenie uložených procedúr", "Vytvorenie používateľov databázy"}},
        {creation::CodeListCreator(),
         "Vytvorenie databázy štatistických číselníkov",
         11,
         "Vytvorenie databázy štatistických číselníkov !",
         "     Databáza štatistických číselníkov na predvolenej adrese pre aktuálnu verziu programu neexistuje. "
         "Kliknutím na tlačidlo \"Ďalej>\" program vytvorí databázu:",
         "     V prípade, že chcete program pripojiť na existujúcu databázu (napr. na inom počítači), kliknite na "
         "tlačidlo \"Prerušiť\".  Zmeniť cestu pre hlavný adresár databázy môžete spustením programu Správa databáz "
         "(Kestrin.exe).",
         "Štatistické číselníky",
         {"Vytvorenie databázy", "Kontrola pripojenia", "Vytvorenie tabuliek databázy",
          "Vytvorenie používateľov databázy"}},
    };
    for (const Texts& t : cases) {
        SCOPED_TRACE(t.title);
        const auto w = Open(t.creator, "/data/v13/RObyv.add");
        w->show();
        EXPECT_EQ(w->windowTitle(), U(t.title));
        // A fixed size of 593x400, with equal minimum and maximum sizes, so the user cannot resize
        // the window.
        EXPECT_EQ(w->size(), QSize(593, 400));
        EXPECT_EQ(w->minimumSize(), w->maximumSize());
        // None of the close, system-menu, minimize or maximize hints are set, so only the bar's
        // buttons leave the window, and it stays on top.
        EXPECT_FALSE(w->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(w->font().pixelSize(), t.fontPixels);

        EXPECT_EQ(w->currentPage(), w->welcomePage());
        EXPECT_EQ(LabelText(*w, "LabelUvod"), U(t.heading));
        EXPECT_EQ(LabelText(*w, "LabelPopis1"), U(t.intro));
        EXPECT_EQ(LabelText(*w, "LabelPopis3"), U(t.note));
        EXPECT_EQ(LabelText(*w, "LabelUvodTextDalej"), U("Pre pokračovanie kliknite na tlačidlo \"Ďalej>\""));
        EXPECT_EQ(LabelText(*w, "LabelUvodtextPrerusit"), U("Ak nechcete pokračovať, kliknite na \"Prerušiť\""));
        // Both pages share one header title. The welcome subtitle is the same for every creator,
        // while the progress subtitle depends on the creator.
        for (const QWidget* page : {w->welcomePage(), w->progressPage()})
            EXPECT_EQ(LabelText(*page, "HeaderTitle"), U("Quorin - Register obyvateľov"));
        EXPECT_EQ(LabelText(*w->welcomePage(), "HeaderSubtitle"), U("Vytvorenie prázdnej databázy"));
        EXPECT_EQ(LabelText(*w->progressPage(), "HeaderSubtitle"), U(t.progressSubtitle));

        // The ASSERT keeps t.rows[i] below in range.
        ASSERT_EQ(w->rowCount(), static_cast<int>(t.rows.size()));
        for (int i = 0; i < w->rowCount(); ++i) {
            EXPECT_EQ(w->rowLabel(i)->text(), U(t.rows[i]));
            // Before a run every row is disabled, shows its idle caption and has no mark.
            EXPECT_FALSE(w->rowLabel(i)->isEnabled());
            EXPECT_EQ(MarkOf(w->rowPicture(i)), Mark::None);
        }
        EXPECT_TRUE(w->memo()->toPlainText().isEmpty());
        EXPECT_TRUE(w->memo()->isReadOnly());
        // The memo is read-only and takes no focus, so only the run writes to it.
        EXPECT_EQ(w->memo()->focusPolicy(), Qt::NoFocus);

        // '&' sets each keyboard mnemonic; Cancel has none.
        EXPECT_EQ(w->button(B::Back)->text(), U("< &Späť"));
        EXPECT_EQ(w->button(B::Next)->text(), U("&Ďalej >"));
        EXPECT_EQ(w->button(B::Finish)->text(), U("&Dokončiť"));
        EXPECT_EQ(w->button(B::Cancel)->text(), U("Prerušiť"));
        EXPECT_EQ(w->button(B::Help)->text(), U("&Pomocník"));
        // The welcome page hides Back and Finish.
        EXPECT_EQ(VisibleButtons(*w), (std::vector<B>{B::Next, B::Cancel, B::Help}));
    }
}

// The shown path is everything before the first ';', even one inside a folder name. For example,
// "/data/a;b/RObyv.add;D" shows "/data/a", and a path with no ';' is shown whole.
TEST(Window, ShowsThePathCutAtItsFirstSemicolon) {
    const std::vector<std::pair<std::string, const char*>> cases{
        {"/data/v13/RObyv.add;D", "/data/v13/RObyv.add"},
        {"/data/v13/RObyv.add", "/data/v13/RObyv.add"},
        {"/data/a;b/RObyv.add;D", "/data/a"},
        {"/data/Obec Štrba/RObyv.add;D;x", "/data/Obec Štrba/RObyv.add"},
    };
    for (const auto& [given, shown] : cases) {
        const auto w = Open(creation::PopulationCreator(), given);
        // PanelCesta shows the bare path, and LabelCesta shows it after the "Databáza: " prefix.
        EXPECT_EQ(LabelText(*w, "PanelCesta"), U(shown));
        EXPECT_EQ(LabelText(*w, "LabelCesta"), U("Databáza: ") + U(shown));
    }
}

// Cancel before Next hides the window and rejects it, and the state stays Welcome, which proves no
// step ran.
TEST(Window, CancelOnTheWelcomePageClosesTheWindowWithoutRunning) {
    const auto w = Open(creation::PopulationCreator(), "/nowhere/RObyv.add");
    w->show();
    w->button(B::Cancel)->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_EQ(w->state(), CreatorWindow::State::Welcome);
}

// Stands in for the browser: records the pages it is asked to show.
struct Browser {
    // Each URL the window asks for is recorded in order. works is what the opener reports back, so
    // false acts like a browser that fails to open.
    std::vector<QUrl> urls;
    bool works = true;
    widgets::UrlOpener opener() {
        // The lambda captures this, so the Browser must outlive any window given its opener.
        return [this](const QUrl& url) {
            urls.push_back(url);
            return works;
        };
    }
};

// Shows and activates the window, then waits until it really is active, so that window-level key
// handling such as F1 can take effect.
void Activate(QWidget& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

TEST(Help, TheButtonAndF1OpenTheCreatorsOwnPage) {
    // Each creator's help page is named after its programName with ".html".
    for (const creation::CreatorDefinition* creator : {&creation::PopulationCreator(), &creation::CodeListCreator()}) {
        SCOPED_TRACE(creator->programName);
        Browser browser;
        // The empty second option keeps the default help page; the opener routes page requests to
        // the Browser.
        CreatorWindow w(*creator, creation::CommandLine{"/nowhere/X.add", 0, "RObyv"},
                        creation::WindowOptions{OfflineSecrets(), {}, browser.opener(), {}});
        // the program's own page, where the build and the package put it
        const fs::path page = w.help()->page();
        EXPECT_EQ(page, widgets::HelpPageOf(creator->programName));
        EXPECT_EQ(page.filename(), creator->programName + ".html");
        // The page must exist on disk where the build put it, not only be named.
        ASSERT_TRUE(fs::is_regular_file(page)) << page;
        Activate(w);

        // The button and F1 must each request the same file URL once, and neither may leave the
        // welcome page.
        w.button(B::Help)->click();
        QTest::keyClick(&w, Qt::Key_F1);
        const QUrl url = QUrl::fromLocalFile(QString::fromStdString(page.string()));
        EXPECT_EQ(browser.urls, (std::vector<QUrl>{url, url}));
        EXPECT_EQ(w.currentPage(), w.welcomePage());
    }
}

TEST(Help, F1InTheReinstallationWindowOpensItsPage) {
    // A temporary home with an RObyv.ini whose DataPath names a folder that does not exist, and
    // connection type 0.
    QTemporaryDir home;
    const fs::path dir = home.path().toStdString();
    std::ofstream(dir / "RObyv.ini") << "[Params]\nDataPath=" << (dir / "none").string() << "/\nConnType=0\n";
    // Both callbacks do nothing, so no reinstall work starts.
    reinstall::ReinstallWindow w(reinstall::ToolFiles(dir, dir / "ads.ini"),
                                 {[](RunObserver&, bool) {}, [](RunObserver&) {}, {}});
    BoxWatcher boxes;  // the settings' complaint
    // The reinstall window's help link must point at the Tolvask13 page, and that page must exist.
    auto* help = w.findChild<widgets::HelpLink*>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->page(), widgets::HelpPageOf("Tolvask13"));
    ASSERT_TRUE(fs::is_regular_file(help->page())) << help->page();
    Browser browser;
    // The opener is replaced after construction, so only requests made from here on are recorded.
    help->setOpener(browser.opener());
    Activate(w);

    // F1 pressed inside the log list, not on the window itself, must still open the page.
    QTest::keyClick(w.logList(), Qt::Key_F1);
    EXPECT_EQ(browser.urls, std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(help->page().string()))});
}

// Three cases. A missing page file never reaches the browser and shows an information box. A
// failing browser is asked once and the box follows. A working browser is asked once and no box
// appears. Each box names the page path.
TEST(Help, APageThatCannotBeShownIsABoxNamingIt) {
    QTemporaryDir dir;
    const fs::path there = fs::path(dir.path().toStdString()) / "Zarnik13.html";
    // A real page in a temporary folder, so the browser cases have a file that exists.
    std::ofstream(there) << "<h1>Zarnik13</h1>";
    struct Case {
        const char* name;
        fs::path page;
        bool browserWorks;
        std::size_t asked;
        const char* says;
    };
    const std::vector<Case> cases{
        {"not installed", there.parent_path() / "missing.html", true, 0, "nie je nainštalovaný"},
        {"no browser", there, false, 1, "nedá otvoriť"},
        {"shown", there, true, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Browser browser;
        browser.works = c.browserWorks;
        const auto w = std::make_unique<CreatorWindow>(
            creation::PopulationCreator(), creation::CommandLine{"/nowhere/RObyv.add", 0, "RObyv"},
            creation::WindowOptions{OfflineSecrets(), c.page, browser.opener(), {}});
        w->show();
        BoxWatcher watcher;
        w->button(B::Help)->click();
        // asked counts opener calls. It is 0 for the missing file, so the window checks that the
        // file exists before asking the browser.
        EXPECT_EQ(browser.urls.size(), c.asked);
        // In the successful case there must be no box, and the remaining checks are skipped.
        if (!c.says) {
            EXPECT_TRUE(watcher.boxes.empty());
            continue;
        }
        ASSERT_EQ(watcher.boxes.size(), 1u);
        EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::Information);
        EXPECT_TRUE(watcher.boxes[0].text.contains(U(c.says))) << watcher.boxes[0].text.toStdString();
        EXPECT_TRUE(watcher.boxes[0].text.contains(QString::fromStdString(c.page.string())));
    }
}

// Every link between the shipped pages leads to a page that ships.
TEST(Help, ThePagesLinkOnlyToPagesThatShip) {
    // The help pages in the source tree under docs/help.
    const fs::path dir = fs::path(ROBYV_SOURCE_DIR) / "docs" / "help";
    // Captures the local part of each href or src. Anything after '#' is cut, so "a.html#x" checks
    // a.html, and a link that starts with '#' is not matched at all.
    const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"#:]+)"));
    int links = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".html") continue;
        std::ifstream in(entry.path());
        const QString text = QString::fromStdString(std::string{std::istreambuf_iterator<char>(in), {}});
        EXPECT_TRUE(text.contains(QStringLiteral("<html lang=\"sk\">"))) << entry.path();
        // links counts every match across all pages. The final check needs at least one, so an
        // empty or wrong folder cannot pass unnoticed.
        for (auto m = link.globalMatch(text); m.hasNext(); ++links) {
            const fs::path target = dir / m.next().captured(1).toStdString();
            EXPECT_TRUE(fs::is_regular_file(target)) << entry.path() << " -> " << target;
        }
    }
    EXPECT_GT(links, 0);
}

// The error box of a failed step, as the user meets it: the specified text,
// the server's words behind "Podrobnosti", and the file they are kept in.
TEST(FailureBox, TheServersWordsAreBehindASlovakButton) {
    QStringList captions;
    QString informative, details;
    bool shownAfterClick = false;
    // A zero-delay timer fires from inside the box's own event loop, so these checks run while
    // ShowFailureBox is still waiting for an answer.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        informative = box->informativeText();
        details = box->detailedText();
        auto* more = box->findChild<QAbstractButton*>(QStringLiteral("DetailsButton"));
        ASSERT_NE(more, nullptr);
        // The details toggle's caption is recorded before it is clicked, after the details are
        // shown, and after they are hidden again.
        captions << more->text();
        more->click();
        QApplication::processEvents();
        // After the first click the details text must actually be visible.
        shownAfterClick = box->findChild<QTextEdit*>()->isVisible();
        captions << more->text();
        // The picture in docs/screenshots: ROBYV_SCREENSHOTS=docs/screenshots window_tests
        const QPixmap shot = box->grab();
        EXPECT_FALSE(shot.isNull());
        // The grab is saved only when ROBYV_SCREENSHOTS names a folder.
        if (const QByteArray to = qgetenv("ROBYV_SCREENSHOTS"); !to.isEmpty()) {
            EXPECT_TRUE(shot.save(QString::fromLocal8Bit(to) + QStringLiteral("/creator-error-box.png")));
        }
        more->click();
        QApplication::processEvents();
        captions << more->text();
        // Every other button caption is collected too, so the loop at the end can check that no
        // caption says "Details".
        for (QAbstractButton* b : box->buttons()) captions << b->text();
        box->button(QMessageBox::Ok)->click();
    });
    // Arguments are the title, the error text, the server's words for the details, and the log
    // file path to cite.
    creation::ShowFailureBox(nullptr, U("Vytvorenie databázy obyvateľov"), U("Tabuľka nenájdená ! [Kód: 2122]"),
                           U("relation \"probe_missing\" does not exist"), U("/home/u/.local/state/robyv/LOGS/Zarnik13.log"));
    // Fewer than three captions means the lambda stopped early at a failed ASSERT.
    ASSERT_GE(captions.size(), 3);
    EXPECT_EQ(captions.mid(0, 3), (QStringList{U("Podrobnosti"), U("Skryť podrobnosti"), U("Podrobnosti")}));
    EXPECT_TRUE(shownAfterClick);
    EXPECT_EQ(details, U("relation \"probe_missing\" does not exist"));
    // The informative text must name the log file, so the user knows where the details are kept.
    EXPECT_TRUE(informative.contains(U("/home/u/.local/state/robyv/LOGS/Zarnik13.log"))) << informative.toStdString();
    for (const QString& c : captions) EXPECT_FALSE(c.contains(QStringLiteral("Details"))) << c.toStdString();
}

// ---------------------------------------------------------------- runs on the server

void SetAlias(const std::string& alias, const fs::path& path) {
    IniFile ini(AdsIniPath());
    ini.setValue("Databases", alias, path.string() + ";D");
    ini.save();
}

// Like WindowRun, but without tracking close attempts.
struct CreatorRun {
    std::unique_ptr<CreatorWindow> window;
    std::vector<SeenBox> boxes;
};

// Next, and wait until the run has ended, answering every box with OK.
CreatorRun RunCreator(const creation::CreatorDefinition& creator, const fs::path& path, const fs::path& failureLog) {
    CreatorRun run;
    // Connection type 0. The opener always reports success, and failureLog is where the server's
    // words are written.
    run.window = std::make_unique<CreatorWindow>(
        creator, creation::CommandLine{path.string() + ";D", 0, "RObyv"},
        creation::WindowOptions{TestCluster::instance().secrets(), {}, [](const QUrl&) { return true; }, failureLog});
    run.window->show();
    BoxWatcher watcher;
    run.window->button(B::Next)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.window->state() == CreatorWindow::State::Finished; }, 600000));
    QApplication::processEvents();
    run.boxes = watcher.boxes;
    return run;
}

// Reads the whole file into a string; a file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Sets the database version to 1.3. It serves as the first script of a run that must finish.
constexpr std::string_view kVersion13 =
    "SELECT system.sp_modifydatabase('Version_Major', '1'); SELECT system.sp_modifydatabase('Version_Minor', '3');";
constexpr std::string_view kTable = "CREATE TABLE probe_t (x int);";
// The server's words quote the public password, as a failing statement that carries it would.
constexpr std::string_view kTellsThePassword =
    "DO $$ BEGIN RAISE EXCEPTION 'odmietnuté: %', current_setting('robyv.public_password'); END $$;";
// Fails because probe_missing never exists.
constexpr std::string_view kMissing = "SELECT * FROM probe_missing;";
// A statement that does nothing, for steps that only need to succeed.
constexpr std::string_view kNothing = "SELECT 1;";

// The first code-list script fails with the public password in its message. Box details and log
// must show "***" in its place and contain none of the secrets.
TEST(CreatorFailure, TheServersWordsGoToTheLogForSupportWithoutPasswords) {
    TestCluster& cluster = TestCluster::instance();
    const fs::path folder = cluster.freshFolder("failure-log");
    // The log sits in a LOGS subfolder that has to be created for it.
    const fs::path path = folder / "StatCis.add", log = folder / "LOGS" / "Velmora13.log";
    const std::array<sql::Script, 2> scripts{{{"01", kTellsThePassword}, {"02", kTable}}};
    creation::CreatorDefinition creator = creation::CodeListCreator();
    creator.scripts = scripts;
    SetAlias(creator.alias, path);

    const CreatorRun run = RunCreator(creator, path, log);
    const std::string password = cluster.secrets().publicPassword;
    ASSERT_EQ(MemoLines(*run.window).size(), 1u);
    const QString memo = MemoLines(*run.window)[0];
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text, memo);  // the specified text, as before
    EXPECT_TRUE(run.boxes[0].details.contains(U("odmietnuté: ***"))) << run.boxes[0].details.toStdString();
    EXPECT_FALSE(run.boxes[0].details.contains(Q(password)));

    const std::string text = ReadAll(log);
    // The log must hold the program name, the database path, the failing step's row caption, the
    // memo text, the SQLSTATE P0001 and the masked message.
    EXPECT_NE(text.find("Velmora13"), std::string::npos) << text;
    EXPECT_NE(text.find("Databáza: " + path.string()), std::string::npos) << text;
    EXPECT_NE(text.find("Krok: Vytvorenie tabuliek databázy"), std::string::npos) << text;
    EXPECT_NE(text.find("Chyba: " + memo.toStdString()), std::string::npos) << text;
    EXPECT_NE(text.find("SQLSTATE: P0001"), std::string::npos) << text;
    EXPECT_NE(text.find("odmietnuté: ***"), std::string::npos) << text;
    for (const std::string* secret : {&cluster.secrets().adminPassword, &cluster.secrets().publicPassword,
                                      &cluster.secrets().adminInitialPassword})
        EXPECT_EQ(text.find(*secret), std::string::npos);
    // The log must not be readable or writable by group or others.
    EXPECT_EQ(fs::status(log).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);

    // a second failure is added below the first
    const fs::path second = folder / "second" / "StatCis.add";
    SetAlias(creator.alias, second);
    RunCreator(creator, second, log);
    const std::string both = ReadAll(log);
    EXPECT_NE(both.find(text), std::string::npos);
    EXPECT_NE(both.find("Databáza: " + second.string()), std::string::npos);
}

struct Unfinished {
    const char* name;
    const creation::CreatorDefinition& creator;
    std::vector<std::string_view> failing;  // the first run's scripts; one fails
};

// A run that stopped leaves a dictionary; the next run says what happened and
// what to do, and after `robyv drop` the creation starts afresh.
TEST(CreatorFailure, ARunAfterAnUnfinishedOneSaysHowToStartAgain) {
    // Two cases. The code-list run fails on its first script and leaves version 0.0. The
    // population run sets 1.3 first and then fails on its third script.
    TestCluster& cluster = TestCluster::instance();
    const std::vector<Unfinished> cases{
        // version 0.0: the tables script did not run
        {"code lists, tables", creation::CodeListCreator(), {kMissing, kTable}},
        // version 1.3 already, a later script failed
        {"population, views", creation::PopulationCreator(), {kVersion13, kTable, kMissing, kTable, kTable}},
    };
    for (const Unfinished& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = cluster.freshFolder("unfinished");
        const fs::path path = folder / "X.add";
        std::vector<sql::Script> failing, working;
        for (const auto& text : c.failing) failing.push_back({"x", text});
        // The working set has as many scripts as the failing one: the first sets version 1.3 and
        // the rest do nothing, so a complete run can mark every row.
        for (std::size_t i = 0; i < c.failing.size(); ++i) working.push_back({"x", i == 0 ? kVersion13 : kNothing});
        creation::CreatorDefinition creator = c.creator;
        creator.scripts = failing;
        SetAlias(creator.alias, path);
        // The first run must end with exactly one box, the failure, and leave an unfinished
        // dictionary.
        ASSERT_EQ(RunCreator(creator, path, folder / "x.log").boxes.size(), 1u);
        EXPECT_TRUE(creation::IsUnfinishedDictionary(path, cluster.secrets()));

        creator.scripts = working;
        // Rerunning on the unfinished dictionary must change no row or memo line. It must show one
        // information box with the advice, including "robyv drop" and the path, and offer only
        // Finish.
        const CreatorRun again = RunCreator(creator, path, folder / "x.log");
        EXPECT_EQ(Marks(*again.window), std::vector<Mark>(creator.rows.size(), Mark::None));
        EXPECT_TRUE(MemoLines(*again.window).empty());
        ASSERT_EQ(again.boxes.size(), 1u);
        EXPECT_EQ(again.boxes[0].icon, QMessageBox::Information);
        EXPECT_EQ(again.boxes[0].text, Q(db::UnfinishedAdvice(path.string(), creator.programName)));
        EXPECT_TRUE(again.boxes[0].text.contains(Q("robyv drop " + path.string())));
        EXPECT_EQ(VisibleButtons(*again.window), std::vector<B>{B::Finish});

        // Once the dictionary is dropped, the same working scripts must succeed on every row, with
        // no box, and leave it finished.
        db::DropDictionary(path, cluster.secrets(), false);
        const CreatorRun fresh = RunCreator(creator, path, folder / "x.log");
        EXPECT_EQ(Marks(*fresh.window), std::vector<Mark>(creator.rows.size(), Mark::Success));
        EXPECT_TRUE(fresh.boxes.empty());
        EXPECT_FALSE(creation::IsUnfinishedDictionary(path, cluster.secrets()));

        // a finished one is left alone without a word, as before
        const CreatorRun finished = RunCreator(creator, path, folder / "x.log");
        EXPECT_TRUE(finished.boxes.empty());
        EXPECT_TRUE(MemoLines(*finished.window).empty());
    }
}

}  // namespace
}  // namespace robyv::test
