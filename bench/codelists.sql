-- Statistical code lists of a whole country for the benchmarks: regions,
-- districts, ~2900 municipalities, post offices, cadastral areas, countries,
-- schools and the rest, in the proportions of the real lists. Runs in a
-- code-list dictionary as its administrator, in one transaction
-- (psql -1, or Connection::runScript); replaces whatever the lists held.
--
-- The benchmark municipality is "Breznovce nad Hronom", code 538255, a town
-- with twelve post offices, twenty cadastral areas and twelve schools of its
-- own; bench/generate.sql finds it here through the link.
--
-- Settings: bench.seed (default 1). Values come from a hash of the row number
-- and the seed, never from random(), so that a seed always gives the same
-- lists whatever plan the server chooses.

-- row estimates of generate_series are guesses; compiling for them costs more than the work
SET LOCAL jit = off;

DO $$
DECLARE
    seed bigint := coalesce(nullif(current_setting('bench.seed', true), ''), '1')::bigint;
BEGIN
    -- uniform in [0, 1) from a row number k and a stream s
    EXECUTE format($f$
        CREATE OR REPLACE FUNCTION pg_temp.u(k bigint, s integer) RETURNS double precision
        LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
        'SELECT (hashint8extended(k, %s + s) & 4503599627370495)::double precision / 4503599627370496'
    $f$, seed * 1000);
END $$;

CREATE OR REPLACE FUNCTION pg_temp.pick(a text[], k bigint, s integer) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT a[1 + floor(pg_temp.u(k, s) * cardinality(a))::integer] $$;

-- Place names as the country has them: an adjective agreeing with the stem,
-- the stem, sometimes a river or a mountain.
CREATE OR REPLACE FUNCTION pg_temp.place(k bigint) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT btrim(
        CASE WHEN pg_temp.u(k, 3) < 0.35 THEN
             (CASE g WHEN 'm' THEN ARRAY['Horný','Dolný','Veľký','Malý','Nový','Starý','Vyšný','Nižný']
                     WHEN 'f' THEN ARRAY['Horná','Dolná','Veľká','Malá','Nová','Stará','Vyšná','Nižná']
                     ELSE ARRAY['Horné','Dolné','Veľké','Malé','Nové','Staré','Vyšné','Nižné'] END)
             [1 + floor(pg_temp.u(k, 4) * 8)::integer] || ' '
        ELSE '' END
        || stem
        || CASE WHEN pg_temp.u(k, 5) < 0.12 THEN
             pg_temp.pick(ARRAY[' nad Hronom',' nad Váhom',' nad Ipľom',' pod Tatrami',' pri Nitre',
                                ' nad Ondavou',' pod Vihorlatom',' nad Laborcom',' pri Dunaji',' nad Rimavou'], k, 6)
           ELSE '' END)
      FROM (SELECT split_part(w, ':', 1) AS g, split_part(w, ':', 2) AS stem
              FROM (SELECT pg_temp.pick(ARRAY[
                  'f:Breznica','f:Lehota','f:Ves','f:Poruba','f:Lúka','f:Dubová','c:Lipovce','m:Hronec',
                  'f:Kamenica','f:Bystrica','f:Polianka','f:Závada','f:Hôrka','f:Dolina','f:Trnava','m:Lieskovec',
                  'm:Jablonov','f:Olšavica','c:Sebechleby','m:Hrádok','c:Michalovce','c:Bretejovce','f:Slatina',
                  'm:Kamenec','f:Seč','c:Turany','c:Ostratice','m:Jasenov','f:Rudňany','c:Hrachovce','m:Brezov',
                  'f:Bukovina','f:Hrušová','c:Šarišské','f:Radošina','m:Topoľčany','f:Lomnica','m:Čaradice',
                  'c:Kračúnovce','f:Štiavnička','m:Svätý Jur','f:Rovňa','c:Opatovce','m:Ladomír','f:Lesná',
                  'c:Zbudské','m:Vrbov','f:Sokolovce','m:Pribylina','c:Nemce','f:Krupina','m:Hronský Beňadik',
                  'c:Rybany','f:Senica','m:Malinec','c:Hliník','f:Vieska','c:Pavlovce','m:Ostrov','f:Podhorie'
                  ], k, 7) AS w) x) y
$$;

TRUNCATE PSC_OBCE, IdO_BaKe, Kraje, Obce, Oblasti, Okresy, StOkresy, UzObv, VelkObce, POSTY,
         IdObcPSC, KatUz, PSC_ULICE, StatyOSN, cis0056, skoly;

INSERT INTO Oblasti (IdObl, DatZP, NazPlS, NazPlA, Akr, NUTS2)
VALUES ('1', '01.01.1996', 'Bratislavský kraj', 'Bratislavsky kraj', 'BA', 'SK01'),
       ('2', '01.01.1996', 'Západné Slovensko', 'Zapadne Slovensko', 'ZS', 'SK02'),
       ('3', '01.01.1996', 'Stredné Slovensko', 'Stredne Slovensko', 'SS', 'SK03'),
       ('4', '01.01.1996', 'Východné Slovensko', 'Vychodne Slovensko', 'VS', 'SK04');

-- "9" is the code lists' placeholder for "abroad / unknown".
INSERT INTO Kraje (IdKraj, DatZP, DatZar, NazKraj, NazSkS, NazPlA, NazSkA, Akr, IdObl, NUTS3)
SELECT k, '24.07.1996', '24.07.1996', n || ' kraj', n, unaccent_n || ' kraj', unaccent_n, a, o, 'SK0' || o || k
  FROM (VALUES ('1','Bratislavský','Bratislavsky','BA','1'), ('2','Trnavský','Trnavsky','TT','2'),
               ('3','Trenčiansky','Trenciansky','TN','2'), ('4','Nitriansky','Nitriansky','NR','2'),
               ('5','Žilinský','Zilinsky','ZA','3'), ('6','Banskobystrický','Banskobystricky','BB','3'),
               ('7','Prešovský','Presovsky','PO','4'), ('8','Košický','Kosicky','KE','4'),
               ('9','Nezistený','Nezisteny','XX','4')) v(k, n, unaccent_n, a, o);

-- 79 districts, numbered within their region (the first digit is the region).
CREATE TEMP TABLE g_okres ON COMMIT DROP AS
SELECT row_number() OVER (ORDER BY r.k, j) - 1 AS i, r.k || lpad(j::text, 2, '0') AS IdOkres
  FROM (VALUES ('1', 8), ('2', 7), ('3', 9), ('4', 7), ('5', 11), ('6', 13), ('7', 13), ('8', 11)) r(k, n)
 CROSS JOIN LATERAL generate_series(1, r.n) j;

INSERT INTO Okresy (IdOkres, DatZP, DatZar, NazPlS, NazSkS, NazPlA, NazSkA, Akr, NUTS4)
SELECT o.IdOkres, '24.07.1996', '24.07.1996',
       left('Okres ' || n.nazov, 30), left(n.nazov, 24), left('Okres ' || n.nazov, 30), left(n.nazov, 24),
       upper(left(translate(n.nazov, 'ÁČĎÉÍĽĹŇÓÔŔŠŤÚÝŽ', 'ACDEILLNOORSTUYZ'), 2)),
       'SK0' || left(o.IdOkres, 1) || right(o.IdOkres, 2)
  FROM g_okres o
 CROSS JOIN LATERAL (SELECT CASE o.IdOkres WHEN '608' THEN 'Breznovce nad Hronom'
                                 ELSE pg_temp.place(100000 + o.i) END AS nazov) n
UNION ALL
SELECT '999', '24.07.1996', '24.07.1996', 'Zahraničie', 'Zahraničie', 'Zahranicie', 'Zahranicie', 'ZZ', NULL;

INSERT INTO StOkresy (IdStOkr, DatZP, DatKP, DatZar, NazPlS, NazSkS, NazPlA, NazSkA)
SELECT lpad(i::text, 4, '0'), '01.01.1960', '24.07.1996', '01.01.1960',
       'Okres ' || pg_temp.place(200000 + i), left(pg_temp.place(200000 + i), 24),
       'Okres ' || pg_temp.place(200000 + i), left(pg_temp.place(200000 + i), 24)
  FROM generate_series(1, 38) i;

INSERT INTO UzObv (IdUzObv, DatZP, DatZar, NazPlS, Pozn)
SELECT lpad(i::text, 3, '0'), '01.01.2002', '01.01.2002', left(pg_temp.place(300000 + i), 24), NULL
  FROM generate_series(1, 50) i;

INSERT INTO VelkObce (Id2303, Popis)
VALUES ('1', 'do 199 obyvateľov'), ('2', '200 - 499 obyvateľov'), ('3', '500 - 999 obyvateľov'),
       ('4', '1 000 - 1 999 obyvateľov'), ('5', '2 000 - 4 999 obyvateľov'),
       ('6', '5 000 - 9 999 obyvateľov'), ('7', '10 000 - 19 999 obyvateľov'),
       ('8', '20 000 - 49 999 obyvateľov'), ('9', '50 000 a viac obyvateľov');

-- Municipalities: ~2890 valid ones, a few dissolved ones (DatKP set) and the
-- placeholder 999999. Each district holds a contiguous run of them; about
-- one in twenty is a town. Every district has 25 post offices: the town of
-- the benchmark owns the first twelve of district 608, the other
-- municipalities share the rest.
CREATE TEMP TABLE g_obce ON COMMIT DROP AS
SELECT n.i,
       (500001 + n.i * 31)::text AS IdObce,
       o.IdOkres,
       o.i AS okres_i,
       (n.i = 1234) AS nasa
  FROM generate_series(0, 2939) n(i)
  JOIN g_okres o ON o.i = (n.i * 79) / 2940;

-- the benchmark town lies in district 608
UPDATE g_obce SET IdOkres = '608', okres_i = (SELECT i FROM g_okres WHERE IdOkres = '608') WHERE nasa;

CREATE TEMP TABLE g_posty ON COMMIT DROP AS
SELECT o.IdOkres, j,
       lpad((10 + o.i * 12)::text, 3, '0') || ' ' || lpad(j::text, 2, '0') AS PSC
  FROM g_okres o CROSS JOIN generate_series(1, 25) j;

INSERT INTO Obce (IdObce, DatZP, DatKP, DatZar, DatAkt, NazPlS, NazSkS, NazPlA, NazPlN, IdOkres, IdStOkr,
                  IdKraj, IdObl, IdUzObv, IdMatr, Mesto1, NUTS5, Id2302, Id2303, Id2301, Id0021, PSC, IdObcePSC)
SELECT g.IdObce,
       '01.01.1996',
       CASE WHEN NOT g.nasa AND pg_temp.u(g.i, 20) < 0.015 THEN '31.12.2002' END,
       '01.01.1996',
       '01.01.2023',
       n.nazov, left(n.nazov, 24),
       translate(n.nazov, 'áäčďéíľĺňóôŕšťúýžÁČĎÉÍĽĹŇÓÔŔŠŤÚÝŽ', 'aacdeillnoorstuyzACDEILLNOORSTUYZ'),
       CASE WHEN pg_temp.u(g.i, 21) < 0.1 THEN left(pg_temp.place(g.i + 400000), 50) END,
       g.IdOkres,
       lpad((1 + g.okres_i % 38)::text, 4, '0'),
       left(g.IdOkres, 1),
       (SELECT k.IdObl FROM Kraje k WHERE k.IdKraj = left(g.IdOkres, 1)),
       lpad((1 + g.okres_i % 50)::text, 3, '0'),
       g.IdObce,
       CASE WHEN mesto THEN '1' ELSE '2' END,
       'SK0' || left(g.IdOkres, 1) || right(g.IdOkres, 2) || g.IdObce,
       CASE WHEN mesto THEN '1' ELSE '2' END,
       CASE WHEN g.nasa THEN '8' WHEN mesto THEN (6 + floor(pg_temp.u(g.i, 22) * 3))::text
            ELSE (1 + floor(pg_temp.u(g.i, 22) * 5))::text END,
       '1', '1',
       p.PSC,
       g.IdObce
  FROM g_obce g
 CROSS JOIN LATERAL (SELECT CASE WHEN g.nasa THEN 'Breznovce nad Hronom' ELSE pg_temp.place(g.i) END AS nazov,
                            g.nasa OR pg_temp.u(g.i, 23) < 0.05 AS mesto) n
  JOIN g_posty p ON p.IdOkres = g.IdOkres
                AND p.j = CASE WHEN g.nasa THEN 1 ELSE 13 + g.i % 13 END
UNION ALL
SELECT '999999', '01.01.1996', NULL, '01.01.1996', NULL, 'Nezistená obec', 'Nezistená obec', 'Nezistena obec',
       NULL, '999', NULL, '9', NULL, NULL, NULL, '2', NULL, NULL, NULL, NULL, NULL, NULL, '999999';

INSERT INTO POSTY (PSC, DPOSTA, POSTA)
SELECT p.PSC,
       left(CASE WHEN p.IdOkres = '608' AND p.j <= 12 THEN 'Breznovce nad Hronom ' || p.j
                 ELSE coalesce(s.NazPlS, 'Pošta ' || p.PSC) END, 37),
       left(CASE WHEN p.IdOkres = '608' AND p.j <= 12 THEN 'Breznovce ' || p.j
                 ELSE coalesce(s.NazPlS, 'Pošta ' || p.PSC) END, 20)
  FROM g_posty p
  LEFT JOIN (SELECT DISTINCT ON (o.IdOkres, o.PSC) o.IdOkres, o.PSC, o.NazPlS
               FROM Obce o
              ORDER BY o.IdOkres, o.PSC, o.IdObce) s ON s.IdOkres = p.IdOkres AND s.PSC = p.PSC;

INSERT INTO IdObcPSC (IdObcePSC, PSC)
SELECT o.IdObcePSC, o.PSC FROM Obce o WHERE o.PSC IS NOT NULL AND o.IdObce <> '538255'
UNION ALL
SELECT '538255', p.PSC FROM g_posty p WHERE p.IdOkres = '608' AND p.j <= 12;

INSERT INTO PSC_OBCE (IdOkres, NazPlS, PSC)
SELECT o.IdOkres, o.NazPlS, o.PSC FROM Obce o WHERE o.PSC IS NOT NULL;

-- Parts of Bratislava and Košice: their postal codes follow the city.
INSERT INTO IdO_BaKe (IdObce, NazPlS, IdObcePSC)
SELECT (529000 + i)::text,
       CASE WHEN i <= 17 THEN 'Bratislava - ' ELSE 'Košice - ' END || pg_temp.place(500000 + i),
       CASE WHEN i <= 17 THEN '582000' ELSE '598151' END
  FROM generate_series(1, 39) i;

-- Cadastral areas: one per municipality, more in towns; twenty for the
-- benchmark town (one per part of it at most). 999999 and 899999 are the
-- lists' placeholders.
INSERT INTO KatUz (IdKU, DatZP, DatKP, DatZar, DatAkt, NazPlS, NazSkS, Id0041, IdObce)
SELECT (600010 + (row_number() OVER (ORDER BY o.IdObce, j)) * 97)::text,
       '01.01.1996', o.DatKP, '01.01.1996', NULL,
       left(CASE WHEN j = 1 THEN o.NazPlS ELSE o.NazPlS || ' ' || j END, 30),
       left(CASE WHEN j = 1 THEN o.NazSkS ELSE o.NazSkS || ' ' || j END, 24),
       lpad((j)::text, 4, '0'),
       o.IdObce
  FROM Obce o
 CROSS JOIN LATERAL generate_series(1, CASE WHEN o.IdObce = '538255' THEN 20
                                            WHEN o.Mesto1 = '1' THEN 2 + floor(pg_temp.u(o.IdObce::bigint, 30) * 4)::integer
                                            ELSE 1 END) j
 WHERE o.IdObce <> '999999'
UNION ALL
SELECT '999999', '01.01.1996', NULL, '01.01.1996', NULL, 'Nezistené k.ú.', 'Nezistené k.ú.', NULL, '999999'
UNION ALL
SELECT '899999', '01.01.1996', NULL, '01.01.1996', NULL, 'Zahraničie', 'Zahraničie', NULL, '999999';

-- Streets with postal codes of the towns.
INSERT INTO PSC_ULICE (IdObcePSC, Obec, Ulica, PSC)
SELECT o.IdObcePSC, o.NazPlS,
       pg_temp.pick(ARRAY['Hlavná','Školská','Záhradná','Mierová','Hviezdoslavova','Štúrova','Sládkovičova',
                          'Kollárova','Nová','Krátka','Dlhá','Lipová','Agátová','Brezová','Poľná','Lúčna',
                          'Mlynská','Potočná','Partizánska','SNP','Slobody','Družstevná','Športová','Slnečná'],
                    o.IdObce::bigint * 100 + j, 31) || CASE WHEN j > 24 THEN ' ' || (j / 24 + 1) ELSE '' END,
       o.PSC
  FROM Obce o
 CROSS JOIN LATERAL generate_series(1, 40) j
 WHERE o.Mesto1 = '1' AND o.DatKP IS NULL;

-- Countries by their UN code, the valid ones and some that no longer exist.
INSERT INTO StatyOSN (IdStat, DatZP, DatKP, DatZar, NazPlS, NazSkS, NazPlA, NazSkA, Pozn)
SELECT c.k, '01.01.1993', c.kp, '01.01.1993', c.pl, left(c.sk, 24),
       translate(c.pl, 'áäčďéíľĺňóôŕšťúýžÁČĎÉÍĽĹŇÓÔŔŠŤÚÝŽ', 'aacdeillnoorstuyzACDEILLNOORSTUYZ'),
       left(translate(c.sk, 'áäčďéíľĺňóôŕšťúýžÁČĎÉÍĽĹŇÓÔŔŠŤÚÝŽ', 'aacdeillnoorstuyzACDEILLNOORSTUYZ'), 24),
       NULL
  FROM (VALUES
    ('703', 'Slovenská republika', 'Slovensko', NULL), ('203', 'Česká republika', 'Česko', NULL),
    ('040', 'Rakúska republika', 'Rakúsko', NULL), ('276', 'Spolková republika Nemecko', 'Nemecko', NULL),
    ('348', 'Maďarsko', 'Maďarsko', NULL), ('616', 'Poľská republika', 'Poľsko', NULL),
    ('804', 'Ukrajina', 'Ukrajina', NULL), ('826', 'Spojené kráľovstvo Veľkej Británie a Severného Írska', 'Spojené kráľovstvo', NULL),
    ('372', 'Írsko', 'Írsko', NULL), ('840', 'Spojené štáty americké', 'USA', NULL),
    ('124', 'Kanada', 'Kanada', NULL), ('380', 'Talianska republika', 'Taliansko', NULL),
    ('724', 'Španielske kráľovstvo', 'Španielsko', NULL), ('250', 'Francúzska republika', 'Francúzsko', NULL),
    ('528', 'Holandské kráľovstvo', 'Holandsko', NULL), ('056', 'Belgické kráľovstvo', 'Belgicko', NULL),
    ('756', 'Švajčiarska konfederácia', 'Švajčiarsko', NULL), ('752', 'Švédske kráľovstvo', 'Švédsko', NULL),
    ('578', 'Nórske kráľovstvo', 'Nórsko', NULL), ('208', 'Dánske kráľovstvo', 'Dánsko', NULL),
    ('246', 'Fínska republika', 'Fínsko', NULL), ('642', 'Rumunsko', 'Rumunsko', NULL),
    ('688', 'Srbská republika', 'Srbsko', NULL), ('191', 'Chorvátska republika', 'Chorvátsko', NULL),
    ('705', 'Slovinská republika', 'Slovinsko', NULL), ('100', 'Bulharská republika', 'Bulharsko', NULL),
    ('300', 'Helénska republika', 'Grécko', NULL), ('792', 'Turecká republika', 'Turecko', NULL),
    ('643', 'Ruská federácia', 'Rusko', NULL), ('112', 'Bieloruská republika', 'Bielorusko', NULL),
    ('498', 'Moldavská republika', 'Moldavsko', NULL), ('704', 'Vietnamská socialistická republika', 'Vietnam', NULL),
    ('156', 'Čínska ľudová republika', 'Čína', NULL), ('356', 'Indická republika', 'India', NULL),
    ('392', 'Japonsko', 'Japonsko', NULL), ('410', 'Kórejská republika', 'Kórea', NULL),
    ('036', 'Austrálsky zväz', 'Austrália', NULL), ('554', 'Nový Zéland', 'Nový Zéland', NULL),
    ('076', 'Brazílska federatívna republika', 'Brazília', NULL), ('484', 'Spojené štáty mexické', 'Mexiko', NULL),
    ('620', 'Portugalská republika', 'Portugalsko', NULL), ('442', 'Luxemburské veľkovojvodstvo', 'Luxembursko', NULL),
    ('470', 'Maltská republika', 'Malta', NULL), ('196', 'Cyperská republika', 'Cyprus', NULL),
    ('233', 'Estónska republika', 'Estónsko', NULL), ('428', 'Lotyšská republika', 'Lotyšsko', NULL),
    ('440', 'Litovská republika', 'Litva', NULL), ('008', 'Albánska republika', 'Albánsko', NULL),
    ('070', 'Bosna a Hercegovina', 'Bosna a Hercegovina', NULL), ('807', 'Severné Macedónsko', 'Severné Macedónsko', NULL),
    ('499', 'Čierna Hora', 'Čierna Hora', NULL), ('268', 'Gruzínsko', 'Gruzínsko', NULL),
    ('051', 'Arménska republika', 'Arménsko', NULL), ('398', 'Kazašská republika', 'Kazachstan', NULL),
    ('764', 'Thajské kráľovstvo', 'Thajsko', NULL), ('608', 'Filipínska republika', 'Filipíny', NULL),
    ('360', 'Indonézska republika', 'Indonézia', NULL), ('702', 'Singapurská republika', 'Singapur', NULL),
    ('586', 'Pakistanská islamská republika', 'Pakistan', NULL), ('364', 'Iránska islamská republika', 'Irán', NULL),
    ('368', 'Iracká republika', 'Irak', NULL), ('760', 'Sýrska arabská republika', 'Sýria', NULL),
    ('004', 'Afganistan', 'Afganistan', NULL), ('566', 'Nigérijská federatívna republika', 'Nigéria', NULL),
    ('404', 'Kenská republika', 'Keňa', NULL), ('504', 'Marocké kráľovstvo', 'Maroko', NULL),
    ('788', 'Tuniská republika', 'Tunisko', NULL), ('818', 'Egyptská arabská republika', 'Egypt', NULL),
    ('710', 'Juhoafrická republika', 'JAR', NULL), ('376', 'Izraelský štát', 'Izrael', NULL),
    ('200', 'Česká a Slovenská Federatívna Republika', 'ČSFR', '31.12.1992'),
    ('810', 'Zväz sovietskych socialistických republík', 'ZSSR', '25.12.1991'),
    ('891', 'Srbsko a Čierna Hora', 'Srbsko a Čierna Hora', '03.06.2006'),
    ('278', 'Nemecká demokratická republika', 'NDR', '03.10.1990')) c(k, pl, sk, kp)
UNION ALL
-- the remaining members of the United Nations, by their codes
SELECT lpad(i::text, 3, '0'), '01.01.1993', NULL, '01.01.1993',
       'Štát ' || pg_temp.place(600000 + i), left(pg_temp.place(600000 + i), 24),
       'Stat ' || translate(pg_temp.place(600000 + i), 'áäčďéíľĺňóôŕšťúýžÁČĎÉÍĽĹŇÓÔŔŠŤÚÝŽ', 'aacdeillnoorstuyzACDEILLNOORSTUYZ'),
       left(translate(pg_temp.place(600000 + i), 'áäčďéíľĺňóôŕšťúýžÁČĎÉÍĽĹŇÓÔŔŠŤÚÝŽ', 'aacdeillnoorstuyzACDEILLNOORSTUYZ'), 24),
       NULL
  FROM generate_series(1, 894, 5) i
 WHERE lpad(i::text, 3, '0') NOT IN ('703','203','040','276','348','616','804','826','372','840','124','380',
                                      '724','250','528','056','756','752','578','208','246','642','688','191',
                                      '705','100','300','792','643','112','498','704','156','356','392','410',
                                      '036','554','076','484','620','442','470','196','233','428','440','008',
                                      '070','807','499','268','051','398','764','608','360','702','586','364',
                                      '368','760','004','566','404','504','788','818','710','376','200','810',
                                      '891','278');

INSERT INTO cis0056 (KODPOL, DATZP, DATZAR, NazPlS, NazSkS, NazPlA, NazSkA)
SELECT lpad(i::text, 3, '0'), '01.01.2001', '01.01.2001',
       'Položka číselníka 0056 č. ' || i, 'Položka ' || i, 'Polozka ciselnika 0056 c. ' || i, 'Polozka ' || i
  FROM generate_series(1, 40) i;

-- Schools: about two per municipality, twelve in the benchmark town
-- (kindergartens, primary and secondary schools).
INSERT INTO skoly (EduID, SNazov, Nazov, Obec, Ulica, PSC, KodSko, DruhSk, IdObce)
SELECT lpad((100000000 + s.n * 7)::text, 9, '0'),
       left(d.skratka || ' ' || s.ulica, 23),
       left(d.nazov || ', ' || s.ulica || ' ' || s.cislo || ', ' || o.NazPlS, 120),
       left(o.NazPlS, 25),
       left(s.ulica || ' ' || s.cislo, 25),
       replace(o.PSC, ' ', ''),
       lpad((s.n * 13 + 7)::text, 9, '0'),
       d.druh,
       o.IdObce
  FROM (SELECT row_number() OVER (ORDER BY o.IdObce, j) AS n, o.IdObce, j,
               pg_temp.pick(ARRAY['Hlavná','Školská','Záhradná','Mierová','Hviezdoslavova','Štúrova',
                                  'Komenského','Nová','SNP','Slobody','Družstevná','Športová'],
                            o.IdObce::bigint * 100 + j, 40) AS ulica,
               (1 + floor(pg_temp.u(o.IdObce::bigint * 100 + j, 41) * 60))::integer AS cislo
          FROM Obce o
         CROSS JOIN LATERAL generate_series(1, CASE WHEN o.IdObce = '538255' THEN 12
                                                    WHEN o.Mesto1 = '1' THEN 8
                                                    ELSE 1 + floor(pg_temp.u(o.IdObce::bigint, 42) * 2.2)::integer END) j
         WHERE o.DatKP IS NULL AND o.IdObce <> '999999') s
  JOIN Obce o ON o.IdObce = s.IdObce
 CROSS JOIN LATERAL (
      SELECT CASE WHEN s.j % 4 = 1 THEN 'ZŠ' WHEN s.j % 4 = 2 THEN 'MŠ' WHEN s.j % 4 = 3 THEN 'SOŠ' ELSE 'G' END AS skratka,
             CASE WHEN s.j % 4 = 1 THEN 'Základná škola' WHEN s.j % 4 = 2 THEN 'Materská škola'
                  WHEN s.j % 4 = 3 THEN 'Stredná odborná škola' ELSE 'Gymnázium' END AS nazov,
             CASE WHEN s.j % 4 = 1 THEN 'ZS' WHEN s.j % 4 = 2 THEN 'MS' WHEN s.j % 4 = 3 THEN 'SOS' ELSE 'GYM' END AS druh) d;

ANALYZE PSC_OBCE, IdO_BaKe, Kraje, Obce, Oblasti, Okresy, StOkresy, UzObv, VelkObce, POSTY,
        IdObcPSC, KatUz, PSC_ULICE, StatyOSN, cis0056, skoly;
