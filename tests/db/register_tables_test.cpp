// The register's table lists against the databases themselves: the tables
// the rights name, the code-list database's tables, and every key's parent
// and child in the order each list promises.

#include "cluster.h"
#include "register_tables.h"
#include "text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace robyv;

namespace {

// Shorthand for the shared TestCluster singleton that every step below goes through.
test::TestCluster& cluster() { return test::TestCluster::instance(); }

// Lower-cases each name of a fixed-size table list and keeps its order and any repeats, so that
// positions can be compared with the table names the catalog query yields.
template <std::size_t N>
std::vector<std::string> lowered(const std::array<const char*, N>& names) {
    std::vector<std::string> out;
    for (const char* n : names) out.push_back(AsciiLower(n));
    return out;
}

// Runs one query and gathers its first column into a set, so row order and repeated values drop
// out; no rows gives an empty set.
std::set<std::string> column(db::Connection& c, const char* sql) {
    std::set<std::string> out;
    const db::Result r = c.execute(sql);
    for (int i = 0; i < r.rows(); ++i) out.insert(std::string(r.text(i, 0)));
    return out;
}

// Index of name in list, or list.size() when absent, so a missing table sorts after every listed
// one: a child at 2 with its parent missing from a list of 5 gives 2 < 5 and passes, while a
// missing child always fails.
std::ptrdiff_t at(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) - list.begin();
}

}  // namespace

TEST(RegisterTables, ListsAgreeWithTheRightsTheKeysAndTheCodeLists) {
    const auto folder = cluster().freshFolder("register-tables");
    db::Connection population = cluster().admin(cluster().populationCopy(folder));
    db::Connection codeLists = cluster().admin(folder / "StatCis.add");

    // Positions are taken from the lowered copies; the rights comparison below uses the lists as
    // written.
    const std::vector<std::string> emptying = lowered(kEmptyingTables), transfer = lowered(kTransferTables);
    // the rights keep the register's own spelling, as the lists do
    EXPECT_EQ(std::set<std::string>(kEmptyingTables.begin(), kEmptyingTables.end()),
              column(population, "SELECT name FROM system.rights WHERE kind = 'table'"));
    // The transfer list must be the emptying list less psd; comparing sets alone would hide a name
    // given twice, which the size check after it catches.
    std::set<std::string> copied(emptying.begin(), emptying.end());
    copied.erase("psd");
    EXPECT_EQ(std::set<std::string>(transfer.begin(), transfer.end()), copied);
    EXPECT_EQ(transfer.size(), copied.size()) << "a table named twice";

    // Only ordinary tables (relkind 'r') of the public schema of the code-list database count.
    const std::vector<std::string> codes = lowered(kCodeListTables);
    EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()),
              column(codeLists, "SELECT relname FROM pg_class WHERE relnamespace = 'public'::regnamespace "
                                "AND relkind = 'r'"));

    // Self-references are left out because a table cannot stand before itself in either list.
    const db::Result keys = population.execute(
        "SELECT conrelid::regclass::text, confrelid::regclass::text FROM pg_constraint "
        "WHERE contype = 'f' AND connamespace = 'public'::regnamespace AND conrelid <> confrelid");
    // More than ten keys guards against a query that matches nothing and lets the loop pass
    // without checking anything.
    ASSERT_GT(keys.rows(), 10);
    for (int i = 0; i < keys.rows(); ++i) {
        const std::string child(keys.text(i, 0)), parent(keys.text(i, 1));
        SCOPED_TRACE(child + " -> " + parent);
        // Children are emptied first: a child at 3 and its parent at 7 passes; in the transfer
        // list the order is the reverse, and psd is skipped because that list lacks it.
        EXPECT_LT(at(emptying, child), at(emptying, parent)) << "emptied after its parent";
        if (child != "psd") {
            EXPECT_LT(at(transfer, parent), at(transfer, child)) << "copied before its parent";
        }
    }
}
