// Times the reinstallation of a whole installation: N organisations, each an
// old version-1.2 population database with a generated register of P persons,
// reinstalled by the tool's own run (robyv::reinstall::ReinstallTool) into
// version 1.3, as the window or `robyv reinstall` would do it.
//
// The observer stamps every log line with the time it was added; a line's
// time is the time until the next line, so each step's time is what the run
// spent between writing its line and writing the next one. The steps:
//   log-in       the connection test, the code-list check and fill (once a run)
//   copy         "Kopírujem ..." the old dictionary copied by the server
//   connect new  "Pripájam databázu .../RObyv-13/..." with the link's binding
//   upgrade      "Zmena štruktúry ..." 1.2 -> 1.3
//   checks       the version and Osoby checks, the old database's look-up
//   connect old  "Pripájam databázu .../RObyv-12/..."
//   reindex      "Indexujem: ..." of the old tables
//   transfer     "PREVOD ÚDAJOV:" and one line per table, with the triggers
//                switched on again after the last table
// Runs in the suite's throwaway cluster (never a real server). The old
// databases are copies (CREATE DATABASE ... TEMPLATE) of one generated
// register, so that making the installation does not take longer than the run.
//
//   installation_bench [--organisations N] [--persons P] [--log] [--probe]
//
// Defaults: 50 organisations of 2000 persons. --log prints the run's log with
// each line's milliseconds. --probe then times, on the first organisation's
// databases, the pieces that the steps are made of: a new session of the
// administrator, the server's copy of a database, the emptying of its tables,
// the database's settings and the link's binding (median of 5 each).

#include "bench_common.h"
#include "cluster.h"
#include "db/connection.h"
#include "db/dictionary.h"
#include "error.h"
#include "log_text.h"
#include "organisations.h"
#include "run.h"
#include "transfer.h"
#include "version12.h"
#include "sql/embedded.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace robyv;
using bench::Clock;

namespace {

// Every log line with the moment it was added; what the run says is kept.
class TimedObserver : public RunObserver {
public:
    struct Line {
        Clock::time_point at;
        std::string text;
    };
    std::vector<Line> lines;
    std::vector<std::string> details, boxes;
    long long progressCalls = 0;

    void logAdd(const std::string& line) override { lines.push_back({Clock::now(), line}); }
    void logReplaceLast(const std::string& line) override {
        if (!lines.empty()) lines.back().text = line;
    }
    void logAppendLast(const std::string& text) override {
        if (!lines.empty()) lines.back().text += text;
    }
    void logClear() override { lines.clear(); }
    void logDetail(const std::string& text) override { details.push_back(text); }
    bool ask(const std::string&) override { return true; }
    void messageBox(BoxKind, const std::string& text, const std::string&) override { boxes.push_back(text); }
    void progress(const std::string&, long long, long long) override { ++progressCalls; }
};

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The step a log line begins; `oldDir` tells the old database's lines from the new one's.
std::string stepOf(const std::string& line, const std::string& oldDir, bool inOrganisation) {
    if (!inOrganisation) return "log-in";
    if (startsWith(line, "Kopírujem ")) return "copy";
    if (startsWith(line, "Pripájam databázu ")) return line.find(oldDir) != std::string::npos ? "connect old" : "connect new";
    if (startsWith(line, "Zmena štruktúry")) return "upgrade";
    if (startsWith(line, "Kontrola ")) return "checks";
    if (startsWith(line, "Indexujem")) return "reindex";
    if (startsWith(line, "ORGANIZÁCIA") || startsWith(line, "---") || startsWith(line, "===") || line.empty())
        return "heading";
    return "transfer";
}

struct Organisations {
    std::vector<std::map<std::string, double>> perOrganisation;  // step -> ms
    std::map<std::string, double> once;                           // outside the organisations
};

Organisations Attribute(const TimedObserver& ui, const std::string& oldDir, const std::string& ruler, bool print) {
    Organisations out;
    bool inOrganisation = false;
    for (std::size_t i = 0; i + 1 < ui.lines.size(); ++i) {
        const auto& line = ui.lines[i];
        const double ms = std::chrono::duration<double, std::milli>(ui.lines[i + 1].at - line.at).count();
        if (startsWith(line.text, "ORGANIZÁCIA")) {
            inOrganisation = true;
            out.perOrganisation.emplace_back();
        }
        if (startsWith(line.text, "REINŠTALÁCIA UKONČENÁ")) inOrganisation = false;
        // the ruler after an organisation's last line opens the next one's heading
        const bool heading = line.text == ruler || startsWith(line.text, "ORGANIZÁCIA");
        const std::string step = !inOrganisation ? (out.perOrganisation.empty() ? "log-in" : "end")
                                 : heading       ? "heading"
                                                 : stepOf(line.text, oldDir, inOrganisation);
        if (inOrganisation && !out.perOrganisation.empty()) out.perOrganisation.back()[step] += ms;
        else out.once[step] += ms;
        if (print) std::printf("%9.1f  %s\n", ms, line.text.c_str());
    }
    return out;
}

// The median of five timings of `f`, in ms.
double Median5(const std::function<void()>& f) {
    std::vector<double> v;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = Clock::now();
        f();
        v.push_back(bench::ElapsedMs(t0));
    }
    return bench::Percentile(v, 0.5);
}

// The statements of a script, split where psql would split them: at a ";"
// outside quotes, dollar quotes and comments.
std::vector<std::string> Statements(std::string_view script) {
    std::vector<std::string> out;
    std::string current;
    const auto flush = [&] {
        if (current.find_first_not_of(" \t\r\n") != std::string::npos) out.push_back(current);
        current.clear();
    };
    for (std::size_t i = 0; i < script.size();) {
        const char c = script[i];
        if (c == '-' && script.substr(i, 2) == "--") {
            const std::size_t end = script.find('\n', i);
            i = end == std::string_view::npos ? script.size() : end + 1;
            continue;
        }
        if (c == '/' && script.substr(i, 2) == "/*") {
            const std::size_t end = script.find("*/", i + 2);
            i = end == std::string_view::npos ? script.size() : end + 2;
            continue;
        }
        std::size_t end = i + 1;
        if (c == '\'' || c == '"') {
            end = script.find(c, i + 1);
            while (end != std::string_view::npos && end + 1 < script.size() && script[end + 1] == c)
                end = script.find(c, end + 2);
            end = end == std::string_view::npos ? script.size() : end + 1;
        } else if (c == '$') {
            const std::size_t close = script.find('$', i + 1);
            const std::string_view tag = script.substr(i, close == std::string_view::npos ? 1 : close - i + 1);
            const bool isTag = close != std::string_view::npos &&
                               tag.find_first_not_of("$abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789") ==
                                   std::string_view::npos &&
                               (tag.size() == 2 || !std::isdigit(static_cast<unsigned char>(tag[1])));
            if (isTag) {
                const std::size_t after = script.find(tag, close + 1);
                end = after == std::string_view::npos ? script.size() : after + tag.size();
            }
        } else if (c == ';') {
            flush();
            i = end;
            continue;
        }
        current.append(script.substr(i, end - i));
        i = end;
    }
    flush();
    return out;
}

// The upgrade's statements, each timed, on a fresh copy of the old database,
// in one transaction that is rolled back: the slowest ones.
void ProfileUpgrade(db::Connection& folder, const db::Server& server, const fs::path& oldPath, const fs::path& dir) {
    const auto& secrets = test::TestCluster::instance().secrets();
    db::Connection c = db::CopyDictionary(folder, server, oldPath, dir / "RObyv.add", secrets);
    const std::vector<std::string> statements = Statements(sql::UpgradeTo13Script());
    std::vector<std::pair<double, std::string>> times;
    double total = 0;
    const auto t0 = Clock::now();
    // catalog rows that this transaction has written so far
    const auto catalogWrites = [&c] {
        return std::stoll(std::string(
            c.execute("SELECT coalesce(sum(n_tup_ins + n_tup_upd + n_tup_del), 0) FROM pg_stat_xact_sys_tables")
                .text(0, 0)));
    };
    double rightsMs = 0;
    long long rightsWrites = 0;
    c.execute("BEGIN");
    for (const std::string& st : statements) {
        const bool rights = st.find("system.grant_rights") != std::string::npos;
        const long long before = rights ? catalogWrites() : 0;
        const auto t = Clock::now();
        c.execute(st);
        const double ms = bench::ElapsedMs(t);
        if (rights) {
            rightsMs += ms;
            rightsWrites += catalogWrites() - before;
        }
        total += ms;
        std::string head = st.substr(st.find_first_not_of(" \t\r\n"));
        for (char& ch : head)
            if (ch == '\n') ch = ' ';
        times.emplace_back(ms, head.substr(0, 90));
    }
    const long long upgradeWrites = catalogWrites();
    // every right of every object applied again, as the upgrade used to end
    long long before = catalogWrites();
    auto t = Clock::now();
    c.execute("SELECT system.grant_rights()");
    const double allMs = bench::ElapsedMs(t);
    const long long allWrites = catalogWrites() - before;
    c.execute("ROLLBACK");
    std::printf("  upgrade, %zu statements one by one: %.1f ms (%.1f with the transaction), %lld catalog rows "
                "written\n",
                statements.size(), total, bench::ElapsedMs(t0), upgradeWrites);
    std::printf("  its rights: %.1f ms, %lld catalog rows written; all rights again (system.grant_rights()): "
                "%.1f ms, %lld rows\n",
                rightsMs, rightsWrites, allMs, allWrites);
    std::printf("  the slowest:\n");
    std::sort(times.begin(), times.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < times.size() && i < 15; ++i)
        std::printf("    %8.1f  %s\n", times[i].first, times[i].second.c_str());
    const auto t1 = Clock::now();
    c.execute("BEGIN");
    c.execute(sql::UpgradeTo13Script());
    c.execute("ROLLBACK");
    std::printf("  upgrade as one script (rolled back): %.1f ms\n", bench::ElapsedMs(t1));
}

// An administrator's session as libpq alone makes it: no catalog check, no
// link login; what openDatabase adds on top is timed against it.
db::PgConnPtr RawLogin(const db::Server& server, const std::string& database, const std::string& password) {
    const db::ConnectionParameters params = server.parameters(database, db::kAdminUser, password);
    const db::LibpqKeywords kw(params);
    db::PgConnPtr conn(PQconnectdbParams(kw.keys.data(), kw.values.data(), 0));
    if (PQstatus(conn.get()) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn.get()));
    return conn;
}

void Exec(PGconn* conn, const std::string& sql, const std::vector<const char*>& params = {}) {
    db::PgResultPtr r(params.empty() ? PQexec(conn, sql.c_str())
                                     : PQexecParams(conn, sql.c_str(), static_cast<int>(params.size()), nullptr,
                                                    params.data(), nullptr, nullptr, 0));
    const auto status = PQresultStatus(r.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw std::runtime_error(PQerrorMessage(conn));
}

// The administrator's login on a dictionary taken apart, fresh sessions each.
void ProbeLogin(const db::Server& server, const std::string& database, const std::string& password) {
    std::printf("  %-58s %8.1f\n", "login alone (libpq, no check, no link login)",
                Median5([&] { RawLogin(server, database, password); }));
    std::printf("  %-58s %8.1f\n", "login + SELECT 1", Median5([&] {
                    Exec(RawLogin(server, database, password).get(), "SELECT 1");
                }));
    std::printf("  %-58s %8.1f\n", "login + the catalog check", Median5([&] {
                    const db::PgConnPtr c = RawLogin(server, database, password);
                    Exec(c.get(), "BEGIN");
                    Exec(c.get(), std::string(sql::TrustPublicSchemaNeeded()));
                    Exec(c.get(), "COMMIT");
                }));
    std::printf("  %-58s %8.1f\n", "login + the link's login (bind_admin_link)", Median5([&] {
                    const db::PgConnPtr c = RawLogin(server, database, password);
                    Exec(c.get(), "SELECT system.bind_admin_link($1)", {password.c_str()});
                }));
    std::printf("  %-58s %8.1f\n", "openDatabase (both and the search path)", Median5([&] {
                    db::Connection::openDatabase(server, database, db::kAdminUser, password);
                }));
    // what "connect new" adds when the link moves to the new code lists: the
    // link's own session there and the statistics of its sixteen tables
    std::printf("  %-58s %8.1f\n", "openDatabase + bind_link (ANALYZE through the link)", Median5([&] {
                    db::Connection c = db::Connection::openDatabase(server, database, db::kAdminUser, password);
                    c.execute("SELECT system.bind_link('linktostatcis', (SELECT o.option_value "
                              "FROM pg_foreign_server s, pg_options_to_table(s.srvoptions) o "
                              "WHERE s.srvname = 'linktostatcis' AND o.option_name = 'dbname'))");
                }));
}

void Probe(const fs::path& oldPath, const fs::path& newPath) {
    auto& cluster = test::TestCluster::instance();
    const db::Server server = cluster.local();
    const std::string password = cluster.secrets().adminPassword;
    const std::string oldDb = db::DictionaryFile::read(oldPath).database;
    db::Connection folder = db::Connection::openMaintenance(server, password);
    std::printf("probe (median of 5, ms):\n");
    std::printf("  old database size %s\n",
                std::string(folder.execute("SELECT pg_size_pretty(pg_database_size($1))", {oldDb}).text(0, 0)).c_str());
    std::printf("  %-58s %8.1f\n", "new session, administrator (old 1.2 database)",
                Median5([&] { db::Connection::openDictionary(server, oldPath, db::kAdminUser, password); }));
    std::printf("  %-58s %8.1f\n", "new session, administrator, then SELECT 1 (new 1.3)", Median5([&] {
                    db::Connection::openDictionary(server, newPath, db::kAdminUser, password).execute("SELECT 1");
                }));
    std::printf("  %-58s %8.1f\n", "new session of postgres (the folder), administrator",
                Median5([&] { db::Connection::openMaintenance(server, password); }));
    std::printf("  %-58s %8.1f\n", "new session of Public (new 1.3; no catalog check)", Median5([&] {
                    db::Connection::openDictionary(server, newPath, "Public", cluster.secrets().publicPassword);
                }));
    std::printf("  %-58s %8.1f\n", "is the server running (a ping, before each session)",
                Median5([&] { server.prepare(password); }));
    {
        db::Connection fresh = db::Connection::openDictionary(server, newPath, db::kAdminUser, password);
        std::printf("  %-58s %8.1f\n", "SELECT 1 (a round trip)", Median5([&] {
                        for (int i = 0; i < 100; ++i) fresh.execute("SELECT 1");
                    }) / 100);
    }
    for (const char* strategy : {"", " STRATEGY FILE_COPY"}) {
        std::printf("  %-58s %8.1f\n", (std::string("CREATE DATABASE ... TEMPLATE old") + strategy).c_str(), Median5([&] {
                        folder.execute("CREATE DATABASE bench_probe TEMPLATE \"" + oldDb + "\"" + strategy);
                        folder.execute("DROP DATABASE bench_probe");
                    }) );
    }
    db::Connection fresh = db::Connection::openDictionary(server, newPath, db::kAdminUser, password);
    std::string tables;
    for (const std::string& name : fresh.tableNames()) tables += (tables.empty() ? "public." : ", public.") + name;
    std::printf("  %-58s %8.1f\n", "TRUNCATE of the dictionary's tables (rolled back)", Median5([&] {
                    fresh.execute("BEGIN");
                    fresh.execute("TRUNCATE " + tables + " RESTART IDENTITY");
                    fresh.execute("ROLLBACK");
                }));
    std::printf("  %-58s %8.1f\n", "system.apply_database_settings() (rolled back)", Median5([&] {
                    fresh.execute("BEGIN");
                    fresh.execute("SELECT system.apply_database_settings()");
                    fresh.execute("ROLLBACK");
                }));
    std::printf("  %-58s %8.1f\n", "bindLinks", Median5([&] { db::BindLinks(fresh); }));
    ProbeLogin(server, db::DictionaryFile::read(newPath).database, password);
    ProfileUpgrade(folder, server, oldPath, test::TestCluster::instance().freshFolder("upgrade-profile"));
}

}  // namespace

int main(int argc, char** argv) {
    int organisations = 50, persons = 2000;
    bool printLog = false, probe = false;
    bench::CommandLine line(argc, argv,
                            "usage: installation_bench [--organisations N] [--persons P] [--log] [--probe]");
    line.scan(
        [&](const std::string& a) {
            if (a == "--organisations") organisations = line.atLeast(1);
            else if (a == "--persons") persons = line.atLeast(0);
            else if (a == "--log") printLog = true;
            else if (a == "--probe") probe = true;
            else return false;
            return true;
        },
        {});
    try {
        auto& cluster = test::TestCluster::instance();
        const fs::path root = cluster.freshFolder("installation");
        const fs::path data = root / "DATA";
        const fs::path oldDir = data / "RObyv-12", newDir = data / "RObyv-13";
        fs::create_directories(oldDir);
        fs::create_directories(newDir);

        // one generated register at 1.2, copied by the server for each organisation
        auto t0 = Clock::now();
        const fs::path base = test::Version12Copy(root / "base", persons);
        const std::string baseDb = db::DictionaryFile::read(base).database;
        std::ofstream csv(data / reinstall::kOrganisationsFile);
        {
            db::Connection server = db::Connection::openMaintenance(cluster.local(), cluster.secrets().adminPassword);
            for (int i = 0; i < organisations; ++i) {
                const std::string code = std::to_string(101 + i);
                const fs::path path = oldDir / code / "RObyv.add";
                const std::string target = db::DatabaseNameFor(path);
                server.execute("CREATE DATABASE \"" + target + "\" TEMPLATE \"" + baseDb + "\"");
                fs::create_directories(path.parent_path());
                db::DictionaryFile{target, ServerKind::Local, "bench"}.write(path);
                char ico[16];
                std::snprintf(ico, sizeof ico, "%08d", 311101 + i);
                csv << code << ';' << ico << ";Obec " << code << "\n";
            }
        }
        csv.close();
        long long rows = 0;
        {
            db::Connection b = cluster.admin(base);
            for (const char* t : kTransferTables)
                rows += std::stoll(std::string(b.execute(std::string("SELECT count(*) FROM ") + t).text(0, 0)));
        }
        std::printf("installation: %d organisations of %d persons (%lld rows each in the seventeen tables), "
                    "made in %.1f s\n",
                    organisations, persons, rows, bench::ElapsedMs(t0) / 1000);

        reinstall::RunContext context{reinstall::ToolFiles(ROBYV_SOURCE_DIR, root / "ads.ini"),
                                      reinstall::RObyvIni{data.string() + "/", 0}, cluster.secrets(), {}};
        context.makeCodeLists = [dir = newDir.string() + "/"](const std::string&, RunObserver&) {
            test::TestCluster::instance().codeListCopy(dir);
        };
        TimedObserver ui;
        t0 = Clock::now();
        reinstall::RunReport report;
        {
            reinstall::ReinstallTool tool(context);
            report = tool.reinstall(ui, /*askFirst=*/false);
        }
        const double totalS = bench::ElapsedMs(t0) / 1000;
        ui.logAdd("");  // closes the last line's time

        int completed = 0;
        for (const auto& o : report.organisations) completed += o.completed;
        const Organisations a = Attribute(ui, oldDir.string() + "/", reinstall::kRuler, printLog);
        for (const auto& b : ui.boxes) std::printf("box: %s\n", b.c_str());
        for (const auto& d : ui.details) std::printf("detail: %s\n", d.c_str());

        std::printf("run: %.1f s, %d of %zu organisations completed, %.2f s per organisation\n", totalS, completed,
                    report.organisations.size(), totalS / std::max<std::size_t>(1, report.organisations.size()));
        std::map<std::string, std::vector<double>> steps;
        for (const auto& org : a.perOrganisation)
            for (const auto& [step, ms] : org) steps[step].push_back(ms);
        std::vector<double> orgTotals;
        for (const auto& org : a.perOrganisation) {
            double s = 0;
            for (const auto& [step, ms] : org) s += ms;
            orgTotals.push_back(s);
        }
        std::printf("  %-12s %10s %10s %10s %12s\n", "step", "median ms", "p95 ms", "max ms", "total s");
        for (const auto& [step, ms] : a.once) std::printf("  %-12s %10s %10s %10s %12.2f   (once)\n", step.c_str(), "", "", "", ms / 1000);
        const auto row = [](const std::string& name, const std::vector<double>& v) {
            double sum = 0;
            for (double x : v) sum += x;
            std::printf("  %-12s %10.1f %10.1f %10.1f %12.2f\n", name.c_str(), bench::Percentile(v, 0.5),
                        bench::Percentile(v, 0.95), bench::Percentile(v, 1.0), sum / 1000);
        };
        for (const char* step : {"copy", "connect new", "upgrade", "checks", "connect old", "reindex", "transfer", "heading"})
            if (steps.contains(step)) row(step, steps[step]);
        row("organisation", orgTotals);
        if (probe) Probe(oldDir / "101" / "RObyv.add", newDir / "101" / "RObyv.add");
        return completed == organisations ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "installation_bench: " << e.what() << "\n";
        return 1;
    }
}
