/*
 * Implements the small shared text helpers: cutting an ads.ini path at its first semicolon,
 * choosing the form of "záznam" for a count, trimming blanks, lowering ASCII letters only and
 * formatting a time point with strftime.
 */
#include "text.h"

#include <algorithm>
#include <cctype>
#include <ctime>

namespace robyv {

std::string CutAtSemicolon(std::string_view path) {
    return std::string(path.substr(0, path.find(';')));
}

// Example: 1 gives "záznam", 3 gives "záznamy", and 0, 5, 22 or a negative count give "záznamov".
std::string RecordsWord(int count) {
    if (count == 1) return "záznam";
    if (count >= 2 && count <= 4) return "záznamy";
    return "záznamov";
}

std::string Trim(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(blanks);
    return std::string(s.substr(first, last - first + 1));
}

std::string AsciiLower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
    });
    return out;
}

std::string TimeIn(std::chrono::system_clock::time_point t, const char* pattern, Zone zone) {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    if (zone == Zone::Utc)
        gmtime_r(&tt, &tm);
    else
        localtime_r(&tt, &tm);
    char buf[64];
    // strftime returns 0 when the result does not fit in the 64 bytes, so an over-long result
    // comes back as an empty string, never a cut one.
    const std::size_t n = std::strftime(buf, sizeof buf, pattern, &tm);
    return std::string(buf, n);
}

}  // namespace robyv
