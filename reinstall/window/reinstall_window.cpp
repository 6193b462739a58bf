#include "reinstall_window.h"

#include "help.h"
#include "log_text.h"
#include "pictures.h"
#include "run.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>

namespace robyv::reinstall {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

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

QComboBox* dirBox(QWidget* parent, int y, const QString& name) {
    auto* c = new QComboBox(parent);
    c->installEventFilter(new EnterMovesOn(c));
    c->setObjectName(name);
    c->setGeometry(15, y, 300, 21);
    // light green while focused
    c->setStyleSheet(QStringLiteral("QComboBox:focus { background: #c0dcc0; }"));
    return c;
}

}  // namespace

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
    return {[&tool](RunObserver& ui, bool askFirst) { tool.reinstall(ui, askFirst); },
            [&tool](RunObserver& ui) { tool.empty(ui); }};
}

// ---------------------------------------------------------------------------

ReinstallWindow::ReinstallWindow(ToolFiles files, ToolJobs jobs, QWidget* parent)
    : QMainWindow(parent), files_(std::move(files)), jobs_(std::move(jobs)) {
    setObjectName(QStringLiteral("TfReinstDB"));
    // No system menu and no buttons in the title bar: the program ends by "Koniec".
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(windowFont());
    setWindowIcon(widgets::ServerLogoPicture());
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
    log_ = new QListWidget;
    log_->setObjectName(QStringLiteral("ListBoxLog"));
    log_->setFont(logFont());
    log_->setUniformItemSizes(true);
    // No line stays highlighted.
    log_->setSelectionMode(QAbstractItemView::NoSelection);
    log_->setFocusPolicy(Qt::NoFocus);
    log_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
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
    progress_->hide();
    part_ = new QLabel;
    part_->hide();
    statusBar()->addWidget(statusTitle_);
    statusBar()->addWidget(statusNotice_);
    statusBar()->addPermanentWidget(part_);
    statusBar()->addPermanentWidget(progress_);

    formPos_ = FormPos::read(files_.formPosIni());
    resize(formPos_.width, formPos_.height);
    if (formPos_.maximized) setWindowState(windowState() | Qt::WindowMaximized);
    settings_ = RObyvIni::read(files_.robyvIni());
}

ReinstallWindow::~ReinstallWindow() {
    if (thread_) thread_->wait();
}

std::vector<std::string> ReinstallWindow::logLines() const {
    std::vector<std::string> out;
    for (int i = 0; i < log_->count(); ++i) out.push_back(log_->item(i)->text().toStdString());
    return out;
}

// --- the log ---------------------------------------------------------------

void ReinstallWindow::logAdd(const QString& line) {
    auto* item = new QListWidgetItem(line);
    item->setForeground(LogLineColour(line.toStdString()));
    log_->addItem(item);
    logChanged();
}

void ReinstallWindow::logReplaceLast(const QString& line) {
    if (log_->count() == 0) return logAdd(line);
    QListWidgetItem* item = log_->item(log_->count() - 1);
    item->setText(line);
    item->setForeground(LogLineColour(line.toStdString()));
    logChanged();
}

void ReinstallWindow::logAppendLast(const QString& text) {
    if (log_->count() == 0) return logAdd(text);
    logReplaceLast(log_->item(log_->count() - 1)->text() + text);
}

// The server's own words behind the last line: its tooltip, and the log file.
void ReinstallWindow::logDetail(const QString& text) {
    if (log_->count() == 0 || text.isEmpty()) return;
    QListWidgetItem* item = log_->item(log_->count() - 1);
    const QString old = item->data(kDetailRole).toString();
    const QString all = old.isEmpty() ? text : old + QLatin1Char('\n') + text;
    item->setData(kDetailRole, all);
    item->setToolTip(all);
}

void ReinstallWindow::logChanged() {
    pages_->setCurrentIndex(0);
    log_->scrollToBottom();
    log_->repaint();
}

void ReinstallWindow::onLogEdited(widgets::LogEdit edit, const QString& text) {
    switch (edit) {
    case widgets::LogEdit::Add: logAdd(text); break;
    case widgets::LogEdit::ReplaceLast: logReplaceLast(text); break;
    case widgets::LogEdit::AppendLast: logAppendLast(text); break;
    case widgets::LogEdit::Clear: log_->clear(); break;
    case widgets::LogEdit::Detail: logDetail(text); break;
    }
}

// --- controls and jobs -----------------------------------------------------

void ReinstallWindow::updateControls(bool working) {
    working_ = working;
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
    importEnabled_ = false;
    import_->setEnabled(false);
    end_->setEnabled(true);
    oldDir_->clear();
    newDir_->clear();
    const DirsCheck check = CheckDirs(settings_);
    if (!check.usable) {
        QMessageBox::warning(this, windowTitle(), q(check.warning));
        logAdd(q(check.logLine));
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
    importAsks_ = true;
    if (!jobs_.reinstall) return;
    startJob([run = jobs_.reinstall](RunObserver& ui) { run(ui, true); });
}

void ReinstallWindow::startEmptying() {
    if (!jobs_.empty) return;
    startJob(jobs_.empty);
}

void ReinstallWindow::startJob(std::function<void(RunObserver&)> job) {
    if (working_) return;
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
            progress_->setRange(0, total > 0 ? static_cast<int>(std::min<qlonglong>(total, 1 << 30)) : 0);
            progress_->setValue(static_cast<int>(std::min<qlonglong>(done, 1 << 30)));
            progress_->show();
        },
        Qt::QueuedConnection);
    connect(
        thread_, &widgets::RunThread::partBegun, this,
        [this](int number, int count, const QString& name) {
            if (!working_) return;
            part_->setText(QStringLiteral("organizácia %1 z %2").arg(number).arg(count));
            part_->setToolTip(name);
            part_->show();
        },
        Qt::QueuedConnection);
    // what the code-list creator reports passes through the status line, not the log
    connect(
        thread_, &widgets::RunThread::noted, this, [this](const QString& text) { statusBar()->showMessage(text, 4000); },
        Qt::QueuedConnection);
    connect(
        thread_, &widgets::RunThread::runEnded, this,
        [this] {
            thread_->wait();
            thread_->deleteLater();
            thread_ = nullptr;
            updateControls(false);
            emit jobFinished();
        },
        Qt::QueuedConnection);
    thread_->start();
}

void ReinstallWindow::showBox(int kind, const QString& text, const QString& details) {
    QMessageBox box(this);
    box.setWindowTitle(windowTitle());
    box.setText(text);
    box.setIcon(widgets::BoxIcon(static_cast<BoxKind>(kind)));
    if (!details.isEmpty()) box.setDetailedText(details);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

void ReinstallWindow::askQuestion(const QString& question, bool* answer) {
    *answer = QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::Yes) == QMessageBox::Yes;
}

// --- the popup menu and printing --------------------------------------------

QMenu* ReinstallWindow::preparedLogMenu() {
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
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() == QDialog::Accepted) printLog(printer);
}

void ReinstallWindow::printLog(QPrinter& printer) const {
    QPainter p;
    if (!p.begin(&printer)) return;  // the platform has reported it
    p.setFont(QFont(log_->font(), p.device()));
    const QFontMetrics metrics(p.font(), p.device());
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution()).translated(
        -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    int y = 0;
    for (int i = 0; i < log_->count(); ++i) {
        if (y + metrics.lineSpacing() > page.height()) {
            printer.newPage();
            y = 0;
        }
        p.drawText(QRect(0, y, page.width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   log_->item(i)->text());
        y += metrics.lineSpacing();
    }
    p.end();
}

// --- show, resize, close ----------------------------------------------------

void ReinstallWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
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
    fillDirs();
    setWindowTitle(WindowCaption());
    const std::vector<std::string> saved = LoadLog(files_.logFile());
    if (!saved.empty()) {
        log_->clear();
        for (const auto& line : saved) logAdd(q(line));
    }
    if (log_->count() == 0 && importEnabled_ && jobs_.reinstall)
        startJob([run = jobs_.reinstall](RunObserver& ui) { run(ui, false); });
}

void ReinstallWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // The client area: the window without its frame, status bar included.
    const int w = width(), h = height();
    pages_->setGeometry(pages_->x(), pages_->y(), w - 30, h - pages_->y() - 73);
    import_->move(15, h - 58);
    end_->move(pages_->geometry().right() + 1 - end_->width(), h - 58);
    logo_->move(w - logo_->width() - 75, logo_->y());
    statusTitle_->setFixedWidth(std::max(w / 2, 380));
}

void ReinstallWindow::closeEvent(QCloseEvent* e) {
    if (working_) {
        // A job cannot be left half done: the window waits for its end.
        e->ignore();
        return;
    }
    if (closeQuestion_ &&
        QMessageBox::question(this, windowTitle(), QStringLiteral("Ukončiť program ?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes) {
        e->ignore();
        return;
    }
    saveOnExit();
    e->accept();
}

void ReinstallWindow::saveOnExit() {
    const QRect g = geometry();
    FormPos pos{g.top(), g.left(), g.height(), g.width(), isMaximized()};
    std::vector<std::string> lines;
    for (int i = 0; i < log_->count(); ++i) {
        lines.push_back(log_->item(i)->text().toStdString());
        const QString detail = log_->item(i)->data(kDetailRole).toString();
        for (const QString& d : detail.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines.push_back("    " + d.toStdString());
    }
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
