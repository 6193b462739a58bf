// Two desks working on one person at once: the residence procedures lock the
// person before they read what they decide on, so the second one waits and
// then acts on what the first one left.

#include "cluster.h"
#include "db/connection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace robyv;

namespace {

// Shorthand for the shared TestCluster singleton that both tests build their databases through.
test::TestCluster& cluster() { return test::TestCluster::instance(); }

// A citizen with a permanent and a temporary residence.
fs::path registerWithResidences(const std::string& name) {
    // The script runs in one session on a fresh copy of the population database; the returned
    // dictionary path is what each test opens its three connections on.
    const fs::path dict = cluster().populationCopy(cluster().freshFolder(name));
    cluster().admin(dict).runScript(R"sql(
        INSERT INTO OcU (KodObce) VALUES ('TEST01');
        INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0001', 'Dolná');
        INSERT INTO Adresy (IdObce, IdCObce, CisDomu) VALUES ('TEST01', '0001', 1), ('TEST01', '0001', 2);
        UPDATE OcU SET IdAdresa = 1;
        INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR, DatNar)
        VALUES ('700101', '0001', 'Novák', 'Ján', true, '1970-01-01');
        INSERT INTO TP (RC1, RC2, IdAdresa, DatPrihl) VALUES ('700101', '0001', 1, '2000-01-01');
        INSERT INTO PP (RC1, RC2, IdAdresa, DatPrihl, PP_Do) VALUES ('700101', '0001', 2, '2024-01-01', '2099-01-01');
        SELECT sp_RA_Pobyty('700101', '0001');
    )sql");
    return dict;
}

// Whether the session with this backend pid waits for a lock.
bool waitsForLock(db::Connection& observer, int pid) {
    // Polls up to 200 times, 50 ms apart, so it gives up after about ten seconds; a NULL wait
    // event compares to NULL rather than "t" and counts as not waiting.
    for (int i = 0; i < 200; ++i) {
        const db::Result r = observer.execute(
            "SELECT wait_event_type = 'Lock' FROM pg_stat_activity WHERE pid = $1", {std::to_string(pid)});
        if (r.rows() == 1 && r.text(0, 0) == "t") return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

// The first desk ends the temporary residence inside an open transaction and keeps its locks; the
// second sends the same call without waiting for its result, so the test can see it blocked before
// the first commits.
TEST(ResidenceProcedures, SecondEndOfOneTemporaryResidenceWaitsAndFindsItGone) {
    const fs::path dict = registerWithResidences("end-pp-twice");
    db::Connection first = cluster().admin(dict);
    db::Connection second = cluster().admin(dict);
    db::Connection observer = cluster().admin(dict);
    const std::string end = "SELECT sp_RA_OdhlaseniePP('700101', '0001', '2024-07-01', false)";

    first.execute("BEGIN");
    first.execute(end);

    // PQsendQuery returns 1 once the query is dispatched; the result is only read after the first
    // desk commits.
    ASSERT_EQ(PQsendQuery(second.handle(), end.c_str()), 1);
    ASSERT_TRUE(waitsForLock(observer, PQbackendPID(second.handle())));

    first.execute("COMMIT");
    // Once the commit releases the lock, the second call must finish without error and act on what
    // the first left.
    db::PgResultPtr r(PQgetResult(second.handle()));
    ASSERT_TRUE(r);
    EXPECT_EQ(PQresultStatus(r.get()), PGRES_TUPLES_OK) << PQresultErrorMessage(r.get());
    // Reads results until libpq returns null, which leaves the connection ready for another query.
    while (db::PgResultPtr more{PQgetResult(second.handle())}) {
    }

    // One row in VyradPP shows the second call did not archive the residence again; an empty PP
    // and a false PP flag are the first call's doing.
    const db::Result rows = observer.execute(
        "SELECT (SELECT count(*) FROM VyradPP), (SELECT count(*) FROM PP), (SELECT PP FROM Osoby)");
    EXPECT_EQ(rows.text(0, 0), "1");  // archived once
    EXPECT_EQ(rows.text(0, 1), "0");
    EXPECT_EQ(rows.text(0, 2), "f");
}

// The first desk deregisters the permanent residence inside an open transaction; the stay abroad
// sent meanwhile must wait, then find no permanent residence and be refused.
TEST(ResidenceProcedures, StayAbroadRegisteredDuringDeregistrationIsRefusedAfterIt) {
    const fs::path dict = registerWithResidences("zp-during-odhlasenie");
    db::Connection first = cluster().admin(dict);
    db::Connection second = cluster().admin(dict);
    db::Connection observer = cluster().admin(dict);

    first.execute("BEGIN");
    first.execute(
        "SELECT sp_RA_OdhlasenieTP('700101', '0001', 'Bratislava', NULL, NULL, NULL, NULL, NULL, NULL, "
        "'Slovenská republika', NULL, false, NULL, NULL, false, NULL, '2024-07-01')");

    const std::string zp =
        "SELECT sp_RA_UPSERT_ZP('700101', '0001', '2024-08-01', NULL, 'Wien', 'Rakúsko', NULL, NULL)";
    ASSERT_EQ(PQsendQuery(second.handle(), zp.c_str()), 1);
    ASSERT_TRUE(waitsForLock(observer, PQbackendPID(second.handle())));

    first.execute("COMMIT");
    db::PgResultPtr r(PQgetResult(second.handle()));
    ASSERT_TRUE(r);
    // The refusal carries the register's own SQLSTATE and message, read from the error fields of
    // the result.
    EXPECT_EQ(PQresultStatus(r.get()), PGRES_FATAL_ERROR);
    EXPECT_STREQ(PQresultErrorField(r.get(), PG_DIAG_SQLSTATE), "R2522");
    EXPECT_STREQ(PQresultErrorField(r.get(), PG_DIAG_MESSAGE_PRIMARY),
                 "Obean s RE 700101/0001 nie je prihlásený na TP v obci");
    while (db::PgResultPtr more{PQgetResult(second.handle())}) {
    }

    // No stay abroad is kept from the refused call, and the permanent residence has moved to
    // VyradTP exactly once.
    const db::Result rows = observer.execute(
        "SELECT (SELECT count(*) FROM ZP), (SELECT count(*) FROM TP), (SELECT count(*) FROM VyradTP)");
    EXPECT_EQ(rows.text(0, 0), "0");
    EXPECT_EQ(rows.text(0, 1), "0");
    EXPECT_EQ(rows.text(0, 2), "1");
}
