/*
 * Opens a window's help page on F1 or through open(). The F1 shortcut's activated signal calls
 * open(), which checks that the page file exists and then hands its URL to the opener. If either
 * step fails, it shows a modal information box naming the file, with the window as parent and
 * title.
 */
#include "help.h"

#include "user_dirs.h"

#include <QDesktopServices>
#include <QKeySequence>
#include <QMessageBox>
#include <QShortcut>
#include <QWidget>

namespace robyv::widgets {

bool OpenInDesktop(const QUrl& url) { return QDesktopServices::openUrl(url); }

std::filesystem::path HelpPageOf(const std::string& program) { return SuiteDirs::thisProgram().helpPage(program); }

HelpLink::HelpLink(QWidget* window, std::filesystem::path page, UrlOpener opener)
    : QObject(window), window_(window), page_(std::move(page)), opener_(std::move(opener)) {
    // The link and its shortcut get object names so findChild can reach them by name.
    setObjectName(QStringLiteral("HelpLink"));
    // The whole window, its dialogs' parents included, answers F1.
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window, nullptr, nullptr, Qt::WindowShortcut);
    key->setObjectName(QStringLiteral("HelpKey"));
    connect(key, &QShortcut::activated, this, &HelpLink::open);
}

void HelpLink::open() {
    const QString file = QString::fromStdString(page_.string());
    std::error_code ec;
    QString problem;
    // The error_code form of is_regular_file does not throw; a missing or unreadable path simply
    // counts as no page.
    if (!std::filesystem::is_regular_file(page_, ec))
        problem = QStringLiteral("Pomocník nie je nainštalovaný: súbor %1 nenájdený.").arg(file);
    else if (!opener_ || !opener_(QUrl::fromLocalFile(file)))
        problem = QStringLiteral("Pomocník sa nedá otvoriť v prehliadači. Otvorte súbor %1 ručne.").arg(file);
    if (problem.isEmpty()) return;
    QMessageBox box(QMessageBox::Information, window_->windowTitle(), problem, QMessageBox::Ok, window_);
    box.exec();
}

}  // namespace robyv::widgets
