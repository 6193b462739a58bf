// Several desks registering events at once on generated registers: client
// connections run a mix of events through the procedures, each event one
// statement, and the run reports events per second and the median and 95th
// percentile latency of each procedure.
//
// Each size gets its own code-list and population dictionaries in the suite's
// throwaway cluster (never a real server), filled once by bench/codelists.sql
// and bench/generate.sql; every round runs on a fresh copy of them. The
// persons an event changes are dealt out beforehand, each to one event, so
// that the desks work on different persons as offices do; births, deaths and
// moves of one year all draw on the year's moving-report numbers. With
// --compare each round runs twice, alternately first: as created, and with the
// sessions' locks of the tables and functions taken out (the procedures' own
// locks stay), to show what those locks cost; rounds are repeated (--rounds)
// and the median taken, as other work on the machine disturbs single runs.
// --profile lists the functions that took the most time of their own;
// --explain logs every statement, nested ones too, with auto_explain and sums
// their time by statement text (a short run: --events 500). At the
// end pgbench's TPC-B runs on the same cluster with as many clients (scale =
// clients, at most 30 s), and each size's events per second are printed as a
// ratio to its transactions per second on a line of their own:
// "registration / pgbench = 0.NN".
//
//   registration_bench [N ...] [--clients C] [--events E] [--seconds S]
//                      [--compare] [--rounds R] [--profile] [--explain] [--seed S] [--sql-dir DIR]
//
// Defaults: sizes 10000 100000, 4 clients, at most 4000 events or 60 s per
// round, 1 round (3 with --compare).

#include "bench_common.h"
#include "cluster.h"
#include "db/connection.h"
#include "db/dictionary.h"
#include "error.h"
#include "process.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using robyv::db::Connection;
using robyv::db::Params;
using robyv::bench::Clock;
using robyv::bench::Percentile;
using robyv::bench::ReadFile;

namespace {

struct Options {
    std::vector<int> sizes;
    int clients = 4;
    int events = 4000;
    int seconds = 60;
    bool compare = false;
    bool profile = false;
    bool explain = false;
    int rounds = 0;  // 0: 1, or 3 with --compare
    long seed = 1;
    fs::path sqlDir = ROBYV_BENCH_DIR;
};

// The locks that keep concurrent sessions consistent in the tables' rules and
// the numbering functions, taken out for the comparison run: the same bodies
// without the lock statements.
const char* kWithoutLocks = R"sql(
    DROP TRIGGER tr_lock_person ON TP;
    DROP TRIGGER tr_lock_person ON PP;
    DROP TRIGGER tr_lock_person ON cTP;
    CREATE OR REPLACE FUNCTION system.lock_person_row(p_RC1 char(6), p_RC2 char(4)) RETURNS boolean
    LANGUAGE sql AS $$ SELECT EXISTS (SELECT FROM public.Osoby o WHERE o.RC1 = p_RC1 AND o.RC2 = p_RC2) $$;
    DO $$
    DECLARE
        f regprocedure;
        body text;
    BEGIN
        FOR f IN SELECT p.oid FROM pg_proc p
                  WHERE p.proname IN ('get_new_stahov_porcis', 'adresy_insteadofinsert_fn')
                    AND p.pronamespace = 'public'::regnamespace
        LOOP
            body := regexp_replace(pg_get_functiondef(f), 'PERFORM pg_advisory_xact_lock\([^;]*;', '', 'g');
            EXECUTE body;
        END LOOP;
    END $$;
)sql";

// A procedure's input names (without the p_ prefix, lower case) in order.
std::vector<std::string> Inputs(Connection& db, const std::string& proc) {
    const robyv::db::Result r = db.execute(
        "SELECT lower(regexp_replace(a.name, '^p_', '', 'i')) FROM pg_proc p, "
        "unnest(p.proargnames[1:p.pronargs]) WITH ORDINALITY a(name, n) "
        "WHERE p.proname = lower($1) AND p.pronamespace = 'public'::regnamespace ORDER BY a.n",
        {proc});
    if (r.rows() == 0) throw robyv::Error("procedure missing: " + proc);
    std::vector<std::string> names;
    for (int i = 0; i < r.rows(); ++i) names.emplace_back(r.text(i, 0));
    return names;
}

// A call by input names: each input takes its given expression, else the
// column of the same name of the row `from` (alias o) when asked, else NULL.
std::string Call(Connection& db, const std::string& proc, const std::map<std::string, std::string>& given,
                 const std::set<std::string>& columnsOfO) {
    std::string args;
    for (const std::string& n : Inputs(db, proc)) {
        if (!args.empty()) args += ", ";
        if (const auto it = given.find(n); it != given.end()) args += it->second;
        else if (columnsOfO.contains(n)) args += "o." + n;
        else args += "NULL";
    }
    return proc + "(" + args + ")";
}

// One kind of event: its statement, how often it comes, and the persons (or
// other keys) it takes its parameters from, one row each.
struct Kind {
    std::string name;
    int weight = 0;
    std::string sql;
    std::vector<Params> rows;
    bool reuse = false;  // lookups read any person; the others take each row once
    std::atomic<size_t> next{0};
};

struct Sample {
    double ms;
    bool refused;
};

struct Report {
    int persons = 0;
    bool locks = true;
    double generateS = 0;
    double numberMs = 0;  // Get_New_Stahov_PorCis per call, one session alone
    double seconds = 0;
    long events = 0;
    std::map<std::string, std::vector<Sample>> samples;
    std::map<std::string, std::map<std::string, int>> refusals;  // kind -> state -> count
    std::vector<std::string> errors;
    std::vector<std::string> profile;  // functions by their own time, with --profile
    std::vector<std::string> explained;  // statements by their time, with --explain
};

std::vector<Params> Rows(Connection& db, const std::string& sql) {
    const robyv::db::Result r = db.execute(sql);
    std::vector<Params> rows;
    for (int i = 0; i < r.rows(); ++i) {
        Params p;
        for (int c = 0; c < r.columns(); ++c) p.push_back(r.value(i, c));
        rows.push_back(std::move(p));
    }
    return rows;
}

// The event kinds, with their parameter rows dealt from the register.
std::vector<std::unique_ptr<Kind>> Kinds(Connection& db, int events) {
    std::set<std::string> osoby;
    {
        const robyv::db::Result c = db.execute(
            "SELECT attname FROM pg_attribute WHERE attrelid = 'osoby'::regclass AND attnum > 0 AND NOT attisdropped");
        for (int i = 0; i < c.rows(); ++i) osoby.emplace(c.text(i, 0));
    }
    const std::string day = "'2026-06-15'";
    std::vector<std::unique_ptr<Kind>> kinds;
    const auto add = [&](std::string name, int weight, std::string sql, std::vector<Params> rows, bool reuse = false) {
        auto k = std::make_unique<Kind>();
        k->name = std::move(name);
        k->weight = weight;
        k->sql = std::move(sql);
        k->rows = std::move(rows);
        k->reuse = reuse;
        kinds.push_back(std::move(k));
    };
    const auto person = "FROM Osoby o WHERE o.RC1 = $1 AND o.RC2 = $2";
    // enough persons for every event of a kind; each citizen is dealt to one kind
    const int per = events;
    const std::vector<Params> citizens = Rows(db,
        "SELECT o.RC1, o.RC2 FROM Osoby o JOIN TP t USING (RC1, RC2) "
        "WHERE o.ObcanSR AND o.DatUmr IS NULL AND NOT t.TP_Bez AND NOT EXISTS (SELECT FROM PP p WHERE p.RC1 = o.RC1 "
        "AND p.RC2 = o.RC2) ORDER BY hashtext(o.RC1 || o.RC2) LIMIT " + std::to_string(4 * per));
    std::vector<Params> moving, temporary, dying, marrying;
    for (size_t i = 0; i < citizens.size(); ++i)
        (i % 4 == 0 ? moving : i % 4 == 1 ? temporary : i % 4 == 2 ? dying : marrying).push_back(citizens[i]);
    const auto withAddress = [&](std::vector<Params> rows) {
        const std::vector<Params> adr = Rows(db, "SELECT IdAdresa::text FROM Adresy WHERE IdAdresa <= 32767 "
                                                 "ORDER BY hashtext(IdAdresa::text) LIMIT 500");
        for (size_t i = 0; i < rows.size(); ++i) rows[i].push_back(adr[i % adr.size()][0]);
        return rows;
    };

    add("GetObcan", 30, "SELECT * FROM GetObcan($1, $2, false)",
        Rows(db, "SELECT RC1, RC2 FROM Osoby ORDER BY hashtext(RC2 || RC1) LIMIT 2000"), true);
    add("sp_RA_TP", 15,
        "SELECT " + Call(db, "sp_RA_TP",
                         {{"tp_bez", "false"}, {"idadresa", "$3::integer"}, {"datprihl", day}, {"prvetp", "false"},
                          {"setporcis", "true"}, {"stahvobci", "true"}, {"rc1_orig", "o.RC1"}, {"rc2_orig", "o.RC2"}},
                         osoby) + " " + person,
        withAddress(moving));
    add("sp_RA_PP", 12,
        "SELECT " + Call(db, "sp_RA_PP",
                         {{"idadresa", "$3::integer"}, {"datprihl", day}, {"pp_do", "'2027-06-14'"},
                          {"tp_zahr", "false"}, {"predlzpp", "false"}, {"rc1_orig", "o.RC1"}, {"rc2_orig", "o.RC2"}},
                         osoby) + " " + person,
        withAddress(temporary));
    add("sp_RA_OdhlaseniePP", 8,
        "SELECT " + Call(db, "sp_RA_OdhlaseniePP", {{"rc1", "$1"}, {"rc2", "$2"}, {"datum", day}, {"ajnepl", "false"}}, {}),
        Rows(db, "SELECT RC1, RC2 FROM PP ORDER BY hashtext(RC1 || RC2) LIMIT " + std::to_string(per)));
    add("sp_RA_Umrtie", 5,
        "SELECT " + Call(db, "sp_RA_Umrtie", {{"rc1", "$1"}, {"rc2", "$2"}, {"datumr", day}, {"miestoumr", "'Breznovce'"}}, {}),
        dying);
    {
        // a pair of citizens, the second one's names as the spouse's
        std::vector<Params> pairs;
        for (size_t i = 0; i + 1 < marrying.size(); i += 2)
            pairs.push_back({marrying[i][0], marrying[i][1], marrying[i + 1][0], marrying[i + 1][1]});
        add("sp_RA_Sobas_Rozvod", 10,
            "SELECT " + Call(db, "sp_RA_Sobas_Rozvod",
                             {{"rodstav", "'2'"}, {"datzmrodstav", day}, {"manzrc1", "s.RC1"}, {"manzrc2", "s.RC2"},
                              {"manzpriezv", "s.Priezv"}, {"manzmeno", "s.Meno"}, {"manzrodeny", "s.Rodeny"},
                              {"manztitulpred", "s.TitulPred"}, {"manztitulza", "s.TitulZa"}},
                             osoby) +
                " FROM Osoby o, Osoby s WHERE o.RC1 = $1 AND o.RC2 = $2 AND s.RC1 = $3 AND s.RC2 = $4",
            pairs);
    }
    {
        // newborns of mothers with a permanent residence, each a new birth number
        const std::vector<Params> mothers = Rows(db,
            "SELECT o.RC1, o.RC2 FROM Osoby o JOIN TP t USING (RC1, RC2) WHERE o.Pohlavie = 'Z' AND o.DatUmr IS NULL "
            "AND o.DatNar BETWEEN DATE '1981-01-01' AND DATE '2006-01-01' ORDER BY hashtext(o.RC2 || o.RC1) LIMIT 500");
        std::vector<Params> births;
        for (int i = 0; i < per && !mothers.empty(); ++i)
            births.push_back({mothers[i % mothers.size()][0], mothers[i % mothers.size()][1], "260615",
                              std::to_string(1000 + i)});
        add("sp_RA_Narodenie", 10,
            "SELECT " + Call(db, "sp_RA_Narodenie",
                             {{"rc1", "$3"}, {"rc2", "$4"}, {"priezv", "o.Priezv"}, {"meno", "'Nový'"},
                              {"datnar", day}, {"zahrnar", "false"}, {"pohlavie", "'M'"}, {"rodstav", "'1'"},
                              {"statobc", "'Slovenská republika'"}, {"matkarc1", "o.RC1"}, {"matkarc2", "o.RC2"},
                              {"matkapriezv", "o.Priezv"}, {"matkameno", "o.Meno"}, {"matkarodena", "o.Rodeny"},
                              {"idadresa", "t.IdAdresa"}, {"tp_bez", "false"}, {"datprihl", day},
                              {"cisbyt", "t.CisByt"}, {"prvetp", "true"}, {"setporcis", "true"}},
                             {}) +
                " FROM Osoby o JOIN TP t USING (RC1, RC2) WHERE o.RC1 = $1 AND o.RC2 = $2",
            births);
    }
    {
        std::vector<Params> foreigners;
        for (int i = 0; i < per; ++i) foreigners.push_back({"260616", std::to_string(1000 + i)});
        add("sp_RA_cTP", 10,
            "SELECT " + Call(db, "sp_RA_cTP",
                             {{"rc1", "$1"}, {"rc2", "$2"}, {"priezv", "'Smith'"}, {"meno", "'John'"},
                              {"datnar", "'1990-05-05'"}, {"zahrnar", "true"}, {"statnar", "'Rakúsko'"},
                              {"pohlavie", "'M'"}, {"obcansr", "false"}, {"obcaneu", "true"},
                              {"statobc", "'Rakúsko'"}, {"tp_bez", "false"}, {"idadresa", "$3::integer"},
                              {"volby", "false"}, {"volbyep", "false"}, {"rc1_orig", "$1"}, {"rc2_orig", "$2"}},
                             {}),
            withAddress(foreigners));
    }
    return kinds;
}

// auto_explain's entries in the server's log from `from` on: per statement
// text the calls, total and mean ms, and the plan of its slowest call for the
// five that took longest in all.
std::vector<std::string> Explained(Connection db, const std::string& log, long long from) {
    const std::string text(db.execute("SELECT pg_read_file($1, $2, (pg_stat_file($1)).size - $2)",
                                      {log, std::to_string(from)}).text(0, 0));
    struct Entry {
        long calls = 0;
        double total = 0, worst = 0;
        std::string plan;
    };
    std::map<std::string, Entry> by;
    std::istringstream in(text);
    std::string line, query, plan;
    double ms = -1;
    bool inQuery = false;
    const auto flush = [&] {
        if (ms >= 0 && !query.empty()) {
            Entry& e = by[query.substr(0, 120)];
            ++e.calls;
            e.total += ms;
            if (ms > e.worst) e.worst = ms, e.plan = plan;
        }
        ms = -1, query.clear(), plan.clear(), inQuery = false;
    };
    while (std::getline(in, line)) {
        if (const auto at = line.find("LOG:  duration: "); at != std::string::npos && line.find(" plan:") != std::string::npos) {
            flush();
            ms = std::stod(line.substr(at + 16));
        } else if (ms >= 0 && !line.empty() && line[0] == '\t') {
            if (const auto q = line.find("Query Text: "); q != std::string::npos) {
                query = line.substr(q + 12);
                inQuery = true;
            } else if (line.find("(cost=") != std::string::npos || line.find("(actual") != std::string::npos) {
                inQuery = false;
            } else if (inQuery && query.size() < 120) {
                // a statement of several lines goes on until its plan
                std::string more = line;
                more.erase(0, more.find_first_not_of(" \t"));
                query += " " + more;
            }
            if (!inQuery) plan += line + "\n";
        } else {
            flush();
        }
    }
    flush();
    std::vector<std::pair<std::string, Entry>> v(by.begin(), by.end());
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.second.total > b.second.total; });
    std::vector<std::string> out;
    for (size_t i = 0; i < v.size() && i < 40; ++i) {
        char head[96];
        std::snprintf(head, sizeof head, "     %6ld calls %9.1f ms total %8.3f ms mean  ", v[i].second.calls,
                      v[i].second.total, v[i].second.total / static_cast<double>(v[i].second.calls));
        out.push_back(head + v[i].first);
    }
    for (size_t i = 0; i < v.size() && i < 5; ++i)
        out.push_back("   slowest call of: " + v[i].first + "\n" + v[i].second.plan);
    return out;
}

void RunClients(const fs::path& population, std::vector<std::unique_ptr<Kind>>& kinds, const Options& o,
                Report& rep) {
    auto& cluster = robyv::test::TestCluster::instance();
    std::vector<int> wheel;  // kind indexes, each as often as its weight
    for (size_t k = 0; k < kinds.size(); ++k)
        for (int w = 0; w < kinds[k]->weight; ++w) wheel.push_back(static_cast<int>(k));
    std::atomic<long> started{0};
    std::mutex m;
    const auto until = Clock::now() + std::chrono::seconds(o.seconds);
    const auto t0 = Clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < o.clients; ++c) {
        clients.emplace_back([&, c] {
            try {
                Connection db = cluster.admin(population);
                if (o.profile) db.execute("SET track_functions = 'all'");
                if (o.explain)
                    db.execute("LOAD 'auto_explain'; SET auto_explain.log_min_duration = 0; "
                               "SET auto_explain.log_nested_statements = on; SET auto_explain.log_analyze = on");
                std::mt19937 g(static_cast<unsigned>(o.seed * 7919 + c));
                std::map<std::string, std::vector<Sample>> mine;
                while (started++ < o.events && Clock::now() < until) {
                    Kind& k = *kinds[wheel[g() % wheel.size()]];
                    const size_t i = k.reuse ? g() % std::max<size_t>(1, k.rows.size()) : k.next++;
                    if (i >= k.rows.size()) continue;  // this kind's persons are used up
                    std::string state;
                    const auto s0 = Clock::now();
                    try {
                        db.execute(k.sql, k.rows[i]);
                    } catch (const robyv::DbError& e) {
                        state = e.sqlState().empty() ? e.what() : e.sqlState();
                    }
                    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - s0).count();
                    mine[k.name].push_back({ms, !state.empty()});
                    if (!state.empty()) {
                        const std::lock_guard<std::mutex> lock(m);
                        ++rep.refusals[k.name][state];
                    }
                }
                const std::lock_guard<std::mutex> lock(m);
                for (auto& [name, v] : mine) rep.samples[name].insert(rep.samples[name].end(), v.begin(), v.end());
            } catch (const std::exception& e) {
                const std::lock_guard<std::mutex> lock(m);
                rep.errors.push_back(std::string("client ") + std::to_string(c) + ": " + e.what());
            }
        });
    }
    for (auto& t : clients) t.join();
    rep.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    for (const auto& [name, v] : rep.samples) rep.events += static_cast<long>(v.size());
}

// A generated register of n persons, made once; the rounds run on copies.
struct Base {
    int persons = 0;
    std::string codeLists, population;  // databases
    double generateS = 0;
};

Base Generate(int n, const Options& o, const std::string& codeLists, const std::string& generate) {
    auto& cluster = robyv::test::TestCluster::instance();
    Base b;
    b.persons = n;
    const fs::path folder = cluster.freshFolder("registration-" + std::to_string(n));
    const fs::path population = cluster.populationCopy(folder);
    b.population = robyv::db::DictionaryFile::read(population).database;
    b.codeLists = robyv::db::DictionaryFile::read(folder / "StatCis.add").database;
    Connection lists = cluster.admin(folder / "StatCis.add");
    lists.runScript(codeLists, {{"bench.seed", std::to_string(o.seed)}});
    Connection db = cluster.admin(population);
    const auto t0 = Clock::now();
    db.runScript(generate, {{"bench.persons", std::to_string(n)}, {"bench.seed", std::to_string(o.seed)}});
    db.execute("VACUUM (ANALYZE)");
    b.generateS = std::chrono::duration<double>(Clock::now() - t0).count();
    return b;
}

// A fresh copy of both dictionaries of the register; returns the population path.
fs::path Copy(const Base& b, const std::string& name) {
    auto& cluster = robyv::test::TestCluster::instance();
    const fs::path folder = cluster.freshFolder(name);
    Connection server = Connection::openMaintenance(cluster.local(), cluster.secrets().adminPassword);
    const fs::path population = folder / "RObyv" / "RObyv.add";
    for (const auto& [source, path] : {std::pair{b.codeLists, folder / "StatCis.add"}, std::pair{b.population, population}}) {
        const std::string target = robyv::db::DatabaseNameFor(path);
        server.execute("CREATE DATABASE \"" + target + "\" TEMPLATE \"" + source + "\"");
        fs::create_directories(path.parent_path());
        robyv::db::DictionaryFile{target, robyv::ServerKind::Local, "bench"}.write(path);
        Connection::openDatabase(cluster.local(), target, robyv::db::kAdminUser, cluster.secrets().adminPassword)
            .execute("SELECT system.apply_database_settings()");
    }
    cluster.admin(population);  // binds the link to this copy's code lists
    return population;
}

void Drop(const fs::path& population) {
    auto& cluster = robyv::test::TestCluster::instance();
    Connection server = Connection::openMaintenance(cluster.local(), cluster.secrets().adminPassword);
    for (const fs::path& p : {population, population.parent_path().parent_path() / "StatCis.add"})
        server.execute("DROP DATABASE IF EXISTS \"" + robyv::db::DictionaryFile::read(p).database + "\" WITH (FORCE)");
}

Report RunRound(const Base& b, bool locks, int round, const Options& o) {
    auto& cluster = robyv::test::TestCluster::instance();
    Report rep;
    rep.persons = b.persons;
    rep.locks = locks;
    rep.generateS = b.generateS;
    const fs::path population = Copy(b, "round-" + std::to_string(b.persons) + "-" + std::to_string(round) +
                                             (locks ? "" : "-unlocked"));
    std::vector<std::unique_ptr<Kind>> kinds;
    {
        Connection db = cluster.admin(population);
        if (!locks) db.runScript(kWithoutLocks);
        kinds = Kinds(db, o.events);
        // the year's next number, alone: its cost must not grow with the register
        const auto n0 = Clock::now();
        db.execute("BEGIN");
        db.execute("SELECT count(Get_New_Stahov_PorCis(DATE '2012-01-01' + i * 97 % 5000)) "
                   "FROM generate_series(1, 1000) i");
        db.execute("ROLLBACK");
        rep.numberMs = std::chrono::duration<double, std::milli>(Clock::now() - n0).count() / 1000;
    }
    const robyv::db::LocalServer server = cluster.local().local();
    const std::string log = server.logFile().string();
    long long logFrom = 0;
    if (o.explain)
        logFrom = std::stoll(std::string(
            cluster.admin(population).execute("SELECT (pg_stat_file($1)).size", {log}).text(0, 0)));
    RunClients(population, kinds, o, rep);
    if (o.explain) rep.explained = Explained(cluster.admin(population), log, logFrom);
    {
        // the register after the run: persons whose flags differ from their rows
        Connection db = cluster.admin(population);
        const robyv::db::Result bad = db.execute(
            "SELECT count(*) FROM Osoby o WHERE (o.TP, o.PP, o.ZP, o.cTP) IS DISTINCT FROM "
            "(EXISTS (SELECT FROM TP t WHERE t.RC1 = o.RC1 AND t.RC2 = o.RC2), "
            " EXISTS (SELECT FROM PP p WHERE p.RC1 = o.RC1 AND p.RC2 = o.RC2), "
            " EXISTS (SELECT FROM ZP z WHERE z.RC1 = o.RC1 AND z.RC2 = o.RC2), "
            " EXISTS (SELECT FROM cTP c WHERE c.RC1 = o.RC1 AND c.RC2 = o.RC2))");
        if (bad.text(0, 0) != "0") rep.errors.push_back(std::string(bad.text(0, 0)) + " persons with wrong flags");
        const robyv::db::Result twice = db.execute(
            "SELECT count(*) FROM (SELECT y, n FROM ("
            "  SELECT extract(year FROM DatPrihl) AS y, PorCis AS n FROM TP"
            "  UNION ALL SELECT extract(year FROM TP_DatPrihl), PorCis_Prist FROM VyradTP"
            "  UNION ALL SELECT extract(year FROM TP_DatSkonc), PorCis_Odst FROM VyradTP) a "
            " WHERE y = 2026 AND n IS NOT NULL GROUP BY y, n HAVING count(*) > 1) d");
        if (twice.text(0, 0) != "0") rep.errors.push_back(std::string(twice.text(0, 0)) + " sequence numbers given twice");
        if (o.profile) {
            // the clients' statistics reach the shared counters when they disconnect
            std::this_thread::sleep_for(std::chrono::seconds(2));
            const robyv::db::Result f = db.execute(
                "SELECT format('%-28s %8s calls %10s ms total %10s ms self', funcname, calls, round(total_time), "
                "round(self_time)) FROM pg_stat_user_functions ORDER BY self_time DESC LIMIT 15");
            for (int i = 0; i < f.rows(); ++i) rep.profile.emplace_back(f.text(i, 0));
        }
    }
    Drop(population);
    return rep;
}

void Print(const Report& r) {
    std::printf("\n-- %d persons, %s: %ld events in %.1f s = %.0f events/s\n", r.persons,
                r.locks ? "as created" : "without the sessions' locks", r.events, r.seconds,
                static_cast<double>(r.events) / r.seconds);
    std::printf("   Get_New_Stahov_PorCis alone: %.3f ms per call\n", r.numberMs);
    std::printf("   %-22s %7s %8s %10s %10s\n", "procedure", "events", "refused", "median ms", "p95 ms");
    for (const auto& [name, v] : r.samples) {
        std::vector<double> ms;
        int refused = 0;
        for (const Sample& s : v) {
            ms.push_back(s.ms);
            refused += s.refused;
        }
        std::printf("   %-22s %7zu %8d %10.2f %10.2f\n", name.c_str(), v.size(), refused, Percentile(ms, 0.5),
                    Percentile(ms, 0.95));
    }
    for (const auto& [name, states] : r.refusals)
        for (const auto& [state, count] : states)
            std::printf("   refused: %s %s x%d\n", name.c_str(), state.substr(0, 80).c_str(), count);
    for (const auto& e : r.errors) std::printf("   ERROR: %s\n", e.c_str());
    if (!r.profile.empty()) std::printf("   functions by their own time:\n");
    for (const auto& l : r.profile) std::printf("     %s\n", l.c_str());
    if (!r.explained.empty()) std::printf("   statements by their total time (nested included):\n");
    for (const auto& l : r.explained) std::printf("%s\n", l.c_str());
}

// pgbench's TPC-B on the same cluster, with the same clients and time: the
// yardstick of what this server and machine do for a write of a few rows.
// Its transactions per second; 0 when pgbench is missing or fails.
double PgbenchTps(const Options& o) {
    auto& cluster = robyv::test::TestCluster::instance();
    const fs::path pgbench = robyv::db::LocalServer::binDirectory() / "pgbench";
    if (!fs::exists(pgbench)) return 0;
    const robyv::db::LocalServer server = cluster.local().local();
    const std::string db = "robyv_pgbench";
    {
        Connection folder = Connection::openMaintenance(cluster.local(), cluster.secrets().adminPassword);
        folder.execute("DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
        folder.execute("CREATE DATABASE " + db);
    }
    // the password through the environment, never the command line
    const std::vector<std::string> env = {"PGPASSWORD=" + cluster.secrets().adminPassword};
    const std::vector<std::string> where = {"-h", server.socketDirectory().string(), "-p",
                                            std::to_string(server.port()), "-U", robyv::db::kAdminUser};
    std::vector<std::string> init = {pgbench.string(), "-i", "-q", "-s", std::to_string(o.clients)};
    init.insert(init.end(), where.begin(), where.end());
    init.push_back(db);
    if (robyv::RunProcess(init, std::nullopt, env).exitCode != 0) return 0;
    std::vector<std::string> run = {pgbench.string(), "-c", std::to_string(o.clients), "-j", std::to_string(o.clients),
                                    "-T", std::to_string(std::min(o.seconds, 30))};
    run.insert(run.end(), where.begin(), where.end());
    run.push_back(db);
    const robyv::ProcessResult r = robyv::RunProcess(run, std::nullopt, env);
    Connection::openMaintenance(cluster.local(), cluster.secrets().adminPassword)
        .execute("DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
    const auto at = r.output.find("tps = ");
    return r.exitCode == 0 && at != std::string::npos ? std::stod(r.output.substr(at + 6)) : 0;
}

Options Parse(int argc, char** argv) {
    Options o;
    robyv::bench::CommandLine line(argc, argv,
                                   "usage: registration_bench [N ...] [--clients C] [--events E] [--seconds S] "
                                   "[--rounds R] [--compare] [--profile] [--explain] [--seed S] [--sql-dir DIR]");
    o.sizes = line.scan(
        [&](const std::string& a) {
            if (a == "--clients") o.clients = line.atLeast(1);
            else if (a == "--events") o.events = line.atLeast(1);
            else if (a == "--seconds") o.seconds = line.atLeast(1);
            else if (a == "--compare") o.compare = true;
            else if (a == "--profile") o.profile = true;
            else if (a == "--explain") o.explain = true;
            else if (a == "--rounds") o.rounds = line.atLeast(1);
            else if (a == "--seed") o.seed = std::stol(line.value());
            else if (a == "--sql-dir") o.sqlDir = line.value();
            else return false;
            return true;
        },
        {10000, 100000});
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = Parse(argc, argv);
    try {
        const std::string codeLists = ReadFile(o.sqlDir / "codelists.sql");
        const std::string generate = ReadFile(o.sqlDir / "generate.sql");
        const int rounds = o.rounds > 0 ? o.rounds : o.compare ? 3 : 1;
        std::vector<std::pair<int, std::vector<double>>> rates[2];  // [locks]: per size, events/s of each round
        for (const int n : o.sizes) {
            std::cout << "== " << n << " persons: generating" << std::endl;
            const Base base = Generate(n, o, codeLists, generate);
            std::cout << "   register made in " << base.generateS << " s" << std::endl;
            for (auto& r : rates) r.emplace_back(n, std::vector<double>{});
            for (int round = 0; round < rounds; ++round) {
                // alternately first, so that neither variant always meets a warmer or busier machine
                std::vector<bool> order{true};
                if (o.compare) order = round % 2 == 0 ? std::vector<bool>{true, false} : std::vector<bool>{false, true};
                for (const bool locks : order) {
                    const Report r = RunRound(base, locks, round, o);
                    Print(r);
                    rates[locks].back().second.push_back(static_cast<double>(r.events) / r.seconds);
                }
            }
        }
        const double tps = PgbenchTps(o);
        std::printf("\nSummary (%d clients; events/s, median of %d rounds):\n", o.clients, rounds);
        for (size_t i = 0; i < o.sizes.size(); ++i) {
            const auto median = [](std::vector<double> v) { return v.empty() ? 0.0 : Percentile(std::move(v), 0.5); };
            const double with = median(rates[1][i].second);
            std::printf("  %7d persons  as created %8.0f", o.sizes[i], with);
            if (o.compare) {
                const double without = median(rates[0][i].second);
                std::printf("   without the sessions' locks %8.0f   cost %+.1f %%", without,
                            without > 0 ? 100.0 * (without - with) / without : 0.0);
            }
            std::printf("\n");
        }
        if (tps > 0) {
            std::printf("  pgbench TPC-B, %d clients, scale %d, same cluster: %.0f tps\n", o.clients, o.clients, tps);
            for (size_t i = 0; i < o.sizes.size(); ++i) {
                const double with = Percentile(rates[1][i].second, 0.5);
                std::printf("  %7d persons\nregistration / pgbench = %.2f\n", o.sizes[i], with / tps);
            }
        } else {
            std::printf("  pgbench did not run: no ratio\n");
        }
    } catch (const std::exception& e) {
        std::cerr << "registration_bench: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
