// PgBouncer in session mode between many client sessions and the remote
// server: more sessions than the server has connections all read, none is
// told "too many connections", and the server holds no more than the pool
// and the links of its pooled connections.

#include "cluster.h"
#include "creation.h"
#include "db/connection.h"
#include "db/dictionary.h"
#include "error.h"
#include "servers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace robyv;

namespace {

test::RemoteServer& remote() { return test::RemoteServer::instance(); }

std::string benchScript(const std::string& name) {
    std::ifstream in(fs::path(ROBYV_SOURCE_DIR) / "bench" / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

constexpr int kSessions = 300;  // more than the server's max_connections (200)
constexpr int kPool = 20;

}  // namespace

TEST(Pooler, ServesMoreSessionsThanTheServerHoldsWithinThePoolAndItsLinks) {
    if (test::Pooler::program().empty()) GTEST_SKIP() << "pgbouncer is not installed (package pgbouncer)";
    const fs::path folder = remote().freshFolder("pooled-org");
    const fs::path statCis = folder / "StatCis.add", robyv = folder / "RObyv" / "RObyv.add";
    test::CreateOnRemote(creation::CodeListCreator(), statCis);
    test::CreateOnRemote(creation::PopulationCreator(), robyv);
    {
        // closed before the desks come: its link is the tools', not theirs
        db::Connection admin = db::Connection::openDictionary(remote().remote(), robyv, db::kAdminUser,
                                                              remote().secrets().adminPassword);
        db::Connection::openDictionary(remote().remote(), statCis, db::kAdminUser, remote().secrets().adminPassword)
            .runScript(benchScript("codelists.sql"));
        admin.runScript(benchScript("generate.sql"), {{"bench.persons", "200"}});
        admin.execute("SELECT system.analyze_link('LinkToStatCis')");
    }
    const std::string population = db::DictionaryFile::read(robyv).database;
    const std::string codeLists = db::DictionaryFile::read(statCis).database;

    const test::Pooler pooler(remote().freshFolder("pgbouncer"), {"Public"}, kPool);
    const test::RemoteSettings throughPooler("localhost", pooler.port(), "verify-full", remote().authority().cert);

    // every session logs in first, so that all of them are open at once
    std::vector<std::optional<db::Connection>> sessions(kSessions);
    std::vector<std::string> failures;
    std::mutex m;
    for (int i = 0; i < kSessions; ++i) {
        try {
            sessions[i].emplace(db::Connection::openDictionary(remote().remote(), robyv, "Public",
                                                               remote().secrets().publicPassword));
        } catch (const DbError& e) {
            failures.push_back("login " + std::to_string(i) + ": " + e.what());
        }
    }
    ASSERT_EQ(failures, std::vector<std::string>{});

    // Then each reads a person and the code lists through the link and ends;
    // the server's side is counted meanwhile.
    std::atomic<int> running = kSessions;
    int mostOnPopulation = 0, mostOnCodeLists = 0;
    std::thread watcher([&] {
        db::Connection w = db::Connection::openMaintenance(remote().server().overSocket(), remote().secrets().adminPassword);
        while (running.load() > 0) {
            const db::Result r = w.execute(
                "SELECT count(*) FILTER (WHERE datname = $1), count(*) FILTER (WHERE datname = $2) "
                "FROM pg_stat_activity WHERE usename = 'Public'",
                {population, codeLists});
            mostOnPopulation = std::max(mostOnPopulation, std::stoi(std::string(r.text(0, 0))));
            mostOnCodeLists = std::max(mostOnCodeLists, std::stoi(std::string(r.text(0, 1))));
            // a sample now and then, leaving the cores to the desks
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    std::vector<std::thread> desks;
    for (int i = 0; i < kSessions; ++i)
        desks.emplace_back([&, i] {
            try {
                db::Connection& c = *sessions[i];
                const db::Result persons = c.execute("SELECT count(*) FROM Osoby");
                const db::Result person = c.execute("SELECT * FROM v_TP ORDER BY RC1, RC2 LIMIT 1");
                const db::Result regions = c.execute("SELECT count(*) FROM v_StatCis_Kraje");
                if (persons.text(0, 0) != "200" || person.rows() != 1 || regions.text(0, 0) == "0")
                    throw DbError(0, 0, "unexpected rows");
            } catch (const DbError& e) {
                const std::lock_guard lock(m);
                failures.push_back("session " + std::to_string(i) + ": " + e.what());
            }
            sessions[i].reset();  // its server connection goes back to the pool
            --running;
        });
    for (auto& t : desks) t.join();
    watcher.join();

    EXPECT_EQ(failures, std::vector<std::string>{});
    EXPECT_GT(mostOnPopulation, 0);
    EXPECT_LE(mostOnPopulation, kPool);
    EXPECT_LE(mostOnCodeLists, kPool) << "the links: one per pooled server connection";
}
