// Every example of the client developers' guide (docs/clients.md) runs as
// written: its SQL blocks in psql, its Python blocks with psycopg, each on a
// municipality of its own as a clerk who writes.

#include "cluster.h"
#include "db/dictionary.h"
#include "process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace robyv;

namespace {

test::TestCluster& cluster() { return test::TestCluster::instance(); }

// One fenced block of the guide: language is the fence's tag without its backticks, text is the
// block's body, and line is the number of the opening fence line.
struct Example {
    std::string language, text;
    int line = 0;
};

std::vector<Example> examples() {
    std::ifstream in(fs::path(ROBYV_SOURCE_DIR) / "docs" / "clients.md");
    std::vector<Example> out;
    std::string line;
    std::optional<Example> open;
    // Lines are counted from 1. A fence opens a block only while none is open, and other tags such
    // as "```bash" never open one. A block still open at end of file is dropped.
    for (int n = 1; std::getline(in, line); ++n) {
        if (!open && (line == "```sql" || line == "```python")) {
            open = Example{line.substr(3), "", n};
        } else if (open && line == "```") {
            out.push_back(*open);
            open.reset();
        } else if (open) {
            // getline strips the line end, so it is added back to keep the script's lines apart.
            open->text += line + "\n";
        }
    }
    return out;
}

// Ján (700101/0001) and Eva (750202/0002) with permanent residences, and a
// clerk in Power; the clerk's connection parameters.
db::ConnectionParameters municipalityWithClerk(const std::string& name) {
    const fs::path dict = cluster().populationCopy(cluster().freshFolder(name));
    db::Connection admin = cluster().admin(dict);
    admin.runScript(R"sql(
        INSERT INTO OcU (KodObce) VALUES ('999999');
        INSERT INTO Adresy (IdObce, CisDomu) VALUES ('999999', 1), ('999999', 2);
        UPDATE OcU SET IdAdresa = 1;
        INSERT INTO Osoby (RC1, RC2, Priezv, Meno, DatNar, ObcanSR)
        VALUES ('700101', '0001', 'Novák', 'Ján', '1970-01-01', true),
               ('750202', '0002', 'Nová', 'Eva', '1975-02-02', true);
        INSERT INTO TP (RC1, RC2, IdAdresa, DatPrihl)
        VALUES ('700101', '0001', 1, '1990-01-01'), ('750202', '0002', 2, '1995-01-01');
        SELECT sp_RA_Pobyty('700101', '0001'), sp_RA_Pobyty('750202', '0002');
    )sql");
    // The process id and the municipality's name keep each clerk's login apart from the others.
    const std::string user = "guide-" + std::to_string(getpid()) + "-" + name, password = "Pw-guide-" + name;
    admin.execute("SELECT sp_CreateNewUser($1, $2, true, false, false)", {user, password});
    return cluster().local().parameters(db::DictionaryFile::read(dict).database, user, password);
}

// Gives the first value with that key, or an empty string if there is none.
std::string valueOf(const db::ConnectionParameters& p, const std::string& key) {
    for (const auto& [k, v] : p)
        if (k == key) return v;
    return "";
}

}  // namespace

TEST(ClientsGuide, EveryExampleRunsAsWritten) {
    const std::vector<Example> all = examples();
    // Fewer than six blocks means the guide was not read as expected, so the test stops here.
    ASSERT_GE(all.size(), 6u);
    int n = 0;
    for (const Example& e : all) {
        SCOPED_TRACE("docs/clients.md:" + std::to_string(e.line) + " (" + e.language + ")");
        const db::ConnectionParameters p = municipalityWithClerk("guide" + std::to_string(++n));
        const fs::path file = cluster().freshFolder("guide-example") / (e.language == "sql" ? "x.sql" : "x.py");
        // The temporary stream closes at the end of the statement, so the script is fully written
        // before it runs.
        std::ofstream(file) << e.text;
        ProcessResult r;
        if (e.language == "sql") {
            // -X skips any psqlrc, and ON_ERROR_STOP=1 makes the first failing statement give a
            // non-zero exit code.
            r = RunProcess({(db::LocalServer::binDirectory() / "psql").string(), "-X", "-q", "-v", "ON_ERROR_STOP=1",
                            "-f", file.string()},
                           std::nullopt,
                           {"PGHOST=" + valueOf(p, "host"), "PGPORT=" + valueOf(p, "port"),
                            "PGDATABASE=" + valueOf(p, "dbname"), "PGUSER=" + valueOf(p, "user"),
                            "PGPASSWORD=" + valueOf(p, "password")});
        } else {
            std::string dsn;
            for (const auto& [k, v] : p) {
                if (k == "options" || k == "application_name") continue;
                std::string quoted;
                // The value is quoted in libpq's key='value' form: a quote or backslash gets a
                // leading backslash, so O'x becomes 'O\'x'. Each pair ends with a space.
                for (char c : v) quoted += (c == '\'' || c == '\\') ? std::string("\\") + c : std::string(1, c);
                dsn += k + "='" + quoted + "' ";
            }
            r = RunProcess({"/usr/bin/python3", file.string()}, std::nullopt, {"ROBYV_DSN=" + dsn});
        }
        // A failing example shows the process's output.
        EXPECT_EQ(r.exitCode, 0) << r.output;
    }
}
