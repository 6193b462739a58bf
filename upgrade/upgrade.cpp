/*
 * Runs the embedded 1.3 upgrade script through the given connection.
 */
#include "upgrade.h"

#include "sql/embedded.h"

namespace robyv::upgrade {

void UpgradeTo13(db::Connection& conn) {
    conn.runScript(sql::UpgradeTo13Script());
}

}  // namespace robyv::upgrade
