// What the two creators' windows show before anything runs.

#include "cluster.h"
#include "support.h"

#include <QDesktopServices>
#include <QTemporaryDir>
#include <QUrl>

#include <fstream>

#include <gtest/gtest.h>

namespace robyv::test {
namespace {

using wizard::CreatorWindow;
using B = CreatorWindow::Button;

QString U(const char* s) { return QString::fromUtf8(s); }

QString LabelText(const QWidget& parent, const char* name) {
    const auto* l = parent.findChild<QLabel*>(QLatin1String(name));
    return l ? l->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

std::unique_ptr<CreatorWindow> Open(const wizard::CreatorDefinition& creator, const std::string& path,
                                    const std::filesystem::path& helpFile = {}) {
    return std::make_unique<CreatorWindow>(creator, wizard::CommandLine{path, 0, "RObyv"},
                                           wizard::WindowOptions{OfflineSecrets(), helpFile});
}

struct Texts {
    const wizard::CreatorDefinition& creator;
    const char* title;
    int fontPixels;
    const char* heading;
    const char* intro;
    const char* note;
    const char* progressSubtitle;
    std::vector<const char*> rows;
};

TEST(Window, ShowsEachCreatorsTexts) {
    const std::vector<Texts> cases{
        {wizard::PopulationCreator(),
         "Vytvorenie databázy obyvateľov",
         13,
         "Vytvorenie databázy obyvateľov Quorin - RObyv !",
         "     Databáza obyvateľov na predvolenej adrese pre aktuálny kód obce a verziu programu neexistuje. "
         "Kliknutím na tlačidlo \"Ďalej>\" program vytvorí databázu:",
         "     V prípade, že novú databázu vytvoriť nechcete, kliknite na tlačidlo \"Prerušiť\". ",
         "Databáza obyvateľov",
         {"Vytvorenie databázy", "Kontrola pripojenia", "Vytvorenie tabuliek databázy", "Vytvorenie funkcií",
          "Vytvorenie pohľadov", "Vytvorenie uložených procedúr", "Vytvorenie používateľov databázy"}},
        {wizard::CodeListCreator(),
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
        EXPECT_EQ(w->size(), QSize(593, 400));
        EXPECT_EQ(w->minimumSize(), w->maximumSize());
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
        for (const QWidget* page : {w->welcomePage(), w->progressPage()})
            EXPECT_EQ(LabelText(*page, "HeaderTitle"), U("Quorin - Register obyvateľov"));
        EXPECT_EQ(LabelText(*w->welcomePage(), "HeaderSubtitle"), U("Vytvorenie prázdnej databázy"));
        EXPECT_EQ(LabelText(*w->progressPage(), "HeaderSubtitle"), U(t.progressSubtitle));

        ASSERT_EQ(w->rowCount(), static_cast<int>(t.rows.size()));
        for (int i = 0; i < w->rowCount(); ++i) {
            EXPECT_EQ(w->rowLabel(i)->text(), U(t.rows[i]));
            EXPECT_FALSE(w->rowLabel(i)->isEnabled());
            EXPECT_EQ(MarkOf(w->rowPicture(i)), Mark::None);
        }
        EXPECT_TRUE(w->memo()->toPlainText().isEmpty());
        EXPECT_TRUE(w->memo()->isReadOnly());
        EXPECT_EQ(w->memo()->focusPolicy(), Qt::NoFocus);

        EXPECT_EQ(w->button(B::Back)->text(), U("< &Späť"));
        EXPECT_EQ(w->button(B::Next)->text(), U("&Ďalej >"));
        EXPECT_EQ(w->button(B::Finish)->text(), U("&Dokončiť"));
        EXPECT_EQ(w->button(B::Cancel)->text(), U("Prerušiť"));
        EXPECT_EQ(w->button(B::Help)->text(), U("&Pomocník"));
        EXPECT_EQ(VisibleButtons(*w), (std::vector<B>{B::Next, B::Cancel, B::Help}));
    }
}

TEST(Window, ShowsThePathCutAtItsFirstSemicolon) {
    const std::vector<std::pair<std::string, const char*>> cases{
        {"/data/v13/RObyv.add;D", "/data/v13/RObyv.add"},
        {"/data/v13/RObyv.add", "/data/v13/RObyv.add"},
        {"/data/a;b/RObyv.add;D", "/data/a"},
        {"/data/Obec Štrba/RObyv.add;D;x", "/data/Obec Štrba/RObyv.add"},
    };
    for (const auto& [given, shown] : cases) {
        const auto w = Open(wizard::PopulationCreator(), given);
        EXPECT_EQ(LabelText(*w, "PanelCesta"), U(shown));
        EXPECT_EQ(LabelText(*w, "LabelCesta"), U("Databáza: ") + U(shown));
    }
}

TEST(Window, CancelOnTheWelcomePageClosesTheWindowWithoutRunning) {
    const auto w = Open(wizard::PopulationCreator(), "/nowhere/RObyv.add");
    w->show();
    w->button(B::Cancel)->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_EQ(w->state(), CreatorWindow::State::Welcome);
}

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

TEST(Window, HelpOpensTheHelpFileWhenItIsThere) {
    QTemporaryDir dir;
    const std::filesystem::path help = std::filesystem::path(dir.path().toStdString()) / "Zarnik.chm";
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    const auto w = Open(wizard::PopulationCreator(), "/nowhere/RObyv.add", help);
    w->show();

    w->button(B::Help)->click();
    EXPECT_TRUE(catcher.urls.isEmpty());  // no file, nothing to open

    std::ofstream(help) << "help";
    w->button(B::Help)->click();
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(QString::fromStdString(help.string())));
    EXPECT_EQ(w->currentPage(), w->welcomePage());
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

}  // namespace
}  // namespace robyv::test

#include "window_test.moc"
