-- The code lists as the population database sees them through LinkToStatCis.
SELECT plan(8);

SELECT foreign_tables_are('linktostatcis', ARRAY[
    'psc_obce', 'ido_bake', 'kraje', 'obce', 'oblasti', 'okresy', 'stokresy', 'uzobv',
    'velkobce', 'posty', 'idobcpsc', 'katuz', 'psc_ulice', 'statyosn', 'cis0056', 'skoly'],
    'the sixteen code lists are declared behind the link');

SELECT results_eq(
    $$SELECT l.alias, l.path, l.is_global, l.user_name,
             m.umuser, 'user=Public' = ANY (m.umoptions),
             EXISTS (SELECT FROM unnest(m.umoptions) o WHERE o LIKE 'password=_%')
        FROM system.links l
        JOIN pg_foreign_server s ON s.srvname = l.alias
        JOIN pg_user_mapping m ON m.umserver = s.oid AND m.umuser = 0$$,
    $$VALUES ('linktostatcis', '..\StatCis.add', true, 'Public', 0::oid, true, true)$$,
    'the link is global, relative to this dictionary and logs everybody in as Public with a password');

-- The administrator (whose session opened this database) logs in as itself,
-- which a full server admits; the views that name a linked table run as
-- their caller, so that nobody else's read goes through that login.
SELECT results_eq(
    $$SELECT m.umuser::regrole::text, 'user=AdsSys' = ANY (m.umoptions),
             EXISTS (SELECT FROM unnest(m.umoptions) o WHERE o LIKE 'password=_%')
        FROM pg_user_mapping m JOIN pg_foreign_server s ON s.oid = m.umserver
       WHERE s.srvname = 'linktostatcis' AND m.umuser <> 0$$,
    $$VALUES ('"AdsSys"', true, true)$$,
    'the administrator has a login of its own through the link');
SELECT is_empty(
    $$SELECT DISTINCT c.relname
        FROM pg_depend d
        JOIN pg_rewrite w ON w.oid = d.objid
        JOIN pg_class c ON c.oid = w.ev_class
       WHERE d.classid = 'pg_rewrite'::regclass AND d.refclassid = 'pg_class'::regclass
         AND d.refobjid IN (SELECT f.oid FROM pg_class f WHERE f.relnamespace = 'linktostatcis'::regnamespace)
         AND c.relkind = 'v' AND NOT coalesce(c.reloptions @> ARRAY['security_invoker=true'], false)$$,
    'every view that names a linked table runs as its caller');

-- Every column of every code list is fetched: the remote query names them all.
SELECT lives_ok(
    (SELECT string_agg(format('SELECT %L, count(to_jsonb(t)) FROM linktostatcis.%I t', n, n), ' UNION ALL ')
       FROM unnest(ARRAY['psc_obce', 'ido_bake', 'kraje', 'obce', 'oblasti', 'okresy', 'stokresy', 'uzobv',
                         'velkobce', 'posty', 'idobcpsc', 'katuz', 'psc_ulice', 'statyosn', 'cis0056', 'skoly']) n),
    'all sixteen code lists read through the link');

-- The declarations here must match the code-list tables column for column;
-- the code-list database describes its own tables through the same link.
CREATE SCHEMA link_probe;
CREATE FOREIGN TABLE link_probe.columns (
    table_schema text, table_name text, column_name text, ordinal_position integer,
    data_type text, character_maximum_length integer, is_nullable text
) SERVER linktostatcis OPTIONS (schema_name 'information_schema', table_name 'columns');
SELECT results_eq(
    $$SELECT table_name::text COLLATE "default", ordinal_position::integer, column_name::text COLLATE "default",
             data_type::text COLLATE "default", character_maximum_length::integer
        FROM information_schema.columns WHERE table_schema = 'linktostatcis'
       ORDER BY 1, 2$$,
    $$SELECT table_name, ordinal_position, column_name, data_type, character_maximum_length
        FROM link_probe.columns WHERE table_schema = 'public'
       ORDER BY 1, 2$$,
    'every linked table has the columns, order, types and widths of its code-list table');

-- Even the administrator, who logs in as itself, cannot change a code list
-- through the link: it only reads.
SELECT throws_ok(
    $$INSERT INTO linktostatcis.obce (idobce, nazpls) VALUES ('500011', 'Nová Ves')$$,
    '55000', 'foreign table "obce" does not allow inserts',
    'the link cannot write a code list');

-- A non-superuser reaches the link only with a password login. The grants
-- below are the reading rights that the database's rights script is to give.
GRANT USAGE ON SCHEMA linktostatcis TO "Public";
GRANT SELECT ON ALL TABLES IN SCHEMA linktostatcis TO "Public";
CREATE FUNCTION pg_temp.as_public(sql text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    SET LOCAL ROLE "Public";
    EXECUTE sql;
    RESET ROLE;
END $$;
-- drop the administrator's cached connection so that Public logs in anew
DO $$ BEGIN PERFORM postgres_fdw_disconnect_all(); END $$;
SELECT lives_ok(
    format('SELECT pg_temp.as_public(%L)',
           (SELECT string_agg(format('SELECT count(to_jsonb(t)) FROM linktostatcis.%I t', n), ' UNION ALL ')
              FROM unnest(ARRAY['psc_obce', 'ido_bake', 'kraje', 'obce', 'oblasti', 'okresy', 'stokresy',
                                'uzobv', 'velkobce', 'posty', 'idobcpsc', 'katuz', 'psc_ulice', 'statyosn',
                                'cis0056', 'skoly']) n)),
    'Public reads all sixteen code lists through the link');
SELECT * FROM finish();
