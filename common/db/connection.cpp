#include "connection.h"

#include "../text.h"
#include "dictionary.h"
#include "errors.h"
#include "sql/embedded.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>

namespace fs = std::filesystem;

namespace robyv::db {

Connection::Connection(PgConnPtr conn, std::string database, std::string user, fs::path dictionaryPath)
    : conn_(std::move(conn)), database_(std::move(database)), user_(std::move(user)),
      dictionaryPath_(std::move(dictionaryPath)) {}

Connection Connection::openDatabase(const Server& server, const std::string& database, const std::string& user,
                                    const std::string& password) {
    server.prepare(user == kAdminUser ? password : std::string());
    const ConnectionParameters params = server.parameters(database, user, password);
    std::vector<const char*> keys, values;
    for (const auto& [k, v] : params) {
        keys.push_back(k.c_str());
        values.push_back(v.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // Started and polled by hand, so that the error verbosity is set before the
    // server can refuse: its refusal then carries its SQLSTATE.
    PgConnPtr conn(PQconnectStartParams(keys.data(), values.data(), 0));
    if (!conn) ThrowConnectError(nullptr);
    PQsetErrorVerbosity(conn.get(), PQERRORS_VERBOSE);
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (PQstatus(conn.get()) != CONNECTION_BAD && state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
        pollfd p{PQsocket(conn.get()), static_cast<short>(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (p.fd < 0) break;
        if (::poll(&p, 1, -1) < 0 && errno != EINTR) break;
        state = PQconnectPoll(conn.get());
    }
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        try {
            ThrowConnectError(conn.get());
        } catch (const DbError& e) {
            // A server that answered with its own refusal was reached; else TLS
            // may be why, which libpq tells only in English words.
            if (!e.sqlState().empty()) throw;
            const std::string why = server.tlsProblem();
            if (why.empty()) throw;
            throw DbError(e.clientCode(), e.nativeCode(), why + "\n" + e.what(), e.sqlState());
        }
    }
    PQsetErrorVerbosity(conn.get(), PQERRORS_DEFAULT);
    // Notices (drop ... skipping) are for people at a console, not for the tools.
    PQsetNoticeProcessor(conn.get(), [](void*, const char*) {}, nullptr);
    Connection c(std::move(conn), database, user, {});
    if (user == kAdminUser) c.trustPublicSchema();
    return c;
}

void Connection::trustPublicSchema() {
    {
        Transaction t(*this);
        if (execute(sql::TrustPublicSchemaNeeded()).text(0, 0) == "t") execute(sql::TrustPublicSchema());
        t.commit();
    }
    execute(std::string("SET search_path = ") + kTrustedSearchPath);
}

Connection Connection::openFolder(const Server& server, const std::string& adminPassword) {
    return openDatabase(server, "postgres", kAdminUser, adminPassword);
}

Connection Connection::openDictionary(const Server& server, const fs::path& path, const std::string& user,
                                      const std::string& password) {
    const fs::path file(path);
    const DictionaryFile dict = DictionaryFile::read(file);
    Connection c = openDatabase(server, dict.database, user, password);
    c.dictionaryPath_ = fs::absolute(file);
    return c;
}

Connection Connection::openAlias(const Server& server, const std::string& alias, const std::string& user,
                                 const std::string& password) {
    return openDictionary(server, ResolveAlias(alias), user, password);
}

PGconn* Connection::handle() const {
    if (!conn_) throw DbError(kSqlError, 0, "Spojenie s databázou nie je otvorené");
    return conn_.get();
}

Result Connection::execute(std::string_view sql) {
    return execute(sql, {});
}

Result Connection::execute(std::string_view sql, const Params& params) {
    std::vector<const char*> values;
    for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
    const std::string text(sql);
    PgResultPtr r(params.empty() ? PQexec(handle(), text.c_str())
                                 : PQexecParams(handle(), text.c_str(), static_cast<int>(values.size()), nullptr,
                                                values.data(), nullptr, nullptr, 0));
    const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    // a script of comments only is an empty query, and fine
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
        ThrowStatementError(r.get(), conn_.get());
    return Result(std::move(r));
}

void Connection::runScript(std::string_view script, const SessionSettings& settings) {
    Transaction t(*this);
    for (const auto& [name, value] : settings) execute("SELECT set_config($1, $2, true)", {name, value});
    execute(script);
    t.commit();
}

std::string Connection::quoteIdentifier(std::string_view name) const {
    char* q = PQescapeIdentifier(handle(), name.data(), name.size());
    if (!q) throw DbError(kSqlError, 0, PQerrorMessage(handle()));
    std::string out(q);
    PQfreemem(q);
    return out;
}

bool Connection::inTransaction() const {
    return PQtransactionStatus(handle()) != PQTRANS_IDLE;
}

namespace {

// Reads what is left of a COPY TO STDOUT so that its connection stays usable.
void drainCopyOut(PGconn* conn) {
    char* buf = nullptr;
    int n;
    while ((n = PQgetCopyData(conn, &buf, 0)) > 0) PQfreemem(buf);
    while (PgResultPtr rest{PQgetResult(conn)}) {
    }
}

// Ends a COPY FROM STDIN that is given up, and its result.
void abandonCopyIn(PGconn* conn, const char* why) {
    PQputCopyEnd(conn, why);
    while (PgResultPtr rest{PQgetResult(conn)}) {
    }
}

// The last result of a finished command; the first failing one is thrown.
void finishCommand(PGconn* conn) {
    PgResultPtr failed;
    while (PgResultPtr r{PQgetResult(conn)}) {
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK && !failed) failed = std::move(r);
    }
    if (failed) ThrowStatementError(failed.get(), conn);
}

}  // namespace

long long Connection::copyFrom(Connection& source, std::string_view copyOut, std::string_view copyIn,
                               const std::function<void(long long)>& rowsDone) {
    PGconn* in = source.handle();
    PGconn* out = handle();
    PgResultPtr from(PQexec(in, std::string(copyOut).c_str()));
    if (PQresultStatus(from.get()) != PGRES_COPY_OUT) ThrowStatementError(from.get(), in);
    PgResultPtr into(PQexec(out, std::string(copyIn).c_str()));
    if (PQresultStatus(into.get()) != PGRES_COPY_IN) {
        drainCopyOut(in);
        ThrowStatementError(into.get(), out);
    }
    long long rows = 0;
    for (;;) {
        char* buf = nullptr;
        const int n = PQgetCopyData(in, &buf, 0);
        if (n == -1) break;
        if (n < 0) {
            abandonCopyIn(out, "source failed");
            ThrowStatementError(nullptr, in);
        }
        const int put = PQputCopyData(out, buf, n);
        PQfreemem(buf);
        if (put != 1) {
            drainCopyOut(in);
            abandonCopyIn(out, "target failed");
            ThrowStatementError(nullptr, out);
        }
        // COPY text sends one row per message
        if (++rows % 10000 == 0 && rowsDone) rowsDone(rows);
    }
    try {
        finishCommand(in);
    } catch (...) {
        abandonCopyIn(out, "source failed");
        throw;
    }
    if (PQputCopyEnd(out, nullptr) != 1) ThrowStatementError(nullptr, out);
    finishCommand(out);
    if (rowsDone) rowsDone(rows);
    return rows;
}

long long Connection::copyIn(std::string_view copyIn, const std::function<bool(std::string& rows)>& moreRows) {
    PGconn* out = handle();
    PgResultPtr into(PQexec(out, std::string(copyIn).c_str()));
    if (PQresultStatus(into.get()) != PGRES_COPY_IN) ThrowStatementError(into.get(), out);
    std::string rows;
    for (bool more = true; more;) {
        rows.clear();
        try {
            more = moreRows(rows);
        } catch (...) {
            abandonCopyIn(out, "rows failed");
            throw;
        }
        if (!rows.empty() && PQputCopyData(out, rows.data(), static_cast<int>(rows.size())) != 1) {
            abandonCopyIn(out, "target failed");
            ThrowStatementError(nullptr, out);
        }
    }
    if (PQputCopyEnd(out, nullptr) != 1) ThrowStatementError(nullptr, out);
    PgResultPtr failed;
    long long copied = 0;
    while (PgResultPtr r{PQgetResult(out)}) {
        if (PQresultStatus(r.get()) == PGRES_COMMAND_OK)
            copied = std::atoll(PQcmdTuples(r.get()));
        else if (!failed)
            failed = std::move(r);
    }
    if (failed) ThrowStatementError(failed.get(), out);
    return copied;
}

Transaction::Transaction(Connection& conn) : conn_(conn) { conn_.execute("BEGIN"); }

Transaction::~Transaction() {
    if (!open_ || !conn_.isOpen()) return;
    PgResultPtr(PQexec(conn_.handle(), "ROLLBACK"));
}

void Transaction::commit() {
    open_ = false;
    conn_.execute("COMMIT");
}

Savepoint::Savepoint(Connection& conn, std::string name) : conn_(conn), name_(conn.quoteIdentifier(name)) {
    conn_.execute("SAVEPOINT " + name_);
}

Savepoint::~Savepoint() {
    if (!open_ || !conn_.isOpen()) return;
    PgResultPtr(PQexec(conn_.handle(), ("ROLLBACK TO SAVEPOINT " + name_ + "; RELEASE SAVEPOINT " + name_).c_str()));
}

void Savepoint::release() {
    open_ = false;
    conn_.execute("RELEASE SAVEPOINT " + name_);
}

std::vector<std::string> Connection::tableNames() {
    // the dictionary's own tables: those of a superuser, its administrator
    const Result r = execute(
        "SELECT c.relname FROM pg_class c JOIN pg_roles o ON o.oid = c.relowner "
        "WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('r', 'p') AND o.rolsuper ORDER BY c.oid");
    std::vector<std::string> names;
    for (int i = 0; i < r.rows(); ++i) names.emplace_back(r.text(i, 0));
    return names;
}

Version Connection::version() {
    const Result r = execute("SELECT version_major, version_minor FROM system.dictionary");
    if (r.rows() != 1) throw DbError(kSqlError, 0, "Databáza nemá vlastnosti verzie");
    return {std::stoi(std::string(r.text(0, 0))), std::stoi(std::string(r.text(0, 1)))};
}

void Connection::disableTriggers() {
    execute("SELECT sp_disabletriggers(NULL, NULL, TRUE, 0)");
}

void Connection::enableTriggers() {
    execute("SELECT sp_enabletriggers(NULL, NULL, TRUE, 0)");
}

void Connection::bindLinks() {
    if (dictionaryPath_.empty()) return;
    const Result links = execute(
        "SELECT l.alias, l.path, (SELECT o.option_value FROM pg_foreign_server s, "
        "pg_options_to_table(s.srvoptions) o WHERE s.srvname = l.alias AND o.option_name = 'dbname') "
        "FROM system.links l");
    for (int i = 0; i < links.rows(); ++i) {
        const fs::path target = ResolveDictionaryPath(std::string(links.text(i, 1)), dictionaryPath_.parent_path());
        if (!DictionaryExists(target)) continue;  // bound when it appears
        const std::string database = DictionaryFile::read(target).database;
        if (links.value(i, 2) != database)
            execute("SELECT system.bind_link($1, $2)", {std::string(links.text(i, 0)), database});
    }
}

std::string Connection::passwordVerifier(const std::string& password, const std::string& role) {
    char* v = PQencryptPasswordConn(handle(), password.c_str(), role.c_str(), "scram-sha-256");
    if (!v) throw DbError(kSqlError, 0, "Heslo sa nedá zašifrovať");
    std::string out(v);
    PQfreemem(v);
    return out;
}

SessionSettings ScriptSecrets(Connection& conn, const Secrets& secrets) {
    return {{"robyv.public_password", secrets.publicPassword},
            {"robyv.public_verifier", conn.passwordVerifier(secrets.publicPassword, "Public")},
            {"robyv.admin_verifier", conn.passwordVerifier(secrets.adminPassword, kAdminUser)},
            {"robyv.admin_initial_verifier", conn.passwordVerifier(secrets.adminInitialPassword, "Admin")}};
}

namespace {

std::string utcNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// A fresh database name that the server does not have yet.
std::string freeDatabaseName(Connection& folder, const fs::path& path) {
    for (;;) {
        std::string name = DatabaseNameFor(path);
        if (folder.execute("SELECT 1 FROM pg_database WHERE datname = $1", {name}).rows() == 0) return name;
    }
}

void prepareTargetFile(const fs::path& file) {
    if (DictionaryExists(file))
        throw DbError(kSqlError, 0, "Databáza " + file.string() + " už existuje");
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) throw DbError(kSqlError, 0, "Adresár " + file.parent_path().string() + " sa nedá vytvoriť: " + ec.message());
}

// The comment of a database whose dictionary file is not written yet.
std::string unfinishedMark(const fs::path& file) {
    return "robyv: nedokončená databáza " + file.string();
}

// Drops what a creation or copy for this path left when it was killed before
// its dictionary file was written: a database still closed to connections
// (made, not yet set up) or one that carries the path's mark. No dictionary
// file names either, so nothing else can reach them.
void dropUnfinished(Connection& folder, const fs::path& file) {
    const Result left = folder.execute(
        "SELECT d.datname FROM pg_database d WHERE shobj_description(d.oid, 'pg_database') = $1 "
        "OR (NOT d.datallowconn AND d.datname ~ ('^' || $2 || '_[0-9a-f]{8}$'))",
        {unfinishedMark(file), DatabaseNameStem(file)});
    for (int i = 0; i < left.rows(); ++i)
        folder.execute("DROP DATABASE IF EXISTS " + folder.quoteIdentifier(std::string(left.text(i, 0))) +
                       " WITH (FORCE)");
}

// A new database that nobody but the administrator may enter from its first
// moment: made without connections, then closed to everybody and opened in
// one step. A template's rows are in it until its set-up has run, and
// PostgreSQL opens every new database to everybody. It carries the mark of an
// unfinished database until its dictionary file is written.
std::string createClosedDatabase(Connection& folder, const fs::path& file, const std::string& how) {
    dropUnfinished(folder, file);
    const std::string database = freeDatabaseName(folder, file);
    const std::string ident = folder.quoteIdentifier(database);
    folder.execute("CREATE DATABASE " + ident + " " + how + " ALLOW_CONNECTIONS false");
    const std::string mark = unfinishedMark(file);
    char* literal = PQescapeLiteral(folder.handle(), mark.data(), mark.size());
    if (!literal) throw DbError(kSqlError, 0, PQerrorMessage(folder.handle()));
    const std::string quotedMark(literal);
    PQfreemem(literal);
    Transaction t(folder);
    folder.execute("REVOKE ALL ON DATABASE " + ident + " FROM PUBLIC");
    folder.execute("COMMENT ON DATABASE " + ident + " IS " + quotedMark);
    folder.execute("ALTER DATABASE " + ident + " ALLOW_CONNECTIONS true");
    t.commit();
    return database;
}

// Writes the dictionary file and then clears the unfinished mark; without the
// file the new database is of no use, so it goes.
void finishDictionary(Connection& folder, const fs::path& file, const std::string& database, ServerKind kind) {
    try {
        DictionaryFile{database, kind, utcNow()}.write(file);
    } catch (...) {
        folder.execute("DROP DATABASE IF EXISTS " + folder.quoteIdentifier(database) + " WITH (FORCE)");
        throw;
    }
    folder.execute("COMMENT ON DATABASE " + folder.quoteIdentifier(database) + " IS NULL");
}

}  // namespace

void CreateDictionary(const Server& server, const fs::path& path, const Secrets& secrets) {
    const fs::path file = fs::absolute(path);
    prepareTargetFile(file);
    Connection folder = Connection::openFolder(server, secrets.adminPassword);
    // ICU Slovak collation so that names sort as Slovak readers expect.
    const std::string database = createClosedDatabase(
        folder, file, "TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu ICU_LOCALE 'sk-SK' LOCALE 'C'");
    try {
        Connection db = Connection::openDatabase(server, database, kAdminUser, secrets.adminPassword);
        db.runScript(sql::DictionaryCatalog());
    } catch (...) {
        folder.execute("DROP DATABASE IF EXISTS " + folder.quoteIdentifier(database) + " WITH (FORCE)");
        throw;
    }
    finishDictionary(folder, file, database, server.kind());
}

void CopyDictionary(const Server& server, const fs::path& source, const fs::path& target, const Secrets& secrets,
                    const std::function<void(const std::string&)>& beforeSetUp) {
    const fs::path from = fs::absolute(source);
    const fs::path file = fs::absolute(target);
    const DictionaryFile src = DictionaryFile::read(from);
    prepareTargetFile(file);
    Connection folder = Connection::openFolder(server, secrets.adminPassword);
    const std::string database =
        createClosedDatabase(folder, file, "TEMPLATE " + folder.quoteIdentifier(src.database));
    try {
        if (beforeSetUp) beforeSetUp(database);
        // Opening it as the administrator has moved out of public what is not
        // the dictionary's own, so every table left there is one of its own.
        Connection db = Connection::openDatabase(server, database, kAdminUser, secrets.adminPassword);
        // Every table of its own at once, so that keys between them do not
        // stand in the way; no triggers fire.
        Transaction t(db);
        std::string tables;
        for (const std::string& name : db.tableNames())
            tables += (tables.empty() ? "public." : ", public.") + db.quoteIdentifier(name);
        if (!tables.empty()) db.execute("TRUNCATE " + tables + " RESTART IDENTITY");
        db.execute("UPDATE system.dictionary SET name = current_database()");
        db.execute("SELECT system.apply_database_settings()");
        t.commit();
    } catch (...) {
        folder.execute("DROP DATABASE IF EXISTS " + folder.quoteIdentifier(database) + " WITH (FORCE)");
        throw;
    }
    finishDictionary(folder, file, database, server.kind());
}

}  // namespace robyv::db
