#pragma once
// Small helpers that many tests share.

#include "error.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace robyv::test {

// A fresh directory under /tmp, removed with everything in it at the end.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& prefix = "robyv-unit") {
        std::string t = "/tmp/" + prefix + "-XXXXXX";
        path = mkdtemp(t.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

// The database error of f, or nullopt when it succeeds.
inline std::optional<DbError> ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const DbError& e) {
        return e;
    }
    return std::nullopt;
}

// A unique role name per call: roles are server-wide, the test cluster is shared.
inline std::string UniqueName(const std::string& base) {
    static int n = 0;
    return base + "-" + std::to_string(getpid()) + "-" + std::to_string(++n);
}

}  // namespace robyv::test
