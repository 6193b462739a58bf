#pragma once
// Population databases of version 1.2, for the upgrade and reinstallation
// tests: made by the creator, optionally filled with a generated register,
// then turned into 1.2 by bench/version-1.2.sql.

#include "db/connection.h"

#include <filesystem>
#include <map>
#include <string>

namespace robyv::test {

// A population dictionary at folder/RObyv/RObyv.add (code lists at
// folder/StatCis.add) of version 1.2; with persons > 0 its register holds
// that many generated persons (bench/generate.sql) and the code lists the
// generated lists (bench/codelists.sql).
std::filesystem::path Version12Copy(const std::filesystem::path& folder, int persons = 0);

// What the catalogs say of a population database, as data: tables and views
// with their columns in order, indexes, constraints, triggers, routines and
// their bodies, view definitions, grants, comments, table properties,
// referential rules, the register's rights and the dictionary's properties.
// Keyed by object, so that two databases compare entry by entry.
std::map<std::string, std::string> CatalogSnapshot(db::Connection& conn);

// Every access right in the database, keyed by object: relations, their
// columns, routines, types and schemas of every schema but PostgreSQL's own
// (the link's foreign tables too), foreign servers and wrappers, default
// privileges and the database itself; each ACL sorted item by item.
std::map<std::string, std::string> AclSnapshot(db::Connection& conn);

// The rows of every table of the register, one digest per table, keyed by
// table; OcU's rows over the given columns only (all when empty).
std::map<std::string, std::string> TableContents(db::Connection& conn, const std::string& ocuColumns = "");

}  // namespace robyv::test
