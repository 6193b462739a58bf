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
// (openMaintenance), which a run of many copies keeps; hands back the
// administrator's session on the new dictionary, as openDictionary opens it.
Connection CopyDictionary(Connection& folder, const Server& server, const std::filesystem::path& source,
                          const std::filesystem::path& target, const Secrets& secrets,
                          const std::function<void(const std::string&)>& beforeSetUp = {});

// What the user is told about a dictionary whose creation did not end: what
// happened, and that `robyv drop` and a new run of `program` start it again.
std::string UnfinishedAdvice(const std::string& path, const std::string& program);

// What removing a dictionary would remove (PlanDrop reads it, nothing changes).
struct DropPlan {
    std::filesystem::path file;  // absolute
    DictionaryFile dictionary;
    bool databaseExists = false;
    long long persons = 0;  // rows of Osoby; 0 in a database without it
};

// Refused removals: a database not made as a dictionary, or one holding
// persons without `force`.
class DropRefused : public Error {
public:
    using Error::Error;
};

// Looks at the dictionary at the path: DbError 5004 when the path holds no
// dictionary file of ours; DropRefused when its database is a server's own or
// has no dictionary catalog (not one of ours, whatever the file says).
DropPlan PlanDrop(const std::filesystem::path& path, const Secrets& secrets);

// Removes the dictionary's database (WITH (FORCE): its sessions end) and then
// its file; a file whose database is gone already is removed alone. With
// persons in Osoby it is refused unless `force`; they are counted again once
// the database is closed to new sessions and the others ended, so none can
// come in between. `afterCount` (for tests) runs between the two counts.
void DropDictionary(const std::filesystem::path& path, const Secrets& secrets, bool force,
                    const std::function<void()>& afterCount = {});

// Points the links of the dictionary open on `conn` at the dictionaries their
// paths name now. Nothing for a connection opened without a dictionary path.
void BindLinks(Connection& conn);

}  // namespace robyv::db
