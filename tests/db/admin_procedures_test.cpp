// Administration procedures called by two sessions at once: the second call is
// sent without waiting, seen waiting for the first session's transaction, and
// decides from what that transaction committed.

#include "cluster.h"
#include "pending.h"
#include "error.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace fs = std::filesystem;
using namespace robyv;
using namespace std::chrono_literals;

namespace {

using test::Pending;

test::TestCluster& cluster() { return test::TestCluster::instance(); }

// Waits until the session of `waiting` waits for a lock, as `observer` sees it.
bool waitsForLock(db::Connection& observer, db::Connection& waiting) {
    const std::string sql = "SELECT wait_event_type = 'Lock' FROM pg_stat_activity WHERE pid = " +
                            std::to_string(PQbackendPID(waiting.handle()));
    for (int i = 0; i < 200; ++i) {
        if (observer.execute(sql).text(0, 0) == "t") return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// A register with one citizen at one address; the code lists are this
// database's own tables (see pointLinkHere).
fs::path registerWithCitizen(const std::string& name) {
    const fs::path path = cluster().populationCopy(cluster().freshFolder(name));
    cluster().admin(path).runScript(R"sql(
        DO $$
        DECLARE
            t text;
        BEGIN
            FOR t IN SELECT c.relname FROM pg_class c
                      WHERE c.relnamespace = 'linktostatcis'::regnamespace AND c.relkind = 'f' LOOP
                EXECUTE format('CREATE TABLE public.%I (LIKE linktostatcis.%I)', t, t);
                EXECUTE format('GRANT SELECT ON public.%I TO PUBLIC', t);
            END LOOP;
            GRANT USAGE ON SCHEMA public TO PUBLIC;
        END $$;
        INSERT INTO public.okresy (idokres, nazsks) VALUES ('203', 'Trnava');
        INSERT INTO public.obce (idobce, nazpls, idokres) VALUES ('999999', 'Testová Obec', '203');
        INSERT INTO OcU (KodObce) VALUES ('999999');
        INSERT INTO Adresy (IdObce, CisDomu) VALUES ('999999', 1);
        INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) VALUES ('500101', '1111', 'Novák', 'Ján', true);
        INSERT INTO TP (RC1, RC2, IdAdresa, DatPrihl) VALUES ('500101', '1111', 1, '2000-01-01');
    )sql");
    return path;
}

// Points the link at the database itself. An administrator connection binds
// the link when it opens, so this comes after the test's connections are open.
void pointLinkHere(db::Connection& c) { c.execute("SELECT system.bind_link('linktostatcis', current_database())"); }

std::string single(db::Connection& c, const std::string& sql) {
    const db::Result r = c.execute(sql);
    return r.rows() == 1 ? std::string(r.value(0, 0).value_or("null")) : std::to_string(r.rows()) + " rows";
}

}  // namespace

// Both sessions find no municipality row; the second must not make another.
TEST(AdminProcedures, MunicipalityCodeSetTwiceAtOnceKeepsOneRow) {
    const fs::path path = cluster().populationCopy(cluster().freshFolder("ocu_twice"));
    db::Connection a = cluster().admin(path);
    db::Connection b = cluster().admin(path);

    a.execute("BEGIN");
    a.execute("SELECT sp_UPSERT_OcU('111111')");
    Pending second(b, "SELECT sp_UPSERT_OcU('222222')");
    ASSERT_TRUE(waitsForLock(a, b));
    a.execute("COMMIT");
    EXPECT_EQ(second.outcome().first, "");

    EXPECT_EQ(single(a, "SELECT string_agg(KodObce, ', ') FROM OcU"), "222222");
}

// Both sessions issue the same voter card; the later one replaces the card
// the earlier one committed instead of failing on the card's key.
TEST(AdminProcedures, SameVoterCardIssuedTwiceAtOnceIsReplaced) {
    const fs::path path = cluster().populationCopy(cluster().freshFolder("vpreukaz_twice"));
    db::Connection a = cluster().admin(path);
    db::Connection b = cluster().admin(path);
    const auto upsert = [](const std::string& card) {
        return "SELECT sp_UPSERT_VPreukaz('500101', '1111', 'Novák', 'Ján', NULL, NULL, NULL, '1950-01-01', true, "
               "false, 'Obec', NULL, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, "
               "'2024-03-01', 1, '" + card + "', '2024-02-01', '500101', '1111', '2024-03-01', 1)";
    };

    a.execute("BEGIN");
    a.execute(upsert("FIRST"));
    Pending second(b, upsert("SECOND"));
    ASSERT_TRUE(waitsForLock(a, b));
    a.execute("COMMIT");
    EXPECT_EQ(second.outcome().first, "");

    EXPECT_EQ(single(a, "SELECT string_agg(CisloPreukazu, ', ') FROM VPreukaz"), "SECOND");
}

// A card is being issued while the person moves away: the move waits for the
// card's transaction, so the card never pairs the person with a residence
// that another session is taking away.
TEST(AdminProcedures, MoveWaitsForTheVoterCardBeingIssued) {
    const fs::path path = registerWithCitizen("vpreukaz_move");
    db::Connection a = cluster().admin(path);
    db::Connection b = cluster().admin(path);
    pointLinkHere(a);

    a.execute("BEGIN");
    a.execute("SELECT sp_VPreukaz('500101', '1111', 1, '2024-03-01', 'K1', '2024-02-01')");
    Pending move(b, "DELETE FROM TP WHERE RC1 = '500101' AND RC2 = '1111'");
    ASSERT_TRUE(waitsForLock(a, b));
    a.execute("COMMIT");
    EXPECT_EQ(move.outcome().first, "");

    EXPECT_EQ(single(a, "SELECT TP_Obec || ' ' || TP_CisDomu FROM VPreukaz"), "Testová Obec 1");
    EXPECT_EQ(single(a, "SELECT count(*) FROM TP"), "0");
}
