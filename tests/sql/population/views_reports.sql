-- The report views on a small register: printed records and lists, the
-- migration statistics, the registrations report, voters and voter cards.
SELECT plan(24);

-- The code lists, read through the link from this database's own tables.
\ir setup/codelists_here.sql
INSERT INTO public.okresy (idokres, nazsks) VALUES ('203', 'Trnava');
INSERT INTO public.obce (idobce, nazpls, nazsks, idokres) VALUES ('TEST01', 'Testová Obec', 'Testová', '203');

DO $$ BEGIN PERFORM sp_disabletriggers(NULL, NULL, TRUE, 0); END $$;

-- Migrations count from 2014, those of children born abroad from 2016.
INSERT INTO OcU (KodObce, IdAdresa, Obyv512_Od, Obyv512Deti_Od) VALUES ('TEST01', 1, '2014', '2016');
INSERT INTO CastiObc (IdCObce, NazCObce, TrPor) VALUES ('0001', 'Dolná', 2), ('0002', 'Horná', 1);
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0001', 'Hlavná', '0001');
INSERT INTO Adresy (IdAdresa, IdObce, IdCObce, CisDomu, IdUlice, CisOrien, CisOrienZn, PSC, PCD, Okrsok) VALUES
    (1, 'TEST01', '0001', 1,  '0001', 3,    'a',  '91701', 'P1', 2),   -- the office
    (2, 'TEST01', '0002', 20, NULL,   NULL, NULL, '91701', 'P2', NULL);

INSERT INTO Osoby (RC1, RC2, Priezv, Meno, TitulPred, TitulZa, DatNar, ZahrNar, ObcanSR, ObcanEU,
                   KodZastupca, Zastupca, MatkaRC1, MatkaRC2, TP, PP) VALUES
    ('900101', '0001', 'Prvá',     'Anna',  'Ing.', 'PhD.', '1990-01-01', false, true, NULL, 0, NULL, NULL, NULL, true, true),
    ('900102', '0002', 'Domáca',   'Beta',  NULL,   'PhD.', '1990-01-02', false, true, NULL, 0, NULL, NULL, NULL, true, false),
    ('900103', '0003', 'Dieťa',    'Cyril', NULL,   NULL,   '2016-01-20', true,  true, NULL, 2, 'text', '900101', '0001', true, false),
    ('900104', '0004', 'Skoré',    'Dana',  NULL,   NULL,   '2015-01-20', true,  true, NULL, 3, 'Ujo Fero', NULL, NULL, true, false),
    ('900105', '0005', 'Domáce',   'Emil',  NULL,   NULL,   '2017-01-20', false, true, NULL, 0, NULL, NULL, NULL, true, false),
    ('900106', '0006', 'Starý',    'Fero',  NULL,   NULL,   '1960-01-01', false, true, NULL, 0, NULL, NULL, NULL, true, false),
    ('900107', '0007', 'Zahr',     'Gita',  NULL,   NULL,   '1960-01-01', false, true, NULL, 0, NULL, NULL, NULL, true, false),
    ('900108', '0008', 'Bezdomný', 'Hugo',  NULL,   NULL,   '1960-01-01', false, true, NULL, 0, NULL, NULL, NULL, true, false),
    ('900109', '0009', 'Neistý',   'Ivan',  NULL,   NULL,   '1960-01-01', false, NULL, NULL, 0, NULL, NULL, NULL, true, false),
    ('900110', '0010', 'Cudzí',    'Jack',  NULL,   NULL,   '1960-01-01', false, false, true, 0, NULL, NULL, NULL, false, false),
    ('900111', '0011', 'Cudzí',    'Karl',  NULL,   NULL,   '1960-01-01', false, false, true, 0, NULL, NULL, NULL, false, false);

INSERT INTO TP (RC1, RC2, IdAdresa, CisByt, TP_Bez, DatPrihl, PrveTP, PrTP_Obec, PrTP_Okres, PrTP_Zahr) VALUES
    ('900101', '0001', 1, '2',  false, '2015-03-10', false, 'Susedné Mesto', 'Trnava', false), -- same district, other municipality
    ('900102', '0002', 2, NULL, false, '2015-05-01', false, 'Testová Obec',  'Trnava', false), -- within the municipality
    ('900103', '0003', 2, NULL, false, '2016-02-01', true,  NULL,            NULL,     NULL),  -- born abroad, in year C
    ('900104', '0004', 2, NULL, false, '2015-02-01', true,  NULL,            NULL,     NULL),  -- born abroad, before C
    ('900105', '0005', 2, NULL, false, '2017-02-01', true,  NULL,            NULL,     NULL),  -- born at home
    ('900106', '0006', 2, NULL, false, '2013-06-01', false, 'Wien',          NULL,     true),  -- from abroad, before S
    ('900107', '0007', 2, NULL, false, '2015-06-01', false, 'Wien',          NULL,     true),  -- from abroad
    ('900108', '0008', 1, NULL, true,  '2015-07-01', false, 'Susedné Mesto', 'Trnava', false), -- without an address
    ('900109', '0009', 2, NULL, false, '2015-08-01', false, 'Testová Obec',  'Trnava', false);
INSERT INTO PP (RC1, RC2, IdAdresa, DatPrihl, PP_Do, DatSkonc) VALUES
    ('900101', '0001', 2, '2020-01-01', '2030-12-31', NULL);
INSERT INTO ZP (RC1, RC2, Obec, Stat, PobytOd, PobytDo, DatSkonc) VALUES
    ('900101', '0001', 'Wien', 'Rakúsko', '2021-01-01', '2029-12-31', NULL);
INSERT INTO cTP (RC1, RC2, IdAdresa, TP_Bez, Volby, VolbyEP, PrveVolbyEP) VALUES
    ('900110', '0010', 2, false, false, true,  '2019'),
    ('900111', '0011', 2, false, true,  false, NULL);

INSERT INTO VyradUM (RC1, RC2, Priezv, Meno, DatNar, DatUmr, TP_DatPrihl, TP_Obec, TP_Cast, TP_CisDomu,
                     TP_Okres, PrveTP, PrTP_Obec, PrTP_Okres, PrTP_Zahr) VALUES
    ('800201', '0001', 'Zosnulý', 'Ladislav', '1930-01-01', '2020-01-01', '2015-07-01',
     'Testová Obec', 'Horná', 20, 'Trnava', false, 'Susedné Mesto', 'Trnava', false);
INSERT INTO VyradTP (RC1, RC2, Priezv, Meno, DatNar, TP_DatPrihl, TP_DatSkonc, TP_Bez, TP_Obec, TP_Cast,
                     TP_CisDomu, TP_CisOrien, TP_CisOrienZn, TP_Okres, PrveTP, PrTP_Obec, PrTP_Okres, PrTP_Zahr,
                     NvTP_Obec, NvTP_Okres, NvTP_Stat, NvTP_Zahr, Vzdel_Prist, Vzdel_Odst) VALUES
    ('800301', '0001', 'Odídená', 'Mária', '1980-01-01', '2015-01-01', '2016-04-01', false, 'Testová Obec', 'Horná',
     20, NULL, NULL, 'Trnava', false, 'Susedné Mesto', 'Trnava', false, 'Praha', NULL, 'Česko', true, 1, 2),
    ('800302', '0002', 'Dávna', 'Nora', '1970-01-01', '2010-01-01', '2011-01-01', false, 'Testová Obec', 'Horná',
     20, 5, 'c', 'Trnava', false, 'Susedné Mesto', 'Trnava', false, 'Praha', NULL, 'Česko', true, 1, 2),
    ('800303', '0003', 'Miestna', 'Olga', '1970-01-01', '2015-01-01', '2016-01-01', false, 'Testová Obec', 'Horná',
     20, NULL, NULL, 'Trnava', false, 'Testová Obec', 'Trnava', false, 'Susedné Mesto', 'Trnava', NULL, false, 1, 2);
INSERT INTO VyradZP (RC1, RC2, Priezv, Meno, ZP_PobytOd, ZP_PobytDo, ZP_DatSkonc, ZP_Obec, ZP_Stat,
                     TP_Obec, TP_CisDomu, TP_CisOrien, TP_CisOrienZn) VALUES
    ('800401', '0001', 'Vrátená', 'Petra', '2018-01-01', '2019-01-01', '2018-06-30', 'Paris', 'Francúzsko',
     'Testová Obec', 20, NULL, 'x');

INSERT INTO VPreukaz (DruhVolby, DatumVolby, RC1, RC2, Priezv, Meno, TP_Bez, TP_Obec, TP_Cast, TP_Ulica,
                      TP_CisDomu, TP_CisOrien, TP_CisOrienZn, TP_CisByt, TP_PSC, Okrsok, DatumVydania) VALUES
    (1, '2023-09-30', '900101', '0001', 'Prvá', 'Anna', false, 'Testová Obec', 'Dolná', 'Hlavná',
     1, 3, 'a', '2', '91701', 2, '2023-09-01'),
    (1, '2023-09-30', '900108', '0008', 'Bezdomný', 'Hugo', true, 'Testová Obec', 'Dolná', 'Hlavná',
     1, 3, 'a', '2', '91701', 2, '2023-09-01'),
    (1, '2023-09-30', '900102', '0002', 'Domáca', 'Beta', NULL, 'Testová Obec', 'Zaniknutá', NULL,
     7, NULL, NULL, NULL, NULL, 1, '2023-09-01');


-- Printed records
SELECT results_eq(
    $$SELECT rc1::text, titulpred, titulza, titul::text, obec::text, nazcobce::text, cisdomu, cisorien, cisbyt::text,
             psc::text, okres::text, nvtp_obec::text, nvtp_cisorien, mm, yyyy
        FROM v_TlacTP WHERE rc1 IN ('900101', '900102', '900108') ORDER BY 1$$,
    $$VALUES ('900101', 'Ing.', 'PhD.', 'Ing. PhD.', 'Testová Obec', 'Dolná', 1, '3a', '2', '91701', 'Trnava',
              'Testová Obec', '3a', '03', 2015),
             ('900102', NULL, 'PhD.', 'PhD.', 'Testová Obec', 'Horná', 20, NULL, NULL, '91701', 'Trnava',
              'Testová Obec', NULL, '05', 2015),
             ('900108', NULL, NULL, '', 'Testová Obec', NULL, NULL, NULL, NULL, NULL, 'Trnava',
              'Testová Obec', NULL, '07', 2015)$$,
    'v_TlacTP: titles, the place as the new residence, none without an address, month as two digits');
SELECT results_eq(
    $$SELECT rc1::text, kodzastupca::integer, zastupca::text FROM v_TlacTP WHERE rc1 IN ('900103', '900104') ORDER BY 1$$,
    $$VALUES ('900103', 2, 'Ing. Anna Prvá, PhD., Hlavná 1/3a, 91701  Testová Obec'),
             ('900104', 3, 'Ujo Fero')$$,
    'v_TlacTP: the representative is the parent of the code, else the stored text');
SELECT results_eq(
    $$SELECT obec::text, cisorien, pp_do, datskonc, potvrddatskonc FROM v_TlacPP$$,
    $$VALUES ('Testová Obec', NULL, '2030-12-31'::date, NULL::date, '2030-12-31'::date)$$,
    'v_TlacPP: a temporary residence without an end date is confirmed until PP_Do');
UPDATE PP SET DatSkonc = '2025-01-01';
SELECT is((SELECT potvrddatskonc FROM v_TlacPP), '2025-01-01'::date,
          'v_TlacPP: an ended temporary residence is confirmed until its end');
SELECT results_eq(
    $$SELECT obec::text, stat::text, zahr, cisdomu, okres, potvrddatskonc, tp_obec::text, tp_cast::text,
             tp_cisorien, tp_psc::text, tp_zahr, suhlas
        FROM v_TlacZP$$,
    $$VALUES ('Wien', 'Rakúsko', true, '', '', '2029-12-31'::date, 'Testová Obec', 'Dolná',
              '3a', '91701', false, '')$$,
    'v_TlacZP: the place abroad, then the permanent residence');
SELECT results_eq(
    $$SELECT rc1::text, cisorien, obyvdatprihl, datskonc, vzdel::integer, mm, yyyy, obcansr
        FROM v_TlacVyradTP ORDER BY 1$$,
    $$VALUES ('800301', NULL, '2016-04-01'::date, '2016-04-01'::date, 2, '04', 2016, false),
             ('800302', '5c', '2011-01-01', '2011-01-01', 2, '01', 2011, false),
             ('800303', NULL, '2016-01-01', '2016-01-01', 2, '01', 2016, false)$$,
    'v_TlacVyradTP: dated by the end, with the departure''s codes');
SELECT results_eq(
    $$SELECT datprihl, obyvdatprihl, datskonc, potvrddatskonc, kodzastupca::integer, mm, yyyy FROM v_TlacVyradUM$$,
    $$VALUES ('2015-07-01'::date, '2015-07-01'::date, '2020-01-01'::date, '2020-01-01'::date, 0, '07', 2015)$$,
    'v_TlacVyradUM: registered at arrival, ended by death');
SELECT results_eq(
    $$SELECT obec::text, zahr, zp_datskonc, potvrddatskonc, tp_cisorien, tp_zahr FROM v_TlacVyradZP$$,
    $$VALUES ('Paris', true, '2018-06-30'::date, '2018-06-30'::date, 'x', false)$$,
    'v_TlacVyradZP: the end date under its own name; the orientation text is empty parts joined');

-- Printed lists
SELECT results_eq(
    $$SELECT pobyt, count(*)::integer FROM v_TlacZozn_TPP WHERE rc1 = '900101' GROUP BY 1 ORDER BY 1$$,
    $$VALUES ('PP', 1), ('TP', 1)$$,
    'v_TlacZozn_TPP: both residences of a person');
SELECT results_eq(
    $$SELECT nazcobce::text, datskonc FROM v_TlacZozn_TPP_Dist WHERE rc1 = '900101'$$,
    $$VALUES ('Dolná', NULL::date)$$,
    'v_TlacZozn_TPP_Dist: a person with both residences once, at the permanent one');
SELECT results_eq(
    $$SELECT idcobce::text, cisdomu, psc::text, obec::text, tp_bez FROM v_TlacZozn_TP WHERE rc1 = '900108'$$,
    $$VALUES (NULL, NULL::integer, NULL, 'Testová Obec', true)$$,
    'v_TlacZozn_TP: no address for a residence without one');
SELECT results_eq(
    $$SELECT datskonc, nepl FROM v_TlacZozn_PP$$,
    $$VALUES ('2030-12-31'::date, false)$$,
    'v_TlacZozn_PP: ends at PP_Do');

-- Migration statistics
SELECT results_eq(
    $$SELECT rc1::text, kartoteka FROM v_TlacObyv512_All ORDER BY 1, 2$$,
    $$VALUES ('800201', 'UM'), ('800301', 'VO'), ('800301', 'VP'),
             ('900101', 'TP'), ('900103', 'TP'), ('900107', 'TP'), ('900108', 'TP')$$,
    'v_TlacObyv512_All: moves from elsewhere from year S, children born abroad from year C, departures abroad');
SELECT results_eq(
    $$SELECT kartoteka, obyvdatprihl, prvetp, prtp_obec::text, prtp_okres::text, prtp_stat::text, prtp_zahr,
             nvtp_obec::text, nvtp_stat::text, nvtp_zahr, vzdel::integer, mm, yyyy, datprihl
        FROM v_TlacObyv512_All WHERE rc1 = '800301' ORDER BY 1$$,
    $$VALUES ('VO', '2016-04-01'::date, false, 'Testová Obec', 'Trnava', 'Slovenská republika', false,
              'Praha', 'Česko', true, 2, '04', 2016, '2015-01-01'::date),
             ('VP', '2015-01-01'::date, false, 'Susedné Mesto', 'Trnava', NULL, false,
              'Testová Obec', 'Slovenská republika', false, 1, '01', 2015, '2015-01-01'::date)$$,
    'v_TlacObyv512_All: a departure abroad leaves the archived residence; its arrival has the arrival''s codes');
SELECT results_eq(
    $$SELECT nvtp_obec::text, nvtp_okres::text FROM v_Obyv512_TP WHERE rc1 = '900108'$$,
    $$VALUES ('Testová Obec', 'Trnava')$$,
    'v_Obyv512_TP: a residence without an address arrives in the office''s municipality');
UPDATE OcU SET Obyv512_Od = NULL, Obyv512Deti_Od = NULL;
SELECT results_eq(
    $$SELECT rc1::text, kartoteka FROM v_TlacObyv512_All ORDER BY 1, 2$$,
    $$VALUES ('800201', 'UM'), ('800301', 'VO'), ('800301', 'VP'),
             ('900101', 'TP'), ('900103', 'TP'), ('900106', 'TP'), ('900107', 'TP'), ('900108', 'TP')$$,
    'v_TlacObyv512_All: without start years from 2012 and 2016');
UPDATE OcU SET Obyv512_Od = '2014', Obyv512Deti_Od = '2016';

-- Registrations report
SELECT results_eq(
    $$SELECT tabulka, rc1::text, nazcobce::text, cisorien, obec::text, prtp_obec::text, prvetp
        FROM v_Hlasenie WHERE rc1 IN ('900101', '900103', '900108', '800201', '800302') ORDER BY 2$$,
    $$VALUES ('VyradUM', '800201', 'Horná', NULL, 'Testová Obec', 'Susedné Mesto', false),
             ('VyradTP', '800302', 'Horná', '5c', 'Testová Obec', 'Susedné Mesto', false),
             ('TP', '900101', 'Dolná', '3a', 'Testová Obec', 'Susedné Mesto', false),
             ('TP', '900103', 'Horná', '', 'Testová Obec', '', true),
             ('TP', '900108', NULL, NULL, 'Testová Obec', 'Susedné Mesto', false)$$,
    'v_Hlasenie: current and archived residences with their source');

-- Elections
SELECT results_eq(
    $$SELECT rc1::text, cobce_obec::text, nazulica::text, nazcobce::text, idadresa::integer, okrsok::integer,
             obcansr, obcaneu, svojpravny, nevoliep
        FROM v_Volici_SR WHERE rc1 IN ('900101', '900102', '900108', '900109') ORDER BY 1$$,
    $$VALUES ('900101', 'Dolná', 'Hlavná', 'Dolná', 1, 2, true, false, true, false),
             ('900102', 'Horná', '', 'Horná', 2, 0, true, false, true, false),
             ('900108', 'Testová Obec', '', '', NULL, 2, true, false, true, false)$$,
    'v_Volici_SR: citizens only (not an unknown citizenship), districts 0 when missing');
SELECT results_eq(
    $$SELECT karta, rc1::text FROM v_Volici_Komun WHERE karta = 'cTP'$$,
    $$VALUES ('cTP', '900111')$$,
    'v_Volici_Komun: a foreigner only when Volby');
SELECT results_eq(
    $$SELECT karta, rc1::text, prvevolbyep::text, nevoliep FROM v_Volici_EU WHERE rc1 IN ('900101', '900110', '900111') ORDER BY 2$$,
    $$VALUES ('TP', '900101', '2004', false), ('cTP', '900110', '2019', false)$$,
    'v_Volici_EU: the citizens from 2004, a foreigner when VolbyEP');
SELECT results_eq(
    $$SELECT rc1::text, cobce_obec::text, cisdomu, adresa, trpor::integer, tp_bez, ulica::text, tp_cast::text,
             tp_cisbyti, tp_psc::text
        FROM v_VPreukaz ORDER BY 1$$,
    $$VALUES ('900101', 'Dolná', 1, 'Hlavná 3a', 2, false, 'Hlavná', 'Dolná', 2, '91701'),
             ('900102', 'Zaniknutá', 7, '', 0, false, NULL, 'Zaniknutá', 0, NULL),
             ('900108', 'Testová Obec', NULL, NULL, 2, true, NULL, NULL, NULL, NULL)$$,
    'v_VPreukaz: the card''s address, none without one, sort order 0 for a vanished part');
SELECT is((SELECT count(*)::integer FROM VPreukaz p JOIN v_VPreukaz v
                  ON v.rowid = concat_ws('/', p.DruhVolby, to_char(p.DatumVolby, 'YYYY-MM-DD'), p.RC1, p.RC2)), 3,
          'v_VPreukaz: ROWID names the card by its key');
-- a client keeps a card's ROWID and finds the card again after it was written anew
CREATE TEMP TABLE kept AS SELECT rowid, rc1 FROM v_VPreukaz WHERE rc1 = '900101';
UPDATE VPreukaz SET CisloPreukazu = 'A1' WHERE RC1 = '900101';
UPDATE VPreukaz SET Priezv = Priezv WHERE RC1 = '900101';
SELECT is((SELECT v.rc1::text FROM v_VPreukaz v JOIN kept k ON k.rowid = v.rowid), '900101',
          'v_VPreukaz: ROWID stays while the card is written again');
SELECT is((SELECT count(*)::integer FROM v_VPreukaz GROUP BY rowid ORDER BY 1 DESC LIMIT 1), 1,
          'v_VPreukaz: ROWID is one card''s');

SELECT * FROM finish();
