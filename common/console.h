#pragma once
// The runs on a console, for every command of robyv: the log's lines as they
// are finished, coloured by the log's rules when the output is a terminal; boxes and the server's words on
// the error output; questions answered by option.

#include "run_observer.h"

#include <cstdio>
#include <string>
#include <vector>

namespace robyv {

class ConsoleObserver : public RunObserver {
public:
    // `yes`: every question is answered yes; otherwise a terminal is asked
    // and anything else declines.
    ConsoleObserver(std::FILE* out, std::FILE* err, bool yes);
    ~ConsoleObserver() override;

    void logAdd(const std::string& line) override;
    void logReplaceLast(const std::string& line) override;
    void logAppendLast(const std::string& text) override;
    void logClear() override;
    void logDetail(const std::string& text) override;
    bool ask(const std::string& question) override;
    void messageBox(BoxKind kind, const std::string& text, const std::string& details) override;
    // On a terminal, beside the line being written; elsewhere nowhere.
    void progress(const std::string& what, long long done, long long total) override;
    void partStarted(std::size_t number, std::size_t count, const std::string& name) override;
    // On the error output, never among the log's lines.
    void note(const std::string& text) override;
    // Ends the line being written.
    void flush();

private:
    void draw(bool withStatus = true);

    std::FILE* out_;
    std::FILE* err_;
    bool yes_;
    bool terminal_;
    bool open_ = false;  // a line is being written
    std::string line_;
    std::string part_;      // "organizácia 2 z 3"
    std::string progress_;  // "Osoby 12000/60000"
    std::vector<std::string> details_;  // shown once their line is done
};

}  // namespace robyv
