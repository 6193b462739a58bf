// Times the heaviest views and the functions they call on generated registers
// of growing size, to show how their cost grows with the register.
//
// Each size gets its own code-list and population dictionaries, made by the
// creation engine in the suite's throwaway cluster (never a real server) and
// filled by bench/codelists.sql and bench/generate.sql. A view is timed twice:
// count(*) over it (what the planner can skip, it skips) and the full fetch of
// all rows and columns to this client. Functions are timed for a fixed sample
// of calls, so their time per call should not grow with the register at all.
//
// Point reads come next: every view that shows persons, addresses or
// buildings read by one key at a time (a person's RC1 and RC2, an IdAdresa,
// a building's IdObce, IdCObce and CisDomu), as the desk reads a card, over K
// different keys, planning included (each read is sent with its parameters
// and planned for them); then a session's very first read, in new sessions, beside
// what opening the link's own session of the code-list database costs alone.
//
//   view_bench [N ...] [--runs R] [--seed S] [--timeout SEC] [--explain K]
//              [--plan NAME]... [--sql-dir DIR] [--points K] [--no-full]
//              [--keep DIR] [--apply FILE]... [--view NAME]... [--explain-points]
//              [--query FILE]...
//
// Defaults: sizes 10000 100000, median of 3 runs, seed 1, 120 s per statement,
// plans of the 4 worst views, 200 keys per view. A run slower than 20 s is not
// repeated; a function gets as many calls (1000, 100 or 10) as fit in a few
// seconds. --no-full leaves out the full reads and the functions.
// --keep keeps the cluster in DIR, and a later run with the same DIR reads the
// registers already generated there (same size and seed) instead of generating
// them again. --apply runs an SQL script on each register before the timing
// (changed view definitions, to compare them on the same register). --view
// times the point reads of the named views only; --explain-points adds the
// server's planning and execution times (medians of EXPLAIN ANALYZE over 20
// keys) and prints the plan of the first key. --query runs the statements of
// a file on each register after the point reads and prints their rows.

#include "bench_common.h"
#include "cluster.h"
#include "db/connection.h"
#include "db/dictionary.h"
#include "error.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using robyv::db::Connection;

namespace {

struct Options {
    std::vector<int> sizes;
    int runs = 3;
    long seed = 1;
    int timeoutSeconds = 120;
    int explainWorst = 4;
    std::vector<std::string> plans;
    fs::path sqlDir = ROBYV_BENCH_DIR;
    int pointKeys = 200;
    bool full = true;
    std::string keep;
    std::vector<fs::path> apply;
    std::set<std::string> views;  // lower case; empty: all
    bool explainPoints = false;
    std::vector<fs::path> queries;
};

// One thing timed: a view read one way, or calls of a function.
struct Probe {
    std::string name;     // as printed
    std::string object;   // the view or function that must exist
    bool isFunction = false;
    std::string sql;      // a view's query; for a function "%n" stands for the number of calls
    bool rollback = false;  // the calls write; undo them
};

// The views that read the most: the residents with their addresses (and the
// link behind them), their unions, the archives and the printed reports.
const std::vector<std::string> kViews = {
    "v_Adresy",        "v_TP",           "v_PP",          "v_cTP",          "v_TP_PP",
    "v_TP_PP_Dist",    "v_TP_PP_cTP_Dist", "v_TP_PP_NoTP_Bez", "v_TP_PP_ZP_Je", "v_Adresy_Pocty",
    "v_Karta_Budovy",  "v_PP_Hromadne",  "v_VyradTP",     "v_VyradUM",      "v_TlacTP",
    "v_TlacPP",        "v_TlacZozn_TP",  "v_TlacZozn_TPP", "v_TlacZozn_TPP_Dist", "v_Obyv512_TP",
    "v_TlacObyv512_All", "v_Hlasenie",   "v_Volici_SR",   "v_Volici_Komun", "v_Volici_EU",
    "v_VPreukaz",
};

// Samples the function probes call on, fixed per register.
const char* kSamples = R"sql(
    CREATE TEMP TABLE bench_osoby AS
        SELECT RC1, RC2, IdAdresa, CisByt FROM TP WHERE NOT TP_Bez ORDER BY hashtext(RC1 || RC2) LIMIT 1000;
    CREATE TEMP TABLE bench_budovy AS
        SELECT IdCObce, CisDomu FROM Budovy ORDER BY hashtext(IdCObce || CisDomu) LIMIT 1000;
    CREATE TEMP TABLE bench_adresy AS
        SELECT IdCObce, CisDomu, IdUlice, CisOrien, Okrsok FROM Adresy ORDER BY hashtext(IdAdresa::text) LIMIT 1000;
    CREATE TEMP TABLE bench_datumy AS
        SELECT DATE '2012-01-01' + (i * 97 % 5000) AS d FROM generate_series(1, 1000) i;
    ANALYZE bench_osoby, bench_budovy, bench_adresy, bench_datumy;
)sql";

std::vector<Probe> Probes() {
    std::vector<Probe> p;
    for (const auto& v : kViews) {
        p.push_back({v + " count", v, false, "SELECT count(*) FROM " + v});
        p.push_back({v + " fetch", v, false, "SELECT * FROM " + v});
    }
    // count() of the calls on the first %n rows of a sample, so each row calls once
    const auto fn = [&](const std::string& name, const std::string& args, const std::string& sample) {
        p.push_back({name, name, true,
                     "SELECT count(" + name + "(" + args + ")) FROM (SELECT * FROM " + sample + " LIMIT %n) s"});
    };
    fn("udf_Zastupca", "RC1, RC2", "bench_osoby");
    fn("udf_Najstarsi_TP", "IdAdresa, CisByt", "bench_osoby");
    fn("udf_Najstarsi_PP", "IdAdresa, CisByt", "bench_osoby");
    fn("udf_Najstarsi_TP_PP", "IdAdresa, CisByt", "bench_osoby");
    fn("Budova_Ulica", "IdCObce, CisDomu", "bench_budovy");
    fn("Budova_KatUz", "IdCObce, CisDomu", "bench_budovy");
    fn("Vchody", "IdCObce, CisDomu::text", "bench_budovy");
    fn("OcU_Obec", "", "generate_series(1, 1000)");
    fn("udf_Okrsok", "IdCObce, CisDomu, IdUlice, CisOrien, Okrsok", "bench_adresy");
    fn("udf_TP_PP", "RC1, RC2", "bench_osoby");
    fn("udf_IdAdresaTP_PP", "RC1, RC2, IdAdresa, CisByt", "bench_osoby");
    fn("Get_New_Stahov_PorCis", "d", "bench_datumy");
    // the flags of a person, recomputed after every residence change
    p.push_back({"sp_RA_Pobyty", "sp_RA_Pobyty", true,
                 "SELECT count(*) FROM (SELECT sp_RA_Pobyty(RC1, RC2) FROM (SELECT * FROM bench_osoby LIMIT %n) s) x",
                 true});
    return p;
}

using robyv::bench::Clock;
using robyv::bench::ElapsedMs;
using robyv::bench::Percentile;
using robyv::bench::ReadFile;

// A view read by one key. The keys are drawn from the table whose rows the
// view shows, so that most reads find their row.
struct PointProbe {
    std::string view;
    std::vector<std::string> key;
    std::string table;
};

const std::vector<std::string> kPerson = {"RC1", "RC2"};
const std::vector<std::string> kAddress = {"IdAdresa"};
const std::vector<std::string> kBuilding = {"IdObce", "IdCObce", "CisDomu"};

const std::vector<PointProbe> kPointViews = {
    {"v_Adresy", kAddress, "Adresy"},
    {"v_Adresy_IdAdr", kAddress, "Adresy"},
    {"v_Adresy_exist", kAddress, "Adresy"},
    {"v_Adresy_Pocty", kAddress, "Adresy"},
    {"v_Adresy_WithKU", {"IdCObce", "CisDomu"}, "Adresy"},
    {"v_Okrsky", kAddress, "Okrsky"},
    {"v_Okrsky_Men", kAddress, "Okrsky"},
    {"v_Karta_Budovy", kBuilding, "Budovy"},
    {"v_RO_Osoby", kPerson, "Osoby"},
    {"v_TP_PP_ZP_Je", kPerson, "Osoby"},
    {"v_TP", kPerson, "TP"},
    {"v_PP", kPerson, "PP"},
    {"v_cTP", kPerson, "cTP"},
    {"v_ZP", kPerson, "ZP"},
    {"v_TP_PP", kPerson, "TP"},
    {"v_RC_Pobyt", kPerson, "TP"},
    {"v_PP_Hromadne", kPerson, "PP"},
    {"v_TP_PP_NoTP_Bez", kPerson, "TP"},
    {"v_TP_PP_Dist", kPerson, "TP"},
    {"v_TP_PP_cTP_Dist", kPerson, "TP"},
    {"v_VyradTP", kPerson, "VyradTP"},
    {"v_VyradUM", kPerson, "VyradUM"},
    {"v_VyradPP", kPerson, "VyradPP"},
    {"v_VyradZP", kPerson, "VyradZP"},
    {"v_TlacTP", kPerson, "TP"},
    {"v_TlacPP", kPerson, "PP"},
    {"v_TlacZP", kPerson, "ZP"},
    {"v_TlacVyradUM", kPerson, "VyradUM"},
    {"v_TlacVyradTP", kPerson, "VyradTP"},
    {"v_TlacVyradPP", kPerson, "VyradPP"},
    {"v_TlacVyradZP", kPerson, "VyradZP"},
    {"v_TlacZozn_TP", kPerson, "TP"},
    {"v_TlacZozn_PP", kPerson, "PP"},
    {"v_TlacZozn_TPP", kPerson, "TP"},
    {"v_TlacZozn_TPP_Dist", kPerson, "TP"},
    {"v_Obyv512_TP", kPerson, "TP"},
    {"v_TlacObyv512_All", kPerson, "TP"},
    {"v_Hlasenie", kPerson, "TP"},
    {"v_Volici_SR", kPerson, "TP"},
    {"v_Volici_Cudz", kPerson, "cTP"},
    {"v_Volici_Komun", kPerson, "TP"},
    {"v_Volici_EU", kPerson, "TP"},
    {"v_VPreukaz", kPerson, "VPreukaz"},
};

// The mark of a register whose generation finished, in its folder.
constexpr const char* kGeneratedMark = "generated";

// The folder of a register generated earlier in a kept cluster.
std::optional<fs::path> Generated(robyv::test::TestCluster& cluster, const std::string& tag) {
    const fs::path cases = cluster.directory() / "cases";
    if (!fs::exists(cases)) return std::nullopt;
    for (const auto& e : fs::directory_iterator(cases)) {
        const std::string name = e.path().filename().string();
        if (name.ends_with("-" + tag) && fs::exists(e.path() / kGeneratedMark)) return e.path();
    }
    return std::nullopt;
}

// What a session reads first, each in a new session.
// v_RO_Osoby reads no code list: the difference is the link's connection.
const std::vector<std::string> kFirstReads = {"v_RO_Osoby", "v_TP", "v_TlacTP", "v_Adresy", "v_Karta_Budovy"};
const std::string kLinkSession = "(link session alone)";
constexpr int kFirstReadSessions = 5;

std::string Join(const std::vector<std::string>& v, const std::string& sep) {
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "" : sep) + s;
    return out;
}

// Up to k different keys of the table, the same for the same register.
std::vector<robyv::db::Params> PointKeys(Connection& db, const PointProbe& p, int k) {
    const std::string cols = Join(p.key, ", ");
    std::string notNull;
    for (const auto& c : p.key) notNull += (notNull.empty() ? "" : " AND ") + c + " IS NOT NULL";
    const robyv::db::Result r = db.execute("SELECT " + cols + " FROM (SELECT DISTINCT " + cols + " FROM " + p.table +
                                           " WHERE " + notNull + ") s ORDER BY hashtext(concat_ws('|', " + cols +
                                           ")) LIMIT " + std::to_string(k));
    std::vector<robyv::db::Params> keys;
    for (int i = 0; i < r.rows(); ++i) {
        robyv::db::Params row;
        for (int c = 0; c < r.columns(); ++c) row.push_back(r.value(i, c));
        keys.push_back(std::move(row));
    }
    return keys;
}

std::string PointSql(const PointProbe& p) {
    std::string where;
    for (std::size_t i = 0; i < p.key.size(); ++i)
        where += (i ? " AND " : "") + p.key[i] + " = $" + std::to_string(i + 1);
    return "SELECT * FROM " + p.view + " WHERE " + where;
}

struct PointMeasure {
    double median = 0, p95 = 0, max = 0;
    int keys = 0;
    double rowsPerRead = 0;
    std::string note;
    std::optional<double> planMs, execMs;  // medians of the server's own figures (--explain-points)
};

constexpr int kExplainedKeys = 20;

// The server's planning and execution times of the read, medians over the
// first keys, and the first key's plan printed: where the time of a read goes.
void ExplainPoint(Connection& db, const PointProbe& p, const std::vector<robyv::db::Params>& keys, PointMeasure& m) {
    std::vector<double> plan, exec;
    const auto figure = [](std::string_view line, std::string_view label) -> std::optional<double> {
        const auto at = line.find(label);
        if (at == std::string_view::npos) return std::nullopt;
        return std::stod(std::string(line.substr(at + label.size())));
    };
    try {
        for (std::size_t k = 0; k < keys.size() && k < kExplainedKeys; ++k) {
            const robyv::db::Result r = db.execute("EXPLAIN (ANALYZE, BUFFERS) " + PointSql(p), keys[k]);
            for (int i = 0; i < r.rows(); ++i) {
                if (k == 0) std::cout << "      " << r.text(i, 0) << "\n";
                if (const auto v = figure(r.text(i, 0), "Planning Time: ")) plan.push_back(*v);
                if (const auto v = figure(r.text(i, 0), "Execution Time: ")) exec.push_back(*v);
            }
        }
    } catch (const robyv::DbError& e) {
        std::cout << "      plan failed: " << e.what() << "\n";
    }
    if (!plan.empty()) m.planMs = Percentile(plan, 0.5);
    if (!exec.empty()) m.execMs = Percentile(exec, 0.5);
    std::cout << std::flush;
}

// The statements of a file, each ended by a semicolon at the end of a line,
// run one by one with their rows printed (plans of variants of a view).
void RunQueries(Connection& db, const std::string& text) {
    std::istringstream in(text);
    std::string statement;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("--") && statement.empty()) continue;
        statement += line + "\n";
        if (!line.empty() && line.back() == ';') {
            std::cout << "   > " << statement.substr(0, statement.find('\n')) << "\n";
            try {
                const robyv::db::Result r = db.execute(statement);
                for (int i = 0; i < r.rows(); ++i) {
                    std::string row;
                    for (int c = 0; c < r.columns(); ++c) row += (c ? " | " : "") + std::string(r.text(i, c));
                    std::cout << "     " << row << "\n";
                }
            } catch (const robyv::DbError& e) {
                std::cout << "     failed: " << e.what() << "\n";
            }
            statement.clear();
        }
    }
    std::cout << std::flush;
}

PointMeasure RunPoint(Connection& db, const PointProbe& p, const std::vector<robyv::db::Params>& keys) {
    PointMeasure m;
    const std::string sql = PointSql(p);
    std::vector<double> times;
    long rows = 0;
    try {
        for (const auto& k : keys) {
            const auto t0 = Clock::now();
            const robyv::db::Result r = db.execute(sql, k);
            times.push_back(ElapsedMs(t0));
            rows += r.rows();
        }
    } catch (const robyv::DbError& e) {
        m.note = "error: " + std::string(e.what());
        return m;
    }
    m.keys = static_cast<int>(times.size());
    m.median = Percentile(times, 0.5);
    m.p95 = Percentile(times, 0.95);
    m.max = Percentile(times, 1.0);
    m.rowsPerRead = m.keys ? static_cast<double>(rows) / m.keys : 0;
    return m;
}

struct Measure {
    std::optional<double> ms;  // median, per call for a function; empty when it failed
    long rows = 0;             // rows of the view, or calls of the function per run
    int runs = 0;
    bool cut = false;          // fewer runs than asked: the first was slow enough
    std::string note;          // "timeout", "missing", an error
};

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string WithCalls(std::string sql, long calls) {
    const auto at = sql.find("%n");
    if (at != std::string::npos) sql.replace(at, 2, std::to_string(calls));
    return sql;
}

constexpr double kRepeatBelowMs = 20000;  // a slower run is not repeated

// One timed statement; rolled back when the probe writes.
double TimeOnce(Connection& db, const Probe& probe, const std::string& sql, robyv::db::Result* out) {
    if (probe.rollback) db.execute("BEGIN");
    try {
        const auto t0 = Clock::now();
        robyv::db::Result r = db.execute(sql);
        const double ms = ElapsedMs(t0);
        if (probe.rollback) db.execute("ROLLBACK");
        if (out) *out = std::move(r);
        return ms;
    } catch (...) {
        if (probe.rollback) {
            try {
                db.execute("ROLLBACK");
            } catch (...) {
            }
        }
        throw;
    }
}

Measure Run(Connection& db, const Probe& probe, const Options& o) {
    Measure m;
    std::vector<double> times;
    try {
        std::string sql = probe.sql;
        if (probe.isFunction) {
            // as many calls as take a few seconds: 1000, 100 or 10
            const double ten = TimeOnce(db, probe, WithCalls(sql, 10), nullptr);
            m.rows = ten < 30 ? 1000 : ten < 1000 ? 100 : 10;
            sql = WithCalls(sql, m.rows);
        }
        for (int i = 0; i < o.runs; ++i) {
            robyv::db::Result r;
            times.push_back(TimeOnce(db, probe, sql, &r) / (probe.isFunction ? static_cast<double>(m.rows) : 1.0));
            if (!probe.isFunction)
                m.rows = probe.name.ends_with(" count") ? std::stol(std::string(r.text(0, 0))) : r.rows();
            if (times.back() * (probe.isFunction ? m.rows : 1) > kRepeatBelowMs) break;
        }
    } catch (const robyv::DbError& e) {
        m.note = e.sqlState() == "57014" ? "timeout" : "error: " + std::string(e.what());
        return m;
    }
    std::sort(times.begin(), times.end());
    m.ms = times[times.size() / 2];
    m.runs = static_cast<int>(times.size());
    m.cut = m.runs < o.runs;
    return m;
}

struct SizeResult {
    int persons = 0;
    double codeListMs = 0, generateMs = 0, vacuumMs = 0;
    std::string counts;
    std::map<std::string, Measure> measures;
    std::map<std::string, PointMeasure> points;
    std::map<std::string, std::vector<double>> firstReads;
};

std::string Fmt(double v, int prec = 1) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", prec, v);
    return b;
}

std::string Cell(const Measure& m, bool perCall) {
    if (!m.ms) return m.note.empty() ? "-" : m.note.substr(0, 12);
    return Fmt(*m.ms, perCall && *m.ms < 100 ? 3 : 1) + (m.cut ? "*" : "");
}

Options Parse(int argc, char** argv) {
    Options o;
    robyv::bench::CommandLine line(argc, argv,
                                   "usage: view_bench [N ...] [--runs R] [--seed S] [--timeout SEC] [--explain K] "
                                   "[--plan NAME]... [--sql-dir DIR] [--points K] [--no-full] [--keep DIR] "
                                   "[--apply FILE]... [--view NAME]... [--explain-points] [--query FILE]...");
    o.sizes = line.scan(
        [&](const std::string& a) {
            if (a == "--runs") o.runs = line.atLeast(1);
            else if (a == "--seed") o.seed = std::stol(line.value());
            else if (a == "--timeout") o.timeoutSeconds = line.atLeast(1);
            else if (a == "--explain") o.explainWorst = line.atLeast(0);
            else if (a == "--plan") o.plans.push_back(line.value());
            else if (a == "--sql-dir") o.sqlDir = line.value();
            else if (a == "--points") o.pointKeys = line.atLeast(1);
            else if (a == "--no-full") o.full = false;
            else if (a == "--keep") o.keep = fs::absolute(line.value()).string();
            else if (a == "--apply") o.apply.push_back(line.value());
            else if (a == "--view") o.views.insert(Lower(line.value()));
            else if (a == "--explain-points") o.explainPoints = true;
            else if (a == "--query") o.queries.push_back(line.value());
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
        if (!o.keep.empty()) setenv("ROBYV_TEST_CLUSTER_DIR", o.keep.c_str(), 1);
        auto& cluster = robyv::test::TestCluster::instance();
        const std::vector<Probe> probes = Probes();
        std::vector<SizeResult> results;
        std::optional<Connection> last;

        for (const int n : o.sizes) {
            SizeResult res;
            res.persons = n;
            std::cout << "== " << n << " persons" << std::endl;
            const std::string tag = "bench-" + std::to_string(n) + "-seed-" + std::to_string(o.seed);
            const std::optional<fs::path> generated = o.keep.empty() ? std::nullopt : Generated(cluster, tag);
            const fs::path folder = generated ? *generated : cluster.freshFolder(tag);
            const fs::path population = generated ? folder / "RObyv" / "RObyv.add" : cluster.populationCopy(folder);
            if (!generated) {
                Connection lists = cluster.admin(folder / "StatCis.add");
                auto t0 = Clock::now();
                lists.runScript(codeLists, {{"bench.seed", std::to_string(o.seed)}});
                res.codeListMs = ElapsedMs(t0);
                lists.close();
            }

            Connection db = cluster.admin(population);
            if (generated) {
                std::cout << "   generated before, in " << folder.string() << std::endl;
            } else {
                auto t0 = Clock::now();
                db.runScript(generate, {{"bench.persons", std::to_string(n)}, {"bench.seed", std::to_string(o.seed)}});
                res.generateMs = ElapsedMs(t0);
                // what autovacuum would do soon after; not while the views are timed
                t0 = Clock::now();
                db.execute("VACUUM (ANALYZE)");
                res.vacuumMs = ElapsedMs(t0);
                std::ofstream(folder / kGeneratedMark) << "generated\n";
            }
            for (const auto& script : o.apply) {
                std::cout << "   applying " << script.string() << std::endl;
                db.runScript(ReadFile(script), {});
            }

            const robyv::db::Result c = db.execute(
                "SELECT format('Osoby %s, TP %s, PP %s, ZP %s, cTP %s, Adresy %s, Ulice %s, VyradUM %s, "
                "VyradTP %s, VyradPP %s, VyradZP %s, PSD %s, VPreukaz %s', "
                "(SELECT count(*) FROM Osoby), (SELECT count(*) FROM TP), (SELECT count(*) FROM PP), "
                "(SELECT count(*) FROM ZP), (SELECT count(*) FROM cTP), (SELECT count(*) FROM Adresy), "
                "(SELECT count(*) FROM Ulice), (SELECT count(*) FROM VyradUM), (SELECT count(*) FROM VyradTP), "
                "(SELECT count(*) FROM VyradPP), (SELECT count(*) FROM VyradZP), (SELECT count(*) FROM PSD), "
                "(SELECT count(*) FROM VPreukaz))");
            res.counts = std::string(c.text(0, 0));
            std::cout << "   code lists " << Fmt(res.codeListMs / 1000, 2) << " s, register "
                      << Fmt(res.generateMs / 1000, 2) << " s, vacuum " << Fmt(res.vacuumMs / 1000, 2) << " s\n   "
                      << res.counts << std::endl;

            db.execute(kSamples);
            db.execute("SET statement_timeout = '" + std::to_string(o.timeoutSeconds) + "s'");
            std::set<std::string> objects;
            const robyv::db::Result have = db.execute(
                "SELECT viewname FROM pg_views WHERE schemaname = 'public' "
                "UNION SELECT proname FROM pg_proc WHERE pronamespace = 'public'::regnamespace");
            for (int i = 0; i < have.rows(); ++i) objects.insert(std::string(have.text(i, 0)));

            for (const auto& p : probes) {
                if (!o.full) break;
                Measure m;
                if (!objects.contains(Lower(p.object))) {
                    m.note = "missing";
                } else {
                    m = Run(db, p, o);
                }
                std::cout << "   " << p.name << ": " << Cell(m, p.isFunction) << (p.isFunction ? " ms/call (" : " ms (")
                          << m.rows << (p.isFunction ? " calls)" : " rows)") << std::endl;
                res.measures[p.name] = m;
            }
            for (const auto& p : kPointViews) {
                if (!objects.contains(Lower(p.view))) continue;
                if (!o.views.empty() && !o.views.contains(Lower(p.view))) continue;
                const std::vector<robyv::db::Params> keys = PointKeys(db, p, o.pointKeys);
                PointMeasure m = RunPoint(db, p, keys);
                if (o.explainPoints) ExplainPoint(db, p, keys, m);
                std::cout << "   point " << p.view << ": median " << Fmt(m.median, 2) << " ms, p95 "
                          << Fmt(m.p95, 2) << " ms (" << m.keys << " keys)";
                if (m.planMs && m.execMs)
                    std::cout << ", server: planning " << Fmt(*m.planMs, 2) << " ms, execution " << Fmt(*m.execMs, 2)
                              << " ms";
                std::cout << " " << m.note << std::endl;
                res.points[p.view] = m;
            }
            for (const auto& file : o.queries) RunQueries(db, ReadFile(file));
            const std::string database = db.database();
            for (const auto& view : kFirstReads) {
                if (!o.views.empty()) break;
                const auto it = std::find_if(kPointViews.begin(), kPointViews.end(),
                                             [&](const PointProbe& p) { return p.view == view; });
                const std::vector<robyv::db::Params> keys = PointKeys(db, *it, kFirstReadSessions);
                for (const auto& k : keys) {
                    Connection session = Connection::openDatabase(cluster.local(), database, robyv::db::kAdminUser,
                                                                  cluster.secrets().adminPassword);
                    const auto start = Clock::now();
                    session.execute(PointSql(*it), k);
                    res.firstReads[view].push_back(ElapsedMs(start));
                }
            }
            // What the link adds to a first read at least: a new session of the
            // code-list database, opened as the link opens it (as Public).
            const std::string codeListDatabase = robyv::db::DictionaryFile::read(folder / "StatCis.add").database;
            for (int i = 0; o.views.empty() && i < kFirstReadSessions; ++i) {
                const auto start = Clock::now();
                Connection link = Connection::openDatabase(cluster.local(), codeListDatabase, "Public",
                                                           cluster.secrets().publicPassword);
                link.execute("SELECT 1");
                res.firstReads[kLinkSession].push_back(ElapsedMs(start));
            }
            results.push_back(std::move(res));
            last.emplace(std::move(db));
        }

        // The table -------------------------------------------------------------
        const auto& first = results.front();
        const auto& lastRes = results.back();
        const double sizeRatio = static_cast<double>(lastRes.persons) / first.persons;
        std::cout << "\nGeneration (code lists / register / vacuum, s):\n";
        for (const auto& r : results)
            std::cout << "  " << r.persons << ": " << Fmt(r.codeListMs / 1000, 2) << " / "
                      << Fmt(r.generateMs / 1000, 2) << " / " << Fmt(r.vacuumMs / 1000, 2) << "   " << r.counts
                      << "\n";

        std::cout << "\n" << std::string(34, ' ');
        for (const auto& r : results) std::printf(" %11s %11s", ("rows@" + std::to_string(r.persons)).c_str(),
                                                  ("ms@" + std::to_string(r.persons)).c_str());
        std::printf("  %7s\n", "ratio");
        // worst first: failures, then the growth beyond the expected (linear for a
        // view, none for a fixed number of function calls)
        std::vector<std::pair<double, std::string>> worst;
        for (const auto& p : probes) {
            if (!o.full) break;
            std::printf("%-34s", p.name.c_str());
            for (const auto& r : results) {
                const Measure& m = r.measures.at(p.name);
                std::printf(" %11ld %11s", m.rows, Cell(m, p.isFunction).c_str());
            }
            const Measure& a = first.measures.at(p.name);
            const Measure& b = lastRes.measures.at(p.name);
            const double expected = p.isFunction ? 1.0 : sizeRatio;
            if (a.ms && b.ms && *a.ms > 0) {
                const double ratio = *b.ms / *a.ms;
                // ignore growth of what takes no time anyway
                const double runMs = *b.ms * (p.isFunction ? static_cast<double>(b.rows) : 1.0);
                const bool bad = ratio > (p.isFunction ? 3.0 : 1.5 * sizeRatio) && runMs >= 50;
                std::printf("  %7.1f%s\n", ratio, bad ? (p.isFunction ? "  <- grows per call" : "  <- superlinear") : "");
                if (!p.isFunction && results.size() > 1) worst.emplace_back(ratio / expected, p.name);
            } else if (!b.ms && !b.note.empty() && b.note != "missing") {
                std::printf("  %7s  <- %s\n", "-", b.note.c_str());
                if (!p.isFunction) worst.emplace_back(1e9, p.name);
            } else {
                std::printf("  %7s\n", "-");
            }
        }
        std::cout << "Views: rows and ms of the statement. Functions: calls per run and ms per call.\n"
                     "* fewer runs: the first took over 20 s\n";

        std::cout << "\nPoint reads, ms per read by key, planning included (median / p95)"
                  << (o.explainPoints ? "; server: planning + execution, medians of EXPLAIN ANALYZE" : "") << ":\n"
                  << std::string(24, ' ');
        for (const auto& r : results) std::printf(" %21s", ("@" + std::to_string(r.persons)).c_str());
        std::printf("  %s\n", "rows/read");
        for (const auto& p : kPointViews) {
            if (!lastRes.points.contains(p.view)) continue;
            std::printf("%-24s", p.view.c_str());
            for (const auto& r : results) {
                const auto it = r.points.find(p.view);
                if (it == r.points.end() || !it->second.note.empty())
                    std::printf(" %21s", it == r.points.end() ? "-" : it->second.note.substr(0, 21).c_str());
                else
                    std::printf(" %10s %10s", Fmt(it->second.median, 2).c_str(), Fmt(it->second.p95, 2).c_str());
            }
            const PointMeasure& m = lastRes.points.at(p.view);
            std::printf("  %.2f", m.rowsPerRead);
            if (m.planMs && m.execMs) std::printf("  server %.2f + %.2f", *m.planMs, *m.execMs);
            std::printf("%s\n", m.p95 > 5 ? "  <- over 5 ms" : "");
        }
        std::cout << "\nA session's first read, ms (median / max of " << kFirstReadSessions << " new sessions):\n";
        std::vector<std::string> firstRows = kFirstReads;
        firstRows.push_back(kLinkSession);
        for (const auto& view : firstRows) {
            std::printf("%-24s", view.c_str());
            for (const auto& r : results) {
                const auto it = r.firstReads.find(view);
                if (it == r.firstReads.end()) continue;
                std::printf(" %10s %10s", Fmt(Percentile(it->second, 0.5), 2).c_str(),
                            Fmt(Percentile(it->second, 1.0), 2).c_str());
            }
            std::printf("\n");
        }
        for (const auto& p : probes)
            if (o.full && lastRes.measures.at(p.name).note == "missing") std::cout << "skipped, not in the database: " << p.object << "\n";

        // Plans of the worst ------------------------------------------------------
        std::sort(worst.begin(), worst.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<std::string> explain = o.plans;
        for (int i = 0; o.full && i < o.explainWorst && i < static_cast<int>(worst.size()); ++i) explain.push_back(worst[i].second);
        Connection& db = *last;
        for (const auto& name : explain) {
            const auto it = std::find_if(probes.begin(), probes.end(),
                                         [&](const Probe& p) { return Lower(p.name) == Lower(name) || Lower(p.object) == Lower(name); });
            if (it == probes.end()) {
                std::cout << "\nno such item: " << name << "\n";
                continue;
            }
            const Measure& m = lastRes.measures.at(it->name);
            const bool analyze = m.ms.has_value() && !it->rollback;
            std::cout << "\n== plan of " << it->name << " at " << lastRes.persons << " persons"
                      << (analyze ? "" : " (not run: estimates only)") << "\n";
            try {
                const robyv::db::Result r =
                    db.execute(std::string(analyze ? "EXPLAIN (ANALYZE, BUFFERS) " : "EXPLAIN ") + it->sql);
                for (int i = 0; i < r.rows(); ++i) std::cout << r.text(i, 0) << "\n";
            } catch (const robyv::DbError& e) {
                std::cout << "failed: " << e.what() << "\n";
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "view_bench: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
