#include "cluster.h"
#include "codelists.h"
#include "csv_file.h"
#include "db/dictionary.h"
#include "db/errors.h"
#include "db/table.h"
#include "error_text.h"
#include "recording_observer.h"
#include "text.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace robyv;
using namespace robyv::reinstall;

namespace {

test::TestCluster& cluster() { return test::TestCluster::instance(); }

void write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// One installation: the tool's home with its files, and the new version's
// directory holding a created code-list database.
struct Installation {
    fs::path home;
    InstallationDirs dirs;
    std::string newDir;
    ToolFiles files;
    test::RecordingObserver ui;
    std::optional<db::Connection> connection;
    std::vector<std::string> tables;
    CodeListSession session;

    explicit Installation(const std::string& name, bool withDatabase = true)
        : home(cluster().freshFolder(name)),
          dirs((home / "DATA").string()),
          newDir((home / "DATA" / "RObyv-13").string() + "/"),
          files(home, home / "ads.ini"),
          session{ui, files, cluster().local(), cluster().secrets().adminPassword, connection, tables} {
        if (withDatabase) cluster().codeListCopy(newDir);
        WriteCodeListAlias(files.adsIni(), (home / "DATA").string());
    }
    fs::path database() const { return fs::path(newDir) / "StatCis.add"; }
    std::string tableFile(const std::string& table) const { return newDir + table + ".adt"; }
    void csv(const std::string& table, const std::string& bytes) { write(files.codeListCsv(table), bytes); }
    long long count(const std::string& table) {
        db::Connection c = cluster().admin(database());
        return std::stoll(std::string(c.execute("SELECT count(*) FROM " + table).text(0, 0)));
    }
    bool run() {
        const bool ok = CheckCodeListDatabase(session, dirs, [](const std::string&) { FAIL() << "not missing"; });
        return FillEmptyCodeLists(session, ok);
    }
};

const std::vector<std::string> kTables{"cis0056", "IdO_BaKe", "IdObcPSC", "KatUz",  "Kraje",     "Obce",
                                       "Oblasti", "Okresy",   "POSTY",    "PSC_OBCE", "PSC_ULICE", "skoly",
                                       "StatyOSN", "StOkresy", "UzObv",   "VelkObce"};

}  // namespace

TEST(CodeLists, CheckTestsEveryTableAndFillReportsEachOne) {
    Installation inst("codelists-fill");
    // Windows-1250 with a line end of the Windows tools; the first line is data.
    inst.csv("Kraje",
             "1;01.01.1996;;01.01.1996;01.07.2016;Bratislavsk\xFD kraj;Bratislavsk\xFD;;;BA;1;SK010\r\n"
             "5;01.01.1996;;01.01.1996;01.07.2016;\x8Eilinsk\xFD kraj;\x8Eilinsk\xFD;;;ZA;3;SK031\r\n");
    // UTF-8 with a byte-order mark, one record.
    inst.csv("VelkObce", "\xEF\xBB\xBF" "0;do 199 obyvateľov\n");
    // UTF-8 without a mark, three records, a quoted field.
    inst.csv("cis0056", "1;;;;;muž;M;;;;;;\n2;;;;;žena;Ž;;;;;;\n3;;;;;\"iné; neurčené\";X;;;;;;\n");
    // A line with a field too few: the table stays empty.
    inst.csv("Oblasti", "1;;;;;Bratislavský kraj;;BA;SK01\n2;;;;;Západné Slovensko;;ZS\n");
    // A value longer than its column: the server refuses it, nothing stays.
    inst.csv("UzObv", "001;;;;;Mesto;\n0002;;;;;Obec;\n");
    // A list that holds rows already is left as it is, whatever its file says.
    cluster().admin(inst.database()).execute("INSERT INTO posty VALUES ('97401', 'Pošta', 'Banská Bystrica 1')");
    inst.csv("POSTY", "97701;Pošta;Brezno 1\n");

    ASSERT_TRUE(inst.run());

    std::vector<std::string> expected{
        "Pripájam databázu " + inst.newDir + "StatCis.add ... [OK]",
        "Kontrola verzie databázy StatCis...[OK]",
        "Databáza:  v1.3",
    };
    for (const auto& t : kTables) expected.push_back("Testujem: (" + t + ") " + inst.tableFile(t) + "...OK");
    expected.push_back("Test naplnenia štatistických číselníkov...");
    const std::string csvDir = inst.files.codeListCsvDir().string() + "/";
    for (const auto& t : kTables) {
        if (t == "cis0056") expected.push_back("Tabuľka " + inst.tableFile(t) + "...3 záznamy");
        else if (t == "Kraje") expected.push_back("Tabuľka " + inst.tableFile(t) + "...2 záznamy");
        else if (t == "VelkObce") expected.push_back("Tabuľka " + inst.tableFile(t) + "...1 záznam");
        else if (t == "Oblasti")
            expected.push_back("Tabuľka " + inst.tableFile(t) + "...[Chyba]: Súbor " + csvDir +
                               "Oblasti.csv, riadok 2: 8 polí namiesto 9");
        else if (t == "UzObv") {
            expected.push_back("Tabuľka " + inst.tableFile(t) + "...");
            expected.push_back(inst.tableFile(t) + "..." + AdsErrorText(7200));
        } else if (t != "POSTY")
            expected.push_back("[Chyba]: Súbor " + csvDir + t + ".csv nenájdený...");
    }
    EXPECT_EQ(inst.ui.lines, expected);
    EXPECT_TRUE(inst.ui.boxes.empty());

    EXPECT_EQ(inst.count("Kraje"), 2);
    EXPECT_EQ(inst.count("Oblasti"), 0);
    EXPECT_EQ(inst.count("UzObv"), 0);
    EXPECT_EQ(inst.count("POSTY"), 1);
    db::Connection c = cluster().admin(inst.database());
    // Text as written, whatever the file's encoding; empty fields are no value.
    EXPECT_EQ(c.execute("SELECT nazkraj::text FROM kraje WHERE idkraj = '5'").text(0, 0), "Žilinský kraj");
    EXPECT_EQ(c.execute("SELECT nazpls::text FROM cis0056 WHERE kodpol = '3'").text(0, 0), "iné; neurčené");
    EXPECT_EQ(c.execute("SELECT count(*) FROM kraje WHERE datkp IS NULL").text(0, 0), "2");
    EXPECT_EQ(c.execute("SELECT popis::text FROM velkobce").text(0, 0), "do 199 obyvateľov");

    // A second run finds the filled lists and fills only what is still empty.
    inst.ui.lines.clear();
    inst.csv("Oblasti", "1;;;;;Bratislavský kraj;;BA;SK01\n");
    ASSERT_TRUE(inst.run());
    EXPECT_EQ(inst.count("Oblasti"), 1);
    EXPECT_EQ(inst.count("Kraje"), 2);
}

// A code list with one line in the other encoding is refused at that line and
// stays empty; read as a whole in one encoding its other lines were garbled.
TEST(CodeLists, LineInAnotherEncodingIsRefusedAndTheListStaysEmpty) {
    struct Case {
        const char* fixture;
        int line;
        const char* encoding;  // the file's, by its other lines
    };
    const Case cases[] = {
        {"Oblasti-utf8-line3-cp1250.csv", 3, "UTF-8"},
        {"Oblasti-cp1250-line2-utf8.csv", 2, "Windows-1250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        Installation inst(std::string("codelists-mixed-") + std::to_string(c.line));
        fs::create_directories(inst.files.codeListCsvDir());
        fs::copy_file(fs::path(ROBYV_SOURCE_DIR) / "tests/fixtures/codelists" / c.fixture,
                      inst.files.codeListCsv("Oblasti"));
        inst.csv("VelkObce", "0;do 199 obyvateľov\n");
        ASSERT_TRUE(inst.run());
        const std::string csv = inst.files.codeListCsv("Oblasti").string();
        const auto& lines = inst.ui.lines;
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "Tabuľka " + inst.tableFile("Oblasti") + "...[Chyba]: Súbor " + csv + ", riadok " +
                                std::to_string(c.line) + ": text nie je v kódovaní súboru (" + c.encoding + ")"),
                  lines.end());
        EXPECT_EQ(inst.count("Oblasti"), 0);
        // The fill goes on with the next list.
        EXPECT_EQ(inst.count("VelkObce"), 1);
    }
}

// The fill's COPY from memory: rows in one or many pieces; a failure of the
// rows' maker or of the server ends the COPY and leaves the connection usable.
TEST(CopyIn, RowsInPiecesAndFailuresLeaveTheConnectionUsable) {
    Installation inst("codelists-copyin");
    db::Connection c = cluster().admin(inst.database());
    const std::string copy = "COPY public.velkobce (id2303, popis) FROM STDIN (FORMAT csv)";
    std::string text;
    AppendCsvLine(text, {"1", "a \"b\", c\nd"});
    AppendCsvLine(text, {"2", ""});
    // cut inside the quoted value: COPY takes its data in any pieces
    const std::vector<std::string> pieces{text.substr(0, 5), text.substr(5)};
    std::size_t next = 0;
    EXPECT_EQ(c.copyIn(copy,
                       [&](std::string& rows) {
                           rows = pieces[next++];
                           return next < pieces.size();
                       }),
              2);
    EXPECT_EQ(c.execute("SELECT popis::text FROM velkobce WHERE id2303 = '1'").text(0, 0), "a \"b\", c\nd");
    EXPECT_TRUE(c.execute("SELECT popis FROM velkobce WHERE id2303 = '2'").isNull(0, 0));

    EXPECT_THROW(c.copyIn(copy,
                          [](std::string& rows) -> bool {
                              rows = "3,x\n";
                              throw FileError("stop");
                          }),
                 FileError);
    try {
        c.copyIn(copy, [](std::string& rows) {
            rows = "4,y\n4,y,z\n";
            return false;
        });
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.clientCode(), db::kSqlError);
    }
    EXPECT_EQ(c.execute("SELECT count(*) FROM velkobce").text(0, 0), "2");
}

TEST(CodeLists, ShippedSampleFilesFillEveryList) {
    Installation inst("codelists-sample");
    fs::copy(fs::path(ROBYV_SOURCE_DIR) / "DEFAULT", inst.home / "DEFAULT", fs::copy_options::recursive);
    ASSERT_TRUE(inst.run());
    for (const auto& line : inst.ui.lines) EXPECT_EQ(line.find("[Chyba"), std::string::npos) << line;
    for (const auto& t : kTables) EXPECT_GT(inst.count(t), 0) << t;
    db::Connection c = cluster().admin(inst.database());
    EXPECT_EQ(c.execute("SELECT nazpls::text FROM obce WHERE idobce = '509094'").text(0, 0), "Heľpa");
}

TEST(CodeLists, VersionOfAnotherProgramStopsTheRun) {
    Installation inst("codelists-version");
    cluster().admin(inst.database()).execute("SELECT system.sp_modifydatabase('Version_Minor', '2')");
    EXPECT_FALSE(inst.run());
    ASSERT_EQ(inst.ui.lines.size(), 2u);
    EXPECT_EQ(inst.ui.lines[1], "Kontrola verzie databázy StatCis...[Chyba] - nesúhlasí číslo verzie databázy (v1.2) !");
    EXPECT_EQ(inst.ui.boxTexts(BoxKind::Error),
              std::vector<std::string>{"[Chyba] - nesúhlasí číslo verzie databázy (v1.2) !"});
}

// A creation that did not end leaves 0.0: the line below says how to start again.
TEST(CodeLists, AnUnfinishedDatabaseSaysHowToStartAgain) {
    Installation inst("codelists-unfinished");
    db::Connection c = cluster().admin(inst.database());
    c.execute("SELECT system.sp_modifydatabase('Version_Major', '0')");
    c.execute("SELECT system.sp_modifydatabase('Version_Minor', '0')");
    EXPECT_FALSE(inst.run());
    ASSERT_EQ(inst.ui.lines.size(), 3u);
    EXPECT_EQ(inst.ui.lines[1], "Kontrola verzie databázy StatCis...[Chyba] - nesúhlasí číslo verzie databázy (v0.0) !");
    EXPECT_EQ(inst.ui.lines[2], db::UnfinishedAdvice(CutAtSemicolon(inst.dirs.codeListDatabase()), "Tolvask13"));
    EXPECT_NE(inst.ui.lines[2].find("robyv drop " + inst.database().string()), std::string::npos) << inst.ui.lines[2];
    EXPECT_EQ(inst.ui.boxTexts(BoxKind::Error),
              std::vector<std::string>{"[Chyba] - nesúhlasí číslo verzie databázy (v0.0) !"});
}

TEST(CodeLists, TableInUseIsReportedAndTheCheckGoesOn) {
    Installation inst("codelists-inuse");
    db::Connection other = cluster().admin(inst.database());
    const db::Table held(other, "Obce");
    EXPECT_TRUE(CheckCodeListDatabase(inst.session, inst.dirs, [](const std::string&) {}));
    const auto& lines = inst.ui.lines;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Testujem: (Obce)..." + AdsErrorText(7008)), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Testujem: (Okresy) " + inst.tableFile("Okresy") + "...OK"),
              lines.end());
}

TEST(CodeLists, MissingDatabaseIsMadeFirstThenConnected) {
    Installation inst("codelists-missing", /*withDatabase=*/false);
    std::vector<std::string> made;
    // The creator is not there: the connection that follows fails.
    EXPECT_FALSE(CheckCodeListDatabase(inst.session, inst.dirs, [&](const std::string& p) { made.push_back(p); }));
    EXPECT_EQ(made, std::vector<std::string>{inst.newDir + "StatCis.add"});
    ASSERT_EQ(inst.ui.lines.size(), 1u);
    EXPECT_EQ(inst.ui.lines[0].rfind("Pripájam databázu " + inst.newDir + "StatCis.add ... ", 0), 0u);
    EXPECT_NE(inst.ui.lines[0].find("[Kód:"), std::string::npos);

    // Made by the creator (here: a copy of a created one), the fill goes on.
    inst.ui.lines.clear();
    EXPECT_TRUE(CheckCodeListDatabase(inst.session, inst.dirs,
                                      [&](const std::string&) { cluster().codeListCopy(inst.newDir); }));
    EXPECT_EQ(inst.ui.lines.at(0), "Pripájam databázu " + inst.newDir + "StatCis.add ... [OK]");
}
