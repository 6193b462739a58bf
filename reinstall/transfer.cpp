/*
 * Copies the transfer tables from the old database into the new one over two connections.
 * TransferTables first empties the target tables with EmptyTransferTables, then calls
 * TransferTable for each listed table in order and stops after the first failure. For each table,
 * TransferTable builds a CopyPlan that pairs the target's columns with the source's columns or
 * with OcU's fixed literals. It streams the rows with two COPY statements inside one target
 * transaction and advances identity sequences before the commit. TriggersOffInTransaction switches
 * triggers off for that transaction only, either per table or, for a superuser, through the
 * session's replication role with one set-based key check at the end.
 */
#include "transfer.h"

#include "db/table.h"
#include "log_text.h"
#include "text.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace robyv::reinstall {
namespace {

// OcU's columns that are set, not copied: the values the new version starts with.
struct FixedValue {
    const char* column;
    const char* literal;
};
// Table and column are both matched ignoring case. Each literal goes into the SELECT text as it
// stands, so '2016' keeps its quotes while TRUE and 0 stay bare.
constexpr std::array<FixedValue, 5> kOcUFixed{{{"SkoCis", "TRUE"},
                                               {"SkoNazT", "0"},
                                               {"SkoCudzB", "TRUE"},
                                               {"Obyv512Deti_Od", "'2016'"},
                                               {"Udrzba", "TRUE"}}};

// Gives null for any table other than OcU (compared lowercased) and for any column not in
// kOcUFixed. In planCopy a fixed value is tried first, so it wins over a source column of the same
// name.
const FixedValue* fixedValueOf(const std::string& table, const std::string& column) {
    if (AsciiLower(table) != "ocu") return nullptr;
    for (const FixedValue& f : kOcUFixed)
        if (AsciiLower(f.column) == AsciiLower(column)) return &f;
    return nullptr;
}

// The table's file in its dictionary's folder, also when it could not be opened.
std::string fileOf(const db::Connection& c, const std::string& table) {
    return db::TableFile(c.dictionaryPath(), table);
}

// The two COPY statements of one table: the target's columns that the source
// has or that take a fixed value, matched once.
struct CopyPlan {
    std::string copyOut;
    std::string copyIn;
    bool empty = true;
};

// Walks the target's fields in their order. A field with a fixed literal or a source column gets
// one entry in both lists; a field with neither is left out of both, so the lists stay the same
// length and in the same order. Example: the target has A, B, C and the source has A and C. The
// lists become A, C and the source's own names for A and C; B is left out and keeps its default.
CopyPlan planCopy(db::Connection& target, const db::Table& to, db::Connection& source, const db::Table& from) {
    std::string select, columns;
    for (const db::Field& f : to.fields()) {
        std::string expression;
        if (const FixedValue* fixed = fixedValueOf(to.name(), f.name))
            expression = fixed->literal;
        else if (const db::Field* old = from.findField(f.name))
            expression = source.quoteIdentifier(old->name);
        else
            continue;  // only in the new table: keeps its default
        // A separator goes only between items, never before the first.
        if (!columns.empty()) {
            columns += ", ";
            select += ", ";
        }
        columns += target.quoteIdentifier(f.name);
        select += expression;
    }
    CopyPlan plan;
    // When no column matched, empty tells TransferTable to skip the copy, so the emptied table
    // stays without rows.
    plan.empty = columns.empty();
    plan.copyOut = "COPY (SELECT " + select + " FROM " + from.qualifiedName() + ") TO STDOUT";
    plan.copyIn = "COPY " + to.qualifiedName() + " (" + columns + ") FROM STDIN";
    return plan;
}

// Identity columns go on after the highest value copied.
void advanceIdentities(db::Connection& target, const db::Table& to) {
    for (const db::Field& f : to.fields()) {
        if (f.type != db::FieldType::AutoInc) continue;
        const std::string column = target.quoteIdentifier(f.name);
        // setval with false makes the next nextval return exactly max + 1. Example: copied ids up
        // to 57 give 58 next, and an empty table gives 1 through coalesce. The table and column go
        // in as parameters; the max needs the quoted column in the SQL text itself.
        target.execute("SELECT setval(pg_get_serial_sequence($1, $2), coalesce(max(" + column + "), 0) + 1, false) FROM " +
                           to.qualifiedName(),
                       {to.qualifiedName(), f.name});
    }
}

// The rows of a table that miss their parent row, found set-based: one
// anti-join per key instead of a lookup per row. Raises the key's error.
constexpr const char* kCheckKeys = R"sql(
DO $$
DECLARE
    k record;
    missing boolean;
BEGIN
    FOR k IN
        SELECT c.conname, c.conrelid::regclass AS child, c.confrelid::regclass AS parent,
               (SELECT string_agg(format('c.%I = p.%I', a.attname, b.attname), ' AND ')
                  FROM unnest(c.conkey, c.confkey) AS u(ck, pk)
                  JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = u.ck
                  JOIN pg_attribute b ON b.attrelid = c.confrelid AND b.attnum = u.pk) AS matching,
               (SELECT string_agg(format('c.%I IS NOT NULL', a.attname), ' AND ')
                  FROM unnest(c.conkey) AS u(ck)
                  JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = u.ck) AS complete
          FROM pg_constraint c
         WHERE c.contype = 'f' AND c.conrelid = %TABLE%::regclass
    LOOP
        EXECUTE format('SELECT EXISTS (SELECT FROM %s c WHERE %s AND NOT EXISTS (SELECT FROM %s p WHERE %s))',
                       k.child, k.complete, k.parent, k.matching) INTO missing;
        IF missing THEN
            RAISE EXCEPTION USING ERRCODE = '23503', CONSTRAINT = k.conname, TABLE = k.child::text,
                MESSAGE = format('insert or update on table %s violates foreign key constraint %s', k.child, k.conname);
        END IF;
    END LOOP;
END $$)sql";

// The rules on again and the keys checked, in one round trip.
void rulesOnAndKeysChecked(db::Connection& target, const std::string& qualifiedTable) {
    // SET LOCAL ends the replica role for the rest of this transaction only. For each foreign key
    // whose child is this table, the DO block builds a query for a child row whose key columns are
    // all non-null but that has no matching parent row. It raises 23503 naming the constraint, so
    // the copied rows never reach a commit. Keys where this table is the parent are not checked.
    std::string sql = std::string("SET LOCAL session_replication_role = origin;\n") + kCheckKeys;
    // The placeholder occurs once. Seven is its length. It becomes the quoted literal of the
    // qualified name, which the block casts to regclass.
    sql.replace(sql.find("%TABLE%"), 7, target.quoteLiteral(qualifiedTable));
    target.execute(sql);
}

// Lowercases the name and puts it in schema public. Example: OcU becomes public. followed by the
// quoted ocu.
std::string qualified(db::Connection& c, const char* table) {
    return "public." + c.quoteIdentifier(AsciiLower(table));
}

// PostgreSQL keeps a table's indexes current with its rows, so only an index
// that a failed build left unusable is built again. The table is read once,
// so that one that cannot be read fails here, before the transfer.
void checkIndexes(db::Connection& c, db::Table& table) {
    // One round trip. The first column tells whether any index of the table is invalid, not ready
    // or not live. The second makes the server read the table, so an unreadable table raises
    // DbError here. Its value is never looked at.
    const db::Result r = c.execute("SELECT EXISTS (SELECT FROM pg_index i WHERE i.indrelid = $1::regclass "
                                   "AND NOT (i.indisvalid AND i.indisready AND i.indislive)), "
                                   "EXISTS (SELECT FROM " + table.qualifiedName() + ")",
                                   {table.qualifiedName()});
    if (r.text(0, 0) == "t") table.reindex();
}

// Stored as the new database's comment. TransferUnfinished compares the comment with this exact
// text.
constexpr const char* kUnfinishedMark = "robyv: prevod údajov nedokončený";

}  // namespace

TriggersOffInTransaction::TriggersOffInTransaction(db::Connection& conn, std::string qualifiedTable,
                                                   bool keysOnceAtEnd)
    : conn_(conn), table_(std::move(qualifiedTable)) {
    // only a superuser may skip every trigger
    allOff_ = keysOnceAtEnd && conn_.isSuperuser();
    // The replica role skips ordinary triggers for the rest of the transaction, including the
    // internal ones that check foreign keys, so restore must run before the commit or the keys are
    // never checked. Otherwise only user triggers are disabled, and the key triggers keep checking
    // every row.
    if (allOff_)
        conn_.execute("SET LOCAL session_replication_role = replica");
    else
        conn_.execute("ALTER TABLE " + table_ + " DISABLE TRIGGER USER");
}

// Belongs to the same transaction and must run before its commit. A failing key check raises out
// of here, so the caller never reaches its commit.
void TriggersOffInTransaction::restore() {
    if (allOff_) {
        rulesOnAndKeysChecked(conn_, table_);
    } else {
        conn_.execute("ALTER TABLE " + table_ + " ENABLE TRIGGER USER");
    }
}

void MarkTransferUnfinished(db::Connection& target, bool unfinished) {
    // COMMENT ON DATABASE takes a name, not an expression, so the current database's name is read
    // first and quoted.
    const std::string database = target.quoteIdentifier(target.execute("SELECT current_database()").text(0, 0));
    target.execute("COMMENT ON DATABASE " + database + " IS " +
                   (unfinished ? std::string("'") + kUnfinishedMark + "'" : std::string("NULL")));
}

bool TransferUnfinished(db::Connection& target) {
    // shobj_description is null when the database has no comment. The comparison is then null
    // rather than true, so the result is false.
    return target
               .execute("SELECT shobj_description(d.oid, 'pg_database') = $1 FROM pg_database d "
                        "WHERE d.datname = current_database()",
                        {std::string(kUnfinishedMark)})
               .text(0, 0) == "t";
}

// keysOnceAtEnd is false here, so only user triggers are disabled and the keys are still checked
// per row. A child row still pointing at the table would therefore fail the delete.
void DeleteRowsInTransaction(db::Connection& conn, const char* table) {
    const std::string name = qualified(conn, table);
    TriggersOffInTransaction off(conn, name, /*keysOnceAtEnd=*/false);
    conn.execute("DELETE FROM " + name);
    off.restore();
}

// Deletes only tables that are in both kEmptyingTables and kTransferTables and hold rows, in
// kEmptyingTables' order, all inside one transaction that commits after the last delete. A [Chyba]
// suffix is appended only when the log line was written, that is, when some table was to be
// emptied.
bool EmptyTransferTables(db::Connection& target, RunObserver& ui) {
    std::vector<const char*> filled;
    try {
        for (const char* name : kEmptyingTables) {
            const bool transferred =
                std::find_if(kTransferTables.begin(), kTransferTables.end(),
                             [&](const char* t) { return std::string_view(t) == name; }) != kTransferTables.end();
            if (transferred && db::Table(target, name).hasRecords()) filled.push_back(name);
        }
        if (filled.empty()) return true;
        std::string names;
        // Joins the names with a comma and a space, nothing before the first.
        for (const char* name : filled) names += std::string(names.empty() ? "" : ", ") + name;
        ui.logAdd("Mažem údaje v tabuľkách prevodu (" + names + ")...");
        db::Transaction t(target);
        for (const char* name : filled) DeleteRowsInTransaction(target, name);
        t.commit();
        ui.logAppendLast("[OK]");
        return true;
    } catch (const DbError& e) {
        if (!filled.empty()) ui.logAppendLast("[Chyba]..." + ErrorText(e, ui, false));
        return false;
    }
}

// Example: "/srv/Data/RObyv-13/0001/ocu.dat" finds "data" at 5, starts at 10 and gives
// "RObyv-13/0001/ocu.dat". Without "data", a name of four characters or fewer gives an empty
// string, as does a name ending in "data" and one character.
std::string ShortTableName(const std::string& fullFileName) {
    const std::size_t at = AsciiLower(fullFileName).find("data");
    const std::size_t from = at == std::string::npos ? 4 : at + 5;
    return from < fullFileName.size() ? fullFileName.substr(from) : std::string();
}

// Each table has its own try, so a failure marks that table's line and sets ok false while the
// loop goes on to the rest. Obtaining the connection is inside the try, so a connection failure is
// caught like any other DbError for that table.
bool ReindexOldTables(const SourceConnection& source, RunObserver& ui) {
    bool ok = true;
    for (const char* name : kTransferTables) {
        ui.logAdd(std::string("Indexujem: (") + name + ")");
        try {
            db::Connection& old = source();
            db::Table table(old, name, /*exclusive=*/true);
            checkIndexes(old, table);
            ui.logReplaceLast(std::string("Indexujem: (") + name + ") " + table.fullFileName() + "...[OK]");
        } catch (const DbError& e) {
            ui.logReplaceLast(std::string("Indexujem: (") + name + ")" + "..." + ErrorText(e, ui, false));
            ok = false;
        }
    }
    return ok;
}

bool TransferTable(db::Connection& target, const SourceConnection& source, const std::string& name, RunObserver& ui,
                   bool withoutTriggers) {
    ui.logAdd(Pad(name, 8) + " ... ");
    try {
        db::Connection& old = source();
        db::Table from(old, name);
        db::Table to(target, name);
        // Emptied on its own, so that a failed copy leaves the table empty.
        if (to.hasRecords()) to.empty();
        const long long oldCount = from.recordCount();
        ui.logReplaceLast(Pad(name, 8) + Format(" (%5lld zázn.) -> ", oldCount));

        // The plan is built before the transaction. copyFrom streams the source's COPY TO STDOUT
        // into the target's COPY FROM STDIN and reports progress against the old count.
        const CopyPlan plan = planCopy(target, to, old, from);
        long long newCount = 0;
        {
            db::Transaction t(target);
            std::optional<TriggersOffInTransaction> off;
            if (withoutTriggers) off.emplace(target, to.qualifiedName(), /*keysOnceAtEnd=*/true);
            if (!plan.empty)
                target.copyFrom(old, plan.copyOut, plan.copyIn,
                                [&](long long rows) { ui.progress(name, rows, oldCount); });
            // restore comes before setval and the recount, so a missing parent row raises here and
            // the commit is never reached.
            if (off) off->restore();
            advanceIdentities(target, to);
            // Counted inside the transaction after the copy. A count that differs from the
            // source's only turns the mark into ?; the function still returns true.
            newCount = to.recordCount();
            t.commit();
        }
        const std::string mark = oldCount == newCount ? "[OK]" : "?";
        ui.logAppendLast(".../" + Pad(ShortTableName(to.fullFileName()), 28) +
                         Format(" (%5lld zázn.)...", newCount) + mark);
        return true;
    } catch (const DbError& e) {
        ui.logAppendLast("[Chyba]: " + fileOf(target, name) + "..." + ErrorText(e, ui, false));
        return false;
    }
}

bool TransferTables(db::Connection& target, const SourceConnection& source, RunObserver& ui,
                    const std::function<void()>& afterLast) {
    ui.logAdd("PREVOD ÚDAJOV:");
    if (!EmptyTransferTables(target, ui)) return false;
    bool ok = true;
    // ok ends the loop after the first failed table. afterLast runs only when the last index is
    // reached, whether or not that table succeeded. It does not run when an earlier table or the
    // emptying failed.
    for (std::size_t i = 0; ok && i < kTransferTables.size(); ++i) {
        // From the third table on the rows come in without the target's triggers.
        ok = TransferTable(target, source, kTransferTables[i], ui, /*withoutTriggers=*/i >= 2);
        if (i == kTransferTables.size() - 1) afterLast();
    }
    return ok;
}

}  // namespace robyv::reinstall
