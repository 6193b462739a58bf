// Times the reinstallation's transfer of one organisation: an old database
// holding a generated register (bench/generate.sql) copied into an empty new
// one three ways, each into its own fresh copy of the created database:
//   tool         the tool's transfer (COPY streamed per table, one transaction each)
//   pg_dump|psql pg_dump --data-only --disable-triggers of the seventeen tables into psql
//   row by row   one INSERT per row, columns matched per row, as the old tool posted
// Runs in the suite's throwaway cluster (never a real server).
//
//   transfer_bench [PERSONS] [--row-by-row-limit N] [--sql-dir DIR]
//
// Defaults: 100000 persons; the row-by-row copy does every row unless a limit
// is given, in which case its time is scaled up from the rows it did.

#include "bench_common.h"
#include "cluster.h"
#include "db/connection.h"
#include "db/server.h"
#include "db/table.h"
#include "process.h"
#include "table_rows.h"
#include "transfer.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using namespace robyv;
using bench::Clock;
using bench::ReadFile;

namespace {

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Keeps nothing: the bench times the work, not the drawing.
struct Quiet : RunObserver {
    void logAdd(const std::string&) override {}
    void logReplaceLast(const std::string&) override {}
    void logAppendLast(const std::string&) override {}
    void logClear() override {}
    bool ask(const std::string&) override { return true; }
    void messageBox(BoxKind, const std::string& t, const std::string&) override { std::cerr << "box: " << t << "\n"; }
};

long long totalRows(db::Connection& c) {
    long long n = 0;
    for (const char* t : kTransferTables) n += db::Table(c, t).recordCount();
    return n;
}

double toolTransfer(db::Connection& source, db::Connection& target) {
    Quiet ui;
    const auto t0 = Clock::now();
    const bool ok = reinstall::TransferTables(target, [&]() -> db::Connection& { return source; }, ui, [] {});
    const double s = secondsSince(t0);
    if (!ok) throw Error("the tool's transfer failed");
    return s;
}

double dumpAndRestore(const db::Server& server, const std::string& from, const std::string& to,
                      const std::string& password) {
    std::vector<std::string> env;
    for (const auto& [k, v] : server.parameters(from, db::kAdminUser, password)) {
        if (k == "host") env.push_back("PGHOST=" + v);
        if (k == "port") env.push_back("PGPORT=" + v);
        if (k == "user") env.push_back("PGUSER=" + v);
        if (k == "password") env.push_back("PGPASSWORD=" + v);
    }
    const fs::path bin = db::LocalServer::binDirectory();
    std::string tables;
    for (const char* t : kTransferTables) {
        std::string lower(t);
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        tables += " -t public." + lower;
    }
    const std::string pipeline = "set -o pipefail; '" + (bin / "pg_dump").string() +
                                 "' --data-only --disable-triggers" + tables + " -d '" + from + "' | '" +
                                 (bin / "psql").string() + "' -q -X -v ON_ERROR_STOP=1 -d '" + to + "' >/dev/null";
    const auto t0 = Clock::now();
    const ProcessResult r = RunProcess({"bash", "-c", pipeline}, std::nullopt, env);
    const double s = secondsSince(t0);
    if (r.exitCode != 0) throw Error("pg_dump | psql failed: " + r.output);
    return s;
}

// Returns the seconds and the rows done.
std::pair<double, long long> rowByRow(db::Connection& source, db::Connection& target, long long limit) {
    long long rows = 0;
    const auto t0 = Clock::now();
    int table = 0;
    for (const char* t : kTransferTables) {
        if (table++ == 2) target.execute("SELECT sp_disabletriggers(NULL, NULL, TRUE, 0)");  // from the third table on
        db::Table from(source, t);
        db::Table to(target, t);
        test::ForEachRow(source, from, [&](const test::Row& row) {
            std::map<std::string, std::optional<std::string>> values;
            for (const db::Field& f : to.fields())  // matched by name for every row
                if (from.findField(f.name)) values[f.name] = row.value(f.name);
            test::AppendRecord(target, to, values);
            return ++rows < limit;
        });
        if (rows >= limit) break;
    }
    const double s = secondsSince(t0);
    target.execute("SELECT sp_enabletriggers(NULL, NULL, TRUE, 0)");
    return {s, rows};
}

}  // namespace

int main(int argc, char** argv) {
    long long limit = -1;
    fs::path sqlDir = ROBYV_BENCH_DIR;
    bench::CommandLine line(argc, argv, "usage: transfer_bench [PERSONS] [--row-by-row-limit N] [--sql-dir DIR]");
    const int persons = line.scan(
        [&](const std::string& a) {
            if (a == "--row-by-row-limit") limit = std::stoll(line.value());
            else if (a == "--sql-dir") sqlDir = line.value();
            else return false;
            return true;
        },
        {100000}).back();
    try {
        auto& cluster = test::TestCluster::instance();
        const fs::path oldFolder = cluster.freshFolder("transfer-old");
        const fs::path oldPath = cluster.populationCopy(oldFolder);
        cluster.admin(oldFolder / "StatCis.add").runScript(ReadFile(sqlDir / "codelists.sql"));
        db::Connection source = cluster.admin(oldPath);
        auto t0 = Clock::now();
        source.runScript(ReadFile(sqlDir / "generate.sql"), {{"bench.persons", std::to_string(persons)}});
        source.execute("VACUUM (ANALYZE)");
        const long long rows = totalRows(source);
        std::printf("register: %d persons, %lld rows in the seventeen tables (made in %.1f s)\n", persons, rows,
                    secondsSince(t0));

        const auto target = [&](const char* name) {
            return cluster.admin(cluster.populationCopy(cluster.freshFolder(name)));
        };

        db::Connection toolTarget = target("transfer-tool");
        const double tool = toolTransfer(source, toolTarget);
        if (totalRows(toolTarget) != rows) throw Error("the tool's copy lost rows");
        std::printf("tool transfer   %8.2f s\n", tool);

        db::Connection dumpTarget = target("transfer-dump");
        const double dump = dumpAndRestore(cluster.local(), source.database(), dumpTarget.database(),
                                           cluster.secrets().adminPassword);
        if (totalRows(dumpTarget) != rows) throw Error("pg_dump | psql lost rows");
        std::printf("pg_dump | psql  %8.2f s\n", dump);

        db::Connection rowTarget = target("transfer-rows");
        const auto [rowSeconds, rowsDone] = rowByRow(source, rowTarget, limit < 0 ? rows + 1 : limit);
        const double rowByRowTime = rowSeconds * static_cast<double>(rows) / static_cast<double>(rowsDone);
        std::printf("row by row      %8.2f s%s\n", rowByRowTime,
                    rowsDone < rows ? (" (scaled from " + std::to_string(rowsDone) + " rows)").c_str() : "");

        std::printf("tool / pg_dump|psql = %.2f (goal at most 1.2); row by row / tool = %.1f (goal at least 10)\n",
                    tool / dump, rowByRowTime / tool);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "transfer_bench: " << e.what() << "\n";
        return 1;
    }
}
