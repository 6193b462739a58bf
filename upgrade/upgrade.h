#pragma once
// The upgrade of a population database from version 1.2 to 1.3.

#include "db/connection.h"

namespace robyv::upgrade {

// Runs the upgrade script on the connected population dictionary in one
// transaction: afterwards its structure, server logic, rights and version are
// those of a created 1.3 database, and the rows it held are kept. A database
// of any other version is refused with the version found (DbError), as is a
// second upgrade of the same database at once; on any failure nothing changes.
void UpgradeTo13(db::Connection& conn);

}  // namespace robyv::upgrade
