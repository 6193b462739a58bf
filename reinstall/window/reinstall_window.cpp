/*
 * Builds the reinstallation tool's main window and connects it to jobs that run on a worker
 * thread. The constructor lays out the widgets at fixed positions and reads the window position
 * file and RObyv.ini. On the first show the saved log is loaded and the directory entries are
 * checked with CheckDirs. When the log is empty and the settings are usable, a reinstall starts at
 * once with askFirst false. startJob runs a job on a RunThread whose signals edit the log, raise
 * boxes and ask questions on the window's thread. working_ and updateControls keep out a second
 * job, the popup menu and closing until runEnded arrives. An accepted close writes back the
 * position and the log with each line's detail.
 */
#include "reinstall_window.h"

#include "help.h"
#include "log_text.h"
#include "pictures.h"
#include "run.h"
#include "text.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextLayout>
#include <QToolTip>

namespace robyv::reinstall {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Item data slot for a line's detail text. An empty string means no detail; the delegate, the
// click tooltip and logEntries all rely on that.
constexpr int kDetailRole = Qt::UserRole + 1;

QFont windowFont() {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(8);
    return f;
}

QFont logFont() {
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSize(8);
    return f;
}

// A grey caption at fixed geometry. The palette's Window colour is painted only because
// autoFillBackground is on.
QLabel* dirLabel(const QString& text, QWidget* parent, int y) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(15, y, 125, 21);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor(0xa0, 0xa0, 0xa4));
    l->setPalette(p);
    return l;
}

// Enter in a directory list moves on to the next control.
class EnterMovesOn : public QObject {
public:
    using QObject::QObject;

protected:
    // Swallows Return and Enter by returning true, so the combo box never sees them, even when no
    // control qualifies; every other event passes on. The loop stops at the first widget that
    // takes Tab focus, is enabled and is visible in the window, or when the chain comes back round
    // to w.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        // The next control that Tab would reach.
        auto* w = static_cast<QWidget*>(watched);
        for (QWidget* next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain()) {
            if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(w->window())) {
                next->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        return true;
    }
};

// A log line as plain text; a line with the server's words behind it ends in
// a small mark, and the line's width (the list's scroll width) counts it.
class LogLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Widening the hint by the mark and its gap makes the horizontal scroll range reach the
        // mark, since lines are never elided.
        if (hasDetail(index)) size.rwidth() += markSize(option) + kMarkGap;
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        if (!hasDetail(index)) return;
        const int mark = markSize(option);
        // The mark's x is the item's left edge plus the margin, the text's advance and the gap.
        // The margin is the style's focus-frame margin plus one, or 4 without a widget. Example:
        // rect left 0, margin 3, text 200 pixels wide gives x 207. The mark is centred vertically.
        const int textWidth = option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
        const int margin = option.widget ? option.widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1 : 4;
        const QRect at(option.rect.left() + margin + textWidth + kMarkGap,
                       option.rect.top() + (option.rect.height() - mark) / 2, mark, mark);
        detailMark().paint(painter, at);
    }

    static bool hasDetail(const QModelIndex& index) { return !index.data(kDetailRole).toString().isEmpty(); }

private:
    static constexpr int kMarkGap = 4;
    // Two pixels less than the font's height, never under 8. Example: a 15-pixel font gives 13.
    static int markSize(const QStyleOptionViewItem& option) { return std::max(8, option.fontMetrics.height() - 2); }
    static QIcon detailMark() {
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
    }
};

QComboBox* dirBox(QWidget* parent, int y, const QString& name) {
    auto* c = new QComboBox(parent);
    // The filter is parented to the box, so it is deleted with it.
    c->installEventFilter(new EnterMovesOn(c));
    c->setObjectName(name);
    c->setGeometry(15, y, 300, 21);
    // light green while focused
    c->setStyleSheet(QStringLiteral("QComboBox:focus { background: #c0dcc0; }"));
    return c;
}

}  // namespace

// Black is returned for LogColour::Black and for any value the switch does not name.
QColor LogLineColour(const std::string& line) {
    switch (LogColourOf(line)) {
    case LogColour::Blue: return QColor(0, 0, 255);
    case LogColour::Red: return QColor(255, 0, 0);
    case LogColour::Green: return QColor(0, 128, 0);
    case LogColour::Maroon: return QColor(128, 0, 0);
    case LogColour::Black: break;
    }
    return QColor(0, 0, 0);
}

QString WindowCaption() {
    // Built from the version constants, so with {1, 2} and {1, 3} the caption ends in v1.2 ->
    // v1.3.
    return QStringLiteral("Quorin - Register obyvateľov: Reinštalácia databázy a prevod údajov v%1.%2 -> v%3.%4")
        .arg(kOldVersion.major)
        .arg(kOldVersion.minor)
        .arg(kNewVersion.major)
        .arg(kNewVersion.minor);
}

QString StatusTitle(const ProgramVersion& version) {
    return QStringLiteral("Quorin - Register obyvateľov: Reinštalácia DB v%1 zo dňa %2 ")
        .arg(q(version.text), q(version.date));
}

// ---------------------------------------------------------------------------

ToolJobs JobsOf(ReinstallTool& tool) {
    // Both lambdas capture the tool by reference, so it must outlive the jobs. The third member is
    // left empty.
    return {[&tool](RunObserver& ui, bool askFirst) { tool.reinstall(ui, askFirst); },
            [&tool](RunObserver& ui) { tool.empty(ui); },
            {}};
}

// ---------------------------------------------------------------------------

ReinstallWindow::ReinstallWindow(ToolFiles files, ToolJobs jobs, QWidget* parent)
    : QMainWindow(parent), files_(std::move(files)), jobs_(std::move(jobs)) {
    setObjectName(QStringLiteral("TfReinstDB"));
    // No system menu and no buttons in the title bar: the program ends by "Koniec".
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(windowFont());
    setWindowIcon(widgets::ServerLogoPicture());
    // The minimum width is FormPos::kMinWidth, the floor that FormPos::read raises a saved width
    // to.
    setMinimumSize(FormPos::kMinWidth, 582);

    auto* client = new QWidget(this);
    setCentralWidget(client);
    dirLabel(QStringLiteral("Vstupný adresár DB"), client, 15);
    oldDir_ = dirBox(client, 37, QStringLiteral("AComboBoxOldDir"));
    dirLabel(QStringLiteral("Výstupný adresár DB"), client, 73);
    newDir_ = dirBox(client, 95, QStringLiteral("AComboBoxNewDir"));

    logo_ = new QLabel(client);
    logo_->setObjectName(QStringLiteral("ImgLogo"));
    logo_->setPixmap(widgets::LogoPicture());
    logo_->setGeometry(450, 8, 141, 128);

    pages_ = new QTabWidget(client);
    pages_->setObjectName(QStringLiteral("pgcImport"));
    pages_->setGeometry(16, 142, 622, 340);
    // Created without a parent; addTab below gives it one.
    log_ = new QListWidget;
    log_->setObjectName(QStringLiteral("ListBoxLog"));
    log_->setFont(logFont());
    // Every line whole: the scroll width follows the widest line.
    log_->setTextElideMode(Qt::ElideNone);
    log_->setWordWrap(false);
    log_->setItemDelegate(new LogLineDelegate(log_));
    log_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // No line stays highlighted.
    log_->setSelectionMode(QAbstractItemView::NoSelection);
    log_->setFocusPolicy(Qt::NoFocus);
    log_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(log_, &QListWidget::itemClicked, this, &ReinstallWindow::onItemClicked);
    log_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(log_, &QWidget::customContextMenuRequested, this, &ReinstallWindow::showLogMenu);
    pages_->addTab(log_, QStringLiteral("Komunikácia s používateľom"));

    import_ = new QPushButton(QStringLiteral("Prevod údajov"), client);
    import_->setObjectName(QStringLiteral("ButtonImport"));
    import_->setGeometry(16, 488, 97, 25);
    import_->setEnabled(false);
    connect(import_, &QPushButton::clicked, this, &ReinstallWindow::startImport);
    end_ = new QPushButton(QStringLiteral("Koniec"), client);
    end_->setObjectName(QStringLiteral("ButtonKoniec"));
    end_->setGeometry(562, 488, 75, 25);
    connect(end_, &QPushButton::clicked, this, [this] {
        // Koniec skips the yes/no box in closeEvent. The button is disabled during a job, so it
        // never meets the deferred close.
        closeQuestion_ = false;
        close();
    });
    setTabOrder(oldDir_, newDir_);
    setTabOrder(newDir_, pages_);
    setTabOrder(pages_, import_);
    setTabOrder(import_, end_);
    // F1: the tool's help page in the desktop's browser.
    new widgets::HelpLink(this, widgets::HelpPageOf("Tolvask13"));

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("PopupMenuEmptyDB"));
    print_ = menu_->addAction(QIcon(widgets::PrintMenuPicture()), QStringLiteral("Tlačiť..."));
    print_->setObjectName(QStringLiteral("mnuPrintLog"));
    connect(print_, &QAction::triggered, this, &ReinstallWindow::printWithDialog);
    menu_->addSeparator();
    empty_ = menu_->addAction(QIcon(widgets::EmptyMenuPicture()), QStringLiteral("Vymazať údaje..."));
    empty_->setObjectName(QStringLiteral("empty"));
    connect(empty_, &QAction::triggered, this, &ReinstallWindow::startEmptying);

    statusBar()->setObjectName(QStringLiteral("StatusBarImp"));
    statusBar()->setSizeGripEnabled(false);
    statusTitle_ = new QLabel(StatusTitle(ThisProgram()));
    // The full title goes in the tooltip because the fixed width can cut the label's text.
    statusTitle_->setToolTip(statusTitle_->text());
    QFont small = font();
    small.setPointSizeF(7.5);
    statusTitle_->setFont(small);
    statusTitle_->setAlignment(Qt::AlignCenter);
    statusTitle_->setFixedWidth(380);
    statusNotice_ = new QLabel(QStringLiteral("© Quorin"));
    statusNotice_->setAlignment(Qt::AlignCenter);
    statusNotice_->setMinimumWidth(50);
    progress_ = new QProgressBar;
    progress_->setMaximumWidth(160);
    progress_->setTextVisible(false);
    // The progress bar and the part label stay hidden until a job reports progress or a part, and
    // updateControls hides them again after it.
    progress_->hide();
    part_ = new QLabel;
    part_->hide();
    statusBar()->addWidget(statusTitle_);
    statusBar()->addWidget(statusNotice_);
    statusBar()->addPermanentWidget(part_);
    statusBar()->addPermanentWidget(progress_);

    // Only the size and the maximized state are applied here; centring waits for the first show.
    // fillDirs and the popup menu use the RObyv.ini values read here.
    formPos_ = FormPos::read(files_.formPosIni());
    resize(formPos_.width, formPos_.height);
    if (formPos_.maximized) setWindowState(windowState() | Qt::WindowMaximized);
    settings_ = RObyvIni::read(files_.robyvIni());
}

ReinstallWindow::~ReinstallWindow() {
    // Waits for a running job so that the thread does not outlive the window it signals.
    if (thread_) thread_->wait();
}

std::vector<std::string> ReinstallWindow::logLines() const {
    std::vector<std::string> out;
    for (int i = 0; i < log_->count(); ++i) out.push_back(log_->item(i)->text().toStdString());
    return out;
}

std::vector<LogLine> ReinstallWindow::logEntries() const {
    std::vector<LogLine> out;
    for (int i = 0; i < log_->count(); ++i)
        out.emplace_back(log_->item(i)->text().toStdString(), log_->item(i)->data(kDetailRole).toString().toStdString());
    return out;
}

// --- the log ---------------------------------------------------------------

void ReinstallWindow::logAdd(const QString& line) {
    auto* item = new QListWidgetItem(line);
    // The colour is worked out from the text each time a line is added or changed.
    item->setForeground(LogLineColour(line.toStdString()));
    log_->addItem(item);
}

void ReinstallWindow::logReplaceLast(const QString& line) {
    // On an empty log, replacing acts as adding, so a job need not know whether the log has lines.
    if (log_->count() == 0) return logAdd(line);
    QListWidgetItem* item = log_->item(log_->count() - 1);
    item->setText(line);
    item->setForeground(LogLineColour(line.toStdString()));
}

void ReinstallWindow::logAppendLast(const QString& text) {
    if (log_->count() == 0) return logAdd(text);
    // Goes through logReplaceLast so that the colour is worked out again from the whole new line,
    // for example after [OK] is added.
    logReplaceLast(log_->item(log_->count() - 1)->text() + text);
}

// The server's own words behind the last line: its tooltip and mark, and the log file.
void ReinstallWindow::logDetail(const QString& text) {
    // Empty text or an empty log changes nothing. Otherwise the text is added after a line feed to
    // whatever detail the last line already has.
    if (log_->count() == 0 || text.isEmpty()) return;
    QListWidgetItem* item = log_->item(log_->count() - 1);
    const QString old = item->data(kDetailRole).toString();
    const QString all = old.isEmpty() ? text : old + QLatin1Char('\n') + text;
    item->setData(kDetailRole, all);
    item->setToolTip(all);
}

bool ReinstallWindow::atBottom() const {
    const QScrollBar* bar = log_->verticalScrollBar();
    // Callers read this before an edit, because adding items moves the maximum.
    return bar->value() >= bar->maximum();
}

// New lines are followed only while the user has not scrolled up to read.
void ReinstallWindow::logChanged(bool follow) {
    // Brings the log page to the front on every change.
    pages_->setCurrentIndex(0);
    if (follow) log_->scrollToBottom();
    log_->repaint();
}

void ReinstallWindow::onLogEdited(widgets::LogEdit edit, const QString& text) {
    // follow is taken before the edit, and Clear always scrolls. Any edit other than Detail counts
    // as the job having logged, which showBox uses to decide whether a refusal also goes into the
    // log.
    const bool follow = atBottom();
    switch (edit) {
    case widgets::LogEdit::Add: logAdd(text); break;
    case widgets::LogEdit::ReplaceLast: logReplaceLast(text); break;
    case widgets::LogEdit::AppendLast: logAppendLast(text); break;
    case widgets::LogEdit::Clear: log_->clear(); break;
    case widgets::LogEdit::Detail: logDetail(text); break;
    }
    if (edit != widgets::LogEdit::Detail) jobLogged_ = true;
    logChanged(follow || edit == widgets::LogEdit::Clear);
}

// A chosen line shows the server's words behind it.
void ReinstallWindow::onItemClicked(QListWidgetItem* item) {
    const QString detail = item ? item->data(kDetailRole).toString() : QString();
    if (detail.isEmpty()) return;
    const QRect line = log_->visualItemRect(item);
    // The tooltip opens under the clicked line and closes once the pointer leaves that line's
    // rectangle.
    QToolTip::showText(log_->viewport()->mapToGlobal(line.bottomLeft()), detail, log_->viewport(), line);
}

// --- controls and jobs -----------------------------------------------------

void ReinstallWindow::updateControls(bool working) {
    working_ = working;
    // Import needs both an idle window and importEnabled_ from fillDirs. The popup menu is closed
    // when a job starts, so its actions are not chosen during a run.
    import_->setEnabled(!working && importEnabled_);
    end_->setEnabled(!working);
    if (working) menu_->close();
    if (!working) {
        progress_->hide();
        part_->hide();
    }
    repaint();
}

void ReinstallWindow::fillDirs() {
    // Everything starts disabled, so a failed check leaves Import off. On failure the warning box
    // names RObyv.ini, and the log gets the check's line followed by the same hint indented by
    // nine spaces.
    importEnabled_ = false;
    import_->setEnabled(false);
    end_->setEnabled(true);
    oldDir_->clear();
    newDir_->clear();
    const DirsCheck check = CheckDirs(settings_);
    if (!check.usable) {
        const QString where = QStringLiteral("Skontrolujte DataPath a ConnType v sekcii Params súboru %1.")
                                  .arg(QString::fromStdString(files_.robyvIni().string()));
        QMessageBox::warning(this, windowTitle(), q(check.warning) + QLatin1Char('\n') + where);
        const bool follow = atBottom();
        logAdd(q(check.logLine));
        logAdd(QStringLiteral("         ") + where);
        logChanged(follow);
        return;
    }
    oldDir_->addItem(q(check.oldDir));
    oldDir_->setCurrentIndex(0);
    newDir_->addItem(q(check.newDir));
    newDir_->setCurrentIndex(0);
    importEnabled_ = true;
    import_->setEnabled(true);
}

void ReinstallWindow::startImport() {
    // The reinstall asks first (askFirst true). It is not marked as deleting data, so its
    // questions default to Yes.
    importAsks_ = true;
    if (!jobs_.reinstall) return;
    startJob([run = jobs_.reinstall](RunObserver& ui) { run(ui, true); }, false);
}

void ReinstallWindow::startEmptying() {
    if (!jobs_.empty) return;
    // Emptying deletes data, so askQuestion defaults its questions to No.
    startJob(jobs_.empty, true);
}

void ReinstallWindow::startJob(std::function<void(RunObserver&)> job, bool deletesData) {
    // working_ blocks a second run; updateControls sets it before the thread exists. Boxes and
    // questions use BlockingQueuedConnection, so the worker waits for the window's answer. Log
    // edits, progress, parts and notes are queued and handled in order on the window's thread.
    if (working_) return;
    jobDeletesData_ = deletesData;
    jobLogged_ = false;
    updateControls(true);
    thread_ = new widgets::RunThread(
        [job = std::move(job)](RunObserver& ui) {
            try {
                job(ui);
            } catch (const std::exception& e) {
                // A job reports its own failures; what escapes still reaches the log.
                ui.logAdd("[Chyba]: " + std::string(e.what()));
            }
        },
        this);
    connect(thread_, &widgets::RunThread::logEdited, this, &ReinstallWindow::onLogEdited, Qt::QueuedConnection);
    connect(thread_, &widgets::RunThread::boxRaised, this, &ReinstallWindow::showBox, Qt::BlockingQueuedConnection);
    connect(thread_, &widgets::RunThread::questionAsked, this, &ReinstallWindow::askQuestion, Qt::BlockingQueuedConnection);
    connect(
        thread_, &widgets::RunThread::progressed, this,
        [this](const QString&, qlonglong done, qlonglong total) {
            if (!working_) return;
            // Values are capped at 2^30 to fit an int. Example: a total of 3,000,000,000 gives a
            // maximum of 1,073,741,824. A total of 0 or less gives the range 0 to 0, which
            // QProgressBar shows as busy.
            progress_->setRange(0, total > 0 ? static_cast<int>(std::min<qlonglong>(total, 1 << 30)) : 0);
            progress_->setValue(static_cast<int>(std::min<qlonglong>(done, 1 << 30)));
            progress_->show();
        },
        Qt::QueuedConnection);
    connect(
        thread_, &widgets::RunThread::partBegun, this,
        [this](int number, int count, const QString& name) {
            if (!working_) return;
            // Shows which organisation of how many is being worked on, with the organisation's
            // name as the tooltip.
            part_->setText(QStringLiteral("organizácia %1 z %2").arg(number).arg(count));
            part_->setToolTip(name);
            part_->show();
        },
        Qt::QueuedConnection);
    // what the code-list creator reports passes through the status line, not the log
    connect(
        thread_, &widgets::RunThread::noted, this, [this](const QString& text) { statusBar()->showMessage(text, 4000); },
        Qt::QueuedConnection);
    connect(thread_, &widgets::RunThread::runEnded, this, &ReinstallWindow::onJobEnded, Qt::QueuedConnection);
    thread_->start();
}

void ReinstallWindow::onJobEnded() {
    // wait makes sure the thread's run has returned before deleteLater. updateControls(false) then
    // hides the progress and enables the buttons again. A close asked for during the job is
    // carried out now without asking again.
    thread_->wait();
    thread_->deleteLater();
    thread_ = nullptr;
    updateControls(false);
    emit jobFinished();
    if (closeAfterJob_) {
        // asked and answered while the job worked
        closeQuestion_ = false;
        close();
    }
}

void ReinstallWindow::showBox(int kind, const QString& text, const QString& details) {
    QMessageBox box(this);
    box.setWindowTitle(windowTitle());
    box.setText(text);
    box.setIcon(widgets::BoxIcon(static_cast<BoxKind>(kind)));
    if (!details.isEmpty()) box.setDetailedText(details);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    // A job refused before its log began (settings, the organisations' list,
    // another run): the reason also goes under the log that stays shown.
    const auto k = static_cast<BoxKind>(kind);
    if (working_ && !jobLogged_ && (k == BoxKind::Error || k == BoxKind::Warning)) {
        const bool follow = atBottom();
        // Splits the text on LF or CRLF and drops empty lines. A leading "POZOR ! " (8 characters)
        // is removed from the first line, which then gets the [Chyba] prefix; the rest are
        // indented by nine spaces. Example: "POZOR ! X\nY" logs "[Chyba]: X" and "         Y".
        const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
        for (int i = 0; i < lines.size(); ++i) {
            QString line = lines[i];
            if (i == 0) {
                if (line.startsWith(QLatin1String("POZOR ! "))) line.remove(0, 8);
                line = QStringLiteral("[Chyba]: ") + line;
            } else {
                line = QStringLiteral("         ") + line;
            }
            logAdd(line);
        }
        logChanged(follow);
    }
}

void ReinstallWindow::askQuestion(const QString& question, bool* answer) {
    // Enter must not empty the databases: such a question defaults to No.
    const QMessageBox::StandardButton byDefault = jobDeletesData_ ? QMessageBox::No : QMessageBox::Yes;
    *answer = QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No, byDefault) ==
              QMessageBox::Yes;
}

// --- the code-list creator ---------------------------------------------------

void ReinstallWindow::makeCodeLists(const std::string& path, RunObserver& ui) {
    const QString where = q(CutAtSemicolon(path));
    // Runs on either thread. On the window's thread f is called directly; from another thread the
    // caller is blocked until the window's thread has run f.
    const auto onWindowThread = [this](auto f) {
        if (QThread::currentThread() == thread())
            f();
        else
            QMetaObject::invokeMethod(this, f, Qt::BlockingQueuedConnection);
    };
    onWindowThread([this, where] { onCreator(true, where); });
    // The window takes input again however the creator ends.
    struct Enable {
        std::function<void()> f;
        ~Enable() { f(); }
    } enable{[&] { onWindowThread([this] { onCreator(false, {}); }); }};
    // When ToolJobs supplies no code-list job, the external creator is started with the connection
    // type read from RObyv.ini.
    if (jobs_.makeCodeLists)
        jobs_.makeCodeLists(path, ui);
    else
        StartCodeListCreator(CodeListCreatorProgram(), path, settings_.connType, ui);
}

void ReinstallWindow::onCreator(bool running, const QString& path) {
    // While the creator runs, the log names the missing database and the program that builds it,
    // and the whole window is disabled. Afterwards the window is enabled, raised and activated.
    if (running) {
        const bool follow = atBottom();
        logAdd(QStringLiteral("Chýba databáza štatistických číselníkov %1, vytvára ju program %2...")
                   .arg(path, QString::fromStdString(CodeListCreatorProgram().filename().string())));
        logChanged(follow);
        setEnabled(false);
        return;
    }
    setEnabled(true);
    raise();
    activateWindow();
}

// --- the popup menu and printing --------------------------------------------

QMenu* ReinstallWindow::preparedLogMenu() {
    // No menu during a job. Each time the menu opens, versioninfo.inf is read again. When emptying
    // is refused, a warning is shown and emptying is disabled; printing stays enabled.
    if (working_) return nullptr;
    const InstallationDirs dirs(settings_.dataPath);
    const std::string refusal = EmptyingRefusal(VersionInfo::read(dirs.versionInfoFile()), ThisProgram());
    if (!refusal.empty()) QMessageBox::warning(this, windowTitle(), q(refusal));
    empty_->setEnabled(refusal.empty());
    print_->setEnabled(true);
    return menu_;
}

void ReinstallWindow::showLogMenu(const QPoint& at) {
    if (QMenu* m = preparedLogMenu()) m->popup(log_->viewport()->mapToGlobal(at));
}

void ReinstallWindow::printWithDialog() {
    QPrinter printer;
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        // No printer to choose: the log can still go to a PDF file.
        const QString file = askPdfFile();
        if (file.isEmpty()) return;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printLog(printer);
        return;
    }
    QPrintDialog dialog(&printer, this);
    // Printing to a file from the dialog is turned off.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() == QDialog::Accepted) printLog(printer);
}

// Empty when the user declines or cancels. Otherwise the chosen path, starting in Documents under
// Tolvask13.pdf, with .pdf added by the dialog when no suffix was typed.
QString ReinstallWindow::askPdfFile() {
    if (QMessageBox::question(this, windowTitle(),
                              QStringLiteral("Nie je nastavená žiadna tlačiareň.\nUložiť protokol do súboru PDF ?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return {};
    QFileDialog dialog(this, QStringLiteral("Uložiť protokol do súboru PDF"));
    dialog.setObjectName(QStringLiteral("PdfFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog.selectFile(QStringLiteral("Tolvask13.pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

// Shows a message naming the file or the printer when painting cannot begin. The paint rectangle
// is moved to the origin because the painter's coordinates start at the paintable area. Each log
// line is laid out wrapped to the page width.
bool ReinstallWindow::printLog(QPrinter& printer) {
    QPainter p;
    if (!p.begin(&printer)) {
        const QString target = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        QMessageBox::critical(this, windowTitle(),
                              QStringLiteral("Protokol sa nepodarilo vytlačiť na %1 !").arg(target));
        return false;
    }
    // The font is rebuilt for the printer's device, so the point size keeps its physical size on
    // paper.
    p.setFont(QFont(log_->font(), p.device()));
    const QFontMetrics metrics(p.font(), p.device());
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution()).translated(
        -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    int y = 0;
    bool ok = true;
    for (int i = 0; i < log_->count() && ok; ++i) {
        // A line too long for the page goes on over the next printed lines.
        QTextLayout layout(log_->item(i)->text(), p.font(), p.device());
        layout.setTextOption(wrap);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(page.width());
        layout.endLayout();
        // A line whose layout has no lines still takes one line of space. A new page comes before
        // any printed line that would run past the page's height, and a failed newPage stops
        // printing.
        for (int l = 0; l < std::max(layout.lineCount(), 1); ++l) {
            if (y + metrics.lineSpacing() > page.height()) {
                if (!printer.newPage()) {
                    ok = false;
                    break;
                }
                y = 0;
            }
            if (l < layout.lineCount()) {
                const QTextLine line = layout.lineAt(l);
                // line.y() is the wrapped line's offset inside its layout; subtracting it puts the
                // line at the running y.
                line.draw(&p, QPointF(0, y - line.y()));
            }
            y += metrics.lineSpacing();
        }
    }
    // end runs even after a failed page, and either failure gives the one message.
    ok = p.end() && ok;
    if (!ok)
        QMessageBox::critical(this, windowTitle(), QStringLiteral("Tlač protokolu sa nepodarila dokončiť !"));
    return ok;
}

// --- show, resize, close ----------------------------------------------------

void ReinstallWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Everything below runs only on the first show. The window is centred on its screen's
    // available area unless maximized, and the close question is turned on. A run starts by itself
    // only when the saved log is empty, the settings are usable and a reinstall job exists.
    if (!firstShow_) return;
    firstShow_ = false;
    if (!isMaximized()) {
        if (const QScreen* s = screen()) {
            QRect r = frameGeometry();
            r.moveCenter(s->availableGeometry().center());
            move(r.topLeft());
        }
    }
    closeQuestion_ = true;
    setWindowTitle(WindowCaption());
    // The saved log first, so that a warning about the settings ends up under it.
    log_->clear();
    for (const LogLine& line : LoadLog(files_.logFile())) {
        logAdd(q(line.text));
        logDetail(q(line.detail));
    }
    logChanged(true);
    fillDirs();
    if (log_->count() == 0 && importEnabled_ && jobs_.reinstall)
        startJob([run = jobs_.reinstall](RunObserver& ui) { run(ui, false); }, false);
}

void ReinstallWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // The client area: the window without its frame, status bar included.
    const int w = width(), h = height();
    // Example, with the page's y at 142: a window 800 by 600 gives a page 770 wide and 385 high,
    // the buttons at y 542, Koniec right-aligned to the page, and the logo 75 pixels in from the
    // right. The status title takes half the width but never less than 380.
    pages_->setGeometry(pages_->x(), pages_->y(), w - 30, h - pages_->y() - 73);
    import_->move(15, h - 58);
    end_->move(pages_->geometry().right() + 1 - end_->width(), h - 58);
    logo_->move(w - logo_->width() - 75, logo_->y());
    statusTitle_->setFixedWidth(std::max(w / 2, 380));
}

void ReinstallWindow::closeEvent(QCloseEvent* e) {
    if (working_) {
        // A job cannot be left half done: the program ends once it has, if the user wants.
        e->ignore();
        if (closeAfterJob_) return;
        closeAfterJob_ =
            QMessageBox::question(this, windowTitle(),
                                  QStringLiteral("Práca s databázami ešte beží a nedá sa prerušiť; program sa ukončí, "
                                                 "keď skončí.\nUkončiť program ?"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
        if (closeAfterJob_) statusBar()->showMessage(QStringLiteral("Program sa ukončí po skončení práce."));
        return;
    }
    // Koniec and a close deferred during a job clear closeQuestion_, so the window closes without
    // asking.
    if (closeQuestion_ &&
        QMessageBox::question(this, windowTitle(), QStringLiteral("Ukončiť program ?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes) {
        e->ignore();
        return;
    }
    // Saved only when the close is accepted; a refused or deferred close saves nothing.
    saveOnExit();
    e->accept();
}

void ReinstallWindow::saveOnExit() {
    const QRect g = geometry();
    // The fields go in FormPos's order: top, left, height, width, maximized.
    FormPos pos{g.top(), g.left(), g.height(), g.width(), isMaximized()};
    const std::vector<LogLine> lines = logEntries();
    // Each is tried on its own; the program ends whatever fails.
    for (const auto& save : {std::function<void()>([&] { pos.write(files_.formPosIni()); }),
                             std::function<void()>([&] { SaveLog(files_.logFile(), lines); })}) {
        try {
            save();
        } catch (const std::exception& ex) {
            QMessageBox::critical(this, windowTitle(), QString::fromStdString(ex.what()));
        }
    }
}

}  // namespace robyv::reinstall
