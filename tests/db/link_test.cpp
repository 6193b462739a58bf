// The link from a population database to its code lists as the register's
// clients live with it: names read through the views are those of the
// code-list database at that moment, an office's worth of sessions can read at
// once, and a link connection that the server ended comes back by itself.

#include "cluster.h"
#include "db/dictionary.h"
#include "error.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace robyv;

namespace {

test::TestCluster& cluster() { return test::TestCluster::instance(); }

// A population dictionary with one address of the municipality "Stará Obec",
// a building and a permanent resident there, and the code lists it names.
struct Register {
    fs::path population;
    fs::path codeLists;
};

Register smallRegister(const std::string& name) {
    const fs::path folder = cluster().freshFolder(name);
    Register r{cluster().populationCopy(folder), folder / "StatCis.add"};
    cluster().admin(r.codeLists).execute(R"sql(
        INSERT INTO Okresy (IdOkres, NazSkS) VALUES ('203', 'Trnava');
        INSERT INTO Kraje (IdKraj, NazSkS) VALUES ('2', 'Trnavský');
        INSERT INTO Obce (IdObce, NazPlS, IdOkres, IdKraj, PSC) VALUES ('500011', 'Stará Obec', '203', '2', '91701');
        INSERT INTO POSTY (PSC, DPOSTA) VALUES ('91701', 'Trnava 1');
        INSERT INTO KatUz (IdKU, NazSkS, IdObce) VALUES ('800001', 'Staré', '500011');
    )sql");
    db::Connection p = cluster().admin(r.population);
    p.execute("SELECT sp_disabletriggers(NULL, NULL, TRUE, 0)");
    p.execute(R"sql(
        INSERT INTO OcU (KodObce, IdAdresa) VALUES ('500011', 1);
        INSERT INTO CastiObc (IdCObce, NazCObce, TrPor) VALUES ('0001', '', 1);
        INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0001', 'Hlavná', '0001');
        INSERT INTO Adresy (IdAdresa, IdObce, IdCObce, CisDomu, IdUlice, CisOrien, PSC, IdKU, Okrsok)
            VALUES (1, '500011', '0001', 1, '0001', 3, '91701', '800001', 1);
        INSERT INTO Budovy (IdObce, IdCObce, CisDomu) VALUES ('500011', '0001', 1);
        INSERT INTO Osoby (RC1, RC2, Priezv, Meno, DatNar, ObcanSR, TP) VALUES
            ('800101', '1111', 'Novák', 'Ján', '1980-01-01', true, true);
        INSERT INTO TP (RC1, RC2, IdAdresa, TP_Bez, DatPrihl) VALUES ('800101', '1111', 1, false, '2010-01-01');
    )sql");
    p.execute("SELECT sp_enabletriggers(NULL, NULL, TRUE, 0)");
    return r;
}

std::string one(db::Connection& c, const std::string& sql) {
    const db::Result r = c.execute(sql);
    if (r.rows() != 1) return "<" + std::to_string(r.rows()) + " rows>";
    return std::string(r.text(0, 0));
}

// The municipality's name as each kind of view shows one row of it.
const std::vector<std::string> kNameReads = {
    "SELECT btrim(Obec) FROM v_Adresy WHERE IdAdresa = 1",
    "SELECT btrim(Obec) FROM v_TP WHERE RC1 = '800101' AND RC2 = '1111'",
    "SELECT btrim(Obec) FROM v_TlacTP WHERE RC1 = '800101' AND RC2 = '1111'",
    "SELECT btrim(Obec) FROM v_Adresy_exist WHERE IdAdresa = 1",
    "SELECT btrim(Obec) FROM v_Karta_Budovy WHERE IdObce = '500011' AND IdCObce = '0001' AND CisDomu = 1",
};

TEST(Link, RenamedMunicipalityIsSeenThroughTheViewsAtOnce) {
    const Register r = smallRegister("link-rename");
    db::Connection clerk = cluster().admin(r.population);
    for (const auto& sql : kNameReads) EXPECT_EQ(one(clerk, sql), "Stará Obec") << sql;

    // renamed by another client while the clerk's session (and its link) stays open
    cluster().admin(r.codeLists).execute("UPDATE Obce SET NazPlS = 'Nová Obec' WHERE IdObce = '500011'");
    for (const auto& sql : kNameReads) EXPECT_EQ(one(clerk, sql), "Nová Obec") << sql;
}

// The link's own connections of one population database.
int linkConnections(db::Connection& admin, const fs::path& codeLists) {
    const std::string database = db::DictionaryFile::read(codeLists).database;
    return std::stoi(one(admin, "SELECT count(*) FROM pg_stat_activity WHERE usename = 'Public' AND datname = '" +
                                    database + "'"));
}

TEST(Link, AnOfficeOfSessionsReadsTheViewsAtOnce) {
    const Register r = smallRegister("link-sessions");
    const std::string database = db::DictionaryFile::read(r.population).database;
    constexpr int kThreads = 6, kSessionsPerThread = 10;  // 60 client sessions, each with its link connection

    std::vector<std::vector<db::Connection>> sessions(kThreads);
    std::vector<std::string> failures(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                try {
                    for (int i = 0; i < kSessionsPerThread; ++i) {
                        db::Connection c = db::Connection::openDatabase(cluster().local(), database, "Public",
                                                                        cluster().secrets().publicPassword);
                        if (one(c, kNameReads[static_cast<std::size_t>(i) % kNameReads.size()]) != "Stará Obec")
                            throw std::runtime_error("wrong name");
                        sessions[static_cast<std::size_t>(t)].push_back(std::move(c));
                    }
                } catch (const std::exception& e) {
                    failures[static_cast<std::size_t>(t)] = e.what();
                }
            });
    }
    for (const auto& f : failures) EXPECT_EQ(f, "");

    // all of them still open, each holding its link connection, and the server still admits more
    db::Connection admin = cluster().admin(r.population);
    EXPECT_EQ(linkConnections(admin, r.codeLists), kThreads * kSessionsPerThread);
    for (auto& group : sessions)
        for (auto& c : group) EXPECT_EQ(one(c, kNameReads[1]), "Stará Obec");

    // a session's link connection ends with the session
    sessions.clear();
    for (int i = 0; i < 100 && linkConnections(admin, r.codeLists) > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(linkConnections(admin, r.codeLists), 0);
}

TEST(Link, ALinkConnectionEndedByTheServerComesBackOnTheNextRead) {
    const Register r = smallRegister("link-idle");
    db::Connection clerk =
        db::Connection::openDictionary(cluster().local(), r.population, "Public", cluster().secrets().publicPassword);
    db::Connection admin = cluster().admin(r.population);
    EXPECT_EQ(one(clerk, kNameReads[0]), "Stará Obec");
    ASSERT_EQ(linkConnections(admin, r.codeLists), 1);

    // what the linked side's idle timeout does to a desk left alone
    const std::string database = db::DictionaryFile::read(r.codeLists).database;
    admin.execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = 'Public' AND datname = '" +
                  database + "'");
    for (int i = 0; i < 100 && linkConnections(admin, r.codeLists) > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(linkConnections(admin, r.codeLists), 0);

    for (const auto& sql : kNameReads) EXPECT_EQ(one(clerk, sql), "Stará Obec") << sql;
    EXPECT_EQ(linkConnections(admin, r.codeLists), 1);
}

TEST(Link, TheLinkedSideEndsIdleLinkConnections) {
    const Register r = smallRegister("link-timeout");
    db::Connection admin = cluster().admin(r.population);
    // the option that the server gives every link session, shortened for the test
    const std::string options = one(admin,
        "SELECT option_value FROM pg_foreign_server s, pg_options_to_table(s.srvoptions) "
        "WHERE s.srvname = 'linktostatcis' AND option_name = 'options'");
    EXPECT_NE(options.find("idle_session_timeout="), std::string::npos) << options;
    admin.execute("ALTER SERVER linktostatcis OPTIONS (SET options '-c idle_session_timeout=1s')");

    db::Connection clerk = cluster().admin(r.population);
    EXPECT_EQ(one(clerk, kNameReads[1]), "Stará Obec");
    for (int i = 0; i < 100 && linkConnections(admin, r.codeLists) > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(linkConnections(admin, r.codeLists), 0) << "the idle link connection was not ended";
    EXPECT_EQ(one(clerk, kNameReads[1]), "Stará Obec");
}

}  // namespace

// Every desk's reads of the code lists log in there as Public, and so do the
// desks that read as Public themselves: no such session may read what another
// one asked (birth numbers and addresses of other municipalities among it).
TEST(Link, PublicSessionsDoNotSeeEachOthersStatements) {
    const Register r = smallRegister("link-activity");
    const Secrets& s = cluster().secrets();
    db::Connection desk = db::Connection::openDictionary(cluster().local(), r.population, "Admin",
                                                         s.adminInitialPassword);
    EXPECT_EQ(one(desk, "SELECT count(*) FROM LinkToStatCis.Obce WHERE IdObce = '759431'"), "0");
    db::Connection reader = db::Connection::openDictionary(cluster().local(), r.population, "Public", s.publicPassword);
    EXPECT_EQ(one(reader, "SELECT '759432' AS probe"), "759432");

    db::Connection spy = db::Connection::openDictionary(cluster().local(), r.codeLists, "Public", s.publicPassword);
    EXPECT_EQ(one(spy, "SELECT count(*) FROM pg_stat_activity WHERE pid <> pg_backend_pid() "
                       "AND (query LIKE '%7594' || '31%' OR query LIKE '%7594' || '32%')"),
              "0");
    // nor declare a foreign table on the code-list server's catalog
    db::Connection clerkSide = cluster().admin(r.population);
    EXPECT_EQ(one(clerkSide, "SELECT has_server_privilege('Admin', 'linktostatcis', 'USAGE') "
                             "OR has_server_privilege('Public', 'linktostatcis', 'USAGE')"),
              "f");
}
