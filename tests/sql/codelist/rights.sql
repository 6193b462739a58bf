-- Everybody reads the code lists; only the administrator (owner) writes them.
SELECT plan(11);

-- Statements under test run as "Public"; pgTAP itself stays with the
-- administrator, since the test's own functions and tables are closed to others.
CREATE FUNCTION pg_temp.as_public(sql text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    SET LOCAL ROLE "Public";
    EXECUTE sql;
    RESET ROLE;
END $$;
CREATE FUNCTION pg_temp.as_public_rows(sql text) RETURNS SETOF text LANGUAGE plpgsql AS $$
BEGIN
    SET LOCAL ROLE "Public";
    RETURN QUERY EXECUTE format('SELECT t::text FROM (%s) t', sql);
    RESET ROLE;
END $$;

SELECT results_eq(
    $$SELECT rolcanlogin, rolsuper, rolcreatedb, rolcreaterole, rolreplication, rolbypassrls
        FROM pg_roles WHERE rolname = 'Public'$$,
    $$VALUES (true, false, false, false, false, false)$$,
    'Public is a plain login account');

-- Nobody but the owner holds any right on a code list except PUBLIC's SELECT.
SELECT results_eq(
    $$SELECT c.relname::text COLLATE "default", a.grantee, a.privilege_type COLLATE "default"
        FROM pg_class c CROSS JOIN LATERAL aclexplode(c.relacl) a
       WHERE c.relnamespace = 'public'::regnamespace AND c.relkind = 'r' AND a.grantee <> c.relowner
       ORDER BY 1$$,
    $$SELECT t, 0::oid, 'SELECT' FROM unnest(ARRAY['cis0056', 'ido_bake', 'idobcpsc', 'katuz', 'kraje',
        'obce', 'oblasti', 'okresy', 'posty', 'psc_obce', 'psc_ulice', 'skoly', 'statyosn',
        'stokresy', 'uzobv', 'velkobce']) t$$,
    'the only grant on each code list is SELECT to everybody');

SELECT results_eq(
    $$SELECT has_schema_privilege('Public', 'public', 'USAGE'), has_schema_privilege('Public', 'public', 'CREATE')$$,
    $$VALUES (true, false)$$,
    'Public may use the schema of the code lists but create nothing in it');

INSERT INTO Obce (IdObce, NazPlS) VALUES ('500011', 'Nová Ves');
SELECT results_eq(
    $$SELECT * FROM pg_temp.as_public_rows('SELECT IdObce, NazPlS FROM Obce')$$,
    $$SELECT ROW('500011'::char(6), 'Nová Ves'::char(50))::text$$,
    'Public reads Obce');
SELECT lives_ok(
    format('SELECT pg_temp.as_public(%L)',
           (SELECT string_agg(format('SELECT count(*) FROM %I', t), ' UNION ALL ')
              FROM unnest(ARRAY['psc_obce', 'ido_bake', 'kraje', 'obce', 'oblasti', 'okresy', 'stokresy',
                                'uzobv', 'velkobce', 'posty', 'idobcpsc', 'katuz', 'psc_ulice', 'statyosn',
                                'cis0056', 'skoly']) t)),
    'Public reads every code list');
SELECT throws_ok(
    $$SELECT pg_temp.as_public('INSERT INTO Obce (IdObce, NazPlS) VALUES (''500020'', ''Iná'')')$$,
    '42501', 'permission denied for table obce', 'Public cannot insert into Obce');
SELECT throws_ok($$SELECT pg_temp.as_public('UPDATE Obce SET NazPlS = ''X''')$$,
                 '42501', 'permission denied for table obce', 'Public cannot update Obce');
SELECT throws_ok($$SELECT pg_temp.as_public('DELETE FROM KatUz')$$,
                 '42501', 'permission denied for table katuz', 'Public cannot delete from KatUz');
SELECT throws_ok($$SELECT pg_temp.as_public('TRUNCATE skoly')$$,
                 '42501', 'permission denied for table skoly', 'Public cannot empty a code list');
SELECT throws_ok($$SELECT pg_temp.as_public('CREATE TABLE Obce2 (IdObce char(6))')$$,
                 '42501', 'permission denied for schema public', 'Public cannot create tables');
SELECT throws_ok($$SELECT pg_temp.as_public('SELECT sp_disabletriggers(NULL, NULL, TRUE, 0)')$$,
                 '42501', 'permission denied for function sp_disabletriggers',
                 'Public cannot switch triggers off');

SELECT * FROM finish();
