-- Brings a population database of version 1.2 to version 1.3: the school
-- attendance table PSD, the twenty-column OcU, the rules that keep school
-- records with their persons, the newer views and procedures, the rights and
-- last the version.
--
-- Every object made here is the creation scripts' own definition: a line
-- "--@include FILE NAME" stands for the text between "-- @begin NAME" and
-- "-- @end NAME" of that script, put in when the programs are built. What is
-- written out here only takes the older objects away or moves rows.
--
-- Runs in one transaction (Connection::runScript): a failure anywhere leaves
-- the database as it was, at version 1.2, and the upgrade can simply be run
-- again. Every DROP names an object that a 1.2 database has.

-- One upgrade of a database at a time (advisory class 21300). The version is
-- read after the lock is granted, so an upgrade that waited here finds 1.3
-- and stops.
-- Names resolve in the register's schema and the catalog alone (the
-- administrator's session has moved out of public what others made there).
SET LOCAL search_path = public, pg_catalog;
SELECT pg_advisory_xact_lock(21300, 0);
DO $$
DECLARE
    found system.dictionary%ROWTYPE;
BEGIN
    SELECT * INTO found FROM system.dictionary;
    IF found.version_major IS DISTINCT FROM 1 OR found.version_minor IS DISTINCT FROM 2 THEN
        RAISE EXCEPTION USING ERRCODE = '55000',
            MESSAGE = format('Na verziu v1.3 sa dá zmeniť len databáza verzie v1.2, táto má verziu v%s.%s',
                             coalesce(found.version_major, 0), coalesce(found.version_minor, 0));
    END IF;
END $$;

-- School attendance --------------------------------------------------------
--@include population-db/01-tables/30-removals.sql PSD

-- OcU ------------------------------------------------------------------------
DROP TRIGGER OcU_InsteadOfInsert ON OcU;
DROP TRIGGER OcU_InsteadOfUpdate ON OcU;
DROP FUNCTION OcU_InsteadOfInsert_fn();
DROP FUNCTION OcU_InsteadOfUpdate_fn();

-- PostgreSQL adds a column only at the end, so the table is made anew in the
-- creator's layout and its rows move in unchanged (the new columns take their
-- defaults). The older table stays aside, under another name, until the views
-- that read it are made again below.
ALTER TABLE OcU RENAME TO OcU_v12;
ALTER INDEX ocu_kodobce RENAME TO ocu_v12_kodobce;
ALTER INDEX ocu_idadresa RENAME TO ocu_v12_idadresa;
--@include population-db/01-tables/10-municipality.sql OcU
INSERT INTO OcU (KodObce, vObci, Starosta, Vybavuje, AdresaOK, IdAdresa, OkrskyDef, Obyv512_Od, Mensiny,
                 NazovMen, vObciMen, BytCislo, Udrzba, Version_Major, Version_Minor)
SELECT KodObce, vObci, Starosta, Vybavuje, AdresaOK, IdAdresa, OkrskyDef, Obyv512_Od, Mensiny,
       NazovMen, vObciMen, BytCislo, Udrzba, Version_Major, Version_Minor
  FROM OcU_v12;

-- Rights on the older table, also those given since to the municipality's own
-- users, pass to the new one; the register's rights follow below anyway.
DO $$
DECLARE
    g record;
BEGIN
    FOR g IN
        SELECT a.privilege_type, a.is_grantable, NULL::name AS col,
               CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE quote_ident(r.rolname) END AS grantee
          FROM pg_class c
          CROSS JOIN LATERAL aclexplode(c.relacl) a
          LEFT JOIN pg_roles r ON r.oid = a.grantee
         WHERE c.oid = 'ocu_v12'::regclass AND a.grantee <> c.relowner
        UNION ALL
        SELECT a.privilege_type, a.is_grantable, t.attname,
               CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE quote_ident(r.rolname) END
          FROM pg_attribute t
          CROSS JOIN LATERAL aclexplode(t.attacl) a
          LEFT JOIN pg_roles r ON r.oid = a.grantee
         WHERE t.attrelid = 'ocu_v12'::regclass AND t.attnum > 0 AND NOT t.attisdropped
           AND a.grantee <> (SELECT relowner FROM pg_class WHERE oid = 'ocu_v12'::regclass)
    LOOP
        EXECUTE format('GRANT %s %s ON TABLE OcU TO %s %s', g.privilege_type,
                       coalesce('(' || quote_ident(g.col) || ')', ''), g.grantee,
                       CASE WHEN g.is_grantable THEN 'WITH GRANT OPTION' ELSE '' END);
    END LOOP;
END $$;

-- The referential rules whose parent is OcU (Adresy_OcU) point at the new
-- table: each key made again as it was. The rules themselves stay as listed.
DO $$
DECLARE
    k record;
BEGIN
    FOR k IN
        SELECT c.conrelid::regclass AS child, c.conname, pg_get_constraintdef(c.oid) AS def
          FROM pg_constraint c
         WHERE c.confrelid = 'ocu_v12'::regclass AND c.contype = 'f'
    LOOP
        EXECUTE format('ALTER TABLE %s DROP CONSTRAINT %I', k.child, k.conname);
        EXECUTE format('ALTER TABLE %s ADD CONSTRAINT %I %s', k.child, k.conname,
                       replace(k.def, 'REFERENCES ocu_v12(', 'REFERENCES ocu('));
    END LOOP;
END $$;

--@include population-db/01-tables/10-municipality.sql OcU_triggers

-- School records of a removed person --------------------------------------
--@include population-db/04-procedures/30-removals.sql sp_DeletePSD

-- Persons --------------------------------------------------------------------
--@include population-db/01-tables/20-persons.sql tr_Osoby_AfterDelete
-- The update rule shares its function with the insert rule, and a change of
-- birth number is carried on by a second trigger: all three are made again.
DROP TRIGGER tr_Osoby_InsteadOfUpdate ON Osoby;
DROP TRIGGER tr_Osoby_InsteadOfUpdate_Refs ON Osoby;
DROP TRIGGER tr_Osoby_InsteadOfInsert ON Osoby;
DROP FUNCTION tr_Osoby_InsteadOf_fn();
DROP FUNCTION tr_Osoby_InsteadOfUpdate_Refs_fn();
--@include population-db/01-tables/20-persons.sql tr_Osoby_InsteadOfUpdate

-- Removal tables -------------------------------------------------------------
-- Their update rules share one function: the older one stays aside until the
-- last table has moved to the new one.
ALTER FUNCTION tr_RA_Vyrad_InsteadOfUpdate_fn() RENAME TO tr_RA_Vyrad_InsteadOfUpdate_fn_v12;
--@include population-db/01-tables/30-removals.sql tr_RA_Vyrad_fn
--@include population-db/01-tables/30-removals.sql tr_RA_VyradPP_AfterDelete
DROP TRIGGER tr_RA_VyradPP_InsteadOfUpdate ON VyradPP;
--@include population-db/01-tables/30-removals.sql tr_RA_VyradPP_InsteadOfUpdate
--@include population-db/01-tables/30-removals.sql tr_RA_VyradTP_AfterDelete
DROP TRIGGER tr_RA_VyradTP_InsteadOfUpdate ON VyradTP;
--@include population-db/01-tables/30-removals.sql tr_RA_VyradTP_InsteadOfUpdate
--@include population-db/01-tables/30-removals.sql tr_RA_VyradUM_AfterDelete
DROP TRIGGER tr_RA_VyradUM_InsteadOfUpdate ON VyradUM;
--@include population-db/01-tables/30-removals.sql tr_RA_VyradUM_InsteadOfUpdate
--@include population-db/01-tables/30-removals.sql tr_RA_VyradZP_AfterDelete
DROP TRIGGER tr_RA_VyradZP_InsteadOfUpdate ON VyradZP;
--@include population-db/01-tables/30-removals.sql tr_RA_VyradZP_InsteadOfUpdate
DROP FUNCTION tr_RA_Vyrad_InsteadOfUpdate_fn_v12();

-- Views ----------------------------------------------------------------------
DROP VIEW v_OcU;
--@include population-db/03-views/50-views.sql v_OcU
DROP VIEW v_TlacObyv512_All;
--@include population-db/03-views/60-reports.sql v_TlacObyv512_All
-- nothing reads the older OcU any more
DROP TABLE OcU_v12;

-- Persons and their locks: bounded waits, a new person held by its number,
-- several persons in one order --------------------------------------------
--@include population-db/01-tables/20-persons.sql person_locks
--@include population-db/04-procedures/30-removals.sql ra_zamok_rc
--@include population-db/04-procedures/40-permanent.sql sp_RA_TP
--@include population-db/04-procedures/40-permanent.sql sp_RA_cTP
--@include population-db/04-procedures/50-temporary.sql sp_RA_PP
--@include population-db/04-procedures/50-temporary.sql sp_RA_ZP

-- Voter cards: a row id that stays while the card is written again
DROP VIEW v_VPreukaz;
--@include population-db/03-views/60-reports.sql v_VPreukaz

-- Procedures -----------------------------------------------------------------
DROP FUNCTION EmptyTables;
--@include population-db/04-procedures/70-administration.sql EmptyTables
DROP FUNCTION sp_RA_Narodenie;
--@include population-db/04-procedures/10-events.sql sp_RA_Narodenie
-- the birth as a function looks up an address only for an id above 0
DROP FUNCTION fc_RA_Narodenie;
--@include population-db/02-functions/40-birth.sql fc_RA_Narodenie
DROP FUNCTION sp_RA_ZrusenieTP;
--@include population-db/04-procedures/40-permanent.sql sp_RA_ZrusenieTP
DROP FUNCTION sp_Udrzba_Osoby;
--@include population-db/04-procedures/10-events.sql sp_Udrzba_Osoby

-- A text input longer than its column is refused naming the input (2605)
--@include population-db/04-procedures/10-events.sql odmietni_dlhy_vstup
--@include population-db/04-procedures/10-events.sql sp_RA_Umrtie
--@include population-db/04-procedures/12-person-upsert.sql sp_RA_UPSERT_Osoby
--@include population-db/04-procedures/30-removals.sql sp_RA_UPSERT_VyradUM
--@include population-db/04-procedures/30-removals.sql sp_RA_UPSERT_VyradTP
--@include population-db/04-procedures/30-removals.sql sp_RA_UPSERT_VyradPP
--@include population-db/04-procedures/30-removals.sql sp_RA_UPSERT_VyradZP
--@include population-db/04-procedures/30-removals.sql sp_TP_VyradTP
--@include population-db/04-procedures/30-removals.sql ra_vyrad_zapis
--@include population-db/04-procedures/30-removals.sql ra_vyrad_builders
--@include population-db/04-procedures/30-removals.sql sp_RA_VyradZP
--@include population-db/04-procedures/30-removals.sql sp_RA_VyradPP
--@include population-db/04-procedures/30-removals.sql sp_RA_VyradUM
--@include population-db/04-procedures/40-permanent.sql sp_RA_UPSERT_TP
--@include population-db/04-procedures/40-permanent.sql sp_RA_TP_StahVObci
--@include population-db/04-procedures/40-permanent.sql sp_RA_OdhlasenieTP
--@include population-db/04-procedures/40-permanent.sql sp_RA_UPSERT_cTP
--@include population-db/04-procedures/50-temporary.sql sp_RA_UPSERT_PP
--@include population-db/04-procedures/50-temporary.sql sp_RA_PP_NvTP
--@include population-db/04-procedures/50-temporary.sql sp_RA_UPSERT_ZP
--@include population-db/04-procedures/70-administration.sql sp_UPSERT_VPreukaz
--@include population-db/04-procedures/70-administration.sql sp_VPreukaz

-- Users: the user procedures, the schema of each user who may create objects
-- and Admin's schema
DROP FUNCTION sp_CreateNewUser;
DROP FUNCTION sp_UpdateUser;
--@include population-db/05-users/20-user-procedures.sql user_procedures
-- Editors made before have their schema, as new ones do; one whose name
-- matches a schema already there goes without (sp_UpdateUser tells why).
SELECT system.user_schema(r.rolname, true)
  FROM system.logins l
  JOIN pg_roles r ON r.rolname = l.role_name
 WHERE r.rolcanlogin AND NOT r.rolsuper AND r.rolname NOT IN ('Public', 'Admin')
   AND EXISTS (SELECT FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid
                WHERE m.member = r.oid AND g.rolname = 'Power')
   AND NOT EXISTS (SELECT FROM pg_namespace n
                    WHERE lower(n.nspname::text COLLATE "und-x-icu") = lower(r.rolname::text COLLATE "und-x-icu"));

-- Login lockout: the unlock by name, which older databases lack --------------
--@include population-db/05-users/10-accounts.sql lockout_unlock_name
--@include population-db/05-users/10-accounts.sql users_lockout

-- Rights: the register's list of rights as the creator writes it, applied by
-- the creator's own function; what the database had is granted again, and
-- the objects made above get theirs.
DELETE FROM system.rights;
--@include population-db/05-users/30-rights.sql rights
--@include population-db/05-users/30-rights.sql grant_rights
--@include population-db/05-users/10-accounts.sql public_activity

-- Text columns take Windows-1250 text only. A database holding other text
-- stops the upgrade here with the refusal that names the column; robyv check
-- lists the rows to mend.
--@include common/db/sql/dictionary.sql win1250
--@include population-db/01-tables/85-win1250.sql win1250_checks

-- The administrator's own login through the link (bound at the next opening)
--@include common/db/sql/dictionary.sql admin_link

-- The database's own settings (bounded waits among them)
--@include common/db/sql/dictionary.sql apply_database_settings
SELECT system.apply_database_settings();

-- Version, last: the database says 1.3 only when everything above is done.
--@include population-db/01-tables/00-properties.sql version
