/*
 * Turns each RunObserver call made on the worker thread into a signal carrying QString copies of
 * its text. run() calls the stored function with the thread itself as the observer. It emits
 * runEnded afterwards, whether the function returned or threw. ask() passes a pointer to a local
 * answer, so it returns false unless a blocking connection sets that answer before the emit
 * returns.
 */
#include "run_thread.h"

namespace robyv::widgets {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

QMessageBox::Icon BoxIcon(BoxKind kind) {
    switch (kind) {
    case BoxKind::Error: return QMessageBox::Critical;
    case BoxKind::Warning: return QMessageBox::Warning;
    case BoxKind::Information: return QMessageBox::Information;
    case BoxKind::Plain: break;
    }
    // Plain, and any value outside the enum, falls through to NoIcon.
    return QMessageBox::NoIcon;
}

RunThread::RunThread(std::function<void(RunObserver&)> run, QObject* parent) : QThread(parent), run_(std::move(run)) {}

void RunThread::run() {
    try {
        run_(*this);
    } catch (...) {
        // the run's own wrapper says what failed; the window still gets its end
    }
    emit runEnded();
}

void RunThread::logAdd(const std::string& line) { emit logEdited(LogEdit::Add, q(line)); }
void RunThread::logReplaceLast(const std::string& line) { emit logEdited(LogEdit::ReplaceLast, q(line)); }
void RunThread::logAppendLast(const std::string& text) { emit logEdited(LogEdit::AppendLast, q(text)); }
void RunThread::logClear() { emit logEdited(LogEdit::Clear, {}); }
void RunThread::logDetail(const std::string& text) { emit logEdited(LogEdit::Detail, q(text)); }

bool RunThread::ask(const std::string& question) {
    bool answer = false;
    emit questionAsked(q(question), &answer);
    return answer;
}

void RunThread::messageBox(BoxKind kind, const std::string& text, const std::string& details) {
    // The kind travels as an int, and partStarted and the row signals narrow their size_t values
    // to int to fit the signals' types.
    emit boxRaised(static_cast<int>(kind), q(text), q(details));
}

void RunThread::progress(const std::string& what, long long done, long long total) {
    emit progressed(q(what), done, total);
}

void RunThread::partStarted(std::size_t number, std::size_t count, const std::string& name) {
    emit partBegun(static_cast<int>(number), static_cast<int>(count), q(name));
}

void RunThread::note(const std::string& text) { emit noted(q(text)); }

void RunThread::stepStarted(std::size_t row) { emit rowStarted(static_cast<int>(row)); }
void RunThread::step(std::size_t row, bool ok) { emit rowFinished(static_cast<int>(row), ok); }

}  // namespace robyv::widgets
