#pragma once
// Owning handles for libpq objects and a small read-only view of a result.

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace robyv::db {

struct PgConnDeleter {
    void operator()(PGconn* c) const noexcept { PQfinish(c); }
};
struct PgResultDeleter {
    void operator()(PGresult* r) const noexcept { PQclear(r); }
};
using PgConnPtr = std::unique_ptr<PGconn, PgConnDeleter>;
using PgResultPtr = std::unique_ptr<PGresult, PgResultDeleter>;

// A finished query's rows; values are text as the server sent them.
class Result {
public:
    Result() = default;
    explicit Result(PgResultPtr r) : r_(std::move(r)) {}

    int rows() const { return r_ ? PQntuples(r_.get()) : 0; }
    int columns() const { return r_ ? PQnfields(r_.get()) : 0; }
    std::string columnName(int c) const { return PQfname(r_.get(), c); }
    bool isNull(int row, int c) const { return PQgetisnull(r_.get(), row, c) != 0; }
    std::string_view text(int row, int c) const {
        return {PQgetvalue(r_.get(), row, c), static_cast<size_t>(PQgetlength(r_.get(), row, c))};
    }
    std::optional<std::string> value(int row, int c) const {
        if (isNull(row, c)) return std::nullopt;
        return std::string(text(row, c));
    }
    // Rows changed by INSERT/UPDATE/DELETE/COPY.
    long long affected() const;
    PGresult* get() const { return r_.get(); }

private:
    PgResultPtr r_;
};

}  // namespace robyv::db
