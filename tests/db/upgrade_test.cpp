// The upgrade of a population database from version 1.2 to 1.3: the result
// equals a created database in every catalog entry, rows stay, and a failure
// or a refusal leaves the database exactly as it was.

#include "cluster.h"
#include "error.h"
#include "upgrade.h"
#include "version12.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace robyv;

namespace {

test::TestCluster& cluster() { return test::TestCluster::instance(); }

// Entries that differ, as "key: left <> right", both ways.
std::string differences(const std::map<std::string, std::string>& left,
                        const std::map<std::string, std::string>& right) {
    std::string out;
    for (const auto& [key, value] : left) {
        const auto it = right.find(key);
        if (it == right.end()) out += "only upgraded: " + key + " = " + value + "\n";
        else if (it->second != value) out += key + ":\n  upgraded " + value + "\n  created  " + it->second + "\n";
    }
    for (const auto& [key, value] : right)
        if (!left.contains(key)) out += "only created: " + key + " = " + value + "\n";
    return out;
}

std::string upgradeFailure(db::Connection& conn) {
    try {
        upgrade::UpgradeTo13(conn);
    } catch (const DbError& e) {
        return e.what();
    }
    return "";
}

constexpr const char* kOcuColumnsOf12 =
    "KodObce, vObci, Starosta, Vybavuje, AdresaOK, IdAdresa, OkrskyDef, Obyv512_Od, Mensiny, NazovMen, vObciMen, "
    "BytCislo, Udrzba, Version_Major, Version_Minor";

}  // namespace

TEST(Upgrade, MakesWhatTheCreatorMakes) {
    const fs::path created = cluster().populationCopy(cluster().freshFolder("upgrade-created"));
    const fs::path old = test::Version12Copy(cluster().freshFolder("upgrade-12"));
    db::Connection reference = cluster().admin(created);
    db::Connection conn = cluster().admin(old);
    const auto expected = test::CatalogSnapshot(reference);
    ASSERT_NE(differences(test::CatalogSnapshot(conn), expected), "") << "the 1.2 database is no older";

    upgrade::UpgradeTo13(conn);

    EXPECT_EQ(differences(test::CatalogSnapshot(conn), expected), "");
    // every object's rights, also outside the register's schemas
    EXPECT_EQ(differences(test::AclSnapshot(conn), test::AclSnapshot(reference)), "");
    EXPECT_EQ(conn.version().minor, 3);
    const db::Result columns = conn.execute(
        "SELECT string_agg(attname, ',' ORDER BY attnum) FROM pg_attribute "
        "WHERE attrelid = 'ocu'::regclass AND attnum > 0 AND NOT attisdropped");
    EXPECT_EQ(columns.text(0, 0),
              "kodobce,vobci,starosta,vybavuje,adresaok,idadresa,okrskydef,obyv512_od,mensiny,nazovmen,vobcimen,"
              "bytcislo,udrzba,skocis,skonazt,kodskoz,skocudzb,obyv512deti_od,version_major,version_minor");
}

TEST(Upgrade, KeepsTheRowsAndTheRightsOfUsers) {
    const fs::path old = test::Version12Copy(cluster().freshFolder("upgrade-rows"), 300);
    db::Connection conn = cluster().admin(old);
    // a municipality's own user with a right on OcU alone
    conn.execute("DROP ROLE IF EXISTS upgrade_clerk");
    conn.execute("CREATE ROLE upgrade_clerk; GRANT UPDATE (Starosta) ON OcU TO upgrade_clerk; "
                 "GRANT SELECT ON OcU TO upgrade_clerk WITH GRANT OPTION");
    const auto before = test::TableContents(conn, kOcuColumnsOf12);
    ASSERT_GT(std::stoi(std::string(conn.execute("SELECT count(*) FROM Osoby").text(0, 0))), 0);

    upgrade::UpgradeTo13(conn);

    auto after = test::TableContents(conn, kOcuColumnsOf12);
    EXPECT_EQ(after.erase("psd"), 1u);
    EXPECT_EQ(after, before);
    // the new columns take their defaults
    EXPECT_EQ(conn.execute("SELECT format('%s %s %s %s %s', SkoCis, SkoNazT, KodSkoZ IS NULL, SkoCudzB, "
                           "Obyv512Deti_Od) FROM OcU").text(0, 0),
              "t 0 t t 2016");
    EXPECT_EQ(conn.execute("SELECT has_column_privilege('upgrade_clerk', 'ocu', 'starosta', 'UPDATE')::text "
                           "|| has_table_privilege('upgrade_clerk', 'ocu', 'SELECT WITH GRANT OPTION')::text "
                           "|| has_column_privilege('upgrade_clerk', 'ocu', 'vobci', 'UPDATE')::text")
                  .text(0, 0),
              "truetruefalse");
    // the addresses' rule holds against the new table
    EXPECT_THROW(conn.execute("UPDATE Adresy SET IdObce = '000000' WHERE IdAdresa = 1"), DbError);
    conn.execute("REVOKE ALL ON OcU FROM upgrade_clerk; DROP ROLE upgrade_clerk");
}

// Made to fail halfway: the removal tables' update rules are replaced after
// PSD, OcU, the school records' procedure and the persons' rules are done.
TEST(Upgrade, AFailureHalfwayLeavesTheDatabaseAsItWas) {
    const fs::path old = test::Version12Copy(cluster().freshFolder("upgrade-fails"), 100);
    db::Connection conn = cluster().admin(old);
    conn.execute("DROP TRIGGER tr_RA_VyradTP_InsteadOfUpdate ON VyradTP");
    const auto catalog = test::CatalogSnapshot(conn);
    const auto rows = test::TableContents(conn);

    EXPECT_NE(upgradeFailure(conn).find("tr_ra_vyradtp_insteadofupdate"), std::string::npos);

    EXPECT_EQ(differences(test::CatalogSnapshot(conn), catalog), "");
    EXPECT_EQ(test::TableContents(conn), rows);
    EXPECT_EQ(conn.version().minor, 2);

    // repaired, the same upgrade runs through
    conn.execute("CREATE TRIGGER tr_RA_VyradTP_InsteadOfUpdate BEFORE UPDATE ON VyradTP "
                 "FOR EACH ROW EXECUTE FUNCTION tr_RA_Vyrad_InsteadOfUpdate_fn()");
    EXPECT_EQ(upgradeFailure(conn), "");
    EXPECT_EQ(conn.version().minor, 3);
}

TEST(Upgrade, RefusesAnyOtherVersionWithTheVersionFound) {
    const struct {
        const char* name;
        const char* version;  // set on the created database; NULL keeps 1.3
        const char* message;
    } cases[] = {
        {"created", nullptr, "táto má verziu v1.3"},
        {"older", "1", "táto má verziu v1.1"},
        {"newer", "4", "táto má verziu v1.4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dict = cluster().populationCopy(cluster().freshFolder(std::string("upgrade-") + c.name));
        db::Connection conn = cluster().admin(dict);
        if (c.version) conn.execute("SELECT system.sp_modifydatabase('Version_Minor', $1)", {c.version});
        const auto catalog = test::CatalogSnapshot(conn);

        EXPECT_NE(upgradeFailure(conn).find(c.message), std::string::npos);
        EXPECT_EQ(differences(test::CatalogSnapshot(conn), catalog), "");
    }
}

// Two upgrades of one database at once: the second waits for the first and
// then finds version 1.3, rather than failing on what the first has made.
TEST(Upgrade, TwoAtOnceRunOneAfterTheOther) {
    const fs::path old = test::Version12Copy(cluster().freshFolder("upgrade-twice"));
    db::Connection holder = cluster().admin(old);
    holder.execute("BEGIN");
    holder.execute("SELECT pg_advisory_xact_lock(21300, 0)");

    const auto run = [&] {
        return std::async(std::launch::async, [&] {
            db::Connection conn = cluster().admin(old);
            return upgradeFailure(conn);
        });
    };
    auto first = run();
    auto second = run();
    // both wait for the lock before either may begin
    for (int i = 0; i < 600; ++i) {
        if (holder.execute("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted "
                           "AND classid = 21300").text(0, 0) == "2")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    holder.execute("COMMIT");

    const std::string a = first.get(), b = second.get();
    EXPECT_TRUE(a.empty() != b.empty()) << a << " / " << b;
    EXPECT_NE((a + b).find("táto má verziu v1.3"), std::string::npos) << a << b;
    EXPECT_EQ(holder.version().minor, 3);
}

// The municipality's editors made before 1.3 get the schema that new editors
// get; a reader gets none, nor does an editor whose name is a schema's.
TEST(Upgrade, GivesTheEditorsMadeBeforeTheirSchemas) {
    const fs::path old = test::Version12Copy(cluster().freshFolder("upgrade-editors"));
    db::Connection conn = cluster().admin(old);
    conn.execute(R"sql(
        DROP ROLE IF EXISTS "upgrade Editor", upgrade_reader, "System";
        CREATE ROLE "upgrade Editor" LOGIN IN ROLE "Power", "DB:Backup";
        CREATE ROLE upgrade_reader LOGIN;
        CREATE ROLE "System" LOGIN IN ROLE "Power";
        INSERT INTO system.logins VALUES ('upgrade Editor'), ('upgrade_reader'), ('System');
    )sql");

    upgrade::UpgradeTo13(conn);

    const db::Result r = conn.execute(
        "SELECT string_agg(format('%s:%s:%s', n.nspname, has_schema_privilege(u.oid, n.oid, 'CREATE'), "
        "                         has_schema_privilege(u.oid, 'system', 'CREATE')), ' ' ORDER BY n.nspname) "
        "  FROM pg_roles u JOIN pg_namespace n ON n.nspname = u.rolname "
        " WHERE u.rolname IN ('upgrade Editor', 'upgrade_reader', 'System', 'Admin')");
    EXPECT_EQ(r.text(0, 0), "Admin:t:f upgrade Editor:t:f");
    conn.execute(R"sql(
        DELETE FROM system.logins WHERE role_name IN ('upgrade Editor', 'upgrade_reader', 'System');
        DROP SCHEMA "upgrade Editor";
        DROP OWNED BY "upgrade Editor", upgrade_reader, "System";
        DROP ROLE "upgrade Editor", upgrade_reader, "System";
    )sql");
}
