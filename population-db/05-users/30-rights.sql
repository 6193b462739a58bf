-- The rights of the register, as data: system.rights lists every object
-- with what each account or group may do with it, and system.grant_rights()
-- applies that list after closing everything that PostgreSQL opens by itself.
-- Run again (after objects were added to the list) it gives the same result.

CREATE TABLE system.rights (
    kind      text NOT NULL CHECK (kind IN ('table', 'view', 'procedure', 'function', 'link')),
    name      text NOT NULL,   -- as spelled by the register; stored unquoted, so in lower case
    grantee   text NOT NULL,   -- a role, or PUBLIC for every user of the database (DB:Public)
    privilege text NOT NULL,   -- SELECT, INSERT, UPDATE, DELETE, ALL, EXECUTE,
                               -- EXECUTE WITH GRANT OPTION, column INSERT/UPDATE, USAGE
    PRIMARY KEY (kind, name, grantee, privilege)
);
REVOKE ALL ON system.rights FROM PUBLIC;

-- @begin rights
WITH
tables(name) AS (VALUES
    ('OcU'), ('Ulice'), ('CastiObc'), ('Budovy'), ('Adresy'), ('TP'), ('VyradUM'), ('PP'), ('Osoby'),
    ('ZP'), ('VyradTP'), ('VyradPP'), ('VyradZP'), ('Okrsky'), ('cTP'), ('VPreukaz'), ('Okr_Def'), ('PSD')),
views(name) AS (VALUES
    ('v_Casti_Obce'), ('v_StatCis_Kraje'), ('v_RO_Osoby'), ('v_StatCis_KatUz_idKU'), ('v_StatCis_Obce_Detail'),
    ('v_Adresy'), ('v_StatCis_KatUz'), ('v_StatCis_Posty'), ('v_StatCis_Okresy'), ('v_OcU'), ('v_Adresy_IdAdr'),
    ('v_StatCis_IdObcPSC'), ('v_StatCis_Obce'), ('v_Adresy_WithKU'), ('v_RC_Pobyt'), ('v_TP'),
    ('v_StatCis_StatyOSN'), ('v_Ulice_CObce'), ('v_Adresy_exist'), ('v_PP'), ('v_TP_PP'), ('v_TP_PP_Dist'),
    ('v_ZP'), ('v_cTP'), ('v_TP_PP_ZP_Je'), ('v_VyradPP'), ('v_VyradTP'), ('v_VyradZP'), ('v_VyradUM'),
    ('v_TlacTP'), ('v_TlacPP'), ('v_TlacVyradUM'), ('v_TlacVyradTP'), ('v_TlacVyradPP'), ('v_TlacZP'),
    ('v_TlacVyradZP'), ('v_TlacZozn_TP'), ('v_TlacZozn_PP'), ('v_TlacZozn_TPP'), ('v_TlacZozn_TPP_Dist'),
    ('v_Karta_Budovy'), ('v_Hlasenie'), ('v_TP_PP_NoTP_Bez'), ('v_Adresy_Pocty'), ('v_Obyv512_TP'),
    ('v_TlacObyv512_All'), ('v_TP_PP_cTP_Dist'), ('v_Okrsky'), ('v_VPreukaz'), ('v_Volici_SR'),
    ('v_Volici_Cudz'), ('v_Volici_Komun'), ('v_Volici_EU'), ('v_Okrsky_Men'), ('v_Users'), ('v_PP_Hromadne')),
procedures(name) AS (VALUES
    ('EmptyTables'), ('sp_TP_VyradUM'), ('sp_RA_UPSERT_VyradUM'), ('sp_RA_ZrusenieTP'), ('sp_RA_Umrtie'),
    ('sp_RA_VyradZP'), ('sp_RA_VyradPP'), ('sp_RA_VyradUM'), ('sp_RA_cTP'), ('sp_RA_UPSERT_cTP'),
    ('sp_RA_OdhlasenieTP'), ('sp_TP_VyradTP'), ('sp_PP_VyradPP'), ('GetUser'), ('sp_RA_TP_StahVObci'),
    ('GetAdresa'), ('sp_RA_PP_PrTP'), ('sp_RA_Narodenie'), ('GetObcanTP'), ('GetObcanPP'), ('GetObcanZP'),
    ('GetObcan'), ('sp_RA_IdTPBez'), ('sp_RA_VyradTP'), ('sp_RA_TP'), ('sp_RA_UPSERT_Osoby'),
    ('sp_RA_UPSERT_TP'), ('sp_RA_Pobyty'), ('sp_RA_UPSERT_VyradTP'), ('sp_RA_UPSERT_PP'), ('sp_RA_PP'),
    ('sp_RA_UPSERT_ZP'), ('sp_RA_ZP'), ('GetPocty'), ('sp_RA_OdhlasenieZP'), ('sp_RA_OdhlaseniePP'),
    ('sp_ZP_VyradZP'), ('GetVyradTP'), ('GetVyradUM'), ('GetVyradPP'), ('GetVyradZP'),
    ('sp_RA_UPSERT_VyradPP'), ('sp_RA_UPSERT_VyradZP'), ('sp_RA_Sobas_Rozvod'), ('sp_RA_Obcianstvo'),
    ('sp_RA_PP_NvTP'), ('GetObcanCTP'), ('sp_CreateNewUser'), ('sp_Okrsky_Def'), ('sp_UPSERT_OcU'),
    ('sp_VPreukaz'), ('sp_UPSERT_VPreukaz'), ('sp_UpdateUser'), ('sp_Udrzba_Osoby'), ('sp_RA_Adopcia'),
    ('GetDanovnik'), ('sp_DeletePSD')),
lookups(name) AS (VALUES
    ('GetUser'), ('GetAdresa'), ('GetObcanTP'), ('GetObcanPP'), ('GetObcanZP'), ('GetObcan'), ('GetPocty'),
    ('GetVyradTP'), ('GetVyradUM'), ('GetVyradPP'), ('GetVyradZP'), ('GetObcanCTP'), ('GetDanovnik')),
user_procedures(name) AS (VALUES ('sp_CreateNewUser'), ('sp_UpdateUser')),
functions(name) AS (VALUES
    ('UlCOb_cDomu_cOrien'), ('Get_New_Stahov_PorCis'), ('Titul'), ('RC'), ('CeleMeno'), ('CastObce_Obec'),
    ('cOr_Zn'), ('Ul_cOr'), ('Ul_cDomu_cOrien'), ('Vek'), ('fc_RA_Narodenie'), ('AktOkres'), ('AktObec'),
    ('OcU_Obec'), ('OcU_IdAdresa'), ('OcU_Okres'), ('udf_IdAdresaPP_TP'), ('udf_IdAdresaTP_PP'),
    ('udf_Zastupca'), ('Vchody'), ('Budova_Ulica'), ('udf_Najstarsi_TP'), ('udf_Najstarsi_PP'),
    ('udf_Najstarsi_TP_PP'), ('udf_TP_PP'), ('udf_Okrsok'), ('OcU_Mensiny'), ('Obec_Men'), ('Budova_KatUz'),
    ('udf_StrToInt')),
-- DB:Admin may do everything with the register's rows, but attach no trigger:
-- a trigger runs in the session of whoever writes, the administrator's tools
-- included, with that session's rights
admin_rights(privilege) AS (VALUES ('SELECT'), ('INSERT'), ('UPDATE'), ('DELETE'), ('TRUNCATE'), ('REFERENCES')),
-- Power writes every table, PSD's rows changed only through its columns;
-- TRUNCATE because EmptyTables, which Power may run, empties by truncation
power_tables(privilege) AS (VALUES ('INSERT'), ('UPDATE'), ('DELETE'), ('TRUNCATE'), ('column INSERT'),
                                   ('column UPDATE'))
INSERT INTO system.rights (kind, name, grantee, privilege)
SELECT 'table', name, 'PUBLIC', 'SELECT' FROM tables
UNION ALL SELECT 'table', name, 'DB:Backup', 'SELECT' FROM tables
UNION ALL SELECT 'table', t.name, 'DB:Admin', p.privilege FROM tables t, admin_rights p
UNION ALL SELECT 'table', t.name, 'Power', p.privilege FROM tables t, power_tables p
           WHERE NOT (t.name = 'PSD' AND p.privilege = 'UPDATE')
UNION ALL SELECT 'view', name, 'PUBLIC', 'SELECT' FROM views
UNION ALL SELECT 'view', name, 'DB:Backup', 'SELECT' FROM views
UNION ALL SELECT 'view', v.name, 'DB:Admin', p.privilege FROM views v, admin_rights p
UNION ALL SELECT 'view', v.name, 'Power', p.privilege FROM views v, (VALUES ('INSERT'), ('UPDATE'), ('DELETE')) p(privilege)
UNION ALL SELECT 'procedure', name, 'DB:Admin', 'EXECUTE' FROM procedures
UNION ALL SELECT 'procedure', name, 'Power', 'EXECUTE' FROM procedures
           WHERE name NOT IN (SELECT name FROM user_procedures)
UNION ALL SELECT 'procedure', name, 'PUBLIC', 'EXECUTE' FROM lookups
UNION ALL SELECT 'function', name, 'PUBLIC', 'EXECUTE' FROM functions
UNION ALL SELECT 'function', name, 'Public', 'EXECUTE WITH GRANT OPTION' FROM functions
UNION ALL SELECT 'function', name, 'DB:Admin', 'EXECUTE' FROM functions
UNION ALL SELECT 'link', 'LinkToStatCis', 'PUBLIC', 'USAGE'
UNION ALL SELECT 'link', 'LinkToStatCis', 'DB:Admin', 'USAGE';
-- @end rights

-- Applies system.rights. Every listed object must exist (a missing one fails
-- the whole step, naming it); each kind's rights go out in few statements.
CREATE FUNCTION system.grant_rights()
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
    missing text;
    g record;
BEGIN
    SELECT string_agg(DISTINCT r.name, ', ') INTO missing
      FROM system.rights r
     WHERE CASE r.kind
             WHEN 'table' THEN to_regclass('public.' || quote_ident(lower(r.name))) IS NULL
             WHEN 'view' THEN to_regclass('public.' || quote_ident(lower(r.name))) IS NULL
             WHEN 'link' THEN NOT EXISTS (SELECT FROM pg_foreign_server s WHERE s.srvname = lower(r.name))
             ELSE NOT EXISTS (SELECT FROM pg_proc p
                               WHERE p.pronamespace = 'public'::regnamespace AND p.proname = lower(r.name))
           END;
    IF missing IS NOT NULL THEN
        RAISE EXCEPTION USING ERRCODE = '42704', MESSAGE = format('Objekty pre práva chýbajú: %s', missing);
    END IF;

    -- What PostgreSQL grants by itself is closed first, and the register's
    -- objects get only what the list gives them. A helper routine outside the
    -- list keeps the grant its own script gives it beside its definition (a
    -- view's helper is its readers' to run); one never granted is closed.
    REVOKE ALL ON SCHEMA public FROM PUBLIC;
    -- the register's own groups too, so that a right the list no longer
    -- gives (DB:Admin's TRIGGER) goes when an older database is brought up
    REVOKE ALL ON ALL TABLES IN SCHEMA public FROM PUBLIC, "Power", "DB:Admin", "DB:Backup";
    REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM PUBLIC;
    FOR g IN
        SELECT p.oid::regprocedure AS routine
          FROM pg_proc p
         WHERE p.pronamespace = 'public'::regnamespace
           AND (p.proacl IS NULL OR lower(p.proname) IN (SELECT lower(r.name) FROM system.rights r))
           AND NOT EXISTS (SELECT FROM pg_depend d   -- extensions keep their own
                            WHERE d.classid = 'pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'e')
    LOOP
        EXECUTE format('REVOKE ALL ON ROUTINE %s FROM PUBLIC', g.routine);
    END LOOP;
    ALTER DEFAULT PRIVILEGES FOR ROLE "Power", "Admin", "Public", "DB:Admin" REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;

    -- Reading needs the schema. Nobody but the administrator creates in it:
    -- every session searches it, so what another role made there would run
    -- with the rights of whoever reads the register. Power creates in a
    -- schema of each user's own (system.user_schema).
    GRANT USAGE ON SCHEMA public TO PUBLIC;
    REVOKE CREATE ON SCHEMA public FROM "Power", "DB:Admin";

    -- tables and views: one statement per grantee and privilege
    FOR g IN
        SELECT r.grantee, r.privilege,
               string_agg(format('public.%I', lower(r.name)), ', ') AS objects
          FROM system.rights r
         WHERE r.kind IN ('table', 'view') AND r.privilege NOT LIKE 'column %'
         GROUP BY r.grantee, r.privilege
    LOOP
        EXECUTE format('GRANT %s ON TABLE %s TO %s', g.privilege, g.objects, system.grantee_sql(g.grantee));
    END LOOP;

    -- column rights: every column of the table
    FOR g IN
        SELECT r.grantee, substr(r.privilege, 8) AS privilege, c.oid::regclass AS tab,
               (SELECT string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum)
                  FROM pg_attribute a
                 WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped) AS columns
          FROM system.rights r
          JOIN pg_class c ON c.relnamespace = 'public'::regnamespace AND c.relname = lower(r.name)
         WHERE r.privilege LIKE 'column %'
    LOOP
        EXECUTE format('GRANT %s (%s) ON TABLE %s TO %s', g.privilege, g.columns, g.tab,
                       system.grantee_sql(g.grantee));
    END LOOP;

    -- procedures and functions: every routine of the name
    FOR g IN
        SELECT r.grantee, r.privilege, string_agg(p.oid::regprocedure::text, ', ') AS objects
          FROM system.rights r
          JOIN pg_proc p ON p.pronamespace = 'public'::regnamespace AND p.proname = lower(r.name)
         WHERE r.kind IN ('procedure', 'function')
         GROUP BY r.grantee, r.privilege
    LOOP
        EXECUTE format('GRANT %s ON ROUTINE %s TO %s',
                       split_part(g.privilege, ' ', 1), g.objects, system.grantee_sql(g.grantee))
             || CASE WHEN g.privilege LIKE '% WITH GRANT OPTION' THEN ' WITH GRANT OPTION' ELSE '' END;
    END LOOP;

    -- the link: its schema and the code-list tables behind it. The foreign
    -- server itself stays the administrator's: reading its tables needs no
    -- right on it, while USAGE would let anyone declare a foreign table on
    -- whatever the code-list server shows its login.
    FOR g IN SELECT r.name, r.grantee FROM system.rights r WHERE r.kind = 'link'
    LOOP
        EXECUTE format('REVOKE USAGE ON FOREIGN SERVER %I FROM %2$s; GRANT USAGE ON SCHEMA %1$I TO %2$s; '
                       'GRANT SELECT ON ALL TABLES IN SCHEMA %1$I TO %2$s',
                       lower(g.name), system.grantee_sql(g.grantee));
    END LOOP;
END $$;

-- A grantee as GRANT wants it: PUBLIC as the keyword, a role quoted.
CREATE FUNCTION system.grantee_sql(grantee text)
RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN grantee = 'PUBLIC' THEN 'PUBLIC' ELSE quote_ident(grantee) END
$$;

-- @begin grant_rights
SELECT system.grant_rights();
-- @end grant_rights
