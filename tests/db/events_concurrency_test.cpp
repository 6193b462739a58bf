// Two desks at once on one person: the second event waits for the first and
// then decides on what the first has written.

#include "cluster.h"
#include "pending.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace robyv;

namespace {

using test::Pending;

test::TestCluster& cluster() { return test::TestCluster::instance(); }

// A population database with one address and, when asked, Ján with a
// permanent and a temporary residence.
fs::path populationWithAddresses(const std::string& name) {
    const fs::path dict = cluster().populationCopy(cluster().freshFolder(name));
    cluster().admin(dict).runScript(R"sql(
        INSERT INTO OcU (KodObce) VALUES ('999999');
        INSERT INTO Adresy (IdObce, CisDomu) VALUES ('999999', 10), ('999999', 11);
        INSERT INTO Osoby (RC1, RC2, Priezv, Meno, DatNar, ObcanSR) VALUES ('700101', '0001', 'Novák', 'Ján', '1970-01-01', true);
        INSERT INTO TP (RC1, RC2, IdAdresa, DatPrihl) VALUES ('700101', '0001', 1, '1990-01-01');
        INSERT INTO PP (RC1, RC2, IdAdresa, DatPrihl, PP_Do) VALUES ('700101', '0001', 2, '2020-01-01', '2030-01-01');
        SELECT sp_RA_Pobyty('700101', '0001');
    )sql");
    return dict;
}

// Waits until the backend of conn waits for a lock (another connection looks).
bool waitsForLock(db::Connection& observer, db::Connection& conn) {
    const std::string sql = "SELECT count(*) FROM pg_locks WHERE NOT granted AND pid = " +
                            std::to_string(PQbackendPID(conn.handle()));
    for (int i = 0; i < 500; ++i) {
        if (observer.execute(sql).text(0, 0) != "0") return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

const char* kBirth =
    "SELECT * FROM sp_RA_Narodenie('240301', '1234', 'Nový', 'Peter', NULL, '2024-03-01', false, NULL, NULL, NULL,"
    " NULL, 'M', '1', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
    " NULL, 1, false, '2024-03-05', NULL, true, NULL, NULL, true, NULL, NULL, NULL, NULL)";

}  // namespace

TEST(EventsConcurrency, SecondBirthOfOneNumberIsRefusedWithItsCode) {
    const fs::path dict = populationWithAddresses("birth_race");
    db::Connection first = cluster().admin(dict);
    db::Connection second = cluster().admin(dict);
    db::Connection observer = cluster().admin(dict);

    first.execute("BEGIN");
    first.execute(kBirth);
    Pending pending(second, kBirth);
    ASSERT_TRUE(waitsForLock(observer, second));
    first.execute("COMMIT");

    // the duplicate is seen by the check, not by the key: the register's code
    EXPECT_EQ(pending.outcome().first, "R2511");
    EXPECT_EQ(observer.execute("SELECT count(*) FROM TP WHERE RC1 = '240301'").text(0, 0), "1");
}

TEST(EventsConcurrency, AdoptionWaitsForADeathOfTheSamePerson) {
    const fs::path dict = populationWithAddresses("death_adoption");
    db::Connection first = cluster().admin(dict);
    db::Connection second = cluster().admin(dict);
    db::Connection observer = cluster().admin(dict);

    first.execute("BEGIN");
    first.execute("SELECT * FROM sp_RA_Umrtie('700101', '0001', '2024-07-01', 'Trnava')");
    Pending pending(second, "SELECT * FROM sp_RA_Adopcia('700101', '0001', '2024-07-02')");
    ASSERT_TRUE(waitsForLock(observer, second));
    first.execute("COMMIT");

    // the adoption finds nothing left to archive: no second archive of the
    // residences the death took
    EXPECT_EQ(pending.outcome().first, "");
    EXPECT_EQ(observer.execute("SELECT (SELECT count(*) FROM VyradUM) || ' ' || (SELECT count(*) FROM VyradPP)"
                               " || ' ' || (SELECT count(*) FROM VyradTP) || ' ' || (SELECT count(*) FROM Osoby)")
                  .text(0, 0),
              "1 1 0 0");
}
