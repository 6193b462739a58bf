#pragma once
// SQL scripts embedded in the programs at build time and sent unchanged.

#include <span>
#include <string_view>

namespace robyv::sql {

struct Script {
    std::string_view name;  // the step's folder, e.g. "01-tables"
    std::string_view text;  // the step's files joined in name order
};

std::string_view DictionaryCatalog();
// Moves out of schema public what a role other than a superuser made there and
// closes it to everyone but the administrator: common/db/sql/trust.sql.
std::string_view TrustPublicSchema();
// One query: true when TrustPublicSchema has anything to do (trust_needed.sql).
std::string_view TrustPublicSchemaNeeded();
// The creation steps in their order of execution.
std::span<const Script> PopulationScripts();
std::span<const Script> CodeListScripts();
// Brings a population database of version 1.2 to 1.3: upgrade/robyv--1.2--1.3.sql
// with the creation scripts' own definitions put in where it names them.
std::string_view UpgradeTo13Script();

}  // namespace robyv::sql
