#pragma once
// The colour of a log line, shared by the tool's window and the console.

#include <string>

namespace robyv {

// Decided by the line's text: the first rule that matches, substrings
// compared with case.
enum class LogColour { Blue, Red, Green, Maroon, Black };
LogColour LogColourOf(const std::string& line);

}  // namespace robyv
