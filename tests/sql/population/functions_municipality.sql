-- The municipality's settings, the electoral district of an address and the
-- building card. The fixture is written with the table rules off, so that each
-- function is seen on exactly the rows given here.
SELECT plan(35);

DO $$ BEGIN PERFORM sp_disabletriggers(NULL, NULL, TRUE, 0); END $$;

INSERT INTO OcU (KodObce, IdAdresa, OkrskyDef, Mensiny, NazovMen)
VALUES ('TEST01', 1, 1, true, 'Felsőfalu');
INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0001', 'Dolná'), ('0002', 'Horná'), ('0003', 'Stredná');
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0001', 'Hlavná', '0001'), ('0002', 'Krátka', '0002');

-- One building (part 0001, house 12) with four entrances, one of them without
-- an orientation number; the same house number in another part; house 120.
INSERT INTO Adresy (IdAdresa, IdObce, IdCObce, CisDomu, IdUlice, CisOrien, CisOrienZn) VALUES
    (1, 'TEST01', '0001', 12,  '0001', 2,    'a'),
    (2, 'TEST01', '0001', 12,  '0001', 10,   NULL),
    (3, 'TEST01', '0001', 12,  '0001', 1,    NULL),
    (4, 'TEST01', '0001', 12,  '0001', NULL, NULL),
    (5, 'TEST01', '0002', 12,  NULL,   NULL, NULL),
    (6, 'TEST01', '0001', 120, '0001', 7,    NULL);

-- Stored against the order of Pc, so that only ORDER BY can find the last rule.
INSERT INTO Okr_Def (Pc, IdentUl, IdCObce, IdUlica, CisDomu_Od, CisDomu_Do, CisDomu_P, CisDomu_N, Okrsok) VALUES
    ('05', 2, NULL,   '0002', 1,    9,   true,  true,  7),   -- street 0002, houses 1..9
    ('04', 1, NULL,   '0002', 10,   20,  false, true,  6),   -- street 0002, odd orientation 11..19
    ('03', 1, NULL,   '0001', NULL, 20,  true,  true,  5),   -- street 0001, orientation up to 20 or none
    ('02', 0, '0001', NULL,   50,   60,  true,  false, 4),   -- part 0001, even houses 50..60
    ('01', 0, '0001', NULL,   1,    100, true,  true,  3);   -- part 0001, houses 1..100

-- udf_Okrsok: mode 1, the last matching rule wins, none gives null
SELECT is(udf_Okrsok(cobce, dom, ul, orien, 9), want::smallint,
          format('udf_Okrsok mode 1 (%s, %s, %s, %s): %s', cobce, dom, ul, orien, coalesce(want::text, 'null')))
  FROM (VALUES
    ('0001', 10,  NULL,   NULL, 3),            -- rule 01 only
    ('0001', 52,  NULL,   NULL, 4),            -- 01 and 02: the higher Pc
    ('0001', 53,  NULL,   NULL, 3),            -- 02 is for even houses
    ('0001', 52,  '0001', 5,    5),            -- 01, 02, 03: the highest Pc
    ('0001', 52,  '0001', NULL, 5),            -- no orientation number, rule without a lower bound
    ('0001', 52,  '0001', 25,   4),            -- beyond the upper bound of 03
    ('0002', 5,   '0002', NULL, 7),            -- 04 has a lower bound: not for addresses without a number
    ('0002', 15,  '0002', 11,   6),            -- odd orientation number
    ('0002', 15,  '0002', 12,   NULL),         -- even: not allowed by 04, house 15 outside 05
    ('0003', 10,  NULL,   NULL, NULL),         -- no rule for the part
    ('0001', 101, NULL,   NULL, NULL)          -- outside the range of 01
  ) AS c(cobce, dom, ul, orien, want);

UPDATE OcU SET OkrskyDef = 0;
SELECT is(udf_Okrsok('0003', 10, NULL, NULL, 9), 1::smallint, 'udf_Okrsok mode 0: the whole municipality is district 1');
UPDATE OcU SET OkrskyDef = 2;
SELECT is(udf_Okrsok('0001', 52, '0001', 5, 9), 9::smallint, 'udf_Okrsok mode 2: the district entered stays');
SELECT is(udf_Okrsok('0001', 52, '0001', 5, NULL), NULL::smallint, 'udf_Okrsok mode 2: no district entered, none given');
UPDATE OcU SET OkrskyDef = 3;
SELECT is(udf_Okrsok('0001', 52, '0001', 5, 9), 9::smallint, 'udf_Okrsok mode 3: the district entered stays');

-- the municipality's settings
SELECT is(OcU_IdAdresa(), 1, 'OcU_IdAdresa: the office''s address');
SELECT is(OcU_Mensiny(), true, 'OcU_Mensiny: the flag');
SELECT is(Obec_Men()::text, 'Felsőfalu', 'Obec_Men: the minority name');
UPDATE OcU SET IdAdresa = NULL, Mensiny = NULL, NazovMen = NULL;
SELECT is(OcU_IdAdresa(), 0, 'OcU_IdAdresa: 0 when not set');
SELECT is(OcU_Mensiny(), false, 'OcU_Mensiny: False when not set');
SELECT is(Obec_Men()::text, '', 'Obec_Men: empty when not set');
SELECT is(AktObec(), NULL, 'AktObec: null when the code lists do not know the municipality');

-- the building card
SELECT is(Vchody(cobce, dom)::text, want, format('Vchody(%L, %L)', cobce, dom))
  FROM (VALUES
    ('0001', '12',   '1, 10, 2a'),   -- text order; the entrance without a number is left out
    ('0001', ' 12 ', '1, 10, 2a'),
    ('0001', '120',  '7'),
    ('0002', '12',   ''),            -- only an address without an orientation number
    ('0001', '99',   '')
  ) AS c(cobce, dom, want);

SELECT is(Budova_Ulica(cobce, dom)::text, want, format('Budova_Ulica(%L, %s)', cobce, dom))
  FROM (VALUES
    ('0001', 12, 'Hlavná'),
    ('0002', 12, ''),                -- an address without a street
    ('0001', 99, '')                 -- no such building
  ) AS c(cobce, dom, want);

SELECT is(Budova_KatUz('0001', 99)::text, '', 'Budova_KatUz: empty for no building');

DELETE FROM Adresy;
DELETE FROM OcU;
SELECT is(OcU_IdAdresa(), 0, 'OcU_IdAdresa: 0 without the OcU row');
SELECT is(OcU_Mensiny(), false, 'OcU_Mensiny: False without the OcU row');
SELECT is(udf_Okrsok('0001', 52, '0001', 5, 9), 9::smallint, 'udf_Okrsok without the OcU row: the district entered stays');
SELECT is(OcU_Obec(), NULL, 'OcU_Obec: null without the OcU row');

SELECT * FROM finish();
