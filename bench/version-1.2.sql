-- Turns a created population database (empty, or filled by generate.sql) into
-- one of version 1.2, as the installations that the reinstallation brings to
-- 1.3 are: no PSD, the fifteen-column OcU, no after-delete rules on Osoby and
-- the four removal tables, no sp_DeletePSD, no schema of Admin's own, and the objects that 1.3 replaces
-- in older forms of their own (bodies that 1.3 never has, so that a test sees
-- whether they were replaced). Everything else stays as the creator made it.
-- For the tests and the demo only; the programs never make a 1.2 database.
-- Runs as the administrator in one transaction (psql -1, or
-- Connection::runScript).

-- what 1.3 adds
DROP TRIGGER tr_Osoby_AfterDelete ON Osoby;
DROP FUNCTION tr_Osoby_AfterDelete_fn();
DROP TRIGGER tr_RA_VyradPP_AfterDelete ON VyradPP;
DROP TRIGGER tr_RA_VyradTP_AfterDelete ON VyradTP;
DROP TRIGGER tr_RA_VyradUM_AfterDelete ON VyradUM;
DROP TRIGGER tr_RA_VyradZP_AfterDelete ON VyradZP;
DROP FUNCTION tr_RA_Vyrad_AfterDelete_fn();
DROP FUNCTION sp_DeletePSD;
DROP TABLE PSD;
DROP FUNCTION system.user_schema(text, boolean);
DROP SCHEMA "Admin";
DELETE FROM system.table_properties WHERE table_name = 'psd';
DO $$
BEGIN
    -- the list of the register's rights knows no PSD yet
    IF to_regclass('system.rights') IS NOT NULL THEN
        DELETE FROM system.rights WHERE lower(name) IN ('psd', 'sp_deletepsd');
    END IF;
END $$;

-- OcU without the five school and children's columns; the views that show
-- them in older forms that read OcU all the same
DROP VIEW v_OcU;
DROP VIEW v_TlacObyv512_All;
ALTER TABLE OcU DROP COLUMN SkoCis, DROP COLUMN SkoNazT, DROP COLUMN KodSkoZ, DROP COLUMN SkoCudzB,
                DROP COLUMN Obyv512Deti_Od;
CREATE VIEW v_OcU AS
SELECT o.KodObce, o.vObci, o.OkrskyDef, o.Obyv512_Od, o.Mensiny, o.NazovMen, o.vObciMen, o.Starosta,
       o.Vybavuje, o.IdAdresa, o.BytCislo
  FROM OcU o;
CREATE VIEW v_TlacObyv512_All AS
SELECT t.RC1, t.RC2, t.DatPrihl
  FROM TP t CROSS JOIN OcU o
 WHERE extract(year FROM t.DatPrihl) >= o.Obyv512_Od::integer;
GRANT SELECT ON v_OcU, v_TlacObyv512_All TO PUBLIC;

-- older forms of the triggers' functions and of the procedures: the same
-- names and signatures, other bodies
DO $$
DECLARE
    f record;
BEGIN
    FOR f IN
        SELECT p.oid::regproc AS name, pg_get_function_arguments(p.oid) AS args,
               pg_get_function_result(p.oid) AS result
          FROM pg_proc p
         WHERE p.pronamespace = 'public'::regnamespace
           AND p.proname IN ('ocu_insteadofinsert_fn', 'ocu_insteadofupdate_fn', 'tr_osoby_insteadof_fn',
                             'tr_osoby_insteadofupdate_refs_fn', 'tr_ra_vyrad_insteadofupdate_fn',
                             'emptytables', 'fc_ra_narodenie', 'sp_ra_narodenie', 'sp_ra_zrusenietp',
                             'sp_udrzba_osoby', 'sp_createnewuser', 'sp_updateuser')
    LOOP
        EXECUTE format('CREATE OR REPLACE FUNCTION %s(%s) RETURNS %s LANGUAGE plpgsql AS %L',
                       f.name, f.args, f.result,
                       CASE WHEN f.result = 'trigger' THEN 'BEGIN RETURN NEW; END'
                            ELSE 'BEGIN RAISE EXCEPTION ''verzia 1.2''; END' END);
    END LOOP;
END $$;

-- the login lockout's unlock by name came later
DROP FUNCTION system.lockout_unlock(text);

-- the version, in the dictionary and in the municipality's row
SELECT system.sp_modifydatabase('Version_Major', '1');
SELECT system.sp_modifydatabase('Version_Minor', '2');
UPDATE OcU SET Version_Major = 1, Version_Minor = 2;
