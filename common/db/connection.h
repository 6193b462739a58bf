#pragma once
// A connection to one dictionary (database) or to the server itself.

#include "../error.h"
#include "../settings.h"
#include "pg.h"
#include "server.h"
#include "version.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace robyv::db {

using Params = std::vector<std::optional<std::string>>;
using SessionSettings = std::vector<std::pair<std::string, std::string>>;

class Connection {
public:
    // The dictionary at a path; its file names the database. Links are left
    // as they are: BindLinks (dictionary.h) points them at the dictionaries of today.
    static Connection openDictionary(const Server& server, const std::filesystem::path& path,
                                     const std::string& user, const std::string& password);
    // The dictionary that an alias of ads.ini names.
    static Connection openAlias(const Server& server, const std::string& alias, const std::string& user,
                                const std::string& password);
    // The server itself (its maintenance database), as the administrator.
    static Connection openMaintenance(const Server& server, const std::string& adminPassword);
    static Connection openDatabase(const Server& server, const std::string& database, const std::string& user,
                                   const std::string& password);

    Connection(Connection&&) noexcept = default;
    Connection& operator=(Connection&&) noexcept = default;

    bool isOpen() const noexcept { return conn_ != nullptr; }
    void close() noexcept { conn_.reset(); }

    Result execute(std::string_view sql);
    Result execute(std::string_view sql, const Params& params);
    // A whole script (statements separated by ";") in one transaction: all or
    // nothing. Session settings are set for that transaction only.
    void runScript(std::string_view script, const SessionSettings& settings = {});

    // A name made safe to stand in SQL text: the one place that quotes.
    std::string quoteIdentifier(std::string_view name) const;
    // A value made safe to stand in SQL text as a literal, quotes included,
    // where no parameter can go (a DO block).
    std::string quoteLiteral(std::string_view value) const;
    bool inTransaction() const;
    // The session's role is a superuser now, as the server reports it.
    bool isSuperuser() const;

    // Streams the rows of a COPY ... TO STDOUT of `source` into a COPY ...
    // FROM STDIN of this connection. `rowsDone` is told every so many rows.
    // Both connections stay usable after a failure. Returns the rows copied.
    long long copyFrom(Connection& source, std::string_view copyOut, std::string_view copyIn,
                       const std::function<void(long long)>& rowsDone = {});
    // Streams rows made here into a COPY ... FROM STDIN: `moreRows` appends
    // rows in the COPY's format to its argument and returns false after the
    // last. An exception from it ends the COPY without rows and goes on.
    // Returns the rows copied.
    long long copyIn(std::string_view copyIn, const std::function<bool(std::string& rows)>& moreRows);

    std::vector<std::string> tableNames();
    Version version();

    // A session opened by database name is from now on the one of the
    // dictionary at `path`, whose file must name this database (DbError else).
    void knownAs(const std::filesystem::path& path);

    const std::string& database() const noexcept { return database_; }
    const std::filesystem::path& dictionaryPath() const noexcept { return dictionaryPath_; }
    const std::string& user() const noexcept { return user_; }
    PGconn* handle() const;

    // SCRAM verifier of a password for a role, made here so that no clear password crosses.
    std::string passwordVerifier(const std::string& password, const std::string& role);

private:
    Connection(PgConnPtr conn, std::string database, std::string user, std::filesystem::path dictionaryPath);
    // The administrator's session starts out resolving names in the catalog
    // alone; schema public joins its path once nobody else can have put
    // anything there (an object of another role is moved out, the rights
    // that let others create there are taken back).
    void trustPublicSchema();

    PgConnPtr conn_;
    std::string database_;
    std::string user_;
    std::filesystem::path dictionaryPath_;
};

// A transaction of its own: BEGIN when made, ROLLBACK when left without commit.
class Transaction {
public:
    explicit Transaction(Connection& conn);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& conn_;
    bool open_ = true;
};

// A savepoint inside the current transaction: rolled back to and released when
// left without release.
class Savepoint {
public:
    explicit Savepoint(Connection& conn, std::string name = "robyv_savepoint");
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    void release();

private:
    Connection& conn_;
    std::string name_;
    bool open_ = true;
};

// Session settings through which the creation scripts receive the secrets.
SessionSettings ScriptSecrets(Connection& conn, const Secrets& secrets);

}  // namespace robyv::db
