#pragma once
// The last two steps of an organisation's reinstallation: the indexes of the
// old tables are rebuilt, then seventeen tables are copied from the old
// database into the new one, each streamed with COPY in one transaction.

#include "db/connection.h"
#include "ui.h"

#include <array>
#include <functional>
#include <string>

namespace robyv::reinstall {

// The transfer list, in the order the tables are reindexed and copied.
inline constexpr std::array<const char*, 17> kTransferTables{
    "CastiObc", "Ulice", "OcU", "Adresy", "Budovy", "Okrsky", "Okr_Def", "Osoby", "TP",
    "PP",       "ZP",    "cTP", "VPreukaz", "VyradUM", "VyradTP", "VyradPP", "VyradZP"};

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
// `withoutTriggers`: the target's triggers are off anyway; then the keys may
// be checked once for the whole table instead of row by row.
bool TransferTable(db::Connection& target, const SourceConnection& source, const std::string& table,
                   RunObserver& ui, bool withoutTriggers = false);

// Copies the seventeen tables in order, the first two with the target's
// triggers on and the rest with them off; stops at the first failing table.
// `afterLast` runs once the last table was tried. The caller switches the
// triggers on again.
bool TransferTables(db::Connection& target, const SourceConnection& source, RunObserver& ui,
                    const std::function<void()>& afterLast);

// The part of a table's file name below the data directory: what follows the
// first "DATA" (any case) and one separator; from the fifth character when
// there is none.
std::string ShortTableName(const std::string& fullFileName);

}  // namespace robyv::reinstall
