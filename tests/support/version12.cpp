/*
 * Builds version 1.2 population databases and reads them back as comparable maps. `Version12Copy`
 * takes a fresh population copy from the shared test cluster, optionally fills it and its code
 * lists from the bench scripts, then runs the 1.2 script. `CatalogSnapshot`, `AclSnapshot` and
 * `TableContents` each turn one database into a map keyed by object, so two databases compare
 * entry by entry.
 */
#include "version12.h"

#include "cluster.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace robyv::test {

namespace {

// Reads the whole script in binary, so its bytes reach the server as they are in the file; a file
// that cannot be opened throws `std::runtime_error` with its path.
std::string benchScript(const std::string& name) {
    const fs::path p = fs::path(ROBYV_BENCH_DIR) / name;
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every entry is "kind name" -> detail. ACLs are sorted item by item, since
// the order of an ACL follows the order of the grants, not their meaning.
constexpr const char* kSnapshot = R"sql(
WITH rel AS (
    SELECT c.oid, c.relname, c.relkind
      FROM pg_class c
     WHERE c.relnamespace IN ('public'::regnamespace, 'system'::regnamespace)
       AND c.relkind IN ('r', 'p', 'v', 'f', 'S')
),
acl(oid, kind, txt) AS (
    SELECT r.oid, 'rel', (SELECT string_agg(x::text, ' ' ORDER BY x::text) FROM unnest(c.relacl) x)
      FROM rel r JOIN pg_class c ON c.oid = r.oid
)
SELECT 'relation ' || r.oid::regclass::text,
       concat_ws(' | ', r.relkind, 'acl ' || a.txt, 'comment ' || obj_description(r.oid, 'pg_class'))
  FROM rel r JOIN acl a ON a.oid = r.oid
UNION ALL
SELECT format('column %s #%s', r.oid::regclass, row_number() OVER (PARTITION BY r.oid ORDER BY t.attnum)),
       concat_ws(' | ', t.attname, format_type(t.atttypid, t.atttypmod),
                 CASE WHEN t.attnotnull THEN 'not null' END, CASE WHEN t.attidentity <> '' THEN 'identity ' || t.attidentity::text END,
                 'default ' || pg_get_expr(d.adbin, d.adrelid), 'collation ' || t.attcollation::regcollation::text,
                 'comment ' || col_description(r.oid, t.attnum),
                 'acl ' || (SELECT string_agg(x::text, ' ' ORDER BY x::text) FROM unnest(t.attacl) x))
  FROM rel r
  JOIN pg_attribute t ON t.attrelid = r.oid AND t.attnum > 0 AND NOT t.attisdropped
  LEFT JOIN pg_attrdef d ON d.adrelid = r.oid AND d.adnum = t.attnum
UNION ALL
SELECT 'index ' || i.indexrelid::regclass::text, pg_get_indexdef(i.indexrelid)
  FROM pg_index i JOIN rel r ON r.oid = i.indrelid
UNION ALL
SELECT format('constraint %s.%s', c.conrelid::regclass, c.conname), pg_get_constraintdef(c.oid)
  FROM pg_constraint c JOIN rel r ON r.oid = c.conrelid
UNION ALL
SELECT format('trigger %s.%s', t.tgrelid::regclass, t.tgname), pg_get_triggerdef(t.oid) || ' | ' || t.tgenabled::text
  FROM pg_trigger t JOIN rel r ON r.oid = t.tgrelid
 WHERE NOT t.tgisinternal
UNION ALL
SELECT 'routine ' || p.oid::regprocedure::text,
       concat_ws(' | ', md5(pg_get_functiondef(p.oid)),
                 'acl ' || (SELECT string_agg(x::text, ' ' ORDER BY x::text) FROM unnest(p.proacl) x),
                 'comment ' || obj_description(p.oid, 'pg_proc'))
  FROM pg_proc p
 WHERE p.pronamespace IN ('public'::regnamespace, 'system'::regnamespace)
UNION ALL
SELECT 'view ' || r.oid::regclass::text, pg_get_viewdef(r.oid)
  FROM rel r WHERE r.relkind = 'v'
UNION ALL
SELECT 'schema ' || n.nspname,
       concat_ws(' | ', 'owner ' || n.nspowner::regrole::text,
                 'acl ' || (SELECT string_agg(x::text, ' ' ORDER BY x::text) FROM unnest(n.nspacl) x))
  FROM pg_namespace n WHERE n.nspname !~ '^pg_' AND n.nspname <> 'information_schema'
UNION ALL
SELECT format('default privileges %s %s', d.defaclrole::regrole, d.defaclobjtype),
       (SELECT string_agg(x::text, ' ' ORDER BY x::text) FROM unnest(d.defaclacl) x)
  FROM pg_default_acl d
UNION ALL
SELECT format('table property %s.%s', p.table_name, p.property), p.value
  FROM system.table_properties p
UNION ALL
SELECT 'referential rule ' || r.name, row_to_json(r)::text
  FROM system.referential_rules r
UNION ALL
SELECT 'dictionary', row_to_json(d)::text
  FROM system.dictionary d
)sql";

// One row per object that can hold an ACL, in every schema but PostgreSQL's own; indexes, TOAST
// tables and composite types are left out. An ACL of NULL, meaning the built-in privileges, is
// keyed as 'default', so it differs from an empty ACL.
constexpr const char* kAcls = R"sql(
WITH ns AS (
    SELECT n.oid FROM pg_namespace n
     WHERE n.nspname !~ '^pg_' AND n.nspname <> 'information_schema'
),
sorted(oid, cls, sub, key, acl) AS (
    SELECT c.oid, 'pg_class'::regclass, 0, 'relation ' || c.oid::regclass::text, c.relacl
      FROM pg_class c WHERE c.relnamespace IN (SELECT oid FROM ns) AND c.relkind NOT IN ('i', 'I', 't', 'c')
    UNION ALL
    SELECT c.oid, 'pg_class'::regclass, a.attnum, format('column %s.%s', c.oid::regclass, a.attname), a.attacl
      FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
     WHERE c.relnamespace IN (SELECT oid FROM ns) AND c.relkind NOT IN ('i', 'I', 't', 'c')
    UNION ALL
    SELECT p.oid, 'pg_proc'::regclass, 0, 'routine ' || p.oid::regprocedure::text, p.proacl
      FROM pg_proc p WHERE p.pronamespace IN (SELECT oid FROM ns)
    UNION ALL
    SELECT t.oid, 'pg_type'::regclass, 0, 'type ' || t.oid::regtype::text, t.typacl
      FROM pg_type t WHERE t.typnamespace IN (SELECT oid FROM ns)
    UNION ALL
    SELECT n.oid, 'pg_namespace'::regclass, 0, 'schema ' || quote_ident(n.nspname), n.nspacl
      FROM pg_namespace n WHERE n.oid IN (SELECT oid FROM ns)
    UNION ALL
    SELECT s.oid, 'pg_foreign_server'::regclass, 0, 'foreign server ' || quote_ident(s.srvname), s.srvacl
      FROM pg_foreign_server s
    UNION ALL
    SELECT w.oid, 'pg_foreign_data_wrapper'::regclass, 0, 'foreign data wrapper ' || quote_ident(w.fdwname), w.fdwacl
      FROM pg_foreign_data_wrapper w
    UNION ALL
    SELECT d.oid, 'pg_default_acl'::regclass, 0,
           format('default privileges %s %s %s', d.defaclrole::regrole, d.defaclnamespace::regnamespace, d.defaclobjtype),
           d.defaclacl
      FROM pg_default_acl d
    UNION ALL
    SELECT d.oid, 'pg_database'::regclass, 0, 'database', d.datacl
      FROM pg_database d WHERE d.datname = current_database()
)
SELECT key, coalesce((SELECT string_agg(x::text, ' ' ORDER BY x::text)
                        FROM unnest(acl) x), 'default')
  FROM sorted
)sql";

}  // namespace

// The order matters: code lists and register are filled first, and the 1.2 script runs last, so it
// is applied to the filled data. With persons at 0 or below, neither bench data script runs.
fs::path Version12Copy(const fs::path& folder, int persons) {
    TestCluster& cluster = TestCluster::instance();
    const fs::path dict = cluster.populationCopy(folder);
    if (persons > 0) {
        // The code-list dictionary sits at folder/StatCis.add, the path that `populationCopy`
        // links the population to.
        cluster.admin(folder / "StatCis.add").runScript(benchScript("codelists.sql"));
        // The persons count reaches the script as the setting bench.persons, e.g. 500 as "500".
        cluster.admin(dict).runScript(benchScript("generate.sql"), {{"bench.persons", std::to_string(persons)}});
    }
    cluster.admin(dict).runScript(benchScript("version-1.2.sql"));
    return dict;
}

// The snapshot query can give one key several rows; they are joined in the order received, so a
// key seen with "a" then "b" holds "a || b".
std::map<std::string, std::string> CatalogSnapshot(db::Connection& conn) {
    std::map<std::string, std::string> out;
    const auto add = [&](const db::Result& r) {
        for (int i = 0; i < r.rows(); ++i) {
            const std::string key(r.text(i, 0));
            // `emplace` keeps the first value and reports whether the key was new.
            const auto [it, fresh] = out.emplace(key, std::string(r.text(i, 1)));
            if (!fresh) it->second += " || " + std::string(r.text(i, 1));
        }
    };
    add(conn.execute(kSnapshot));
    // `to_regclass` gives NULL when system.rights does not exist, so a database without the rights
    // table adds no right entries rather than failing.
    if (!conn.execute("SELECT to_regclass('system.rights')").isNull(0, 0))
        add(conn.execute("SELECT 'right ' || concat_ws(' ', kind, lower(name), grantee, privilege), '' FROM system.rights"));
    return out;
}

// Each key appears once in the query, so plain assignment keeps every row.
std::map<std::string, std::string> AclSnapshot(db::Connection& conn) {
    std::map<std::string, std::string> out;
    const db::Result r = conn.execute(kAcls);
    for (int i = 0; i < r.rows(); ++i) out[std::string(r.text(i, 0))] = std::string(r.text(i, 1));
    return out;
}

// Each value is the row count, a space and the md5 of the rows' text joined in sorted order, so
// storage order does not change the digest; an empty table gives "0 " because the aggregate is
// NULL and is coalesced to empty.
std::map<std::string, std::string> TableContents(db::Connection& conn, const std::string& ocuColumns) {
    std::map<std::string, std::string> out;
    for (const std::string& table : conn.tableNames()) {
        // Table names are compared as returned, so only the name "ocu" takes the given column
        // list; every other table is digested over all its columns.
        const std::string columns = table == "ocu" && !ocuColumns.empty() ? ocuColumns : "t.*";
        const db::Result r = conn.execute("SELECT count(*) || ' ' || coalesce(md5(string_agg(x, E'\\n' ORDER BY x)), '') "
                                          "FROM (SELECT ROW(" + columns + ")::text AS x FROM " + table + " t) s");
        out[table] = std::string(r.text(0, 0));
    }
    return out;
}

}  // namespace robyv::test
