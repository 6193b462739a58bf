-- Administration: the municipality's code, the electoral districts of all
-- addresses, voter cards, and emptying the register.
SELECT plan(27);

-- The code lists, read through the link from this database's own tables.
\ir setup/codelists_here.sql
INSERT INTO public.okresy (idokres, nazsks, akr) VALUES ('203', 'Trnava', 'TT');
INSERT INTO public.obce (idobce, nazpls, nazsks, idokres, idkraj) VALUES
    ('TEST01', 'Testová Obec', 'Testová', '203', '2'),
    ('TEST02', 'Nová Obec', 'Nová', '203', '2');

-- sp_UPSERT_OcU ------------------------------------------------------------------

SELECT lives_ok($$SELECT sp_UPSERT_OcU('TEST01')$$, 'sp_UPSERT_OcU without a row');
SELECT results_eq(
    $$SELECT kodobce::text, udrzba, version_major, version_minor FROM OcU$$,
    $$SELECT 'TEST01', true, d.version_major::smallint, d.version_minor::smallint FROM system.dictionary d$$,
    'sp_UPSERT_OcU makes the row, completed by the table''s rules');

INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0001', 'Dolná');
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0001', 'Hlavná', '0001');
INSERT INTO Adresy (IdObce, IdCObce, CisDomu, IdUlice, CisOrien, CisOrienZn, PSC, PCD) VALUES
    ('TEST01', '0001', 5,    '0001', NULL, NULL, '91701', 'P1'),   -- 1, the office
    ('TEST01', '0001', 1250, '0001', 3,    'a',  '91701', 'P2'),   -- 2
    ('TEST01', '0001', 12,   NULL,   NULL, NULL, '91702', NULL),   -- 3
    ('TEST01', '0001', 13,   NULL,   NULL, NULL, '91702', NULL);   -- 4
UPDATE OcU SET IdAdresa = 1, Starosta = 'Starosta', OkrskyDef = 2;
UPDATE Adresy SET Okrsok = CASE IdAdresa WHEN 1 THEN 2 WHEN 2 THEN 5 WHEN 3 THEN 6 END;

SELECT lives_ok($$SELECT sp_UPSERT_OcU('TEST02')$$, 'sp_UPSERT_OcU with a row');
SELECT results_eq(
    $$SELECT (SELECT string_agg(kodobce || ' ' || idadresa || ' ' || starosta, '; ') FROM OcU),
             (SELECT string_agg(DISTINCT idobce, ', ') FROM Adresy)$$,
    $$VALUES ('TEST02 1 Starosta', 'TEST02')$$,
    'sp_UPSERT_OcU changes only the code of the single row, and the addresses follow it');
UPDATE OcU SET KodObce = 'TEST01';

-- sp_Okrsky_Def ------------------------------------------------------------------
-- Address 1 and 2 lie in part 0001 at houses 5 and 1250; the rules give house 5
-- district 3 and nothing to the others.

INSERT INTO Okr_Def (Pc, IdentUl, IdCObce, CisDomu_Od, CisDomu_Do, CisDomu_P, CisDomu_N, Okrsok) VALUES
    ('01', 0, '0001', 1, 10, true, true, 3);

CREATE FUNCTION pg_temp.districts() RETURNS text LANGUAGE sql AS $$
    SELECT string_agg(IdAdresa || ':' || coalesce(Okrsok::text, 'null'), ' ' ORDER BY IdAdresa) FROM Adresy
$$;
CREATE TEMPORARY TABLE okrsky_case (mode smallint, want text);
INSERT INTO okrsky_case VALUES
    (2, '1:2 2:5 3:6 4:null'),       -- entered by hand: nothing changes
    (3, '1:2 2:5 3:6 4:null'),
    (1, '1:3 2:null 3:null 4:null'), -- by the rules, none matching gives null
    (0, '1:1 2:1 3:1 4:1');          -- the whole municipality is district 1
CREATE FUNCTION pg_temp.okrsky_def_in(p_mode smallint) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
    -- the fixture's districts again, written past the address rule
    PERFORM sp_disabletriggers(NULL, NULL, TRUE, 0);
    UPDATE Adresy SET Okrsok = CASE IdAdresa WHEN 1 THEN 2 WHEN 2 THEN 5 WHEN 3 THEN 6 END;
    PERFORM sp_enabletriggers(NULL, NULL, TRUE, 0);
    UPDATE OcU SET OkrskyDef = p_mode;
    PERFORM sp_Okrsky_Def();
    RETURN pg_temp.districts();
END $$;
SELECT is(pg_temp.okrsky_def_in(mode), want, format('sp_Okrsky_Def in mode %s', mode)) FROM okrsky_case;

-- sp_VPreukaz, sp_UPSERT_VPreukaz -------------------------------------------------

UPDATE OcU SET OkrskyDef = 2;
DO $$ BEGIN PERFORM sp_disabletriggers(NULL, NULL, TRUE, 0); END $$;
UPDATE Adresy SET Okrsok = CASE IdAdresa WHEN 1 THEN 2 WHEN 2 THEN 5 WHEN 3 THEN NULL ELSE 1 END;
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, Rodeny, TitulPred, TitulZa, DatNar, ObcanSR, TP, PP, ZP, cTP) VALUES
    ('500101', '1111', 'Novák',    'Ján',   'Novák', 'Ing.', 'PhD.', '1950-01-01', true,  true,  false, false, false),
    ('300101', '3333', 'Bezdomný', 'Karol', NULL,    NULL,   NULL,   '1930-01-01', true,  true,  false, false, false),
    ('310101', '3333', 'Bezokrsk', 'Juraj', NULL,    NULL,   NULL,   '1931-01-01', true,  true,  false, false, false),
    ('450101', '4444', 'Prechodný', 'Jozef', NULL,   NULL,   NULL,   '1945-01-01', true,  false, true,  false, false),
    ('700101', '5555', 'Smith',    'John',  NULL,    NULL,   NULL,   '1970-01-01', false, false, false, false, true),
    ('710101', '5555', 'Doe',      'Jane',  NULL,    NULL,   NULL,   '1971-01-01', NULL,  false, false, false, false);
INSERT INTO TP (RC1, RC2, IdAdresa, CisByt, TP_Bez, DatPrihl) VALUES
    ('500101', '1111', 2, '7', false, '2000-01-01'),
    ('300101', '3333', 1, '9', true,  '2000-01-01'),   -- without an address: the office's id
    ('310101', '3333', 3, NULL, false, '2000-01-01');  -- an address without a district
INSERT INTO PP (RC1, RC2, IdAdresa, DatPrihl, PP_Do) VALUES ('450101', '4444', 2, '2020-01-01', '2030-01-01');
INSERT INTO cTP (RC1, RC2, IdAdresa, CisByt, TP_Bez) VALUES ('700101', '5555', 4, '1', false);
DO $$ BEGIN PERFORM sp_enabletriggers(NULL, NULL, TRUE, 0); END $$;

SELECT lives_ok(format($$SELECT sp_VPreukaz(%L, %L, 1, '2024-03-01', %L, '2024-02-01')$$, rc1, rc2, 'C' || rc1),
                format('sp_VPreukaz %s/%s', rc1, rc2))
  FROM (VALUES ('500101', '1111'), ('300101', '3333'), ('310101', '3333'), ('700101', '5555')) c(rc1, rc2);
SELECT results_eq(
    $$SELECT rc1::text, druhvolby, datumvolby, titulpred::text, priezv::text, meno::text, rodeny::text,
             titulza::text, datnar, obcansr, tp_bez, tp_obec::text, tp_cast::text, tp_cisdomu, tp_ulica::text,
             tp_cisorien, tp_cisorienzn::text, tp_cisbyt::text, tp_pcd::text, tp_psc::text, tp_okres::text,
             okrsok, cislopreukazu::text, datumvydania
        FROM VPreukaz ORDER BY rc1$$,
    $$VALUES
        -- without an address: the municipality and district of the code, the office's electoral district
        ('300101', 1::smallint, '2024-03-01'::date, NULL::text, 'Bezdomný', 'Karol', NULL, NULL, '1930-01-01'::date,
         true, true, 'Testová Obec', NULL, NULL::integer, NULL, NULL::integer, NULL, NULL, NULL, NULL, 'Trnava',
         2::smallint, 'C300101', '2024-02-01'::date),
        -- an address without a district gets district 0
        ('310101', 1::smallint, '2024-03-01', NULL, 'Bezokrsk', 'Juraj', NULL, NULL, '1931-01-01',
         true, false, 'Testová Obec', 'Dolná', 12, '', NULL, NULL, NULL, NULL, '91702', 'Trnava',
         0::smallint, 'C310101', '2024-02-01'),
        ('500101', 1::smallint, '2024-03-01', 'Ing.', 'Novák', 'Ján', 'Novák', 'PhD.', '1950-01-01',
         true, false, 'Testová Obec', 'Dolná', 1250, 'Hlavná', 3, 'a', '7', 'P2', '91701', 'Trnava',
         5::smallint, 'C500101', '2024-02-01'),
        -- a foreigner: the foreigner's residence
        ('700101', 1::smallint, '2024-03-01', NULL, 'Smith', 'John', NULL, NULL, '1970-01-01',
         false, false, 'Testová Obec', 'Dolná', 13, '', NULL, NULL, '1', NULL, '91702', 'Trnava',
         1::smallint, 'C700101', '2024-02-01')$$,
    'sp_VPreukaz writes the card from the person and the residence');

SELECT lives_ok($$SELECT sp_VPreukaz('500101', '1111', 1, '2024-03-01', 'NOVY', '2024-02-15')$$,
                'sp_VPreukaz again for the same person, kind and date');
SELECT results_eq(
    $$SELECT cislopreukazu::text, datumvydania FROM VPreukaz WHERE rc1 = '500101'$$,
    $$VALUES ('NOVY', '2024-02-15'::date)$$,
    'the card issued again replaces the earlier one');

SELECT throws_ok(sql, code, message, description)
  FROM (VALUES
    ($$SELECT sp_VPreukaz('450101', '4444', 1, '2024-03-01', 'X', '2024-02-01')$$, 'R2502',
     'Osoba s rodným eíslom 450101/4444 nie je prihlásená na trvalý pobyt v obci',
     'sp_VPreukaz: a citizen without permanent residence'),
    ($$SELECT sp_VPreukaz('710101', '5555', 1, '2024-03-01', 'X', '2024-02-01')$$, 'R2502',
     'Osoba s rodným eíslom 710101/5555 nie je evidovaná v evidencii cudzincov',
     'sp_VPreukaz: a non-citizen not registered as a foreigner'),
    -- an unknown person passes both checks and has no municipality of residence
    ($$SELECT sp_VPreukaz('999999', '9999', 1, '2024-03-01', 'X', '2024-02-01')$$, '23502', NULL,
     'sp_VPreukaz: an unknown person fails when the card is written')
  ) AS c(sql, code, message, description);

-- The merge key is the former one: the card moves to its new key; a former
-- key that matches nothing makes a new card from the new values.
SELECT lives_ok(
    $$SELECT sp_UPSERT_VPreukaz('500101', '1111', 'Novák', 'Ján', NULL, NULL, NULL, '1950-01-01', true,
                                false, 'Testová Obec', NULL, 1250, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 4,
                                '2024-06-09', 5, 'EP', '2024-05-01',
                                '500101', '1111', '2024-03-01', 1)$$,
    'sp_UPSERT_VPreukaz on an existing former key');
SELECT lives_ok(
    $$SELECT sp_UPSERT_VPreukaz('700101', '5555', 'Smith', 'John', NULL, NULL, NULL, NULL, false,
                                false, 'Testová Obec', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1,
                                '2024-06-09', 5, 'EP2', '2024-05-02',
                                '700101', '5555', '2020-01-01', 5)$$,
    'sp_UPSERT_VPreukaz on a former key that matches nothing');
SELECT results_eq(
    $$SELECT rc1::text, druhvolby, datumvolby, cislopreukazu::text, okrsok, tp_cast::text FROM VPreukaz
       WHERE rc1 IN ('500101', '700101') ORDER BY rc1, datumvolby$$,
    $$VALUES ('500101', 5::smallint, '2024-06-09'::date, 'EP', 4::smallint, NULL),
             ('700101', 1::smallint, '2024-03-01'::date, 'C700101', 1::smallint, 'Dolná'),
             ('700101', 5::smallint, '2024-06-09'::date, 'EP2', 1::smallint, NULL)$$,
    'sp_UPSERT_VPreukaz takes all values, the key included, and falls back to a new card');

-- EmptyTables ------------------------------------------------------------------

-- Every table holds a row, and a user who may empty all tables but Osoby
-- asks: the register stays whole, and the answer says the emptying failed.
DO $$ BEGIN PERFORM sp_disabletriggers(NULL, NULL, TRUE, 0); END $$;
INSERT INTO Budovy (IdObce, IdCObce, CisDomu) VALUES ('TEST01', '0001', 5);
INSERT INTO ZP (RC1, RC2, Obec) VALUES ('500101', '1111', 'Wien');
INSERT INTO Okrsky (Okrsok, NazVolM, IdAdresa) VALUES (1, 'Škola', 1);
INSERT INTO VyradUM (RC1, RC2, Priezv, Meno, DatUmr) VALUES ('200101', '2020', 'Z', 'L', '2020-01-01');
INSERT INTO VyradTP (RC1, RC2, DatNar, TP_DatPrihl, TP_DatSkonc) VALUES ('210101', '2121', '1921-01-01', '2000-01-01', '2001-01-01');
INSERT INTO VyradPP (RC1, RC2, PP_DatSkonc) VALUES ('220101', '2222', '2001-01-01');
INSERT INTO VyradZP (RC1, RC2, ZP_DatSkonc) VALUES ('230101', '2323', '2001-01-01');
INSERT INTO PSD (RC1, RC2, ObdOd) VALUES ('200101', '2020', '2001-09-01');
DO $$ BEGIN PERFORM sp_enabletriggers(NULL, NULL, TRUE, 0); END $$;

CREATE FUNCTION pg_temp.empty_tables() RETURNS text LANGUAGE plpgsql AS $$
DECLARE
    t text;
    n bigint;
    r text := '';
BEGIN
    FOREACH t IN ARRAY ARRAY['PSD', 'VyradZP', 'VyradUM', 'VyradTP', 'VyradPP', 'VPreukaz', 'Okr_Def', 'Okrsky',
                             'cTP', 'ZP', 'PP', 'Budovy', 'TP', 'Adresy', 'Ulice', 'CastiObc', 'OcU', 'Osoby'] LOOP
        EXECUTE format('SELECT count(*) FROM %I', lower(t)) INTO n;
        IF n = 0 THEN
            r := r || t || ' ';
        END IF;
    END LOOP;
    RETURN coalesce(nullif(rtrim(r), ''), 'none');
END $$;
SELECT is(pg_temp.empty_tables(), 'none', 'the fixture has a row in every table');

BEGIN;
CREATE ROLE admin_probe_emptier;
GRANT USAGE ON SCHEMA public TO admin_probe_emptier;
GRANT EXECUTE ON FUNCTION EmptyTables() TO admin_probe_emptier;
GRANT TRUNCATE ON PSD, VyradZP, VyradUM, VyradTP, VyradPP, VPreukaz, Okr_Def, Okrsky,
                  cTP, ZP, PP, Budovy, TP, Adresy, Ulice, CastiObc, OcU TO admin_probe_emptier;
SET ROLE admin_probe_emptier;
SELECT ok AS refused_ok FROM EmptyTables() \gset
RESET ROLE;
SELECT pg_temp.empty_tables() AS refused_empty \gset
ROLLBACK;
SELECT is(:'refused_ok'::boolean, false, 'EmptyTables answers OK False when it cannot empty a table');
SELECT is(:'refused_empty'::text, 'none', 'a failed EmptyTables leaves every table as it was');

SELECT results_eq('SELECT * FROM EmptyTables()', $$VALUES (true)$$, 'EmptyTables answers OK True');
SELECT is(pg_temp.empty_tables(),
          'PSD VyradZP VyradUM VyradTP VyradPP VPreukaz Okr_Def Okrsky cTP ZP PP Budovy TP Adresy Ulice CastiObc OcU Osoby',
          'EmptyTables empties all eighteen tables');
SELECT results_eq('SELECT * FROM EmptyTables()', $$VALUES (true)$$, 'EmptyTables on an empty register answers OK True');

SELECT * FROM finish();
