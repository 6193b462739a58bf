-- The removal procedures: the builders archive what the register holds now,
-- the upserts merge on their key (corrections included), the lookups read one
-- removal row back.
SELECT plan(32);

-- The office, one part, one street, three addresses (ids 1..3).
INSERT INTO OcU (KodObce) VALUES ('999999');
INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0001', 'Stred');
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0001', 'Hlavná', '0001');
INSERT INTO Adresy (IdObce, IdCObce, CisDomu, IdUlice, CisOrien, CisOrienZn, PSC)
VALUES ('999999', '0001', 10, '0001', 3, 'a', '99901'), ('999999', '0001', 11, '0001', 5, NULL, '99901'),
       ('999999', '0001', 12, NULL, NULL, NULL, NULL);

-- Ján with every residence: permanent (registered 2024, report 7), temporary
-- (ran out in 2020), abroad; a representative by text, a school record.
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, Rodeny, TitulPred, TitulZa, DatNar, ObcanSR, Trest,
                   KodZastupca, Zastupca, ManzRC1, ManzRC2, ManzPriezv, OtecPriezv, MatkaRodena)
VALUES ('700101', '0001', 'Novák', 'Ján', 'Novák', 'Ing.', 'PhD.', '1970-01-01', true, 1,
        3, 'Teta Mária', '710101', '0002', 'Nováková', 'Starý', 'Kováčová');
INSERT INTO TP (RC1, RC2, IdAdresa, CisByt, DatPrihl, Vzdel, Dovod, PorCis, PrTP_Obec, Pozn,
                Suhlas, ZaznamO, PoznI, NevoliEP)
VALUES ('700101', '0001', 1, '2', '2024-01-10', 2, 3, 7, 'Trnava', 'pozn TP', 's', 'z', 'p', true);
INSERT INTO PP (RC1, RC2, IdAdresa, CisByt, DatPrihl, PP_Do, TP_Obec, TP_CisOrien, Pozn, PoznI)
VALUES ('700101', '0001', 2, '5', '2020-02-01', '2020-06-30', 'Trnava', '12b', 'pozn PP', 'pp');
INSERT INTO ZP (RC1, RC2, Obec, Stat, PobytOd, PobytDo, Pozn, PoznI)
VALUES ('700101', '0001', 'Wien', 'Rakúsko', '2023-01-01', '2025-01-01', 'pozn ZP', 'zp');
INSERT INTO PSD (RC1, RC2, ObdOd) VALUES ('700101', '0001', '1976-09-01');
UPDATE Osoby SET DatZmeny = '2023-05-05' WHERE RC1 = '700101';  -- stamps today's date
SELECT is((SELECT DatZmeny FROM Osoby WHERE RC1 = '700101'), current_date, 'fixture: the person was changed today');

-- The removed-person block is the first 46 columns of every removal table,
-- in the order of its type: the writer relies on it.
SELECT results_eq(
    $$SELECT t.relname, count(*)::integer
        FROM pg_class t
        JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum BETWEEN 1 AND 46
        JOIN pg_attribute b ON b.attrelid = 'system.ra_vyrad_osoba'::regclass AND b.attnum = a.attnum
                           AND b.attname = a.attname AND b.atttypid = a.atttypid AND b.atttypmod = a.atttypmod
       WHERE t.relname IN ('vyradum', 'vyradtp', 'vyradpp', 'vyradzp')
       GROUP BY 1 ORDER BY 1$$,
    $$VALUES ('vyradpp'::name, 46), ('vyradtp', 46), ('vyradum', 46), ('vyradzp', 46)$$,
    'the person block matches every removal table');

------------------------------------------------------------------------------
-- Builders
------------------------------------------------------------------------------

-- Permanent residence, departure numbered from the end date's year, loss of
-- citizenship: ObcanSR False whatever the person row says.
SELECT lives_ok($$SELECT sp_TP_VyradTP('700101', '0001', 'Senica', 'Stred', 'Dlhá', '15', '2', '3',
                                       'Senica', 'Slovenská republika', '90501', false,
                                       1, 4, true, 99, '2024-05-01', true, false)$$,
                'permanent residence archived');
SELECT results_eq(
    $$SELECT Priezv::text, TitulPred::text, TitulZa::text, Trest, ObcanSR, Zastupca::text, ManzPriezv::text,
             OtecPriezv::text, MatkaRodena::text,
             TP_DatPrihl, TP_DatSkonc, TP_Bez, TP_Cast::text, TP_Ulica::text, TP_CisDomu, TP_CisOrien,
             TP_CisOrienZn::text, TP_CisByt::text, TP_PSC::text, PrveTP, PrTP_Obec::text,
             NvTP_Obec::text, NvTP_CisDomu::text, NvTP_Zahr, DatZmeny, TP_Pozn::text,
             Vzdel_Prist, Dovod_Prist, PorCis_Prist, Vzdel_Odst, Dovod_Odst, PorCis_Odst,
             Adopcia, Suhlas, ZaznamO, PoznI, NevoliEP
        FROM VyradTP WHERE RC1 = '700101'$$,
    $$VALUES ('Novák', 'Ing.', 'PhD.', 1::smallint, false, 'Teta Mária', 'Nováková', 'Starý', 'Kováčová',
              date '2024-01-10', date '2024-05-01', false, 'Stred', 'Hlavná', 10, 3, 'a', '2', '99901', false,
              'Trnava', 'Senica', '15', false, current_date, 'pozn TP',
              2::smallint, 3::smallint, 7, 1::smallint, 4::smallint, 8,
              false, 's', 'z', 'p', true)$$,
    'VyradTP: person, residence, new residence, arrival and departure codes');
SELECT is((SELECT count(*)::integer FROM TP WHERE RC1 = '700101'), 1, '... and the live residence stays');

-- The same residence again: one row, the later data; a departure number
-- given (or none) is kept.
SELECT sp_TP_VyradTP('700101', '0001', 'Myjava', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                     NULL, NULL, false, NULL, '2024-06-01', false, true);
SELECT results_eq(
    $$SELECT count(*)::integer, min(NvTP_Obec)::text, min(TP_DatSkonc), bool_and(ObcanSR), bool_and(Adopcia),
             min(PorCis_Odst)
        FROM VyradTP WHERE RC1 = '700101'$$,
    $$VALUES (1, 'Myjava', date '2024-06-01', true, true, NULL::integer)$$,
    'archived twice with one registration date: one row with the later data');

-- Temporary residence: the end date by AjNepl and the planned end.
CREATE FUNCTION pg_temp.pp_end(p_do date, p_ajnepl boolean) RETURNS date
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE PP SET PP_Do = p_do WHERE RC1 = '700101';
    PERFORM sp_PP_VyradPP('700101', '0001', '2024-05-01', p_ajnepl, false, false);
    RETURN (SELECT PP_DatSkonc FROM VyradPP WHERE RC1 = '700101');
END $$;
SELECT results_eq(
    $$SELECT pg_temp.pp_end(p_do, ajnepl)
        FROM (VALUES (1, current_date + 30, false), (2, date '2020-06-30', false), (3, date '2020-06-30', NULL),
                     (4, date '2020-06-30', true)) c(n, p_do, ajnepl) ORDER BY n$$,
    $$VALUES (date '2024-05-01'), (date '2020-06-30'), (date '2024-05-01'), (date '2024-05-01')$$,
    'PP end date: its planned end only when it ran out and AjNepl is False');
SELECT results_eq(
    $$SELECT count(*)::integer, min(PP_DatPrihl), min(PP_Ulica)::text, min(PP_CisDomu), min(PP_CisByt)::text,
             min(TP_Obec)::text, min(TP_CisOrien)::text, min(PP_Pozn)::text, min(PoznI), min(DatZmeny)
        FROM VyradPP WHERE RC1 = '700101'$$,
    $$VALUES (1, date '2020-02-01', 'Hlavná', 11, '5', 'Trnava', '12b', 'pozn PP', 'pp', current_date)$$,
    'VyradPP: one row with the temporary address and the copy of the permanent one');

-- Stay abroad, with the permanent residence it belongs to.
SELECT sp_ZP_VyradZP('700101', '0001', '2024-05-01', false, true);
SELECT results_eq(
    $$SELECT ZP_PobytOd, ZP_PobytDo, ZP_DatSkonc, ZP_Obec::text, ZP_Stat::text, TP_Ulica::text, TP_CisDomu,
             TP_CisByt::text, TP_Bez, ZP_Pozn::text, Adopcia, PoznI
        FROM VyradZP WHERE RC1 = '700101'$$,
    $$VALUES (date '2023-01-01', date '2025-01-01', date '2024-05-01', 'Wien', 'Rakúsko', 'Hlavná', 10,
              '2', false, 'pozn ZP', true, 'zp')$$,
    'VyradZP: the stay and its permanent residence');

-- Deceased: needs the date of death on the person.
SELECT throws_ok($$SELECT sp_TP_VyradUM('700101', '0001')$$, '23502', NULL,
                 'a living person is no deceased record');
UPDATE Osoby SET DatUmr = '2024-07-01', MiestoUmr = 'Trnava' WHERE RC1 = '700101';
SELECT sp_TP_VyradUM('700101', '0001');
SELECT results_eq(
    $$SELECT DatUmr, MiestoUmr::text, TP_DatPrihl, TP_Ulica::text, TP_CisByt::text, Vzdel, Dovod, PorCis,
             Adopcia, ObcanSR, NevoliEP
        FROM VyradUM WHERE RC1 = '700101'$$,
    $$VALUES (date '2024-07-01', 'Trnava', date '2024-01-10', 'Hlavná', '2', 2::smallint, 3::smallint, 7,
              false, true, true)$$,
    'VyradUM: the person with the date of death and the residence as it was');

-- What is missing fails in the lookups: the person, then the residence.
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) VALUES ('800101', '0003', 'Malý', 'Peter', true);
INSERT INTO PP (RC1, RC2, IdAdresa, DatPrihl, PP_Do) VALUES ('800101', '0003', 3, '2024-01-01', '2030-01-01');
SELECT throws_ok($$SELECT sp_TP_VyradTP('999999', '9999', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                                        NULL, NULL, NULL, NULL, NULL, NULL, '2024-01-01', false, false)$$,
                 'R2501', 'Osoba s rodným eíslom 999999/9999 v databáze nenájdená', 'builder: no person');
SELECT throws_ok($$SELECT sp_TP_VyradTP('800101', '0003', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                                        NULL, NULL, NULL, NULL, NULL, NULL, '2024-01-01', false, false)$$,
                 'R2502', 'Osoba s rodným eíslom 800101/0003 nie je prihlásená na trvalý pobyt v obci',
                 'builder: no permanent residence');
SELECT throws_ok($$SELECT sp_ZP_VyradZP('800101', '0003', '2024-01-01', false, false)$$,
                 'R2502', 'Osoba s rodným eíslom 800101/0003 nie je prihlásená na trvalý pobyt v obci',
                 'stay abroad without a permanent residence: 2502 first');
SELECT throws_ok($$SELECT sp_TP_VyradUM('800101', '0003')$$,
                 'R2502', 'Osoba s rodným eíslom 800101/0003 nie je prihlásená na trvalý pobyt v obci',
                 'deceased record without a permanent residence');

------------------------------------------------------------------------------
-- Upserts
------------------------------------------------------------------------------

-- A removal row as the client writes it: person block (titles passed after the
-- names), then the residence; _Orig null.
CREATE FUNCTION pg_temp.upsert_tp(p_rc1 char(6), p_rc2 char(4), p_priezv text, p_prihl date, p_zmeny date,
                                  o_rc1 char(6), o_rc2 char(4), o_datum date) RETURNS void
LANGUAGE sql AS $$
    SELECT sp_RA_UPSERT_VyradTP(
        p_rc1, p_rc2, p_priezv, 'Eva', 'Biela', 'Mgr.', 'CSc.', '1980-02-02', false,
        'Slovenská republika', 'Trnava', 'Trnava', 'slovenská', 'Z', '1', NULL, NULL,
        true, 2, true, 'AB123', 'OR PZ', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
        '500101', '1111', 'Biely', 'Karol', 'Biely', NULL, NULL,
        '550101', '2222', 'Biela', 'Anna', 'Zelená', NULL, NULL, 1, NULL,
        p_prihl, '2024-03-03', false, 'Obec', 'Časť', 'Ulica', 1, 2, 'b', '3', 'Okres', '99999', 'PCD',
        true, 1, 'PrObec', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, false,
        'NvObec', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, true,
        p_zmeny, 'pozn', 1, 2, 3, 4, 5, 6, true, 'S', 'Z', 'P', false,
        o_rc1, o_rc2, o_datum)
$$;
SELECT pg_temp.upsert_tp('800202', '0004', 'Biela', '2010-01-01', '2020-01-01', NULL, NULL, NULL);
INSERT INTO PSD (RC1, RC2, ObdOd) VALUES ('800202', '0004', '1986-09-01');
SELECT results_eq(
    $$SELECT Priezv::text, Meno::text, Rodeny::text, TitulPred::text, TitulZa::text, Trest, COP::text,
             OtecRC1::text, MatkaRodena::text, KodZastupca, TP_DatPrihl, TP_Okres::text, TP_PSC::text,
             PrveTPIdx, NvTP_Zahr, DatZmeny, Vzdel_Prist, PorCis_Odst, Adopcia, NevoliEP
        FROM VyradTP WHERE RC1 = '800202'$$,
    $$VALUES ('Biela', 'Eva', 'Biela', 'Mgr.', 'CSc.', 2::smallint, 'AB123', '500101', 'Zelená', 1::smallint,
              date '2010-01-01', 'Okres', '99999', 1::smallint, true, date '2020-01-01', 1::smallint, 6,
              true, false)$$,
    'upsert inserts every input into its column, the change date as given');

-- A correction through the _Orig key: birth number and date change, the
-- school records follow the birth number, an empty change date becomes today's.
SELECT pg_temp.upsert_tp('800202', '0005', 'Čierna', '2011-01-01', NULL, '800202', '0004', '2010-01-01');
SELECT results_eq(
    $$SELECT RC2::text, TP_DatPrihl, Priezv::text, DatZmeny FROM VyradTP WHERE RC1 = '800202'$$,
    $$VALUES ('0005', date '2011-01-01', 'Čierna', current_date)$$,
    'upsert corrects the key of the row named by _Orig');
SELECT is((SELECT RC2::text FROM PSD WHERE RC1 = '800202'), '0005', '... and the school record follows');

-- Without _Orig, the row's own key: a second write of that key overwrites it.
SELECT pg_temp.upsert_tp('800202', '0005', 'Modrá', '2011-01-01', NULL, NULL, NULL, NULL);
SELECT results_eq(
    $$SELECT count(*)::integer, min(Priezv)::text FROM VyradTP WHERE RC1 = '800202'$$,
    $$VALUES (1, 'Modrá')$$,
    'upsert on its own key merges');

-- The other upserts, through the same block: a row each, the key date null
-- where the table allows it (a null key part matches a null column).
SELECT sp_RA_UPSERT_VyradPP(
    '800303', '0006', 'Sivý', 'Igor', NULL, NULL, NULL, '1980-01-01', NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    NULL, '2024-01-01', '2024-02-01', 'Obec', NULL, NULL, 5, NULL, NULL, NULL, 'Okres', NULL, NULL,
    'TPObec', NULL, NULL, '7', '8', NULL, NULL, NULL, NULL, false, NULL, 'PPpozn', false, NULL, NULL, NULL,
    NULL, NULL, NULL)
  FROM generate_series(1, 2);
SELECT sp_RA_UPSERT_VyradZP(
    '800303', '0006', 'Sivý', 'Igor', NULL, NULL, NULL, '1980-01-01', NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    '2023-01-01', NULL, '2024-01-01', 'Praha', 'Česko', 'TPObec', NULL, NULL, 1, 2, NULL, NULL, NULL, NULL,
    NULL, NULL, true, NULL, 'ZPpozn', false, NULL, NULL, NULL, NULL)
  FROM generate_series(1, 2);
SELECT sp_RA_UPSERT_VyradUM(
    '800303', '0006', 'Sivý', 'Igor', NULL, NULL, NULL, '1980-01-01', NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    '2024-05-05', 'Trnava', NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    '2000-01-01', false, 'Obec', NULL, NULL, 1, 2, NULL, NULL, 'Okres', NULL, NULL, true, 0,
    NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, 2, 3, false, NULL, NULL, NULL,
    NULL, NULL, NULL);
SELECT results_eq(
    $$SELECT (SELECT count(*)::integer FROM VyradPP WHERE RC1 = '800303'),
             (SELECT PP_DatSkonc FROM VyradPP WHERE RC1 = '800303'),
             (SELECT TP_CisOrien::text FROM VyradPP WHERE RC1 = '800303'),
             (SELECT count(*)::integer FROM VyradZP WHERE RC1 = '800303'),
             (SELECT TP_Bez FROM VyradZP WHERE RC1 = '800303'),
             (SELECT TP_Okres::text FROM VyradUM WHERE RC1 = '800303'),
             (SELECT PorCis FROM VyradUM WHERE RC1 = '800303')$$,
    $$VALUES (1, date '2024-02-01', '8', 1, true, 'Okres', 3)$$,
    'PP, ZP and UM upserts: one row each, every input in its column');

------------------------------------------------------------------------------
-- Lookups
------------------------------------------------------------------------------

SELECT results_eq(
    $$SELECT Priezv::text, TitulPred::text, DatUmr, TP_DatPrihl, TP_Okres::text, PorCis FROM GetVyradUM('800303', '0006', false)$$,
    $$VALUES ('Sivý', NULL::text, date '2024-05-05', date '2000-01-01', 'Okres', 3)$$,
    'GetVyradUM reads the row');
SELECT results_eq(
    $$SELECT Priezv::text, TP_DatSkonc, NvTP_Obec::text, PorCis_Odst FROM GetVyradTP('800202', '0005', '2011-01-01', false)$$,
    $$VALUES ('Modrá', date '2024-03-03', 'NvObec', 6)$$,
    'GetVyradTP reads the row');
SELECT results_eq(
    $$SELECT PP_Do, PP_DatSkonc, TP_Obec::text, PP_Pozn::text FROM GetVyradPP('700101', '0001', '2020-02-01', false)$$,
    $$VALUES (date '2020-06-30', date '2024-05-01', 'Trnava', 'pozn PP')$$,
    'GetVyradPP reads the row');
SELECT results_eq(
    $$SELECT ZP_PobytDo, ZP_Obec::text, TP_Zahr, Adopcia FROM GetVyradZP('700101', '0001', '2023-01-01', false)$$,
    $$VALUES (date '2025-01-01', 'Wien', false, true)$$,
    'GetVyradZP reads the row, TP_Zahr False');

SELECT throws_ok($$SELECT * FROM GetVyradUM('123456', '7890', false)$$, 'R2501',
                 'Osoba s rodným eíslom 123456/7890 v tabu3ke nenájdená', 'GetVyradUM: none');
SELECT throws_ok($$SELECT * FROM GetVyradTP('800202', '0005', '2011-01-02', NULL)$$, 'R2501',
                 'Osoba s rodným eíslom 800202/0005 v tabu3ke nenájdená', 'GetVyradTP: another date, Silent null');
SELECT is_empty($$SELECT 1 FROM GetVyradUM('123456', '7890', true)
                  UNION ALL SELECT 1 FROM GetVyradPP('123456', '7890', '2000-01-01', true)
                  UNION ALL SELECT 1 FROM GetVyradZP('123456', '7890', '2000-01-01', true)$$,
                'Silent: no row and no error');

------------------------------------------------------------------------------
-- Direct removals
------------------------------------------------------------------------------

-- The person as the client passes it; the sentence comes as a flag.
CREATE FUNCTION pg_temp.priamo(p_druh text, p_rc1 char(6), p_rc2 char(4), p_trest boolean, p_datskonc date)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF p_druh = 'UM' THEN
        PERFORM sp_RA_VyradUM(p_rc1, p_rc2, 'Priamy', 'Adam', NULL, NULL, NULL, '1970-01-01', '2024-07-01', 'Nitra',
                              false, NULL, NULL, NULL, NULL, NULL, NULL, true, p_trest, NULL, NULL,
                              NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                              NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                              NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL);
    ELSIF p_druh = 'PP' THEN
        PERFORM sp_RA_VyradPP(p_rc1, p_rc2, 'Priamy', 'Adam', NULL, NULL, NULL, '1970-01-01', '2024-07-01', 'Nitra',
                              false, NULL, NULL, NULL, NULL, NULL, NULL, true, p_trest, NULL, NULL,
                              NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                              NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                              NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, p_datskonc);
    ELSE
        PERFORM sp_RA_VyradZP(p_rc1, p_rc2, 'Priamy', 'Adam', NULL, NULL, NULL, '1970-01-01', '2024-07-01', 'Nitra',
                              false, NULL, NULL, NULL, NULL, NULL, NULL, true, p_trest, NULL, NULL,
                              NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                              NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                              NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, p_datskonc);
    END IF;
END $$;

-- Temporary residence over an archived row of the same registration: what the
-- direct removal does not know stays as archived.
INSERT INTO VyradPP (RC1, RC2, PP_DatPrihl, PP_DatSkonc, Priezv, ObcanSR, Adopcia, PP_Okres, PoznI)
VALUES ('800101', '0003', '2024-01-01', '2024-02-02', 'Starý', true, true, 'Okres', 'stará poznámka');
SELECT pg_temp.priamo('PP', '800101', '0003', true, '2024-09-01');
SELECT results_eq(
    $$SELECT count(*)::integer, min(Priezv)::text, min(Trest), bool_and(ObcanSR), bool_and(Adopcia), min(PP_Okres)::text,
             min(PoznI), min(PP_DatSkonc), min(PP_Do), min(PP_CisDomu)
        FROM VyradPP WHERE RC1 = '800101'$$,
    $$VALUES (1, 'Priamy', 1::smallint, true, true, 'Okres', 'stará poznámka', date '2024-09-01',
              date '2030-01-01', 12)$$,
    'sp_RA_VyradPP merges the person given and the residence read, keeps what it does not write');
SELECT is((SELECT count(*)::integer FROM PP WHERE RC1 = '800101'), 0, '... and deletes the residence');

-- A permanent residence ended with its new residence: archived over the
-- builder's row of the same registration, the live row kept.
SELECT sp_RA_VyradTP('700101', '0001', 'Nitra', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, false, '2024-09-09');
SELECT results_eq(
    $$SELECT count(*)::integer, min(NvTP_Obec)::text, min(TP_DatSkonc), bool_and(ObcanSR), bool_and(Adopcia),
             min(PorCis_Odst), min(Suhlas), (SELECT count(*)::integer FROM TP WHERE RC1 = '700101')
        FROM VyradTP WHERE RC1 = '700101'$$,
    $$VALUES (1, 'Nitra', date '2024-09-09', true, false, NULL::integer, 's', 1)$$,
    'sp_RA_VyradTP archives the residence with the new one and leaves it live');

-- Stay abroad, then the permanent residence of the deceased.
SELECT pg_temp.priamo('ZP', '700101', '0001', false, '2024-07-01');
SELECT pg_temp.priamo('UM', '700101', '0001', NULL, NULL);
SELECT results_eq(
    $$SELECT (SELECT format('%s %s %s %s %s', trim(Priezv), Trest, ZP_DatSkonc, trim(TP_Ulica), PoznI) FROM VyradZP WHERE RC1 = '700101'),
             (SELECT format('%s %s %s %s %s %s', trim(Priezv), Trest, DatUmr, trim(TP_Ulica), NevoliEP, PorCis) FROM VyradUM WHERE RC1 = '700101'),
             (SELECT count(*)::integer FROM ZP WHERE RC1 = '700101') + (SELECT count(*)::integer FROM TP WHERE RC1 = '700101')$$,
    $$VALUES ('Priamy 0 2024-07-01 Hlavná zp', 'Priamy  2024-07-01 Hlavná t 7', 0)$$,
    'sp_RA_VyradZP and sp_RA_VyradUM archive and delete');
SELECT lives_ok($$SELECT pg_temp.priamo('ZP', '700101', '0001', false, '2024-07-01')$$,
                'a direct removal without a live residence does nothing');

SELECT * FROM finish();
