/*
 * A two-page creation wizard: the welcome page shows the target path and the creator's texts, and
 * the progress page shows one row per step above a read-only memo. Next starts a
 * widgets::RunThread that calls RunCreation off the GUI thread. The thread's signals are queued to
 * slots that light rows, edit the memo and raise boxes, and boxes and questions block the worker
 * until the user answers. state_ moves from Welcome to Working to Finished; cancel, close and
 * done() are held back while the worker runs. CreatorMain builds the QApplication, checks the
 * command line through OpenCreator, and quits when the dialog finishes.
 */
#include "window.h"

#include "pictures.h"
#include "text.h"
#include "user_dirs.h"
#include "version.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>
#include <QUrl>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <iostream>

namespace robyv::creation {
namespace {

const QString kHeaderTitle = QStringLiteral("Quorin - Register obyvateľov");
const QString kWelcomeSubtitle = QStringLiteral("Vytvorenie prázdnej databázy");
const QString kNextHint = QStringLiteral("Pre pokračovanie kliknite na tlačidlo \"Ďalej>\"");
const QString kCancelHint = QStringLiteral("Ak nechcete pokračovať, kliknite na \"Prerušiť\"");
const QString kDatabasePrefix = QStringLiteral("Databáza: ");

// The page area is the window minus the button bar: 400 - 42 = 358 pixels tall.
constexpr int kWidth = 593, kHeight = 400, kButtonBar = 42;
constexpr int kPageHeight = kHeight - kButtonBar;
// kStrip is the width left of the welcome header where the watermark sits, and kHeader is the
// height of the white title band on both pages.
constexpr int kStrip = 164, kHeader = 58;

QString qs(const std::string& s) { return QString::fromStdString(s); }

QFont formFont(int pixels) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    return f;
}

QFont titleFont() {
    QFont f = formFont(16);
    f.setBold(true);
    return f;
}

// A path as a label shows it: a path has no blanks to break at, so a long one
// is either broken anywhere (centred, as tall as it needs) or shortened in the
// middle on one line. The label's text stays the whole path.
class PathLabel : public QLabel {
public:
    // Wrap breaks a long path over as many centred lines as it needs; Elide keeps one line and
    // drops the middle.
    enum class Fit { Wrap, Elide };
    PathLabel(const QString& path, Fit fit, QWidget* parent) : QLabel(path, parent), fit_(fit) {
        setTextFormat(Qt::PlainText);
        setToolTip(path);
        // Ignored horizontally, so a long path never widens the layout. Wrap takes its height from
        // heightForWidth, while Elide keeps one fixed line.
        QSizePolicy policy(QSizePolicy::Ignored, fit == Fit::Wrap ? QSizePolicy::Preferred : QSizePolicy::Fixed);
        policy.setHeightForWidth(fit == Fit::Wrap);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return fit_ == Fit::Wrap; }
    // Lays the text out with the same option paintEvent draws with, so the measured height matches
    // what is painted. Each line's height is summed and 2 pixels are added; three 15-pixel lines
    // give 47.
    int heightForWidth(int width) const override {
        QTextLayout layout(text(), font());
        layout.setTextOption(wrapping());
        layout.beginLayout();
        qreal height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            height += line.height();
        }
        layout.endLayout();
        return qCeil(height) + 2;
    }
    QSize sizeHint() const override {
        // Before the first layout the width is 0, so 300 pixels stands in for it.
        const int w = width() > 0 ? width() : 300;
        return {w, fit_ == Fit::Wrap ? heightForWidth(w) : fontMetrics().height() + 2};
    }
    // The minimum equals the hint so the layout never squeezes a wrapped path below the height of
    // its lines.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The text is drawn here rather than by QLabel so that wrapping anywhere and middle elision
    // apply, while text() still returns the whole path.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        if (fit_ == Fit::Wrap)
            p.drawText(QRectF(contentsRect()), text(), wrapping());
        else
            p.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter,
                       fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width()));
    }

private:
    // Breaks at blanks where there are any, and anywhere otherwise, which is what a blank-free
    // path needs.
    static QTextOption wrapping() {
        QTextOption o(Qt::AlignHCenter | Qt::AlignTop);
        o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        return o;
    }
    Fit fit_;
};

// Placed absolutely and sized to the pixmap; the pages use fixed geometry, not layouts.
QLabel* picture(QWidget* parent, const QPixmap& pixmap, int x, int y) {
    auto* l = new QLabel(parent);
    l->setPixmap(pixmap);
    l->setGeometry(x, y, pixmap.width(), pixmap.height());
    return l;
}

// Plain text, so a caption or path holding characters like '<' is never read as markup. The object
// name lets the label be found by name.
QLabel* text(QWidget* parent, const QString& s, const char* name) {
    auto* l = new QLabel(s, parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The white band at the top of a page with its title and subtitle.
QWidget* header(QWidget* page, int x, int width, const QString& subtitle) {
    auto* band = new QWidget(page);
    band->setGeometry(x, 0, width, kHeader);
    band->setAutoFillBackground(true);
    QPalette pal = band->palette();
    pal.setColor(QPalette::Window, Qt::white);
    band->setPalette(pal);
    auto* title = text(band, kHeaderTitle, "HeaderTitle");
    title->setFont(titleFont());
    // The title spans the band less 12 pixels on each side; the subtitle below it is indented
    // further.
    title->setGeometry(12, 9, width - 24, 22);
    auto* sub = text(band, subtitle, "HeaderSubtitle");
    sub->setGeometry(28, 33, width - 40, 18);
    return band;
}

}  // namespace

// Chooses the texts by comparing the program name with the code-list creator's. Any other creator,
// the population one included, gets the population texts.
const WindowTexts& WindowTextsOf(const CreatorDefinition& creator) {
    static const WindowTexts population{
        "Vytvorenie databázy obyvateľov Quorin - RObyv !",
        "     Databáza obyvateľov na predvolenej adrese pre aktuálny kód obce a verziu programu neexistuje. "
        "Kliknutím na tlačidlo \"Ďalej>\" program vytvorí databázu:",
        "     V prípade, že novú databázu vytvoriť nechcete, kliknite na tlačidlo \"Prerušiť\". ",
        "Databáza obyvateľov", 13, 20};
    static const WindowTexts codeLists{
        "Vytvorenie databázy štatistických číselníkov !",
        "     Databáza štatistických číselníkov na predvolenej adrese pre aktuálnu verziu programu neexistuje. "
        "Kliknutím na tlačidlo \"Ďalej>\" program vytvorí databázu:",
        "     V prípade, že chcete program pripojiť na existujúcu databázu (napr. na inom počítači), kliknite na "
        "tlačidlo \"Prerušiť\".  Zmeniť cestu pre hlavný adresár databázy môžete spustením programu Správa "
        "databáz (Kestrin.exe).",
        "Štatistické číselníky", 11, 36};
    return creator.programName == CodeListCreator().programName ? codeLists : population;
}

// ---------------------------------------------------------------- window

CreatorWindow::CreatorWindow(const CreatorDefinition& creator, const CommandLine& commandLine, WindowOptions options,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      creator_(creator),
      commandLine_(commandLine),
      options_(std::move(options)) {
    // Loads the secrets only when none were given; each line the loader reports goes to stderr
    // behind the program name.
    if (!options_.secrets)
        options_.secrets = Secrets::load([&](const std::string& line) {
            std::cerr << creator_.programName << ": " << line << std::endl;
        });
    if (options_.helpFile.empty()) options_.helpFile = widgets::HelpPageOf(creator_.programName);
    if (!options_.openUrl) options_.openUrl = widgets::OpenInDesktop;
    // The default failure log lies in this program's log directory, named after the program, for
    // example Zarnik13.log.
    if (options_.failureLog.empty())
        options_.failureLog = SuiteDirs::thisProgram().logDir() / (creator_.programName + ".log");
    // Must exist before buildButtonBar, which connects the help button to it.
    help_ = new widgets::HelpLink(this, options_.helpFile, options_.openUrl);

    setWindowTitle(qs(creator_.title));
    setWindowIcon(widgets::ServerLogoPicture());
    setFont(formFont(WindowTextsOf(creator_).fontPixels));
    setFixedSize(kWidth, kHeight);
    setSizeGripEnabled(false);

    // The path is shown with any trailing ";D" part cut off; commandLine_.path itself keeps it for
    // the run.
    const QString path = qs(CutAtSemicolon(commandLine_.path));
    pages_ = new QStackedWidget(this);
    pages_->setGeometry(0, 0, kWidth, kPageHeight);
    buildWelcomePage(path);
    buildProgressPage(path);
    // The welcome page is added first, so it is the page the stack shows on opening.
    pages_->addWidget(welcome_);
    pages_->addWidget(progress_);
    buildButtonBar();
    showButtons({Button::Next, Button::Cancel, Button::Help});
    button(Button::Next)->setDefault(true);
    button(Button::Next)->setFocus();

    // Centred on the primary screen's free area; the position is left alone when there is no
    // screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kWidth / 2, kHeight / 2));
}

CreatorWindow::~CreatorWindow() {
    if (thread_) {
        // A run still going reports to nobody now; a pending error box is
        // dropped, which releases the worker that waits for it.
        disconnect(thread_, nullptr, this, nullptr);
        QCoreApplication::removePostedEvents(this);
        // Blocks until the worker returns, so it never outlives the window it was parented to.
        thread_->wait();
    }
    // Pops the wait cursor if a step left it pushed, so the application's override stack stays
    // balanced.
    setBusyCursor(false);
}

void CreatorWindow::buildWelcomePage(const QString& path) {
    const WindowTexts& t = WindowTextsOf(creator_);
    welcome_ = new QWidget;
    welcome_->setObjectName(QStringLiteral("WelcomePage"));

    picture(welcome_, widgets::WatermarkPicture(), 0, 0)->setObjectName(QStringLiteral("Watermark"));
    header(welcome_, kStrip, kWidth - kStrip, kWelcomeSubtitle);
    const QPixmap village = widgets::VillagePicture();
    picture(welcome_, village, kWidth - village.width() - 6, 2)->setObjectName(QStringLiteral("Village"));
    picture(welcome_, widgets::BlueLinePicture(kWidth - kStrip), kStrip, kHeader)->setObjectName(QStringLiteral("BlueLine"));

    auto* panel = new QFrame(welcome_);
    panel->setObjectName(QStringLiteral("WelcomePanel"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The panel sits inside the area right of the strip and under the header: x 176, y 72, 405 by
    // 276 pixels.
    panel->setGeometry(kStrip + 12, kHeader + 14, kWidth - kStrip - 24, kPageHeight - kHeader - 24);
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(12, 10, 12, 10);
    box->setSpacing(8);

    auto* heading = text(panel, qs(t.welcomeHeading), "LabelUvod");
    // A bold copy of the dialog font, shared by the heading and the path.
    QFont bold = font();
    bold.setBold(true);
    heading->setFont(bold);
    box->addWidget(heading);
    auto* intro = text(panel, qs(t.welcomeText), "LabelPopis1");
    intro->setWordWrap(true);
    box->addWidget(intro);
    // Inside the vertical layout it takes as many lines as the path needs at the panel's width.
    auto* pathPanel = new PathLabel(path, PathLabel::Fit::Wrap, panel);
    pathPanel->setObjectName(QStringLiteral("PanelCesta"));
    pathPanel->setFont(bold);
    box->addWidget(pathPanel);
    auto* note = text(panel, qs(t.welcomeNote), "LabelPopis3");
    note->setWordWrap(true);
    box->addWidget(note);
    // The stretch pushes the two hints to the bottom of the panel.
    box->addStretch(1);
    box->addWidget(text(panel, kNextHint, "LabelUvodTextDalej"));
    box->addWidget(text(panel, kCancelHint, "LabelUvodtextPrerusit"));
}

void CreatorWindow::buildProgressPage(const QString& path) {
    const WindowTexts& t = WindowTextsOf(creator_);
    progress_ = new QWidget;
    progress_->setObjectName(QStringLiteral("ProgressPage"));

    header(progress_, 0, kWidth, qs(t.progressSubtitle));
    const QPixmap logo = widgets::ServerLogoPicture();
    // The logo is centred vertically in the 58-pixel header band, 16 pixels from the right edge.
    picture(progress_, logo, kWidth - logo.width() - 16, (kHeader - logo.height()) / 2)
        ->setObjectName(QStringLiteral("ServerLogo"));
    auto* rule = new QFrame(progress_);
    rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    rule->setGeometry(0, kHeader, kWidth, 2);

    // 40 + 513 = 553, which leaves the same 40-pixel margin on the right of the 593-pixel window.
    constexpr int left = 40, width = 513;
    auto* where = new PathLabel(kDatabasePrefix + path, PathLabel::Fit::Elide, progress_);
    where->setObjectName(QStringLiteral("LabelCesta"));
    where->setGeometry(left, kHeader + 12, width, QFontMetrics(font()).height() + 2);

    const int top = kHeader + 44;
    for (std::size_t i = 0; i < creator_.rows.size(); ++i) {
        // Row i sits at 102 + i * rowPitch pixels from the top of the page.
        const int y = top + static_cast<int>(i) * t.rowPitch;
        Row row;
        row.label = text(progress_, qs(creator_.rows[i].idleCaption), "StepLabel");
        // The caption leaves 28 pixels at the right for the 16-pixel mark at x 537.
        row.label->setGeometry(left, y, width - 28, 18);
        // Greyed until stepStarted enables it and switches it to its running caption.
        row.label->setEnabled(false);
        row.picture = new QLabel(progress_);
        row.picture->setObjectName(QStringLiteral("StepPicture"));
        row.picture->setGeometry(left + width - 16, y + 1, 16, 16);
        // rows_ is indexed like creator_.rows, and the worker's row numbers index both.
        rows_.push_back(row);
    }

    // Read-only and out of the focus chain: the user reads the outcome here.
    memo_ = new QPlainTextEdit(progress_);
    memo_->setObjectName(QStringLiteral("MemoPriebeh"));
    // Its bottom edge sits 22 pixels above the button bar: y 276, 60 pixels tall.
    memo_->setGeometry(left, kPageHeight - 60 - 22, width, 60);
    memo_->setReadOnly(true);
    memo_->setFocusPolicy(Qt::NoFocus);
    memo_->setTextInteractionFlags(Qt::NoTextInteraction);
    memo_->setContextMenuPolicy(Qt::NoContextMenu);
    QPalette pal = memo_->palette();
    // The same tooltip colours in every group keep the memo's look when the window is inactive or
    // disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, pal.color(QPalette::Active, QPalette::ToolTipBase));
        pal.setColor(group, QPalette::Text, pal.color(QPalette::Active, QPalette::ToolTipText));
    }
    memo_->setPalette(pal);
    // Any memo change, a clear included, replaces whatever buttons are shown with the finish
    // button. On the welcome page this does nothing.
    connect(memo_, &QPlainTextEdit::textChanged, this, &CreatorWindow::showOnlyFinish);
}

void CreatorWindow::buildButtonBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ButtonBar"));
    bar->setGeometry(0, kPageHeight, kWidth, kButtonBar);
    auto* rule = new QFrame(bar);
    rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    rule->setGeometry(0, 0, kWidth, 2);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 9, 10, 8);
    row->setSpacing(6);
    row->addStretch(1);
    // The order of captions and names must follow the Button values, because button() and the cast
    // below index by them.
    static const char* const captions[] = {"< &Späť", "&Ďalej >", "&Dokončiť", "Prerušiť", "&Pomocník"};
    static const char* const names[] = {"BackButton", "NextButton", "FinishButton", "CancelButton", "HelpButton"};
    // Every button starts hidden; showButtons decides which appear.
    for (int i = 0; i < 5; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), bar);
        b->setObjectName(QLatin1String(names[i]));
        b->setFixedHeight(25);
        b->setMinimumWidth(80);
        b->hide();
        row->addWidget(b);
        // Two extra pixels separate Finish from Cancel.
        if (static_cast<Button>(i) == Button::Finish) row->addSpacing(2);
        buttons_.push_back(b);
    }
    connect(button(Button::Next), &QPushButton::clicked, this, &CreatorWindow::next);
    connect(button(Button::Finish), &QPushButton::clicked, this, &QDialog::accept);
    // Goes through the reject override below, which ignores cancel while the steps run.
    connect(button(Button::Cancel), &QPushButton::clicked, this, &QDialog::reject);
    connect(button(Button::Help), &QPushButton::clicked, help_, &widgets::HelpLink::open);
}

// at() throws for a value outside the five buttons.
QPushButton* CreatorWindow::button(Button which) const { return buttons_.at(static_cast<std::size_t>(which)); }

QWidget* CreatorWindow::currentPage() const { return pages_->currentWidget(); }

// Every button not in the list is hidden, so an empty list hides them all.
void CreatorWindow::showButtons(std::initializer_list<Button> visible) {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        bool shown = false;
        for (const Button b : visible) shown = shown || static_cast<std::size_t>(b) == i;
        buttons_[i]->setVisible(shown);
    }
}

void CreatorWindow::next() {
    // The state guard runs a second click, such as a repeated Enter on the default button, into
    // nothing, so only one worker is ever started.
    if (state_ != State::Welcome) return;
    state_ = State::Working;
    showButtons({});
    pages_->setCurrentWidget(progress_);
    // Connection type 1 means a remote server and anything else a local one. With scriptsOnPath
    // false the scripts run on the creator's alias.
    const CreationTarget target{commandLine_.path,
                                commandLine_.connectionType == 1 ? ServerKind::Remote : ServerKind::Local,
                                /*scriptsOnPath=*/false, options_.failureLog};
    // A failure the steps do not report ends the run without a memo line;
    // the window then still offers its way out.
    thread_ = new widgets::RunThread(
        [creator = creator_, target, secrets = *options_.secrets](RunObserver& ui) {
            try {
                RunCreation(creator, target, secrets, ui);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s: %s\n", creator.programName.c_str(), e.what());
            } catch (...) {
                std::fprintf(stderr, "%s: unexpected failure\n", creator.programName.c_str());
            }
        },
        this);
    // Queued connections run these slots on the GUI thread in the order the worker emitted them.
    connect(thread_, &widgets::RunThread::rowStarted, this, &CreatorWindow::stepStarted, Qt::QueuedConnection);
    connect(thread_, &widgets::RunThread::rowFinished, this, &CreatorWindow::stepFinished, Qt::QueuedConnection);
    connect(thread_, &widgets::RunThread::logEdited, this, &CreatorWindow::editMemo, Qt::QueuedConnection);
    // The worker waits here until the box is closed; askQuestion writes its answer through a
    // pointer that stays valid only because the worker is blocked.
    connect(thread_, &widgets::RunThread::boxRaised, this, &CreatorWindow::showBox, Qt::BlockingQueuedConnection);
    connect(thread_, &widgets::RunThread::questionAsked, this, &CreatorWindow::askQuestion,
            Qt::BlockingQueuedConnection);
    connect(thread_, &widgets::RunThread::runEnded, this, &CreatorWindow::runFinished, Qt::QueuedConnection);
    // Low priority keeps the window responsive while the scripts run.
    thread_->start(QThread::LowPriority);
}

// Turns the wait cursor on for the step; at() throws for a row beyond the creator's rows.
void CreatorWindow::stepStarted(int row) {
    setBusyCursor(true);
    QLabel* label = rowLabel(row);
    label->setEnabled(true);
    label->setText(qs(creator_.rows.at(static_cast<std::size_t>(row)).runningCaption));
}

// A success or failure mark goes beside the row, and the wait cursor comes off until the next step
// starts.
void CreatorWindow::stepFinished(int row, bool ok) {
    rowPicture(row)->setPixmap(ok ? widgets::SuccessMarkPicture() : widgets::FailureMarkPicture());
    setBusyCursor(false);
}

// The memo keeps no server details: the error box shows them.
void CreatorWindow::editMemo(widgets::LogEdit edit, const QString& text) {
    // The cursor starts at the beginning of the last line. ReplaceLast selects to its end and
    // overwrites it, while AppendLast adds to it, so "Vytváram..." plus "OK" gives "OK" or
    // "Vytváram...OK".
    QTextCursor c(memo_->document()->lastBlock());
    switch (edit) {
    case widgets::LogEdit::Add: memo_->appendPlainText(text); break;
    case widgets::LogEdit::ReplaceLast:
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.insertText(text);
        break;
    case widgets::LogEdit::AppendLast:
        c.movePosition(QTextCursor::EndOfBlock);
        c.insertText(text);
        break;
    case widgets::LogEdit::Clear: memo_->clear(); break;
    case widgets::LogEdit::Detail: break;
    }
}

// A modal critical box whose informative text names the log file only when savedIn is not empty.
void ShowFailureBox(QWidget* parent, const QString& title, const QString& text, const QString& details,
                    const QString& savedIn) {
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    if (!savedIn.isEmpty())
        box.setInformativeText(QStringLiteral("Podrobnosti pre technickú podporu sú zapísané v súbore %1").arg(savedIn));
    if (!details.isEmpty()) {
        // The server's own words, one click away, under a Slovak caption
        // whatever language Qt's own button speaks: it is relabelled after
        // every click, once the box has set its own label.
        box.setDetailedText(details);
        QAbstractButton* more = nullptr;
        // Setting detailed text makes Qt add a show-details button, the box's one button with the
        // action role.
        for (QAbstractButton* b : box.buttons())
            if (box.buttonRole(b) == QMessageBox::ActionRole) more = b;
        if (more) {
            more->setObjectName(QStringLiteral("DetailsButton"));
            // Qt sizes it for its own captions.
            more->setMinimumWidth(more->fontMetrics().horizontalAdvance(QStringLiteral("Skryť podrobnosti")) + 24);
            const auto label = [&box, more] {
                // The details area is the box's QTextEdit, and the caption follows whether it is
                // visible.
                const QWidget* shown = box.findChild<QTextEdit*>();
                more->setText(shown && shown->isVisible() ? QStringLiteral("Skryť podrobnosti")
                                                          : QStringLiteral("Podrobnosti"));
            };
            label();
            // Queued, so the caption is set after Qt's own click handling has relabelled the
            // button.
            QObject::connect(more, &QAbstractButton::clicked, &box, label, Qt::QueuedConnection);
        }
    }
    box.exec();
}

// A box waits for the user, so the wait cursor comes off first.
void CreatorWindow::showBox(int kind, const QString& text, const QString& details) {
    setBusyCursor(false);
    if (static_cast<BoxKind>(kind) == BoxKind::Error) {
        const QString log = QString::fromStdString(options_.failureLog.string());
        // The log is named only when the file exists on disk, so a box never points at a log that
        // was not written.
        ShowFailureBox(this, windowTitle(), text, details, QFileInfo::exists(log) ? log : QString());
        return;
    }
    // Any other kind is a plain box whose icon BoxIcon picks for the kind.
    QMessageBox box(widgets::BoxIcon(static_cast<BoxKind>(kind)), windowTitle(), text, QMessageBox::Ok, this);
    box.exec();
}

void CreatorWindow::askQuestion(const QString& question, bool* answer) {
    setBusyCursor(false);
    *answer = QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::Yes) == QMessageBox::Yes;
}

void CreatorWindow::runFinished() {
    thread_->wait();  // it has nothing left to do but return
    setBusyCursor(false);
    // Finished lets cancel, close and done() through again.
    state_ = State::Finished;
    // A run that wrote no memo line (the dictionary was there already, or
    // went missing) would leave no button at all: the finish button is the way out.
    showOnlyFinish();
    // Applies a close that done() put off while the worker was running, with the result it was
    // asked for.
    if (closeWhenEnded_) QDialog::done(closeResult_);
}

void CreatorWindow::showOnlyFinish() {
    if (state_ == State::Welcome) return;
    showButtons({Button::Finish});
    button(Button::Finish)->setDefault(true);
    button(Button::Finish)->setFocus();
}

void CreatorWindow::setBusyCursor(bool busy) {
    // Only one override is ever pushed, so repeated calls with the same value neither stack nor
    // over-pop.
    if (busy == busyCursor_) return;
    busyCursor_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void CreatorWindow::reject() {
    // Cancel on the welcome page; nothing may close the window while the steps run.
    if (state_ != State::Working) QDialog::reject();
}

void CreatorWindow::done(int result) {
    // A close asked for while the worker runs is recorded and carried out by runFinished.
    if (thread_ && thread_->isRunning()) {
        closeWhenEnded_ = true;
        closeResult_ = result;
        return;
    }
    QDialog::done(result);
}

void CreatorWindow::closeEvent(QCloseEvent* event) {
    // The title-bar close is ignored while the steps run.
    if (state_ == State::Working) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// ---------------------------------------------------------------- start

std::unique_ptr<CreatorWindow> OpenCreator(const CreatorDefinition& creator, const std::vector<std::string>& parameters,
                                           WindowOptions options) {
    const std::optional<CommandLine> commandLine = ParseCommandLine(parameters);
    // Parameters that fail the check give an information box and no window, and CreatorMain then
    // exits with 0.
    if (!commandLine) {
        QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(), QString::fromUtf8(kBadCommandLine),
                        QMessageBox::Ok);
        box.exec();
        return nullptr;
    }
    return std::make_unique<CreatorWindow>(creator, *commandLine, std::move(options));
}

int CreatorMain(const CreatorDefinition& creator, int argc, char** argv) {
    // The parameters as given, before Qt takes out the options it knows.
    const std::vector<std::string> parameters(argv + 1, argv + argc);
    // The application must exist before any box or widget, the command-line box included.
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(qs(creator.programName));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(kProgramVersionText));
    // The application font matches the one the creator window sets on itself.
    QApplication::setFont(formFont(WindowTextsOf(creator).fontPixels));
    try {
        std::unique_ptr<CreatorWindow> window = OpenCreator(creator, parameters, WindowOptions{});
        if (!window) return 0;
        // The display name is set only once the window is certain to open.
        QGuiApplication::setApplicationDisplayName(qs(creator.title));
        // The program ends when the dialog closes, whether by Finish or by Cancel.
        QObject::connect(window.get(), &QDialog::finished, &app, &QCoreApplication::quit);
        window->show();
        app.exec();
    } catch (const std::exception& e) {
        // A failure while building the window, such as loading the secrets, is shown in a critical
        // box; the exit code is 0 in every case.
        QMessageBox::critical(nullptr, qs(creator.title), QString::fromStdString(e.what()));
    }
    return 0;
}

}  // namespace robyv::creation
