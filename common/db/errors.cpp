#include "errors.h"

#include "../text.h"

#include <cstdlib>

namespace robyv::db {

long long Result::affected() const {
    const char* n = r_ ? PQcmdTuples(r_.get()) : "";
    return *n ? std::atoll(n) : 0;
}

namespace {

bool startsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }
bool endsWith(const std::string& s, const std::string& p) {
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

std::string field(const PGresult* r, int code) {
    const char* v = r ? PQresultErrorField(r, code) : nullptr;
    return v ? v : "";
}

}  // namespace

int NativeCodeOf(const std::string& sqlState, const std::string& message, const std::string& constraint,
                 const std::string& table) {
    if (sqlState.size() == 5 && sqlState[0] == 'R') {
        const int n = std::atoi(sqlState.c_str() + 1);
        return n > 0 ? n : 0;
    }
    if (sqlState == "23505") return 7057;
    if (sqlState == "23503") {
        // The key's own error names the child table either way; ours name the
        // parent when children exist. Rules are named child_parent.
        const bool parentSide = startsWith(message, "update or delete on table") ||
                                (!table.empty() && endsWith(constraint, "_" + table) &&
                                 !startsWith(constraint, table + "_"));
        return parentSide ? 5146 : 7076;
    }
    if (sqlState == "23502") return 5147;
    if (sqlState == "23514") return 5148;
    if (sqlState == "42501") return 5054;
    if (sqlState == "42P01") return 2122;
    if (sqlState == "42703") return 2121;
    return 0;
}

void ThrowStatementError(const PGresult* r, PGconn* conn) {
    std::string state = field(r, PG_DIAG_SQLSTATE);
    std::string text = field(r, PG_DIAG_MESSAGE_PRIMARY);
    if (text.empty()) text = Trim(conn ? PQerrorMessage(conn) : "");
    if (conn && PQstatus(conn) == CONNECTION_BAD) throw DbError(kNoServer, 0, text, state);
    const int native = NativeCodeOf(state, text, field(r, PG_DIAG_CONSTRAINT_NAME), field(r, PG_DIAG_TABLE_NAME));
    throw DbError(kSqlError, native, text, state);
}

void ThrowConnectError(PGconn* conn) {
    // A failed connection has no result to read fields from: tell the kinds by the text.
    const std::string text = Trim(conn ? PQerrorMessage(conn) : "out of memory");
    auto has = [&](const char* s) { return text.find(s) != std::string::npos; };
    int code = kNoServer;
    if (has("password authentication failed") || has("SCRAM authentication") || (has("role \"") && has("does not exist")) ||
        has("no password supplied") || has("authentication failed") ||
        has("permission denied for database"))  // a user of another organisation's database
        code = kLoginFailed;
    else if (has("is not permitted to log in") || has("too many connections for database") ||
             has("too many connections for role") ||
             has("not currently accepting connections") || has("account is locked"))
        code = kLoginBlocked;
    else if (has("database \"") && has("does not exist"))
        code = kNoDictionary;
    throw DbError(code, 0, text);
}

}  // namespace robyv::db
