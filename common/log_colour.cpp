/*
 * Picks a log line's colour by the first substring that matches, so a line holding both "[OK]" and
 * "[Kód:" is blue.
 */
#include "log_colour.h"

namespace robyv {

LogColour LogColourOf(const std::string& line) {
    const auto has = [&](const char* s) { return line.find(s) != std::string::npos; };
    if (has("[OK]")) return LogColour::Blue;
    if (has("[Kód:") || has("[Chyba") || has("prerušená")) return LogColour::Red;
    if (has("Testujem")) return LogColour::Green;
    if (has("Databáza") || has("PREVOD ÚDAJOV:")) return LogColour::Maroon;
    return LogColour::Black;
}

}  // namespace robyv
