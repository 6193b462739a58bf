#pragma once
// Table access in the manner of the record-based tools: fields, count,
// walking the rows, appending, emptying, reindexing, and a bulk copy.

#include "connection.h"
#include "dictionary.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace robyv::db {

enum class FieldType { Char, VarChar, Logical, Short, Integer, Date, Memo, AutoInc, Other };

struct Field {
    std::string name;
    FieldType type = FieldType::Other;
    int size = 0;  // characters for Char/VarChar, bytes otherwise
};

// One row while walking a table; values as text, NULL as nullopt.
class Row {
public:
    Row(const Result& r, int row, const std::vector<Field>& fields) : r_(r), row_(row), fields_(fields) {}
    std::optional<std::string> value(int column) const { return r_.value(row_, column); }
    std::optional<std::string> value(const std::string& field) const;

private:
    const Result& r_;
    int row_;
    const std::vector<Field>& fields_;
};

class Table {
public:
    // Opens the table; exclusive use is refused (7008) while another
    // connection of the tools has it open.
    Table(Connection& conn, std::string name, bool exclusive = false);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const std::string& name() const noexcept { return name_; }
    bool exclusive() const noexcept { return exclusive_; }
    const std::vector<Field>& fields() const noexcept { return fields_; }
    const Field* findField(const std::string& name) const;
    const Field& fieldByName(const std::string& name) const;  // DbError 2121 when missing

    long long recordCount();
    bool hasRecords();
    // "public.name", quoted, for SQL text.
    std::string qualifiedName() const;
    // Walks every row in storage order, in batches; stop by returning false.
    void forEachRow(const std::function<bool(const Row&)>& visit);
    // Appends one record and posts it; fields not named take their defaults.
    void appendRecord(const std::map<std::string, std::optional<std::string>>& values);
    // Removes every record at once.
    void empty();
    void reindex();
    // Gives back the room of deleted records; needs exclusive use.
    void pack();
    // The table as a file of its dictionary's folder (TableFile), for log lines.
    std::string fullFileName() const;

    // Streams every row of source into this table with COPY, columns matched by
    // name (those of this table that the source has). Returns the rows copied.
    long long copyRowsFrom(Table& source);

private:
    Connection& conn_;
    std::string name_;
    bool exclusive_;
    unsigned oid_ = 0;
    std::vector<Field> fields_;
};

}  // namespace robyv::db
