#pragma once
// Dictionary files: the small text file at a dictionary path that names the
// database behind it. Moving the file's directory keeps the database found.

#include "../settings.h"

#include <filesystem>
#include <string>

namespace robyv::db {

struct DictionaryFile {
    static constexpr int kFormat = 1;

    std::string database;
    ServerKind server = ServerKind::Local;
    std::string created;  // ISO 8601, UTC

    // DbError 5004 when the file is missing or does not name a database.
    static DictionaryFile read(const std::filesystem::path& path);
    // Written beside the target and renamed into place.
    void write(const std::filesystem::path& path) const;
};

// The dictionary is present: its file exists at the path.
bool DictionaryExists(const std::filesystem::path& path);

// A readable database name derived from the path, unique by a hash of the
// path and the moment (63 bytes at most): the stem, "_" and eight hex digits.
std::string DatabaseNameFor(const std::filesystem::path& path);
std::string DatabaseNameStem(const std::filesystem::path& path);

// A dictionary path as given ("..\StatCis.add" or "C:\x;D") relative to a folder, with / separators.
std::filesystem::path ResolveDictionaryPath(const std::string& path, const std::filesystem::path& relativeTo);

}  // namespace robyv::db
