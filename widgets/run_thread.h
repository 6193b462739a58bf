#pragma once
// The bridge between a run and a window: the run goes on a worker thread, and
// every call of its observer becomes a signal, queued in order; questions and
// boxes wait for their answer. Both windows draw what it signals.

#include "run_observer.h"

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <string>

namespace robyv::widgets {
Q_NAMESPACE

// What a run does to its log.
enum class LogEdit { Add, ReplaceLast, AppendLast, Clear, Detail };
Q_ENUM_NS(LogEdit)

// The icon of a box of the kind.
QMessageBox::Icon BoxIcon(BoxKind kind);

class RunThread : public QThread, private RunObserver {
    Q_OBJECT
public:
    // `run` reports its own failures: what escapes it ends the thread quietly.
    RunThread(std::function<void(RunObserver&)> run, QObject* parent);

signals:
    void logEdited(robyv::widgets::LogEdit edit, const QString& text);
    void rowStarted(int row);
    void rowFinished(int row, bool ok);
    void progressed(const QString& what, qlonglong done, qlonglong total);
    void partBegun(int number, int count, const QString& name);
    void noted(const QString& text);
    // Connected blocking: the run waits for the answer.
    void boxRaised(int kind, const QString& text, const QString& details);
    void questionAsked(const QString& question, bool* answer);
    // The last signal of a run, queued behind everything it reported.
    void runEnded();

protected:
    void run() override;

private:
    void logAdd(const std::string& line) override;
    void logReplaceLast(const std::string& line) override;
    void logAppendLast(const std::string& text) override;
    void logClear() override;
    void logDetail(const std::string& text) override;
    bool ask(const std::string& question) override;
    void messageBox(BoxKind kind, const std::string& text, const std::string& details) override;
    void progress(const std::string& what, long long done, long long total) override;
    void partStarted(std::size_t number, std::size_t count, const std::string& name) override;
    void note(const std::string& text) override;
    void stepStarted(std::size_t row) override;
    void step(std::size_t row, bool ok) override;

    std::function<void(RunObserver&)> run_;
};

}  // namespace robyv::widgets
