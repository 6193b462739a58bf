#pragma once
// The creators' window: a welcome page naming the dictionary and a progress
// page with one row per step. The steps run on a worker thread; the window
// only draws what the engine reports.

#include "creation.h"
#include "help.h"
#include "run_thread.h"
#include "settings.h"

#include <QDialog>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace robyv::creation {

// The window's own texts and measures of one creator.
struct WindowTexts {
    std::string welcomeHeading;    // bold, first on the welcome page
    std::string welcomeText;       // before the path
    std::string welcomeNote;       // after the path
    std::string progressSubtitle;  // header of the progress page
    int fontPixels = 13;
    int rowPitch = 20;             // pixels from one step row to the next
};

// The texts of the window of a creator (by its program name).
const WindowTexts& WindowTextsOf(const CreatorDefinition& creator);

struct WindowOptions {
    std::optional<Secrets> secrets = {};  // empty: loaded when the window is made
    std::filesystem::path helpFile = {};  // empty: the creator's installed help page (widgets::HelpPageOf)
    widgets::UrlOpener openUrl = {};      // empty: the desktop's browser
    std::filesystem::path failureLog = {};  // empty: <program>.log in the user's log folder (SuiteDirs::logDir)
};

// The error box of a failed step: the text as the memo shows it, the
// server's words behind a "Podrobnosti" button, and the file they were
// written to for support. Modal to `parent` until closed.
void ShowFailureBox(QWidget* parent, const QString& title, const QString& text, const QString& details,
                    const QString& savedIn);

// A two-page wizard of fixed size: the pages fill the window above a button
// bar of 42 pixels; no route map, no way back from the progress page.
class CreatorWindow : public QDialog {
    Q_OBJECT
public:
    enum class State { Welcome, Working, Finished };
    enum class Button { Back, Next, Finish, Cancel, Help };

    CreatorWindow(const CreatorDefinition& creator, const CommandLine& commandLine, WindowOptions options,
                  QWidget* parent = nullptr);
    ~CreatorWindow() override;

    State state() const noexcept { return state_; }
    const CreatorDefinition& creator() const noexcept { return creator_; }
    QWidget* welcomePage() const noexcept { return welcome_; }
    QWidget* progressPage() const noexcept { return progress_; }
    QWidget* currentPage() const;
    QPushButton* button(Button which) const;
    QLabel* rowLabel(int row) const { return rows_.at(static_cast<std::size_t>(row)).label; }
    QLabel* rowPicture(int row) const { return rows_.at(static_cast<std::size_t>(row)).picture; }
    QPlainTextEdit* memo() const noexcept { return memo_; }
    int rowCount() const noexcept { return static_cast<int>(rows_.size()); }
    widgets::HelpLink* help() const noexcept { return help_; }
    const std::filesystem::path& failureLog() const noexcept { return options_.failureLog; }

public slots:
    void reject() override;
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void next();
    void stepStarted(int row);
    void stepFinished(int row, bool ok);
    void editMemo(widgets::LogEdit edit, const QString& text);
    void showBox(int kind, const QString& text, const QString& details);
    void askQuestion(const QString& question, bool* answer);
    void runFinished();

private:
    struct Row {
        QLabel* label = nullptr;
        QLabel* picture = nullptr;
    };
    void buildWelcomePage(const QString& path);
    void buildProgressPage(const QString& path);
    void buildButtonBar();
    void showButtons(std::initializer_list<Button> visible);
    void showOnlyFinish();
    void setBusyCursor(bool busy);

    CreatorDefinition creator_;
    CommandLine commandLine_;
    WindowOptions options_;
    State state_ = State::Welcome;
    QStackedWidget* pages_ = nullptr;
    QWidget* welcome_ = nullptr;
    QWidget* progress_ = nullptr;
    std::vector<QPushButton*> buttons_;  // by Button
    std::vector<Row> rows_;
    QPlainTextEdit* memo_ = nullptr;
    widgets::RunThread* thread_ = nullptr;
    widgets::HelpLink* help_ = nullptr;
    bool busyCursor_ = false;
    bool closeWhenEnded_ = false;
    int closeResult_ = 0;
};

// The creators' start: the command line is checked before any window. On a bad
// command line the information box is shown and there is no window.
std::unique_ptr<CreatorWindow> OpenCreator(const CreatorDefinition& creator, const std::vector<std::string>& parameters,
                                           WindowOptions options);

// main() of a creator. The exit code is 0 whatever happens: callers judge by
// the database they find afterwards.
int CreatorMain(const CreatorDefinition& creator, int argc, char** argv);

}  // namespace robyv::creation
