/*
 * Opens libpq sessions to a dictionary's database or to the server's maintenance database, and
 * runs statements, scripts and COPY streams over them. Every open* factory ends in openDatabase.
 * It calls connectOnce and, for a local server that did not answer, prepares the server and tries
 * once more. An administrator's session then has schema public trusted before anything else runs.
 * execute is the one path for statements; Transaction and Savepoint wrap it and undo their work in
 * their destructors unless committed or released. copyFrom and copyIn drive the COPY protocol by
 * hand and, on every failure, read all pending results so each connection can take its next
 * command.
 */
#include "connection.h"

#include "dictionary.h"
#include "errors.h"
#include "sql/embedded.h"

#include <poll.h>

#include <cerrno>

namespace fs = std::filesystem;

namespace robyv::db {

// An empty dictionaryPath marks a session opened by database name alone; openDictionary and
// knownAs fill it in afterwards.
Connection::Connection(PgConnPtr conn, std::string database, std::string user, fs::path dictionaryPath)
    : conn_(std::move(conn)), database_(std::move(database)), user_(std::move(user)),
      dictionaryPath_(std::move(dictionaryPath)) {}

namespace {

// Makes one connection attempt and returns only a session whose status is CONNECTION_OK; every
// other outcome leaves as a thrown error.
PgConnPtr connectOnce(const Server& server, const std::string& database, const std::string& user,
                      const std::string& password) {
    const ConnectionParameters params = server.parameters(database, user, password);
    const LibpqKeywords kw(params);
    // Started and polled by hand, so that the error verbosity is set before the
    // server can refuse: its refusal then carries its SQLSTATE.
    PgConnPtr conn(PQconnectStartParams(kw.keys.data(), kw.values.data(), 0));
    if (!conn) ThrowConnectError(nullptr);
    PQsetErrorVerbosity(conn.get(), PQERRORS_VERBOSE);
    // libpq's non-blocking start wants the caller to wait for a writable socket before the first
    // PQconnectPoll, hence the initial WRITING.
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (PQstatus(conn.get()) != CONNECTION_BAD && state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
        // Waits for a readable socket only when PQconnectPoll asked for reading, and for a
        // writable one otherwise; a timeout of -1 makes poll wait without limit.
        pollfd p{PQsocket(conn.get()), static_cast<short>(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        // Leaving the loop early is not a failure by itself: the status check below decides
        // whether the session is usable. EINTR just polls again.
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
            // Keeps the client and native codes and the still empty SQLSTATE, and puts the TLS
            // explanation on its own line above libpq's message.
            throw DbError(e.clientCode(), e.nativeCode(), why + "\n" + e.what(), e.sqlState());
        }
    }
    // Verbose only for the handshake; errors of later statements come in the default format.
    PQsetErrorVerbosity(conn.get(), PQERRORS_DEFAULT);
    // Notices (drop ... skipping) are for people at a console, not for the tools.
    PQsetNoticeProcessor(conn.get(), [](void*, const char*) {}, nullptr);
    return conn;
}

}  // namespace

Connection Connection::openDatabase(const Server& server, const std::string& database, const std::string& user,
                                    const std::string& password) {
    // A local server is asked whether it runs (and started) only when it did
    // not answer: asking first would cost a server process of its own at
    // every session.
    PgConnPtr conn;
    try {
        conn = connectOnce(server, database, user, password);
    } catch (const DbError& e) {
        // Retries only when the server is local and gave no SQLSTATE, meaning it was not reached;
        // a second failure propagates unchanged.
        if (server.kind() != ServerKind::Local || !e.sqlState().empty()) throw;
        // Only the administrator's password is handed to prepare; any other user passes an empty
        // string.
        server.prepare(user == kAdminUser ? password : std::string());
        conn = connectOnce(server, database, user, password);
    }
    Connection c(std::move(conn), database, user, {});
    // For the administrator, trustPublicSchema runs before any other statement of the session.
    if (user == kAdminUser) {
        c.trustPublicSchema();
        // the administrator's link logs in as the administrator, who keeps a
        // connection on a full server (dictionaries older than the function go without)
        if (c.execute("SELECT to_regprocedure('system.bind_admin_link(text)') IS NOT NULL").text(0, 0) == "t")
            c.execute("SELECT system.bind_admin_link($1)", {password});
    }
    return c;
}

// The check and the change commit together; search_path is set only after a successful commit, so
// a failure leaves the session on its catalog-only path.
void Connection::trustPublicSchema() {
    {
        Transaction t(*this);
        // "t" is PostgreSQL's text form of boolean true.
        if (execute(sql::TrustPublicSchemaNeeded()).text(0, 0) == "t") execute(sql::TrustPublicSchema());
        t.commit();
    }
    execute(std::string("SET search_path = ") + kTrustedSearchPath);
}

Connection Connection::openMaintenance(const Server& server, const std::string& adminPassword) {
    // "postgres" is the maintenance database that every server has.
    return openDatabase(server, "postgres", kAdminUser, adminPassword);
}

Connection Connection::openDictionary(const Server& server, const fs::path& path, const std::string& user,
                                      const std::string& password) {
    const fs::path file(path);
    const DictionaryFile dict = DictionaryFile::read(file);
    Connection c = openDatabase(server, dict.database, user, password);
    // Stored absolute, so that links later resolved against its folder do not depend on the
    // working directory.
    c.dictionaryPath_ = fs::absolute(file);
    return c;
}

void Connection::knownAs(const fs::path& path) {
    const fs::path file = fs::absolute(path);
    // On a mismatch the DbError is thrown and dictionaryPath_ stays as it was.
    if (DictionaryFile::read(file).database != database_)
        throw DbError(kNoDictionary, 0, "Definičný súbor databázy " + file.string() + " nepatrí databáze " + database_);
    dictionaryPath_ = file;
}

Connection Connection::openAlias(const Server& server, const std::string& alias, const std::string& user,
                                 const std::string& password) {
    return openDictionary(server, ResolveAlias(alias), user, password);
}

PGconn* Connection::handle() const {
    // Also reached after close() or after the connection was moved away.
    if (!conn_) throw DbError(kSqlError, 0, "Spojenie s databázou nie je otvorené");
    return conn_.get();
}

Result Connection::execute(std::string_view sql) {
    return execute(sql, {});
}

Result Connection::execute(std::string_view sql, const Params& params) {
    std::vector<const char*> values;
    // An empty optional becomes a null pointer, which libpq sends as SQL NULL.
    for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
    const std::string text(sql);
    // Without parameters PQexec is used, which accepts several statements separated by ";"
    // (runScript relies on this); PQexecParams takes a single statement, with text parameters
    // whose types the server infers.
    PgResultPtr r(params.empty() ? PQexec(handle(), text.c_str())
                                 : PQexecParams(handle(), text.c_str(), static_cast<int>(values.size()), nullptr,
                                                values.data(), nullptr, nullptr, 0));
    // A missing result (out of memory or a lost connection) counts as a fatal error.
    const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    // a script of comments only is an empty query, and fine
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
        ThrowStatementError(r.get(), conn_.get());
    return Result(std::move(r));
}

void Connection::runScript(std::string_view script, const SessionSettings& settings) {
    Transaction t(*this);
    // With is_local true, set_config keeps each value only until this transaction ends; passing
    // name and value as parameters spares any quoting.
    for (const auto& [name, value] : settings) execute("SELECT set_config($1, $2, true)", {name, value});
    // A failure here throws before commit, and the Transaction's destructor rolls the settings and
    // the script back together.
    execute(script);
    t.commit();
}

namespace {

// libpq's quoting, which knows the session's encoding.
std::string escaped(PGconn* conn, char* (*escape)(PGconn*, const char*, size_t), std::string_view text) {
    // libpq allocates the quoted text, to be freed with PQfreemem, and returns null on failure,
    // such as invalid encoding, leaving the reason in the connection.
    char* q = escape(conn, text.data(), text.size());
    if (!q) throw DbError(kSqlError, 0, PQerrorMessage(conn));
    std::string out(q);
    PQfreemem(q);
    return out;
}

}  // namespace

std::string Connection::quoteIdentifier(std::string_view name) const {
    return escaped(handle(), PQescapeIdentifier, name);
}

std::string Connection::quoteLiteral(std::string_view value) const {
    return escaped(handle(), PQescapeLiteral, value);
}

bool Connection::inTransaction() const {
    // Any status but idle counts, including a transaction that has failed and waits for ROLLBACK.
    return PQtransactionStatus(handle()) != PQTRANS_IDLE;
}

bool Connection::isSuperuser() const {
    const char* v = PQparameterStatus(handle(), "is_superuser");
    // The server reports is_superuser as "on" or "off"; if it was not reported, the result is
    // false.
    return v && std::string_view(v) == "on";
}

namespace {

// Reads what is left of a COPY TO STDOUT so that its connection stays usable.
void drainCopyOut(PGconn* conn) {
    char* buf = nullptr;
    int n;
    while ((n = PQgetCopyData(conn, &buf, 0)) > 0) PQfreemem(buf);
    // Reading results until null leaves the connection ready for its next command.
    while (PgResultPtr rest{PQgetResult(conn)}) {
    }
}

// Ends a COPY FROM STDIN that is given up, and its result.
void abandonCopyIn(PGconn* conn, const char* why) {
    // A non-null message makes the server fail the COPY with that text, so nothing of it is
    // stored.
    PQputCopyEnd(conn, why);
    while (PgResultPtr rest{PQgetResult(conn)}) {
    }
}

// The last result of a finished command; the first failing one is thrown.
void finishCommand(PGconn* conn) {
    PgResultPtr failed;
    while (PgResultPtr r{PQgetResult(conn)}) {
        // Reads every result to the end so the connection is free again, but keeps only the first
        // one that is not COMMAND_OK.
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
    // The source must now be in COPY OUT; any other status means its statement failed.
    if (PQresultStatus(from.get()) != PGRES_COPY_OUT) ThrowStatementError(from.get(), in);
    PgResultPtr into(PQexec(out, std::string(copyIn).c_str()));
    if (PQresultStatus(into.get()) != PGRES_COPY_IN) {
        // The source is already streaming, so its data is drained before the target's error is
        // thrown.
        drainCopyOut(in);
        ThrowStatementError(into.get(), out);
    }
    long long rows = 0;
    for (;;) {
        char* buf = nullptr;
        const int n = PQgetCopyData(in, &buf, 0);
        // -1 is the normal end of the source's data; any other negative value is a read error.
        if (n == -1) break;
        if (n < 0) {
            abandonCopyIn(out, "source failed");
            ThrowStatementError(nullptr, in);
        }
        // In blocking mode PQputCopyData returns 1 on success and -1 on failure.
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
        // The source's final status is read before the target is ended, so a failed source cancels
        // the target instead of committing a partial copy.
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
    // The buffer is cleared every round; a round that adds nothing sends nothing, and the loop
    // ends only when moreRows returns false.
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

// If BEGIN throws, the object never exists and its destructor issues no ROLLBACK.
Transaction::Transaction(Connection& conn) : conn_(conn) { conn_.execute("BEGIN"); }

Transaction::~Transaction() {
    if (!open_ || !conn_.isOpen()) return;
    // Calls PQexec directly rather than execute, so no exception can leave the destructor; the
    // result is freed at once.
    PgResultPtr(PQexec(conn_.handle(), "ROLLBACK"));
}

void Transaction::commit() {
    // Cleared before COMMIT runs, so the destructor sends no ROLLBACK even when COMMIT throws.
    open_ = false;
    conn_.execute("COMMIT");
}

// Quoted once here and reused in every statement. With a repeated name PostgreSQL targets the
// newest savepoint of that name.
Savepoint::Savepoint(Connection& conn, std::string name) : conn_(conn), name_(conn.quoteIdentifier(name)) {
    conn_.execute("SAVEPOINT " + name_);
}

Savepoint::~Savepoint() {
    if (!open_ || !conn_.isOpen()) return;
    // Rolls back to the savepoint and then releases it, so the enclosing transaction goes on
    // without it.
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
    // Exactly one row is required; std::stoi below throws if a column is not numeric.
    if (r.rows() != 1) throw DbError(kSqlError, 0, "Databáza nemá vlastnosti verzie");
    return {std::stoi(std::string(r.text(0, 0))), std::stoi(std::string(r.text(0, 1)))};
}

std::string Connection::passwordVerifier(const std::string& password, const std::string& role) {
    // libpq computes the SCRAM verifier on the client, so the clear password is never sent to the
    // server.
    char* v = PQencryptPasswordConn(handle(), password.c_str(), role.c_str(), "scram-sha-256");
    if (!v) throw DbError(kSqlError, 0, "Heslo sa nedá zašifrovať");
    std::string out(v);
    PQfreemem(v);
    return out;
}

SessionSettings ScriptSecrets(Connection& conn, const Secrets& secrets) {
    // The public password also goes in clear text beside the verifiers; runScript sets all four
    // for the script's transaction only.
    return {{"robyv.public_password", secrets.publicPassword},
            {"robyv.public_verifier", conn.passwordVerifier(secrets.publicPassword, "Public")},
            {"robyv.admin_verifier", conn.passwordVerifier(secrets.adminPassword, kAdminUser)},
            {"robyv.admin_initial_verifier", conn.passwordVerifier(secrets.adminInitialPassword, "Admin")}};
}

}  // namespace robyv::db
