// Removing a dictionary and its database (`robyv drop`): only the suite's own,
// never one holding persons unless forced, never one of another version.

#include "cluster.h"
#include "db/dictionary.h"
#include "db/errors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

namespace robyv::test {
namespace {

namespace fs = std::filesystem;

TestCluster& cluster() { return TestCluster::instance(); }

// A single person row. Any row in Osoby makes a population dictionary count as holding persons.
constexpr const char* kInsertPerson =
    "INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) VALUES ('800101', '1234', 'Nováková', 'Eva', true)";

// Opens a new maintenance session on each call.
db::Connection folder() { return db::Connection::openMaintenance(cluster().local(), cluster().secrets().adminPassword); }

bool databaseExists(const std::string& name) {
    // datname is unique, so at most one row can match.
    return folder().execute("SELECT 1 FROM pg_database WHERE datname = $1", {name}).rows() == 1;
}

std::string databaseOf(const fs::path& path) { return db::DictionaryFile::read(path).database; }

// A dictionary as a creation that stopped after its catalog leaves it: version 0.0.
fs::path unfinished(const std::string& name) {
    const fs::path path = cluster().freshFolder(name) / "StatCis.add";
    db::CreateDictionary(cluster().local(), path, cluster().secrets());
    return path;
}

void addPerson(const fs::path& population) {
    cluster().admin(population).execute(kInsertPerson);
}

long long persons(const fs::path& population) {
    return std::stoll(std::string(cluster().admin(population).execute("SELECT count(*) FROM osoby").text(0, 0)));
}

// afterCount is passed through to DropDictionary. The race test uses it to act between the first
// person count and the drop.
void drop(const fs::path& path, bool force = false, const std::function<void()>& afterCount = {}) {
    db::DropDictionary(path, cluster().secrets(), force, afterCount);
}

TEST(Drop, AnUnfinishedDictionaryGoesWithItsDatabase) {
    const fs::path path = unfinished("drop-unfinished");
    const std::string database = databaseOf(path);
    // The plan is checked before anything is dropped.
    const db::DropPlan plan = db::PlanDrop(path, cluster().secrets());
    EXPECT_TRUE(plan.databaseExists);
    EXPECT_EQ(plan.persons, 0);
    EXPECT_EQ(plan.dictionary.database, database);

    drop(path);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(databaseExists(database));
    // and the path is free for a new creation
    db::CreateDictionary(cluster().local(), path, cluster().secrets());
    EXPECT_TRUE(databaseExists(databaseOf(path)));
}

TEST(Drop, AFileWhoseDatabaseIsGoneIsRemovedAlone) {
    const fs::path path = unfinished("drop-gone");
    // Removes the database behind the dictionary's back, leaving only its file.
    folder().execute("DROP DATABASE " + folder().quoteIdentifier(databaseOf(path)) + " WITH (FORCE)");
    EXPECT_FALSE(db::PlanDrop(path, cluster().secrets()).databaseExists);
    drop(path);
    EXPECT_FALSE(fs::exists(path));
}

TEST(Drop, PersonsNeedForce) {
    const fs::path path = cluster().populationCopy(cluster().freshFolder("drop-persons"));
    addPerson(path);
    const std::string database = databaseOf(path);
    EXPECT_EQ(db::PlanDrop(path, cluster().secrets()).persons, 1);

    // Without force, a dictionary holding persons is refused with DropRefused.
    EXPECT_THROW(drop(path), db::DropRefused);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(persons(path), 1);  // still open to sessions, nothing lost

    drop(path, /*force=*/true);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(databaseExists(database));
}

TEST(Drop, AnEmptyPopulationDatabaseOfThisVersionGoes) {
    const fs::path path = cluster().populationCopy(cluster().freshFolder("drop-empty"));
    const std::string database = databaseOf(path);
    drop(path);
    EXPECT_FALSE(databaseExists(database));
    // the code lists beside it are another dictionary and stay
    EXPECT_TRUE(fs::exists(path.parent_path().parent_path() / "StatCis.add"));
}

// Persons that arrive between the first count and the drop are counted again
// once nobody else can come in.
TEST(Drop, PersonsArrivingBeforeTheDatabaseIsClosedStopIt) {
    const fs::path path = cluster().populationCopy(cluster().freshFolder("drop-race"));
    std::optional<db::Connection> other = cluster().admin(path);
    EXPECT_THROW(drop(path, false, [&] {
                     // Inserts a person and then closes the other session, so the recount after
                     // sessions are shut out finds one person and refuses.
                     other->execute(kInsertPerson);
                     other.reset();
                 }),
                 db::DropRefused);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(persons(path), 1);  // and the database is open again
}

TEST(Drop, OtherSessionsOnTheDatabaseAreEnded) {
    const fs::path path = unfinished("drop-sessions");
    db::Connection other = cluster().admin(path);
    drop(path);
    // The drop ended the other session, so its next statement fails.
    EXPECT_THROW(other.execute("SELECT 1"), DbError);
}

// One drop that must leave everything as it was. Every case here passes force, so none of the
// refusals comes from the person check.
struct Refusal {
    const char* name;
    std::function<fs::path()> make;
    bool force;
    bool notADictionary;  // DbError 5004 rather than a refusal
};

TEST(Drop, WhatItRefusesStays) {
    const std::vector<Refusal> cases{
        {"a file not of the suite", [] {
             const fs::path p = cluster().freshFolder("drop-foreign") / "RObyv.add";
             // Bytes that are not a dictionary of this suite; the drop must report these as not a
             // dictionary.
             std::ofstream(p, std::ios::binary) << std::string("\x05\x00\x10 ADS data dictionary", 24);
             return p;
         }, true, true},
        {"a missing file", [] { return cluster().freshFolder("drop-missing") / "RObyv.add"; }, true, true},
        {"the server's own database", [] {
             const fs::path p = cluster().freshFolder("drop-postgres") / "RObyv.add";
             // A valid file naming the server's own postgres database, which must be refused.
             db::DictionaryFile{"postgres", ServerKind::Local, ""}.write(p);
             return p;
         }, true, false},
        {"a database without the catalog", [] {
             const fs::path p = cluster().freshFolder("drop-plain") / "RObyv.add";
             // A plain database with no catalog, so not one this suite made.
             folder().execute("CREATE DATABASE drop_plain_db");
             db::DictionaryFile{"drop_plain_db", ServerKind::Local, ""}.write(p);
             return p;
         }, true, false},
        {"a database of version 1.2, forced", [] {
             const fs::path p = cluster().codeListCopy(cluster().freshFolder("drop-old"));
             // Setting the minor version to 2 makes the database one of another version, which is
             // refused even with force.
             cluster().admin(p).execute("SELECT system.sp_modifydatabase('Version_Minor', '2')");
             return p;
         }, true, false},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = c.make();
        const bool hadFile = fs::exists(path);
        const std::optional<std::string> database =
            hadFile && !c.notADictionary ? std::optional(databaseOf(path)) : std::nullopt;
        try {
            drop(path, c.force);
            ADD_FAILURE() << "not refused";
        } catch (const db::DropRefused& e) {
            EXPECT_FALSE(c.notADictionary) << e.what();
        } catch (const DbError& e) {
            EXPECT_TRUE(c.notADictionary) << e.what();
            EXPECT_EQ(e.clientCode(), db::kNoDictionary);
        }
        // A refusal leaves the file as it was, whether it was present or absent.
        EXPECT_EQ(fs::exists(path), hadFile);
        if (database) {
            EXPECT_TRUE(databaseExists(*database)) << *database;
        }
    }
}

// The command: it asks, and without an answer nothing goes.
TEST(Drop, TheCommandAsksFirst) {
    const fs::path path = unfinished("drop-command");
    const std::string database = databaseOf(path);
    // Runs the built robyv binary.
    const std::string robyv = std::string(ROBYV_BINARY_DIR) + "/apps/robyv";
    const auto run = [&](const std::string& options) {
        // Stdin from /dev/null gives the prompt no answer; output is discarded and only the exit
        // status is checked.
        const std::string command = robyv + " drop '" + path.string() + "'" + options + " </dev/null >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        // Returns -1 when the command did not exit normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run(""), 1);  // no terminal to answer: no
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(databaseExists(database));
    EXPECT_EQ(run(" --conn 1"), 2);  // the file says which server
    EXPECT_EQ(run(" --yes"), 0);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(databaseExists(database));
    EXPECT_EQ(run(" --yes"), 1);  // nothing there any more
}

}  // namespace
}  // namespace robyv::test
