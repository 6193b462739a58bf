#pragma once
// Database error numbers as Slovak messages for boxes, memos and log lines.

#include <cstdint>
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

}  // namespace robyv
