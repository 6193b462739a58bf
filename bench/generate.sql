-- A generated municipality for the benchmarks: the town "Breznovce nad Hronom"
-- (code 538255 of bench/codelists.sql, reached through the link) with its
-- parts, streets, buildings, addresses and electoral districts, N persons in
-- households (parents, spouses, children), their permanent, temporary and
-- foreign residences, foreigners, the deceased, ended residences of every
-- kind, school attendance and voter cards.
--
-- Runs in a population dictionary as its administrator, in one transaction
-- (psql -1, or Connection::runScript); replaces whatever the tables held.
-- Settings:
--   bench.persons  number of persons in Osoby (default 10000)
--   bench.seed     the same seed gives the same register (default 1)
--   bench.asof     the day the register describes (default 2026-01-01)
-- Values come from a hash of a row number and the seed, never from random(),
-- so that the result does not depend on the plan.
--
-- The user triggers are off during the load (they would work row by row) and
-- on again at the end; the rows are made as the triggers would leave them
-- (person flags, districts of addresses, buildings of addresses, version
-- columns of OcU), and the keys and referential rules stay in force. Address
-- ids stay below 32768, as the Short columns that point to them require: above
-- 150 000 persons the town is a city, with taller blocks and blocks in the
-- outer quarters too, so that 500 000 persons fit; more are refused.
-- bench/check.sql tells whether a generated register keeps the rules.

-- row estimates of generate_series are guesses; compiling for them costs more than the work
SET LOCAL jit = off;
SET LOCAL work_mem = '64MB';

DO $$
DECLARE
    seed bigint := coalesce(nullif(current_setting('bench.seed', true), ''), '1')::bigint;
BEGIN
    -- uniform in [0, 1) from a row number k and a stream s
    EXECUTE format($f$
        CREATE OR REPLACE FUNCTION pg_temp.u(k bigint, s integer) RETURNS double precision
        LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
        'SELECT (hashint8extended(k, %s + s) & 4503599627370495)::double precision / 4503599627370496'
    $f$, seed * 1000 + 7);
END $$;

CREATE OR REPLACE FUNCTION pg_temp.pick(a text[], k bigint, s integer) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT a[1 + floor(pg_temp.u(k, s) * cardinality(a))::integer] $$;

CREATE OR REPLACE FUNCTION pg_temp.meno(z boolean, k bigint) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN z THEN
        pg_temp.pick(ARRAY['Mária','Anna','Zuzana','Katarína','Eva','Jana','Lucia','Martina','Monika','Helena',
                           'Veronika','Ivana','Andrea','Simona','Michaela','Alžbeta','Kristína','Barbora','Petra',
                           'Lenka','Dominika','Natália','Nina','Ema','Sofia','Viktória','Terézia','Margita',
                           'Gabriela','Silvia','Renáta','Iveta','Daniela','Oľga','Jarmila','Božena','Irena',
                           'Magdaléna','Beáta','Adriana','Anna Mária','Hana'], k, 11)
    ELSE
        pg_temp.pick(ARRAY['Ján','Peter','Jozef','Martin','Michal','Tomáš','Marek','Lukáš','Juraj','Milan',
                           'Miroslav','Marián','Pavol','Štefan','Ivan','Vladimír','Dušan','Roman','Róbert',
                           'Matej','Jakub','Samuel','Adam','Filip','Dominik','Andrej','Ladislav','Igor','Richard',
                           'Patrik','Daniel','Rastislav','Anton','František','Karol','Viliam','Ľubomír',
                           'Stanislav','Ondrej','Branislav','Ján Pavol','Radovan'], k, 12)
    END
$$;

-- Surnames in the male and the female form, same order.
CREATE OR REPLACE FUNCTION pg_temp.priezv(i integer, z boolean) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT (CASE WHEN z THEN
        ARRAY['Horváthová','Kováčová','Vargová','Tóthová','Nagyová','Balážová','Molnárová','Szabóová','Balogová',
              'Lukáčová','Nováková','Poláková','Kollárová','Némethová','Oravcová','Šimková','Kováčiková',
              'Hudáková','Gajdošová','Kučerová','Mareková','Urbanová','Pavlíková','Kráľová','Blahová',
              'Sedláková','Bartošová','Čierna','Mikušová','Krížová','Hrušková','Holubová','Rusnáková',
              'Feketeová','Ďuricová','Bieliková','Jurčová','Vrábelová','Michalíková','Slováková','Hlavatá',
              'Malá','Veselá','Novotná','Tichá','Biela','Dlhá','Stará','Záhorská','Baranská','Ondrušová',
              'Štefániková','Zelenáková','Matúšová','Moravčíková','Kubišová','Lacková','Mrázová','Šuleková',
              'Benková']
    ELSE
        ARRAY['Horváth','Kováč','Varga','Tóth','Nagy','Baláž','Molnár','Szabó','Balog',
              'Lukáč','Novák','Polák','Kollár','Németh','Oravec','Šimko','Kováčik',
              'Hudák','Gajdoš','Kučera','Marek','Urban','Pavlík','Kráľ','Blaho',
              'Sedlák','Bartoš','Čierny','Mikuš','Kríž','Hruška','Holub','Rusnák',
              'Fekete','Ďurica','Bielik','Jurčo','Vrábel','Michalík','Slovák','Hlavatý',
              'Malý','Veselý','Novotný','Tichý','Biely','Dlhý','Starý','Záhorský','Baranský','Ondruš',
              'Štefánik','Zelenák','Matúš','Moravčík','Kubiš','Lacko','Mráz','Šulek',
              'Benko']
    END)[1 + i % 60]
$$;

-- A Slovak birth number: the date (month + 50 for women), a serial that keeps
-- it unique, and since 1954 a check digit that makes the number divisible by 11.
CREATE OR REPLACE FUNCTION pg_temp.rc1(d date, z boolean) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT to_char(d, 'YY') || lpad((extract(month FROM d)::integer + CASE WHEN z THEN 50 ELSE 0 END)::text, 2, '0')
           || to_char(d, 'DD')
$$;

CREATE OR REPLACE FUNCTION pg_temp.rc2(rc1 text, d date, serial integer) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT lpad(serial::text, 3, '0')
           || CASE WHEN d >= DATE '1954-01-01'
                   THEN (((rc1::bigint * 1000 + serial) % 11) % 10)::text ELSE '' END
$$;

CREATE TEMP TABLE g_par ON COMMIT DROP AS
SELECT n,
       asof,
       '538255'::char(6) AS kod,
       -- residence kinds of the persons
       greatest(1, round(n * 0.010))::integer AS n_ctp,
       round(n * 0.055)::integer AS n_pponly,
       greatest(1, round(n * 0.006))::integer AS n_bez,
       -- removal records
       round(n * 0.10)::integer AS n_um,
       round(n * 0.12)::integer AS n_vtp,
       round(n * 0.06)::integer AS n_vpp,
       round(n * 0.01)::integer AS n_vzp,
       -- parts of the town and electoral districts
       least(20, greatest(2, round(sqrt(n) / 25)))::integer AS n_casti,
       least(70, greatest(1, ceil(n / 1500.0)))::integer AS n_okrsky,
       -- a city: flats per entrance grow with the count, and the outer
       -- quarters get blocks; up to 150 000 persons neither changes
       CASE WHEN n > 150000 THEN n / 150000.0 ELSE 1 END AS k_vyska,
       CASE WHEN n > 150000 THEN least(0.58, 0.15 * (n / 150000.0 - 1)) ELSE 0 END AS bloky_mesto
  FROM (SELECT coalesce(nullif(current_setting('bench.persons', true), ''), '10000')::integer AS n,
               coalesce(nullif(current_setting('bench.asof', true), ''), '2026-01-01')::date AS asof) s;

DO $$
BEGIN
    IF (SELECT n FROM g_par) < 100 THEN
        RAISE EXCEPTION 'bench.persons must be at least 100';
    END IF;
END $$;

-- The code lists, read once through the link ---------------------------------

CREATE TEMP TABLE g_obec ON COMMIT DROP AS
SELECT o.IdObce, o.Obec, o.Okres, o.PSC
  FROM v_StatCis_Obce o
 WHERE o.idObce = (SELECT kod FROM g_par);

DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM g_obec) THEN
        RAISE EXCEPTION 'the code lists lack municipality 538255: run bench/codelists.sql in the code-list dictionary first';
    END IF;
END $$;

-- The code lists have just been filled: the link's statistics follow them, as
-- after any fill of the code lists.
SELECT system.analyze_link(l.alias) FROM system.links l;

-- other municipalities: where people came from and went to
CREATE TEMP TABLE g_ine ON COMMIT DROP AS
SELECT row_number() OVER (ORDER BY o.idObce) - 1 AS i, o.Obec, o.Okres, o.PSC
  FROM v_StatCis_Obce o
 WHERE o.idObce <> (SELECT kod FROM g_par);
CREATE UNIQUE INDEX ON g_ine (i);
ANALYZE g_par, g_obec, g_ine;

CREATE TEMP TABLE g_ku ON COMMIT DROP AS
SELECT row_number() OVER (ORDER BY k.IdKU) AS i, k.IdKU
  FROM LinkToStatCis.KatUz k
 WHERE k.IdObce = (SELECT kod FROM g_par) AND k.DatKP IS NULL;

CREATE TEMP TABLE g_psc ON COMMIT DROP AS
SELECT row_number() OVER (ORDER BY p.PSC) AS i, p.PSC
  FROM LinkToStatCis.IdObcPSC p
 WHERE p.IdObcePSC = (SELECT kod FROM g_par);

CREATE TEMP TABLE g_skoly ON COMMIT DROP AS
SELECT row_number() OVER (ORDER BY s.KodSko) AS i, s.KodSko, s.Nazov, s.Obec, s.Ulica, s.PSC, s.DruhSk
  FROM LinkToStatCis.skoly s
 WHERE s.IdObce = (SELECT kod FROM g_par);

SELECT sp_disabletriggers(NULL, NULL, TRUE, 0);

TRUNCATE OcU, Ulice, CastiObc, Budovy, Adresy, TP, PP, Osoby, ZP, cTP, VyradUM, VyradTP, VyradPP, VyradZP,
         PSD, Okrsky, VPreukaz, Okr_Def RESTART IDENTITY;

-- Territory -------------------------------------------------------------------

-- Parts: the town itself, housing estates ("Sídlisko ...", mostly blocks of
-- flats) and quarters of family houses.
CREATE TEMP TABLE g_cast ON COMMIT DROP AS
SELECT c.i,
       lpad(c.i::text, 4, '0')::char(4) AS IdCObce,
       CASE WHEN c.i = 1 THEN (SELECT Obec FROM g_obec) ELSE c.nazov END AS NazCObce,
       c.nazov LIKE 'Sídlisko%' AS sidlisko,
       -- weight of the part among the streets; a bigger town has bigger estates
       CASE WHEN c.i = 1 THEN 2.5
            WHEN c.nazov LIKE 'Sídlisko%' THEN 1.0 + least(1.0, (SELECT n FROM g_par) / 100000.0)
            ELSE 1.0 END AS vaha,
       -- share of streets with blocks of flats
       CASE WHEN c.i = 1 THEN 0.10 + 0.25 * least(1.0, (SELECT n FROM g_par) / 100000.0)
            WHEN c.nazov LIKE 'Sídlisko%' THEN 0.85 ELSE 0.02 + (SELECT bloky_mesto FROM g_par) END AS bloky,
       (SELECT k.IdKU FROM g_ku k WHERE k.i = 1 + (c.i - 1) % (SELECT count(*) FROM g_ku)) AS IdKU,
       (SELECT p.PSC FROM g_psc p WHERE p.i = 1 + (c.i - 1) % (SELECT count(*) FROM g_psc)) AS PSC
  FROM unnest(ARRAY['', 'Sídlisko Západ', 'Dolné Hony', 'Horné Pole', 'Sídlisko Juh', 'Podháj', 'Majer',
                    'Sídlisko Sever', 'Kalvária', 'Záhradky', 'Vinice', 'Lúčky', 'Stráne', 'Mlynárce', 'Hôrka',
                    'Rakytovce', 'Jabloňovce', 'Kamenná Poruba', 'Nová Ves', 'Priemyselný obvod'])
       WITH ORDINALITY c(nazov, i)
 WHERE c.i <= (SELECT n_casti FROM g_par);

INSERT INTO CastiObc (IdCObce, NazCObce, TrPor, cKU, LenAKU, NazCObceMen)
SELECT c.IdCObce, c.NazCObce, c.i, c.IdKU, true, NULL FROM g_cast c;

-- Households of the citizens with an address. Sizes as a census gives them
-- (mean ~2.4); the last household is cut to the count.
CREATE TEMP TABLE g_hh ON COMMIT DROP AS
WITH p AS (
    SELECT n - n_ctp - n_pponly - n_bez AS m FROM g_par
), h AS (
    SELECT h, CASE WHEN x < 0.30 THEN 1 WHEN x < 0.60 THEN 2 WHEN x < 0.77 THEN 3
                   WHEN x < 0.93 THEN 4 WHEN x < 0.985 THEN 5 ELSE 6 END AS s
      FROM generate_series(1, (SELECT ceil(m / 2.2)::integer + 50 FROM p)) h
     CROSS JOIN LATERAL (SELECT pg_temp.u(h, 1) AS x) x
), c AS (
    SELECT h, s, sum(s) OVER (ORDER BY h) - s AS start FROM h
)
SELECT c.h, least(c.s, p.m - c.start)::integer AS s, c.start::integer AS start
  FROM c, p
 WHERE c.start < p.m;

-- Streets: enough dwellings for the households and some to spare. A street of
-- family houses has 8..40 of them, one of blocks 1..5 blocks of 1..3
-- entrances with 8..24 flats each.
CREATE TEMP TABLE g_ul ON COMMIT DROP AS
WITH k AS (
    SELECT (SELECT count(*) FROM g_hh) * 1.15
           / sum(c.vaha / (SELECT sum(vaha) FROM g_cast)
                 * (c.bloky * 96 * (SELECT k_vyska FROM g_par) + (1 - c.bloky) * 24)) AS n_ulic
      FROM g_cast c
), base AS (
    SELECT b.nazov, b.i
      FROM unnest(ARRAY[
        'Hlavná','Školská','Záhradná','Mierová','Hviezdoslavova','Štúrova','Sládkovičova','Kollárova','Nová',
        'Krátka','Dlhá','Lipová','Agátová','Brezová','Jabloňová','Orgovánová','Poľná','Lúčna','Horná','Dolná',
        'Cintorínska','Kostolná','Mlynská','Potočná','Partizánska','SNP','Slobody','Družstevná','Športová',
        'Jarná','Letná','Jesenná','Zimná','Slnečná','Veterná','Tichá','Pekná','Rovná','Kamenná','Železničná',
        'Priemyselná','Nábrežná','Hurbanova','Bernolákova','Komenského','Dobšinského','Kukučínova','Hollého',
        'Rázusova','Janka Kráľa','Moyzesova','Timravy','Vajanského','Palárikova','Záborského','Kalinčiakova',
        'Jesenského','Tajovského','Čajakova','Hodžova','Štefánikova','Rastislavova','Svätoplukova','Pribinova',
        'Mojmírova','Cyrilometodská','Bottova','Kuzmányho','Tatranská','Fatranská','Považská','Nitrianska',
        'Bratislavská','Trnavská','Košická','Žilinská','Bystrická','Prešovská','Levická','Zvolenská','Lesná',
        'Hájová','Vinohradnícka','Vinná','Ovocná','Kvetná','Ružová','Tulipánová','Fialková','Púpavová',
        'Gaštanová','Dubová','Javorová','Topoľová','Borovicová','Smreková','Jedľová','Jaseňová','Vŕbová',
        'Cesta mládeže','Mierové námestie','Námestie slobody','Hronská','Ipeľská','Dunajská','Sadová',
        'Parková','Zámocká','Hradná','Kaštieľna','Baštová','Mestská','Okružná','Obchodná','Remeselnícka',
        'Hrnčiarska','Kováčska','Pekárska','Garbiarska','Tkáčska','Kolárska','Stolárska','Mlynárska',
        'Rybárska','Poštová','Staničná','Dopravná','Hasičská','Nemocničná','Lekárenská','Kúpeľná',
        'Sokolská','Orlia','Sokolovská','Holubia','Vtáčia','Lastovičia','Bocianová','Jelenia','Srnčia',
        'Medvedia','Vlčia','Líščia','Zajačia','Jazerná','Rybničná','Studničná','Pramenná','Banícka'
        ]) WITH ORDINALITY b(nazov, i)
), s AS (
    SELECT s,
           -- the part: weighted, the town centre first
           (SELECT c.i FROM g_cast c
             WHERE (SELECT sum(c2.vaha) FROM g_cast c2 WHERE c2.i <= c.i)
                   > pg_temp.u(s, 2) * (SELECT sum(vaha) FROM g_cast)
             ORDER BY c.i LIMIT 1) AS cast_i
      FROM generate_series(1, (SELECT greatest(8, ceil(n_ulic))::integer FROM k)) s
)
SELECT s.s AS i,
       lpad(s.s::text, 4, '0')::char(4) AS IdUlica,
       b.nazov || CASE WHEN (s.s - 1) / (SELECT count(*) FROM base) > 0
                       THEN ' ' || (ARRAY['II','III','IV','V','VI','VII','VIII','IX','X','XI','XII','XIII',
                                          'XIV','XV','XVI','XVII','XVIII','XIX','XX'])
                                   [(s.s - 1) / (SELECT count(*) FROM base)]
                       ELSE '' END AS NazUlica,
       CASE WHEN b.nazov LIKE '%námestie%' OR b.nazov LIKE 'Námestie%' THEN 'N' ELSE 'U' END AS TypU,
       -- the main street is in the centre
       CASE WHEN s.s = 1 THEN 1 ELSE s.cast_i END AS cast_i,
       s.s > 1 AND pg_temp.u(s.s, 3) < (SELECT c.bloky FROM g_cast c WHERE c.i = s.cast_i) AS bloky
  FROM s
  JOIN base b ON b.i = 1 + (s.s - 1) % (SELECT count(*) FROM base);

DO $$
BEGIN
    IF (SELECT count(*) FROM g_ul) > 2850 THEN
        RAISE EXCEPTION 'too many persons for one town: % streets', (SELECT count(*) FROM g_ul);
    END IF;
END $$;

INSERT INTO Ulice (IdUlica, NazUlica, HNazUlica, TypU, IdCObce, LenACO, NazUlicaMen)
SELECT u.IdUlica, left(u.NazUlica, 30),
       CASE WHEN pg_temp.u(u.i, 4) < 0.05
            THEN pg_temp.pick(ARRAY['Leninova','Gottwaldova','Fučíkova','Marxova','Engelsova','Zápotockého'], u.i, 14) END,
       u.TypU, c.IdCObce, true, NULL
  FROM g_ul u JOIN g_cast c ON c.i = u.cast_i;

-- Buildings along each street, and in the outer quarters a few without a
-- street (house number only). About one in twenty is not a dwelling (shop,
-- school, office); the first building of the main street is the town office.
CREATE TEMP TABLE g_bud ON COMMIT DROP AS
WITH b AS (
    SELECT u.i AS ul_i, u.IdUlica, u.cast_i, u.bloky, j AS poradie
      FROM g_ul u
     CROSS JOIN LATERAL generate_series(1, CASE WHEN u.bloky THEN 1 + floor(pg_temp.u(u.i, 5) * 5)::integer
                                                ELSE 8 + floor(pg_temp.u(u.i, 5) * 33)::integer END) j
    UNION ALL
    SELECT NULL, NULL, c.i, false, j
      FROM g_cast c
     CROSS JOIN LATERAL generate_series(1, CASE WHEN c.i > 1 AND NOT c.sidlisko
                                                THEN 2 + floor(pg_temp.u(c.i, 6) * 9)::integer ELSE 0 END) j
)
SELECT row_number() OVER (ORDER BY b.cast_i, b.ul_i NULLS LAST, b.poradie) AS i,
       b.ul_i, b.IdUlica, b.cast_i, b.bloky, b.poradie,
       -- house numbers run through each part
       row_number() OVER (PARTITION BY b.cast_i ORDER BY b.ul_i NULLS LAST, b.poradie) AS CisDomu
  FROM b;

ALTER TABLE g_bud ADD COLUMN urad boolean, ADD COLUMN nebyt boolean, ADD COLUMN vchody integer;
UPDATE g_bud SET urad = (ul_i = 1 AND poradie = 1),
                 nebyt = (ul_i = 1 AND poradie = 1) OR pg_temp.u(i, 7) < 0.05,
                 vchody = CASE WHEN bloky THEN 1 + floor(pg_temp.u(i, 8) * 3)::integer ELSE 1 END;

-- Addresses: one per entrance. Orientation numbers run along the street; one
-- entrance in fifty carries a letter. Ids in the order of parts and streets.
CREATE TEMP TABLE g_adr ON COMMIT DROP AS
SELECT row_number() OVER (ORDER BY b.cast_i, b.ul_i NULLS LAST, b.poradie, v) AS IdAdresa,
       b.i AS bud_i, b.cast_i, b.ul_i, b.IdUlica, b.CisDomu, b.bloky, b.nebyt, b.urad, v AS vchod,
       CASE WHEN b.ul_i IS NOT NULL
            THEN row_number() OVER (PARTITION BY b.ul_i ORDER BY b.poradie, v) END AS CisOrien
  FROM g_bud b
 CROSS JOIN LATERAL generate_series(1, b.vchody) v;
CREATE UNIQUE INDEX ON g_adr (IdAdresa);
ANALYZE g_hh, g_ul, g_bud, g_adr;

DO $$
BEGIN
    IF (SELECT max(IdAdresa) FROM g_adr) > 32767 THEN
        RAISE EXCEPTION 'too many persons for one town: % addresses, at most 32767',
            (SELECT max(IdAdresa) FROM g_adr);
    END IF;
END $$;

-- Electoral districts: each part gets districts in proportion to its
-- addresses, each district a run of house numbers; two rules by street
-- (orientation numbers, and house numbers) come last and win where they match.
CREATE TEMP TABLE g_okr_def ON COMMIT DROP AS
WITH p AS (
    SELECT a.cast_i, count(*) AS n_adr, max(a.CisDomu) AS max_dom FROM g_adr a GROUP BY a.cast_i
), d AS (
    SELECT p.cast_i, p.max_dom,
           greatest(1, round((SELECT n_okrsky FROM g_par) * p.n_adr::numeric / (SELECT count(*) FROM g_adr)))::integer AS n
      FROM p
)
SELECT row_number() OVER (ORDER BY d.cast_i, j) AS Okrsok,
       0 AS IdentUl, d.cast_i, NULL::char(4) AS IdUlica,
       CASE WHEN j = 1 THEN 0 ELSE (d.max_dom * (j - 1)) / d.n + 1 END AS od,
       CASE WHEN j = d.n THEN 99999 ELSE (d.max_dom * j) / d.n END AS do_
  FROM d CROSS JOIN LATERAL generate_series(1, d.n) j;

INSERT INTO g_okr_def
SELECT o.Okrsok, r.IdentUl, NULL, u.IdUlica, r.od, r.do_
  FROM (VALUES (1, 1, 1, 9999), (2, 2, 0, 99999)) r(k, IdentUl, od, do_)
  JOIN LATERAL (SELECT u.IdUlica FROM g_ul u WHERE u.bloky ORDER BY u.i OFFSET r.k - 1 LIMIT 1) u ON true
  JOIN LATERAL (SELECT max(Okrsok) - r.k + 1 AS Okrsok FROM g_okr_def) o ON true;

-- The municipality itself, settings as a town keeps them. Triggers would
-- raise Udrzba on insert and take the versions from the dictionary; the
-- maintenance has run since.
INSERT INTO OcU (KodObce, vObci, Starosta, Vybavuje, AdresaOK, IdAdresa, OkrskyDef, Obyv512_Od, Mensiny,
                 NazovMen, vObciMen, BytCislo, Udrzba, SkoCis, SkoNazT, KodSkoZ, SkoCudzB, Obyv512Deti_Od,
                 Version_Major, Version_Minor)
SELECT p.kod, 'v Breznovciach nad Hronom', 'Ing. Ján Novák', 'Mgr. Eva Kováčová', true,
       (SELECT a.IdAdresa FROM g_adr a WHERE a.urad LIMIT 1), 1, '2012', false,
       NULL, NULL, true, false, true, 0,
       (SELECT s.KodSko FROM g_skoly s WHERE s.DruhSk = 'ZS' ORDER BY s.i LIMIT 1), true, '2016',
       d.version_major, d.version_minor
  FROM g_par p, system.dictionary d;

INSERT INTO Okr_Def (Pc, IdentUl, IdCObce, IdUlica, CisDomu_Od, CisDomu_Do, CisDomu_P, CisDomu_N, Okrsok)
SELECT lpad((row_number() OVER (ORDER BY r.IdentUl = 0 DESC, r.Okrsok, r.IdentUl))::text, 2, '0'),
       r.IdentUl, c.IdCObce, r.IdUlica, r.od, r.do_, true, true, r.Okrsok
  FROM g_okr_def r LEFT JOIN g_cast c ON c.i = r.cast_i;

-- As the insert trigger stores them: the district from the rules.
INSERT INTO Adresy (IdAdresa, IdObce, IdCObce, CisDomu, IdUlice, CisOrien, CisOrienZn, PSC, PCD, Okrsok, IdKU)
SELECT a.IdAdresa, p.kod, c.IdCObce, a.CisDomu, a.IdUlica, a.CisOrien,
       CASE WHEN a.CisOrien IS NOT NULL AND pg_temp.u(a.IdAdresa, 9) < 0.02 THEN 'A' END,
       c.PSC,
       lpad((a.IdAdresa * 37 % 100000)::text, 5, '0') || lpad(a.CisDomu::text, 5, '0'),
       udf_Okrsok(c.IdCObce, a.CisDomu::integer, a.IdUlica, a.CisOrien::integer, 0),
       c.IdKU
  FROM g_adr a
  JOIN g_cast c ON c.i = a.cast_i
 CROSS JOIN g_par p;

-- As the address triggers keep them: one building per house number.
INSERT INTO Budovy (IdObce, IdCObce, CisDomu, DrStavby, VlastnikR1, C_Rozhod, D_Rozhod, V_Rozhod,
                    C_Kolaud, D_Kolaud, V_Kolaud, D_Ozn, Pozn, Parcely, CisDomuPrev)
SELECT p.kod, c.IdCObce, b.CisDomu,
       CASE WHEN b.urad THEN 'Budova mestského úradu' WHEN b.nebyt THEN 'Budova občianskej vybavenosti'
            WHEN b.bloky THEN 'Bytový dom' ELSE 'Rodinný dom' END,
       CASE WHEN b.urad OR b.nebyt THEN 'Mesto Breznovce nad Hronom'
            WHEN b.bloky THEN 'Spoločenstvo vlastníkov bytov' END,
       CASE WHEN pg_temp.u(b.i, 10) < 0.3 THEN 'SÚ/' || (1990 + b.i % 35) || '/' || b.i END,
       CASE WHEN pg_temp.u(b.i, 10) < 0.3 THEN DATE '1990-01-01' + (b.i * 7 % 12000)::integer END,
       CASE WHEN pg_temp.u(b.i, 10) < 0.3 THEN 'Mesto Breznovce nad Hronom' END,
       NULL, NULL, NULL, NULL, NULL,
       (1000 + b.i) || '/' || (1 + b.i % 9),
       CASE WHEN pg_temp.u(b.i, 11) < 0.01 THEN (b.CisDomu + 5000)::text END
  FROM g_bud b
  JOIN g_cast c ON c.i = b.cast_i
 CROSS JOIN g_par p;

-- Polling stations: a public building of the district where there is one.
INSERT INTO Okrsky (Okrsok, NazVolM, NazVolMMen, IdAdresa)
SELECT o.Okrsok,
       left(CASE WHEN o.Okrsok % 3 = 0 THEN 'Kultúrny dom' WHEN o.Okrsok % 3 = 1 THEN 'Základná škola'
                 ELSE 'Materská škola' END || ', ' || coalesce(u.NazUlica || ' ' || a.CisOrien, c.NazCObce || ' ' || a.CisDomu), 60),
       NULL, a.IdAdresa
  FROM (SELECT DISTINCT Okrsok FROM Adresy) o
 CROSS JOIN LATERAL (SELECT x.IdAdresa, x.ul_i, x.CisOrien, x.CisDomu, x.cast_i
                       FROM Adresy ad JOIN g_adr x ON x.IdAdresa = ad.IdAdresa
                      WHERE ad.Okrsok = o.Okrsok
                      ORDER BY x.nebyt DESC, x.IdAdresa LIMIT 1) a
  LEFT JOIN g_ul u ON u.i = a.ul_i
  JOIN g_cast c ON c.i = a.cast_i
 WHERE o.Okrsok IS NOT NULL;

-- Dwellings: a family house is one, an entrance of a block 8..24 flats (in a
-- city more, by k_vyska).
-- Households take them in a random order.
CREATE TEMP TABLE g_byt ON COMMIT DROP AS
SELECT row_number() OVER (ORDER BY pg_temp.u(a.IdAdresa * 100 + f, 12)) AS poradie,
       a.IdAdresa, a.cast_i, a.ul_i,
       CASE WHEN a.bloky THEN f::text END AS CisByt
  FROM g_adr a
 CROSS JOIN LATERAL generate_series(1, CASE WHEN a.nebyt THEN 0
                                            WHEN a.bloky THEN round((8 + floor(pg_temp.u(a.IdAdresa, 13) * 17))
                                                                    * (SELECT k_vyska FROM g_par))::integer
                                            ELSE 1 END) f;
CREATE UNIQUE INDEX ON g_byt (poradie);
ANALYZE g_byt;

-- Persons ----------------------------------------------------------------------

-- Members of the households: a couple (man first) or one parent, then
-- children; the age of a parent bounds the ages of the children.
CREATE TEMP TABLE g_clen ON COMMIT DROP AS
WITH h AS (
    SELECT h.h, h.s, h.start,
           h.s >= 2 AND pg_temp.u(h.h, 20) < 0.82 AS par,
           pg_temp.u(h.h, 21) AS x_vek,
           pg_temp.u(h.h, 22) < 0.5 AS z_single,
           pg_temp.u(h.h, 23) < 0.8 AS z_rodic
      FROM g_hh h
), r AS (
    SELECT h.*,
           CASE WHEN h.s = 1 THEN 19 + 76 * power(h.x_vek, 0.85)
                WHEN h.s = 2 AND h.par THEN 22 + 68 * power(h.x_vek, 0.9)
                ELSE 24 + 32 * h.x_vek END AS vek_hlava,
           CASE WHEN h.par THEN 2 ELSE 1 END AS rodicov
      FROM h
)
SELECT r.h, m, r.start + m + 1 AS p,
       CASE WHEN m = 0 THEN 'H' WHEN m = 1 AND r.par THEN 'S' ELSE 'C' END AS rola,
       CASE WHEN m = 0 THEN CASE WHEN r.par THEN false WHEN r.s = 1 THEN r.z_single ELSE r.z_rodic END
            WHEN m = 1 AND r.par THEN true
            ELSE pg_temp.u(r.start + m, 24) < 0.49 END AS z,
       CASE WHEN m = 0 THEN r.vek_hlava
            WHEN m = 1 AND r.par THEN greatest(19, r.vek_hlava - 4 + 7 * pg_temp.u(r.h, 25))
            ELSE pg_temp.u(r.start + m, 26) * greatest(1, least(26, r.vek_hlava - 22)) END AS vek,
       r.s, r.par, r.rodicov
  FROM r CROSS JOIN LATERAL generate_series(0, r.s - 1) m;
ANALYZE g_clen;


-- Every person the register knows or knew, by kind:
--   H  member of a household (permanent residence at a dwelling)
--   B  permanent residence without an address
--   P  temporary residence only (permanent residence elsewhere)
--   C  foreigner with permanent residence
--   U  deceased (the first ones are the late spouses of the widowed)
--   T  moved away (ended permanent residence)
--   R  ended temporary residence, no longer in the register
CREATE TEMP TABLE g_druh ON COMMIT DROP AS
SELECT d.druh, d.cnt, d.zeny, d.vek_od, d.vek_sirka,
       (SELECT count(*) FROM g_clen) + sum(d.cnt) OVER (ORDER BY d.ord) - d.cnt AS base
  FROM g_par p
 CROSS JOIN LATERAL (VALUES (0, 'B', p.n_bez, 0.35, 20.0, 60.0),
                            (1, 'P', p.n_pponly, 0.5, 18.0, 45.0),
                            (2, 'C', p.n_ctp, 0.45, 20.0, 50.0),
                            (3, 'U', p.n_um, 0.5, 0.0, 0.0),
                            (4, 'T', p.n_vtp, 0.5, 0.0, 75.0),
                            (5, 'R', round(p.n_vpp * 0.7)::integer, 0.5, 18.0, 40.0))
       d(ord, druh, cnt, zeny, vek_od, vek_sirka);

-- The widowed: elderly living alone, each with a late spouse among the deceased.
CREATE TEMP TABLE g_vdova ON COMMIT DROP AS
SELECT row_number() OVER (ORDER BY c.p) AS w, c.p, c.h, c.z, c.vek
  FROM g_clen c
 WHERE c.s = 1 AND c.vek > 62 AND pg_temp.u(c.p, 27) < 0.55;

CREATE TEMP TABLE g_os0 ON COMMIT DROP AS
SELECT c.p, 'H'::text AS druh, c.h, c.m, c.rola, c.z, c.s, c.par,
       g.p IS NOT NULL AS vdova,
       (SELECT asof FROM g_par) - (c.vek * 365.25)::integer AS DatNar,
       NULL::date AS DatUmr
  FROM g_clen c
  LEFT JOIN g_vdova g ON g.p = c.p
UNION ALL
SELECT d.base + k, d.druh, v.h, NULL, NULL,
       CASE WHEN d.druh = 'U' AND v.w IS NOT NULL THEN NOT v.z ELSE pg_temp.u(d.base + k, 30) < d.zeny END,
       NULL, NULL, NULL,
       CASE WHEN d.druh = 'U' AND v.w IS NOT NULL
            THEN (SELECT asof FROM g_par) - (v.vek * 365.25)::integer
                 - ((pg_temp.u(d.base + k, 31) * 8 - 3) * 365.25)::integer
            WHEN d.druh = 'U'
            THEN u.DatUmr - ((45 + 55 * power(pg_temp.u(d.base + k, 31), 0.6)) * 365.25)::integer
            ELSE (SELECT asof FROM g_par)
                 - ((d.vek_od + d.vek_sirka * pg_temp.u(d.base + k, 31)) * 365.25)::integer END,
       u.DatUmr
  FROM g_druh d
 CROSS JOIN LATERAL generate_series(1, d.cnt) k
  LEFT JOIN g_vdova v ON d.druh = 'U' AND v.w = k
 CROSS JOIN LATERAL (SELECT CASE WHEN d.druh = 'U'
                                 THEN (SELECT asof FROM g_par) - 1
                                      - (pg_temp.u(d.base + k, 32) * 15 * 365.25)::integer END AS DatUmr) u;

-- Birth numbers, names, marital status.
CREATE TEMP TABLE g_os ON COMMIT DROP AS
WITH r AS (
    SELECT o.*, pg_temp.rc1(o.DatNar, o.z) AS RC1,
           (row_number() OVER (PARTITION BY pg_temp.rc1(o.DatNar, o.z) ORDER BY o.p) - 1)::integer AS serial,
           extract(year FROM age((SELECT asof FROM g_par), o.DatNar))::integer AS vek,
           -- the family's surname; a wife's maiden name
           floor(pg_temp.u(coalesce(o.h, o.p + 10000000), 40) * 60)::integer AS rod,
           floor(pg_temp.u(coalesce(o.h, o.p + 10000000), 41) * 60)::integer AS rod_z,
           o.par AND pg_temp.u(o.h, 42) < 0.85 AS manz
      FROM g_os0 o
)
SELECT r.p, r.druh, r.h, r.m, r.rola, r.z, r.s, r.par, r.manz, r.vdova, r.DatNar, r.DatUmr, r.vek,
       r.RC1::char(6) AS RC1, pg_temp.rc2(r.RC1, r.DatNar, r.serial)::char(4) AS RC2,
       CASE WHEN r.rola = 'S' AND NOT r.manz THEN pg_temp.priezv(r.rod_z, true)
            ELSE pg_temp.priezv(r.rod, r.z) END AS Priezv,
       pg_temp.meno(r.z, r.p) AS Meno,
       CASE WHEN r.rola = 'S' OR (r.z AND r.rola IS DISTINCT FROM 'C' AND r.vek > 25 AND pg_temp.u(r.p, 43) < 0.6)
            THEN pg_temp.priezv(r.rod_z + CASE WHEN r.rola = 'S' THEN 0 ELSE 7 END, true)
            ELSE pg_temp.priezv(r.rod, r.z) END AS Rodeny,
       CASE WHEN r.vek >= 24 AND pg_temp.u(r.p, 44) < 0.12
            THEN pg_temp.pick(ARRAY['Ing.','Ing.','Ing.','Mgr.','Mgr.','Bc.','MUDr.','JUDr.','PhDr.','RNDr.',
                                    'PaedDr.','Ing. arch.','MVDr.','doc. Ing.'], r.p, 45) END AS TitulPred,
       CASE WHEN r.vek >= 28 AND pg_temp.u(r.p, 46) < 0.025
            THEN pg_temp.pick(ARRAY['PhD.','PhD.','CSc.','MBA','DrSc.'], r.p, 47) END AS TitulZa,
       CASE WHEN r.vek < 18 OR r.rola = 'C' THEN 'S'
            WHEN r.manz THEN 'Z'
            WHEN r.vdova OR (r.druh = 'U' AND r.p - (SELECT base FROM g_druh WHERE druh = 'U')
                                               <= (SELECT count(*) FROM g_vdova)) THEN
                 CASE WHEN r.druh = 'U' THEN 'Z' ELSE 'V' END
            WHEN r.vek < 30 THEN 'S'
            ELSE pg_temp.pick(ARRAY['S','R','R','Z','V'], r.p, 48) END AS RodStav
  FROM r;
CREATE UNIQUE INDEX ON g_os (p);
CREATE INDEX ON g_os (h, m);
ANALYZE g_druh, g_vdova, g_os;

-- A place abroad: state and town.
CREATE OR REPLACE FUNCTION pg_temp.cudzina(k bigint, s integer) RETURNS text[]
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT string_to_array(pg_temp.pick(ARRAY[
        'Česká republika|Praha', 'Česká republika|Brno', 'Česká republika|Ostrava', 'Rakúska republika|Viedeň',
        'Spolková republika Nemecko|Mníchov', 'Spolková republika Nemecko|Stuttgart',
        'Spojené kráľovstvo Veľkej Británie a Severného Írska|Londýn', 'Írsko|Dublin',
        'Holandské kráľovstvo|Amsterdam', 'Maďarsko|Budapešť', 'Spojené štáty americké|New York',
        'Kanada|Toronto', 'Talianska republika|Miláno', 'Švajčiarska konfederácia|Zürich',
        'Nórske kráľovstvo|Oslo', 'Poľská republika|Krakov', 'Ukrajina|Užhorod', 'Belgické kráľovstvo|Brusel'],
        k, s), '|')
$$;

-- Texts of a dwelling, as the removal records and voter cards copy them.
CREATE TEMP TABLE g_byt_txt ON COMMIT DROP AS
SELECT b.poradie, b.IdAdresa, b.CisByt, o.Obec AS Obec, c.NazCObce AS Cast, u.NazUlica AS Ulica,
       a.CisDomu, a.CisOrien, a.CisOrienZn, a.PSC, a.PCD, o.Okres, a.Okrsok, a.IdCObce
  FROM g_byt b
  JOIN Adresy a ON a.IdAdresa = b.IdAdresa
  JOIN g_cast c ON c.IdCObce = a.IdCObce
  LEFT JOIN g_ul u ON u.IdUlica = a.IdUlice
 CROSS JOIN g_obec o;
CREATE UNIQUE INDEX ON g_byt_txt (poradie);
ANALYZE g_byt_txt;

-- Households at their dwellings; when they came (natives were born here) and
-- from where.
CREATE TEMP TABLE g_dom ON COMMIT DROP AS
WITH d AS (
    SELECT o.h, (SELECT count(*) FROM g_byt) AS n_byt, max(o.DatNar) AS mladsi_rodic
      FROM g_os o
     WHERE o.druh = 'H' AND o.rola IN ('H', 'S')
     GROUP BY o.h
)
SELECT d.h,
       1 + (d.h - 1) % d.n_byt AS byt,
       pg_temp.u(d.h, 50) < 0.35 AS domaci,
       least(p.asof - 1,
             greatest(d.mladsi_rodic + 18 * 365, p.asof - 50 * 365)
             + (power(pg_temp.u(d.h, 51), 0.8)
                * greatest(0, p.asof - greatest(d.mladsi_rodic + 18 * 365, p.asof - 50 * 365)))::integer) AS prisli,
       floor(pg_temp.u(d.h, 52) * (SELECT count(*) FROM g_ine))::integer AS odkial,
       pg_temp.u(d.h, 53) < 0.04 AS zo_zahr
  FROM d CROSS JOIN g_par p;
CREATE UNIQUE INDEX ON g_dom (h);
ANALYZE g_dom;

-- Permanent residences (households and those without an address).
CREATE TEMP TABLE g_tp ON COMMIT DROP AS
SELECT o.p, o.RC1, o.RC2,
       CASE WHEN o.druh = 'B' THEN (SELECT IdAdresa FROM OcU) ELSE t.IdAdresa END AS IdAdresa,
       CASE WHEN o.druh = 'B' THEN NULL ELSE t.CisByt END AS CisByt,
       o.druh = 'B' AS TP_Bez,
       r.prve AS PrveTP,
       CASE WHEN r.prve THEN least(p.asof, o.DatNar + (pg_temp.u(o.p, 54) * 20)::integer)
            ELSE r.prisli END AS DatPrihl,
       r.odkial, r.zo_zahr,
       CASE WHEN o.druh = 'H' THEN d.byt END AS byt
  FROM g_os o
  LEFT JOIN g_dom d ON d.h = o.h
  LEFT JOIN g_byt_txt t ON t.poradie = d.byt
 CROSS JOIN g_par p
 CROSS JOIN LATERAL (
      SELECT CASE WHEN o.druh = 'B' THEN false ELSE d.domaci OR o.DatNar > d.prisli END AS prve,
             CASE WHEN o.druh = 'B'
                  THEN greatest(o.DatNar + 18 * 365, p.asof - (pg_temp.u(o.p, 55) * 20 * 365)::integer)
                  ELSE d.prisli END AS prisli,
             coalesce(d.odkial, floor(pg_temp.u(o.p, 56) * (SELECT count(*) FROM g_ine))::integer) AS odkial,
             coalesce(d.zo_zahr, false) AS zo_zahr) r
 WHERE o.druh IN ('H', 'B');
CREATE UNIQUE INDEX ON g_tp (p);

-- Second residences: a temporary one beside the permanent one, a stay abroad.
CREATE TEMP TABLE g_ine_pobyty ON COMMIT DROP AS
SELECT t.p,
       o.vek >= 18 AND pg_temp.u(t.p, 57) < 0.012 AND NOT t.TP_Bez AS pp,
       o.vek >= 18 AND pg_temp.u(t.p, 58) < 0.015 AS zp
  FROM g_tp t JOIN g_os o ON o.p = t.p;
CREATE UNIQUE INDEX ON g_ine_pobyty (p);
ANALYZE g_tp, g_ine_pobyty;

-- Persons in the register, with the copies of their relatives' names that the
-- person triggers keep: spouses, the parents of the children living with
-- them, the late spouse of the widowed.
CREATE TEMP TABLE g_rodina ON COMMIT DROP AS
SELECT o.p,
       CASE WHEN o.rola IN ('H', 'S') AND o.manz THEN (SELECT x.p FROM g_os x WHERE x.h = o.h AND x.m = 1 - o.m)
            WHEN o.vdova THEN (SELECT d.base FROM g_druh d WHERE d.druh = 'U') + v.w END AS manz_p,
       CASE WHEN o.rola = 'C' THEN
            (SELECT x.p FROM g_os x WHERE x.h = o.h AND x.m = 0 AND (o.par OR NOT x.z)) END AS otec_p,
       CASE WHEN o.rola = 'C' THEN
            (SELECT x.p FROM g_os x WHERE x.h = o.h AND x.m = CASE WHEN o.par THEN 1 ELSE 0 END AND x.z) END AS matka_p
  FROM g_os o
  LEFT JOIN g_vdova v ON v.p = o.p
 WHERE o.druh = 'H';
CREATE UNIQUE INDEX ON g_rodina (p);
ANALYZE g_rodina;

INSERT INTO Osoby (RC1, RC2, TitulPred, TitulZa, Priezv, Meno, Rodeny, DatNar, ZahrNar, StatNar, OkresNar,
                   MiestoNar, Narodnost, Pohlavie, RodStav, Trest, Svojpravny, ObcanSR, ObcanEU, StatObc, COP,
                   VydalOP, ManzRC1, ManzRC2, ManzPriezv, ManzMeno, ManzRodeny, ManzTitulPred, ManzTitulZa,
                   DatZmRodStav, OtecRC1, OtecRC2, OtecPriezv, OtecMeno, OtecRodeny, OtecTitulPred, OtecTitulZa,
                   MatkaRC1, MatkaRC2, MatkaPriezv, MatkaMeno, MatkaRodena, MatkaTitulPred, MatkaTitulZa,
                   KodZastupca, Zastupca, DatZmeny, DatUmr, MiestoUmr, TP, PP, ZP, cTP)
SELECT o.RC1, o.RC2, o.TitulPred, o.TitulZa, o.Priezv, o.Meno, o.Rodeny, o.DatNar,
       n.zahr,
       CASE WHEN n.zahr THEN n.cudzina[1] ELSE 'Slovenská republika' END,
       CASE WHEN NOT n.zahr THEN left(n.miesto_okres, 24) END,
       CASE WHEN n.zahr THEN n.cudzina[2] ELSE n.miesto END,
       CASE WHEN o.druh = 'C' THEN left(lower(n.cudzina[1]), 20)
            ELSE pg_temp.pick(ARRAY['slovenská','slovenská','slovenská','slovenská','slovenská','slovenská',
                                    'slovenská','slovenská','slovenská','slovenská','slovenská','slovenská',
                                    'slovenská','maďarská','maďarská','rómska','česká','rusínska',
                                    'ukrajinská', NULL], o.p, 62) END,
       CASE WHEN o.z THEN 'Z' ELSE 'M' END,
       o.RodStav,
       CASE WHEN o.vek >= 18 AND pg_temp.u(o.p, 63) < 0.002 THEN 1 ELSE 0 END,
       CASE WHEN o.vek >= 18 THEN pg_temp.u(o.p, 64) >= 0.003 END,
       o.druh <> 'C',
       CASE WHEN o.druh = 'C' THEN n.cudzina[1] NOT IN ('Ukrajina', 'Spojené štáty americké', 'Kanada',
                                                        'Nórske kráľovstvo', 'Švajčiarska konfederácia',
                                                        'Spojené kráľovstvo Veľkej Británie a Severného Írska')
            ELSE false END,
       CASE WHEN o.druh = 'C' THEN n.cudzina[1] ELSE 'Slovenská republika' END,
       CASE WHEN o.druh <> 'C' AND o.vek >= 15
            THEN 'E' || chr(65 + (o.p % 26)::integer) || lpad((o.p * 7919 % 1000000)::text, 6, '0') END,
       CASE WHEN o.druh <> 'C' AND o.vek >= 15 THEN left('OR PZ ' || g.Okres, 20) END,
       m.RC1, m.RC2, m.Priezv, m.Meno, m.Rodeny, m.TitulPred, m.TitulZa,
       CASE WHEN m.p IS NOT NULL THEN
            least(p.asof, greatest(o.DatNar, m.DatNar) + ((20 + pg_temp.u(least(o.p, m.p), 65) * 12) * 365.25)::integer)
       END,
       f.RC1, f.RC2, f.Priezv, f.Meno, f.Rodeny, f.TitulPred, f.TitulZa,
       mt.RC1, mt.RC2, mt.Priezv, mt.Meno, mt.Rodeny, mt.TitulPred, mt.TitulZa,
       CASE WHEN o.vek < 18 THEN CASE WHEN mt.p IS NOT NULL THEN 2 WHEN f.p IS NOT NULL THEN 1 END END,
       NULL,
       greatest(o.DatNar, p.asof - (pg_temp.u(o.p, 66) * 5 * 365)::integer),
       NULL, NULL,
       o.druh IN ('H', 'B'),
       o.druh = 'P' OR coalesce(ip.pp, false),
       coalesce(ip.zp, false),
       o.druh = 'C'
  FROM g_os o
 CROSS JOIN g_par p
 CROSS JOIN g_obec g
  LEFT JOIN g_rodina r ON r.p = o.p
  LEFT JOIN g_os m ON m.p = r.manz_p
  LEFT JOIN g_os f ON f.p = r.otec_p
  LEFT JOIN g_os mt ON mt.p = r.matka_p
  LEFT JOIN g_tp t ON t.p = o.p
  LEFT JOIN g_ine_pobyty ip ON ip.p = o.p
  LEFT JOIN g_ine i ON i.i = floor(pg_temp.u(o.p, 67) * (SELECT count(*) FROM g_ine))::integer
 CROSS JOIN LATERAL (
      SELECT o.druh = 'C' OR (t.zo_zahr AND NOT t.PrveTP) OR pg_temp.u(o.p, 68) < 0.005 AS zahr,
             pg_temp.cudzina(o.p, 69) AS cudzina,
             CASE WHEN t.PrveTP THEN g.Obec ELSE i.Obec END AS miesto,
             CASE WHEN t.PrveTP THEN g.Okres ELSE i.Okres END AS miesto_okres) n
 WHERE o.druh IN ('H', 'B', 'P', 'C');

-- The deceased: their last permanent residence here, as text.
CREATE TEMP TABLE g_vum ON COMMIT DROP AS
SELECT o.p, o.RC1, o.RC2, o.DatNar, o.DatUmr,
       1 + floor(pg_temp.u(o.p, 70) * (SELECT count(*) FROM g_byt))::integer AS byt,
       pg_temp.u(o.p, 71) < 0.01 AS TP_Bez,
       x.prve AS PrveTP,
       CASE WHEN x.prve THEN least(o.DatUmr, o.DatNar + (pg_temp.u(o.p, 72) * 20)::integer)
            ELSE o.DatNar + 18 * 365 + (pg_temp.u(o.p, 73) * greatest(0, o.DatUmr - o.DatNar - 18 * 365))::integer
       END AS TP_DatPrihl,
       floor(pg_temp.u(o.p, 74) * (SELECT count(*) FROM g_ine))::integer AS odkial
  FROM g_os o
 CROSS JOIN LATERAL (SELECT pg_temp.u(o.p, 75) < 0.4 AS prve) x
 WHERE o.druh = 'U';

-- Ended permanent residences: those who moved away, and a few of today's
-- residents who lived here once before.
CREATE TEMP TABLE g_vtp ON COMMIT DROP AS
SELECT o.p, o.RC1, o.RC2, o.DatNar, x.skonc AS TP_DatSkonc,
       CASE WHEN x.prve THEN least(x.skonc, o.DatNar + (pg_temp.u(o.p, 80) * 20)::integer)
            ELSE o.DatNar + (pg_temp.u(o.p, 81) * (x.skonc - o.DatNar))::integer END AS TP_DatPrihl,
       x.prve AS PrveTP,
       1 + floor(pg_temp.u(o.p, 82) * (SELECT count(*) FROM g_byt))::integer AS byt,
       floor(pg_temp.u(o.p, 83) * (SELECT count(*) FROM g_ine))::integer AS odkial,
       floor(pg_temp.u(o.p, 84) * (SELECT count(*) FROM g_ine))::integer AS kam,
       pg_temp.u(o.p, 85) < 0.12 AS do_zahr
  FROM g_os o
 CROSS JOIN g_par p
 CROSS JOIN LATERAL (SELECT pg_temp.u(o.p, 86) < 0.3 AS prve,
                            greatest(o.DatNar + 30, p.asof - 1 - (pg_temp.u(o.p, 87) * 15 * 365)::integer) AS skonc) x
 WHERE o.druh = 'T'
UNION ALL
SELECT o.p, o.RC1, o.RC2, o.DatNar, x.prihl + 200 + (pg_temp.u(o.p, 88) * (t.DatPrihl - 30 - x.prihl - 200))::integer,
       x.prihl, false, 1 + floor(pg_temp.u(o.p, 82) * (SELECT count(*) FROM g_byt))::integer,
       t.odkial, t.odkial, false
  FROM g_tp t
  JOIN g_os o ON o.p = t.p
 CROSS JOIN LATERAL (SELECT o.DatNar + 18 * 365
                            + (pg_temp.u(o.p, 89) * (t.DatPrihl - o.DatNar - 18 * 365 - 400))::integer AS prihl) x
 WHERE NOT t.PrveTP AND NOT t.TP_Bez AND t.DatPrihl - o.DatNar > 25 * 365 AND pg_temp.u(o.p, 90) < 0.03;

-- Migration reports are numbered per calendar year across arrivals (from
-- 2012) and departures of permanent residents, living or archived.
CREATE TEMP TABLE g_porcis ON COMMIT DROP AS
SELECT e.druh, e.p, e.datum,
       row_number() OVER (PARTITION BY extract(year FROM e.datum) ORDER BY e.datum, e.druh, e.p)::integer AS PorCis
  FROM (SELECT 'TP' AS druh, t.p, t.DatPrihl AS datum FROM g_tp t
         WHERE NOT t.PrveTP AND t.DatPrihl >= DATE '2012-01-01'
        UNION ALL
        SELECT 'UM', u.p, u.TP_DatPrihl FROM g_vum u WHERE NOT u.PrveTP AND u.TP_DatPrihl >= DATE '2012-01-01'
        UNION ALL
        SELECT 'VP', v.p, v.TP_DatPrihl FROM g_vtp v WHERE NOT v.PrveTP AND v.TP_DatPrihl >= DATE '2012-01-01'
        UNION ALL
        SELECT 'VO', v.p, v.TP_DatSkonc FROM g_vtp v WHERE v.TP_DatSkonc >= DATE '2012-01-01') e;
CREATE UNIQUE INDEX ON g_porcis (druh, p, datum);
ANALYZE g_vum, g_vtp, g_porcis;

INSERT INTO TP (RC1, RC2, IdAdresa, CisByt, TP_Bez, DatPrihl, DatSkonc, PrveTP, PrveTPIdx, PrTP_Obec, PrTP_Cast,
                PrTP_Ulica, PrTP_CisDomu, PrTP_CisOrien, PrTP_CisByt, PrTP_Okres, PrTP_Stat, PrTP_PSC, PrTP_Zahr,
                Pozn, DatZmeny, Vzdel, Dovod, PorCis, Suhlas, ZaznamO, PoznI, NevoliEP)
SELECT t.RC1, t.RC2, t.IdAdresa, t.CisByt, t.TP_Bez, t.DatPrihl, NULL, t.PrveTP,
       CASE WHEN t.PrveTP THEN CASE WHEN pg_temp.u(t.p, 91) < 0.005 THEN 1 ELSE 0 END END,
       CASE WHEN NOT t.PrveTP THEN CASE WHEN t.zo_zahr THEN c.cudzina[2] ELSE i.Obec END END,
       NULL,
       CASE WHEN NOT t.PrveTP THEN pg_temp.pick(ARRAY['Hlavná','Školská','Záhradná','Mierová','Nová','SNP',
                                                    'Štúrova','Lipová','Poľná','Družstevná'], t.p, 92) END,
       CASE WHEN NOT t.PrveTP THEN (1 + floor(pg_temp.u(t.p, 93) * 1500))::text END,
       CASE WHEN NOT t.PrveTP AND pg_temp.u(t.p, 94) < 0.6 THEN (1 + floor(pg_temp.u(t.p, 95) * 60))::text END,
       CASE WHEN NOT t.PrveTP AND pg_temp.u(t.p, 96) < 0.4 THEN (1 + floor(pg_temp.u(t.p, 97) * 40))::text END,
       CASE WHEN NOT t.PrveTP AND NOT t.zo_zahr THEN i.Okres END,
       CASE WHEN NOT t.PrveTP THEN CASE WHEN t.zo_zahr THEN c.cudzina[1] ELSE 'Slovenská republika' END END,
       CASE WHEN NOT t.PrveTP AND NOT t.zo_zahr THEN i.PSC END,
       CASE WHEN NOT t.PrveTP THEN t.zo_zahr END,
       CASE WHEN pg_temp.u(t.p, 98) < 0.01 THEN 'Doklad o vlastníctve overený' END,
       t.DatPrihl + (pg_temp.u(t.p, 99) * (p.asof - t.DatPrihl))::integer,
       CASE WHEN pc.p IS NOT NULL THEN CASE WHEN o.vek < 15 THEN 0 ELSE 1 + floor(pg_temp.u(t.p, 100) * 4)::integer END END,
       CASE WHEN pc.p IS NOT NULL THEN floor(power(pg_temp.u(t.p, 101), 1.5) * 10)::integer END,
       pc.PorCis,
       NULL,
       CASE WHEN pg_temp.u(t.p, 102) < 0.02
            THEN 'Záznam o prihlásení na trvalý pobyt, overené podľa listu vlastníctva č. ' || (t.p % 5000) END,
       NULL,
       CASE WHEN pg_temp.u(t.p, 103) < 0.01 THEN true END
  FROM g_tp t
  JOIN g_os o ON o.p = t.p
 CROSS JOIN g_par p
  LEFT JOIN g_ine i ON i.i = t.odkial
  LEFT JOIN g_porcis pc ON pc.druh = 'TP' AND pc.p = t.p
 CROSS JOIN LATERAL (SELECT pg_temp.cudzina(t.p, 104) AS cudzina) c;

-- Temporary residences: of those whose permanent residence is elsewhere, and
-- of some residents at a second dwelling of the town. One in eight has
-- expired and waits to be removed.
INSERT INTO PP (RC1, RC2, IdAdresa, CisByt, DatPrihl, PP_Do, DatSkonc, TP_Obec, TP_Cast, TP_Ulica, TP_CisDomu,
                TP_CisOrien, TP_CisByt, TP_Okres, TP_Stat, TP_Zahr, TP_PSC, Pozn, DatZmeny, Suhlas, ZaznamO, PoznI)
SELECT o.RC1, o.RC2, b.IdAdresa, b.CisByt, d.prihl, d.do_, NULL,
       CASE WHEN t.p IS NULL THEN i.Obec ELSE vlastny.Obec END,
       CASE WHEN t.p IS NOT NULL THEN vlastny.Cast END,
       CASE WHEN t.p IS NULL THEN pg_temp.pick(ARRAY['Hlavná','Školská','Záhradná','Mierová','Nová','SNP',
                                                     'Štúrova','Lipová','Poľná','Družstevná'], o.p, 110)
            ELSE vlastny.Ulica END,
       CASE WHEN t.p IS NULL THEN (1 + floor(pg_temp.u(o.p, 111) * 1500))::text ELSE vlastny.CisDomu::text END,
       CASE WHEN t.p IS NULL THEN (1 + floor(pg_temp.u(o.p, 112) * 60))::text
            ELSE vlastny.CisOrien::text || coalesce(btrim(vlastny.CisOrienZn), '') END,
       CASE WHEN t.p IS NULL THEN NULL ELSE vlastny.CisByt END,
       CASE WHEN t.p IS NULL THEN i.Okres ELSE vlastny.Okres END,
       'Slovenská republika', false,
       CASE WHEN t.p IS NULL THEN i.PSC ELSE vlastny.PSC END,
       NULL, d.prihl, NULL,
       CASE WHEN pg_temp.u(o.p, 113) < 0.05 THEN 'Prechodný pobyt počas štúdia' END,
       NULL
  FROM g_os o
 CROSS JOIN g_par p
  LEFT JOIN g_tp t ON t.p = o.p
  LEFT JOIN g_ine_pobyty ip ON ip.p = o.p
  LEFT JOIN g_byt_txt vlastny ON vlastny.poradie = t.byt
  LEFT JOIN g_ine i ON i.i = floor(pg_temp.u(o.p, 114) * (SELECT count(*) FROM g_ine))::integer
 CROSS JOIN LATERAL (
      -- another dwelling than the person's own
      SELECT 1 + (coalesce(t.byt, 0) + floor(pg_temp.u(o.p, 115) * ((SELECT count(*) FROM g_byt) - 1))::integer)
                 % (SELECT count(*) FROM g_byt) AS byt) x
  JOIN g_byt_txt b ON b.poradie = x.byt
 CROSS JOIN LATERAL (
      SELECT CASE WHEN pg_temp.u(o.p, 116) < 0.125
                  THEN p.asof - 400 - (pg_temp.u(o.p, 117) * 900)::integer
                  ELSE p.asof - (pg_temp.u(o.p, 117) * 1400)::integer END AS prihl) d0
 CROSS JOIN LATERAL (
      SELECT greatest(d0.prihl, o.DatNar + 15 * 365) AS prihl,
             CASE WHEN pg_temp.u(o.p, 116) < 0.125
                  THEN p.asof - 1 - (pg_temp.u(o.p, 118) * 300)::integer
                  ELSE p.asof + 30 + (pg_temp.u(o.p, 118) * 1500)::integer END AS do_) d1
 CROSS JOIN LATERAL (SELECT least(d1.prihl, d1.do_ - 30) AS prihl, d1.do_) d
 WHERE o.druh = 'P' OR ip.pp;

-- Stays abroad of permanent residents.
INSERT INTO ZP (RC1, RC2, Ulica, CisDomu, CisOrien, CisByt, PSC, CastObce, Obec, Okres, Stat, PobytOd, PobytDo,
                DatSkonc, Pozn, DatZmeny, PoznI)
SELECT o.RC1, o.RC2,
       pg_temp.pick(ARRAY['Main Street','Hauptstraße','Church Road','Station Road','Kirchgasse','Rue de la Paix',
                          'Via Roma','High Street'], o.p, 120),
       NULL, (1 + floor(pg_temp.u(o.p, 121) * 200))::text,
       CASE WHEN pg_temp.u(o.p, 122) < 0.5 THEN (1 + floor(pg_temp.u(o.p, 123) * 30))::text END,
       (10000 + floor(pg_temp.u(o.p, 124) * 89999))::text,
       NULL, c.cudzina[2], NULL, c.cudzina[1],
       od, CASE WHEN pg_temp.u(o.p, 125) < 0.7 THEN od + 365 + (pg_temp.u(o.p, 126) * 1800)::integer END,
       NULL, NULL, od, NULL
  FROM g_os o
  JOIN g_ine_pobyty ip ON ip.p = o.p AND ip.zp
 CROSS JOIN g_par p
 CROSS JOIN LATERAL (SELECT pg_temp.cudzina(o.p, 127) AS cudzina,
                            greatest(o.DatNar + 18 * 365, p.asof - (pg_temp.u(o.p, 128) * 2500)::integer) AS od) c;

-- Foreigners with permanent residence; citizens of the Union may vote in
-- municipal and European elections when they ask.
INSERT INTO cTP (RC1, RC2, IdAdresa, CisByt, TP_Bez, Volby, VolbyEP, VolObvSt, ZiadostDna, PrveVolbyEP)
SELECT o.RC1, o.RC2,
       CASE WHEN x.bez THEN (SELECT IdAdresa FROM OcU) ELSE b.IdAdresa END,
       CASE WHEN x.bez THEN NULL ELSE b.CisByt END,
       x.bez,
       x.eu AND pg_temp.u(o.p, 131) < 0.4,
       x.eu AND pg_temp.u(o.p, 132) < 0.2,
       CASE WHEN x.eu AND pg_temp.u(o.p, 132) < 0.2 THEN left('Volebný obvod ' || s.StatObc, 70) END,
       CASE WHEN x.eu AND pg_temp.u(o.p, 131) < 0.4 THEN p.asof - (pg_temp.u(o.p, 133) * 3000)::integer END,
       CASE WHEN x.eu AND pg_temp.u(o.p, 132) < 0.2 THEN pg_temp.pick(ARRAY['2009','2014','2019','2024'], o.p, 134) END
  FROM g_os o
  JOIN Osoby s ON s.RC1 = o.RC1 AND s.RC2 = o.RC2
 CROSS JOIN g_par p
  JOIN g_byt_txt b ON b.poradie = 1 + floor(pg_temp.u(o.p, 135) * (SELECT count(*) FROM g_byt))::integer
 CROSS JOIN LATERAL (SELECT pg_temp.u(o.p, 136) < 0.05 AS bez, coalesce(s.ObcanEU, false) AS eu) x
 WHERE o.druh = 'C';

-- Removal records -------------------------------------------------------------
-- Each is the person block of 46 columns, then the residence that ended.

-- The person as a removal record repeats it: today's row for those still in
-- the register, a made-up one for the others (the late spouses of the widowed
-- with the widow's names).
CREATE TEMP TABLE g_blok ON COMMIT DROP AS
SELECT s.RC1, s.RC2, s.TitulPred, s.TitulZa, s.Priezv, s.Meno, s.Rodeny, s.DatNar, s.ZahrNar, s.StatNar,
       s.OkresNar, s.MiestoNar, s.Narodnost, s.Pohlavie, s.RodStav, s.DatUmr, s.MiestoUmr, s.Svojpravny, s.Trest,
       s.ObcanSR, s.COP, s.VydalOP, s.ManzRC1, s.ManzRC2, s.ManzPriezv, s.ManzMeno, s.ManzRodeny,
       s.ManzTitulPred, s.ManzTitulZa, s.DatZmRodStav, s.OtecRC1, s.OtecRC2, s.OtecPriezv, s.OtecMeno,
       s.OtecRodeny, s.OtecTitulPred, s.OtecTitulZa, s.MatkaRC1, s.MatkaRC2, s.MatkaPriezv, s.MatkaMeno,
       s.MatkaRodena, s.MatkaTitulPred, s.MatkaTitulZa, s.KodZastupca, s.Zastupca
  FROM g_os o JOIN Osoby s ON s.RC1 = o.RC1 AND s.RC2 = o.RC2
 WHERE o.druh = 'H'
UNION ALL
SELECT o.RC1, o.RC2, o.TitulPred, o.TitulZa, o.Priezv, o.Meno, o.Rodeny, o.DatNar, false,
       'Slovenská republika', left(i.Okres, 24), i.Obec,
       pg_temp.pick(ARRAY['slovenská','slovenská','slovenská','slovenská','slovenská','slovenská','maďarská',
                          'rómska','česká', NULL], o.p, 140),
       CASE WHEN o.z THEN 'Z' ELSE 'M' END, o.RodStav, o.DatUmr,
       CASE WHEN o.DatUmr IS NOT NULL THEN
            CASE WHEN pg_temp.u(o.p, 141) < 0.6 THEN g.Obec ELSE i.Obec END END,
       true, 0, true,
       CASE WHEN o.vek >= 15 THEN 'E' || chr(65 + (o.p % 26)::integer) || lpad((o.p * 7919 % 1000000)::text, 6, '0') END,
       CASE WHEN o.vek >= 15 THEN left('OR PZ ' || g.Okres, 20) END,
       w.RC1, w.RC2, w.Priezv, w.Meno, w.Rodeny, w.TitulPred, w.TitulZa,
       CASE WHEN w.p IS NOT NULL THEN least(o.DatUmr, greatest(o.DatNar, w.DatNar) + 25 * 365) END,
       NULL, NULL, NULL, NULL, NULL, NULL, NULL,
       NULL, NULL, NULL, NULL, NULL, NULL, NULL,
       NULL, NULL
  FROM g_os o
 CROSS JOIN g_obec g
  JOIN g_ine i ON i.i = floor(pg_temp.u(o.p, 142) * (SELECT count(*) FROM g_ine))::integer
  LEFT JOIN g_vdova v ON o.druh = 'U' AND v.w = o.p - (SELECT base FROM g_druh WHERE druh = 'U')
  LEFT JOIN g_os w ON w.p = v.p
 WHERE o.druh IN ('U', 'T', 'R');
CREATE UNIQUE INDEX ON g_blok (RC1, RC2);

INSERT INTO VyradUM (
    RC1, RC2, TitulPred, TitulZa, Priezv, Meno, Rodeny, DatNar, ZahrNar, StatNar, OkresNar,
    MiestoNar, Narodnost, Pohlavie, RodStav, DatUmr, MiestoUmr, Svojpravny, Trest, ObcanSR, COP,
    VydalOP, ManzRC1, ManzRC2, ManzPriezv, ManzMeno, ManzRodeny, ManzTitulPred, ManzTitulZa,
    DatZmRodStav, OtecRC1, OtecRC2, OtecPriezv, OtecMeno, OtecRodeny, OtecTitulPred, OtecTitulZa,
    MatkaRC1, MatkaRC2, MatkaPriezv, MatkaMeno, MatkaRodena, MatkaTitulPred, MatkaTitulZa,
    KodZastupca, Zastupca, TP_DatPrihl, TP_Bez, TP_Obec, TP_Cast, TP_Ulica, TP_CisDomu, TP_CisOrien,
    TP_CisOrienZn, TP_CisByt, TP_PSC, TP_PCD, TP_Okres, PrveTP, PrveTPIdx, PrTP_Obec, PrTP_Cast,
    PrTP_Ulica, PrTP_CisDomu, PrTP_CisOrien, PrTP_CisByt, PrTP_Okres, PrTP_Stat, PrTP_PSC,
    PrTP_Zahr, DatZmeny, TP_Pozn, Vzdel, Dovod, PorCis, Adopcia, Suhlas, ZaznamO, PoznI, NevoliEP)
SELECT b.*,
       u.TP_DatPrihl, u.TP_Bez, t.Obec,
       CASE WHEN NOT u.TP_Bez THEN t.Cast END, CASE WHEN NOT u.TP_Bez THEN t.Ulica END,
       CASE WHEN NOT u.TP_Bez THEN t.CisDomu END, CASE WHEN NOT u.TP_Bez THEN t.CisOrien END,
       CASE WHEN NOT u.TP_Bez THEN t.CisOrienZn END, CASE WHEN NOT u.TP_Bez THEN t.CisByt END,
       CASE WHEN NOT u.TP_Bez THEN t.PSC END, CASE WHEN NOT u.TP_Bez THEN t.PCD END, t.Okres,
       u.PrveTP, CASE WHEN u.PrveTP THEN 0 END,
       CASE WHEN NOT u.PrveTP THEN i.Obec END, NULL,
       CASE WHEN NOT u.PrveTP THEN pg_temp.pick(ARRAY['Hlavná','Školská','Nová','SNP','Lipová'], u.p, 143) END,
       CASE WHEN NOT u.PrveTP THEN (1 + floor(pg_temp.u(u.p, 144) * 1500))::text END,
       NULL, NULL,
       CASE WHEN NOT u.PrveTP THEN i.Okres END,
       CASE WHEN NOT u.PrveTP THEN 'Slovenská republika' END,
       CASE WHEN NOT u.PrveTP THEN i.PSC END,
       CASE WHEN NOT u.PrveTP THEN false END,
       u.DatUmr, NULL,
       CASE WHEN pc.p IS NOT NULL THEN 1 + floor(pg_temp.u(u.p, 145) * 4)::integer END,
       CASE WHEN pc.p IS NOT NULL THEN floor(power(pg_temp.u(u.p, 146), 1.5) * 10)::integer END,
       pc.PorCis,
       NULL, NULL,
       CASE WHEN pg_temp.u(u.p, 147) < 0.05 THEN 'Úmrtie ohlásené matričným úradom dňa ' || to_char(u.DatUmr + 3, 'DD.MM.YYYY') END,
       NULL, NULL
  FROM g_vum u
  JOIN g_blok b ON b.RC1 = u.RC1 AND b.RC2 = u.RC2
  JOIN g_byt_txt t ON t.poradie = u.byt
  JOIN g_ine i ON i.i = u.odkial
  LEFT JOIN g_porcis pc ON pc.druh = 'UM' AND pc.p = u.p;

INSERT INTO VyradTP (
    RC1, RC2, TitulPred, TitulZa, Priezv, Meno, Rodeny, DatNar, ZahrNar, StatNar, OkresNar,
    MiestoNar, Narodnost, Pohlavie, RodStav, DatUmr, MiestoUmr, Svojpravny, Trest, ObcanSR, COP,
    VydalOP, ManzRC1, ManzRC2, ManzPriezv, ManzMeno, ManzRodeny, ManzTitulPred, ManzTitulZa,
    DatZmRodStav, OtecRC1, OtecRC2, OtecPriezv, OtecMeno, OtecRodeny, OtecTitulPred, OtecTitulZa,
    MatkaRC1, MatkaRC2, MatkaPriezv, MatkaMeno, MatkaRodena, MatkaTitulPred, MatkaTitulZa,
    KodZastupca, Zastupca, TP_DatPrihl, TP_DatSkonc, TP_Bez, TP_Obec, TP_Cast, TP_Ulica, TP_CisDomu,
    TP_CisOrien, TP_CisOrienZn, TP_CisByt, TP_PSC, TP_PCD, TP_Okres, PrveTP, PrveTPIdx, PrTP_Obec,
    PrTP_Cast, PrTP_Ulica, PrTP_CisDomu, PrTP_CisOrien, PrTP_CisByt, PrTP_Okres, PrTP_Stat,
    PrTP_PSC, PrTP_Zahr, NvTP_Obec, NvTP_Cast, NvTP_Ulica, NvTP_CisDomu, NvTP_CisOrien, NvTP_CisByt,
    NvTP_Okres, NvTP_Stat, NvTP_PSC, NvTP_Zahr, DatZmeny, TP_Pozn, Vzdel_Prist, Dovod_Prist,
    PorCis_Prist, Vzdel_Odst, Dovod_Odst, PorCis_Odst, Adopcia, Suhlas, ZaznamO, PoznI, NevoliEP)
SELECT b.*,
       v.TP_DatPrihl, v.TP_DatSkonc, false,
       t.Obec, t.Cast, t.Ulica, t.CisDomu, t.CisOrien, t.CisOrienZn, t.CisByt, t.PSC, t.PCD, t.Okres,
       v.PrveTP, CASE WHEN v.PrveTP THEN 0 END,
       CASE WHEN NOT v.PrveTP THEN i.Obec END, NULL,
       CASE WHEN NOT v.PrveTP THEN pg_temp.pick(ARRAY['Hlavná','Školská','Nová','SNP','Lipová'], v.p, 150) END,
       CASE WHEN NOT v.PrveTP THEN (1 + floor(pg_temp.u(v.p, 151) * 1500))::text END,
       NULL, NULL,
       CASE WHEN NOT v.PrveTP THEN i.Okres END,
       CASE WHEN NOT v.PrveTP THEN 'Slovenská republika' END,
       CASE WHEN NOT v.PrveTP THEN i.PSC END,
       CASE WHEN NOT v.PrveTP THEN false END,
       -- where they went
       CASE WHEN v.do_zahr THEN c.cudzina[2] ELSE k.Obec END,
       NULL,
       CASE WHEN v.do_zahr THEN NULL ELSE pg_temp.pick(ARRAY['Hlavná','Školská','Nová','SNP','Lipová','Mierová'], v.p, 152) END,
       CASE WHEN v.do_zahr THEN NULL ELSE (1 + floor(pg_temp.u(v.p, 153) * 1500))::text END,
       CASE WHEN pg_temp.u(v.p, 154) < 0.5 THEN (1 + floor(pg_temp.u(v.p, 155) * 60))::text END,
       NULL,
       CASE WHEN v.do_zahr THEN NULL ELSE k.Okres END,
       CASE WHEN v.do_zahr THEN c.cudzina[1] ELSE 'Slovenská republika' END,
       CASE WHEN v.do_zahr THEN NULL ELSE k.PSC END,
       v.do_zahr,
       v.TP_DatSkonc, NULL,
       CASE WHEN pp.p IS NOT NULL THEN 1 + floor(pg_temp.u(v.p, 156) * 4)::integer END,
       CASE WHEN pp.p IS NOT NULL THEN floor(power(pg_temp.u(v.p, 157), 1.5) * 10)::integer END,
       pp.PorCis,
       CASE WHEN po.p IS NOT NULL THEN CASE WHEN b.DatNar > v.TP_DatSkonc - 15 * 365 THEN 0
                                            ELSE 1 + floor(pg_temp.u(v.p, 158) * 4)::integer END END,
       CASE WHEN po.p IS NOT NULL THEN floor(power(pg_temp.u(v.p, 159), 1.5) * 10)::integer END,
       po.PorCis,
       CASE WHEN pg_temp.u(v.p, 160) < 0.003 THEN true END,
       NULL, NULL, NULL, NULL
  FROM g_vtp v
  JOIN g_blok b ON b.RC1 = v.RC1 AND b.RC2 = v.RC2
  JOIN g_byt_txt t ON t.poradie = v.byt
  JOIN g_ine i ON i.i = v.odkial
  JOIN g_ine k ON k.i = v.kam
  LEFT JOIN g_porcis pp ON pp.druh = 'VP' AND pp.p = v.p AND pp.datum = v.TP_DatPrihl
  LEFT JOIN g_porcis po ON po.druh = 'VO' AND po.p = v.p AND po.datum = v.TP_DatSkonc
 CROSS JOIN LATERAL (SELECT pg_temp.cudzina(v.p, 161) AS cudzina) c;

-- Ended temporary residences: of those who left, and of some of today's
-- residents.
INSERT INTO VyradPP (
    RC1, RC2, TitulPred, TitulZa, Priezv, Meno, Rodeny, DatNar, ZahrNar, StatNar, OkresNar,
    MiestoNar, Narodnost, Pohlavie, RodStav, DatUmr, MiestoUmr, Svojpravny, Trest, ObcanSR, COP,
    VydalOP, ManzRC1, ManzRC2, ManzPriezv, ManzMeno, ManzRodeny, ManzTitulPred, ManzTitulZa,
    DatZmRodStav, OtecRC1, OtecRC2, OtecPriezv, OtecMeno, OtecRodeny, OtecTitulPred, OtecTitulZa,
    MatkaRC1, MatkaRC2, MatkaPriezv, MatkaMeno, MatkaRodena, MatkaTitulPred, MatkaTitulZa,
    KodZastupca, Zastupca, PP_DatPrihl, PP_Do, PP_DatSkonc, PP_Obec, PP_Cast, PP_Ulica, PP_CisDomu,
    PP_CisOrien, PP_CisOrienZn, PP_CisByt, PP_Okres, PP_PSC, PP_PCD, TP_Obec, TP_Cast, TP_Ulica,
    TP_CisDomu, TP_CisOrien, TP_CisByt, TP_Okres, TP_Stat, TP_PSC, TP_Zahr, DatZmeny, PP_Pozn,
    Adopcia, Suhlas, ZaznamO, PoznI)
SELECT b.*,
       d.prihl, d.prihl + 365 + (pg_temp.u(x.p, 170) * 1000)::integer, d.skonc,
       t.Obec, t.Cast, t.Ulica, t.CisDomu, t.CisOrien, t.CisOrienZn, t.CisByt, t.Okres, t.PSC, t.PCD,
       CASE WHEN v.poradie IS NULL THEN i.Obec ELSE v.Obec END,
       CASE WHEN v.poradie IS NOT NULL THEN v.Cast END,
       CASE WHEN v.poradie IS NULL THEN pg_temp.pick(ARRAY['Hlavná','Školská','Nová','SNP','Lipová'], x.p, 171)
            ELSE v.Ulica END,
       CASE WHEN v.poradie IS NULL THEN (1 + floor(pg_temp.u(x.p, 172) * 1500))::text ELSE v.CisDomu::text END,
       CASE WHEN v.poradie IS NULL THEN NULL ELSE v.CisOrien::text END,
       CASE WHEN v.poradie IS NULL THEN NULL ELSE v.CisByt END,
       CASE WHEN v.poradie IS NULL THEN i.Okres ELSE v.Okres END,
       'Slovenská republika',
       CASE WHEN v.poradie IS NULL THEN i.PSC ELSE v.PSC END,
       false,
       d.skonc, NULL, NULL, NULL, NULL, NULL
  FROM (SELECT o.p, o.RC1, o.RC2, NULL::bigint AS byt FROM g_os o WHERE o.druh = 'R'
        UNION ALL
        SELECT t.p, t.RC1, t.RC2, t.byt FROM g_tp t JOIN g_os o ON o.p = t.p
         WHERE o.vek >= 20 AND NOT t.TP_Bez
           AND pg_temp.u(t.p, 173) < (SELECT n_vpp * 0.3 / greatest(1, n) FROM g_par)) x
  JOIN g_blok b ON b.RC1 = x.RC1 AND b.RC2 = x.RC2
  LEFT JOIN g_byt_txt v ON v.poradie = x.byt
  JOIN g_byt_txt t ON t.poradie = 1 + (coalesce(x.byt, 0) + floor(pg_temp.u(x.p, 174) * ((SELECT count(*) FROM g_byt) - 1))::integer)
                                  % (SELECT count(*) FROM g_byt)
  JOIN g_ine i ON i.i = floor(pg_temp.u(x.p, 175) * (SELECT count(*) FROM g_ine))::integer
 CROSS JOIN g_par p
 CROSS JOIN LATERAL (
      SELECT greatest(b.DatNar + 15 * 365, p.asof - 300 - (pg_temp.u(x.p, 176) * 4000)::integer) AS prihl) d0
 CROSS JOIN LATERAL (
      SELECT d0.prihl AS prihl,
             least(p.asof - 1, d0.prihl + 60 + (pg_temp.u(x.p, 177) * 900)::integer) AS skonc) d;

-- Ended stays abroad of today's permanent residents.
INSERT INTO VyradZP (
    RC1, RC2, TitulPred, TitulZa, Priezv, Meno, Rodeny, DatNar, ZahrNar, StatNar, OkresNar,
    MiestoNar, Narodnost, Pohlavie, RodStav, DatUmr, MiestoUmr, Svojpravny, Trest, ObcanSR, COP,
    VydalOP, ManzRC1, ManzRC2, ManzPriezv, ManzMeno, ManzRodeny, ManzTitulPred, ManzTitulZa,
    DatZmRodStav, OtecRC1, OtecRC2, OtecPriezv, OtecMeno, OtecRodeny, OtecTitulPred, OtecTitulZa,
    MatkaRC1, MatkaRC2, MatkaPriezv, MatkaMeno, MatkaRodena, MatkaTitulPred, MatkaTitulZa,
    KodZastupca, Zastupca, ZP_PobytOd, ZP_PobytDo, ZP_DatSkonc, ZP_Obec, ZP_Stat, TP_Obec, TP_Cast,
    TP_Ulica, TP_CisDomu, TP_CisOrien, TP_CisOrienZn, TP_CisByt, TP_PSC, TP_PCD, TP_Stat, TP_Okres,
    TP_Bez, DatZmeny, ZP_Pozn, Adopcia, PoznI)
SELECT b.*,
       d.od, CASE WHEN pg_temp.u(t.p, 180) < 0.7 THEN d.od + 365 + (pg_temp.u(t.p, 181) * 1000)::integer END,
       d.skonc, c.cudzina[2], c.cudzina[1],
       v.Obec,
       CASE WHEN NOT t.TP_Bez THEN v.Cast END, CASE WHEN NOT t.TP_Bez THEN v.Ulica END,
       CASE WHEN NOT t.TP_Bez THEN v.CisDomu END, CASE WHEN NOT t.TP_Bez THEN v.CisOrien END,
       CASE WHEN NOT t.TP_Bez THEN v.CisOrienZn END, CASE WHEN NOT t.TP_Bez THEN v.CisByt END,
       CASE WHEN NOT t.TP_Bez THEN v.PSC END, CASE WHEN NOT t.TP_Bez THEN v.PCD END,
       'Slovenská republika', v.Okres, t.TP_Bez,
       d.skonc, NULL, NULL, NULL
  FROM g_tp t
  JOIN g_os o ON o.p = t.p
  JOIN g_blok b ON b.RC1 = t.RC1 AND b.RC2 = t.RC2
  JOIN g_byt_txt v ON v.poradie = coalesce(t.byt, 1)
 CROSS JOIN g_par p
 CROSS JOIN LATERAL (SELECT pg_temp.cudzina(t.p, 182) AS cudzina) c
 CROSS JOIN LATERAL (
      SELECT greatest(o.DatNar + 18 * 365, p.asof - 500 - (pg_temp.u(t.p, 183) * 4500)::integer) AS od) d0
 CROSS JOIN LATERAL (
      SELECT d0.od, least(p.asof - 1, d0.od + 120 + (pg_temp.u(t.p, 184) * 1400)::integer) AS skonc) d
 WHERE o.vek >= 20 AND pg_temp.u(t.p, 185) < (SELECT n_vzp::float8 / greatest(1, n) FROM g_par);

-- School attendance of the children: kindergarten, primary school from six,
-- secondary school from fifteen (with the primary school before it).
INSERT INTO PSD (RC1, RC2, ObdOd, Druh, Rucne, KodSko, Nazov, Obec, Ulica, PSC, Stat, Zahr, Poznamka)
SELECT o.RC1, o.RC2, make_date(extract(year FROM o.DatNar)::integer + s.od, 9, 1), s.druh,
       false, k.KodSko, k.Nazov, k.Obec, k.Ulica, k.PSC, 'Slovenská republika', false, NULL
  FROM g_os o
 CROSS JOIN LATERAL (VALUES (3, 0, 'MS'), (6, 1, 'ZS'), (15, 2, 'SOS')) s(od, druh, typ)
 CROSS JOIN LATERAL (
      SELECT x.KodSko, x.Nazov, x.Obec, x.Ulica, x.PSC
        FROM g_skoly x
       WHERE x.DruhSk = s.typ OR (s.typ = 'SOS' AND x.DruhSk = 'GYM')
       ORDER BY pg_temp.u(o.p * 10 + x.i, 190) LIMIT 1) k
 WHERE o.druh = 'H' AND o.rola = 'C'
   AND o.vek BETWEEN 3 AND 19
   AND CASE s.druh WHEN 0 THEN o.vek < 6 WHEN 1 THEN o.vek >= 6 ELSE o.vek >= 15 END;

-- Voter cards of past elections, about two voters in a hundred each time.
INSERT INTO VPreukaz (DruhVolby, DatumVolby, RC1, RC2, TitulPred, TitulZa, Priezv, Meno, Rodeny, DatNar, ObcanSR,
                      TP_Bez, TP_Obec, TP_Cast, TP_Ulica, TP_CisDomu, TP_CisOrien, TP_CisOrienZn, TP_CisByt,
                      TP_PSC, TP_PCD, TP_Okres, Okrsok, CisloPreukazu, DatumVydania)
SELECT e.druh, e.datum, s.RC1, s.RC2, s.TitulPred, s.TitulZa, s.Priezv, s.Meno, s.Rodeny, s.DatNar, s.ObcanSR,
       t.TP_Bez, g.Obec,
       CASE WHEN NOT t.TP_Bez THEN v.Cast END, CASE WHEN NOT t.TP_Bez THEN v.Ulica END,
       CASE WHEN NOT t.TP_Bez THEN v.CisDomu END, CASE WHEN NOT t.TP_Bez THEN v.CisOrien END,
       CASE WHEN NOT t.TP_Bez THEN v.CisOrienZn END, CASE WHEN NOT t.TP_Bez THEN v.CisByt END,
       CASE WHEN NOT t.TP_Bez THEN v.PSC END, CASE WHEN NOT t.TP_Bez THEN v.PCD END,
       g.Okres, a.Okrsok,
       lpad((row_number() OVER (PARTITION BY e.druh, e.datum ORDER BY t.p))::text, 6, '0'),
       e.datum - 2 - (pg_temp.u(t.p * 10 + e.druh, 195) * 25)::integer
  FROM (VALUES (1, DATE '2023-09-30'), (4, DATE '2024-03-23'), (5, DATE '2024-06-08')) e(druh, datum)
 CROSS JOIN g_tp t
  JOIN g_os o ON o.p = t.p
  JOIN Osoby s ON s.RC1 = t.RC1 AND s.RC2 = t.RC2
  JOIN Adresy a ON a.IdAdresa = t.IdAdresa
  LEFT JOIN g_byt_txt v ON v.poradie = t.byt
 CROSS JOIN g_obec g
 WHERE e.datum < (SELECT asof FROM g_par)
   AND o.DatNar <= e.datum - 18 * 365
   AND pg_temp.u(t.p * 10 + e.druh, 196) < 0.02;

SELECT sp_enabletriggers(NULL, NULL, TRUE, 0);

ANALYZE OcU, Ulice, CastiObc, Budovy, Adresy, TP, PP, Osoby, ZP, cTP, VyradUM, VyradTP, VyradPP, VyradZP,
        PSD, Okrsky, VPreukaz, Okr_Def;
