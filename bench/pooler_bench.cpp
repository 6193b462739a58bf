// A desk's first read on a remote server over verified TLS, straight and
// through PgBouncer in session mode: the login, then the first read of a
// person and of the code lists through the link. Straight, every session
// opens its own server process and its link; through the pooler the next
// desk takes a pooled server connection whose link is open already.
//
//   pooler_bench [--sessions N] [--pool N] [persons]

#include "bench_common.h"
#include "creation.h"
#include "db/connection.h"
#include "servers.h"

#include <iomanip>

namespace fs = std::filesystem;
using namespace robyv;
using robyv::bench::Clock;
using robyv::bench::ElapsedMs;
using robyv::bench::Percentile;

namespace {

// One entry per desk session in each vector, in session order, all in milliseconds: opening the
// connection, the two reads after it, and both together.
struct Samples {
    std::vector<double> login, firstRead, whole;
};

// Prints one Markdown table per run, with the median and 90th percentile of each step taken over
// all of that run's sessions.
void print(const std::string& name, const Samples& s) {
    const auto row = [](const std::string& what, const std::vector<double>& v) {
        std::cout << "| " << std::left << std::setw(30) << what << " | " << std::right << std::fixed
                  << std::setprecision(1) << std::setw(6) << Percentile(v, 0.5) << " | " << std::setw(6)
                  << Percentile(v, 0.9) << " |\n";
    };
    std::cout << "\n" << name << "\n\n| step | median ms | p90 ms |\n|---|---:|---:|\n";
    row("login (TLS, SCRAM)", s.login);
    row("first read (person + link)", s.firstRead);
    row("login + first read", s.whole);
}

}  // namespace

int main(int argc, char** argv) {
    int sessions = 40, pool = 5;
    bench::CommandLine cl(argc, argv, "pooler_bench [--sessions N] [--pool N] [persons]");
    // The callback takes the options it knows and returns false for any other argument. The
    // remaining numbers come back as sizes, defaulting to 2000, and only the first size is used.
    const std::vector<int> sizes = cl.scan(
        [&](const std::string& a) {
            if (a == "--sessions") sessions = cl.atLeast(1);
            else if (a == "--pool") pool = cl.atLeast(1);
            else return false;
            return true;
        },
        {2000});
    test::RemoteServer& remote = test::RemoteServer::instance();
    const fs::path folder = remote.freshFolder("bench");
    const fs::path statCis = folder / "StatCis.add", robyv = folder / "RObyv" / "RObyv.add";
    // Both dictionaries go into one fresh folder, with the population under RObyv beside
    // StatCis.add.
    test::CreateOnRemote(creation::CodeListCreator(), statCis);
    test::CreateOnRemote(creation::PopulationCreator(), robyv);
    {
        // The admin connection to the population stays open for the generation and the link
        // analysis. The code-list script runs on its own short-lived connection to StatCis.
        db::Connection a = db::Connection::openDictionary(remote.remote(), robyv, db::kAdminUser,
                                                          remote.secrets().adminPassword);
        db::Connection::openDictionary(remote.remote(), statCis, db::kAdminUser, remote.secrets().adminPassword)
            .runScript(bench::ReadFile(fs::path(ROBYV_BENCH_DIR) / "codelists.sql"));
        // The generator takes the person count through the setting bench.persons, e.g. 2000 by
        // default.
        a.runScript(bench::ReadFile(fs::path(ROBYV_BENCH_DIR) / "generate.sql"),
                    {{"bench.persons", std::to_string(sizes.front())}});
        a.execute("SELECT system.analyze_link('LinkToStatCis')");
    }
    std::vector<std::pair<std::string, std::string>> persons;
    {
        db::Connection a = db::Connection::openDictionary(remote.remote(), robyv, db::kAdminUser,
                                                          remote.secrets().adminPassword);
        // The query takes up to `sessions` persons at random. If the register returns fewer, the
        // run below cycles through them by index modulo their count.
        const db::Result r = a.execute("SELECT RC1, RC2 FROM Osoby ORDER BY random() LIMIT " + std::to_string(sessions));
        for (int i = 0; i < r.rows(); ++i) persons.emplace_back(r.text(i, 0), r.text(i, 1));
    }

    // Sessions run one after another, each opening a new connection as Public and then reading a
    // person and the code-list view.
    const auto run = [&](const db::Server& server) {
        Samples s;
        for (int i = 0; i < sessions; ++i) {
            const auto& [rc1, rc2] = persons[static_cast<std::size_t>(i) % persons.size()];
            // Login is t0 to t1. The first read runs from t1 to the end of both reads, and the
            // whole from t0. For example, a 40 ms login followed by 15 ms of reads records 40, 15
            // and 55.
            const auto t0 = Clock::now();
            db::Connection c = db::Connection::openDictionary(server, robyv, "Public", remote.secrets().publicPassword);
            const auto t1 = Clock::now();
            c.execute("SELECT * FROM GetObcan($1, $2, true)", {rc1, rc2});
            c.execute("SELECT * FROM v_StatCis_Okresy");
            s.login.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            s.firstRead.push_back(ElapsedMs(t1));
            s.whole.push_back(ElapsedMs(t0));
        }
        return s;
    };

    std::cout << "# pooler_bench: " << sizes.front() << " persons, " << sessions << " desk sessions one after another, "
              << "pool " << pool << "\n";
    const Samples straight = run(remote.remote());
    print("Straight to the server (verify-full)", straight);
    // The straight figures are already printed at this point, so a missing pgbouncer still ends
    // with success.
    if (test::Pooler::program().empty()) {
        std::cout << "\npgbouncer is not installed (package pgbouncer): no pooled figures\n";
        return 0;
    }
    // The pooler gets its own fresh folder, serves only the user Public, and holds at most `pool`
    // server connections.
    const test::Pooler pooler(remote.freshFolder("pgbouncer"), {"Public"}, pool);
    ServerSettings through;
    // The client reaches the pooler on localhost and still verifies its TLS certificate against
    // the remote's certificate authority.
    through.host = "localhost";
    through.port = std::to_string(pooler.port());
    through.sslMode = "verify-full";
    through.sslRootCert = remote.authority().cert.string();
    const db::Server pooled(ServerKind::Remote, through);
    // This first run is thrown away. It fills the pool, so the printed run measures desks that
    // take server connections already open.
    run(pooled);  // the pool's server connections and their links opened once
    print("Through PgBouncer, session mode, pool warm", run(pooled));
    return 0;
}
