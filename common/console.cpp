/*
 * Writes a run's log to a console stream, keeping at most one open line that logAdd,
 * logReplaceLast and logAppendLast change. On a terminal, draw repaints that line in place, with a
 * dimmed status made of the current part and progress. flush ends the line with a newline and then
 * prints any server details held back while it was open. Elsewhere only finished lines are
 * printed. Questions and message boxes flush first, so they appear after the finished line.
 */
#include "console.h"

#include "log_colour.h"

#include <unistd.h>

#include <iostream>

namespace robyv {
namespace {

// Gives the ANSI escape for the colour; Black gets an empty string, so draw adds no reset code.
const char* colourCode(LogColour c) {
    switch (c) {
    case LogColour::Blue: return "\033[34m";
    case LogColour::Red: return "\033[31m";
    case LogColour::Green: return "\033[32m";
    case LogColour::Maroon: return "\033[33m";
    case LogColour::Black: break;
    }
    return "";
}

}  // namespace

// terminal_ is decided once, from out's descriptor; both drawing and progress depend on it.
ConsoleObserver::ConsoleObserver(std::FILE* out, std::FILE* err, bool yes)
    : out_(out), err_(err), yes_(yes), terminal_(isatty(fileno(out)) != 0) {}

ConsoleObserver::~ConsoleObserver() { flush(); }

// A terminal shows the line as it grows; elsewhere only finished lines are written.
void ConsoleObserver::draw(bool withStatus) {
    if (!terminal_) return;
    const char* colour = colourCode(LogColourOf(line_));
    std::string status = withStatus ? part_ : std::string();
    // For example, part_ "organizácia 2 z 3" and progress_ "Osoby 12000/60000" are joined with ",
    // "; either part alone is shown without the separator.
    if (withStatus && !progress_.empty()) status += (status.empty() ? "" : ", ") + progress_;
    // Carriage return plus erase-line makes each call overwrite the previous drawing instead of
    // adding text.
    std::fprintf(out_, "\r\033[K%s%s%s", colour, line_.c_str(), *colour ? "\033[0m" : "");
    if (!status.empty()) std::fprintf(out_, "  \033[2m[%s]\033[0m", status.c_str());
    std::fflush(out_);
}

void ConsoleObserver::flush() {
    // With no open line there is nothing to end, so repeated calls do nothing.
    if (!open_) return;
    // Cleared so the next line does not start with a stale count.
    progress_.clear();
    if (terminal_) {
        draw(/*withStatus=*/false);  // the finished line as the log keeps it
        std::fputs("\n", out_);
    } else
        std::fprintf(out_, "%s\n", line_.c_str());
    std::fflush(out_);
    // Details are printed only after their line ends, so they never break into a line still being
    // redrawn.
    for (const auto& d : details_) std::fprintf(err_, "  server: %s\n", d.c_str());
    details_.clear();
    open_ = false;
}

void ConsoleObserver::logAdd(const std::string& line) {
    flush();
    line_ = line;
    open_ = true;
    draw();
}

void ConsoleObserver::logReplaceLast(const std::string& line) {
    line_ = line;
    open_ = true;
    draw();
}

void ConsoleObserver::logAppendLast(const std::string& text) {
    line_ += text;
    open_ = true;
    draw();
}

void ConsoleObserver::logClear() { flush(); }

void ConsoleObserver::progress(const std::string& what, long long done, long long total) {
    if (!terminal_) return;
    // For example, "Osoby", 12000, 60000 gives "Osoby 12000/60000"; a total of 0 gives "Osoby
    // 12000"; an empty what clears the progress.
    progress_ = what.empty() ? std::string() : what + " " + std::to_string(done);
    if (!what.empty() && total > 0) progress_ += "/" + std::to_string(total);
    if (open_) draw();
}

void ConsoleObserver::partStarted(std::size_t number, std::size_t count, const std::string& /*name*/) {
    // Only stored here; it shows on the next draw.
    part_ = "organizácia " + std::to_string(number) + " z " + std::to_string(count);
}

void ConsoleObserver::note(const std::string& text) {
    if (terminal_ && open_) std::fputs("\r\033[K", out_);  // the note goes above the line being written
    std::fflush(out_);
    std::fprintf(err_, "%s\n", text.c_str());
    std::fflush(err_);
    if (open_) draw();
}

void ConsoleObserver::logDetail(const std::string& text) {
    if (open_)
        details_.push_back(text);
    else
        std::fprintf(err_, "  server: %s\n", text.c_str());
}

bool ConsoleObserver::ask(const std::string& question) {
    flush();
    if (yes_) {
        std::fprintf(err_, "%s yes\n", question.c_str());
        return true;
    }
    if (!isatty(STDIN_FILENO)) {
        std::fprintf(err_, "%s no (answer it with --yes)\n", question.c_str());
        return false;
    }
    std::fprintf(err_, "%s [a/N] ", question.c_str());
    std::fflush(err_);
    std::string answer;
    std::getline(std::cin, answer);
    // Only a first letter a or y, in either case, accepts; an empty line or end of input declines.
    return !answer.empty() && (answer[0] == 'a' || answer[0] == 'A' || answer[0] == 'y' || answer[0] == 'Y');
}

void ConsoleObserver::messageBox(BoxKind kind, const std::string& text, const std::string& details) {
    flush();
    static const char* const kinds[] = {"error", "warning", "information", "message"};
    std::fprintf(err_, "robyv: %s: %s\n", kinds[static_cast<int>(kind)], text.c_str());
    if (!details.empty()) std::fprintf(err_, "  server: %s\n", details.c_str());
}

}  // namespace robyv
