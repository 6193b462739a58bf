#pragma once
// The reinstallation tool's window: the two database directories, the log in
// which every operation reports, the buttons that start the run and end the
// program, a popup menu on the log (print, empty the databases). The work
// itself runs off the window's thread; the window only draws what it reports.

#include "run.h"
#include "run_observer.h"
#include "run_thread.h"
#include "tool_settings.h"

#include <QColor>
#include <QMainWindow>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPrinter;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace robyv::reinstall {

// The long work the window starts; each runs on a worker thread and reports
// through the observer.
struct ToolJobs {
    // The reinstallation run; `askFirst`: it asks "Spustiť prevod údajov ?" first.
    std::function<void(RunObserver&, bool askFirst)> reinstall;
    // The emptying of the new databases; its questions default to No.
    std::function<void(RunObserver&)> empty;
    // Makes the missing code-list database (empty: Velmora13 beside the program).
    CodeListMaker makeCodeLists;
};

class ReinstallTool;

// The window's jobs as runs of the tool, each reporting through its job's observer.
ToolJobs JobsOf(ReinstallTool& tool);

// The colour of a log line, decided by its text.
QColor LogLineColour(const std::string& line);

class ReinstallWindow : public QMainWindow {
    Q_OBJECT
public:
    ReinstallWindow(ToolFiles files, ToolJobs jobs, QWidget* parent = nullptr);
    ~ReinstallWindow() override;

    // The log's lines as the list shows them.
    std::vector<std::string> logLines() const;
    // The same with the server's words behind each line, as the log file keeps them.
    std::vector<LogLine> logEntries() const;
    bool working() const noexcept { return working_; }
    // The popup menu as it would open now: none while a job works; the
    // emptying item enabled only when the installed version allows it (the
    // refusal is shown as a box).
    QMenu* preparedLogMenu();
    // Prints the log as plain text, one log line after another, a line too
    // long for the page wrapped onto the next printed lines. False, after a
    // box saying so, when the printer or the file cannot be written.
    bool printLog(QPrinter& printer);

    // The code-list creator, called by a run on its worker thread: the log
    // says why it runs, and the window takes no input until it has ended.
    void makeCodeLists(const std::string& path, RunObserver& ui);

    QListWidget* logList() const { return log_; }
    QPushButton* importButton() const { return import_; }
    QPushButton* endButton() const { return end_; }
    QComboBox* oldDirBox() const { return oldDir_; }
    QComboBox* newDirBox() const { return newDir_; }
    QLabel* statusTitle() const { return statusTitle_; }
    QLabel* partLabel() const { return part_; }
    QAction* printAction() const { return print_; }
    QAction* emptyAction() const { return empty_; }

signals:
    // A job has ended and its last line is shown.
    void jobFinished();

public slots:
    void startImport();  // the button "Prevod údajov"
    void startEmptying();  // the item "Vymazať údaje..."
    void printWithDialog();  // the item "Tlačiť..."

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void logAdd(const QString& line);
    void logReplaceLast(const QString& line);
    void logAppendLast(const QString& text);
    void logDetail(const QString& text);
    void logChanged(bool follow);
    bool atBottom() const;
    void updateControls(bool working);
    void fillDirs();
    void startJob(std::function<void(RunObserver&)> job, bool deletesData);
    void onItemClicked(QListWidgetItem* item);
    void onJobEnded();
    void onCreator(bool running, const QString& path);
    void onLogEdited(widgets::LogEdit edit, const QString& text);
    void showBox(int kind, const QString& text, const QString& details);
    void askQuestion(const QString& question, bool* answer);
    void showLogMenu(const QPoint& at);
    QString askPdfFile();
    void saveOnExit();

    ToolFiles files_;
    ToolJobs jobs_;
    RObyvIni settings_;
    FormPos formPos_;
    bool closeQuestion_ = false;
    bool importAsks_ = false;  // set once the button has been used
    bool working_ = false;
    bool firstShow_ = true;
    bool importEnabled_ = false;
    bool jobDeletesData_ = false;  // the job's questions default to No
    bool jobLogged_ = false;       // the job has begun its own log
    bool closeAfterJob_ = false;   // a close request waits for the job's end
    widgets::RunThread* thread_ = nullptr;

    QComboBox* oldDir_ = nullptr;
    QComboBox* newDir_ = nullptr;
    QLabel* logo_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QListWidget* log_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* end_ = nullptr;
    QLabel* statusTitle_ = nullptr;
    QLabel* statusNotice_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* part_ = nullptr;  // "organizácia 2 z 3" beside the bar
    QMenu* menu_ = nullptr;
    QAction* print_ = nullptr;
    QAction* empty_ = nullptr;
};

// The window's title and the first status panel's text.
QString WindowCaption();
QString StatusTitle(const ProgramVersion& version);

}  // namespace robyv::reinstall
