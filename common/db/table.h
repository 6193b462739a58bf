#pragma once
// One table of a dictionary's schema public, opened by name in any letter
// case: its columns with their types and sizes, its row count, emptying,
// reindexing and packing. An advisory lock held while it is open keeps an
// exclusive user apart from everybody else who opens it.

#include "connection.h"
#include "dictionary.h"

#include <string>
#include <vector>

namespace robyv::db {

enum class FieldType { Char, VarChar, Logical, Short, Integer, Date, Memo, AutoInc, Other };

struct Field {
    std::string name;
    FieldType type = FieldType::Other;
    int size = 0;  // characters for Char/VarChar, bytes otherwise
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
    // Removes every record at once.
    void empty();
    void reindex();
    // Gives back the room of deleted records; needs exclusive use.
    void pack();
    // The table as a file of its dictionary's folder (TableFile), for log lines.
    std::string fullFileName() const;

private:
    Connection& conn_;
    std::string name_;
    bool exclusive_;
    unsigned oid_ = 0;
    std::vector<Field> fields_;
};

}  // namespace robyv::db
