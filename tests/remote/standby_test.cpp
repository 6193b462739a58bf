// A hot standby of the remote server, made by pg_basebackup -R, serving the
// register's reads: the views, the lookups and the code lists through the
// link, which reaches the standby's own code-list database. Writes there are
// refused as a missing right.

#include "cluster.h"
#include "creation.h"
#include "db/connection.h"
#include "error.h"
#include "error_text.h"
#include "servers.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace robyv;

namespace {

test::RemoteServer& remote() { return test::RemoteServer::instance(); }

std::string benchScript(const std::string& name) {
    std::ifstream in(fs::path(ROBYV_SOURCE_DIR) / "bench" / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

db::Connection login(const fs::path& dict, const std::string& user, const std::string& password) {
    return db::Connection::openDictionary(remote().remote(), dict, user, password);
}

db::Connection admin(const fs::path& dict) { return login(dict, db::kAdminUser, remote().secrets().adminPassword); }

std::string one(db::Connection& c, const std::string& sql, const db::Params& params = {}) {
    return std::string(c.execute(sql, params).text(0, 0));
}

// Waits until the standby has replayed what the primary has written so far.
// The insert position, not the write position: with asynchronous commit the
// last commit's record may not be written yet when this asks.
void caughtUp(db::Connection& primary, db::Connection& standby) {
    const std::string lsn = one(primary, "SELECT pg_current_wal_insert_lsn()::text");
    for (int i = 0; i < 600; ++i) {
        if (one(standby, "SELECT pg_last_wal_replay_lsn() >= $1::pg_lsn", {lsn}) == "t") return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    FAIL() << "the standby did not reach " << lsn;
}

}  // namespace

TEST(HotStandby, ServesViewsLookupsAndItsOwnCodeListsAndRefusesWrites) {
    if (geteuid() != 0) GTEST_SKIP() << "a standby beside its primary needs a mount namespace of its own (root)";
    const fs::path folder = remote().freshFolder("standby-org");
    const fs::path statCis = folder / "StatCis.add", robyv = folder / "RObyv" / "RObyv.add";
    test::CreateOnRemote(creation::CodeListCreator(), statCis);
    test::CreateOnRemote(creation::PopulationCreator(), robyv);
    admin(statCis).runScript(benchScript("codelists.sql"));
    admin(robyv).runScript(benchScript("generate.sql"), {{"bench.persons", "300"}});
    admin(robyv).execute("SELECT system.analyze_link('LinkToStatCis')");

    // the standby logs in for replication as the role made for it, over TLS
    const fs::path dir = remote().freshFolder("standby");
    const fs::path pass = dir / "replication.pass";
    {
        std::ofstream(pass) << "localhost:" << remote().port() << ":replication:replication:"
                            << remote().replicationPassword() << "\n";
        fs::permissions(pass, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
        if (chown(pass.c_str(), getpwnam("postgres")->pw_uid, getpwnam("postgres")->pw_gid) != 0) FAIL() << "chown";
    }
    const auto [crt, key] = remote().authority().serverCertificate(dir / "tls", "IP:127.0.0.2");
    const test::PgServer standby = test::PgServer::standbyOf(
        remote().server(), dir / "server",
        "host=localhost port=" + std::to_string(remote().port()) + " user=replication sslmode=verify-full "
            "sslrootcert=" + remote().authority().cert.string() + " passfile=" + pass.string(),
        {"listen_addresses = '127.0.0.2'", "ssl_cert_file = '" + crt.string() + "'",
         "ssl_key_file = '" + key.string() + "'"});

    db::Connection primaryStatCis = admin(statCis);
    const test::RemoteSettings onStandby("127.0.0.2", remote().port(), "verify-full", remote().authority().cert);
    db::Connection standbyAdmin = admin(robyv);
    caughtUp(primaryStatCis, standbyAdmin);
    ASSERT_EQ(one(standbyAdmin, "SELECT pg_is_in_recovery()"), "t");

    // a report desk: Public reads the views and calls the lookups there
    db::Connection pub = login(robyv, "Public", remote().secrets().publicPassword);
    EXPECT_EQ(one(pub, "SELECT inet_server_addr()::text"), "127.0.0.2/32");
    EXPECT_EQ(one(pub, "SELECT count(*) FROM Osoby"), "300");
    EXPECT_EQ(one(pub, "SELECT count(*) > 0 FROM v_TP"), "t");
    EXPECT_EQ(one(pub, "SELECT count(*) > 0 FROM v_StatCis_Kraje"), "t");
    const db::Result person = pub.execute("SELECT RC1, RC2 FROM Osoby ORDER BY RC1, RC2 LIMIT 1");
    EXPECT_EQ(pub.execute("SELECT * FROM GetObcan($1, $2, true)",
                          {std::string(person.text(0, 0)), std::string(person.text(0, 1))}).rows(), 1);

    // The link reads the standby's own code lists: with the replay paused, a
    // region added on the primary is not there; replayed, it is.
    const std::string regions = one(pub, "SELECT count(*) FROM LinkToStatCis.Kraje");
    standbyAdmin.execute("SELECT pg_wal_replay_pause()");
    // asked for, the pause comes when the startup process next looks
    for (int i = 0; i < 600 && one(standbyAdmin, "SELECT pg_get_wal_replay_pause_state()") != "paused"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(one(standbyAdmin, "SELECT pg_get_wal_replay_pause_state()"), "paused");
    primaryStatCis.execute("INSERT INTO Kraje (IdKraj, NazKraj) VALUES ('Z', 'Kraj zo servera')");
    EXPECT_EQ(one(pub, "SELECT count(*) FROM LinkToStatCis.Kraje"), regions);
    standbyAdmin.execute("SELECT pg_wal_replay_resume()");
    caughtUp(primaryStatCis, standbyAdmin);
    EXPECT_EQ(one(pub, "SELECT count(*) FROM LinkToStatCis.Kraje"), std::to_string(std::stoi(regions) + 1));
    primaryStatCis.execute("DELETE FROM Kraje WHERE IdKraj = 'Z'");

    // writes are refused as the register refuses a write without the right
    db::Connection adm = login(robyv, "Admin", remote().secrets().adminInitialPassword);
    for (const std::string sql : {"DELETE FROM Osoby", "SELECT sp_CreateNewUser('Na Zalohe', 'Pw-zaloha-1', true, false, false)"}) {
        SCOPED_TRACE(sql);
        try {
            adm.execute(sql);
            ADD_FAILURE() << "written on the standby";
        } catch (const DbError& e) {
            EXPECT_EQ(e.sqlState(), "25006");
            EXPECT_EQ(e.nativeCode(), 5054);
            EXPECT_EQ(AdsErrorText(e.nativeCode()), "Nemáte dostatočné prístupové práva pre vykonanie príkazu ! [Kód: 5054]");
        }
    }
}
