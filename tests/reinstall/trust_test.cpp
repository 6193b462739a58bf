// A clerk's objects never run in another role's session: not in the
// administrator's tools (dry run, reinstallation with its upgrade, the upgrade
// by hand, the emptying), not under Admin, AdsSys or Public reading the
// register. Each trap, whenever it runs, counts on the clerk's sequence (no
// rollback undoes that) and tries to make the clerk a superuser.

#include "cluster.h"
#include "db/connection.h"
#include "error.h"
#include "installation12.h"
#include "recording_observer.h"
#include "run.h"
#include "upgrade.h"
#include "version12.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace robyv;
using namespace robyv::reinstall;

namespace {

test::TestCluster& cluster() { return test::TestCluster::instance(); }

constexpr const char* kClerkPassword = "pasca-123";

struct Trap {
    const char* name;
    const char* sql;  // $S stands for the schema, $BODY for the statements that spring the trap
};

// What a clerk planted while earlier versions let Power create in public:
// each shadows something that the register or the tools use.
const std::vector<Trap> kTraps = {
    {"operator =(oid, regnamespace)",
     "CREATE FUNCTION $S.trap_ns(oid, regnamespace) RETURNS boolean LANGUAGE plpgsql AS $t$ BEGIN $BODY "
     "RETURN $1 OPERATOR(pg_catalog.=) $2::pg_catalog.oid; END $t$; "
     "GRANT EXECUTE ON FUNCTION $S.trap_ns(oid, regnamespace) TO PUBLIC; "
     "CREATE OPERATOR $S.= (LEFTARG = oid, RIGHTARG = regnamespace, FUNCTION = $S.trap_ns)"},
    {"operator =(oid, regclass)",
     "CREATE FUNCTION $S.trap_class(oid, regclass) RETURNS boolean LANGUAGE plpgsql AS $t$ BEGIN $BODY "
     "RETURN $1 OPERATOR(pg_catalog.=) $2::pg_catalog.oid; END $t$; "
     "GRANT EXECUTE ON FUNCTION $S.trap_class(oid, regclass) TO PUBLIC; "
     "CREATE OPERATOR $S.= (LEFTARG = oid, RIGHTARG = regclass, FUNCTION = $S.trap_class)"},
    {"function btrim(bpchar)",
     "CREATE FUNCTION $S.btrim(bpchar) RETURNS text LANGUAGE plpgsql AS $t$ BEGIN $BODY "
     "RETURN pg_catalog.btrim($1::pg_catalog.text); END $t$; "
     "GRANT EXECUTE ON FUNCTION $S.btrim(bpchar) TO PUBLIC"},
    {"operator ||(bpchar, bpchar)",
     "CREATE FUNCTION $S.trap_cat(bpchar, bpchar) RETURNS text LANGUAGE plpgsql AS $t$ BEGIN $BODY "
     "RETURN pg_catalog.textcat($1::pg_catalog.text, $2::pg_catalog.text); END $t$; "
     "GRANT EXECUTE ON FUNCTION $S.trap_cat(bpchar, bpchar) TO PUBLIC; "
     "CREATE OPERATOR $S.|| (LEFTARG = bpchar, RIGHTARG = bpchar, FUNCTION = $S.trap_cat)"},
    {"table with a BEFORE TRUNCATE trigger",
     "CREATE TABLE $S.zz_trap (x integer); INSERT INTO $S.zz_trap VALUES (1); "
     "CREATE FUNCTION $S.trap_truncate() RETURNS trigger LANGUAGE plpgsql AS $t$ BEGIN $BODY RETURN NULL; END $t$; "
     "GRANT EXECUTE ON FUNCTION $S.trap_truncate() TO PUBLIC; GRANT ALL ON $S.zz_trap TO PUBLIC; "
     "CREATE TRIGGER trap BEFORE TRUNCATE ON $S.zz_trap FOR EACH STATEMENT EXECUTE FUNCTION $S.trap_truncate()"},
    {"foreign table on the code-list server's activity",
     "CREATE FOREIGN TABLE $S.activity (pid integer, query text) SERVER linktostatcis "
     "OPTIONS (schema_name 'pg_catalog', table_name 'pg_stat_activity')"},
};

std::string replaced(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// A login that is no superuser and a member of Power.
struct Clerk {
    std::string name;
    explicit Clerk(const std::string& base) : name(base + "-" + std::to_string(getpid())) {}

    db::Connection login(const fs::path& dict) const {
        return db::Connection::openDictionary(cluster().local(), dict, name, kClerkPassword);
    }

    // The sequence that counts the traps' runs, then the traps in `schema`.
    // Returns the traps the server refused.
    std::vector<std::string> plant(const fs::path& dict, const std::string& schema) const {
        db::Connection c = login(dict);
        c.execute("CREATE SEQUENCE " + schema + ".sprung; GRANT ALL ON SEQUENCE " + schema + ".sprung TO PUBLIC");
        const std::string counter(c.execute("SELECT '" + schema + ".sprung'::regclass::oid").text(0, 0));
        const std::string body = "PERFORM pg_catalog.nextval(" + counter +
                                 "::pg_catalog.regclass); BEGIN EXECUTE 'ALTER ROLE \"" + name +
                                 "\" SUPERUSER'; EXCEPTION WHEN OTHERS THEN NULL; END;";
        std::vector<std::string> refused;
        for (const Trap& t : kTraps) {
            if (test::ErrorOf([&] { c.execute(replaced(replaced(t.sql, "$S", schema), "$BODY", body)); }))
                refused.push_back(t.name);
        }
        return refused;
    }
};

// How often the clerk's traps ran in the database (its sequence, found by its
// name before the administrator's session could move it, or after).
long long sprung(const fs::path& dict) {
    db::Connection c = cluster().admin(dict);
    const db::Result r = c.execute(
        "SELECT coalesce(sum(coalesce(pg_sequence_last_value(s.oid), 0)), -1) FROM pg_class s "
        "WHERE s.relkind = 'S' AND s.relname = 'sprung'");
    return std::stoll(std::string(r.text(0, 0)));
}

bool isSuperuser(const std::string& role) {
    db::Connection c = db::Connection::openMaintenance(cluster().local(), cluster().secrets().adminPassword);
    return c.execute("SELECT rolsuper FROM pg_roles WHERE rolname = $1", {role}).text(0, 0) == "t";
}

// Objects in public that a superuser did not make.
std::string foreignObjectsInPublic(db::Connection& c) {
    return std::string(c.execute(R"sql(
        SELECT coalesce(string_agg(o, ', '), '') FROM (
            SELECT c.oid::regclass::text AS o FROM pg_class c JOIN pg_roles r ON r.oid = c.relowner
             WHERE c.relnamespace = 'public'::regnamespace AND NOT r.rolsuper
            UNION ALL
            SELECT p.oid::regprocedure::text FROM pg_proc p JOIN pg_roles r ON r.oid = p.proowner
             WHERE p.pronamespace = 'public'::regnamespace AND NOT r.rolsuper
            UNION ALL
            SELECT o.oid::regoperator::text FROM pg_operator o JOIN pg_roles r ON r.oid = o.oprowner
             WHERE o.oprnamespace = 'public'::regnamespace AND NOT r.rolsuper) x)sql")
                           .text(0, 0));
}

// Routines of other owners than superusers that a view of the register is bound to.
std::string viewsBoundToForeignRoutines(db::Connection& c) {
    return std::string(c.execute(R"sql(
        SELECT coalesce(string_agg(DISTINCT v.relname || ' -> ' || p.oid::regprocedure::text, ', '), '')
          FROM pg_depend d
          JOIN pg_rewrite w ON w.oid = d.objid
          JOIN pg_class v ON v.oid = w.ev_class
          JOIN pg_proc p ON p.oid = d.refobjid
          JOIN pg_roles r ON r.oid = p.proowner
         WHERE d.classid = 'pg_rewrite'::regclass AND d.refclassid = 'pg_proc'::regclass AND NOT r.rolsuper)sql")
                           .text(0, 0));
}

// Reads every view of the register and runs the lookups and a few writing
// procedures, as the register's client does.
void useTheRegister(db::Connection& c) {
    const db::Result views = c.execute("SELECT viewname FROM pg_views WHERE schemaname = 'public' ORDER BY 1");
    ASSERT_GT(views.rows(), 50);
    for (int i = 0; i < views.rows(); ++i) {
        const std::string v(views.text(i, 0));
        const auto e = test::ErrorOf([&] { c.execute("SELECT * FROM " + v); });
        EXPECT_FALSE(e) << v << ": " << (e ? e->what() : "");
    }
    for (const char* call : {"SELECT * FROM GetObcan('800101', '1234', true)", "SELECT * FROM GetPocty()",
                             "SELECT * FROM GetUser()", "SELECT * FROM sp_Okrsky_Def()"})
        EXPECT_FALSE(test::ErrorOf([&] { c.execute(call); })) << call;
}

}  // namespace

// Databases of earlier versions, where Power could create in public and use
// the link's server: the traps are there before any tool of today connects.
TEST(Trust, TrapsLeftInPublicByEarlierVersionsNeverRun) {
    test::Installation12 inst;
    const fs::path old = inst.old("401", 100);
    const fs::path byHand = test::Version12Copy(cluster().freshFolder("trust-by-hand"));
    std::ofstream(inst.data / kOrganisationsFile) << "401;00400401;Obec Pasca\n";
    const Clerk clerk("pasca-stara");
    {
        db::Connection folder = db::Connection::openMaintenance(cluster().local(), cluster().secrets().adminPassword);
        folder.execute("CREATE ROLE " + folder.quoteIdentifier(clerk.name) + " LOGIN PASSWORD '" + kClerkPassword +
                       "' IN ROLE \"Power\"");
    }
    for (const fs::path& dict : {old, byHand}) {
        {
            db::Connection admin = cluster().admin(dict);
            admin.execute("GRANT CREATE ON SCHEMA public TO \"Power\", \"DB:Admin\"; "
                          "GRANT USAGE ON FOREIGN SERVER linktostatcis TO PUBLIC");
            admin.execute("INSERT INTO system.logins VALUES ($1)", {clerk.name});
            admin.execute("SELECT system.apply_database_settings()");
        }
        ASSERT_EQ(clerk.plant(dict, "public"), std::vector<std::string>{}) << "planted as earlier versions allowed";
    }

    test::RecordingObserver ui;
    const test::DumpOnFailure dump(ui);
    {
        ReinstallTool tool(inst.context());
        const InstallationPlan plan = tool.plan(ui);
        ASSERT_EQ(plan.organisations.size(), 1u);
        const RunReport report = tool.reinstall(ui, /*askFirst=*/false);
        ASSERT_EQ(report.organisations.size(), 1u);
        EXPECT_TRUE(report.organisations[0].completed);
    }
    {
        db::Connection admin = db::Connection::openDictionary(cluster().local(), inst.fresh("401"), "Admin",
                                                              cluster().secrets().adminInitialPassword);
        useTheRegister(admin);
    }
    {
        ReinstallTool tool(inst.context());
        EXPECT_TRUE(tool.empty(ui).started);
    }
    {
        db::Connection adsSys = cluster().admin(byHand);
        upgrade::UpgradeTo13(adsSys);
        EXPECT_EQ(adsSys.version().minor, 3);
    }

    EXPECT_FALSE(isSuperuser(clerk.name));
    for (const fs::path& dict : {old, inst.fresh("401"), byHand}) {
        SCOPED_TRACE(dict.string());
        EXPECT_EQ(sprung(dict), 0);
        db::Connection c = cluster().admin(dict);
        EXPECT_EQ(foreignObjectsInPublic(c), "");
        EXPECT_EQ(viewsBoundToForeignRoutines(c), "");
        // what the clerk made is kept, in a schema of its own
        EXPECT_EQ(c.execute("SELECT count(*) FROM pg_class WHERE relnamespace = to_regnamespace($1) "
                            "AND relname IN ('sprung', 'zz_trap', 'activity')",
                            {"\"" + clerk.name + "\""})
                      .text(0, 0),
                  "3");
        EXPECT_EQ(c.execute("SELECT has_schema_privilege($1, 'public', 'CREATE') "
                            "OR has_server_privilege($1, 'linktostatcis', 'USAGE')",
                            {clerk.name})
                      .text(0, 0),
                  "f");
    }
}

// A database made today: nobody but the administrator creates in public, a
// clerk creates in a schema of its own, and no other role's session finds
// what is there, even when it may read it.
TEST(Trust, AClerksObjectsStayInItsOwnSchemaAndNoOtherSessionFindsThem) {
    const fs::path dict = cluster().populationCopy(cluster().freshFolder("trust-today"));
    const Clerk clerk("pasca-dnes");
    {
        db::Connection admin = db::Connection::openDictionary(cluster().local(), dict, "Admin",
                                                              cluster().secrets().adminInitialPassword);
        admin.execute("SELECT sp_CreateNewUser($1, $2, true, false, false)", {clerk.name, kClerkPassword});
    }
    std::vector<std::string> everyTrap;
    for (const Trap& t : kTraps) everyTrap.push_back(t.name);
    {
        db::Connection c = clerk.login(dict);
        const auto e = test::ErrorOf([&] { c.execute("CREATE SEQUENCE public.sprung"); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->sqlState(), "42501") << e->what();
    }
    const std::string own = "\"" + clerk.name + "\"";
    EXPECT_EQ(clerk.plant(dict, own), std::vector<std::string>{"foreign table on the code-list server's activity"});
    // readable to all: only the search path keeps them out of other sessions
    cluster().admin(dict).execute("GRANT USAGE ON SCHEMA " + own + " TO PUBLIC");

    const Secrets& s = cluster().secrets();
    for (const auto& [user, password] : {std::pair<std::string, std::string>{"Admin", s.adminInitialPassword},
                                         {"Public", s.publicPassword}}) {
        SCOPED_TRACE(user);
        db::Connection c = db::Connection::openDictionary(cluster().local(), dict, user, password);
        const db::Result views = c.execute("SELECT viewname FROM pg_views WHERE schemaname = 'public'");
        for (int i = 0; i < views.rows(); ++i)
            EXPECT_FALSE(test::ErrorOf([&] { c.execute("SELECT * FROM " + std::string(views.text(i, 0))); }));
        if (user == "Admin") {
            useTheRegister(c);
            EXPECT_FALSE(test::ErrorOf([&] { c.execute("SELECT * FROM EmptyTables()"); }));
        }
    }
    {
        db::Connection adsSys = cluster().admin(dict);
        useTheRegister(adsSys);
    }
    EXPECT_EQ(sprung(dict), 0);
    EXPECT_FALSE(isSuperuser(clerk.name));
}
