-- Temporary residence and stays abroad: registration, extension, end, the
-- copy of the new permanent residence, and the refusals of the rules that
-- end an event with nothing written.
SELECT plan(20);

-- The code lists, read through the link from this database's own tables.
\ir setup/codelists_here.sql
INSERT INTO public.okresy (idokres, nazsks) VALUES ('203', 'Trnava');
INSERT INTO public.obce (idobce, nazpls, idokres) VALUES ('TEST01', 'Testová Obec', '203');

-- The office at address 1; addresses 2 and 3.
INSERT INTO OcU (KodObce) VALUES ('TEST01');
INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0001', 'Dolná');
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0001', 'Hlavná', '0001');
INSERT INTO Adresy (IdObce, IdCObce, CisDomu, IdUlice, CisOrien, PSC) VALUES
    ('TEST01', '0001', 1, '0001', 3, '91701'), ('TEST01', '0001', 2, '0001', 5, '91701'),
    ('TEST01', '0001', 3, '0001', 7, '91701');
UPDATE OcU SET IdAdresa = 1;

-- sp_RA_PP with a fixed person and permanent address (abroad).
CREATE FUNCTION pg_temp.pp(p_rc1 char(6), p_rc2 char(4), p_idadresa integer, p_cisbyt char(3) DEFAULT NULL,
                           p_datprihl date DEFAULT '2024-03-01', p_pp_do date DEFAULT '2025-03-01',
                           p_predlz boolean DEFAULT NULL, p_obcan boolean DEFAULT true,
                           p_priezv char(36) DEFAULT 'Dočasný', p_rc1_orig char(6) DEFAULT NULL,
                           p_rc2_orig char(4) DEFAULT NULL)
RETURNS void
LANGUAGE sql AS $$
    SELECT sp_RA_PP(
        p_rc1, p_rc2, p_priezv, 'Peter', NULL, NULL, NULL, '1985-01-01', false, 'Slovenská republika',
        NULL, 'Nitra', NULL, 'M', '1', p_obcan, false, 'SR', true, 0, NULL, NULL,
        NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
        NULL, NULL, NULL, NULL, NULL, NULL, NULL,
        NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
        p_idadresa, p_cisbyt, p_datprihl, p_pp_do, true, 'Wien', 'Innere Stadt', '10', 'Ring', '2b', '3',
        'Wien', 'Rakúsko', '1010', 'pozn PP', p_predlz, 'súhlas', 'záznam', 'poznI', p_rc1_orig, p_rc2_orig)
$$;
-- sp_RA_ZP with a fixed person.
CREATE FUNCTION pg_temp.zp(p_rc1 char(6), p_rc2 char(4), p_upd boolean, p_priezv char(36) DEFAULT 'Cestovateľ',
                           p_pobytod date DEFAULT '2024-05-01', p_stat char(70) DEFAULT 'Rakúsko')
RETURNS void
LANGUAGE sql AS $$
    SELECT sp_RA_ZP(
        p_rc1, p_rc2, p_upd, p_priezv, 'Pavol', NULL, NULL, NULL, '1975-01-01', false, 'Slovenská republika',
        NULL, 'Nitra', NULL, 'M', '1', true, false, 'SR', true, 0, NULL, NULL,
        NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
        NULL, NULL, NULL, NULL, NULL, NULL, NULL,
        NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
        p_pobytod, '2026-05-01', 'Wien', p_stat, 'pozn ZP', 'poznI ZP', p_rc1, p_rc2)
$$;
-- A citizen with a permanent residence at an address and flat.
CREATE PROCEDURE pg_temp.resident(p_rc1 char(6), p_rc2 char(4), p_idadresa integer, p_cisbyt char(3))
LANGUAGE sql AS $$
    INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR, DatNar) VALUES (p_rc1, p_rc2, 'Stály', 'Sám', true, '1970-01-01');
    INSERT INTO TP (RC1, RC2, IdAdresa, CisByt, DatPrihl) VALUES (p_rc1, p_rc2, p_idadresa, p_cisbyt, '2000-01-01');
    SELECT sp_RA_Pobyty(p_rc1, p_rc2);
$$;
CREATE FUNCTION pg_temp.flags(p_rc1 char(6)) RETURNS text
LANGUAGE sql AS $$
    SELECT coalesce((SELECT format('TP=%s PP=%s ZP=%s cTP=%s', TP, PP, ZP, cTP)
                       FROM Osoby WHERE RC1 = p_rc1), 'no person')
$$;

-- A new temporary resident with every field of the residence.
SELECT pg_temp.pp('800101', '0001', 2, '4');
SELECT results_eq(
    $$SELECT IdAdresa, CisByt, DatPrihl, PP_Do, DatSkonc, TP_Obec, TP_Cast, TP_Ulica, TP_CisDomu, TP_CisOrien,
             TP_CisByt, TP_Okres, TP_Stat, TP_Zahr, TP_PSC, Pozn, DatZmeny, Suhlas, ZaznamO, PoznI
        FROM PP WHERE RC1 = '800101'$$,
    $$VALUES (2, '4'::char(3), '2024-03-01'::date, '2025-03-01'::date, NULL::date, 'Wien'::char(50),
              'Innere Stadt'::char(40), 'Ring'::char(30), '10'::char(5), '2b'::char(5), '3'::char(3),
              'Wien'::char(30), 'Rakúsko'::char(70), true, '1010'::char(6), 'pozn PP'::char(100), NULL::date,
              'súhlas', 'záznam', 'poznI')$$,
    'sp_RA_PP registers a temporary residence with every given field');
SELECT is(pg_temp.flags('800101'), 'TP=f PP=t ZP=f cTP=f', 'and the person''s flags follow');

-- Refusals end the event with nothing written, the person's change included.
CALL pg_temp.resident('800201', '0001', 3, '9');
SELECT throws_ok(stmt, code, msg, descr)
  FROM (VALUES
    ($$SELECT pg_temp.pp('800301', '0001', 2, p_obcan => false)$$, 'R2523',
     'Rodné eíslo 800301/0001 už existuje v tabu3ke PP', 'sp_RA_PP for a non-citizen'),
    ($$SELECT pg_temp.pp('800201', '0001', 3, '9', p_priezv => 'Zmenený', p_rc1_orig => '800201', p_rc2_orig => '0001')$$,
     'R2513', 'Obean na aktuálnej adrese je prihlásený na trvalý pobyt',
     'sp_RA_PP at the flat of the person''s permanent residence'),
    ($$SELECT pg_temp.zp('800101', '0001', true, p_priezv => 'Zmenený')$$, 'R2522',
     'Obean s RE 800101/0001 nie je prihlásený na TP v obci', 'sp_RA_ZP for a person without permanent residence')
  ) AS c(stmt, code, msg, descr);
SELECT results_eq(
    $$SELECT RC1, Priezv FROM Osoby WHERE RC1 IN ('800101', '800201', '800301') ORDER BY RC1$$,
    $$VALUES ('800101'::char(6), 'Dočasný'::char(36)), ('800201', 'Stály')$$,
    'the refused events leave the persons as they were and add none');
SELECT results_eq($$SELECT count(*) FROM PP WHERE RC1 IN ('800201', '800301')$$, $$VALUES (0::bigint)$$,
                  'and write no temporary residence');

-- Extension: the current period is archived, ending on its own planned end
-- when that has passed and on the new registration date otherwise.
SELECT pg_temp.pp('800401', '0001', 2, p_datprihl => '2020-01-01', p_pp_do => '2021-01-01');
SELECT pg_temp.pp('800402', '0002', 2, p_datprihl => '2024-01-01', p_pp_do => '2099-01-01');
SELECT pg_temp.pp(rc1, rc2, 3, p_datprihl => '2024-06-01', p_pp_do => '2026-06-01', p_predlz => true,
                  p_rc1_orig => rc1, p_rc2_orig => rc2)
  FROM (VALUES ('800401'::char(6), '0001'::char(4)), ('800402', '0002')) v(rc1, rc2);
SELECT results_eq(
    $$SELECT v.RC1, v.PP_DatPrihl, v.PP_Do, v.PP_DatSkonc, p.DatPrihl, p.PP_Do, p.IdAdresa
        FROM VyradPP v JOIN PP p USING (RC1, RC2) WHERE v.RC1 IN ('800401', '800402') ORDER BY 1$$,
    $$VALUES ('800401'::char(6), '2020-01-01'::date, '2021-01-01'::date, '2021-01-01'::date, '2024-06-01'::date,
              '2026-06-01'::date, 3),
             ('800402', '2024-01-01', '2099-01-01', '2024-06-01', '2024-06-01', '2026-06-01', 3)$$,
    'an extension archives the old period and the row takes the new one');

-- End of a temporary residence: with its own planned end when that has
-- passed, unless AjNepl; a person with nothing else leaves Osoby.
SELECT pg_temp.pp('800501', '0001', 2, p_datprihl => '2020-01-01', p_pp_do => '2021-01-01');
SELECT pg_temp.pp('800502', '0002', 2, p_datprihl => '2020-01-01', p_pp_do => '2021-01-01');
SELECT pg_temp.pp('800503', '0003', 2, p_datprihl => '2024-01-01', p_pp_do => '2099-01-01');
INSERT INTO PP (RC1, RC2, IdAdresa, DatPrihl, PP_Do) VALUES ('800201', '0001', 2, '2024-01-01', '2099-01-01');
SELECT sp_RA_OdhlaseniePP(rc1, rc2, '2024-07-01', ajnepl)
  FROM (VALUES ('800501'::char(6), '0001'::char(4), false), ('800502', '0002', true), ('800503', '0003', false),
               ('800201', '0001', false)) v(rc1, rc2, ajnepl);
SELECT results_eq(
    $$SELECT v.RC1, v.PP_DatSkonc, pg_temp.flags(v.RC1), (SELECT count(*) FROM PP p WHERE p.RC1 = v.RC1)
        FROM VyradPP v WHERE v.RC1 IN ('800501', '800502', '800503', '800201') ORDER BY 1$$,
    $$VALUES ('800201'::char(6), '2024-07-01'::date, 'TP=t PP=f ZP=f cTP=f', 0::bigint),
             ('800501', '2021-01-01', 'no person', 0),
             ('800502', '2024-07-01', 'no person', 0),
             ('800503', '2024-07-01', 'no person', 0)$$,
    'sp_RA_OdhlaseniePP archives with the right end date and deletes the residence');
SELECT lives_ok($$SELECT sp_RA_OdhlaseniePP('800501', '0001', '2024-07-01', false)$$,
                'ending a temporary residence that is not there does nothing');

-- The new permanent address reaches the temporary residence only once the
-- permanent residence row is gone.
INSERT INTO PP (RC1, RC2, IdAdresa, DatPrihl, PP_Do, TP_Obec) VALUES ('800201', '0001', 2, '2024-08-01', '2099-01-01', 'Stará');
SELECT sp_RA_PP_NvTP('800201', '0001', 'Nová', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, false);
SELECT is((SELECT TP_Obec FROM PP WHERE RC1 = '800201'), 'Stará'::char(50),
          'sp_RA_PP_NvTP does nothing while a permanent residence exists');

-- Stay abroad of a permanent resident: registered, changed in place, ended.
CALL pg_temp.resident('800601', '0001', 2, NULL);
SELECT pg_temp.zp('800601', '0001', false);
SELECT pg_temp.zp('800601', '0001', false, p_stat => 'Nemecko');
SELECT results_eq(
    $$SELECT RC1, PobytOd, PobytDo, Obec, Stat, Pozn, PoznI, Ulica, DatSkonc FROM ZP WHERE RC1 = '800601'$$,
    $$VALUES ('800601'::char(6), '2024-05-01'::date, '2026-05-01'::date, 'Wien'::char(50), 'Nemecko'::char(70),
              'pozn ZP'::char(100), 'poznI ZP', NULL::char(30), NULL::date)$$,
    'sp_RA_ZP registers and changes one stay abroad');
SELECT results_eq($$SELECT Priezv, ZP FROM Osoby WHERE RC1 = '800601'$$, $$VALUES ('Stály'::char(36), true)$$,
                  'without UpdOsoby the person keeps the data, the flag follows');
SELECT sp_RA_OdhlasenieZP('800601', '0001', '2024-12-31');
SELECT results_eq(
    $$SELECT ZP_PobytOd, ZP_DatSkonc, ZP_Stat, (SELECT count(*) FROM ZP WHERE RC1 = '800601'), pg_temp.flags('800601')
        FROM VyradZP WHERE RC1 = '800601'$$,
    $$VALUES ('2024-05-01'::date, '2024-12-31'::date, 'Nemecko'::char(70), 0::bigint, 'TP=t PP=f ZP=f cTP=f')$$,
    'sp_RA_OdhlasenieZP archives and deletes the stay abroad');
SELECT lives_ok($$SELECT sp_RA_OdhlasenieZP('800601', '0001', '2024-12-31')$$,
                'ending a stay abroad that is not there does nothing');

-- A desk with the register's rights only: the procedures of the register,
-- the tables and the link; nothing else of schema public is open.
REVOKE ALL ON ALL ROUTINES IN SCHEMA public FROM PUBLIC;
DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'pobyty_desk') THEN
        CREATE ROLE pobyty_desk;
    END IF;
END $$;
GRANT USAGE ON SCHEMA public TO pobyty_desk;
GRANT ALL ON ALL TABLES IN SCHEMA public TO pobyty_desk;
GRANT EXECUTE ON ALL ROUTINES IN SCHEMA public TO pobyty_desk;
GRANT USAGE ON FOREIGN SERVER linktostatcis TO pobyty_desk;
GRANT USAGE ON SCHEMA linktostatcis TO pobyty_desk;
GRANT SELECT ON ALL TABLES IN SCHEMA linktostatcis TO pobyty_desk;
GRANT EXECUTE ON FUNCTION pg_temp.pp, pg_temp.zp TO pobyty_desk;  -- the test's own shorthands

SET ROLE pobyty_desk;
SELECT lives_ok($$SELECT pg_temp.pp('800402', '0002', 2, p_datprihl => '2024-09-01', p_pp_do => '2027-01-01',
                                    p_predlz => true, p_rc1_orig => '800402', p_rc2_orig => '0002')$$,
                'a desk extends a temporary residence');
SELECT lives_ok($$SELECT sp_RA_OdhlaseniePP('800402', '0002', '2024-12-01', false)$$,
                'a desk ends a temporary residence');
SELECT lives_ok($$SELECT pg_temp.zp('800601', '0001', true, p_pobytod => '2025-01-01')$$, 'a desk registers a stay abroad with the person');
SELECT lives_ok($$SELECT sp_RA_OdhlasenieZP('800601', '0001', '2025-06-30')$$, 'a desk ends a stay abroad');
SELECT results_eq($$SELECT (SELECT count(*) FROM VyradPP WHERE RC1 = '800402'), (SELECT count(*) FROM VyradZP WHERE RC1 = '800601')$$,
                  $$VALUES (3::bigint, 2::bigint)$$, 'the desk''s events archived what they ended');
RESET ROLE;

SELECT * FROM finish();
