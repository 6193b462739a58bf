-- Permanent residence procedures: registration and change with the moving
-- report's number, the copy into the temporary residence, a move within the
-- municipality, a new birth number, a foreigner's first residence as a
-- citizen, deregistration, cancellation and the foreigners' registration.
-- Each event writes all or nothing.
SELECT plan(37);

-- The code lists, read through the link from this database's own tables.
\ir setup/codelists_here.sql
INSERT INTO public.okresy (idokres, nazsks) VALUES ('203', 'Trnava');
INSERT INTO public.obce (idobce, nazpls, idokres) VALUES ('TEST01', 'Testová Obec', '203');

-- The office at address 1; address 2 without a street; address 3 in another part.
INSERT INTO OcU (KodObce) VALUES ('TEST01');
INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0001', 'Dolná'), ('0002', 'Horná');
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0001', 'Hlavná', '0001'), ('0002', 'Krátka', '0002');
INSERT INTO Adresy (IdObce, IdCObce, CisDomu, IdUlice, CisOrien, CisOrienZn, PSC) VALUES
    ('TEST01', '0001', 1,  '0001', 3,    'a',  '91701'),
    ('TEST01', '0001', 12, NULL,   NULL, NULL, '91701'),
    ('TEST01', '0002', 5,  '0002', 7,    NULL, '91702');
UPDATE OcU SET IdAdresa = 1;

-- sp_RA_TP with a fixed person and previous residence; what the cases vary
-- has a parameter.
CREATE FUNCTION pg_temp.tp(p_rc1 char(6), p_rc2 char(4), p_idadresa integer,
                           p_cisbyt char(3) DEFAULT NULL, p_datprihl date DEFAULT '2024-03-01',
                           p_obcan boolean DEFAULT true, p_tp_bez boolean DEFAULT false,
                           p_prvetp boolean DEFAULT NULL, p_prvetpidx integer DEFAULT NULL,
                           p_setporcis boolean DEFAULT NULL, p_porcis integer DEFAULT NULL,
                           p_stahvobci boolean DEFAULT NULL, p_rc1_orig char(6) DEFAULT NULL,
                           p_rc2_orig char(4) DEFAULT NULL, p_priezv char(36) DEFAULT 'Novák')
RETURNS void
LANGUAGE sql AS $$
    SELECT sp_RA_TP(
        p_rc1, p_rc2, p_priezv, 'Ján', NULL, NULL, NULL, '1980-01-01', false, 'Slovenská republika',
        NULL, 'Nitra', NULL, 'M', '1', p_obcan, false, 'SR', true, 0, NULL, NULL,
        NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
        NULL, NULL, NULL, NULL, NULL, NULL, NULL,
        NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
        p_tp_bez, p_idadresa, p_cisbyt, p_datprihl, p_prvetp, p_prvetpidx,
        false, 'Predošlá', 'Časť', '12', 'Stará', '3a', '4', 'Okres', 'Slovenská republika', '91101',
        'poznámka', 1, 2, p_setporcis, p_porcis, p_stahvobci, 'súhlas', 'záznam', 'poznI', true,
        p_rc1_orig, p_rc2_orig)
$$;
CREATE FUNCTION pg_temp.flags(p_rc1 char(6)) RETURNS text
LANGUAGE sql AS $$
    SELECT coalesce((SELECT format('TP=%s PP=%s ZP=%s cTP=%s', TP, PP, ZP, cTP)
                       FROM Osoby WHERE RC1 = p_rc1), 'no person')
$$;
-- What a person has in the live tables, the archives and the school records.
CREATE FUNCTION pg_temp.rows(p_rc1 char(6)) RETURNS text
LANGUAGE sql AS $$
    SELECT format('Osoby=%s TP=%s PP=%s ZP=%s cTP=%s VyradTP=%s VyradZP=%s PSD=%s',
                  (SELECT count(*) FROM Osoby WHERE RC1 = p_rc1), (SELECT count(*) FROM TP WHERE RC1 = p_rc1),
                  (SELECT count(*) FROM PP WHERE RC1 = p_rc1), (SELECT count(*) FROM ZP WHERE RC1 = p_rc1),
                  (SELECT count(*) FROM cTP WHERE RC1 = p_rc1), (SELECT count(*) FROM VyradTP WHERE RC1 = p_rc1),
                  (SELECT count(*) FROM VyradZP WHERE RC1 = p_rc1), (SELECT count(*) FROM PSD WHERE RC1 = p_rc1))
$$;

-- Moving reports already numbered: 7 in 2024, 20 in 2023.
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) VALUES ('100101', '0001', 'Skorší', 'A', true),
                                                          ('100102', '0002', 'Starší', 'B', true);
INSERT INTO TP (RC1, RC2, IdAdresa, DatPrihl, PorCis) VALUES ('100101', '0001', 2, '2024-01-10', 7),
                                                            ('100102', '0002', 2, '2023-05-10', 20);

-- A new citizen: person, residence with every given field, flags, and the
-- next free number of the year of registration.
SELECT pg_temp.tp('700101', '0001', 2, '5', p_setporcis => true, p_porcis => 99);
SELECT results_eq(
    $$SELECT RC1, RC2, IdAdresa, CisByt, TP_Bez, DatPrihl, DatSkonc, PrveTP, PrveTPIdx,
             PrTP_Zahr, PrTP_Obec, PrTP_Cast, PrTP_CisDomu, PrTP_Ulica, PrTP_CisOrien, PrTP_CisByt,
             PrTP_Okres, PrTP_Stat, PrTP_PSC, Pozn, Vzdel, Dovod, PorCis, Suhlas, ZaznamO, PoznI,
             NevoliEP, DatZmeny
        FROM TP WHERE RC1 = '700101'$$,
    $$VALUES ('700101'::char(6), '0001'::char(4), 2::smallint, '5'::char(3), false, '2024-03-01'::date,
              NULL::date, false, NULL::smallint,
              false, 'Predošlá'::char(50), 'Časť'::char(40), '12'::char(5), 'Stará'::char(30),
              '3a'::char(5), '4'::char(3), 'Okres'::char(30), 'Slovenská republika'::char(70),
              '91101'::char(6), 'poznámka'::char(100), 1::smallint, 2::smallint, 8, 'súhlas',
              'záznam', 'poznI', true, NULL::date)$$,
    'sp_RA_TP registers a new citizen with every residence field, numbered after the year''s highest');
SELECT is(pg_temp.flags('700101'), 'TP=t PP=f ZP=f cTP=f', 'and sets the person''s flags');

-- The number: next free when asked, otherwise the one given (also none).
SELECT pg_temp.tp('700102', '0002', 2, p_setporcis => true, p_datprihl => '2023-12-31');
SELECT pg_temp.tp('700103', '0003', 2, p_setporcis => NULL, p_porcis => 42);
SELECT pg_temp.tp('700104', '0004', 2, p_setporcis => false, p_porcis => NULL);
SELECT results_eq(
    $$SELECT RC1, PorCis FROM TP WHERE RC1 IN ('700102', '700103', '700104') ORDER BY RC1$$,
    $$VALUES ('700102'::char(6), 21), ('700103', 42), ('700104', NULL)$$,
    'the moving report: the next number of its own year, or the given one');

-- A person who is not a citizen is refused once the flags are recomputed,
-- and nothing of the event stays.
SELECT throws_ok($$SELECT pg_temp.tp('700201', '0001', 2, p_obcan => false)$$, 'R2522',
                 'Rodné eíslo 700201/0001 už existuje v tabu3ke TP', 'sp_RA_TP for a non-citizen');
SELECT is(pg_temp.rows('700201'), 'Osoby=0 TP=0 PP=0 ZP=0 cTP=0 VyradTP=0 VyradZP=0 PSD=0',
          'and leaves no person and no residence');

-- A temporary residence at address 3, flat 1. A change of the permanent
-- residence refused at that very flat undoes the person's change too.
INSERT INTO PP (RC1, RC2, IdAdresa, CisByt, DatPrihl, PP_Do) VALUES ('700101', '0001', 3, '1', '2024-01-01', '2030-01-01');
SELECT throws_ok($$SELECT pg_temp.tp('700101', '0001', 3, '1', p_priezv => 'Zmenený',
                                     p_rc1_orig => '700101', p_rc2_orig => '0001')$$,
                 'R2513', 'Obean na aktuálnej adrese je prihlásený na prechodný pobyt',
                 'sp_RA_TP at the flat of the person''s temporary residence');
SELECT results_eq($$SELECT Priezv, IdAdresa FROM Osoby JOIN TP USING (RC1, RC2) WHERE RC1 = '700101'$$,
                  $$VALUES ('Novák'::char(36), 2::smallint)$$,
                  'and the person''s new surname is rolled back with it');

-- A change copies the permanent address into the temporary residence: with
-- an address its texts, without one the office's municipality and district.
CREATE FUNCTION pg_temp.pp_tp(p_rc1 char(6)) RETURNS TABLE (obec text, cast_ text, ulica text, domu text,
                                                            orien text, byt text, okres text, stat text,
                                                            zahr boolean, psc text)
LANGUAGE sql AS $$
    SELECT TP_Obec, TP_Cast, TP_Ulica, TP_CisDomu, TP_CisOrien, TP_CisByt, TP_Okres, TP_Stat, TP_Zahr, TP_PSC
      FROM PP WHERE RC1 = p_rc1
$$;
SELECT pg_temp.tp('700101', '0001', 1, '2', p_rc1_orig => '700101', p_rc2_orig => '0001');
SELECT results_eq($$SELECT * FROM pg_temp.pp_tp('700101')$$,
                  $$VALUES ('Testová Obec', 'Dolná', 'Hlavná', '1', '3a', '2', 'Trnava', 'Slovenská republika', false, '91701')$$,
                  'the temporary residence takes the new permanent address');
SELECT pg_temp.tp('700101', '0001', 2, '6', p_rc1_orig => '700101', p_rc2_orig => '0001');
SELECT results_eq($$SELECT * FROM pg_temp.pp_tp('700101')$$,
                  $$VALUES ('Testová Obec', 'Dolná', '', '12', NULL, '6', 'Trnava', 'Slovenská republika', false, '91701')$$,
                  'an address without a street has an empty street and no orientation number');
SELECT pg_temp.tp('700101', '0001', 1, '2', p_tp_bez => true, p_rc1_orig => '700101', p_rc2_orig => '0001');
SELECT results_eq($$SELECT * FROM pg_temp.pp_tp('700101')$$,
                  $$VALUES ('Testová Obec', NULL, NULL, NULL, NULL, NULL, 'Trnava', 'Slovenská republika', false, NULL)$$,
                  'a residence without an address: the office''s municipality and district');
SELECT is((SELECT DatZmeny FROM TP WHERE RC1 = '700101'), current_date, 'a changed residence is stamped today');

-- A move within the municipality archives the residence, ending on the new
-- registration date, with the new address as where the person went.
SELECT pg_temp.tp('700101', '0001', 2, '6', p_datprihl => '2024-04-01', p_rc1_orig => '700101', p_rc2_orig => '0001');
SELECT pg_temp.tp('700101', '0001', 3, '7', p_datprihl => '2024-09-01', p_stahvobci => true,
                  p_rc1_orig => '700101', p_rc2_orig => '0001');
SELECT results_eq(
    $$SELECT TP_DatPrihl, TP_DatSkonc, TP_CisDomu, TP_CisByt, NvTP_Obec, NvTP_Cast, NvTP_Ulica, NvTP_CisDomu,
             NvTP_CisOrien, NvTP_CisByt, NvTP_Okres, NvTP_Stat, NvTP_PSC, NvTP_Zahr
        FROM VyradTP WHERE RC1 = '700101'$$,
    $$VALUES ('2024-04-01'::date, '2024-09-01'::date, 12, '6'::char(3), 'Testová Obec'::char(50), 'Horná'::char(40),
              'Krátka'::char(30), '5'::char(5), '7'::char(5), '7'::char(3), 'Trnava'::char(30),
              'Slovenská republika'::char(70), '91702'::char(6), false)$$,
    'a move within the municipality leaves the old residence in VyradTP');
SELECT results_eq($$SELECT RC1, IdAdresa, CisByt, DatPrihl FROM TP WHERE RC1 = '700101'$$,
                  $$VALUES ('700101'::char(6), 3::smallint, '7'::char(3), '2024-09-01'::date)$$,
                  'and the residence row keeps its key with the new address');

-- A new birth number with the old one as original: the person and all the
-- residence rows take it.
SELECT pg_temp.tp('700111', '0011', 3, '7', p_datprihl => '2024-09-01', p_rc1_orig => '700101', p_rc2_orig => '0001');
SELECT results_eq(
    $$SELECT 'Osoby', RC1, RC2 FROM Osoby WHERE RC1 IN ('700101', '700111')
      UNION ALL SELECT 'PP', RC1, RC2 FROM PP WHERE RC1 IN ('700101', '700111')
      UNION ALL SELECT 'TP', RC1, RC2 FROM TP WHERE RC1 IN ('700101', '700111') ORDER BY 1$$,
    $$VALUES ('Osoby', '700111'::char(6), '0011'::char(4)), ('PP', '700111', '0011'), ('TP', '700111', '0011')$$,
    'sp_RA_TP with a new birth number moves the person and the residences to it');

-- Foreigners. The foreigner's form carries part of the person only.
CREATE FUNCTION pg_temp.ctp(p_rc1 char(6), p_rc2 char(4), p_obcan boolean, p_priezv char(36) DEFAULT 'Smith',
                            p_rc1_orig char(6) DEFAULT NULL, p_rc2_orig char(4) DEFAULT NULL)
RETURNS void
LANGUAGE sql AS $$
    SELECT sp_RA_cTP(p_rc1, p_rc2, p_priezv, 'John', NULL, NULL, NULL, '1970-01-01', true, 'Spojené kráľovstvo',
                     NULL, 'London', 'M', p_obcan, true, 'Spojené kráľovstvo', 'X123', false, 2, '3', true,
                     false, 'Londýn', '2024-01-15', '2024', p_rc1_orig, p_rc2_orig)
$$;
SELECT pg_temp.ctp('600101', '0001', false);
SELECT results_eq(
    $$SELECT c.IdAdresa, c.CisByt, c.TP_Bez, c.Volby, c.VolbyEP, c.VolObvSt, c.ZiadostDna, c.PrveVolbyEP,
             o.Priezv, o.StatNar, o.MiestoNar, o.ObcanSR, o.ObcanEU, o.COP, o.TP, o.cTP
        FROM cTP c JOIN Osoby o USING (RC1, RC2) WHERE RC1 = '600101'$$,
    $$VALUES (2::smallint, '3'::char(3), false, true, false, 'Londýn'::char(70), '2024-01-15'::date, '2024'::char(4),
              'Smith'::char(36), 'Spojené kráľovstvo'::char(70), 'London'::char(50), false, true, 'X123'::char(10),
              false, true)$$,
    'sp_RA_cTP registers a new foreigner');

-- What the form does not carry stays with the person on a change.
UPDATE Osoby SET RodStav = '2', ManzRC1 = '600202', ManzRC2 = '0002', ManzPriezv = 'Smithová',
                 OtecPriezv = 'Smith st.', Narodnost = 'anglická', KodZastupca = 3, Zastupca = 'Advokát'
 WHERE RC1 = '600101';
SELECT pg_temp.ctp('600101', '0001', false, 'Smyth', '600101', '0001');
SELECT results_eq($$SELECT Priezv, RodStav, ManzRC1, ManzPriezv, OtecPriezv, Narodnost, KodZastupca, Zastupca
                      FROM Osoby WHERE RC1 = '600101'$$,
                  $$VALUES ('Smyth'::char(36), '2'::char(1), '600202'::char(6), 'Smithová'::char(36),
                            'Smith st.'::char(36), 'anglická'::char(20), 3::smallint, 'Advokát'::char(100))$$,
                  'sp_RA_cTP changes the given fields and keeps marital status, spouse, parents and representative');

SELECT throws_ok(stmt, code, msg, descr)
  FROM (VALUES
    ($$SELECT pg_temp.ctp('700102', '0002', true, p_rc1_orig => '700102', p_rc2_orig => '0002')$$, 'R2553',
     'Obean je prihlásený na trvalý alebo prechodný pobyt', 'sp_RA_cTP for a citizen with a permanent residence'),
    ($$SELECT pg_temp.ctp('600301', '0001', true)$$, 'R2531',
     'Rodné eíslo 600301/0001 už existuje v tabu3ke cTP', 'sp_RA_cTP for a new person who is a citizen')
  ) AS c(stmt, code, msg, descr);
SELECT is(pg_temp.rows('600301'), 'Osoby=0 TP=0 PP=0 ZP=0 cTP=0 VyradTP=0 VyradZP=0 PSD=0',
          'a refused foreigner leaves no person behind');
SELECT results_eq($$SELECT Priezv, TP, cTP FROM Osoby WHERE RC1 = '700102'$$,
                  $$VALUES ('Novák'::char(36), true, false)$$,
                  'and a refused change leaves the citizen as he was');

-- A foreigner's first permanent residence as a citizen ends the foreigner's
-- registration; the school records stay with the person.
INSERT INTO PSD (RC1, RC2, ObdOd, Nazov) VALUES ('600101', '0001', '2010-09-01', 'ZŠ'), ('600101', '0001', '2015-09-01', 'SŠ');
SELECT pg_temp.tp('600101', '0001', 2, '9', p_prvetp => true, p_prvetpidx => 1,
                  p_rc1_orig => '600101', p_rc2_orig => '0001');
SELECT is(pg_temp.rows('600101'), 'Osoby=1 TP=1 PP=0 ZP=0 cTP=0 VyradTP=0 VyradZP=0 PSD=2',
          'a former foreigner: residence as a citizen, no foreigner row, school records kept');
SELECT results_eq($$SELECT o.ObcanSR, t.PrveTP, t.PrveTPIdx, o.TP, o.cTP FROM Osoby o JOIN TP t USING (RC1, RC2)
                     WHERE RC1 = '600101'$$,
                  $$VALUES (true, true, 1::smallint, true, false)$$,
                  'first residence by citizenship, flags follow');

-- Deregistration: the stay abroad and the permanent residence are archived
-- and deleted; the temporary residence stays and carries the new residence.
CREATE FUNCTION pg_temp.odhlasenie(p_rc1 char(6), p_rc2 char(4)) RETURNS void
LANGUAGE sql AS $$
    SELECT sp_RA_OdhlasenieTP(p_rc1, p_rc2, 'Bratislava', 'Staré Mesto', 'Dlhá', '100', '5b', '12',
                              'Bratislava I', 'Slovenská republika', '81101', false, 2, 3, false, 55,
                              '2024-11-30')
$$;
INSERT INTO ZP (RC1, RC2, Obec, Stat, PobytOd) VALUES ('700111', '0011', 'Wien', 'Rakúsko', '2024-10-01');
SELECT pg_temp.odhlasenie('700111', '0011');
SELECT is(pg_temp.rows('700111'), 'Osoby=1 TP=0 PP=1 ZP=0 cTP=0 VyradTP=1 VyradZP=1 PSD=0',
          'deregistration archives the stay abroad and the permanent residence, keeps the temporary one');
SELECT results_eq(
    $$SELECT TP_DatSkonc, NvTP_Obec, NvTP_Cast, NvTP_Ulica, NvTP_CisDomu, NvTP_CisOrien, NvTP_CisByt, NvTP_Okres,
             NvTP_Stat, NvTP_PSC, NvTP_Zahr, Vzdel_Odst, Dovod_Odst, PorCis_Odst
        FROM VyradTP WHERE RC1 = '700111' AND TP_DatSkonc = '2024-11-30'$$,
    $$VALUES ('2024-11-30'::date, 'Bratislava'::char(50), 'Staré Mesto'::char(40), 'Dlhá'::char(30), '100'::char(5),
              '5b'::char(5), '12'::char(3), 'Bratislava I'::char(30), 'Slovenská republika'::char(70),
              '81101'::char(6), false, 2::smallint, 3::smallint, 55)$$,
    'the archived residence names where the person went and the departure report');
SELECT results_eq($$SELECT * FROM pg_temp.pp_tp('700111')$$,
                  $$VALUES ('Bratislava', 'Staré Mesto', 'Dlhá', '100', '5b', '12', 'Bratislava I', 'Slovenská republika', false, '81101')$$,
                  'the temporary residence carries the new permanent residence');
SELECT is(pg_temp.flags('700111'), 'TP=f PP=t ZP=f cTP=f', 'and the flags follow');

-- With nothing else in the municipality the person leaves Osoby; the
-- archive keeps the school records alive.
SELECT pg_temp.odhlasenie('600101', '0001');
SELECT is(pg_temp.rows('600101'), 'Osoby=0 TP=0 PP=0 ZP=0 cTP=0 VyradTP=1 VyradZP=0 PSD=2',
          'deregistration of the last residence: the person goes, the school records stay');
SELECT lives_ok($$SELECT pg_temp.odhlasenie('600101', '0001')$$, 'deregistration of nobody does nothing');

-- Cancellation of the residence at an address: archived as a move to the
-- office, the residence stays without an address, with the former address as
-- its previous one; the note and NevoliEP stay.
SELECT sp_RA_ZrusenieTP('700102', '0002', '2024-10-01');
SELECT results_eq(
    $$SELECT TP_Bez, IdAdresa, CisByt, DatPrihl, PrveTP, PrveTPIdx, PrTP_Zahr, PrTP_Obec, PrTP_Cast,
             PrTP_CisDomu, PrTP_Ulica, PrTP_CisOrien, PrTP_CisByt, PrTP_Okres, PrTP_Stat, PrTP_PSC,
             Pozn, Vzdel, Dovod, PorCis, Suhlas, ZaznamO, PoznI, NevoliEP
        FROM TP WHERE RC1 = '700102'$$,
    $$VALUES (true, 1::smallint, NULL::char(3), '2024-10-01'::date, false, NULL::smallint, false,
              'Testová Obec'::char(50), 'Dolná'::char(40), '12'::char(5), ''::char(30), ''::char(5),
              NULL::char(3), 'Trnava'::char(30), 'Slovenská republika'::char(70), '91701'::char(6),
              'poznámka'::char(100), NULL::smallint, NULL::smallint, NULL::integer, NULL::text, NULL::text,
              NULL::text, true)$$,
    'sp_RA_ZrusenieTP leaves the residence without an address, the former one as previous');
SELECT results_eq(
    $$SELECT TP_DatPrihl, TP_DatSkonc, NvTP_Obec, NvTP_Cast, NvTP_Ulica, NvTP_CisDomu, NvTP_CisOrien,
             NvTP_CisByt, NvTP_Okres, NvTP_Stat, NvTP_PSC, NvTP_Zahr
        FROM VyradTP WHERE RC1 = '700102'$$,
    $$VALUES ('2023-12-31'::date, '2024-10-01'::date, 'Testová Obec'::char(50), NULL::char(40), NULL::char(30),
              NULL::char(5), NULL::char(5), NULL::char(3), 'Trnava'::char(30), 'Slovenská republika'::char(70),
              NULL::char(6), false)$$,
    'and archives the former residence as a move to the office''s municipality');
SELECT lives_ok($$SELECT sp_RA_ZrusenieTP('600101', '0001', '2024-10-01')$$,
                'cancellation without a permanent residence does nothing');

-- A desk with the register's rights only: the procedures of the register,
-- the tables and the link; nothing else of schema public is open. The
-- residence events must run on that alone.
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
-- the test's own shorthands
GRANT EXECUTE ON FUNCTION pg_temp.tp, pg_temp.ctp, pg_temp.odhlasenie, pg_temp.rows TO pobyty_desk;

SET ROLE pobyty_desk;
SELECT lives_ok($$SELECT pg_temp.tp('700103', '0003', 3, '8', p_datprihl => '2024-12-01', p_stahvobci => true,
                                    p_rc1_orig => '700103', p_rc2_orig => '0003')$$,
                'a desk registers a move within the municipality');
SELECT lives_ok($$SELECT sp_RA_ZrusenieTP('700104', '0004', '2024-12-01')$$, 'a desk cancels a residence');
SELECT lives_ok($$SELECT pg_temp.ctp('600501', '0001', false)$$, 'a desk registers a foreigner');
INSERT INTO PSD (RC1, RC2, ObdOd) VALUES ('600501', '0001', '2020-09-01');
SELECT lives_ok($$SELECT pg_temp.tp('600501', '0001', 2, '1', p_prvetp => true, p_prvetpidx => 1,
                                    p_rc1_orig => '600501', p_rc2_orig => '0001')$$,
                'a desk registers a former foreigner as a citizen');
SELECT lives_ok($$SELECT pg_temp.odhlasenie('700103', '0003')$$, 'a desk deregisters a residence');
SELECT is(pg_temp.rows('600501'), 'Osoby=1 TP=1 PP=0 ZP=0 cTP=0 VyradTP=0 VyradZP=0 PSD=1',
          'the desk''s events wrote what they should');
RESET ROLE;

SELECT * FROM finish();
