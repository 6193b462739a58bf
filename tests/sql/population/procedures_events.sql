-- Person events: birth, death, marriage, adoption, loss of citizenship and the
-- maintenance pass. Each event writes all or nothing.
SELECT plan(37);

-- The office, one part, one street, three addresses (ids 1..3).
INSERT INTO OcU (KodObce) VALUES ('999999');
INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0001', 'Stred');
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0001', 'Hlavná', '0001');
INSERT INTO Adresy (IdObce, IdCObce, CisDomu, IdUlice, CisOrien)
VALUES ('999999', '0001', 10, '0001', 3), ('999999', '0001', 11, '0001', 5), ('999999', '0001', 12, NULL, NULL);

------------------------------------------------------------------------------
-- Birth
------------------------------------------------------------------------------

-- A newborn of known parents; the birth number, address, no-address flag,
-- education and moving-report numbering vary.
CREATE FUNCTION pg_temp.narodenie(rc1 text, rc2 text, idadresa integer, tp_bez boolean DEFAULT false,
                                  vzdel integer DEFAULT NULL, setporcis boolean DEFAULT NULL,
                                  porcis integer DEFAULT NULL) RETURNS void
LANGUAGE sql AS $$
    SELECT sp_RA_Narodenie(rc1, rc2, 'Nový', 'Peter', 'Nový', '2024-03-01', false,
                           'Slovenská republika', 'Trnava', 'Trnava', 'slovenská', 'M', '1',
                           'Slovenská republika',
                           '500101', '1111', 'Nový', 'Ján', 'Nový', 'Ing.', NULL,
                           '555101', '2222', 'Nová', 'Mária', 'Stará', NULL, 'PhD.',
                           1, idadresa, tp_bez, '2024-03-05', '1', true,
                           vzdel, 2, setporcis, porcis, 'súhlas', 'záznam', 'poznámka')
$$;

-- A report of the same year already numbered 4.
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) VALUES ('600101', '0001', 'Starý', 'Karol', true);
INSERT INTO TP (RC1, RC2, IdAdresa, DatPrihl, PorCis) VALUES ('600101', '0001', 3, '2024-01-02', 4);
SELECT sp_RA_Pobyty('600101', '0001');

SELECT lives_ok($$SELECT pg_temp.narodenie('240301', '1234', 1, setporcis => true)$$, 'birth registered');
SELECT results_eq(
    $$SELECT Priezv::text, StatObc::text, ObcanSR, ObcanEU, Trest, Svojpravny, OtecTitulPred::text,
             MatkaTitulZa::text, KodZastupca, TitulPred, COP, TP, PP, ZP, cTP
        FROM Osoby WHERE RC1 = '240301' AND RC2 = '1234'$$,
    $$VALUES ('Nový', 'Slovenská republika', true, false, 0::smallint, true, 'Ing.', 'PhD.', 1::smallint,
              NULL::char(10), NULL::char(10), true, false, false, false)$$,
    'the newborn: a citizen with the parents and the residence flags');
SELECT results_eq(
    $$SELECT IdAdresa, TP_Bez, DatPrihl, CisByt::text, PrveTP, PrveTPIdx, Dovod, PorCis, Suhlas, ZaznamO, PoznI
        FROM TP WHERE RC1 = '240301' AND RC2 = '1234'$$,
    $$VALUES (1::smallint, false, date '2024-03-05', '1', true, 0::smallint, 2::smallint, 5,
              'súhlas', 'záznam', 'poznámka')$$,
    'the first permanent residence, numbered after the year''s last report');

SELECT pg_temp.narodenie('240302', '1234', 1, setporcis => NULL, porcis => 77);
SELECT is((SELECT PorCis FROM TP WHERE RC1 = '240302'), 77, 'without SetPorCis the given number stays');

-- Refusals, each with its text; nothing of the refused birth is written.
SET session_replication_role = replica;  -- a residence whose person is missing
INSERT INTO TP (RC1, RC2, IdAdresa) VALUES ('240303', '1234', 1);
RESET session_replication_role;
SELECT throws_ok($$SELECT pg_temp.narodenie('240301', '1234', 1)$$, 'R2511',
                 'Rodné eíslo 240301/1234 už existuje v tabu3ke Osoby', 'birth: the person exists');
SELECT throws_ok($$SELECT pg_temp.narodenie('240303', '1234', 1)$$, 'R2512',
                 'Rodné eíslo 240303/1234 už existuje v tabu3ke TP', 'birth: a permanent residence exists');
SELECT throws_ok($$SELECT pg_temp.narodenie('240304', '1234', 99)$$, 'R2513',
                 'Neplatný interný identifikaený kód adresy: 99', 'birth: no such address');
SELECT throws_ok($$SELECT pg_temp.narodenie('240304', '1234', 99, tp_bez => true)$$, 'R2513',
                 'Neplatný interný identifikaený kód adresy: 99', 'birth without an address: the id is checked too');
SELECT is((SELECT count(*)::integer FROM Osoby WHERE RC1 IN ('240303', '240304')), 0,
          'refused births write no person');

-- A failure after the person is written (the residence's education code is
-- out of range) takes the person back as well; so does a refusal of the
-- person's own rule.
SELECT throws_ok($$SELECT pg_temp.narodenie('240305', '1234', 1, vzdel => 7)$$, '23514', NULL,
                 'birth: the residence cannot be written');
SELECT is((SELECT count(*)::integer FROM Osoby WHERE RC1 = '240305'), 0, '... and the person is not left behind');
INSERT INTO VyradUM (RC1, RC2, Priezv, Meno, DatUmr) VALUES ('240306', '1234', 'Zomrelý', 'Ján', '2024-01-01');
SELECT throws_ok($$SELECT pg_temp.narodenie('240306', '1234', 1)$$, 'R2531',
                 'Rodné eíslo 240306/1234 už existuje v evidencii zomrelých', 'birth: the number of a deceased');

------------------------------------------------------------------------------
-- Death
------------------------------------------------------------------------------

-- Ján: every residence, a wife still married to him, a former wife; school records.
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, DatNar, ObcanSR, RodStav, ManzRC1, ManzRC2)
VALUES ('700101', '0001', 'Novák', 'Ján', '1970-01-01', true, '2', '710101', '0002'),
       ('710101', '0002', 'Nováková', 'Eva', '1971-01-01', true, '2', '700101', '0001'),
       ('690101', '0003', 'Stará', 'Oľga', '1969-01-01', true, '3', '700101', '0001');
INSERT INTO TP (RC1, RC2, IdAdresa, CisByt, DatPrihl) VALUES ('700101', '0001', 1, '2', '1990-01-01'),
       ('710101', '0002', 1, '2', '1990-01-01'), ('690101', '0003', 2, NULL, '1990-01-01');
INSERT INTO PP (RC1, RC2, IdAdresa, DatPrihl, PP_Do) VALUES ('700101', '0001', 2, '2020-01-01', '2020-12-31');
INSERT INTO ZP (RC1, RC2, Obec, Stat, PobytOd) VALUES ('700101', '0001', 'Wien', 'Rakúsko', '2023-01-01');
INSERT INTO PSD (RC1, RC2, ObdOd) VALUES ('700101', '0001', '1976-09-01');
SELECT sp_RA_Pobyty(rc1, rc2) FROM (VALUES ('700101', '0001'), ('710101', '0002'), ('690101', '0003')) v(rc1, rc2);

-- Without a date nothing happens.
SELECT lives_ok($$SELECT sp_RA_Umrtie('700101', '0001', NULL, 'Trnava')$$, 'death without a date: no error');
SELECT results_eq(
    $$SELECT (SELECT MiestoUmr FROM Osoby WHERE RC1 = '700101'), (SELECT RodStav FROM Osoby WHERE RC1 = '710101'),
             (SELECT count(*)::integer FROM VyradZP)$$,
    $$VALUES (NULL::char(50), '2'::char(1), 0)$$,
    '... and no change');

-- A failure at the last step (a rule of the deceased's table refusing) leaves
-- everything as it was: date of death, spouse, stay abroad, temporary residence.
CREATE FUNCTION pg_temp.odmietni() RETURNS trigger
LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION USING ERRCODE = 'R2599', MESSAGE = 'test refusal'; END $$;
CREATE TRIGGER zz_test_refusal BEFORE INSERT ON VyradUM FOR EACH ROW EXECUTE FUNCTION pg_temp.odmietni();
SELECT throws_ok($$SELECT sp_RA_Umrtie('700101', '0001', '2024-07-01', 'Trnava')$$, 'R2599', 'test refusal',
                 'death refused at its last write');
SELECT results_eq(
    $$SELECT (SELECT DatUmr FROM Osoby WHERE RC1 = '700101'), (SELECT RodStav::text FROM Osoby WHERE RC1 = '710101'),
             (SELECT count(*)::integer FROM ZP WHERE RC1 = '700101'), (SELECT count(*)::integer FROM PP WHERE RC1 = '700101'),
             (SELECT count(*)::integer FROM VyradZP) + (SELECT count(*)::integer FROM VyradPP)$$,
    $$VALUES (NULL::date, '2', 1, 1, 0)$$,
    '... and nothing of it stays');
DROP TRIGGER zz_test_refusal ON VyradUM;

SELECT lives_ok($$SELECT sp_RA_Umrtie('700101', '0001', '2024-07-01', 'Trnava')$$, 'death registered');
SELECT results_eq(
    $$SELECT (SELECT count(*)::integer FROM Osoby WHERE RC1 = '700101'),
             (SELECT count(*)::integer FROM TP WHERE RC1 = '700101') + (SELECT count(*)::integer FROM PP WHERE RC1 = '700101')
               + (SELECT count(*)::integer FROM ZP WHERE RC1 = '700101'),
             (SELECT format('%s %s %s', DatUmr, trim(MiestoUmr), TP_DatPrihl) FROM VyradUM WHERE RC1 = '700101'),
             (SELECT format('%s %s', DatUmr, PP_DatSkonc) FROM VyradPP WHERE RC1 = '700101'),
             (SELECT format('%s %s', DatUmr, ZP_DatSkonc) FROM VyradZP WHERE RC1 = '700101'),
             (SELECT count(*)::integer FROM PSD WHERE RC1 = '700101')$$,
    $$VALUES (0, 0, '2024-07-01 Trnava 1990-01-01', '2024-07-01 2024-07-01', '2024-07-01 2024-07-01', 1)$$,
    'death: every residence archived with the date of death, the person gone, school records kept');
SELECT results_eq(
    $$SELECT RC1::text, RodStav::text, DatZmRodStav FROM Osoby WHERE RC1 IN ('710101', '690101') ORDER BY 1$$,
    $$VALUES ('690101', '3', NULL::date), ('710101', '4', date '2024-07-01')$$,
    'the wife is widowed, the former wife left alone');

-- Only a temporary residence: archived, no deceased record, the person gone.
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, DatNar, ObcanSR) VALUES ('800101', '0004', 'Hosť', 'Adam', '1980-01-01', true);
INSERT INTO PP (RC1, RC2, IdAdresa, DatPrihl, PP_Do) VALUES ('800101', '0004', 3, '2024-01-01', '2030-01-01');
SELECT sp_RA_Umrtie('800101', '0004', '2024-08-01', NULL);
SELECT results_eq(
    $$SELECT (SELECT count(*)::integer FROM VyradPP WHERE RC1 = '800101'), (SELECT count(*)::integer FROM VyradUM WHERE RC1 = '800101'),
             (SELECT count(*)::integer FROM Osoby WHERE RC1 = '800101')$$,
    $$VALUES (1, 0, 0)$$,
    'death with only a temporary residence');

-- A foreigner: date of death and spouse change, the registration stays.
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) VALUES ('650101', '0005', 'Smith', 'John', false),
       ('660101', '0006', 'Smith', 'Jane', false);
UPDATE Osoby SET RodStav = '2', ManzRC1 = '650101', ManzRC2 = '0005' WHERE RC1 = '660101';
INSERT INTO cTP (RC1, RC2, IdAdresa) VALUES ('650101', '0005', 3);
SELECT sp_RA_Pobyty('650101', '0005');
SELECT sp_RA_Umrtie('650101', '0005', '2024-09-01', 'Wien');
SELECT results_eq(
    $$SELECT (SELECT format('%s %s', DatUmr, cTP) FROM Osoby WHERE RC1 = '650101'),
             (SELECT count(*)::integer FROM cTP WHERE RC1 = '650101'),
             (SELECT RodStav::text FROM Osoby WHERE RC1 = '660101'),
             (SELECT count(*)::integer FROM VyradUM WHERE RC1 = '650101')$$,
    $$VALUES ('2024-09-01 t', 1, '4', 0)$$,
    'death of a foreigner: date and spouse, nothing archived');

------------------------------------------------------------------------------
-- Marriage, adoption, loss of citizenship
------------------------------------------------------------------------------

SELECT sp_RA_Sobas_Rozvod('710101', '0002', 'Malá', 'Eva', 'Nováková', 'Mgr.', NULL, '2', '2024-10-10',
                          '720101', '0007', 'Malý', 'Peter', 'Malý', NULL, 'PhD.');
SELECT results_eq(
    $$SELECT Priezv::text, Rodeny::text, TitulPred::text, RodStav::text, DatZmRodStav, ManzRC1::text, ManzPriezv::text,
             ManzTitulZa::text, DatZmeny
        FROM Osoby WHERE RC1 = '710101'$$,
    $$VALUES ('Malá', 'Nováková', 'Mgr.', '2', date '2024-10-10', '720101', 'Malý', 'PhD.', current_date)$$,
    'marriage: names, status and spouse');

-- A person with every residence, for adoption and for loss of citizenship.
CREATE FUNCTION pg_temp.vsetky_pobyty(rc1 char(6), rc2 char(4)) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO Osoby (RC1, RC2, Priezv, Meno, DatNar, ObcanSR) VALUES (rc1, rc2, 'Dieťa', 'Ema', '2015-01-01', true);
    INSERT INTO TP (RC1, RC2, IdAdresa, DatPrihl) VALUES (rc1, rc2, 1, '2015-01-05');
    INSERT INTO PP (RC1, RC2, IdAdresa, DatPrihl, PP_Do) VALUES (rc1, rc2, 2, '2019-01-01', '2019-06-30');
    INSERT INTO ZP (RC1, RC2, Stat, PobytOd) VALUES (rc1, rc2, 'Česko', '2020-01-01');
    PERFORM sp_RA_Pobyty(rc1, rc2);
END $$;
SELECT pg_temp.vsetky_pobyty('150101', '0008');
SELECT pg_temp.vsetky_pobyty('150101', '0009');

SELECT lives_ok($$SELECT sp_RA_Adopcia('150101', '0008', '2024-11-01')$$, 'adoption registered');
SELECT lives_ok($$SELECT sp_RA_Obcianstvo('150101', '0009', '2024-11-02')$$, 'loss of citizenship registered');
SELECT results_eq(
    $$SELECT RC2::text, t, Adopcia, ObcanSR, DatSkonc
        FROM (SELECT RC2, 'ZP' AS t, Adopcia, ObcanSR, ZP_DatSkonc AS DatSkonc FROM VyradZP
              UNION ALL SELECT RC2, 'PP', Adopcia, ObcanSR, PP_DatSkonc FROM VyradPP
              UNION ALL SELECT RC2, 'TP', Adopcia, ObcanSR, TP_DatSkonc FROM VyradTP) v
       WHERE v.RC2 IN ('0008', '0009') ORDER BY 1, 2$$,
    $$VALUES ('0008', 'PP', true, true, date '2024-11-01'), ('0008', 'TP', true, true, date '2024-11-01'),
             ('0008', 'ZP', true, true, date '2024-11-01'),
             ('0009', 'PP', false, false, date '2024-11-02'), ('0009', 'TP', false, false, date '2024-11-02'),
             ('0009', 'ZP', false, false, date '2024-11-02')$$,
    'adoption marks the records adopted; loss of citizenship archives a non-citizen; the given date everywhere');
SELECT results_eq(
    $$SELECT TP_DatPrihl, NvTP_Obec, PorCis_Odst FROM VyradTP WHERE RC2 = '0008'$$,
    $$VALUES (date '2015-01-05', NULL::char(50), NULL::integer)$$,
    '... with no new residence and no departure number');
SELECT is((SELECT count(*)::integer FROM Osoby WHERE RC1 = '150101'), 0, '... and the persons are gone');

-- No residence at all: nothing to do, no error.
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) VALUES ('150101', '0010', 'Bez', 'Pobytu', true);
SELECT lives_ok($$SELECT sp_RA_Adopcia('150101', '0010', '2024-11-01')$$, 'adoption of a person without residences');

-- A failure late in an adoption leaves the residences where they were.
SELECT pg_temp.vsetky_pobyty('150101', '0011');
CREATE TRIGGER zz_test_refusal BEFORE INSERT ON VyradTP FOR EACH ROW EXECUTE FUNCTION pg_temp.odmietni();
SELECT throws_ok($$SELECT sp_RA_Adopcia('150101', '0011', '2024-11-01')$$, 'R2599', 'test refusal',
                 'adoption refused at its last write');
SELECT results_eq(
    $$SELECT (SELECT count(*)::integer FROM ZP WHERE RC2 = '0011'), (SELECT count(*)::integer FROM PP WHERE RC2 = '0011'),
             (SELECT count(*)::integer FROM VyradZP WHERE RC2 = '0011') + (SELECT count(*)::integer FROM VyradPP WHERE RC2 = '0011')$$,
    $$VALUES (1, 1, 0)$$,
    '... and nothing of it stays');
DROP TRIGGER zz_test_refusal ON VyradTP;

------------------------------------------------------------------------------
-- Maintenance
------------------------------------------------------------------------------

-- Flags wrong or missing, names with leading blanks, a person without any
-- residence; a row that is right keeps its change date.
SET session_replication_role = replica;  -- rows as an old database may hold them
UPDATE Osoby SET TP = NULL, PP = true WHERE RC1 = '150101' AND RC2 = '0011';
UPDATE Osoby SET Priezv = '  Starý', Meno = ' Karol' WHERE RC1 = '600101';
UPDATE Osoby SET TP = false, PP = false, ZP = false, cTP = false WHERE RC1 = '150101' AND RC2 = '0010';
UPDATE Osoby SET DatZmeny = '2001-01-01' WHERE RC1 = '240302';
RESET session_replication_role;
SELECT lives_ok($$SELECT sp_Udrzba_Osoby()$$, 'maintenance runs');
SELECT results_eq(
    $$SELECT RC1::text, RC2::text, Priezv::text, Meno::text, TP, PP, ZP, cTP FROM Osoby
       WHERE RC1 IN ('150101', '600101') ORDER BY 1, 2$$,
    $$VALUES ('150101', '0011', 'Dieťa', 'Ema', true, true, true, false),
             ('600101', '0001', 'Starý', 'Karol', true, false, false, false)$$,
    'flags recomputed, names trimmed, the person without residences removed');
SELECT is_empty($$SELECT 1 FROM Osoby WHERE TP IS NULL OR PP IS NULL OR ZP IS NULL OR cTP IS NULL
                                       OR NOT (TP OR PP OR ZP OR cTP)$$,
                'no person with a missing flag or without any residence');
SELECT is((SELECT DatZmeny FROM Osoby WHERE RC1 = '240302'), date '2001-01-01', 'a right row is not touched');

------------------------------------------------------------------------------
-- A desk with the register's rights only
------------------------------------------------------------------------------

-- The rights of the register name its own procedures and functions, the
-- tables and the link; nothing else of schema public is open. The events
-- must run on that alone.
REVOKE ALL ON ALL ROUTINES IN SCHEMA public FROM PUBLIC;
DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'udalosti_desk') THEN
        CREATE ROLE udalosti_desk;
    END IF;
END $$;
GRANT USAGE ON SCHEMA public TO udalosti_desk;
GRANT ALL ON ALL TABLES IN SCHEMA public TO udalosti_desk;
GRANT EXECUTE ON ALL ROUTINES IN SCHEMA public TO udalosti_desk;
GRANT USAGE ON FOREIGN SERVER linktostatcis TO udalosti_desk;
GRANT USAGE ON SCHEMA linktostatcis TO udalosti_desk;
GRANT SELECT ON ALL TABLES IN SCHEMA linktostatcis TO udalosti_desk;
GRANT EXECUTE ON FUNCTION pg_temp.narodenie TO udalosti_desk;  -- the test's own shorthand

SELECT pg_temp.vsetky_pobyty('150101', '0012');
SET ROLE udalosti_desk;
SELECT lives_ok($$SELECT pg_temp.narodenie('240307', '1234', 2)$$, 'a desk registers a birth');
SELECT lives_ok($$SELECT sp_RA_Obcianstvo('150101', '0012', '2024-12-01')$$, 'a desk registers a loss of citizenship');
SELECT throws_ok($$SELECT * FROM GetVyradUM('150101', '0012', false)$$, 'R2501',
                 'Osoba s rodným eíslom 150101/0012 v tabu3ke nenájdená', 'a desk reads the archive');
RESET ROLE;

SELECT * FROM finish();
