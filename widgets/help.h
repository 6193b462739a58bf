#pragma once
// The programs' help: one HTML page per program, installed with it, opened
// in the desktop's browser by the help button and by F1.

#include <QObject>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <string>

class QWidget;

namespace robyv::widgets {

// Hands a page to whatever shows it; false when nothing could.
using UrlOpener = std::function<bool(const QUrl&)>;

// The desktop's browser (QDesktopServices).
bool OpenInDesktop(const QUrl& url);

// The program's page where it is installed: help/<program>.html beside the
// program in the build tree, <prefix>/share/robyv/help when installed.
std::filesystem::path HelpPageOf(const std::string& program);

// The help of one window: F1 anywhere in it opens the page, and so does
// open() (for a help button). A page that is not there, or that nothing
// could open, is a box naming it.
class HelpLink : public QObject {
    Q_OBJECT
public:
    HelpLink(QWidget* window, std::filesystem::path page, UrlOpener opener = OpenInDesktop);

    const std::filesystem::path& page() const noexcept { return page_; }
    // For the tests: who is asked to show the page.
    void setOpener(UrlOpener opener) { opener_ = std::move(opener); }

public slots:
    void open();

private:
    QWidget* window_;
    std::filesystem::path page_;
    UrlOpener opener_;
};

}  // namespace robyv::widgets
