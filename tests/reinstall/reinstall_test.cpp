// The reinstallation core against the real server: runs over a small
// installation, read line by line from a recording observer.

#include "cluster.h"
#include "csv_file.h"
#include "db/dictionary.h"
#include "db/table.h"
#include "error_text.h"
#include "log_text.h"
#include "recording_observer.h"
#include "run.h"
#include "transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using namespace robyv;
using namespace robyv::reinstall;

namespace {

test::TestCluster& cluster() { return test::TestCluster::instance(); }

// Returns the whole file as one string. A file that cannot be opened yields an empty string rather
// than an exception, so a missing file shows up as a failed comparison.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Creates the parent directories first and writes in binary mode, so byte-order marks,
// Windows-1250 bytes and line ends reach the file unchanged.
void write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Reads a script from the bench folder of the source tree once and caches it by name in a static
// map. An empty script counts as not loaded, so it is read again on each call.
const std::string& benchScript(const char* name) {
    static std::map<std::string, std::string> scripts;
    auto& s = scripts[name];
    if (s.empty()) s = readFile(fs::path(ROBYV_SOURCE_DIR) / "bench" / name);
    return s;
}

// Maps each transfer table's name to its record count, so two databases can be compared in one
// equality check of the maps.
std::map<std::string, long long> counts(db::Connection& c) {
    std::map<std::string, long long> out;
    for (const char* t : kTransferTables) out[t] = db::Table(c, t).recordCount();
    return out;
}

// An installation below a fresh folder: DATA/RObyv-12 and DATA/RObyv-13, the
// tool's home with the shipped code-list files, an ads.ini of its own.
struct Installation {
    fs::path root = cluster().freshFolder("install");
    fs::path data = root / "DATA";
    // Kept as strings ending in a slash because the expected log lines are built by plain
    // concatenation, as in oldDir + "101/RObyv.add".
    std::string oldDir = (data / "RObyv-12").string() + "/";
    std::string newDir = (data / "RObyv-13").string() + "/";
    int made = 0;

    Installation() {
        fs::create_directories(oldDir);
        fs::create_directories(newDir);
    }

    // Points the tool at DATA with an ads.ini of this installation's own. Code-list creation is
    // replaced by a copy into newDir, and the lambda captures that string by value, so it does not
    // refer back to this object.
    RunContext context() const {
        RunContext c{ToolFiles(ROBYV_SOURCE_DIR, root / "ads.ini"), RObyvIni{data.string() + "/", 0},
                     cluster().secrets(), {}};
        c.makeCodeLists = [dir = newDir](const std::string&, RunObserver&) { cluster().codeListCopy(dir); };
        return c;
    }

    // A population database moved to dir/code, made through a scratch folder
    // whose code lists it is linked to.
    fs::path place(const std::string& dir, const std::string& code, int persons) {
        const fs::path scratch = root / ("scratch-" + std::to_string(++made));
        cluster().populationCopy(scratch);
        // With zero persons the population copy is moved as it is, since neither script runs;
        // fresh() relies on this to get a database without a generated register.
        if (persons > 0) {
            cluster().admin(scratch / "StatCis.add").runScript(benchScript("codelists.sql"));
            cluster().admin(scratch / "RObyv" / "RObyv.add")
                .runScript(benchScript("generate.sql"), {{"bench.persons", std::to_string(persons)}});
        }
        fs::rename(scratch / "RObyv", fs::path(dir) / code);
        return fs::path(dir) / code / "RObyv.add";
    }
    // An old database with a generated register, at 1.2 or (the dictionary
    // being the same) at 1.3.
    fs::path old(const std::string& code, int persons = 100, int minor = 2) {
        const fs::path p = place(oldDir, code, persons);
        // The version is written after the move. Minor 3 gives a database the run treats as
        // already at 1.3; the default 2 leaves it at 1.2.
        cluster().admin(p).execute("SELECT system.sp_modifydatabase('Version_Minor', $1)", {std::to_string(minor)});
        return p;
    }
    fs::path fresh(const std::string& code) { return place(newDir, code, 0); }

    // Writes the organisation list into DATA, which then decides which organisations a run visits
    // and in what order.
    void organisations(const std::string& text) { write(data / kOrganisationsFile, text); }
};

// The lines of one organisation's block, without its rulers and heading.
std::vector<std::string> block(const std::vector<std::string>& lines, const std::string& code) {
    // Finds the first line starting with the heading. rfind at position 0 is a prefix test, and
    // the closing bracket keeps code 10 from matching a heading for [101].
    const auto head = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.rfind("ORGANIZÁCIA : [" + code + "]", 0) == 0;
    });
    // A missing heading gives an empty block, which every expected vector then fails to match.
    if (head == lines.end()) return {};
    std::vector<std::string> out;
    // head + 2 steps over the heading and the ruler under it; collecting stops at the next ruler
    // or at the end of the log.
    for (auto it = head + 2; it != lines.end() && *it != kRuler; ++it) out.push_back(*it);
    return out;
}

// Builds the log line of a table copied without error, with the same count on both sides. For 42
// rows the count part reads " (   42 zázn.) -> ", right-aligned in five places.
std::string transferLine(const std::string& table, long long n, const std::string& file) {
    return Pad(table, 8) + Format(" (%5lld zázn.) -> ", n) + ".../" + Pad(ShortTableName(file), 28) +
           Format(" (%5lld zázn.)...", n) + "[OK]";
}

}  // namespace

TEST(Reinstall, RunOverAnInstallation) {
    Installation inst;
    const fs::path old101 = inst.old("101", 100, 3);  // its copy needs no upgrade
    const fs::path old102 = inst.old("102");
    const fs::path new102 = inst.fresh("102");  // at 1.3 already: used as it is
    inst.old("103", 0);
    const fs::path new103 = inst.fresh("103");
    const fs::path new105 = inst.fresh("105");  // no old database
    inst.old("106", 0);
    // A dictionary naming a database the server does not have, so connecting to 106's new database
    // must fail.
    write(fs::path(inst.newDir) / "106" / "RObyv.add", "[Dictionary]\nDatabase=no_such_database\n");
    inst.old("107", 0);  // its copy says 1.2 but is made as 1.3: the upgrade fails on it
    // The list fixes the set and order of organisations; 104 is listed but has no folder on either
    // side.
    inst.organisations("101;00300001;Obec Prvá\n102;00300002;Obec Druhá\n103;00300003;Obec Tretia\n"
                       "104;00300004;Obec Štvrtá\n105;00300005;Obec Piata\n106;00300006;Obec Šiesta\n"
                       "107;00300007;Obec Siedma\n");

    // a column only in the new table keeps its default; one only in the old is left behind
    db::Connection n102 = cluster().admin(new102);
    n102.execute("ALTER TABLE osoby ADD COLUMN novy text DEFAULT 'predvolené'");
    // The budovy identity sequence is set back to 1, so the insert near the end succeeds only if
    // the run moves it past the ids it copies.
    n102.execute("SELECT setval(pg_get_serial_sequence('public.budovy', 'idcisdomu'), 1)");
    cluster().admin(old102).execute("ALTER TABLE osoby ADD COLUMN len_stara integer DEFAULT 7");
    // a person already in the new database
    cluster().admin(new103).execute(
        "INSERT INTO osoby (rc1, rc2, priezv, meno) VALUES ('450101', '1234', 'Nováková', 'Anna')");

    test::RecordingObserver ui;
    ReinstallTool tool(inst.context());
    // askFirst is false, so nothing may be asked; the empty questions list below checks this.
    const RunReport report = tool.reinstall(ui, /*askFirst=*/false);
    const test::DumpOnFailure dump(ui);

    ASSERT_TRUE(report.started);
    ASSERT_EQ(report.organisations.size(), 7u);
    // Indexed in the list's order: only 101 and 102 get through, and each later organisation stops
    // on its own failure.
    const std::vector<bool> completed{true, true, false, false, false, false, false};
    for (std::size_t i = 0; i < completed.size(); ++i)
        EXPECT_EQ(report.organisations[i].completed, completed[i]) << report.organisations[i].organisation.code;
    EXPECT_FALSE(report.allCompleted());
    EXPECT_TRUE(ui.questions.empty());

    const auto& lines = ui.lines;
    // The log opens with a ruler, the dated heading, both directories and a ruler, then the
    // connection to the new code lists. It closes with a ruler, the end line and a ruler.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], kRuler);
    EXPECT_EQ(lines[1].rfind("REINŠTALÁCIA ÚDAJOV zo dňa : ", 0), 0u);
    EXPECT_EQ(lines[2], "Vstupný adresár dazabázy   : " + inst.oldDir);
    EXPECT_EQ(lines[3], "Výstupný adresár databázy  : " + inst.newDir);
    EXPECT_EQ(lines[4], kRuler);
    EXPECT_EQ(lines[5], "Pripájam databázu " + inst.newDir + "StatCis.add ... [OK]");
    EXPECT_EQ(lines[lines.size() - 3], kRuler);
    EXPECT_EQ(lines[lines.size() - 2].rfind("REINŠTALÁCIA UKONČENÁ : ", 0), 0u);
    EXPECT_EQ(lines.back(), kRuler);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ORGANIZÁCIA : [102] Obec Druhá"), lines.end());

    // 101: new database copied from the old dictionary, all seventeen tables across
    const std::string dir101 = inst.newDir + "101/";
    const std::vector<std::string> b101 = block(lines, "101");
    // Seven fixed lines come first: copy, connect, version of the copy, Osoby check, presence of
    // the old database, its connection and its version.
    ASSERT_GE(b101.size(), 10u);
    EXPECT_EQ(b101[0], "Kopírujem " + inst.oldDir + "101/RObyv.add do " + dir101 + "...[OK]");
    EXPECT_EQ(b101[1], "Pripájam databázu " + dir101 + "RObyv.add...[OK]");
    EXPECT_EQ(b101[2], "Kontrola čísla verzie DB " + dir101 + "RObyv.add...(v1.3)...[OK]");
    EXPECT_EQ(b101[3], "Kontrola tabuľky Osoby...[OK]");
    EXPECT_EQ(b101[4], "Kontrola existencie predchádzajúcej verzie DB...[OK]");
    EXPECT_EQ(b101[5], "Pripájam databázu " + inst.oldDir + "101/RObyv.add ... [OK]");
    // an old database of another version is only noted
    EXPECT_EQ(b101[6], "Kontrola čísla verzie DB " + inst.oldDir +
                           "101/RObyv.add ...[Chyba] - nesúhlasí číslo verzie databázy (v1.3) !");
    db::Connection o101 = cluster().admin(old101);
    const auto oldCounts = counts(o101);
    // Then one indexing line per table, the transfer heading, and one transfer line per table
    // carrying the old record count.
    std::vector<std::string> expected;
    for (const char* t : kTransferTables)
        expected.push_back(std::string("Indexujem: (") + t + ") " + inst.oldDir + "101/" + t + ".adt...[OK]");
    expected.push_back("PREVOD ÚDAJOV:");
    for (const char* t : kTransferTables) expected.push_back(transferLine(t, oldCounts.at(t), dir101 + t + ".adt"));
    EXPECT_EQ(std::vector<std::string>(b101.begin() + 7, b101.end()), expected);
    // The short name keeps only the two directories above the table file.
    EXPECT_EQ(ShortTableName(dir101 + "Osoby.adt"), "RObyv-13/101/Osoby.adt");
    // Non-zero counts keep the equality of counts from passing on empty tables alone.
    EXPECT_GT(oldCounts.at("Osoby"), 0);
    EXPECT_GT(oldCounts.at("VyradZP") + oldCounts.at("VyradTP"), 0);

    db::Connection n101 = cluster().admin(fs::path(dir101) / "RObyv.add");
    EXPECT_EQ(counts(n101), oldCounts);
    EXPECT_EQ(n101.execute("SELECT count(*) FROM psd").text(0, 0), "0");  // not transferred
    EXPECT_EQ(n101.execute("SELECT bool_and(skocis AND skocudzb AND udrzba AND skonazt = 0 "
                           "AND obyv512deti_od = '2016') FROM ocu").text(0, 0), "t");
    // the rows are the old ones, not just as many
    EXPECT_EQ(n101.execute("SELECT md5(string_agg(rc1 || rc2 || priezv, ',' ORDER BY rc1, rc2)) FROM osoby").text(0, 0),
              o101.execute("SELECT md5(string_agg(rc1 || rc2 || priezv, ',' ORDER BY rc1, rc2)) FROM osoby").text(0, 0));
    // triggers are on again after the organisation
    EXPECT_EQ(n101.execute("SELECT count(*) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                           "WHERE c.relnamespace = 'public'::regnamespace AND NOT t.tgisinternal "
                           "AND t.tgenabled = 'D'").text(0, 0), "0");
    // the link of the copy reaches the new version's code lists
    EXPECT_EQ(n101.execute("SELECT count(*) > 0 FROM LinkToStatCis.Obce").text(0, 0), "t");

    // 102: the existing new database is used unchanged; extra columns on either side
    const std::vector<std::string> b102 = block(lines, "102");
    ASSERT_GE(b102.size(), 2u);
    EXPECT_EQ(b102[0], "Pripájam databázu " + inst.newDir + "102/RObyv.add...[OK]");
    EXPECT_EQ(b102[5], "Kontrola čísla verzie DB " + inst.oldDir + "102/RObyv.add ...(v1.2)...[OK]");
    // The connection is a temporary that closes at the end of this statement; only the counts are
    // kept.
    const auto oldCounts102 = counts(*std::make_unique<db::Connection>(cluster().admin(old102)));
    // VyradZP's line ends the block, so the transfer went through to the end of the table list.
    EXPECT_EQ(b102.back(), transferLine("VyradZP", oldCounts102.at("VyradZP"), inst.newDir + "102/VyradZP.adt"));
    // novy exists only in the new table, so every copied row keeps the column default, while
    // len_stara has nowhere to go.
    EXPECT_EQ(n102.execute("SELECT count(*) FILTER (WHERE novy = 'predvolené') = count(*) FROM osoby").text(0, 0),
              "t");
    // The counts still match the old database despite the columns each side has alone.
    EXPECT_EQ(counts(n102), oldCounts102);
    // identities go on after the rows copied
    EXPECT_NO_THROW(n102.execute("INSERT INTO budovy (idobce, idcobce, cisdomu) "
                                 "SELECT idobce, idcobce, 99999 FROM budovy LIMIT 1"));

    const std::string s103 = inst.newDir + "103/RObyv.add";
    // The run stops at the Osoby check because the new database already holds a person, and that
    // person stays.
    EXPECT_EQ(block(lines, "103"), (std::vector<std::string>{
                                       "Pripájam databázu " + s103 + "...[OK]",
                                       "Kontrola čísla verzie DB " + s103 + "...(v1.3)...[OK]",
                                       "Kontrola tabuľky Osoby...Reinštalácia prerušená, tabuľka Osoby.adt nie je prázdna !"}));
    EXPECT_EQ(cluster().admin(new103).execute("SELECT count(*) FROM osoby").text(0, 0), "1");

    // 104 has no old database: one line, and no folder is made for it in the new directory.
    EXPECT_EQ(block(lines, "104"), std::vector<std::string>{"Databáza " + inst.oldDir +
                                                            "104/RObyv.add nenájdená ! Reinštalácia prerušená."});
    EXPECT_FALSE(fs::exists(fs::path(inst.newDir) / "104"));

    // 105 has only a new database. The missing file is reported, connecting fails with code 5004,
    // the version reads v0.0 and every table's indexing fails with the same code; no transfer
    // heading follows.
    const std::string s105 = inst.newDir + "105/RObyv.add", o105 = inst.oldDir + "105/RObyv.add";
    std::vector<std::string> e105{"Pripájam databázu " + s105 + "...[OK]",
                                  "Kontrola čísla verzie DB " + s105 + "...(v1.3)...[OK]",
                                  "Kontrola tabuľky Osoby...[OK]",
                                  "Kontrola existencie predchádzajúcej verzie DB...[Chyba] - súbor " + o105 + " nenájdený",
                                  "Pripájam databázu " + o105 + " ... " + AdsErrorText(5004),
                                  "Kontrola čísla verzie DB " + o105 + " ...[Chyba] - nesúhlasí číslo verzie databázy (v0.0) !"};
    for (const char* t : kTransferTables) e105.push_back(std::string("Indexujem: (") + t + ")..." + AdsErrorText(5004));
    EXPECT_EQ(block(lines, "105"), e105);

    // 106's dictionary names no database, so its block is just the failed connection.
    EXPECT_EQ(block(lines, "106"), std::vector<std::string>{"Pripájam databázu " + inst.newDir + "106/RObyv.add..." +
                                                            AdsErrorText(5004)});
    const std::string s107 = inst.newDir + "107/RObyv.add";
    // 107 is copied and connected, then the structure change to 1.3 fails and nothing after it
    // runs.
    EXPECT_EQ(block(lines, "107"),
              (std::vector<std::string>{"Kopírujem " + inst.oldDir + "107/RObyv.add do " + inst.newDir + "107/...[OK]",
                                        "Pripájam databázu " + s107 + "...[OK]",
                                        "Zmena štruktúry a verzie databázy RObyv na v1.3..." + AdsErrorText(0)}));
    EXPECT_EQ(cluster().admin(s107).version().minor, 2);  // left as it was

    // No message box appears in this run; the failures go to the log lines and the details.
    EXPECT_TRUE(ui.boxes.empty());
    // the server's own words behind the failures are kept for the log file
    EXPECT_FALSE(ui.details.empty());
    // the alias names the last organisation connected
    EXPECT_EQ(DataBasePath(inst.root / "ads.ini", "RObyv"), inst.newDir + "107/RObyv.add;D");
    // The code-list alias stays on the new directory's StatCis.add.
    EXPECT_EQ(DataBasePath(inst.root / "ads.ini", "StatCis"), inst.newDir + "StatCis.add;D");
}

TEST(Reinstall, AFailingTableIsLeftEmptyAndStopsTheTransfer) {
    Installation inst;
    const fs::path oldPath = inst.old("201", 100, 3);
    const fs::path newPath = inst.fresh("201");
    db::Connection source = cluster().admin(oldPath);
    db::Connection target = cluster().admin(newPath);
    // rows already there are emptied first; one old person breaks a rule of the new table
    target.execute("INSERT INTO osoby (rc1, rc2, priezv, meno) VALUES ('450101', '1234', 'Nováková', 'Anna')");
    // NOT VALID leaves the existing row unchecked, so the constraint applies only to the copied
    // rows and rejects any surname of six or more characters.
    target.execute("ALTER TABLE osoby ADD CONSTRAINT len_kratke CHECK (length(priezv) < 6) NOT VALID");
    const auto oldCounts = counts(source);

    test::RecordingObserver ui;
    ui.logAdd("before");
    const test::DumpOnFailure dump(ui);
    bool aliasWritten = false;
    // The source is handed over as a callable that returns the connection, here one already open.
    const SourceConnection from = [&]() -> db::Connection& { return source; };
    // The last argument is what records that the alias was written; after a failed table it must
    // not be called.
    EXPECT_FALSE(TransferTables(target, from, ui, [&] { aliasWritten = true; }));
    // Triggers disabled for the copy are enabled again even though the transfer failed.
    EXPECT_EQ(target.execute("SELECT count(*) FROM pg_trigger WHERE tgenabled = 'D'").text(0, 0), "0");

    // The transfer's own lines are the last ten, starting with its heading.
    const auto tail = std::vector<std::string>(ui.lines.end() - 10, ui.lines.end());
    EXPECT_EQ(tail[0], "PREVOD ÚDAJOV:");
    EXPECT_EQ(tail[1], "Mažem údaje v tabuľkách prevodu (Osoby)...[OK]");
    // The failure line names the full path of the target file, not the short name of successful
    // lines, and ends with the text for code 7200.
    EXPECT_EQ(tail.back(), Pad("Osoby", 8) + Format(" (%5lld zázn.) -> ", oldCounts.at("Osoby")) + "[Chyba]: " +
                               (newPath.parent_path() / "Osoby.adt").string() + "..." + AdsErrorText(7200));
    EXPECT_EQ(db::Table(target, "Osoby").recordCount(), 0);  // emptied, never half-filled
    // Okr_Def was copied in full before the failure; TP and VyradZP were never filled.
    EXPECT_EQ(db::Table(target, "Okr_Def").recordCount(), oldCounts.at("Okr_Def"));
    for (const char* later : {"TP", "VyradZP"}) EXPECT_EQ(db::Table(target, later).recordCount(), 0) << later;
    EXPECT_FALSE(aliasWritten);
    ASSERT_FALSE(ui.details.empty());
    // The server's own message, naming the constraint, reaches the details.
    EXPECT_NE(ui.details.back().find("len_kratke"), std::string::npos) << ui.details.back();
}

TEST(Reinstall, EmptyingWithItsVersionRefusal) {
    Installation inst;
    const fs::path filled = inst.old("301", 100, 3);
    // Moving the old folder into the new directory gives a 1.3 database that holds data.
    fs::rename(filled.parent_path(), fs::path(inst.newDir) / "301");  // a new database holding data
    // ZP is emptied by hand so that its check reports an empty table.
    cluster().admin(fs::path(inst.newDir) / "301" / "RObyv.add").execute("DELETE FROM zp");
    const fs::path oldOne = inst.fresh("302");
    // 302 is marked 1.2, so emptying refuses it on its version.
    cluster().admin(oldOne).execute("SELECT system.sp_modifydatabase('Version_Minor', '2')");
    inst.organisations("301;1;Obec Plná\n302;2;Obec Stará\n");
    // The Version entry in this file decides whether emptying is allowed.
    const fs::path info = inst.data / "versioninfo.inf";

    struct Refusal {
        const char* version;
        const char* warning;
    };
    // A version above 1.3 refuses at once, with a warning box, no question and the earlier log
    // left as it was.
    for (const Refusal r : {Refusal{"1.4.0.0", "Aktuálna verzia datbázy je v1.4. Vymazanie databázy v1.3 odmietnuté."},
                            Refusal{"2.0.0.0", "Aktuálna verzia datbázy je v2.0. Vymazanie databázy v1.3 odmietnuté."}}) {
        write(info, std::string("[RObyv]\nVersion=") + r.version + "\nDate=01.01.2026\n");
        test::RecordingObserver ui;
        // A line put there beforehand shows that a refused or declined run does not clear the log.
        ui.lines = {"previous log"};
        ReinstallTool tool(inst.context());
        EXPECT_FALSE(tool.empty(ui).started) << r.version;
        EXPECT_EQ(ui.boxTexts(BoxKind::Warning), std::vector<std::string>{r.warning});
        EXPECT_EQ(ui.lines, std::vector<std::string>{"previous log"});
        EXPECT_TRUE(ui.questions.empty());
    }

    // allowed ("1.10" counts as "1.1"): the question comes
    for (const char* version : {"1.3.0.0", "1.10.0.0"}) {
        write(info, std::string("[RObyv]\nVersion=") + version + "\n");
        test::RecordingObserver ui;
        ui.answer = false;  // declined: nothing happens
        ui.lines = {"previous log"};
        ReinstallTool tool(inst.context());
        EXPECT_FALSE(tool.empty(ui).started) << version;
        EXPECT_EQ(ui.questions, std::vector<std::string>{"Vymazať údaje z tabuliek a tým sprístupniť prevod údajov ?"})
            << version;
        EXPECT_EQ(ui.lines, std::vector<std::string>{"previous log"});
    }
    fs::remove(info);  // a missing file allows it
    test::RecordingObserver ui;
    const test::DumpOnFailure dump(ui);
    ReinstallTool tool(inst.context());
    const RunReport report = tool.empty(ui);
    ASSERT_TRUE(report.started);
    EXPECT_EQ(ui.lines[0], kRuler);
    EXPECT_EQ(ui.lines[1].rfind("VYMAZANIE ÚDAJOV zo dňa : ", 0), 0u);
    EXPECT_EQ(ui.lines[2], "Adresár databázy        : " + inst.newDir);
    EXPECT_EQ(ui.lines[ui.lines.size() - 2].rfind("VYMAZANIE ÚDAJOV UKONČENÉ : ", 0), 0u);

    const std::string dir301 = inst.newDir + "301/";
    const std::vector<std::string> b301 = block(ui.lines, "301");
    // Two opening lines, then one line per table: PSD and the seventeen transfer tables, so 2 + 18
    // = 20.
    ASSERT_EQ(b301.size(), 20u);
    EXPECT_EQ(b301[0], "Pripájam databázu " + dir301 + "RObyv.add...[OK]");
    EXPECT_EQ(b301[1], "Kontrola čísla verzie DB " + dir301 + "RObyv.add...(v1.3)...[OK]");
    EXPECT_EQ(b301[2], "Mažem údaje v tabuľke: " + dir301 + "PSD.adt...[OK]");
    EXPECT_EQ(b301[11], "Kontrola tabuľky: (ZP)...tabuľka je prázdna.");
    EXPECT_EQ(b301.back(), "Mažem údaje v tabuľke: " + dir301 + "Osoby.adt...[OK]");
    db::Connection emptied = cluster().admin(fs::path(dir301) / "RObyv.add");
    for (const char* t : kTransferTables) EXPECT_EQ(db::Table(emptied, t).recordCount(), 0) << t;
    EXPECT_EQ(emptied.execute("SELECT count(*) FROM pg_trigger WHERE NOT tgisinternal AND tgenabled = 'D'").text(0, 0),
              "0");

    const std::string s302 = inst.newDir + "302/RObyv.add";
    // 302 stops at the version check, two lines in.
    EXPECT_EQ(block(ui.lines, "302"),
              (std::vector<std::string>{"Pripájam databázu " + s302 + "...[OK]",
                                        "Kontrola čísla verzie DB " + s302 +
                                            "...[Chyba] - nesúhlasí číslo verzie databázy (v1.2) !"}));
    EXPECT_EQ(report.organisations.size(), 2u);
    EXPECT_FALSE(report.allCompleted());
}

TEST(Organisations, FileOrDirectoriesAndClearErrors) {
    const fs::path root = cluster().freshFolder("organisations");
    const std::string data = (root / "DATA").string() + "/", oldDir = data + "RObyv-12/";
    // nodict gets a directory but no RObyv.add.
    for (const char* code : {"20", "3", "100", "abc", "nodict"}) fs::create_directories(fs::path(oldDir) / code);
    for (const char* code : {"20", "3", "100", "abc"}) write(fs::path(oldDir) / code / "RObyv.add", "x");
    // Without a list file, each directory holding RObyv.add becomes an organisation, numeric codes
    // in numeric order ahead of the rest, with the code in the last field too; nodict is left out.
    EXPECT_EQ(ReadOrganisations(data, oldDir), (std::vector<Organisation>{{"3", "", "3"}, {"20", "", "20"},
                                                                          {"100", "", "100"}, {"abc", "", "abc"}}));

    // A UTF-8 byte-order mark is skipped, and a quoted field keeps its semicolon.
    write(fs::path(data) / kOrganisationsFile, "\xEF\xBB\xBF" "512;00312345;Obec Žiar\n77;1;\"Mesto; Dolné\"\n");
    EXPECT_EQ(ReadOrganisations(data, oldDir),
              (std::vector<Organisation>{{"512", "00312345", "Obec Žiar"}, {"77", "1", "Mesto; Dolné"}}));
    write(fs::path(data) / kOrganisationsFile, "512;00312345;Obec \x8Eiar\n");  // Windows-1250
    EXPECT_EQ(ReadOrganisations(data, oldDir), (std::vector<Organisation>{{"512", "00312345", "Obec Žiar"}}));

    struct Bad {
        const char* text;
        int line;
    };
    // Each bad list with the line it must be reported at, counting from 1 and counting the blank
    // line: a short line, a code climbing out of the directory, a repeated code, an absolute path.
    for (const Bad b : {Bad{"1;2;A\n2;3\n", 2}, Bad{"1;2;A\n\n../etc;3;B\n", 3}, Bad{"1;2;A\n1;3;B\n", 2},
                        Bad{"/abs;1;C\n", 1}}) {
        write(fs::path(data) / kOrganisationsFile, b.text);
        try {
            ReadOrganisations(data, oldDir);
            ADD_FAILURE() << "accepted: " << b.text;
        } catch (const CsvError& e) {
            EXPECT_EQ(e.line(), b.line) << b.text;
            // The error message must name the list file.
            EXPECT_NE(std::string(e.what()).find(kOrganisationsFile), std::string::npos) << e.what();
        }
    }

    // a malformed list starts no run: a box says why, the log stays
    test::RecordingObserver ui;
    ui.lines = {"previous log"};
    RunContext context{ToolFiles(root, root / "ads.ini"), RObyvIni{data, 0}, cluster().secrets(), {}};
    ReinstallTool tool(context);
    // No question comes although askFirst is true: the list fails before any asking.
    EXPECT_FALSE(tool.reinstall(ui, true).started);
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_EQ(ui.lines, std::vector<std::string>{"previous log"});
    ASSERT_EQ(ui.boxTexts(BoxKind::Error).size(), 1u);
    EXPECT_NE(ui.boxTexts(BoxKind::Error)[0].find("riadok 1"), std::string::npos);
}

TEST(CodeListCreator, FoundBesideTheProgramWhateverTheCurrentDirectory) {
    const fs::path before = fs::current_path();
    // The lookup is made from the root directory to show it does not depend on the current one,
    // which is restored before the check.
    fs::current_path("/");
    const fs::path program = CodeListCreatorProgram();
    fs::current_path(before);
    EXPECT_EQ(program, ProgramDir() / "Velmora13");

    const fs::path dir = cluster().freshFolder("creator");
    const fs::path fake = dir / "Velmora13";
    // The fake program writes its three arguments, joined by |, to a file args beside itself.
    write(fake, "#!/bin/sh\nprintf '%s|%s|%s' \"$1\" \"$2\" \"$3\" > \"$(dirname \"$0\")/args\"\n");
    // owner_all includes execute permission, so the script can be started.
    fs::permissions(fake, fs::perms::owner_all);
    test::RecordingObserver ui;
    // The path arrives without its ";D" suffix, followed by the number and RObyv.
    StartCodeListCreator(fake, "/x/DATA/RObyv-13/StatCis.add;D", 1, ui);
    EXPECT_EQ(readFile(dir / "args"), "/x/DATA/RObyv-13/StatCis.add|1|RObyv");
    // A missing program gives one error box, with a CRLF between its two sentences.
    StartCodeListCreator(dir / "missing" / "Velmora13", "/x/StatCis.add", 0, ui);
    EXPECT_EQ(ui.boxTexts(BoxKind::Error),
              std::vector<std::string>{"Súbor " + (dir / "missing" / "Velmora13").string() +
                                       " nenájdený !\r\nPravdepodobne nekompletná inštalácia programu !"});
}

TEST(Reinstall, KeysAreCheckedForTablesCopiedWithoutTriggers) {
    Installation inst;
    const fs::path oldPath = inst.old("401", 100, 3);
    const fs::path newPath = inst.fresh("401");
    db::Connection source = cluster().admin(oldPath);
    // an old database whose rule was lost: a residence of a person it does not have
    source.execute("ALTER TABLE tp DROP CONSTRAINT tp_osoby");
    source.execute("DROP TRIGGER IF EXISTS zz_ri_tp_osoby ON tp");
    // Changing rc2 of the row with the lowest ctid breaks its link to Osoby.
    source.execute("UPDATE tp SET rc2 = 'XXXX' WHERE ctid = (SELECT min(ctid) FROM tp)");
    db::Connection target = cluster().admin(newPath);

    test::RecordingObserver ui;
    const test::DumpOnFailure dump(ui);
    // The transfer must fail on TP, so the key is enforced even though the tables are copied
    // without triggers.
    EXPECT_FALSE(TransferTables(target, [&]() -> db::Connection& { return source; }, ui, [] {}));
    EXPECT_EQ(ui.lines.back().rfind(Pad("TP", 8), 0), 0u);
    EXPECT_NE(ui.lines.back().find("[Chyba]: " + (newPath.parent_path() / "TP.adt").string() + "..." +
                                   AdsErrorText(7200)),
              std::string::npos)
        << ui.lines.back();
    // TP is left empty, while Osoby, copied earlier, keeps its rows.
    EXPECT_EQ(db::Table(target, "TP").recordCount(), 0);
    EXPECT_GT(db::Table(target, "Osoby").recordCount(), 0);
}
