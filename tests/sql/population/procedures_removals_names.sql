-- The names in the removal records that come through the link: the
-- municipality and district of the residence that ended, the new residence of
-- a move, and the legal representative's address, as the events that end a
-- residence write them. What the register holds itself is asserted in
-- procedures_removals.sql; here the code lists are real rows.
SELECT plan(12);

-- The code lists, read through the link from this database's own tables.
\ir setup/codelists_here.sql
INSERT INTO public.okresy (idokres, nazsks) VALUES ('203', 'Trnava'), ('101', 'Bratislava I');
INSERT INTO public.obce (idobce, nazpls, idokres) VALUES ('TEST01', 'Testová Obec', '203'), ('TEST02', 'Druhá Obec', '101');

-- The office at address 1. Address 2 has no street, address 3 a street, a
-- letter and a building code.
INSERT INTO OcU (KodObce) VALUES ('TEST01');
INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0001', 'Dolná'), ('0002', 'Horná');
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0001', 'Hlavná', '0001');
INSERT INTO Adresy (IdObce, IdCObce, CisDomu, IdUlice, CisOrien, CisOrienZn, PSC, PCD) VALUES
    ('TEST01', '0001', 1, '0001', 3, NULL, '91701', NULL),
    ('TEST01', '0002', 7, NULL, NULL, NULL, '81101', '0000700007'),
    ('TEST01', '0001', 5, '0001', 9, 'b', '91701', '0000300005');
UPDATE OcU SET IdAdresa = 1;

-- A mother at address 2, a father without any residence; their children:
-- one represented by the mother, one by the father, one by a stored text.
-- Each child has a permanent residence at address 3 (flat 4), the first also
-- a temporary one at address 1 and a stay abroad.
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, TitulPred, ObcanSR) VALUES
    ('755101', '0001', 'Nováková', 'Mária', 'Mgr.', true), ('700101', '0002', 'Novák', 'Jozef', NULL, true);
INSERT INTO TP (RC1, RC2, IdAdresa, CisByt, DatPrihl) VALUES ('755101', '0001', 2, '1', '2010-01-01');
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, DatNar, ObcanSR, KodZastupca, Zastupca,
                   OtecRC1, OtecRC2, MatkaRC1, MatkaRC2) VALUES
    ('150101', '0003', 'Novák', 'Adam', '2015-01-01', true, 2, 'nepoužije sa', '700101', '0002', '755101', '0001'),
    ('150102', '0004', 'Novák', 'Boris', '2015-01-02', true, 1, 'nepoužije sa', '700101', '0002', '755101', '0001'),
    ('150103', '0005', 'Novák', 'Cyril', '2015-01-03', true, 3, 'Teta Anna', '700101', '0002', '755101', '0001');
INSERT INTO TP (RC1, RC2, IdAdresa, CisByt, DatPrihl, PorCis)
SELECT RC1, RC2, 3, '4', '2020-02-02', 5 FROM Osoby WHERE RC1 LIKE '1501%';
INSERT INTO PP (RC1, RC2, IdAdresa, CisByt, DatPrihl, PP_Do, TP_Obec)
VALUES ('150101', '0003', 1, '2', '2021-03-03', '2030-01-01', 'Testová Obec');
INSERT INTO ZP (RC1, RC2, Obec, Stat, PobytOd, PobytDo) VALUES ('150101', '0003', 'Wien', 'Rakúsko', '2022-04-04', NULL);
SELECT sp_RA_Pobyty(RC1, RC2) FROM Osoby;

SELECT is((SELECT Zastupca::text FROM GetObcan('150101', '0003', false)),
          'Mgr. Mária Nováková, Horná 7, 81101  Testová Obec',
          'fixture: the mother represents the first child, with her municipality from the code list');

-- A move within the municipality to address 1: the residence that ended with
-- its names, the new one with its own, the representative as written now.
SELECT sp_RA_TP_StahVObci('150101', '0003', false, 1, '8', '2024-09-01');
SELECT results_eq(
    $$SELECT Zastupca::text, TP_Obec::text, TP_Okres::text, TP_Cast::text, TP_Ulica::text, TP_CisDomu,
             TP_CisOrien, TP_CisOrienZn::text, TP_CisByt::text, TP_PSC::text, TP_PCD::text, TP_Bez,
             NvTP_Obec::text, NvTP_Okres::text, NvTP_Cast::text, NvTP_Ulica::text, NvTP_CisDomu::text,
             NvTP_CisOrien::text, NvTP_CisByt::text, NvTP_PSC::text
        FROM VyradTP WHERE RC1 = '150101'$$,
    $$VALUES ('Mgr. Mária Nováková, Horná 7, 81101  Testová Obec', 'Testová Obec', 'Trnava', 'Dolná', 'Hlavná', 5,
              9, 'b', '4', '91701', '0000300005', false,
              'Testová Obec', 'Trnava', 'Dolná', 'Hlavná', '1', '3', '8', '91701')$$,
    'a move: the ended residence and the new one with their names, the mother as representative');

-- The representative is the father, who has no residence: an empty text; a
-- stored text stays as it is.
SELECT sp_RA_TP_StahVObci(RC1, RC2, false, 1, NULL, '2024-09-02') FROM Osoby WHERE RC1 IN ('150102', '150103');
SELECT results_eq(
    $$SELECT RC1::text, Zastupca::text, TP_Obec::text, TP_Okres::text FROM VyradTP
       WHERE RC1 IN ('150102', '150103') ORDER BY RC1$$,
    $$VALUES ('150102', '', 'Testová Obec', 'Trnava'), ('150103', 'Teta Anna', 'Testová Obec', 'Trnava')$$,
    'a representative without a residence writes an empty text, a stored one stays');

-- The death of the first child: each residence archived with its names and
-- the representative.
SELECT sp_RA_Umrtie('150101', '0003', '2024-10-01', 'Trnava');
SELECT results_eq(
    $$SELECT Zastupca::text, TP_Obec::text, TP_Okres::text, TP_Cast::text, TP_Ulica::text, TP_CisDomu,
             TP_CisOrien, TP_CisOrienZn::text, TP_CisByt::text, TP_PSC::text, TP_PCD::text, PorCis
        FROM VyradUM WHERE RC1 = '150101'$$,
    $$VALUES ('Mgr. Mária Nováková, Horná 7, 81101  Testová Obec', 'Testová Obec', 'Trnava', 'Dolná', 'Hlavná', 5,
              9, 'b', '4', '91701', '0000300005', 5)$$,
    'a death: the deceased''s record with the residence''s names and the representative');
SELECT results_eq(
    $$SELECT Zastupca::text, PP_Obec::text, PP_Okres::text, PP_Cast::text, PP_Ulica::text, PP_CisDomu,
             PP_CisOrien, PP_CisByt::text, PP_PSC::text, TP_Obec::text
        FROM VyradPP WHERE RC1 = '150101'$$,
    $$VALUES ('Mgr. Mária Nováková, Horná 7, 81101  Testová Obec', 'Testová Obec', 'Trnava', 'Dolná', 'Hlavná', 1,
              3, '2', '91701', 'Testová Obec')$$,
    '... the temporary residence with its names');
SELECT results_eq(
    $$SELECT Zastupca::text, ZP_Obec::text, TP_Obec::text, TP_Okres::text, TP_Cast::text, TP_Ulica::text,
             TP_CisDomu, TP_CisOrien, TP_CisOrienZn::text, TP_CisByt::text, TP_PSC::text, TP_PCD::text, TP_Bez
        FROM VyradZP WHERE RC1 = '150101'$$,
    $$VALUES ('Mgr. Mária Nováková, Horná 7, 81101  Testová Obec', 'Wien', 'Testová Obec', 'Trnava', 'Dolná',
              'Hlavná', 5, 9, 'b', '4', '91701', '0000300005', false)$$,
    '... and the stay abroad with the permanent residence''s names');

-- The end of a temporary residence at an address without a street.
INSERT INTO PP (RC1, RC2, IdAdresa, CisByt, DatPrihl, PP_Do) VALUES ('150102', '0004', 2, NULL, '2023-01-01', '2030-01-01');
SELECT sp_RA_OdhlaseniePP('150102', '0004', '2024-11-01', false);
SELECT results_eq(
    $$SELECT Zastupca::text, PP_Obec::text, PP_Okres::text, PP_Cast::text, PP_Ulica::text, PP_CisDomu, PP_PSC::text,
             PP_PCD::text
        FROM VyradPP WHERE RC1 = '150102'$$,
    $$VALUES ('', 'Testová Obec', 'Trnava', 'Horná', '', 7, '81101', '0000700007')$$,
    'the end of a temporary residence: its municipality and district from the code list');

-- Residences without an address: the permanent one archives the office's
-- municipality by its code, as long as that code is valid; a stay abroad
-- the municipality of the office's address, with the district of the
-- residence's address.
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, DatNar, ObcanSR) VALUES ('800101', '0006', 'Bez', 'Adresy', '1980-01-01', true),
                                                                  ('800102', '0007', 'Bez', 'Platnosti', '1980-01-02', true);
INSERT INTO TP (RC1, RC2, IdAdresa, CisByt, DatPrihl, TP_Bez) VALUES ('800101', '0006', 1, '3', '2019-01-01', true),
                                                                    ('800102', '0007', 2, '3', '2019-01-01', true);
INSERT INTO ZP (RC1, RC2, Obec, Stat, PobytOd) VALUES ('800101', '0006', 'Praha', 'Česko', '2023-05-05'),
                                                     ('800102', '0007', 'Brno', 'Česko', '2023-05-05');
SELECT sp_RA_Pobyty(RC1, RC2) FROM Osoby WHERE RC1 LIKE '8001%';
SELECT sp_RA_OdhlasenieTP('800101', '0006', 'Senica', NULL, NULL, NULL, NULL, NULL, 'Senica', 'Slovenská republika',
                          NULL, false, NULL, NULL, false, NULL, '2024-12-01');
SELECT results_eq(
    $$SELECT TP_Obec::text, TP_Okres::text, TP_Cast::text, TP_Ulica::text, TP_CisDomu, TP_CisByt::text, TP_PSC::text,
             TP_Bez, NvTP_Obec::text
        FROM VyradTP WHERE RC1 = '800101'$$,
    $$VALUES ('Testová Obec', 'Trnava', NULL, NULL, NULL::integer, NULL, NULL, true, 'Senica')$$,
    'a permanent residence without an address: the office''s municipality and district by its code');
SELECT results_eq(
    $$SELECT RC1::text, TP_Obec::text, TP_Okres::text, TP_Cast::text, TP_CisDomu, TP_Bez FROM VyradZP
       WHERE RC1 LIKE '8001%' ORDER BY RC1$$,
    $$VALUES ('800101', 'Testová Obec', 'Trnava', NULL, NULL::integer, true)$$,
    'a stay abroad without an address: the office address''s municipality, the district of the residence''s address');

-- The office's municipality no longer valid in the code list: a residence
-- without an address archives no names, one with an address still does.
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, DatNar, ObcanSR) VALUES ('800103', '0008', 'S', 'Adresou', '1980-01-03', true);
INSERT INTO TP (RC1, RC2, IdAdresa, DatPrihl) VALUES ('800103', '0008', 3, '2019-01-01');
SELECT sp_RA_Pobyty('800103', '0008');
UPDATE public.obce SET datkp = '2024-12-01' WHERE idobce = 'TEST01';
SELECT sp_RA_Umrtie(RC1, RC2, '2024-12-02', NULL) FROM Osoby WHERE RC1 IN ('800102', '800103');
SELECT results_eq(
    $$SELECT 'VyradUM', RC1::text, TP_Obec::text, TP_Okres::text, TP_Bez FROM VyradUM
       WHERE RC1 IN ('800102', '800103')
      UNION ALL
      SELECT 'VyradZP', RC1::text, TP_Obec::text, TP_Okres::text, TP_Bez FROM VyradZP WHERE RC1 = '800102'
      ORDER BY 1, 2$$,
    $$VALUES ('VyradUM', '800102', NULL::text, NULL::text, true), ('VyradUM', '800103', 'Testová Obec', 'Trnava', false),
             ('VyradZP', '800102', 'Testová Obec', 'Trnava', true)$$,
    'the office''s municipality ceased: no names for a residence without an address by the code, '
    'the names of an address (and of the office''s address for a stay abroad)');

-- The removal rows hold exactly what the lookups show for the same person
-- and residence: archive a living person without ending anything.
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, DatNar, ObcanSR, KodZastupca, MatkaRC1, MatkaRC2)
VALUES ('160101', '0009', 'Malá', 'Eva', '2016-01-01', true, 2, '755101', '0001');
INSERT INTO TP (RC1, RC2, IdAdresa, CisByt, DatPrihl) VALUES ('160101', '0009', 2, '6', '2016-01-01');
INSERT INTO PP (RC1, RC2, IdAdresa, DatPrihl, PP_Do) VALUES ('160101', '0009', 3, '2017-01-01', '2031-01-01');
SELECT sp_RA_Pobyty('160101', '0009');
SELECT sp_TP_VyradTP('160101', '0009', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                     NULL, NULL, false, NULL, '2024-12-03', false, false);
SELECT sp_PP_VyradPP('160101', '0009', '2024-12-03', true, false, false);
SELECT results_eq(
    $$SELECT v.Zastupca, v.TP_Obec, v.TP_Okres, v.TP_Cast, v.TP_Ulica, v.TP_CisDomu, v.TP_CisOrien, v.TP_CisByt,
             v.TP_PSC, v.TP_PCD
        FROM VyradTP v WHERE v.RC1 = '160101'$$,
    $$SELECT o.Zastupca, t.TP_Obec, t.TP_Okres::char(30), t.TP_NazCObce, t.TP_NazUlica, t.TP_CisDomu, t.TP_CisOrien,
             t.TP_CisByt, t.TP_PSC, t.TP_PCD
        FROM GetObcan('160101', '0009', false) o, GetObcanTP('160101', '0009', false) t$$,
    'a permanent residence''s record as GetObcan and GetObcanTP read them');
SELECT results_eq(
    $$SELECT v.Zastupca, v.PP_Obec, v.PP_Okres, v.PP_Cast, v.PP_Ulica, v.PP_CisDomu, v.PP_CisOrien, v.PP_PSC, v.PP_PCD
        FROM VyradPP v WHERE v.RC1 = '160101'$$,
    $$SELECT o.Zastupca, t.PP_Obec, t.PP_Okres, t.PP_NazCObce, t.PP_NazUlica, t.PP_CisDomu, t.PP_CisOrien, t.PP_PSC,
             t.PP_PCD
        FROM GetObcan('160101', '0009', false) o, GetObcanPP('160101', '0009', false) t$$,
    'a temporary residence''s record as GetObcan and GetObcanPP read them');

SELECT * FROM finish();
