#pragma once
// A dictionary: the small text file at a dictionary path that names the
// database behind it (moving the file's directory keeps the database found),
// the files its tables are known by, and making, copying and linking the
// databases behind dictionaries.

#include "../settings.h"
#include "connection.h"
#include "server.h"

#include <filesystem>
#include <functional>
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

// The file a table is known by in the logs: "<table>.adt" in the folder of
// its dictionary, whether or not the table exists.
std::string TableFile(const std::filesystem::path& dictionaryPath, const std::string& table);

// Creates the database and the dictionary file at the path,
// with the dictionary catalog. DbError when the dictionary exists already.
void CreateDictionary(const Server& server, const std::filesystem::path& path, const Secrets& secrets);

// A new dictionary at target with the source's structure, server logic, links
// and rights, and no rows. `beforeSetUp` (for tests) is told the new
// database's name while it still holds the source's rows.
void CopyDictionary(const Server& server, const std::filesystem::path& source, const std::filesystem::path& target,
                    const Secrets& secrets, const std::function<void(const std::string&)>& beforeSetUp = {});
// The same through `folder`, the administrator's session on the server itself
// (openFolder), which a run of many copies keeps; hands back the
// administrator's session on the new dictionary, as openDictionary opens it.
Connection CopyDictionary(Connection& folder, const Server& server, const std::filesystem::path& source,
                          const std::filesystem::path& target, const Secrets& secrets,
                          const std::function<void(const std::string&)>& beforeSetUp = {});

// Points the links of the dictionary open on `conn` at the dictionaries their
// paths name now. Nothing for a connection opened without a dictionary path.
void BindLinks(Connection& conn);

}  // namespace robyv::db
