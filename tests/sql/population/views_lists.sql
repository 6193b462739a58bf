-- The lookup and list views on a small register: code lists seen through the
-- link, addresses, residents, archived residences and users.
SELECT plan(25);

-- The code lists, read through the link from this database's own tables.
\ir setup/codelists_here.sql

INSERT INTO public.kraje (idkraj, nazkraj, nazsks, akr, datkp) VALUES
    ('1', 'Bratislavský kraj', 'Bratislavský', 'BA', NULL),
    ('2', 'Trnavský kraj', 'Trnavský', 'TT', NULL),
    ('3', 'Zrušený kraj', 'Zrušený', 'ZR', '31.12.1995'),
    ('4', 'Nitriansky kraj', 'Nitriansky', 'NR', ''),
    ('9', 'Cudzina', 'Cudzina', 'XX', NULL);
INSERT INTO public.okresy (idokres, nazsks, akr, datkp) VALUES
    ('101', 'Bratislava I', 'BA', NULL),
    ('203', 'Trnava', 'TT', NULL),
    ('204', 'Zrušený', 'ZR', '31.12.1995'),
    ('999', 'Cudzina', 'XX', NULL);
INSERT INTO public.obce (idobce, nazpls, nazsks, idokres, idkraj, mesto1, psc, datkp) VALUES
    ('TEST01', 'Testová Obec', 'Testová', '203', '2', '2', '91701', NULL),
    ('TEST02', 'Susedné Mesto', 'Susedné', '203', '2', '1', '91702', NULL),
    ('999999', 'Cudzina', 'Cudzina', '999', '9', '2', NULL, NULL);
INSERT INTO public.posty (psc, dposta) VALUES ('91701', 'Trnava 1');
INSERT INTO public.katuz (idku, nazsks, idobce, datkp) VALUES
    ('800001', 'Testové', 'TEST01', NULL),
    ('899999', 'Neznáme', 'TEST01', NULL),
    ('800002', 'Zrušené', 'TEST01', '31.12.1995');
INSERT INTO public.skoly (kodsko, snazov, nazov) VALUES ('000000001', 'ZŠ Krátka', 'Základná škola Krátka');

-- The register, written with the table rules off so that each view is seen on
-- exactly these rows.
DO $$ BEGIN PERFORM sp_disabletriggers(NULL, NULL, TRUE, 0); END $$;

INSERT INTO OcU (KodObce, IdAdresa, KodSkoZ) VALUES ('TEST01', 1, '000000001');
-- A part without a name and one with an empty name: an archived residence
-- without a part matches both.
INSERT INTO CastiObc (IdCObce, NazCObce, TrPor) VALUES
    ('0001', 'Dolná', 2), ('0002', 'Horná', 1), ('0003', NULL, 7), ('0004', '', 5);
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0001', 'Hlavná', '0001');
INSERT INTO Adresy (IdAdresa, IdObce, IdCObce, CisDomu, IdUlice, CisOrien, CisOrienZn, PSC, IdKU, Okrsok) VALUES
    (1, 'TEST01', '0001', 1,  '0001', 3,    'a',  '91701', '800001', 2),   -- the office
    (2, 'TEST01', '0002', 20, NULL,   NULL, NULL, '91701', NULL,     1),   -- no street
    (3, 'TEST01', '0003', 30, NULL,   NULL, NULL, NULL,    NULL,     1),   -- nor a named part
    -- more entrances of the building of address 2
    (4, 'TEST01', '0002', 20, '0001', 10,   NULL, NULL,    NULL,     1),
    (5, 'TEST01', '0002', 20, NULL,   2,    'b',  NULL,    NULL,     1),
    (6, 'TEST01', '0002', 20, '0001', 1,    NULL, NULL,    '800001', 1);
INSERT INTO Budovy (IdObce, IdCObce, CisDomu) VALUES
    ('TEST01', '0001', 1), ('TEST01', '0002', 20), ('TEST01', '0003', 99);
INSERT INTO Okrsky (Okrsok, NazVolM, NazVolMMen, IdAdresa) VALUES (1, 'Škola', '  ', 2), (2, 'Úrad', 'Hivatal', 1);

INSERT INTO Osoby (RC1, RC2, Priezv, Meno, DatNar, ObcanSR, TP, PP, ZP, cTP) VALUES
    ('800101', '1111', 'Novák',     'Ján',   '1980-01-01', true,  true,  true,  true,  false),  -- both residences
    ('800202', '2222', 'Bezdomný',  'Peter', '1980-02-02', true,  true,  false, false, false),  -- without an address
    ('800303', '3333', 'Prechodná', 'Eva',   '1980-03-03', true,  false, true,  false, false),  -- temporary only
    ('800404', '4444', 'Smith',     'John',  '1980-04-04', false, false, false, false, true);   -- foreigner
INSERT INTO TP (RC1, RC2, IdAdresa, CisByt, TP_Bez, DatPrihl) VALUES
    ('800101', '1111', 2, '12a', false, '2010-01-01'),
    ('800202', '2222', 1, NULL,  true,  '2011-01-01');
INSERT INTO PP (RC1, RC2, IdAdresa, CisByt, DatPrihl, PP_Do) VALUES
    ('800101', '1111', 1, NULL, '2015-01-01', current_date + 30),
    ('800303', '3333', 2, '1',  '2015-01-01', current_date - 1);
INSERT INTO ZP (RC1, RC2, Obec, Stat, PobytOd, PobytDo) VALUES
    ('800101', '1111', 'Wien', 'Rakúsko', '2020-01-01', NULL);
INSERT INTO cTP (RC1, RC2, IdAdresa, CisByt, TP_Bez, Volby) VALUES ('800404', '4444', 2, '3', false, true);

INSERT INTO VyradTP (RC1, RC2, Priezv, Meno, DatNar, TP_DatPrihl, TP_DatSkonc, TP_Bez,
                     TP_Obec, TP_Cast, TP_Ulica, TP_CisDomu, TP_CisOrien, TP_CisOrienZn, TP_CisByt) VALUES
    ('700101', '1000', 'Odídený', 'A', '1970-01-01', '2000-01-01', '2001-01-01', false,
     'Testová Obec', 'Zaniknutá', NULL, 5, NULL, NULL, NULL),
    ('700101', '1000', 'Odídený', 'A', '1970-01-01', '2002-01-01', '2003-01-01', false,
     'Testová Obec', 'Horná', 'Hlavná', 7, 3, 'b', '4'),
    ('700101', '1000', 'Odídený', 'A', '1970-01-01', '2004-01-01', '2005-01-01', false,
     'Testová Obec', NULL, NULL, 9, NULL, NULL, NULL),
    ('700101', '1000', 'Odídený', 'A', '1970-01-01', '2006-01-01', '2007-01-01', true,
     'Testová Obec', 'Horná', 'Hlavná', 7, 3, 'b', '4');


-- Code lists
SELECT results_eq(
    $$SELECT idkraj::text, nazkraj::text FROM v_StatCis_Kraje ORDER BY 1$$,
    $$VALUES ('1', 'Bratislavský kraj'), ('2', 'Trnavský kraj'), ('4', 'Nitriansky kraj')$$,
    'v_StatCis_Kraje: regions without an end date (null or blank), without the placeholder 9');
SELECT results_eq(
    $$SELECT idokres::text, nazsks::text, idkraj::text, nazkraj::text FROM v_StatCis_Okresy ORDER BY 1$$,
    $$VALUES ('101', 'Bratislava I', '1', 'Bratislavský kraj'), ('203', 'Trnava', '2', 'Trnavský kraj')$$,
    'v_StatCis_Okresy: each valid district in the region of its first character, without 999');
SELECT results_eq(
    $$SELECT idobce::text, obec::text, okres::text FROM v_StatCis_Obce ORDER BY 1$$,
    $$VALUES ('TEST01', 'Testová Obec', 'Trnava'), ('TEST02', 'Susedné Mesto', 'Trnava')$$,
    'v_StatCis_Obce: municipalities with their district, without 999999');
SELECT results_eq(
    $$SELECT idobce::text, statut, kraj::text, dposta::text FROM v_StatCis_Obce_Detail ORDER BY 1$$,
    $$VALUES ('999999', 'Obec', 'Cudzina', NULL), ('TEST01', 'Obec', 'Trnavský', 'Trnava 1'),
             ('TEST02', 'Mesto', 'Trnavský', NULL)$$,
    'v_StatCis_Obce_Detail: every municipality, town or not, with region and post office');
SELECT results_eq(
    $$SELECT idku::text, obec::text, okres::text FROM v_StatCis_KatUz ORDER BY 1$$,
    $$VALUES ('800001', 'Testová', 'Trnava')$$,
    'v_StatCis_KatUz: valid cadastral areas without 899999, with the municipality''s short name');

-- Addresses
SELECT results_eq(
    $$SELECT idadresa, adresa, cobce_obec::text, nazcobce::text, obec::text, okres::text,
             posta::text, kunazov::text
        FROM v_Adresy WHERE idadresa <= 3 ORDER BY 1$$,
    $$VALUES (1, 'Hlavná 3a', 'Dolná', 'Dolná', 'Testová Obec', 'Trnava', 'Trnava 1', 'Testové'),
             (2, '',          'Horná', 'Horná', 'Testová Obec', 'Trnava', 'Trnava 1', NULL),
             (3, '',          'Testová Obec', '', 'Testová Obec', 'Trnava', NULL, NULL)$$,
    'v_Adresy: without a street the address line is empty and the part, or else the municipality, names the place');
SELECT results_eq(
    $$SELECT idadresa, csup, corien, corienzn FROM v_Adresy_IdAdr WHERE idadresa <= 5 ORDER BY 1$$,
    $$VALUES (1, '1', '3', 'a'), (2, '20', '', ''), (3, '30', '', ''), (4, '20', '10', ''), (5, '20', '2', 'b')$$,
    'v_Adresy_IdAdr: numbers as text, empty when missing');
SELECT results_eq(
    $$SELECT idadresa, pocettp, pocetpp FROM v_Adresy_Pocty WHERE idadresa <= 4 ORDER BY 1$$,
    $$VALUES (1, 0, 1), (2, 1, 1), (3, 0, 0), (4, 0, 0)$$,
    'v_Adresy_Pocty: a residence without an address does not count at the office''s address');
SELECT results_eq(
    $$SELECT okrsok::integer, nazvolm_men::text, nazulica_men::text, nazcobce_men::text, obec_men::text
        FROM v_Okrsky_Men ORDER BY 1$$,
    $$VALUES (1, 'Škola', '', 'Horná', 'Testová Obec'), (2, 'Hivatal', 'Hlavná', 'Dolná', 'Testová Obec')$$,
    'v_Okrsky_Men: blank minority names fall back to the official ones');
SELECT results_eq(
    $$SELECT idcobce::text, cisdomu, okres::text, kraj::text, obec::text, nazcobce::text, nazulica::text,
             cisorien::text, kunazov::text
        FROM v_Karta_Budovy ORDER BY 1, 2$$,
    $$VALUES ('0001', 1,  'Trnava', 'Trnavský', 'Testová Obec', 'Dolná', 'Hlavná', '3a', 'Testové'),
             ('0002', 20, 'Trnava', 'Trnavský', 'Testová Obec', 'Horná', 'Hlavná', '1, 10, 2b', 'Testové'),
             ('0003', 99, 'Trnava', 'Trnavský', 'Testová Obec', NULL, '', '', '')$$,
    'v_Karta_Budovy: district, region, the first entrance''s street and area, the entrances in text order');
SELECT results_eq(
    $$SELECT nazulica::text, cisorien::text, kunazov::text FROM v_Karta_Budovy ORDER BY idcobce, cisdomu$$,
    $$SELECT Budova_Ulica(IdCObce, CisDomu)::text, Vchody(IdCObce, CisDomu::text)::text,
             Budova_KatUz(IdCObce, CisDomu)::text
        FROM Budovy ORDER BY IdCObce, CisDomu$$,
    'v_Karta_Budovy: street, entrances and cadastral area as Budova_Ulica, Vchody and Budova_KatUz give them');

-- The municipality's settings: a row without settings shows the defaults
UPDATE OcU SET OkrskyDef = NULL, Obyv512_Od = NULL, Obyv512Deti_Od = NULL, Mensiny = NULL,
               SkoCudzB = NULL, BytCislo = NULL;
SELECT results_eq(
    $$SELECT okrskydef, obyv512_od::text, obyv512deti_od::text, mensiny, skocudzb, bytcislo,
             zs::text, adrexist, nazulica::text, obec::text, statut, obecpsc::text
        FROM v_OcU$$,
    $$VALUES (0::smallint, '2012', '2016', false, false, false,
              'ZŠ Krátka', true, 'Hlavná', 'Testová Obec', 'Obec', '91701')$$,
    'v_OcU: unset settings show 0, "2012", "2016" and False; the school by its short name');
UPDATE OcU SET SkoNazT = 1, IdAdresa = 99;
SELECT results_eq(
    $$SELECT zs::text, adrexist, idadresa::integer, nazulica::text FROM v_OcU$$,
    $$VALUES ('Základná škola Krátka', false, 99, NULL)$$,
    'v_OcU: the school''s full name with SkoNazT 1; an office address that does not exist');
UPDATE OcU SET SkoNazT = 0, IdAdresa = 1;

-- Residents
SELECT results_eq(
    $$SELECT rc, tp_bez, cobce_obec::text, idadresa::integer, cisdomu, adresa, nazcobce::text, cisbyti,
             obec::text
        FROM v_TP ORDER BY rc1$$,
    $$VALUES ('800101/1111', false, 'Horná', 2, 20, '', 'Horná', 12, 'Testová Obec'),
             ('800202/2222', true, 'Testová Obec', NULL, NULL, NULL, NULL, NULL, 'Testová Obec')$$,
    'v_TP: a resident without an address shows the office''s municipality and no address');
SELECT results_eq(
    $$SELECT rc1::text, idadresa::integer FROM v_TP_PP_NoTP_Bez ORDER BY 1, 2$$,
    $$VALUES ('800101', 1), ('800101', 2), ('800303', 2)$$,
    'v_TP_PP_NoTP_Bez: both residences of a person, none without an address');
SELECT results_eq(
    $$SELECT rc1::text, count(*)::integer FROM v_TP_PP GROUP BY 1 ORDER BY 1$$,
    $$VALUES ('800101', 2), ('800202', 1), ('800303', 1)$$,
    'v_TP_PP: a person with both residences twice');
SELECT results_eq(
    $$SELECT rc1::text, cobce_obec::text FROM v_TP_PP_Dist ORDER BY 1$$,
    $$VALUES ('800101', 'Horná'), ('800202', 'Testová Obec'), ('800303', 'Horná')$$,
    'v_TP_PP_Dist: every inhabitant once, at the permanent address when there is one');
SELECT results_eq(
    $$SELECT rc1::text, tp, pp, zp FROM v_TP_PP_cTP_Dist ORDER BY 1$$,
    $$VALUES ('800101', true, true, true), ('800202', true, false, false),
             ('800303', false, true, false), ('800404', false, false, false)$$,
    'v_TP_PP_cTP_Dist: every inhabitant and foreigner once');
SELECT results_eq(
    $$SELECT rc1::text, nepl FROM v_PP ORDER BY 1$$,
    $$VALUES ('800101', false), ('800303', true)$$,
    'v_PP: Nepl once the end date has passed');
SELECT results_eq(
    $$SELECT rc, nepl, castul_cdomu::text FROM v_PP_Hromadne ORDER BY 1$$,
    $$VALUES ('800101/1111', false, 'Hlavná 1/3a'), ('800303/3333', true, 'Horná 20')$$,
    'v_PP_Hromadne: the address line falls back to the part without a street');
SELECT results_eq(
    $$SELECT rc, nepl, tp, vek FROM v_ZP$$,
    $$VALUES ('800101/1111', false, true, extract(year FROM age(current_date, '1980-01-01'::date))::integer)$$,
    'v_ZP: no end date is not expired');
SELECT results_eq(
    $$SELECT rc1::text, pobyt FROM v_RC_Pobyt ORDER BY 1, 2$$,
    $$VALUES ('800101', 'PP'), ('800101', 'TP'), ('800202', 'TP'), ('800303', 'PP')$$,
    'v_RC_Pobyt: one row per residence');

-- Archived residences
SELECT results_eq(
    $$SELECT datprihl, trpor::integer, cobce_obec::text, cisdomu, adresa, cisbyti FROM v_VyradTP ORDER BY datprihl$$,
    $$VALUES ('2000-01-01'::date, 0, 'Zaniknutá', 5, '', 0),
             ('2002-01-01', 1, 'Horná', 7, 'Hlavná 3b', 4),
             ('2004-01-01', 5, 'Testová Obec', 9, '', 0),
             ('2006-01-01', 1, 'Testová Obec', NULL, NULL, NULL)$$,
    'v_VyradTP: a vanished part sorts as 0, an unnamed one is listed once, no address without one');

-- Users. Roles are server-wide: the probes are made in a transaction that is
-- rolled back, and their flags are carried out of it in psql variables.
BEGIN;
DO $$
DECLARE
    g text;
BEGIN
    FOREACH g IN ARRAY ARRAY['DB:Admin', 'DB:Backup', 'Power'] LOOP
        IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = g) THEN
            EXECUTE format('CREATE ROLE %I NOLOGIN', g);
        END IF;
    END LOOP;
    CREATE ROLE views_probe_power LOGIN IN ROLE "Power";
    CREATE ROLE views_probe_admin LOGIN IN ROLE "Power", "DB:Admin", "DB:Backup";
    CREATE ROLE views_probe_plain LOGIN;
    CREATE ROLE views_probe_locked LOGIN CONNECTION LIMIT 0;
    -- a user of the database is one that it admits
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO views_probe_power, views_probe_admin, '
                   'views_probe_plain, views_probe_locked', current_database());
END $$;
SELECT string_agg(format('%s %s %s %s %s %s', name, logins_disabled, isadmin, isbackup, ispower, ispublic),
                  '; ' ORDER BY name) AS probe_flags
  FROM v_Users WHERE name LIKE 'views\_probe\_%' \gset
SELECT format('%s %s %s %s %s', name, logins_disabled, isadmin, isbackup, ispower) AS adssys_flags
  FROM v_Users WHERE name = 'AdsSys' \gset
ROLLBACK;
SELECT is(:'probe_flags'::text,
          'views_probe_admin f t t t t; '
          'views_probe_locked t f f f t; '
          'views_probe_plain f f f f t; '
          'views_probe_power f f f t t',
          'v_Users: the flags follow the groups; every user is public; a locked one is disabled');
SELECT is(:'adssys_flags'::text, 'AdsSys f t t t', 'v_Users: the administrator holds every group right');

SELECT * FROM finish();
