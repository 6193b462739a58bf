#pragma once
// Database error numbers as Slovak messages for boxes, memos and log lines.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace robyv {

// The record being written when the server refused it; only the register's
// client application has one. Without it the composed messages quote nothing.
struct RecordContext {
    std::string rc1;
    std::string rc2;
    std::optional<std::int32_t> idAdresa;
};

std::string AdsErrorText(std::int32_t code, const RecordContext* context = nullptr);

// Which of a database error's numbers names it for people.
enum class ErrorCode { Client, Native };

// An error as boxes, logs and consoles show it.
struct ErrorDescription {
    bool fromDatabase = false;  // a DbError
    std::string text;           // a database error's code translated; any other error's own text
    std::string server;         // the server's words behind a database error (message, detail, context)
    std::string line;           // one line: the text, and a database error's message after it
};
ErrorDescription Describe(const std::exception& e, ErrorCode which = ErrorCode::Client);

}  // namespace robyv
