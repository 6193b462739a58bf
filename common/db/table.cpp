/*
 * Opens a table of schema public by looking up its oid, taking a non-blocking advisory lock keyed
 * by that oid, and reading its columns from the catalog. The lock lasts until the destructor
 * releases it. Every later statement builds its SQL from qualifiedName, which lower-cases and
 * quotes the name the same way the lookup matched it. Emptying tries TRUNCATE and falls back to
 * DELETE, and packing needs the exclusive lock.
 */
#include "table.h"

#include "../text.h"
#include "errors.h"

#include <algorithm>
#include <optional>

namespace robyv::db {
namespace {

// Maps a catalog type name to a FieldType. An identity column is AutoInc whatever its type, and
// any type not listed, such as int8 or numeric, is Other.
FieldType typeOf(std::string_view t, bool identity) {
    if (identity) return FieldType::AutoInc;
    if (t == "bpchar") return FieldType::Char;
    if (t == "varchar") return FieldType::VarChar;
    if (t == "bool") return FieldType::Logical;
    if (t == "int2") return FieldType::Short;
    if (t == "int4") return FieldType::Integer;
    if (t == "date") return FieldType::Date;
    if (t == "text") return FieldType::Memo;
    return FieldType::Other;
}

// Advisory locks in their own key space: (class, table oid).
constexpr int kTableLockClass = 0x524f;  // "RO"

}  // namespace

Table::Table(Connection& conn, std::string name, bool exclusive)
    : conn_(conn), name_(std::move(name)), exclusive_(exclusive) {
    // relkind 'r' or 'p' accepts only ordinary and partitioned tables. Comparing with lower($1)
    // finds the table under any letter case of the given name, but only when its stored name is
    // all lower case.
    const Result t = conn_.execute("SELECT c.oid FROM pg_class c WHERE c.relnamespace = 'public'::regnamespace "
                                   "AND c.relkind IN ('r', 'p') AND c.relname = lower($1)",
                                   {name_});
    if (t.rows() != 1) throw DbError(kTableOpen, 2122, "Tabuľka " + name_ + " nenájdená");
    oid_ = static_cast<unsigned>(std::stoul(std::string(t.text(0, 0))));
    // The try_ variants answer at once instead of waiting. A shared lock coexists with other
    // shared ones and an exclusive one with none, so 'f' means a conflicting opener holds it.
    const std::string lock = exclusive_ ? "pg_try_advisory_lock" : "pg_try_advisory_lock_shared";
    const Result l = conn_.execute("SELECT " + lock + "($1::int, $2::oid::int)",
                                   {std::to_string(kTableLockClass), std::to_string(oid_)});
    if (l.text(0, 0) != "t") throw DbError(kTableOpen, 0, "Tabuľka " + name_ + " je používaná iným programom");
    // For character types the size is atttypmod minus the 4 the catalog adds, so varchar(50),
    // stored as 54, gives 50. Other types give their byte length, e.g. int4 gives 4 and text gives
    // -1. attnum > 0 leaves out the system columns.
    const Result f = conn_.execute(
        "SELECT a.attname, t.typname, a.attidentity <> '', "
        "CASE WHEN t.typname IN ('bpchar', 'varchar') THEN a.atttypmod - 4 ELSE a.attlen END "
        "FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
        "WHERE a.attrelid = $1::oid AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
        {std::to_string(oid_)});
    for (int i = 0; i < f.rows(); ++i)
        fields_.push_back({std::string(f.text(i, 0)), typeOf(f.text(i, 1), f.text(i, 2) == "t"),
                           std::stoi(std::string(f.text(i, 3)))});
}

Table::~Table() {
    // Advisory locks end with their session, so a closed connection has nothing to release. The
    // kind of lock released must match the kind taken, and no error may leave the destructor.
    if (!conn_.isOpen()) return;
    try {
        const std::string unlock = exclusive_ ? "pg_advisory_unlock" : "pg_advisory_unlock_shared";
        conn_.execute("SELECT " + unlock + "($1::int, $2::oid::int)",
                      {std::to_string(kTableLockClass), std::to_string(oid_)});
    } catch (const Error&) {
        // the connection went away: its locks went with it
    }
}

std::string Table::qualifiedName() const {
    return "public." + conn_.quoteIdentifier(AsciiLower(name_));
}

// ASCII letters are compared without case, and the first column that matches wins.
const Field* Table::findField(const std::string& name) const {
    const auto it = std::find_if(fields_.begin(), fields_.end(),
                                 [&](const Field& f) { return AsciiLower(f.name) == AsciiLower(name); });
    return it == fields_.end() ? nullptr : &*it;
}

const Field& Table::fieldByName(const std::string& name) const {
    if (const Field* f = findField(name)) return *f;
    throw DbError(kSqlError, 2121, "Stĺpec " + name + " nenájdený");
}

long long Table::recordCount() {
    return std::stoll(std::string(conn_.execute("SELECT count(*) FROM " + qualifiedName()).text(0, 0)));
}

bool Table::hasRecords() {
    return conn_.execute("SELECT EXISTS (SELECT FROM " + qualifiedName() + ")").text(0, 0) == "t";
}

void Table::empty() {
    // TRUNCATE is refused (0A000) while another table's key points here, even
    // at no rows; then the rows go one statement at a time.
    try {
        std::optional<Savepoint> undo;
        // The savepoint is made only inside an open transaction and is released once TRUNCATE
        // succeeds. When TRUNCATE fails, the savepoint is destroyed during the unwind, before the
        // DELETE runs.
        if (conn_.inTransaction()) undo.emplace(conn_, "robyv_empty");
        conn_.execute("TRUNCATE ONLY " + qualifiedName());
        if (undo) undo->release();
        return;
    } catch (const DbError& e) {
        // Any other failure, such as missing rights, goes to the caller. Only 0A000 falls through
        // to DELETE, which checks the foreign keys row by row, so a referencing row still stops
        // it.
        if (e.sqlState() != sqlstate::kFeatureNotSupported) throw;
    }
    conn_.execute("DELETE FROM " + qualifiedName());
}

void Table::reindex() {
    conn_.execute("REINDEX TABLE " + qualifiedName());
}

void Table::pack() {
    // This checks the tools' own advisory lock. VACUUM FULL itself takes the server's exclusive
    // table lock and rewrites the table.
    if (!exclusive_) throw DbError(kSqlError, 5067, "Tabuľka " + name_ + " nie je otvorená exkluzívne");
    conn_.execute("VACUUM FULL " + qualifiedName());
}

std::string Table::fullFileName() const {
    // Uses the name as it was given, not lower-cased.
    return TableFile(conn_.dictionaryPath(), name_);
}

}  // namespace robyv::db
