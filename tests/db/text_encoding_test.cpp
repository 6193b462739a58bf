// The register's text is Windows-1250: every text column of both databases
// refuses another character when it is written (refusal 2603 naming the
// column), whoever writes it, and `robyv check` lists what an older database
// holds outside it.

#include "cluster.h"
#include "codelists.h"
#include "db/errors.h"
#include "error.h"
#include "process.h"
#include "recording_observer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using namespace robyv;

namespace {

test::TestCluster& cluster() { return test::TestCluster::instance(); }

const fs::path kRobyv = fs::path(ROBYV_BINARY_DIR) / "apps" / "robyv";

struct Failure {
    std::string state, message;
};
Failure failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const DbError& e) {
        return {e.sqlState(), e.what()};
    }
    return {};
}

fs::path population(const std::string& name) {
    const fs::path dict = cluster().populationCopy(cluster().freshFolder(name));
    cluster().admin(dict).runScript(R"sql(
        INSERT INTO OcU (KodObce) VALUES ('999999');
        INSERT INTO Adresy (IdObce, CisDomu) VALUES ('999999', 1), ('999999', 2);
        UPDATE OcU SET IdAdresa = 1;
        INSERT INTO Osoby (RC1, RC2, Priezv, Meno, DatNar, ObcanSR)
        VALUES ('700101', '0001', 'Novák', 'Ján', '1970-01-01', true);
        INSERT INTO TP (RC1, RC2, IdAdresa, DatPrihl) VALUES ('700101', '0001', 1, '1990-01-01');
        SELECT sp_RA_Pobyty('700101', '0001');
    )sql");
    return dict;
}

// The text columns of a database's tables that lack the check.
constexpr const char* kUnguarded = R"sql(
    SELECT coalesce(string_agg(c.relname || '.' || a.attname, ', '), '')
      FROM pg_class c
      JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
     WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('r', 'p')
       AND a.atttypid IN ('bpchar'::regtype, 'varchar'::regtype, 'text'::regtype)
       AND NOT EXISTS (SELECT FROM pg_constraint k WHERE k.conrelid = c.oid AND k.contype = 'c'
                          AND k.conname = left(c.relname, 55) || '_win1250' AND a.attnum = ANY (k.conkey))
)sql";

}  // namespace

// The check's class is Windows-1250 exactly, as the server's own conversion
// knows it: every character the conversion maps passes, every other one of
// the first 12 288 code points (surrogates aside) is found.
TEST(TextEncoding, TheCheckKnowsExactlyTheCharactersOfWindows1250) {
    db::Connection c = cluster().admin(cluster().populationCopy(cluster().freshFolder("win1250-class")));
    c.runScript(R"sql(
        CREATE TEMP TABLE cp1250 (ch text PRIMARY KEY);
        DO $$
        BEGIN
            FOR b IN 1..255 LOOP
                BEGIN
                    INSERT INTO cp1250 VALUES (convert_from(decode(lpad(to_hex(b), 2, '0'), 'hex'), 'WIN1250'));
                EXCEPTION WHEN untranslatable_character OR character_not_in_repertoire THEN
                    NULL;
                END;
            END LOOP;
        END $$;
    )sql");
    EXPECT_EQ(c.execute("SELECT count(*) FROM cp1250").text(0, 0), "250");
    EXPECT_EQ(c.execute("SELECT coalesce(string_agg(to_hex(cp), ' '), '') FROM generate_series(1, 12287) cp "
                        " WHERE cp NOT BETWEEN 55296 AND 57343 "
                        "   AND system.mimo_win1250(chr(cp)) = EXISTS (SELECT FROM cp1250 WHERE ch = chr(cp))")
                  .text(0, 0),
              "");
}

// Every text column of both databases carries the check, and a write of
// another character, through a table, a procedure or a code list, is refused
// with 2603 naming the column; the register's own letters pass.
TEST(TextEncoding, EveryTextColumnRefusesOtherTextNamingIt) {
    const fs::path dict = population("win1250-columns");
    db::Connection pop = cluster().admin(dict);
    db::Connection codes = cluster().admin(dict.parent_path().parent_path() / "StatCis.add");
    EXPECT_EQ(pop.execute(kUnguarded).text(0, 0), "");
    EXPECT_EQ(codes.execute(kUnguarded).text(0, 0), "");
    EXPECT_EQ(pop.execute("SELECT count(*) FROM pg_constraint WHERE conname LIKE '%\\_win1250'").text(0, 0), "18");

    struct Case {
        std::string name;
        db::Connection* db;
        std::string sql;
        std::string message;  // empty: accepted
    };
    const std::string cTP =
        "SELECT * FROM sp_RA_cTP('800101', '1234', 'Ørsted', 'Hans', NULL, NULL, NULL, '1980-01-01', true, "
        "'Dánsko', NULL, NULL, 'M', false, true, 'Dánsko', NULL, false, 2, NULL, false, false, NULL, NULL, NULL, "
        "'800101', '1234')";
    const std::vector<Case> cases{
        {"a person's name (char)", &pop,
         "INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) VALUES ('800102', '1234', 'Жуков', 'Ivan', false)",
         "Text v stĺpci osoby.priezv obsahuje znak U+0416, ktorý kódovanie Windows-1250 nemá"},
        {"a residence's memo (text)", &pop, "UPDATE TP SET PoznI = 'ok 👍' WHERE RC1 = '700101'",
         "Text v stĺpci tp.pozni obsahuje znak U+1F44D, ktorý kódovanie Windows-1250 nemá"},
        {"a procedure's input", &pop, cTP,
         "Text v stĺpci osoby.priezv obsahuje znak U+00D8, ktorý kódovanie Windows-1250 nemá"},
        {"a code list", &codes, "INSERT INTO kraje (idkraj, nazkraj) VALUES ('9', 'Región Añasco')",
         "Text v stĺpci kraje.nazkraj obsahuje znak U+00F1, ktorý kódovanie Windows-1250 nemá"},
        {"the register's own letters", &pop,
         "UPDATE Osoby SET Priezv = 'Ľuboš Šťastný-Ďuriš', Meno = 'Ŕíä ôú €', Zastupca = '„ok“ – ‰ ™ ß Ő ű' "
         "WHERE RC1 = '700101'",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Failure f = failureOf([&] { c.db->execute(c.sql); });
        if (c.message.empty()) {
            EXPECT_EQ(f.state, "") << f.message;
        } else {
            EXPECT_EQ(f.state, "R2603");
            EXPECT_EQ(f.message, c.message);
        }
    }
    EXPECT_EQ(pop.execute("SELECT count(*) FROM Osoby").text(0, 0), "1");
}

// A session in the clients' encoding gets the refusal whole: it names the
// character by its code point, never by the character it could not show.
TEST(TextEncoding, AWindows1250SessionReadsTheRefusal) {
    const fs::path dict = population("win1250-session");
    db::Connection c = cluster().admin(dict);
    c.execute("SET client_encoding = 'WIN1250'");
    const Failure f = failureOf(
        [&] { c.execute("INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) VALUES ('800102', '1234', 'A', 'B', true)"); });
    EXPECT_EQ(f.state, "");
    // "Жуков" sent in UTF-8 bytes would not even reach the server from such a
    // session; a name it can send arrives and a refusal comes back readable
    c.execute("SET client_encoding = 'UTF8'");
    c.execute("INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) VALUES ('800103', '1234', 'C', 'D', true)");
    c.execute("SET client_encoding = 'WIN1250'");
    const Failure refused = failureOf([&] { c.execute("UPDATE Osoby SET Meno = chr(1046) WHERE RC1 = '800103'"); });
    EXPECT_EQ(refused.state, "R2603");
    // the message in Windows-1250 bytes: "stĺpci" with 0xE5 for "ĺ"
    EXPECT_EQ(refused.message, "Text v st\xE5pci osoby.meno obsahuje znak U+0416, ktor\xFD k\xF3" "dovanie Windows-1250 nem\xE1");
    // and the lists stay readable for it
    EXPECT_EQ(c.execute("SELECT count(*) FROM v_TP").rows(), 1);
    EXPECT_EQ(c.execute("SELECT * FROM Osoby").rows(), 3);
}

// The code lists' CSV fill: a UTF-8 file with a character outside the code
// page leaves its list empty and the log's detail names the column.
TEST(TextEncoding, ACodeListFileWithOtherTextIsRefusedNamingTheColumn) {
    using namespace robyv::reinstall;
    const fs::path home = cluster().freshFolder("win1250-csv");
    const std::string newDir = (home / "DATA" / "RObyv-13").string() + "/";
    ToolFiles files(home, home / "ads.ini");
    test::RecordingObserver ui;
    test::DumpOnFailure dump(ui);
    std::optional<db::Connection> connection;
    std::vector<std::string> tables;
    CodeListSession session{ui, files, cluster().local(), cluster().secrets().adminPassword, connection, tables};
    cluster().codeListCopy(newDir);
    WriteCodeListAlias(files.adsIni(), (home / "DATA").string());
    fs::create_directories(files.codeListCsv("Kraje").parent_path());
    std::ofstream(files.codeListCsv("Kraje"), std::ios::binary)
        << "1;01.01.1996;;01.01.1996;01.07.2016;Bratislavský kraj;Bratislavský;;;BA;1;SK010\n"
           "9;01.01.1996;;01.01.1996;01.07.2016;Región Añasco;Añasco;;;AN;9;XX000\n";
    const bool ok = CheckCodeListDatabase(session, InstallationDirs((home / "DATA").string()),
                                          [](const std::string&) { FAIL() << "not missing"; });
    ASSERT_TRUE(FillEmptyCodeLists(session, ok));
    bool named = false;
    for (const auto& d : ui.details)
        named = named || d.find("Text v stĺpci kraje.nazkraj obsahuje znak U+00F1") != std::string::npos;
    EXPECT_TRUE(named);
    db::Connection c = cluster().admin(fs::path(newDir) / "StatCis.add");
    EXPECT_EQ(c.execute("SELECT count(*) FROM kraje").text(0, 0), "0");
}

// An older database may hold such text: robyv check lists table, key, column
// and character, and writes nothing; a sound database gives no line.
TEST(TextEncoding, CheckListsWhatAnOlderDatabaseHolds) {
    const fs::path dict = population("win1250-check");
    const auto check = [&] { return RunProcess({kRobyv.string(), "check", dict.string()}, std::nullopt, {}); };
    const ProcessResult clean = check();
    EXPECT_EQ(clean.exitCode, 0) << clean.output;

    db::Connection c = cluster().admin(dict);
    c.runScript(R"sql(
        ALTER TABLE Osoby DROP CONSTRAINT osoby_win1250;
        ALTER TABLE TP DROP CONSTRAINT tp_win1250;
        ALTER TABLE Budovy DROP CONSTRAINT budovy_win1250;
        UPDATE Osoby SET Priezv = 'Жуков' WHERE RC1 = '700101';
        UPDATE TP SET PoznI = 'ok 👍' WHERE RC1 = '700101';
        INSERT INTO Budovy (IdObce, IdCObce, CisDomu) VALUES ('99999ñ', '0001', 1);
    )sql");
    const ProcessResult found = check();
    EXPECT_EQ(found.exitCode, 1);
    EXPECT_NE(found.output.find("osoby\t700101/0001\tpriezv\tU+0416\n"), std::string::npos) << found.output;
    EXPECT_NE(found.output.find("tp\t700101/0001\tpozni\tU+1F44D\n"), std::string::npos) << found.output;
    // a table without a primary key: the row's place
    EXPECT_NE(found.output.find("budovy\t(0,1)\tidobce\tU+00F1\n"), std::string::npos) << found.output;
    EXPECT_NE(found.output.find("3 hodnôt so znakmi mimo Windows-1250"), std::string::npos) << found.output;
    // the report's functions were put in for the run only
    c.execute("DROP FUNCTION system.text_mimo_win1250()");
    EXPECT_EQ(check().exitCode, 1);
    EXPECT_EQ(c.execute("SELECT to_regprocedure('system.text_mimo_win1250()') IS NULL").text(0, 0), "t");
}
