#pragma once
// Pieces of the tool's log lines that every run writes the same way.

#include "error.h"
#include "log_colour.h"
#include "run_observer.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace robyv::reinstall {

// A ruler of 88 "=".
inline const std::string kRuler(88, '=');

// printf into a string.
template <typename... Args>
std::string Format(const char* pattern, Args... args) {
    std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, pattern, args...)), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, args...);
    return text;
}

// Pads with blanks to `width` characters (UTF-8 counted by characters);
// left-aligned unless `right`.
std::string Pad(const std::string& text, std::size_t width, bool right = false);

// The text of a failed step for its log line: a database error's client code
// translated, its server's own words kept as the line's detail; any other
// error by its own text, shown in a box first when `box`.
std::string ErrorText(const Error& e, RunObserver& ui, bool box);

// Today's date and the time now, as the log writes them ("16.12.2026", "14:05:09").
std::string DateText(std::chrono::system_clock::time_point t);
std::string TimeText(std::chrono::system_clock::time_point t);
// A duration as a time of day ("00:00:00" under a second).
std::string DurationText(std::chrono::system_clock::duration d);

}  // namespace robyv::reinstall
