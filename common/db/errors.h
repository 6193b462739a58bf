#pragma once
// One place that turns libpq failures into DbError with the client and native codes.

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

// The native SQL number of an SQLSTATE; message/table help tell the two kinds of 23503 apart.
int NativeCodeOf(const std::string& sqlState, const std::string& message, const std::string& constraint,
                 const std::string& table);

// A failed statement (status not OK): client code 7200 and the native number.
[[noreturn]] void ThrowStatementError(const PGresult* r, PGconn* conn);

// A connection that could not be made.
[[noreturn]] void ThrowConnectError(PGconn* conn);

}  // namespace robyv::db
