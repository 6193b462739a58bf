// Runs every .sql test file (pgTAP) in a fresh copy of the created databases.
// The test files are the top level of each group's folder; what they share
// lies in subfolders (e.g. population/setup/), pulled in with psql's \ir.

#include "cluster.h"
#include "db/dictionary.h"
#include "process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace fs = std::filesystem;
using namespace robyv;

namespace {

struct SqlFile {
    std::string group;  // population or codelist
    fs::path path;
};

std::vector<SqlFile> sqlFiles() {
    std::vector<SqlFile> files;
    for (const char* group : {"population", "codelist"}) {
        const fs::path dir = fs::path(ROBYV_SQL_TEST_DIR) / group;
        if (!fs::exists(dir)) continue;
        // not recursive: the shared pieces in subfolders are no tests of their own
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && e.path().extension() == ".sql") files.push_back({group, e.path()});
    }
    std::sort(files.begin(), files.end(), [](const SqlFile& a, const SqlFile& b) { return a.path < b.path; });
    return files;
}

void PrintTo(const SqlFile& f, std::ostream* os) { *os << f.group << "/" << f.path.filename().string(); }

class SqlTest : public ::testing::TestWithParam<SqlFile> {};

TEST_P(SqlTest, Passes) {
    auto& cluster = test::TestCluster::instance();
    const SqlFile& f = GetParam();
    const fs::path folder = cluster.freshFolder(f.path.stem().string());
    const fs::path dict = f.group == "population" ? cluster.populationCopy(folder) : cluster.codeListCopy(folder);
    cluster.admin(dict).execute("CREATE EXTENSION IF NOT EXISTS pgtap");

    const db::LocalServer server = cluster.local().local();
    const ProcessResult r = RunProcess(
        {(db::LocalServer::binDirectory() / "psql").string(), "-X", "-q", "-t", "-A", "-v", "ON_ERROR_STOP=1", "-f",
         f.path.string()},
        std::nullopt,
        {"PGHOST=" + server.socketDirectory().string(), "PGPORT=" + std::to_string(server.port()),
         "PGDATABASE=" + db::DictionaryFile::read(dict).database, "PGUSER=AdsSys",
         "PGPASSWORD=" + cluster.secrets().adminPassword});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    static const std::regex notOk(R"(^not ok)", std::regex::multiline);
    static const std::regex looksLike(R"(^# Looks like)", std::regex::multiline);
    EXPECT_FALSE(std::regex_search(r.output, notOk)) << r.output;
    EXPECT_FALSE(std::regex_search(r.output, looksLike)) << r.output;
    EXPECT_NE(r.output.find("ok "), std::string::npos) << "no test ran\n" << r.output;
}

std::string nameOf(const ::testing::TestParamInfo<SqlFile>& info) {
    std::string n = info.param.group + "_" + info.param.path.stem().string();
    std::replace_if(n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return n;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Files, SqlTest, ::testing::ValuesIn(sqlFiles()), nameOf);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SqlTest);
