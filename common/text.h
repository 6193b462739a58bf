#pragma once
// Small text routines shared by the programs.

#include <chrono>
#include <string>
#include <string_view>

namespace robyv {

// A database path text in the ads.ini form ("path;D") cut before its first ";".
std::string CutAtSemicolon(std::string_view path);

// The form of "záznam" that goes with a count (the whole count decides, not its last digit).
std::string RecordsWord(int count);

// Without leading and trailing blanks (spaces, tabs, line ends).
std::string Trim(std::string_view s);

// Lower case of ASCII letters only; other bytes (UTF-8 included) stay.
std::string AsciiLower(std::string_view s);

enum class Zone { Local, Utc };

// A moment in strftime's `pattern`, in the local time zone or in UTC.
std::string TimeIn(std::chrono::system_clock::time_point t, const char* pattern, Zone zone = Zone::Local);

}  // namespace robyv
