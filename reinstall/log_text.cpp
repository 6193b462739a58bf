/*
 * Helpers that give the run's log lines their shared form: text padded by UTF-8 character count, a
 * failed step's error text with database details or a box sent to the observer, and dates, times
 * and durations.
 */
#include "log_text.h"

#include "error_text.h"
#include "text.h"


namespace robyv::reinstall {

std::string Pad(const std::string& text, std::size_t width, bool right) {
    std::size_t chars = 0;
    for (const unsigned char c : text) chars += (c & 0xC0) != 0x80;
    if (chars >= width) return text;
    const std::string blanks(width - chars, ' ');
    return right ? blanks + text : text + blanks;
}

std::string ErrorText(const Error& e, RunObserver& ui, bool box) {
    const ErrorDescription d = Describe(e);
    if (d.fromDatabase)
        ui.logDetail(d.server);
    else if (box)
        ui.messageBox(BoxKind::Error, d.text);
    return d.text;
}

std::string DateText(std::chrono::system_clock::time_point t) { return TimeIn(t, "%d.%m.%Y"); }
std::string TimeText(std::chrono::system_clock::time_point t) { return TimeIn(t, "%H:%M:%S"); }

std::string DurationText(std::chrono::system_clock::duration d) {
    const long long s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
    // Hours do not wrap at 24: 3725 s gives "01:02:05" and 90000 s gives "25:00:00".
    return Format("%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
}

}  // namespace robyv::reinstall
