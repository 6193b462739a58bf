-- Residence tests, households, the legal representative and the numbering of
-- moving reports. The fixture is written with the table rules off and the
-- residence flags of Osoby set as the procedures would set them. No code list
-- knows the municipality TEST01, so an address has no municipality name.
SELECT plan(43);

DO $$ BEGIN PERFORM sp_disabletriggers(NULL, NULL, TRUE, 0); END $$;

INSERT INTO OcU (KodObce, IdAdresa) VALUES ('TEST01', 1);
INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0001', 'Dolná');
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0001', 'Hlavná', '0001');
INSERT INTO Adresy (IdAdresa, IdObce, IdCObce, CisDomu, IdUlice, CisOrien, CisOrienZn, PSC) VALUES
    (1, 'TEST01', '0001', 5,    '0001', NULL, NULL, '999 01'),  -- the office
    (2, 'TEST01', '0001', 1250, '0001', 3,    'a',  '999 01'),  -- street with numbers
    (3, 'TEST01', '0001', 12,   NULL,   NULL, NULL, '999 01'),  -- part of the municipality, no street
    (4, 'TEST01', NULL,   7,    NULL,   NULL, NULL, '999 02'),  -- neither street nor part
    (5, 'TEST01', '0001', 8,    '0001', NULL, NULL, NULL);      -- street, no postal code

INSERT INTO Osoby (RC1, RC2, Priezv, Meno, TitulPred, TitulZa, DatNar, TP, PP, ZP, cTP) VALUES
    ('500101', '1111', 'Novák',    'Ján',   'Ing.', 'PhD.', '1950-01-01', true,  false, false, false),
    ('400101', '2222', 'Nováková', 'Mária', NULL,   NULL,   '1940-01-01', true,  false, false, false),
    ('300101', '3333', 'Starý',    'Peter', NULL,   NULL,   '1930-01-01', true,  false, false, false),
    ('450101', '4444', 'Mladý',    'Jozef', NULL,   NULL,   '1945-01-01', false, true,  false, false),
    ('700101', '5555', 'Cudzí',    'Karol', NULL,   NULL,   '1970-01-01', false, false, false, true),
    ('800101', '6666', 'Malý',     'Ivan',  NULL,   NULL,   '1980-01-01', true,  false, false, false),
    ('810101', '7777', 'Krátky',   'Eva',   NULL,   NULL,   '1981-01-01', true,  false, false, false),
    ('900101', '8888', 'Nikde',    'Adam',  NULL,   NULL,   '1990-01-01', false, false, false, false),
    ('910101', '9999', 'Zabudnutý', 'Ján',  NULL,   NULL,   '1991-01-01', true,  false, false, false);

INSERT INTO TP (RC1, RC2, IdAdresa, CisByt, TP_Bez, DatPrihl, PorCis) VALUES
    ('500101', '1111', 2, NULL, false, '2023-05-01', 3),
    ('400101', '2222', 2, '3',  false, '2023-12-31', NULL),
    ('300101', '3333', 1, NULL, true,  '2020-01-01', 1),   -- without an address
    ('800101', '6666', 4, NULL, NULL,  '2019-01-01', NULL),
    ('810101', '7777', 5, NULL, false, '2019-01-01', NULL);
INSERT INTO PP (RC1, RC2, IdAdresa, CisByt, DatPrihl, PP_Do) VALUES
    ('450101', '4444', 2, '', '2023-01-01', '2030-01-01');
INSERT INTO cTP (RC1, RC2, IdAdresa, CisByt, TP_Bez) VALUES
    ('700101', '5555', 3, NULL, false);

-- udf_IdAdresaPP_TP: against the permanent residence
SELECT is(udf_IdAdresaPP_TP(rc1, rc2, adr, byt), want,
          format('udf_IdAdresaPP_TP(%s/%s, %s, %L): %s', rc1, rc2, adr, byt, coalesce(want::text, 'null')))
  FROM (VALUES
    ('500101', '1111', 2, NULL, true),
    ('500101', '1111', 2, '',   true),    -- a null flat counts as empty
    ('500101', '1111', 2, '3',  NULL),
    ('500101', '1111', 3, NULL, NULL),
    ('400101', '2222', 2, '3',  true),
    ('400101', '2222', 2, NULL, NULL),
    ('300101', '3333', 1, NULL, false),   -- without an address: never the same address
    ('300101', '3333', 2, NULL, false),
    ('450101', '4444', 2, '',   NULL)     -- no permanent residence
  ) AS c(rc1, rc2, adr, byt, want);

-- udf_IdAdresaTP_PP: against the temporary residence (stored flat '')
SELECT is(udf_IdAdresaTP_PP(rc1, rc2, adr, byt), want,
          format('udf_IdAdresaTP_PP(%s/%s, %s, %L): %s', rc1, rc2, adr, byt, coalesce(want::text, 'null')))
  FROM (VALUES
    ('450101', '4444', 2, NULL, true),
    ('450101', '4444', 2, '',   true),
    ('450101', '4444', 2, '1',  NULL),
    ('450101', '4444', 3, '',   NULL),
    ('500101', '1111', 2, NULL, NULL)     -- no temporary residence
  ) AS c(rc1, rc2, adr, byt, want);

-- udf_TP_PP: by the flags
SELECT is(udf_TP_PP(rc1, rc2), want, format('udf_TP_PP(%s/%s): %s', rc1, rc2, coalesce(want::text, 'null')))
  FROM (VALUES
    ('500101', '1111', true),
    ('450101', '4444', true),
    ('700101', '5555', NULL),             -- a foreigner
    ('900101', '8888', NULL),             -- no residence
    ('910101', '9999', NULL),             -- a flag left behind without a residence row
    ('000000', '0000', NULL)              -- unknown
  ) AS c(rc1, rc2, want);

-- udf_Zastupca: the three forms of the address, none without a residence
SELECT is(udf_Zastupca(rc1, rc2)::text, want, format('udf_Zastupca(%s/%s)', rc1, rc2))
  FROM (VALUES
    ('500101', '1111', 'Ing. Ján Novák, PhD., Hlavná 1250/3a, 999 01'),
    ('810101', '7777', 'Eva Krátky, Hlavná 8'),
    ('700101', '5555', 'Karol Cudzí, Dolná 12, 999 01'),
    ('800101', '6666', 'Ivan Malý, 7,999 02'),
    ('450101', '4444', 'Jozef Mladý, Hlavná 1250/3a, 999 01'),
    ('900101', '8888', ''),
    ('000000', '0000', '')
  ) AS c(rc1, rc2, want);

-- Oldest residents of a flat
SELECT is(udf_Najstarsi_TP(adr, byt)::text, want, format('udf_Najstarsi_TP(%s, %L)', adr, byt))
  FROM (VALUES
    (2, NULL, 'Novák Ján, Ing. PhD.'),
    (2, '',   'Novák Ján, Ing. PhD.'),
    (2, '3',  'Nováková Mária'),
    (1, NULL, ''),                        -- the addressless resident is registered here but never found
    (9, NULL, '')
  ) AS c(adr, byt, want);

SELECT is(udf_Najstarsi_PP(adr, byt)::text, want, format('udf_Najstarsi_PP(%s, %L)', adr, byt))
  FROM (VALUES
    (2, NULL, 'Mladý Jozef'),
    (2, '3',  '')
  ) AS c(adr, byt, want);

SELECT is(udf_Najstarsi_TP_PP(adr, byt)::text, want, format('udf_Najstarsi_TP_PP(%s, %L)', adr, byt))
  FROM (VALUES
    (2, NULL, 'Mladý Jozef'),             -- born before the permanent resident of the flat
    (2, '3',  'Nováková Mária')
  ) AS c(adr, byt, want);

-- Get_New_Stahov_PorCis: arrivals and departures share the numbering of a year
INSERT INTO VyradTP (RC1, RC2, Priezv, Meno, DatNar, TP_DatPrihl, TP_DatSkonc, PorCis_Prist, PorCis_Odst)
VALUES ('600101', '9999', 'Preč', 'Ján', '1960-01-01', '2022-03-01', '2023-02-01', 5, 7);
INSERT INTO VyradUM (RC1, RC2, Priezv, Meno, DatUmr, TP_DatPrihl, PorCis)
VALUES ('200101', '9999', 'Mŕtvy', 'Juraj', '2024-01-05', '2021-06-01', 9);

SELECT is(Get_New_Stahov_PorCis(d), want, format('Get_New_Stahov_PorCis(%s)', d))
  FROM (VALUES
    (date '2023-06-15', 8),               -- the departure of 2023 counts, its arrival was earlier
    (date '2023-12-31', 8),
    (date '2022-01-01', 6),               -- the arrival of the archived residence
    (date '2021-06-01', 10),              -- the arrival of a deceased person
    (date '2020-07-01', 2),
    (date '2024-01-01', 1),               -- a year without any report
    (date '2018-01-01', 1)
  ) AS c(d, want);

SELECT * FROM finish();
