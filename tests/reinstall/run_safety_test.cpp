// The reinstallation under interruption, repetition and an administrator's
// mistakes: runs killed at a chosen table, two runs at once, a dictionary
// copied by hand, a dry run, settings that name nothing to do.

#include "cluster.h"
#include "db/connection.h"
#include "db/dictionary.h"
#include "installation12.h"
#include "log_text.h"
#include "recording_observer.h"
#include "run.h"
#include "run_lock.h"
#include "transfer.h"
#include "version12.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace robyv;
using namespace robyv::reinstall;

namespace {

test::TestCluster& cluster() { return test::TestCluster::instance(); }

// OcU's columns of 1.2 that the transfer copies.
constexpr const char* kOcuColumnsOf12 =
    "KodObce, vObci, Starosta, Vybavuje, AdresaOK, IdAdresa, OkrskyDef, Obyv512_Od, Mensiny, NazovMen, vObciMen, "
    "BytCislo, Version_Major, Version_Minor";

bool contains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
}

// Every register table of the new database holds the old one's rows.
void expectSameRows(const fs::path& fresh, const fs::path& old) {
    db::Connection n = cluster().admin(fresh);
    db::Connection o = cluster().admin(old);
    auto rows = test::TableContents(n, kOcuColumnsOf12);
    rows.erase("psd");
    EXPECT_EQ(rows, test::TableContents(o, kOcuColumnsOf12));
}

long long disabledTriggers(const fs::path& dictionary) {
    db::Connection c = cluster().admin(dictionary);
    return std::stoll(std::string(c.execute("SELECT count(*) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                                            "WHERE c.relnamespace = 'public'::regnamespace AND NOT t.tgisinternal "
                                            "AND t.tgenabled = 'D'")
                                      .text(0, 0)));
}

// Runs `run` in a child process that kills itself with SIGKILL when `killAt`
// says so; true when it died that way.
bool killedInChild(const std::function<void(test::RecordingObserver&)>& run,
                   const std::function<bool(const std::string& what, long long done)>& killAt) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        test::RecordingObserver ui;
        ui.onProgress = [&](const std::string& what, long long done) {
            if (killAt(what, done)) raise(SIGKILL);
        };
        try {
            run(ui);
        } catch (...) {
        }
        _exit(3);  // not killed: the caller fails
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

RunReport reinstallOnce(const test::Installation12& inst, test::RecordingObserver& ui) {
    ReinstallTool tool(inst.context());
    return tool.reinstall(ui, /*askFirst=*/false);
}

}  // namespace

// A run killed in the middle of a table's copy, or whose server session is
// ended there, leaves every trigger on; the next run completes the
// organisation with every old row, whichever table it stopped at.
TEST(RunSafety, AnInterruptedTransferLeavesTheRulesOnAndIsRepeated) {
    struct Case {
        const char* table;
        bool killTheTool;  // else the server ends the run's session
    };
    for (const Case c : {Case{"Adresy", true}, Case{"Budovy", true}, Case{"TP", true}, Case{"Okr_Def", false},
                         Case{"VyradZP", false}}) {
        SCOPED_TRACE(std::string(c.table) + (c.killTheTool ? ", tool killed" : ", session ended"));
        test::Installation12 inst;
        const fs::path old = inst.old("401", 200);
        std::ofstream(inst.data / kOrganisationsFile) << "401;00400401;Obec Prerušená\n";

        if (c.killTheTool) {
            ASSERT_TRUE(killedInChild([&](test::RecordingObserver& ui) { reinstallOnce(inst, ui); },
                                      [&](const std::string& what, long long) { return what == c.table; }));
        } else {
            test::RecordingObserver ui;
            bool ended = false;
            ui.onProgress = [&](const std::string& what, long long) {
                if (what != c.table || ended) return;
                ended = true;
                db::Connection folder = db::Connection::openMaintenance(cluster().local(), cluster().secrets().adminPassword);
                folder.execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = $1 "
                               "AND pid <> pg_backend_pid() AND query LIKE 'COPY%FROM STDIN'",
                               {db::DictionaryFile::read(inst.fresh("401")).database});
            };
            EXPECT_FALSE(reinstallOnce(inst, ui).allCompleted());
            ASSERT_TRUE(ended);
        }
        EXPECT_EQ(disabledTriggers(inst.fresh("401")), 0);

        test::RecordingObserver again;
        const test::DumpOnFailure dump(again);
        EXPECT_TRUE(reinstallOnce(inst, again).allCompleted());
        EXPECT_TRUE(contains(again.lines, "predchádzajúci prevod nebol dokončený"));
        EXPECT_EQ(disabledTriggers(inst.fresh("401")), 0);
        expectSameRows(inst.fresh("401"), old);
        // done: a third run refuses to overwrite the finished organisation
        test::RecordingObserver third;
        EXPECT_FALSE(reinstallOnce(inst, third).allCompleted());
        EXPECT_TRUE(contains(third.lines, "tabuľka Osoby.adt nie je prázdna"));
    }
}

// A second run on the same installation is refused at once, naming the run
// that holds it; the lock goes with its process, killed or not.
TEST(RunSafety, OneRunAtATime) {
    test::Installation12 inst;
    inst.old("501", 100);
    std::ofstream(inst.data / kOrganisationsFile) << "501;00500501;Obec Jedna\n";

    // two tools in one process: the second is refused while the first works
    {
        test::RecordingObserver first, second;
        ReinstallTool tool1(inst.context()), tool2(inst.context());
        RunReport refused, emptyRefused;
        bool tried = false, dryRunUsable = true;
        first.onProgress = [&](const std::string&, long long) {
            if (tried) return;
            tried = true;
            refused = tool2.reinstall(second, false);
            emptyRefused = tool2.empty(second);
            dryRunUsable = tool2.plan(second).usable;  // the dry run tells it too
        };
        EXPECT_TRUE(tool1.reinstall(first, false).allCompleted());
        ASSERT_TRUE(tried);
        EXPECT_FALSE(refused.started);
        EXPECT_FALSE(emptyRefused.started);
        EXPECT_TRUE(second.lines.empty());
        EXPECT_FALSE(dryRunUsable);
        ASSERT_EQ(second.boxes.size(), 3u);
        EXPECT_NE(second.boxes[0].text.find("reinštalácia, proces " + std::to_string(getpid())), std::string::npos)
            << second.boxes[0].text;
    }

    // another process holds it, then is killed: the next run goes through
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        std::string other;
        auto lock = RunLock::take(RunLock::fileIn(inst.data.string() + "/"), "vymazanie údajov", other);
        const char byte = lock ? 'y' : 'n';
        [[maybe_unused]] const ssize_t n = write(ready[1], &byte, 1);
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    {
        test::RecordingObserver ui;
        ReinstallTool tool(inst.context());
        EXPECT_FALSE(tool.empty(ui).started);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_NE(ui.boxes[0].text.find("vymazanie údajov, proces " + std::to_string(holder)), std::string::npos)
            << ui.boxes[0].text;
    }
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    test::RecordingObserver ui;
    ReinstallTool tool(inst.context());
    EXPECT_TRUE(tool.empty(ui).allCompleted());
}

// The old dictionary copied by hand into the new folder names the old
// database: the run, the dry run and the emptying leave it alone.
TEST(RunSafety, ANewDictionaryNamingAnOldDatabaseIsNeverUsed) {
    test::Installation12 inst;
    const fs::path old = inst.old("601", 100);
    inst.old("602", 100);
    std::ofstream(inst.data / kOrganisationsFile) << "601;00600601;Obec Ručná\n602;00600602;Obec Druhá\n";
    fs::create_directories(inst.fresh("601").parent_path());
    fs::copy_file(old, inst.fresh("601"));
    db::Connection oldConnection = cluster().admin(old);
    const auto before = test::TableContents(oldConnection);

    test::RecordingObserver ui;
    const test::DumpOnFailure dump(ui);
    {
        ReinstallTool tool(inst.context());
        const InstallationPlan plan = tool.plan(ui);
        ASSERT_TRUE(plan.usable);
        ASSERT_EQ(plan.organisations.size(), 2u);
        EXPECT_FALSE(plan.organisations[0].wouldComplete());
        EXPECT_NE(plan.organisations[0].stop.find("old version's database"), std::string::npos);
        EXPECT_TRUE(plan.organisations[1].wouldComplete());

        const RunReport run = tool.reinstall(ui, false);
        ASSERT_EQ(run.organisations.size(), 2u);
        EXPECT_FALSE(run.organisations[0].completed);
        EXPECT_TRUE(run.organisations[1].completed);
        EXPECT_TRUE(contains(ui.lines, "patrí predchádzajúcej verzii (" + old.string() + ")"));

        const RunReport emptied = tool.empty(ui);
        EXPECT_FALSE(emptied.organisations[0].completed);
    }
    db::Connection o = cluster().admin(old);
    EXPECT_EQ(o.version().minor, 2);
    EXPECT_EQ(test::TableContents(o), before);
}

// The dry run names every step, the upgrade of a 1.2 copy included, writes
// nothing (no alias, no folder, no file) and answers as the run would.
TEST(RunSafety, TheDryRunWritesNothingAndTellsEveryStep) {
    test::Installation12 inst;
    inst.old("701", 100);
    std::ofstream(inst.data / kOrganisationsFile) << "701;00700701;Obec Suchá\n";
    const auto files = [&] {
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(inst.root)) out.insert(e.path().string());
        return out;
    };
    const auto before = files();

    test::RecordingObserver ui;
    ReinstallTool tool(inst.context());
    const InstallationPlan plan = tool.plan(ui);
    EXPECT_EQ(files(), before);
    ASSERT_TRUE(plan.allWouldComplete());
    const std::vector<std::string>& steps = plan.organisations.at(0).steps;
    EXPECT_TRUE(contains(steps, "copy the dictionary"));
    EXPECT_TRUE(contains(steps, "upgrade the copy to 1.3"));
    EXPECT_TRUE(contains(steps, "rows in 17 tables"));
    EXPECT_TRUE(contains(plan.steps, "create the code-list database"));

    // after a real run every organisation would stop, and the answer says so
    EXPECT_TRUE(tool.reinstall(ui, false).allCompleted());
    const InstallationPlan again = tool.plan(ui);
    EXPECT_TRUE(again.usable);
    EXPECT_FALSE(again.allWouldComplete());
    EXPECT_EQ(again.organisations.at(0).stop, "Osoby of the new database is not empty");
}

// Settings that leave nothing to do are refused before anything is written,
// and the refusal names the file to correct.
TEST(RunSafety, NothingToDoIsAnErrorThatNamesTheSettings) {
    struct Case {
        const char* name;
        std::function<void(test::Installation12&, RunContext&)> arrange;
        const char* boxPart;
    };
    const std::vector<Case> cases{
        {"empty list of organisations",
         [](test::Installation12& i, RunContext&) { std::ofstream(i.data / kOrganisationsFile) << ""; },
         "neobsahuje žiadnu organizáciu"},
        {"no old databases", [](test::Installation12& i, RunContext&) { fs::remove_all(i.oldDir / "801"); },
         "RObyv.ini"},
        {"DataPath one level too deep",
         [](test::Installation12& i, RunContext& c) { c.settings.dataPath = i.oldDir.string() + "/"; },
         "je adresár jednej verzie databáz"},
        {"DataPath missing", [](test::Installation12& i, RunContext& c) { c.settings.dataPath = (i.root / "nie").string(); },
         "RObyv.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Installation12 inst;
        inst.old("801", 100);
        RunContext context = inst.context();
        c.arrange(inst, context);
        const auto entries = [&] {
            std::set<std::string> out;
            for (const auto& e : fs::recursive_directory_iterator(inst.root)) out.insert(e.path().string());
            return out;
        };
        const auto before = entries();
        for (int run = 0; run < 3; ++run) {
            test::RecordingObserver ui;
            ReinstallTool tool(context);
            const bool started = run == 0   ? tool.reinstall(ui, false).started
                                 : run == 1 ? tool.empty(ui).started
                                            : tool.plan(ui).usable;
            EXPECT_FALSE(started) << run;
            ASSERT_EQ(ui.boxes.size(), 1u) << run;
            EXPECT_NE(ui.boxes[0].text.find(c.boxPart), std::string::npos) << ui.boxes[0].text;
            EXPECT_TRUE(ui.lines.empty()) << run;
        }
        EXPECT_EQ(entries(), before);
    }
}

// What the code-list creator reports is a note beside the log, and the run
// ends with which organisations went through; parts are counted.
TEST(RunSafety, TheLogHoldsTheToolsLinesAndASummary) {
    test::Installation12 inst;
    inst.old("901", 100);
    std::ofstream(inst.data / kOrganisationsFile) << "901;1;Obec Prvá\n902;2;Obec Chýbajúca\n";
    RunContext context = inst.context();
    context.makeCodeLists = [dir = inst.newDir.string() + "/"](const std::string&, RunObserver& ui) {
        ui.logAdd("Vytváram databázu číselníkov...");
        ui.logAppendLast("[OK]");
        ui.logAdd("Kliknutím na tlačidlo \"Dokončiť\" zatvoríte okno sprievodcu.");
        cluster().codeListCopy(dir);
    };
    test::RecordingObserver ui;
    const test::DumpOnFailure dump(ui);
    ReinstallTool tool(context);
    const RunReport report = tool.reinstall(ui, false);
    EXPECT_FALSE(report.allCompleted());
    EXPECT_FALSE(contains(ui.lines, "Dokončiť"));
    EXPECT_EQ(ui.notes, (std::vector<std::string>{"Vytváram databázu číselníkov...[OK]",
                                                  "Kliknutím na tlačidlo \"Dokončiť\" zatvoríte okno sprievodcu."}));
    EXPECT_EQ(ui.parts, (std::vector<std::string>{"1/2 [901] Obec Prvá", "2/2 [902] Obec Chýbajúca"}));
    const auto summary = std::find(ui.lines.begin(), ui.lines.end(), "Dokončené organizácie   : [901] Obec Prvá");
    ASSERT_NE(summary, ui.lines.end());
    EXPECT_EQ(*(summary + 1), "Nedokončené organizácie : [902] Obec Chýbajúca");
}

namespace {

// Ends, as a server restart or an administrator would, every session of the
// server's maintenance database when the second organisation starts.
class FolderSessionsEnded : public test::RecordingObserver {
public:
    int ended = -1;
    void partStarted(std::size_t number, std::size_t count, const std::string& name) override {
        test::RecordingObserver::partStarted(number, count, name);
        if (number != 2) return;
        db::Connection killer = db::Connection::openMaintenance(cluster().local(), cluster().secrets().adminPassword);
        ended = std::stoi(std::string(
            killer
                .execute("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                         "WHERE datname = 'postgres' AND pid <> pg_backend_pid() AND application_name = 'robyv'")
                .text(0, 0)));
    }
};

}  // namespace

// The copies of a run share one session on the server; one that the server
// has ended between two organisations is opened anew, and each
// organisation's copy is the session the run goes on with.
TEST(RunSafety, TheCopiesShareASessionThatIsOpenedAnewWhenEnded) {
    test::Installation12 inst;
    const fs::path a = inst.old("901", 100), b = inst.old("902", 100);
    std::ofstream(inst.data / kOrganisationsFile) << "901;00900901;Obec Prvá\n902;00900902;Obec Druhá\n";
    FolderSessionsEnded ui;
    ReinstallTool tool(inst.context());
    const RunReport report = tool.reinstall(ui, /*askFirst=*/false);
    EXPECT_GE(ui.ended, 1) << "the run's session on the server was not open between the organisations";
    ASSERT_EQ(report.organisations.size(), 2u);
    EXPECT_TRUE(report.allCompleted()) << ::testing::PrintToString(ui.details);
    expectSameRows(inst.fresh("901"), a);
    expectSameRows(inst.fresh("902"), b);
    EXPECT_EQ(disabledTriggers(inst.fresh("902")), 0);
}

// The reindex step rebuilds only an index that PostgreSQL cannot use; the
// others are left as they are, and a table that cannot be read fails its line.
TEST(RunSafety, TheReindexRebuildsOnlyUnusableIndexesAndReadsEachTable) {
    const fs::path old = test::Version12Copy(cluster().freshFolder("reindex"), 100);
    const auto relfilenodes = [&](const char* table) {
        db::Connection c = cluster().admin(old);
        return std::string(c.execute("SELECT string_agg(i.indexrelid::regclass || '=' || pg_relation_filenode(i.indexrelid) "
                                     "|| ':' || i.indisvalid, ',' ORDER BY i.indexrelid) FROM pg_index i "
                                     "WHERE i.indrelid = $1::regclass",
                                     {std::string(table)})
                               .text(0, 0));
    };
    {
        db::Connection c = cluster().admin(old);
        c.execute("UPDATE pg_index SET indisvalid = false WHERE indexrelid = "
                  "(SELECT min(indexrelid) FROM pg_index WHERE indrelid = 'osoby'::regclass)");
    }
    const std::string osobyBefore = relfilenodes("osoby"), tpBefore = relfilenodes("tp");
    ASSERT_NE(osobyBefore.find(":false"), std::string::npos) << osobyBefore;

    std::optional<db::Connection> source;
    const SourceConnection open = [&]() -> db::Connection& {
        if (!source) source.emplace(cluster().admin(old));
        return *source;
    };
    test::RecordingObserver ui;
    EXPECT_TRUE(ReindexOldTables(open, ui)) << ::testing::PrintToString(ui.lines);
    source.reset();
    const std::string osobyAfter = relfilenodes("osoby");
    EXPECT_EQ(osobyAfter.find(":false"), std::string::npos) << osobyAfter;
    EXPECT_NE(osobyAfter, osobyBefore);
    EXPECT_EQ(relfilenodes("tp"), tpBefore);
    ASSERT_EQ(ui.lines.size(), kTransferTables.size());
    for (std::size_t i = 0; i < kTransferTables.size(); ++i)
        EXPECT_EQ(ui.lines[i], std::string("Indexujem: (") + kTransferTables[i] + ") " +
                                   db::TableFile(fs::absolute(old), kTransferTables[i]) + "...[OK]");

    // TP's file is gone from the disk under the server (its pages written
    // first, so that the server has nothing of it left to write)
    std::string file;
    {
        db::Connection c = cluster().admin(old);
        c.execute("CHECKPOINT");
        file = std::string(c.execute("SELECT current_setting('data_directory') || '/' || pg_relation_filepath('tp')")
                               .text(0, 0));
    }
    ASSERT_TRUE(fs::remove(file)) << file;
    test::RecordingObserver damaged;
    EXPECT_FALSE(ReindexOldTables(open, damaged));
    ASSERT_EQ(damaged.lines.size(), kTransferTables.size());
    for (std::size_t i = 0; i < kTransferTables.size(); ++i) {
        const bool isTp = std::string(kTransferTables[i]) == "TP";
        EXPECT_EQ(damaged.lines[i].find("...[OK]") == std::string::npos, isTp) << damaged.lines[i];
    }
}
