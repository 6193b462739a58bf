// A server filled by the desks: the administrator still reaches the code
// lists, because the administrator's link logs in as the administrator, who
// keeps one of the connections a full server reserves for superusers. The
// desks' links keep logging in as Public. A server of its own with few
// connections, so the shared one is never starved.

#include "cluster.h"
#include "creation.h"
#include "db/connection.h"
#include "db/dictionary.h"
#include "db/errors.h"
#include "error.h"
#include "servers.h"

#include <gtest/gtest.h>

#include <vector>

namespace fs = std::filesystem;
using namespace robyv;

namespace {

test::RemoteServer& remote() { return test::RemoteServer::instance(); }

// The logins of the other sessions connected to a database: "Public" when
// there are some, and every one is Public's.
std::string loginsIn(db::Connection& c, const std::string& database) {
    return std::string(c.execute("SELECT string_agg(DISTINCT usename::text, ',') FROM pg_stat_activity "
                                 "WHERE datname = $1 AND pid <> pg_backend_pid()",
                                 {database})
                           .text(0, 0));
}

}  // namespace

TEST(FullServer, TheAdministratorReadsTheCodeListsWhenTheDesksFilledTheServer) {
    const fs::path dir = remote().freshFolder("full-server");
    const auto [crt, key] = remote().authority().serverCertificate(dir, "DNS:localhost");
    const int port = test::FreeLoopbackPort();
    std::vector<std::string> conf = test::RegisterServerSettings(port, dir / "server" / "run");
    // 12 connections, 3 of them for superusers alone
    conf.insert(conf.end(), {"listen_addresses = '127.0.0.1'", "ssl = on", "ssl_cert_file = '" + crt.string() + "'",
                             "ssl_key_file = '" + key.string() + "'", "max_connections = 12",
                             "superuser_reserved_connections = 3"});
    const test::PgServer server = test::PgServer::initialise(
        dir / "server", port, remote().secrets().adminPassword, conf,
        {"local   all  all                scram-sha-256", "hostssl all  all  127.0.0.1/32  scram-sha-256"});
    const test::RemoteSettings here("localhost", port, "verify-full", remote().authority().cert);
    const fs::path statCis = dir / "StatCis.add", robyv = dir / "RObyv" / "RObyv.add";
    test::CreateOnRemote(creation::CodeListCreator(), statCis);
    test::CreateOnRemote(creation::PopulationCreator(), robyv);
    const std::string codeLists = db::DictionaryFile::read(statCis).database;
    const db::Server srv = remote().remote();
    const std::string& adminPassword = remote().secrets().adminPassword;
    const std::string& publicPassword = remote().secrets().publicPassword;
    // the administrator's first opening binds the administrator's login
    db::Connection::openDictionary(srv, robyv, db::kAdminUser, adminPassword);

    std::vector<db::Connection> desks;
    {
        // a desk's link still logs in as Public
        desks.push_back(db::Connection::openDictionary(srv, robyv, "Public", publicPassword));
        desks.back().execute("SELECT count(*) FROM v_StatCis_Obce");
        db::Connection look = db::Connection::openDictionary(srv, statCis, db::kAdminUser, adminPassword);
        EXPECT_EQ(loginsIn(look, codeLists), "Public");
        // and no desk can read the administrator's password back
        db::Connection admin = db::Connection::openDictionary(srv, robyv, "Admin", remote().secrets().adminInitialPassword);
        EXPECT_EQ(admin.execute("SELECT count(*) FROM pg_user_mappings WHERE usename = 'AdsSys' AND umoptions IS NOT NULL")
                      .text(0, 0),
                  "0");
    }
    // desks until the server refuses one
    bool full = false;
    for (int i = 0; i < 40 && !full; ++i) {
        try {
            desks.push_back(db::Connection::openDictionary(srv, robyv, "Public", publicPassword));
        } catch (const DbError& e) {
            ASSERT_EQ(e.sqlState(), db::sqlstate::kTooManyConnections) << e.what();
            full = true;
        }
    }
    ASSERT_TRUE(full) << "the server admitted every desk";

    db::Connection admin = db::Connection::openDictionary(srv, robyv, db::kAdminUser, adminPassword);
    EXPECT_EQ(admin.execute("SELECT count(*) FROM v_StatCis_Obce").text(0, 0), "0");
    EXPECT_EQ(admin.execute("SELECT count(*) FROM LinkToStatCis.Kraje").text(0, 0), "0");
    EXPECT_EQ(admin.execute("SELECT count(*) FROM pg_stat_activity WHERE datname = $1 AND usename = 'AdsSys'",
                            {codeLists}).text(0, 0),
              "1") << "the administrator's link";
}
