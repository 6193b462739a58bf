#pragma once
// The reinstallation tool's checks against the server: that its folder's
// server answers, and that a code-list table can be read from CSV.

#include "db/table.h"
#include "run_observer.h"
#include "settings.h"

#include <string>

namespace robyv {

// Opens (and closes) a connection to the server of the path's folder as the
// administrator; on failure the message is the translated client code.
bool TestConnection(const std::string& path, int connectionType, std::string& message, const Secrets& secrets);

// "IdObce:$6,NazPlS:$50": the field definition of a table's character columns
// for the CSV reader; empty (after a box naming the field) at any other type.
std::string CsvFieldDefOf(const db::Table& table, RunObserver& ui);

}  // namespace robyv
