#pragma once
// Rows of a table one at a time, as tests and benchmarks fill and read them:
// appending a record with its fields named, and walking every row.

#include "db/connection.h"
#include "db/errors.h"
#include "db/table.h"
#include "error.h"
#include "text.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace robyv::test {

// One row while walking a table; values as text, NULL as nullopt.
class Row {
public:
    Row(const db::Result& r, int row, const std::vector<db::Field>& fields) : r_(r), row_(row), fields_(fields) {}
    std::optional<std::string> value(int column) const { return r_.value(row_, column); }
    std::optional<std::string> value(const std::string& field) const {
        for (size_t i = 0; i < fields_.size(); ++i)
            if (AsciiLower(fields_[i].name) == AsciiLower(field)) return r_.value(row_, static_cast<int>(i));
        throw DbError(db::kSqlError, 2121, "Stĺpec " + field + " nenájdený");
    }

private:
    const db::Result& r_;
    int row_;
    const std::vector<db::Field>& fields_;
};

// Walks every row of the table in storage order, in batches of a cursor (so
// that memory stays flat); stop by returning false.
inline void ForEachRow(db::Connection& conn, const db::Table& table, const std::function<bool(const Row&)>& visit) {
    std::optional<db::Transaction> own;
    if (!conn.inTransaction()) own.emplace(conn);
    conn.execute("DECLARE robyv_walk NO SCROLL CURSOR FOR SELECT * FROM " + table.qualifiedName() + " ORDER BY ctid");
    bool more = true;
    while (more) {
        const db::Result batch = conn.execute("FETCH 1000 FROM robyv_walk");
        for (int i = 0; i < batch.rows() && more; ++i) more = visit(Row(batch, i, table.fields()));
        if (batch.rows() < 1000) break;
    }
    conn.execute("CLOSE robyv_walk");
    if (own) own->commit();
}

// Inserts one record; fields not named take their defaults.
inline void AppendRecord(db::Connection& conn, const db::Table& table,
                         const std::map<std::string, std::optional<std::string>>& values) {
    if (values.empty()) {
        conn.execute("INSERT INTO " + table.qualifiedName() + " DEFAULT VALUES");
        return;
    }
    std::string columns, placeholders;
    db::Params params;
    for (const auto& [name, value] : values) {
        const db::Field& f = table.fieldByName(name);
        if (!columns.empty()) {
            columns += ", ";
            placeholders += ", ";
        }
        columns += conn.quoteIdentifier(f.name);
        params.push_back(value);
        placeholders += "$" + std::to_string(params.size());
    }
    conn.execute("INSERT INTO " + table.qualifiedName() + " (" + columns + ") VALUES (" + placeholders + ")", params);
}

}  // namespace robyv::test
