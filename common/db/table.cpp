#include "table.h"

#include "../text.h"
#include "errors.h"

#include <algorithm>

namespace robyv::db {
namespace {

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

// Reads what is left of a COPY TO STDOUT so that its connection stays usable.
void drainCopyOut(PGconn* conn) {
    char* buf = nullptr;
    while (PQgetCopyData(conn, &buf, 0) > 0) PQfreemem(buf);
    while (PgResultPtr rest{PQgetResult(conn)}) {
    }
}

// Advisory locks in their own key space: (class, table oid).
constexpr int kTableLockClass = 0x524f;  // "RO"

}  // namespace

std::optional<std::string> Row::value(const std::string& field) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (AsciiLower(fields_[i].name) == AsciiLower(field)) return r_.value(row_, static_cast<int>(i));
    throw DbError(kSqlError, 2121, "Stĺpec " + field + " nenájdený");
}

Table::Table(Connection& conn, std::string name, bool exclusive)
    : conn_(conn), name_(std::move(name)), exclusive_(exclusive) {
    const Result t = conn_.execute("SELECT c.oid FROM pg_class c WHERE c.relnamespace = 'public'::regnamespace "
                                   "AND c.relkind IN ('r', 'p') AND c.relname = lower($1)",
                                   {name_});
    if (t.rows() != 1) throw DbError(kTableOpen, 2122, "Tabuľka " + name_ + " nenájdená");
    oid_ = static_cast<unsigned>(std::stoul(std::string(t.text(0, 0))));
    const std::string lock = exclusive_ ? "pg_try_advisory_lock" : "pg_try_advisory_lock_shared";
    const Result l = conn_.execute("SELECT " + lock + "($1::int, $2::oid::int)",
                                   {std::to_string(kTableLockClass), std::to_string(oid_)});
    if (l.text(0, 0) != "t") throw DbError(kTableOpen, 0, "Tabuľka " + name_ + " je používaná iným programom");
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
    if (!conn_.isOpen()) return;
    try {
        const std::string unlock = exclusive_ ? "pg_advisory_unlock" : "pg_advisory_unlock_shared";
        conn_.execute("SELECT " + unlock + "($1::int, $2::oid::int)",
                      {std::to_string(kTableLockClass), std::to_string(oid_)});
    } catch (const Error&) {
        // the connection went away: its locks went with it
    }
}

std::string Table::qualified() const {
    const std::string lower = AsciiLower(name_);
    char* q = PQescapeIdentifier(conn_.handle(), lower.c_str(), lower.size());
    if (!q) throw DbError(kSqlError, 0, PQerrorMessage(conn_.handle()));
    std::string out = "public." + std::string(q);
    PQfreemem(q);
    return out;
}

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
    return std::stoll(std::string(conn_.execute("SELECT count(*) FROM " + qualified()).text(0, 0)));
}

void Table::forEachRow(const std::function<bool(const Row&)>& visit) {
    // A cursor of our own transaction keeps memory flat for large tables.
    const bool own = PQtransactionStatus(conn_.handle()) == PQTRANS_IDLE;
    if (own) conn_.execute("BEGIN");
    try {
        conn_.execute("DECLARE robyv_walk NO SCROLL CURSOR FOR SELECT * FROM " + qualified() + " ORDER BY ctid");
        bool more = true;
        while (more) {
            const Result batch = conn_.execute("FETCH 1000 FROM robyv_walk");
            for (int i = 0; i < batch.rows() && more; ++i) more = visit(Row(batch, i, fields_));
            if (batch.rows() < 1000) break;
        }
        conn_.execute("CLOSE robyv_walk");
        if (own) conn_.execute("COMMIT");
    } catch (...) {
        if (own && conn_.isOpen()) PgResultPtr(PQexec(conn_.handle(), "ROLLBACK"));
        throw;
    }
}

void Table::appendRecord(const std::map<std::string, std::optional<std::string>>& values) {
    if (values.empty()) {
        conn_.execute("INSERT INTO " + qualified() + " DEFAULT VALUES");
        return;
    }
    std::string columns, placeholders;
    Params params;
    for (const auto& [name, value] : values) {
        const Field& f = fieldByName(name);
        if (!columns.empty()) {
            columns += ", ";
            placeholders += ", ";
        }
        columns += '"' + f.name + '"';
        params.push_back(value);
        placeholders += "$" + std::to_string(params.size());
    }
    conn_.execute("INSERT INTO " + qualified() + " (" + columns + ") VALUES (" + placeholders + ")", params);
}

void Table::empty() {
    // TRUNCATE is refused while another table's key points here, even at no rows.
    try {
        conn_.execute("SAVEPOINT robyv_empty");
        conn_.execute("TRUNCATE ONLY " + qualified());
        conn_.execute("RELEASE SAVEPOINT robyv_empty");
    } catch (const DbError& e) {
        if (e.sqlState() == "25P01") {  // no transaction for the savepoint: plain TRUNCATE
            try {
                conn_.execute("TRUNCATE ONLY " + qualified());
                return;
            } catch (const DbError& inner) {
                if (inner.sqlState() != "0A000") throw;
            }
        } else if (e.sqlState() == "0A000") {
            conn_.execute("ROLLBACK TO SAVEPOINT robyv_empty");
        } else {
            throw;
        }
        conn_.execute("DELETE FROM " + qualified());
    }
}

void Table::reindex() {
    conn_.execute("REINDEX TABLE " + qualified());
}

void Table::pack() {
    if (!exclusive_) throw DbError(kSqlError, 5067, "Tabuľka " + name_ + " nie je otvorená exkluzívne");
    conn_.execute("VACUUM FULL " + qualified());
}

std::string Table::fullFileName() const {
    const auto dir = conn_.dictionaryPath().parent_path();
    return (dir / (name_ + ".adt")).string();
}

long long Table::copyRowsFrom(Table& source) {
    std::string columns;
    for (const Field& f : fields_) {
        if (!source.findField(f.name)) continue;
        if (!columns.empty()) columns += ", ";
        columns += '"' + f.name + '"';  // names come from the catalog
    }
    if (columns.empty()) return 0;
    PGconn* in = source.conn_.handle();
    PGconn* out = conn_.handle();
    PgResultPtr from(PQexec(in, ("COPY (SELECT " + columns + " FROM " + source.qualified() + ") TO STDOUT").c_str()));
    if (PQresultStatus(from.get()) != PGRES_COPY_OUT) ThrowStatementError(from.get(), in);
    PgResultPtr into(PQexec(out, ("COPY " + qualified() + " (" + columns + ") FROM STDIN").c_str()));
    if (PQresultStatus(into.get()) != PGRES_COPY_IN) {
        drainCopyOut(in);
        ThrowStatementError(into.get(), out);
    }
    long long rows = 0;
    for (;;) {
        char* buf = nullptr;
        const int n = PQgetCopyData(in, &buf, 0);
        if (n == -1) break;
        if (n < 0) {
            PQputCopyEnd(out, "source failed");
            PgResultPtr(PQgetResult(out));
            ThrowStatementError(nullptr, in);
        }
        const int put = PQputCopyData(out, buf, n);
        PQfreemem(buf);
        if (put != 1) {
            drainCopyOut(in);
            ThrowStatementError(nullptr, out);
        }
        ++rows;
    }
    PgResultPtr sourceEnd(PQgetResult(in));
    if (PQresultStatus(sourceEnd.get()) != PGRES_COMMAND_OK) ThrowStatementError(sourceEnd.get(), in);
    while (PgResultPtr extra{PQgetResult(in)}) {
    }
    if (PQputCopyEnd(out, nullptr) != 1) ThrowStatementError(nullptr, out);
    PgResultPtr done(PQgetResult(out));
    if (PQresultStatus(done.get()) != PGRES_COMMAND_OK) ThrowStatementError(done.get(), out);
    while (PgResultPtr extra{PQgetResult(out)}) {
    }
    return rows;
}

}  // namespace robyv::db
