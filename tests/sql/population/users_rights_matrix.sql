-- The grants of a created database, object by object, against the register's
-- rights model written out here as data: every table, view, procedure and
-- function with who may do what, and nothing granted beyond it.
SELECT plan(5);

CREATE TEMP TABLE objects (kind text, name text);
INSERT INTO objects
SELECT 'table', lower(n) FROM unnest(ARRAY[
    'OcU', 'Ulice', 'CastiObc', 'Budovy', 'Adresy', 'TP', 'VyradUM', 'PP', 'Osoby', 'ZP', 'VyradTP', 'VyradPP',
    'VyradZP', 'Okrsky', 'cTP', 'VPreukaz', 'Okr_Def', 'PSD']) n
UNION ALL
SELECT 'view', lower(n) FROM unnest(ARRAY[
    'v_Casti_Obce', 'v_StatCis_Kraje', 'v_RO_Osoby', 'v_StatCis_KatUz_idKU', 'v_StatCis_Obce_Detail', 'v_Adresy',
    'v_StatCis_KatUz', 'v_StatCis_Posty', 'v_StatCis_Okresy', 'v_OcU', 'v_Adresy_IdAdr', 'v_StatCis_IdObcPSC',
    'v_StatCis_Obce', 'v_Adresy_WithKU', 'v_RC_Pobyt', 'v_TP', 'v_StatCis_StatyOSN', 'v_Ulice_CObce',
    'v_Adresy_exist', 'v_PP', 'v_TP_PP', 'v_TP_PP_Dist', 'v_ZP', 'v_cTP', 'v_TP_PP_ZP_Je', 'v_VyradPP',
    'v_VyradTP', 'v_VyradZP', 'v_VyradUM', 'v_TlacTP', 'v_TlacPP', 'v_TlacVyradUM', 'v_TlacVyradTP',
    'v_TlacVyradPP', 'v_TlacZP', 'v_TlacVyradZP', 'v_TlacZozn_TP', 'v_TlacZozn_PP', 'v_TlacZozn_TPP',
    'v_TlacZozn_TPP_Dist', 'v_Karta_Budovy', 'v_Hlasenie', 'v_TP_PP_NoTP_Bez', 'v_Adresy_Pocty', 'v_Obyv512_TP',
    'v_TlacObyv512_All', 'v_TP_PP_cTP_Dist', 'v_Okrsky', 'v_VPreukaz', 'v_Volici_SR', 'v_Volici_Cudz',
    'v_Volici_Komun', 'v_Volici_EU', 'v_Okrsky_Men', 'v_Users', 'v_PP_Hromadne']) n
UNION ALL
SELECT 'procedure', lower(n) FROM unnest(ARRAY[
    'EmptyTables', 'sp_TP_VyradUM', 'sp_RA_UPSERT_VyradUM', 'sp_RA_ZrusenieTP', 'sp_RA_Umrtie', 'sp_RA_VyradZP',
    'sp_RA_VyradPP', 'sp_RA_VyradUM', 'sp_RA_cTP', 'sp_RA_UPSERT_cTP', 'sp_RA_OdhlasenieTP', 'sp_TP_VyradTP',
    'sp_PP_VyradPP', 'GetUser', 'sp_RA_TP_StahVObci', 'GetAdresa', 'sp_RA_PP_PrTP', 'sp_RA_Narodenie',
    'GetObcanTP', 'GetObcanPP', 'GetObcanZP', 'GetObcan', 'sp_RA_IdTPBez', 'sp_RA_VyradTP', 'sp_RA_TP',
    'sp_RA_UPSERT_Osoby', 'sp_RA_UPSERT_TP', 'sp_RA_Pobyty', 'sp_RA_UPSERT_VyradTP', 'sp_RA_UPSERT_PP',
    'sp_RA_PP', 'sp_RA_UPSERT_ZP', 'sp_RA_ZP', 'GetPocty', 'sp_RA_OdhlasenieZP', 'sp_RA_OdhlaseniePP',
    'sp_ZP_VyradZP', 'GetVyradTP', 'GetVyradUM', 'GetVyradPP', 'GetVyradZP', 'sp_RA_UPSERT_VyradPP',
    'sp_RA_UPSERT_VyradZP', 'sp_RA_Sobas_Rozvod', 'sp_RA_Obcianstvo', 'sp_RA_PP_NvTP', 'GetObcanCTP',
    'sp_CreateNewUser', 'sp_Okrsky_Def', 'sp_UPSERT_OcU', 'sp_VPreukaz', 'sp_UPSERT_VPreukaz', 'sp_UpdateUser',
    'sp_Udrzba_Osoby', 'sp_RA_Adopcia', 'GetDanovnik', 'sp_DeletePSD']) n
UNION ALL
SELECT 'function', lower(n) FROM unnest(ARRAY[
    'UlCOb_cDomu_cOrien', 'Get_New_Stahov_PorCis', 'Titul', 'RC', 'CeleMeno', 'CastObce_Obec', 'cOr_Zn', 'Ul_cOr',
    'Ul_cDomu_cOrien', 'Vek', 'fc_RA_Narodenie', 'AktOkres', 'AktObec', 'OcU_Obec', 'OcU_IdAdresa', 'OcU_Okres',
    'udf_IdAdresaPP_TP', 'udf_IdAdresaTP_PP', 'udf_Zastupca', 'Vchody', 'Budova_Ulica', 'udf_Najstarsi_TP',
    'udf_Najstarsi_PP', 'udf_Najstarsi_TP_PP', 'udf_TP_PP', 'udf_Okrsok', 'OcU_Mensiny', 'Obec_Men',
    'Budova_KatUz', 'udf_StrToInt']) n;

SELECT is((SELECT array_agg(kind || ' ' || n ORDER BY kind)
             FROM (SELECT kind, count(*) AS n FROM objects GROUP BY kind) c),
          ARRAY['function 30', 'procedure 57', 'table 18', 'view 56'],
          'the model names 18 tables, 56 views, 57 procedures and 30 functions');

-- The model: (object, grantee, right). DB:Public is PUBLIC; a column right
-- is written table.column; DB:Admin's every right on a table or view spelled out,
-- TRIGGER excepted (a trigger runs in every writer's session, the tools' too).
CREATE TEMP TABLE expected AS
WITH every_right(privilege) AS (VALUES ('SELECT'), ('INSERT'), ('UPDATE'), ('DELETE'), ('TRUNCATE'),
                                       ('REFERENCES')),
     lookups(name) AS (SELECT lower(n) FROM unnest(ARRAY[
        'GetUser', 'GetAdresa', 'GetObcanTP', 'GetObcanPP', 'GetObcanZP', 'GetObcan', 'GetPocty', 'GetVyradTP',
        'GetVyradUM', 'GetVyradPP', 'GetVyradZP', 'GetObcanCTP', 'GetDanovnik']) n)
SELECT o.name AS object, 'PUBLIC' AS grantee, 'SELECT' AS privilege FROM objects o WHERE o.kind IN ('table', 'view')
UNION ALL SELECT o.name, 'DB:Backup', 'SELECT' FROM objects o WHERE o.kind IN ('table', 'view')
UNION ALL SELECT o.name, 'DB:Admin', r.privilege FROM objects o, every_right r WHERE o.kind IN ('table', 'view')
UNION ALL SELECT o.name, 'Power', p FROM objects o, unnest(ARRAY['INSERT', 'UPDATE', 'DELETE']) p
           WHERE o.kind IN ('table', 'view') AND NOT (o.name = 'psd' AND p = 'UPDATE')
UNION ALL SELECT o.name, 'Power', 'TRUNCATE' FROM objects o WHERE o.kind = 'table'
UNION ALL SELECT o.name || '.' || a.attname, 'Power', p
            FROM objects o
            JOIN pg_attribute a ON a.attrelid = ('public.' || o.name)::regclass AND a.attnum > 0 AND NOT a.attisdropped,
                 unnest(ARRAY['INSERT', 'UPDATE']) p
           WHERE o.kind = 'table'
UNION ALL SELECT o.name, 'DB:Admin', 'EXECUTE' FROM objects o WHERE o.kind IN ('procedure', 'function')
UNION ALL SELECT o.name, 'Power', 'EXECUTE' FROM objects o
           WHERE o.kind = 'procedure' AND o.name NOT IN ('sp_createnewuser', 'sp_updateuser')
UNION ALL SELECT name, 'PUBLIC', 'EXECUTE' FROM lookups
UNION ALL SELECT o.name, 'PUBLIC', 'EXECUTE' FROM objects o WHERE o.kind = 'function'
UNION ALL SELECT o.name, 'Public', 'EXECUTE WITH GRANT OPTION' FROM objects o WHERE o.kind = 'function'
-- the link: its schema and its tables; its server is the administrator's alone
UNION ALL SELECT 'schema linktostatcis', g, 'USAGE' FROM unnest(ARRAY['PUBLIC', 'DB:Admin']) g
UNION ALL SELECT 'linktostatcis.' || c.relname, g, 'SELECT'
            FROM pg_class c, unnest(ARRAY['PUBLIC', 'DB:Admin']) g
           WHERE c.relnamespace = 'linktostatcis'::regnamespace
-- reading needs the schema; nobody but the administrator creates in it
UNION ALL SELECT 'schema public', 'PUBLIC', 'USAGE'
-- who may connect: the register's accounts; nobody may create or use temporary tables
UNION ALL SELECT 'database', g, 'CONNECT' FROM unnest(ARRAY['Public', 'Admin']) g;

-- Every grant there is in the register's schemas and on the database, the
-- owner's own excepted; extensions' objects (the test tools) keep their own.
CREATE TEMP TABLE actual AS
WITH extension_member(classid, objid) AS (SELECT d.classid, d.objid FROM pg_depend d WHERE d.deptype = 'e'),
acl(object, owner, acl) AS (
    SELECT CASE WHEN c.relnamespace = 'public'::regnamespace THEN c.relname::text
                ELSE c.relnamespace::regnamespace || '.' || c.relname END, c.relowner, c.relacl
      FROM pg_class c WHERE c.relnamespace IN ('public'::regnamespace, 'linktostatcis'::regnamespace)
       AND (c.tableoid, c.oid) NOT IN (SELECT * FROM extension_member)
    UNION ALL
    SELECT c.relname || '.' || a.attname, c.relowner, a.attacl
      FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid
     WHERE c.relnamespace = 'public'::regnamespace AND a.attacl IS NOT NULL
    UNION ALL
    SELECT p.proname::text, p.proowner, coalesce(p.proacl, acldefault('f', p.proowner))
      FROM pg_proc p WHERE p.pronamespace = 'public'::regnamespace
       AND p.proname IN (SELECT o.name FROM objects o)
    UNION ALL
    SELECT 'schema ' || n.nspname, n.nspowner, n.nspacl
      FROM pg_namespace n WHERE n.nspname IN ('public', 'linktostatcis')
    UNION ALL
    SELECT 'server ' || s.srvname, s.srvowner, s.srvacl FROM pg_foreign_server s
    UNION ALL
    SELECT 'database', d.datdba, coalesce(d.datacl, acldefault('d', d.datdba))
      FROM pg_database d WHERE d.datname = current_database()
)
SELECT acl.object,
       CASE WHEN e.grantee = 0 THEN 'PUBLIC' ELSE pg_get_userbyid(e.grantee) END AS grantee,
       e.privilege_type || CASE WHEN e.is_grantable THEN ' WITH GRANT OPTION' ELSE '' END AS privilege
  FROM acl, aclexplode(acl.acl) e
 WHERE e.grantee <> acl.owner;

SELECT set_eq('SELECT * FROM actual', 'SELECT * FROM expected',
              'the grants are exactly the rights model');

-- A routine outside the model is a helper of the implementation: it is open
-- only where a view calls it (its readers run it), else to its owner alone.
SELECT is_empty($$
    SELECT p.oid::regprocedure::text
      FROM pg_proc p, aclexplode(coalesce(p.proacl, acldefault('f', p.proowner))) e
     WHERE p.pronamespace = 'public'::regnamespace
       AND p.proname NOT IN (SELECT o.name FROM objects o)
       AND e.grantee <> p.proowner
       AND NOT EXISTS (SELECT FROM pg_depend d WHERE d.classid = 'pg_proc'::regclass AND d.objid = p.oid
                                                  AND d.deptype = 'e')
       AND NOT EXISTS (SELECT FROM pg_depend d
                        WHERE d.classid = 'pg_rewrite'::regclass AND d.refclassid = 'pg_proc'::regclass
                          AND d.refobjid = p.oid)$$,
    'outside the model only what the views call is open');

-- the defaults of later objects stay closed
SELECT is_empty($$SELECT 1 FROM pg_default_acl d, aclexplode(d.defaclacl) e
                   WHERE d.defaclobjtype = 'f' AND e.grantee = 0 AND e.privilege_type = 'EXECUTE'$$,
                'no later function is open to everybody');
SELECT ok((SELECT bool_and(EXISTS (SELECT FROM pg_default_acl d
                                    WHERE d.defaclrole = r.oid AND d.defaclobjtype = 'f'
                                      AND d.defaclnamespace = 0))
             FROM pg_roles r WHERE r.rolname IN ('Power', 'Admin', 'Public', 'DB:Admin', 'AdsSys')),
          'functions that the accounts create later start closed');

SELECT * FROM finish();
