// A remote server reached over TCP with verified TLS only: the creators, the
// rights and the lockout, a client's logins, the reinstallation of a
// version-1.2 installation and its emptying, all there; and the servers that
// the settings do not let the tools trust, refused before anything is written.

#include "creation.h"
#include "db/connection.h"
#include "db/dictionary.h"
#include "error.h"
#include "process.h"
#include "recording_observer.h"
#include "run.h"
#include "servers.h"
#include "cluster.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;
using namespace robyv;

namespace {

// Every test here shares the one process-wide remote server, its authority and its secrets, built
// on the first call.
test::RemoteServer& remote() { return test::RemoteServer::instance(); }

// Runs a creator against the remote server for the given dictionary path and returns the outcome
// instead of throwing. The creator's messages are left in memo, so a test can search them for a
// reason. CreateOnRemote, by contrast, throws on any outcome but Created.
creation::Outcome create(const creation::CreatorDefinition& creator, const fs::path& path, test::TextObserver& memo) {
    return creation::RunCreation(creator, {path.string(), ServerKind::Remote, true}, remote().secrets(), memo);
}

// Reads a script from the source tree's bench folder whole and in binary, so its bytes reach the
// server unchanged.
std::string benchScript(const std::string& name) {
    std::ifstream in(fs::path(ROBYV_SOURCE_DIR) / "bench" / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Opens a dictionary on the remote server as the given user; a refusal surfaces as DbError, which
// errorOf turns into a value.
db::Connection login(const fs::path& dict, const std::string& user, const std::string& password) {
    return db::Connection::openDictionary(remote().remote(), dict, user, password);
}

// The superuser login with the generated admin password, used for setup and checks. It is not the
// organisation's "Admin" account, which logs in with adminInitialPassword.
db::Connection admin(const fs::path& dict) { return login(dict, db::kAdminUser, remote().secrets().adminPassword); }

// Returns the first column of the first row as text. Callers compare it with the server's own
// spelling, such as "t"/"f" for booleans and plain digits for counts.
std::string one(db::Connection& c, const std::string& sql, const db::Params& params = {}) {
    return std::string(c.execute(sql, params).text(0, 0));
}

// Runs f and hands back the DbError it threw, or nullopt if it succeeded, so a test can assert the
// failure and then check sqlState or clientCode. Exceptions of any other type still propagate.
std::optional<DbError> errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const DbError& e) {
        return e;
    }
    return std::nullopt;
}

// Both dictionaries of one organisation, made by the creators' engines on the
// remote server, the code lists filled with the generated lists.
struct Organisation {
    // The code-list dictionary file, StatCis.add in the case folder.
    fs::path statCis;
    // The population dictionary, in a RObyv subfolder beside StatCis.add; its views read the code
    // lists through LinkToStatCis.
    fs::path robyv;
};

// Built once on the first call and shared by every test that calls it, so one test sees what
// another changed, such as the users created in ClientLogsInAsPublicAdminAndAClerk. The steps run
// in order: the code-list dictionary, the population dictionary, the generated lists, then
// analysing the link.
const Organisation& created() {
    static const Organisation org = [] {
        const fs::path folder = remote().freshFolder("created");
        Organisation o{folder / "StatCis.add", folder / "RObyv" / "RObyv.add"};
        test::CreateOnRemote(creation::CodeListCreator(), o.statCis);
        test::CreateOnRemote(creation::PopulationCreator(), o.robyv);
        admin(o.statCis).runScript(benchScript("codelists.sql"));
        admin(o.robyv).execute("SELECT system.analyze_link('LinkToStatCis')");
        return o;
    }();
    return org;
}

}  // namespace

TEST(RemoteServer, BothCreatorsBuildTheirDictionariesThereOverVerifiedTls) {
    const Organisation& org = created();
    EXPECT_EQ(db::DictionaryFile::read(org.statCis).server, ServerKind::Remote);
    EXPECT_EQ(db::DictionaryFile::read(org.robyv).server, ServerKind::Remote);

    db::Connection a = admin(org.robyv);
    // pg_stat_ssl for this session's own backend shows whether the connection really runs over
    // TLS, not only whether the settings ask for it.
    EXPECT_EQ(one(a, "SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()"), "t");
    EXPECT_EQ(a.version().major, 1);
    EXPECT_EQ(a.version().minor, 3);
    // the link reaches this server's code-list database
    EXPECT_EQ(one(a, "SELECT count(*) > 0 FROM v_StatCis_Kraje"), "t");
    // the lockout module is the server's
    EXPECT_EQ(one(a, "SELECT count(*) FROM pg_settings WHERE name = 'robyv_lockout.max_failed_attempts'"), "1");
    // Only that the lockout status function can be called is checked; its rows are not.
    EXPECT_NO_THROW(a.execute("SELECT * FROM system.lockout_status()"));
    // and nobody but the administrator creates in public
    EXPECT_EQ(one(a, "SELECT has_schema_privilege('Power', 'public', 'CREATE')"), "f");
}

TEST(RemoteServer, ClientLogsInAsPublicAdminAndAClerk) {
    const Organisation& org = created();
    const Secrets& s = remote().secrets();

    // Public reads the code lists through the link but may not write.
    db::Connection pub = login(org.robyv, "Public", s.publicPassword);
    EXPECT_EQ(one(pub, "SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()"), "t");
    EXPECT_EQ(one(pub, "SELECT count(*) > 0 FROM v_StatCis_Okresy"), "t");
    const auto write = errorOf([&] { pub.execute("DELETE FROM Osoby"); });
    ASSERT_TRUE(write);
    // 42501 is PostgreSQL's insufficient_privilege, so the delete was refused by the rights and
    // not by some other error.
    EXPECT_EQ(write->sqlState(), "42501");

    const std::string clerk = "Referentka Remote", clerkPassword = "Pw-referent-1";
    const std::string locked = "Zamknuty Remote", lockedPassword = "Pw-zamknuty-1";
    {
        // The organisation's Admin account, with its initial password, creates both accounts. Only
        // the clerk is then used for normal work; the other account serves the lockout check.
        db::Connection adm = login(org.robyv, "Admin", s.adminInitialPassword);
        adm.execute("SELECT sp_CreateNewUser($1, $2, true, false, false)", {clerk, clerkPassword});
        adm.execute("SELECT sp_CreateNewUser($1, $2, false, false, false)", {locked, lockedPassword});
    }
    {
        db::Connection c = login(org.robyv, clerk, clerkPassword);
        EXPECT_EQ(one(c, "SELECT current_user"), clerk);
        EXPECT_EQ(one(c, "SELECT count(*) > 0 FROM v_StatCis_Obce"), "t");
        EXPECT_EQ(one(c, "SELECT count(*) FROM Osoby"), "0");
        // a clerk's own is no administrator's business
        const auto make = errorOf([&] { c.execute("SELECT sp_CreateNewUser('x', 'y', false, false, false)"); });
        // Only the failure is asserted, not its code.
        ASSERT_TRUE(make);
    }
    // the lockout counts over TLS as anywhere: five wrong passwords lock the account
    for (int i = 0; i < 5; ++i) {
        const auto e = errorOf([&] { login(org.robyv, locked, "wrong"); });
        ASSERT_TRUE(e);
        // Every wrong attempt, the fifth included, reports 7078. The lock shows only on the next
        // try, where the correct password is refused with 7113.
        EXPECT_EQ(e->clientCode(), 7078) << "attempt " << i + 1;
    }
    const auto refused = errorOf([&] { login(org.robyv, locked, lockedPassword); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->clientCode(), 7113);
    // The unlock runs on the superuser connection, after which the correct password is accepted
    // again.
    admin(org.robyv).execute("SELECT system.lockout_unlock($1::text)", {locked});
    EXPECT_NO_THROW(login(org.robyv, locked, lockedPassword));
}

TEST(RemoteServer, ReinstallsAVersion12InstallationAndEmptiesIt) {
    const fs::path root = remote().freshFolder("install-12");
    // The layout the reinstall tool reads: DATA/RObyv-12 holds one folder per organisation code,
    // and the copies appear in DATA/RObyv-13 under the same code.
    const fs::path data = root / "DATA", oldDir = data / "RObyv-12", newDir = data / "RObyv-13";
    fs::create_directories(oldDir);
    fs::create_directories(newDir);
    // Organisation codes mapped to their numbers of persons, so each copy can be checked against
    // its own count: 401 must hold 200 rows in Osoby, 402 must hold 120.
    const std::map<std::string, int> persons = {{"401", 200}, {"402", 120}};
    for (const auto& [code, n] : persons) {
        // Each organisation is built in its own scratch folder, and only its RObyv folder is then
        // moved under RObyv-12; the scratch code lists stay where they are.
        const fs::path scratch = root / ("scratch-" + code);
        test::CreateOnRemote(creation::CodeListCreator(), scratch / "StatCis.add");
        test::CreateOnRemote(creation::PopulationCreator(), scratch / "RObyv" / "RObyv.add");
        admin(scratch / "StatCis.add").runScript(benchScript("codelists.sql"));
        admin(scratch / "RObyv" / "RObyv.add")
            .runScript(benchScript("generate.sql"), {{"bench.persons", std::to_string(n)}});
        // The rows are generated first, and only then does the bench script make the database a
        // 1.2 one.
        admin(scratch / "RObyv" / "RObyv.add").runScript(benchScript("version-1.2.sql"));
        // The rename moves only the dictionary files. The database they name stays on the server,
        // which is why the old dictionary still opens at the end of the test.
        fs::rename(scratch / "RObyv", oldDir / code);
    }

    test::RecordingObserver ui;
    {
        // The data path ends with a slash, the same form the program's own RObyv.ini gets below.
        reinstall::RunContext context{reinstall::ToolFiles(ROBYV_SOURCE_DIR, root / "ads.ini"),
                                      reinstall::RObyvIni{data.string() + "/", 1}, remote().secrets(), {}};
        // The tool asks for new code lists through this hook; here they are created on the remote
        // server, and the observer goes unused.
        context.makeCodeLists = [&](const std::string& path, RunObserver&) {
            test::CreateOnRemote(creation::CodeListCreator(), path);
        };
        reinstall::ReinstallTool tool(context);
        // false: no confirmation is asked before the run.
        const reinstall::RunReport report = tool.reinstall(ui, false);
        ASSERT_EQ(report.organisations.size(), 2u);
        for (const auto& o : report.organisations) EXPECT_TRUE(o.completed) << o.organisation.code;
    }
    for (const auto& [code, n] : persons) {
        SCOPED_TRACE(code);
        db::Connection fresh = admin(newDir / code / "RObyv.add");
        EXPECT_EQ(fresh.version().minor, 3);
        EXPECT_EQ(one(fresh, "SELECT count(*) FROM Osoby"), std::to_string(n));
        EXPECT_EQ(one(fresh, "SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()"), "t");
        // the copy's link reaches the new code lists on the same server
        EXPECT_EQ(one(fresh, "SELECT count(*) > 0 FROM v_StatCis_Kraje"), "t");
    }

    // robyv empty, the program itself, on connection type 1
    std::ofstream(root / "RObyv.ini") << "[Params]\nDataPath=" << data.string() << "/\nConnType=1\n";
    // ROBYV_HOME points the real program at root, where RObyv.ini was just written; --yes answers
    // its question in advance.
    const ProcessResult r = RunProcess({std::string(ROBYV_BINARY_DIR) + "/apps/robyv", "empty", "--yes"},
                                       std::nullopt, {"ROBYV_HOME=" + root.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Emptying clears Osoby only in the 1.3 copies; the 1.2 originals keep their 200 and 120
    // persons.
    for (const auto& [code, n] : persons) {
        SCOPED_TRACE(code);
        db::Connection fresh = admin(newDir / code / "RObyv.add");
        EXPECT_EQ(one(fresh, "SELECT count(*) FROM Osoby"), "0");
        db::Connection old = admin(oldDir / code / "RObyv.add");
        EXPECT_EQ(one(old, "SELECT count(*) FROM Osoby"), std::to_string(n));
    }
}

// Servers that verify-full does not trust: each is refused with its reason in
// Slovak, and neither a dictionary file nor a database is made.
TEST(RemoteServer, RefusesAServerItCannotVerifyAndWritesNothing) {
    const fs::path dir = remote().freshFolder("untrusted");
    // A second authority that signed none of the shared server's certificates, so trusting only
    // this one must fail verification.
    const test::TestAuthority other = test::TestAuthority::make(dir, "other-ca");
    const int plainPort = test::FreeLoopbackPort();
    std::vector<std::string> conf = test::RegisterServerSettings(plainPort, dir / "plain" / "run");
    conf.insert(conf.end(), {"listen_addresses = '127.0.0.1'", "ssl = off"});
    // A server with TLS switched off, on its own port and socket folder, so a client that demands
    // verified TLS cannot proceed.
    const test::PgServer plain = test::PgServer::initialise(
        dir / "plain", plainPort, remote().secrets().adminPassword, conf,
        {"local all all scram-sha-256", "host all all 127.0.0.1/32 scram-sha-256"});

    struct Case {
        std::string name;
        std::string host;
        const test::PgServer* server;
        fs::path rootCert;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"another authority", "localhost", &remote().server(), other.cert,
         "nie je podpísaný certifikačnou autoritou zo súboru " + other.cert.string()},
        {"another host name", "127.0.0.1", &remote().server(), remote().authority().cert,
         "nie je vydaný pre meno 127.0.0.1"},
        {"no TLS at all", "localhost", &plain, remote().authority().cert,
         "nepodporuje šifrované spojenie (SSL/TLS)"},
    };
    // Lists all databases over the server's Unix socket with TLS disabled, so the broken ads.ini
    // has no effect on it. Comparing the list before and after each case shows that nothing was
    // created.
    const auto databases = [](const test::PgServer& s) {
        db::Connection c = db::Connection::openMaintenance(s.overSocket(), remote().secrets().adminPassword);
        return one(c, "SELECT string_agg(datname, ',' ORDER BY datname) FROM pg_database");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = databases(*c.server);
        {
            // Rewrites ads.ini for this case and puts the previous text back when the block ends,
            // which is before the list of databases is read again.
            const test::RemoteSettings settings(c.host, c.server->port(), "verify-full", c.rootCert);
            const auto e = errorOf([&] {
                db::Connection::openMaintenance(remote().remote(), remote().secrets().adminPassword);
            });
            ASSERT_TRUE(e);
            // The client code is 6420 in every case; only the reason text tells the cases apart.
            EXPECT_EQ(e->clientCode(), 6420);
            EXPECT_NE(std::string(e->what()).find(c.reason), std::string::npos) << e->what();

            // &c - cases.data() is the case's index (0, 1 or 2), so each case checks a path of its
            // own that no earlier case could have created.
            const fs::path path = dir / (std::to_string(&c - cases.data())) / "StatCis.add";
            test::TextObserver memo;
            EXPECT_EQ(create(creation::CodeListCreator(), path, memo), creation::Outcome::Failed);
            EXPECT_NE(memo.text.find(c.reason), std::string::npos) << memo.text;
            EXPECT_FALSE(fs::exists(path));
        }
        EXPECT_EQ(databases(*c.server), before);
    }
    // Rewrites the normal ads.ini, pointing at the shared server with verify-full, for the tests
    // that follow.
    remote().writeGoodSettings();
}
