#pragma once
// The last two steps of an organisation's reinstallation: the indexes of the
// old tables are rebuilt, then seventeen tables are copied from the old
// database into the new one, each streamed with COPY in one transaction.

#include "db/connection.h"
#include "register_tables.h"
#include "run_observer.h"

#include <functional>
#include <string>

namespace robyv::reinstall {

// A table's own triggers switched off for the rest of the current
// transaction only: a crash, a kill or an error rolls the switch back with
// the rows, so that the register's rules are never left off. The keys stay
// checked row by row, unless `keysOnceAtEnd`: then a superuser's session
// skips every trigger, the keys' checks included, and the keys of the rows
// in the table are checked once at the end (rows added, not removed).
class TriggersOffInTransaction {
public:
    TriggersOffInTransaction(db::Connection& conn, std::string qualifiedTable, bool keysOnceAtEnd);
    TriggersOffInTransaction(const TriggersOffInTransaction&) = delete;
    TriggersOffInTransaction& operator=(const TriggersOffInTransaction&) = delete;
    // Before the commit: the keys are checked and the triggers are on again.
    void restore();

private:
    db::Connection& conn_;
    std::string table_;
    bool allOff_ = false;
};

// An unfinished transfer is marked on the new database from its first
// table until its last one went through, so that a run after an
// interruption knows that the rows found there are its own to replace.
void MarkTransferUnfinished(db::Connection& target, bool unfinished);
bool TransferUnfinished(db::Connection& target);

// Deletes every row of a table with its own triggers off, inside the
// caller's transaction; its children must be empty already.
void DeleteRowsInTransaction(db::Connection& conn, const char* table);

// Empties, children first and in one transaction, every table of the
// transfer list that holds rows, so that an interrupted transfer can be
// repeated; logs one line when there was anything. False on a database error.
bool EmptyTransferTables(db::Connection& target, RunObserver& ui);

// The old database's connection, connected on first use (a failure is the
// connection's DbError).
using SourceConnection = std::function<db::Connection&()>;

// Rebuilds the indexes of every table of the list; false when any failed
// (the others are still rebuilt).
bool ReindexOldTables(const SourceConnection& source, RunObserver& ui);

// Copies one table: the target is emptied first, then filled in one
// transaction, so a failed table is left empty and never half-copied.
// Columns are matched once by name, ignoring case; in OcU five columns get
// fixed values. Logs the table's line; false on a database error.
// `withoutTriggers`: the target's triggers are off while the table is
// copied, and its keys are checked once for the whole table.
bool TransferTable(db::Connection& target, const SourceConnection& source, const std::string& table,
                   RunObserver& ui, bool withoutTriggers = false);

// Copies the seventeen tables in order into emptied tables, the first two
// with the target's triggers on and the rest with them off (inside each
// table's transaction); stops at the first failing table. `afterLast` runs
// once the last table was tried.
bool TransferTables(db::Connection& target, const SourceConnection& source, RunObserver& ui,
                    const std::function<void()>& afterLast);

// The part of a table's file name below the data directory: what follows the
// first "DATA" (any case) and one separator; from the fifth character when
// there is none.
std::string ShortTableName(const std::string& fullFileName);

}  // namespace robyv::reinstall
