#include "codelists.h"

#include "csv_file.h"
#include "db/dictionary.h"
#include "db/table.h"
#include "error_text.h"
#include "log_text.h"
#include "register_tables.h"
#include "server_checks.h"
#include "text.h"

#include <algorithm>
#include <array>

namespace fs = std::filesystem;

namespace robyv::reinstall {
namespace {

// The code lists' own spelling; the server keeps names in lower case.
constexpr const auto& kSpelling = kCodeListTables;

db::Connection& connect(CodeListSession& s, const std::string& path) {
    s.connection.reset();
    s.connection.emplace(
        db::Connection::openDictionary(s.server, CutAtSemicolon(path), db::kAdminUser, s.adminPassword));
    return *s.connection;
}

void listTables(CodeListSession& s) {
    std::vector<std::string> names;
    for (const std::string& n : s.connection->tableNames()) names.push_back(CodeListTableName(n));
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return AsciiLower(a) < AsciiLower(b); });
    s.tables = std::move(names);
}

bool listed(const std::string& name) {
    return name.rfind("v_", 0) != 0;  // views and their kin, by the prefix as written
}

// The table's file in its dictionary's folder, as the log names tables.
std::string tableFile(const db::Connection& c, const std::string& name) {
    return db::TableFile(c.dictionaryPath(), name);
}

// The CSV file of a table: its name as listed, else the same name in any
// letter case (the files come from systems that ignore case).
fs::path csvFileOf(const ToolFiles& files, const std::string& table) {
    const fs::path exact = files.codeListCsv(table);
    std::error_code ec;
    if (fs::exists(exact, ec)) return exact;
    const std::string wanted = AsciiLower(table + ".csv");
    for (const auto& entry : fs::directory_iterator(files.codeListCsvDir(), ec))
        if (AsciiLower(entry.path().filename().string()) == wanted) return entry.path();
    return exact;
}

// Names are kept in lower case on the server.
std::string quoted(const db::Connection& c, const std::string& name) { return c.quoteIdentifier(AsciiLower(name)); }

// The records streamed with COPY, in one transaction with the statistics, so
// that a table is filled whole or stays empty. An empty field is no value, as
// in the code lists' own files.
void insertRecords(db::Connection& c, db::Table& table, const std::vector<CsvRecord>& records) {
    std::string columns;
    for (const db::Field& f : table.fields()) {
        if (!columns.empty()) columns += ", ";
        columns += quoted(c, f.name);
    }
    constexpr std::size_t kChunk = 64 * 1024;
    auto next = records.begin();
    db::Transaction t(c);
    c.copyIn("COPY " + table.qualifiedName() + " (" + columns + ") FROM STDIN (FORMAT csv)", [&](std::string& rows) {
        while (next != records.end() && rows.size() < kChunk) AppendCsvLine(rows, (next++)->fields);
        return next != records.end();
    });
    // Fresh statistics: the views over the code lists plan with them.
    c.execute("ANALYZE " + table.qualifiedName());
    t.commit();
}

void fillTable(CodeListSession& s, db::Connection& c, db::Table& table, const fs::path& csv) {
    s.ui.logAdd(Format("Tabuľka %s...", table.fullFileName().c_str()));
    std::vector<CsvRecord> records;
    try {
        records = ReadCsvFile(csv);
        RequireFieldCount(records, table.fields().size(), csv.string());
    } catch (const FileError& e) {
        s.ui.logAppendLast(std::string("[Chyba]: ") + e.what());
        return;
    }
    if (CsvFieldDefOf(table, s.ui).empty()) {
        s.ui.logAppendLast("[Chyba]: tabuľka má stĺpec iného typu ako text, nenaplnená");
        return;
    }
    insertRecords(c, table, records);
    const long long count = table.recordCount();
    s.ui.logAppendLast(Format("%lld %s", count, RecordsWord(static_cast<int>(count)).c_str()));
}

}  // namespace

std::string CodeListTableName(const std::string& serverName) {
    for (const char* spelled : kSpelling)
        if (AsciiLower(spelled) == AsciiLower(serverName)) return spelled;
    return serverName;
}

bool CheckCodeListDatabase(CodeListSession& s, const InstallationDirs& dirs, const MakeCodeListDatabase& makeMissing) {
    const std::string path = dirs.codeListDatabase();
    std::error_code ec;
    if (!fs::exists(CutAtSemicolon(path), ec)) makeMissing(path);
    if (s.connection && s.connection->dictionaryPath() != fs::path(CutAtSemicolon(path))) s.connection.reset();

    if (!s.connection) {
        s.ui.logAdd("Pripájam databázu " + path + " ... ");
        try {
            connect(s, path);
            s.ui.logAppendLast("[OK]");
        } catch (const Error& e) {
            s.ui.logAppendLast(ErrorText(e, s.ui, true));
            return false;
        }
    }
    db::Connection& c = *s.connection;

    s.ui.logAdd("Kontrola verzie databázy StatCis...");
    try {
        const Version v = c.version();
        const Version program = ThisProgram().number;
        if (v.major != program.major || v.minor != program.minor) {
            const std::string text = Format("[Chyba] - nesúhlasí číslo verzie databázy (v%d.%d) !", v.major, v.minor);
            s.ui.logAppendLast(text);
            // 0.0: a creation that did not end; say how to start again.
            const std::string advice = v == Version{} ? db::UnfinishedAdvice(CutAtSemicolon(path), "Tolvask13") : "";
            if (!advice.empty()) s.ui.logAdd(advice);
            s.ui.messageBox(BoxKind::Error, text, advice);
            return false;
        }
        s.ui.logAppendLast("[OK]");
        // Opened by path, the connection has no alias name.
        s.ui.logAdd(Format("Databáza: %s v%d.%d", "", v.major, v.minor));
        listTables(s);
    } catch (const Error& e) {
        s.ui.logAppendLast(ErrorText(e, s.ui, false));
        return false;
    }

    for (const std::string& name : s.tables) {
        if (!listed(name)) continue;
        s.ui.logAdd("Testujem: (" + name + ")" + "...");
        std::string text;
        try {
            const db::Table table(c, name, /*exclusive=*/true);
            text = "Testujem: (" + name + ") " + table.fullFileName() + "...OK";
        } catch (const Error& e) {
            text = "Testujem: (" + name + ")" + "..." + ErrorText(e, s.ui, false);
        }
        s.ui.logReplaceLast(text);
    }
    return true;
}

bool FillEmptyCodeLists(CodeListSession& s, bool ok) {
    if (!ok) return false;
    const std::string path = DataBasePath(s.files.adsIni(), "StatCis");
    s.ui.logAdd("Test naplnenia štatistických číselníkov...");

    if (!s.connection) {
        s.ui.logAdd("Pripájam databázu " + path + " ... ");
        try {
            connect(s, path);
            s.ui.logAppendLast("OK");
        } catch (const Error& e) {
            s.ui.logAppendLast(ErrorText(e, s.ui, true));
            return false;
        }
    }
    db::Connection& c = *s.connection;

    if (s.tables.empty()) {
        s.ui.logAdd("Zisťujem zoznam tabuliek pre StatCis...");
        try {
            listTables(s);
            s.ui.logAppendLast(Format("(%d)", static_cast<int>(s.tables.size())));
        } catch (const Error& e) {
            s.ui.logAppendLast(ErrorText(e, s.ui, true));
            return false;
        }
    }

    int done = 0;
    for (const std::string& name : s.tables) {
        s.ui.progress("Test naplnenia štatistických číselníkov", done++, static_cast<long long>(s.tables.size()));
        if (!listed(name)) continue;
        try {
            db::Table table(c, name);
            if (table.recordCount() != 0) continue;  // a filled list is never completed or replaced
            const fs::path csv = csvFileOf(s.files, name);
            std::error_code ec;
            if (!fs::exists(csv, ec)) {
                s.ui.logAdd(Format("[Chyba]: Súbor %s nenájdený...", csv.string().c_str()));
                continue;
            }
            fillTable(s, c, table, csv);
        } catch (const DbError& e) {
            // The line first: the server's words belong to it, not to the one above.
            s.ui.logAdd(tableFile(c, name) + "...");
            s.ui.logAppendLast(ErrorText(e, s.ui, false));
        }
    }
    s.ui.progress("Test naplnenia štatistických číselníkov", done, static_cast<long long>(s.tables.size()));
    return ok;
}

}  // namespace robyv::reinstall
