#include "errors.h"

#include "../settings.h"
#include "../text.h"
#include "connection.h"

#include <cctype>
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

bool identifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';  // table names are ASCII
}

// The name stands in the text as a whole word.
bool namesWord(const std::string& text, const std::string& name) {
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const bool before = at == 0 || !identifierChar(text[at - 1]);
        const bool after = at + name.size() >= text.size() || !identifierChar(text[at + name.size()]);
        if (before && after) return true;
    }
    return false;
}

// 23503 from the parent's side (children exist) rather than the child's (no parent).
bool parentSide(const StatementFailure& f) {
    if (f.sourceFunction == "ri_ReportViolation") {
        // The built-in key names the child table in the table field either way.
        // Its message names the parent as well only when the parent's row is
        // being updated or deleted ("... on table parent ... on table child");
        // a missing parent is only in the detail. Rules are named child_parent.
        const std::string child = AsciiLower(f.table);
        const std::string rule = AsciiLower(f.constraint);
        if (!startsWith(rule, child + "_")) return false;
        const std::string parent = rule.substr(child.size() + 1);
        if (parent.empty() || parent == child) return false;
        std::string message = AsciiLower(f.message);
        for (std::size_t at = message.find(rule); at != std::string::npos; at = message.find(rule))
            message.erase(at, rule.size());
        return namesWord(message, parent);
    }
    // Our own rule triggers name the parent table when children exist.
    return !f.table.empty() && endsWith(f.constraint, "_" + f.table) && !startsWith(f.constraint, f.table + "_");
}

}  // namespace

int NativeCodeOf(const StatementFailure& f) {
    const std::string& s = f.sqlState;
    if (s.size() == 5 && s[0] == 'R') {
        const int n = std::atoi(s.c_str() + 1);
        return n > 0 ? n : 0;
    }
    if (s == sqlstate::kUniqueViolation) return 7057;
    if (s == sqlstate::kLockNotAvailable) return 2601;  // a bounded wait for a lock gave up
    if (s == sqlstate::kForeignKeyViolation) return parentSide(f) ? 5146 : 7076;
    if (s == sqlstate::kNotNullViolation) return 5147;
    if (s == sqlstate::kCheckViolation) return 5148;
    // a write where the server allows none (a hot standby): as a missing right
    if (s == sqlstate::kInsufficientPrivilege || s == sqlstate::kReadOnlyTransaction) return 5054;
    if (s == sqlstate::kUndefinedTable) return 2122;
    if (s == sqlstate::kUndefinedColumn) return 2121;
    return 0;
}

int ConnectCodeOf(const ConnectFailure& f) {
    const std::string& sqlState = f.sqlState;
    const bool passwordAsked = f.passwordAsked;
    if (f.passwordMissing) return kLoginFailed;
    if (sqlState.empty()) return kNoServer;  // no server answered
    // a wrong password, or a user of another organisation's database (no CONNECT there)
    if (sqlState == sqlstate::kInvalidPassword || sqlState == sqlstate::kInsufficientPrivilege) return kLoginFailed;
    // 28000 after the password was taken: the role may not log in; before
    // it: no entry admits this login at all.
    if (sqlState == sqlstate::kInvalidAuthorization) return passwordAsked ? kLoginBlocked : kLoginFailed;
    // connection limit (logins disabled), a database closed to connections, a locked account
    if (sqlState == sqlstate::kTooManyConnections || sqlState == sqlstate::kObjectNotInPrerequisiteState ||
        sqlState == sqlstate::kAccountLocked || sqlState == sqlstate::kAccountDisabled)
        return kLoginBlocked;
    if (sqlState == sqlstate::kInvalidCatalogName) return kNoDictionary;
    return kNoServer;
}

std::string SqlStateInConnectMessage(const std::string& text) {
    // "<severity>:  <SQLSTATE>: <message>": two blanks, five characters, a colon.
    for (std::size_t at = text.find(":  "); at != std::string::npos; at = text.find(":  ", at + 1)) {
        const std::size_t start = at + 3;
        if (start + 6 > text.size() || text[start + 5] != ':') continue;  // "28P01:"
        bool code = true;
        for (std::size_t i = start; i < start + 5; ++i)
            code = code && (std::isdigit(static_cast<unsigned char>(text[i])) ||
                            std::isupper(static_cast<unsigned char>(text[i])));
        if (code) return text.substr(start, 5);
    }
    return {};
}

std::string ReadableConnectMessage(const std::string& text) {
    std::string out;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(from, end - from);
        from = end + 1;
        // "LOCATION:  auth_failed, auth.c:326" (the label translated)
        const std::size_t dotc = line.rfind(".c:");
        const bool location = dotc != std::string::npos && dotc + 3 < line.size() &&
                              line.find_first_not_of("0123456789", dotc + 3) == std::string::npos;
        if (location) continue;
        const std::string state = SqlStateInConnectMessage(line);
        if (!state.empty()) line.erase(line.find(":  " + state + ": ") + 3, state.size() + 2);
        if (!out.empty()) out += '\n';
        out += line;
    }
    return Trim(out);
}

void ThrowStatementError(const PGresult* r, PGconn* conn) {
    StatementFailure f{field(r, PG_DIAG_SQLSTATE), field(r, PG_DIAG_MESSAGE_PRIMARY), field(r, PG_DIAG_CONSTRAINT_NAME),
                       field(r, PG_DIAG_TABLE_NAME), field(r, PG_DIAG_SOURCE_FUNCTION)};
    if (f.message.empty()) f.message = Trim(conn ? PQerrorMessage(conn) : "");
    ServerWords words{field(r, PG_DIAG_MESSAGE_DETAIL), field(r, PG_DIAG_CONTEXT), f.constraint};
    if (conn && PQstatus(conn) == CONNECTION_BAD) throw DbError(kNoServer, 0, f.message, f.sqlState, std::move(words));
    const int native = NativeCodeOf(f);
    throw DbError(kSqlError, native, f.message, f.sqlState, std::move(words));
}

void ThrowConnectError(PGconn* conn) {
    const std::string text = Trim(conn ? PQerrorMessage(conn) : "out of memory");
    const std::string state = SqlStateInConnectMessage(text);
    const ConnectFailure f{state, conn && PQconnectionUsedPassword(conn), conn && PQconnectionNeedsPassword(conn)};
    const int code = ConnectCodeOf(f);
    std::string message = ReadableConnectMessage(text);
    // The administrator's password is the secrets file's: when the server
    // refuses it (the file made anew after the server was initialised, or
    // edited), the file is where to look.
    if (code == kLoginFailed && f.passwordAsked && conn && PQuser(conn) && std::string(PQuser(conn)) == kAdminUser)
        message += "\n(heslo správcu " + std::string(kAdminUser) + " je v súbore s heslami " +
                   Secrets::path().string() + ")";
    throw DbError(code, 0, message, state);
}

}  // namespace robyv::db
