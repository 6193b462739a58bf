// Tolvask13: brings every organisation of an installation from the databases
// of version 1.2 to 1.3, in a window. Takes no parameters; its settings files
// are beside the program, or in ROBYV_HOME.

#include "reinstall_window.h"
#include "run.h"
#include "settings.h"

#include <QApplication>
#include <QMessageBox>

#include <mutex>

namespace {

using namespace robyv;

// The runs keep their connections between jobs, while each job of the window
// reports through its own thread: this passes every call on to the job at hand.
class Relay : public RunObserver {
public:
    class Job {
    public:
        Job(Relay& relay, RunObserver& target) : relay_(relay) { relay_.set(&target); }
        ~Job() { relay_.set(nullptr); }
        Job(const Job&) = delete;
        Job& operator=(const Job&) = delete;

    private:
        Relay& relay_;
    };

    void logAdd(const std::string& line) override { call([&](RunObserver& t) { t.logAdd(line); }); }
    void logReplaceLast(const std::string& line) override { call([&](RunObserver& t) { t.logReplaceLast(line); }); }
    void logAppendLast(const std::string& text) override { call([&](RunObserver& t) { t.logAppendLast(text); }); }
    void logClear() override { call([](RunObserver& t) { t.logClear(); }); }
    void logDetail(const std::string& text) override { call([&](RunObserver& t) { t.logDetail(text); }); }
    bool ask(const std::string& question) override {
        bool answer = false;
        call([&](RunObserver& t) { answer = t.ask(question); });
        return answer;
    }
    void messageBox(BoxKind kind, const std::string& text, const std::string& details) override {
        call([&](RunObserver& t) { t.messageBox(kind, text, details); });
    }
    void progress(const std::string& what, long long done, long long total) override {
        call([&](RunObserver& t) { t.progress(what, done, total); });
    }

private:
    void set(RunObserver* target) {
        const std::lock_guard lock(m_);
        target_ = target;
    }
    // Between jobs nobody listens (the tool's closing work).
    template <class F>
    void call(F f) {
        RunObserver* t = nullptr;
        {
            const std::lock_guard lock(m_);
            t = target_;
        }
        if (t) f(*t);
    }
    std::mutex m_;
    RunObserver* target_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvask13"));
    QApplication::setApplicationVersion(QString::fromStdString(reinstall::ThisProgram().text));

    const reinstall::ToolFiles files = reinstall::ToolFiles::forThisProgram();
    Secrets secrets;
    try {
        secrets = Secrets::load();
    } catch (const Error& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Tolvask13"), QString::fromStdString(e.what()));
        return 1;
    }
    Relay relay;
    reinstall::ReinstallTool tool({files, reinstall::RObyvIni::read(files.robyvIni()), secrets, {}}, relay);
    reinstall::ToolJobs jobs{[&](RunObserver& ui, bool askFirst) {
                                 const Relay::Job job(relay, ui);
                                 tool.reinstall(askFirst);
                             },
                             [&](RunObserver& ui) {
                                 const Relay::Job job(relay, ui);
                                 tool.empty();
                             }};
    reinstall::ReinstallWindow window(files, jobs);
    window.show();
    return QApplication::exec();
}
