#pragma once
// What a run tells the person at the screen and asks them: its log, a yes/no
// question, a message box and progress on long work. The runs talk only to
// this; the windows, the command line and the tests implement it. Calls may
// come from a worker thread: an implementation that draws hands them to its
// own thread, and `ask` and `messageBox` return only once answered.

#include <cstddef>
#include <string>

namespace robyv {

enum class BoxKind {
    Error,        // single OK button
    Warning,      // single OK button
    Information,  // single OK button
    Plain,        // plain message box
};

class RunObserver {
public:
    virtual ~RunObserver() = default;

    // The log: a list of text lines. The last-line operations need a line.
    virtual void logAdd(const std::string& line) = 0;
    virtual void logReplaceLast(const std::string& line) = 0;
    virtual void logAppendLast(const std::string& text) = 0;
    // Empties the log (a run starts with a fresh one).
    virtual void logClear() = 0;
    // The server's own words behind the error just logged: kept where a
    // log is kept (file, console), not drawn as a line of the list.
    virtual void logDetail(const std::string& /*text*/) {}

    // A confirmation with the buttons Yes and No; true for Yes.
    virtual bool ask(const std::string& question) = 0;

    // A box with the text; `details` are the server's own words behind it
    // (shown on request; empty when there are none).
    virtual void messageBox(BoxKind kind, const std::string& text, const std::string& details = {}) = 0;

    // Long work under way: `done` of `total` units of `what` (total 0: unknown).
    virtual void progress(const std::string& /*what*/, long long /*done*/, long long /*total*/) {}
    // A run over several parts (organisations) begins part `number` (from 1)
    // of `count`, named `name`; shown beside the progress, never in the log.
    virtual void partStarted(std::size_t /*number*/, std::size_t /*count*/, const std::string& /*name*/) {}
    // What a program that the run started reports while it works: not a line
    // of the run's log.
    virtual void note(const std::string& /*text*/) {}

    // A run made of numbered steps (the creators' rows): step `row` begins,
    // and ends well or not. Observers that show no rows ignore them.
    virtual void stepStarted(std::size_t /*row*/) {}
    virtual void step(std::size_t /*row*/, bool /*ok*/) {}
};

}  // namespace robyv
