#pragma once
// One place that turns libpq failures into DbError with the client and native
// codes. Nothing here reads the words of a message: servers and clients may
// speak Slovak, Czech or German. Kinds come from SQLSTATE, the connection's
// status, the key's name and the server's source function.

#include "../error.h"
#include "pg.h"

#include <string>

namespace robyv::db {

// Client codes of the calls that can fail.
inline constexpr int kNoServer = 6420;
inline constexpr int kLoginFailed = 7078;
inline constexpr int kLoginBlocked = 7113;
inline constexpr int kNoDictionary = 5004;
inline constexpr int kSqlError = 7200;
inline constexpr int kTableOpen = 7008;

// The SQLSTATEs that the code decides on.
namespace sqlstate {
inline constexpr const char* kFeatureNotSupported = "0A000";
inline constexpr const char* kNotNullViolation = "23502";
inline constexpr const char* kForeignKeyViolation = "23503";
inline constexpr const char* kUniqueViolation = "23505";
inline constexpr const char* kCheckViolation = "23514";
inline constexpr const char* kInvalidAuthorization = "28000";
inline constexpr const char* kInvalidPassword = "28P01";
inline constexpr const char* kInvalidCatalogName = "3D000";
inline constexpr const char* kInsufficientPrivilege = "42501";
inline constexpr const char* kReadOnlyTransaction = "25006";
inline constexpr const char* kLockNotAvailable = "55P03";
inline constexpr const char* kUndefinedColumn = "42703";
inline constexpr const char* kUndefinedTable = "42P01";
inline constexpr const char* kTooManyConnections = "53300";
inline constexpr const char* kObjectNotInPrerequisiteState = "55000";
inline constexpr const char* kAccountLocked = "R7113";  // the login lockout module's
inline constexpr const char* kAccountDisabled = "R2604";  // the login lockout module's
inline constexpr const char* kInputTooLong = "R2605";  // a procedure's text input longer than its column
}  // namespace sqlstate

// The fields of a failed statement that decide its native number.
struct StatementFailure {
    std::string sqlState;
    std::string message;         // primary message, in the server's language
    std::string constraint;
    std::string table;
    std::string sourceFunction;  // the server's C function that raised it
};

// The native SQL number of a failed statement (the table of DbError's codes).
int NativeCodeOf(const StatementFailure& f);

// How a connection attempt ended, as libpq tells it apart without words.
struct ConnectFailure {
    std::string sqlState;          // the server's refusal; empty when it never answered
    bool passwordAsked = false;    // the server asked for a password before it refused
    bool passwordMissing = false;  // it asked, and there was none to give
};

// The client code of a connection that could not be made.
int ConnectCodeOf(const ConnectFailure& f);

// The SQLSTATE in a connection's error text written with PQERRORS_VERBOSE
// ("FATAL:  28P01: ..."; the severity in any language); empty when none.
std::string SqlStateInConnectMessage(const std::string& text);

// That text for people: without the SQLSTATE and the server's source location.
std::string ReadableConnectMessage(const std::string& text);

// A failed statement (status not OK): client code 7200 and the native number.
[[noreturn]] void ThrowStatementError(const PGresult* r, PGconn* conn);

// A connection that could not be made.
[[noreturn]] void ThrowConnectError(PGconn* conn);

}  // namespace robyv::db
