#pragma once
// The check and fill of the statistical code-list database before a
// reinstallation run: the database exists at the program's version, every
// table opens, and every empty table is filled from its CSV file.

#include "db/connection.h"
#include "run_observer.h"
#include "tool_settings.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace robyv::reinstall {

// What the two steps share with the run that calls them.
struct CodeListSession {
    RunObserver& ui;
    const ToolFiles& files;
    db::Server server;
    std::string adminPassword;
    // The run's administrator connection; connected here to the code-list
    // database when it is not connected, and left so.
    std::optional<db::Connection>& connection;
    // The connected database's table names, sorted ignoring case; kept
    // between runs and refreshed by the check.
    std::vector<std::string>& tables;
};

// Runs the code-list creator for the database path when the database is missing.
using MakeCodeListDatabase = std::function<void(const std::string& path)>;

// The check: connects the code-list database of the new version (made first by
// `makeMissing` when its file is missing), compares its version with the
// program's, lists its tables and opens each exclusively once. Returns the
// go-on flag.
bool CheckCodeListDatabase(CodeListSession& s, const InstallationDirs& dirs, const MakeCodeListDatabase& makeMissing);

// The fill: every empty table with a CSV file in DEFAULT/StatCis is filled from
// it, whole or not at all. Does nothing unless `ok`; returns the go-on flag.
bool FillEmptyCodeLists(CodeListSession& s, bool ok);

// A table name as the tools show it (the code lists' own spelling).
std::string CodeListTableName(const std::string& serverName);

}  // namespace robyv::reinstall
