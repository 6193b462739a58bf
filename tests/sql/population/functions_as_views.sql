-- The functions that read one address, one representative or one flat read
-- the tables and fetch a code-list row by its key; here they must give what
-- the views they stand for give, on a small register with the code lists: the
-- municipality of the office, the building card, the legal representative
-- (also as the printed records join it for all their rows) and the oldest
-- residents of a flat. Where the views show a person twice because the flags
-- of Osoby disagree with the residences, the representative's permanent
-- residence comes first, then the temporary one.
SELECT plan(31);

-- The code lists, read through the link from this database's own tables.
\ir setup/codelists_here.sql
INSERT INTO public.okresy (idokres, nazsks) VALUES ('203', 'Trnava'), ('204', 'Galanta');
INSERT INTO public.obce (idobce, nazpls, idokres) VALUES ('TEST01', 'Testová Obec', '203'), ('TEST02', 'Iná Obec', '204');
INSERT INTO public.katuz (idku, nazsks, idobce) VALUES ('800001', 'Testové', 'TEST01'), ('800002', 'Druhé', 'TEST01');

DO $$ BEGIN PERFORM sp_disabletriggers(NULL, NULL, TRUE, 0); END $$;

INSERT INTO OcU (KodObce, IdAdresa) VALUES ('TEST01', 1);
INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0001', 'Dolná'), ('0002', 'Horná'), ('0003', NULL);
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0001', 'Hlavná', '0001'), ('0002', '', '0003');
INSERT INTO Adresy (IdAdresa, IdObce, IdCObce, CisDomu, IdUlice, CisOrien, CisOrienZn, PSC, IdKU) VALUES
    (1, 'TEST01', '0001', 1,  '0001', 3,    'a',  '91701', '899999'),  -- the office; area unknown to the list
    (2, 'TEST01', '0001', 12, NULL,   NULL, NULL, '91701', '800002'),  -- part, no street
    (3, 'TEST01', NULL,   7,  NULL,   NULL, NULL, '91702', NULL),      -- neither street nor part
    (4, 'TEST01', '0002', 5,  '0001', NULL, NULL, NULL,    NULL),      -- street without orientation number, no postal code
    (5, 'TEST01', '0003', 9,  '0002', 2,    NULL, '  ',    '800001'),  -- blank street, unnamed part, blank postal code
    (6, 'TEST01', '0001', 12, '0001', 10,   NULL, '91701', '800001'),  -- more entrances of house 12
    (7, 'TEST01', '0001', 12, '0001', 2,    'b',  '91701', '800001');

-- Representatives (birth numbers 5…) with every kind of residence, and
-- persons whose flags disagree with their residences.
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, TitulPred, TitulZa, DatNar, TP, PP, ZP, cTP) VALUES
    ('500101', '0001', 'Novák',   'Ján',   'Ing.', 'PhD.', '1950-01-01', true,  false, false, false),
    ('500102', '0002', 'Dolný',   'Adam',  NULL,   NULL,   '1950-01-02', true,  false, false, false),
    ('500103', '0003', 'Bezdom',  'Bohuš', NULL,   'CSc.', '1950-01-03', true,  false, false, false),
    ('500104', '0004', 'Úradný',  'Cyril', 'Mgr.', NULL,   '1950-01-04', true,  false, false, false),
    ('500105', '0005', 'Neistý',  'Dušan', NULL,   NULL,   '1950-01-05', true,  false, false, false),
    ('500106', '0006', 'Prechod', 'Emil',  NULL,   NULL,   '1950-01-06', false, true,  false, false),
    ('500107', '0007', 'Stály',   'Fero',  NULL,   NULL,   '1950-01-07', true,  true,  false, false),
    ('500108', '0008', 'Cudzí',   'Gejza', NULL,   NULL,   '1950-01-08', false, false, false, true),
    ('500109', '0009', 'Cudzí',   'Hugo',  NULL,   NULL,   '1950-01-09', false, false, false, true),
    ('500110', '0010', 'Cudzí',   'Igor',  NULL,   NULL,   '1950-01-10', false, false, true,  true),
    ('500111', '0011', 'Dvojitý', 'Jano',  NULL,   NULL,   '1950-01-11', false, false, false, false),
    ('500112', '0012', 'Dvojitý', 'Karol', NULL,   NULL,   '1950-01-12', false, false, false, false),
    ('500113', '0013', 'Nikde',   'Laco',  NULL,   NULL,   '1950-01-13', false, false, false, false);
INSERT INTO TP (RC1, RC2, IdAdresa, CisByt, TP_Bez, DatPrihl) VALUES
    ('500101', '0001', 1, '2',  false, '2000-01-01'),
    ('500102', '0002', 2, NULL, false, '2000-01-01'),
    ('500103', '0003', 3, NULL, false, '2000-01-01'),
    ('500104', '0004', 1, NULL, true,  '2000-01-01'),   -- without an address
    ('500105', '0005', 4, NULL, NULL,  '2000-01-01'),   -- TP_Bez not set: has the address
    ('500111', '0011', 3, NULL, false, '2000-01-01');   -- also temporary, flags not set
INSERT INTO PP (RC1, RC2, IdAdresa, CisByt, DatPrihl, PP_Do) VALUES
    ('500106', '0006', 5, '',   '2000-01-01', '2030-01-01'),
    ('500107', '0007', 2, NULL, '2000-01-01', '2030-01-01'),   -- Osoby says permanent, there is none
    ('500111', '0011', 1, NULL, '2000-01-01', '2030-01-01'),
    ('500112', '0012', 2, '1',  '2000-01-01', '2030-01-01');   -- also a foreigner, flags not set
INSERT INTO cTP (RC1, RC2, IdAdresa, CisByt, TP_Bez) VALUES
    ('500108', '0008', 2, NULL, false),
    ('500109', '0009', 1, NULL, true),                          -- without an address
    ('500110', '0010', 2, NULL, false),                         -- Osoby says abroad
    ('500112', '0012', 1, NULL, false);

-- Children (birth numbers 1…) whose legal representative is one of them, each
-- with a permanent, a temporary residence and a stay abroad, so that all three
-- printed records show the representative. Some share a flat and a birthday.
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, DatNar, KodZastupca, Zastupca, OtecRC1, OtecRC2, MatkaRC1, MatkaRC2,
                   TP, PP, ZP)
SELECT '1001' || lpad(i::text, 2, '0'), '0001', 'Dieťa', 'Meno' || chr(72 + i % 4),
       CASE WHEN i % 5 = 0 THEN NULL ELSE date '2015-01-01' + (i % 3) END,
       CASE WHEN i = 16 THEN 3 WHEN i = 17 THEN NULL ELSE 1 + i % 2 END,
       CASE WHEN i IN (16, 17) THEN 'Ujo Fero' END,
       CASE WHEN i % 2 = 0 AND i <> 18 THEN '5001' || lpad(i::text, 2, '0') END, '00' || lpad(i::text, 2, '0'),
       '5001' || lpad(i::text, 2, '0'), '00' || lpad(i::text, 2, '0'),
       true, true, true
  FROM generate_series(1, 18) i;
INSERT INTO TP (RC1, RC2, IdAdresa, CisByt, TP_Bez, DatPrihl)
SELECT RC1, RC2, 1 + i % 2, CASE i % 3 WHEN 0 THEN NULL WHEN 1 THEN '' ELSE '1' END,
       CASE WHEN i = 9 THEN true WHEN i = 10 THEN NULL ELSE false END, '2015-02-01'
  FROM (SELECT RC1, RC2, right(RC1, 2)::integer AS i FROM Osoby WHERE RC1 LIKE '1001%') c;
INSERT INTO PP (RC1, RC2, IdAdresa, CisByt, DatPrihl, PP_Do)
SELECT RC1, RC2, 1 + i % 3, CASE WHEN i % 2 = 0 THEN NULL ELSE '1' END, '2020-01-01', '2030-01-01'
  FROM (SELECT RC1, RC2, right(RC1, 2)::integer AS i FROM Osoby WHERE RC1 LIKE '1001%') c;
INSERT INTO ZP (RC1, RC2, Obec, Stat, PobytOd)
SELECT RC1, RC2, 'Wien', 'Rakúsko', '2021-01-01' FROM Osoby WHERE RC1 LIKE '1001%';

-- The legal representative as it was read from v_TP_PP_cTP_Dist
CREATE FUNCTION pg_temp.zastupca_view(p_RC1 char(6), p_RC2 char(4)) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    r record;
    psc text;
    sep text;
    adresa text;
BEGIN
    SELECT v.Priezv, v.Meno, v.TitulPred, v.TitulZa, v.NazUlica, v.NazCObce,
           v.CisDomu, v.CisOrien, v.CisOrienZn, v.PSC, v.Obec
      INTO r FROM v_TP_PP_cTP_Dist v WHERE v.RC1 = p_RC1 AND v.RC2 = p_RC2 LIMIT 1;
    IF NOT FOUND THEN
        RETURN '';
    END IF;
    psc := coalesce(trim(r.PSC), '');
    sep := CASE WHEN psc <> '' THEN ',' ELSE '' END;
    IF trim(r.NazUlica) <> '' THEN
        adresa := trim(Ul_cDomu_cOrien(r.NazUlica, r.CisDomu, cOr_Zn(r.CisOrien, r.CisOrienZn)))
                  || sep || ' ' || psc || '  ' || coalesce(trim(r.Obec), '');
    ELSIF trim(r.NazCObce) <> '' THEN
        adresa := trim(r.NazCObce) || ' ' || coalesce(r.CisDomu::text, '')
                  || sep || ' ' || psc || '  ' || coalesce(trim(r.Obec), '');
    ELSE
        adresa := coalesce(trim(r.Obec), '') || ' ' || coalesce(r.CisDomu::text, '') || sep || psc;
    END IF;
    RETURN trim(CeleMeno(r.Priezv, r.Meno, r.TitulPred, r.TitulZa, 0)) || ', ' || trim(adresa);
END $$;

CREATE TEMP TABLE zastupcovia (rc1 char(6), rc2 char(4), want text, note text);
INSERT INTO zastupcovia VALUES
    ('500101', '0001', 'Ing. Ján Novák, PhD., Hlavná 1/3a, 91701  Testová Obec', 'street'),
    ('500102', '0002', 'Adam Dolný, Dolná 12, 91701  Testová Obec', 'part without street'),
    ('500103', '0003', 'Bohuš Bezdom, CSc., Testová Obec 7,91702', 'neither street nor part'),
    ('500104', '0004', 'Mgr. Cyril Úradný, Testová Obec ,91701', 'without an address'),
    ('500105', '0005', 'Dušan Neistý, Hlavná 5   Testová Obec', 'TP_Bez not set, no postal code'),
    ('500106', '0006', 'Emil Prechod, Testová Obec 9', 'temporary, blank street and postal code'),
    ('500107', '0007', '', 'temporary, but Osoby says permanent'),
    ('500108', '0008', 'Gejza Cudzí, Dolná 12, 91701  Testová Obec', 'foreigner'),
    ('500109', '0009', 'Hugo Cudzí, Testová Obec ,91701', 'foreigner without an address'),
    ('500110', '0010', '', 'foreigner, but Osoby says abroad'),
    ('500111', '0011', 'Jano Dvojitý, Testová Obec 7,91702', 'permanent before temporary'),
    ('500112', '0012', 'Karol Dvojitý, Dolná 12, 91701  Testová Obec', 'temporary before foreigner'),
    ('500113', '0013', '', 'no residence'),
    ('500199', '0099', '', 'unknown');

SELECT is(udf_Zastupca(rc1, rc2)::text, want, format('udf_Zastupca(%s/%s): %s', rc1, rc2, note))
  FROM zastupcovia ORDER BY rc1;

SELECT results_eq(
    $$SELECT rc1::text, want FROM zastupcovia z
       WHERE (SELECT count(*) FROM v_TP_PP_cTP_Dist v WHERE v.rc1 = z.rc1 AND v.rc2 = z.rc2) <= 1
       ORDER BY 1$$,
    $$SELECT rc1::text, pg_temp.zastupca_view(rc1, rc2) FROM zastupcovia z
       WHERE (SELECT count(*) FROM v_TP_PP_cTP_Dist v WHERE v.rc1 = z.rc1 AND v.rc2 = z.rc2) <= 1
       ORDER BY 1$$,
    'udf_Zastupca: the text of the one row of v_TP_PP_cTP_Dist, or empty without one');

-- The printed records: the parent of the code through udf_Zastupca, else the stored text
SELECT results_eq(
    format($$SELECT rc1::text, zastupca::text FROM %s WHERE rc1 LIKE '1001%%' ORDER BY 1$$, v),
    $$SELECT RC1::text,
             CASE KodZastupca WHEN 1 THEN udf_Zastupca(OtecRC1, OtecRC2)
                              WHEN 2 THEN udf_Zastupca(MatkaRC1, MatkaRC2)
                              ELSE Zastupca END::text
        FROM Osoby WHERE RC1 LIKE '1001%' ORDER BY 1$$,
    v || ': the representative as udf_Zastupca gives it')
  FROM unnest(ARRAY['v_TlacTP', 'v_TlacPP', 'v_TlacZP']) v;

-- A reader's account gets the same texts: the helpers behind udf_Zastupca and
-- the printed records are open to whoever may read them
CREATE FUNCTION pg_temp.as_public(sql text) RETURNS SETOF text
LANGUAGE plpgsql AS $$
BEGIN
    SET LOCAL ROLE "Public";
    RETURN QUERY EXECUTE sql;
    RESET ROLE;
END $$;
SELECT results_eq(
    format('SELECT * FROM pg_temp.as_public(%L)',
           'SELECT v.rc1 || '' '' || udf_Zastupca(v.rc1, v.rc2) FROM (VALUES '
           || (SELECT string_agg(format('(%L, %L)', rc1, rc2), ', ') FROM zastupcovia) || ') v(rc1, rc2) ORDER BY 1'),
    $$SELECT rc1 || ' ' || want FROM zastupcovia ORDER BY 1$$,
    'udf_Zastupca for a reader');
SELECT results_eq(
    format('SELECT * FROM pg_temp.as_public(%L)',
           format($$SELECT rc1 || ' ' || zastupca FROM %s WHERE rc1 LIKE '1001%%' ORDER BY 1$$, v)),
    format($$SELECT rc1 || ' ' || zastupca FROM %s WHERE rc1 LIKE '1001%%' ORDER BY 1$$, v),
    v || ': the representative for a reader')
  FROM unnest(ARRAY['v_TlacTP', 'v_TlacPP', 'v_TlacZP']) v;

-- The oldest residents of every flat (and of none)
CREATE TEMP TABLE byty AS
SELECT IdAdresa::integer AS adr, CisByt AS byt FROM TP
UNION SELECT IdAdresa, CisByt FROM PP
UNION SELECT IdAdresa, NULL FROM Adresy
UNION SELECT IdAdresa, '' FROM Adresy
UNION SELECT 99, NULL;
SELECT results_eq(
    format($$SELECT adr, byt::text, %s(adr, byt)::text FROM byty ORDER BY 1, 2$$, f),
    format($$SELECT adr, byt::text,
                    coalesce((SELECT v.Pr_Meno FROM %s v
                               WHERE v.IdAdresa = b.adr AND coalesce(v.CisByt, '') = coalesce(b.byt, '')
                               ORDER BY v.DatNar, v.Pr_Meno, v.RC1, v.RC2 LIMIT 1), '')::text
               FROM byty b ORDER BY 1, 2$$, v),
    f || ': the first row of ' || v || ' by date of birth, name and birth number')
  FROM (VALUES ('udf_Najstarsi_TP', 'v_TP'), ('udf_Najstarsi_PP', 'v_PP'),
               ('udf_Najstarsi_TP_PP', 'v_TP_PP')) AS c(f, v);
SELECT is(udf_Najstarsi_TP(1, NULL)::text, 'Dieťa MenoH', 'udf_Najstarsi_TP: of the same birthday, the first by name');

-- The building card: every building of the addresses, and none
SELECT results_eq(
    $$SELECT b.c::text, b.d, Budova_Ulica(b.c, b.d)::text, Budova_KatUz(b.c, b.d)::text,
             Vchody(b.c, b.d::text)::text, Vchody(b.c, ' ' || b.d || ' ')::text
        FROM (SELECT DISTINCT IdCObce AS c, CisDomu AS d FROM Adresy UNION SELECT '0001', 99) b
       ORDER BY 1, 2$$,
    $$SELECT b.c::text, b.d,
             coalesce((SELECT a.NazUlica FROM v_Adresy a WHERE a.IdCObce = b.c AND a.CisDomu = b.d
                        ORDER BY a.IdCObce, a.CisDomu, a.CisOrien, a.CisOrienZn LIMIT 1), '')::text,
             coalesce((SELECT a.KUNazov FROM v_Adresy a WHERE a.IdCObce = b.c AND a.CisDomu = b.d
                        ORDER BY a.IdCObce, a.CisDomu, a.CisOrien, a.CisOrienZn LIMIT 1), '')::text,
             coalesce((SELECT string_agg(trim(a.cOrien) || coalesce(trim(a.cOrienZn), ''), ', '
                                         ORDER BY a.IdCObce, a.cSup, a.cOrien, a.cOrienZn)
                         FROM v_Adresy_WithKU a
                        WHERE a.IdCObce = b.c AND trim(a.cSup) = b.d::text AND trim(a.cOrien) <> ''), ''),
             coalesce((SELECT string_agg(trim(a.cOrien) || coalesce(trim(a.cOrienZn), ''), ', '
                                         ORDER BY a.IdCObce, a.cSup, a.cOrien, a.cOrienZn)
                         FROM v_Adresy_WithKU a
                        WHERE a.IdCObce = b.c AND trim(a.cSup) = b.d::text AND trim(a.cOrien) <> ''), '')
        FROM (SELECT DISTINCT IdCObce AS c, CisDomu AS d FROM Adresy UNION SELECT '0001', 99) b
       ORDER BY 1, 2$$,
    'Budova_Ulica, Budova_KatUz, Vchody: as the first address of v_Adresy and the entrances of v_Adresy_WithKU');
SELECT results_eq(
    $$SELECT Budova_Ulica('0001', 12)::text, Budova_KatUz('0001', 12)::text, Vchody('0001', '12')::text,
             Budova_KatUz('0001', 1)::text$$,
    $$VALUES ('Hlavná', 'Testové', '10, 2b', '')$$,
    'the building card: the first entrance''s street and area, the entrances in text order, an unknown area empty');

-- The office's municipality and district; none when its address does not exist
SELECT results_eq(
    $$SELECT OcU_Obec()::text, OcU_Okres()::text$$,
    $$SELECT a.Obec::text, a.Okres::text FROM v_Adresy a WHERE a.IdAdresa = 1$$,
    'OcU_Obec, OcU_Okres: as v_Adresy shows the office''s address');
SELECT is(OcU_Okres()::text, 'Trnava', 'OcU_Okres: the district of the municipality');
UPDATE OcU SET IdAdresa = 99;
SELECT is(ARRAY[OcU_Obec()::text, OcU_Okres()::text], ARRAY[NULL, NULL]::text[],
          'OcU_Obec, OcU_Okres: null when the office''s address does not exist');

SELECT * FROM finish();
