-- Lookups of a person, a residence, an address, the current user and the
-- register's size, on a small register. Text columns are compared as text
-- (trailing blanks of char columns carry no meaning).
SELECT plan(34);

-- The code lists, read through the link from this database's own tables.
\ir setup/codelists_here.sql
INSERT INTO public.okresy (idokres, nazsks, akr) VALUES ('203', 'Trnava', 'TT');
INSERT INTO public.obce (idobce, nazpls, nazsks, idokres, idkraj) VALUES
    ('TEST01', 'Testová Obec', 'Testová', '203', '2');

-- The register, written with the table rules off so that each lookup is seen
-- on exactly these rows (some of them break the rules on purpose).
DO $$ BEGIN PERFORM sp_disabletriggers(NULL, NULL, TRUE, 0); END $$;

INSERT INTO OcU (KodObce, IdAdresa) VALUES ('TEST01', 1);
INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0001', 'Dolná');
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0001', 'Hlavná', '0001');
INSERT INTO Adresy (IdAdresa, IdObce, IdCObce, CisDomu, IdUlice, CisOrien, CisOrienZn, PSC, PCD, Okrsok) VALUES
    (1, 'TEST01', '0001', 5,    '0001', NULL, NULL, '91701', 'P1', 2),   -- the office
    (2, 'TEST01', '0001', 1250, '0001', 3,    'a',  '91701', 'P2', 1),
    (3, 'TEST01', '0001', 12,   NULL,   NULL, NULL, '91702', NULL, 1);

INSERT INTO Osoby (RC1, RC2, Priezv, Meno, TitulPred, DatNar, DatUmr, ObcanSR, Trest,
                   MatkaRC1, MatkaRC2, OtecRC1, OtecRC2, KodZastupca, Zastupca, TP, PP, ZP, cTP) VALUES
    -- a child represented by the mother, with all four kinds of residence rows
    ('100101', '1111', 'Malý',     'Ján',   NULL,   '2010-01-01', NULL, true,  0,
     '800101', '2222', NULL, NULL, 2, 'Uložený text', true, true, true, false),
    ('800101', '2222', 'Malá',     'Mária', 'Ing.', '1980-01-01', NULL, true,  0,
     NULL, NULL, NULL, NULL, NULL, NULL, true, false, false, false),
    -- represented by someone named in the text
    ('100202', '2222', 'Iný',      'Peter', NULL,   '2010-02-02', NULL, true,  1,
     NULL, NULL, NULL, NULL, 3, 'Opatrovník', true, false, false, false),
    -- a permanent residence without an address
    ('300101', '3333', 'Bezdomný', 'Karol', NULL,   '1930-01-01', NULL, true,  0,
     NULL, NULL, NULL, NULL, NULL, NULL, true, false, false, false),
    -- temporary residence only
    ('450101', '4444', 'Prechodný', 'Jozef', NULL,  '1945-01-01', NULL, true,  0,
     NULL, NULL, NULL, NULL, NULL, NULL, false, true, false, false),
    -- a stay abroad without a permanent residence
    ('600101', '6666', 'Cestovateľ', 'Adam', NULL,  '1960-01-01', NULL, true,  0,
     NULL, NULL, NULL, NULL, NULL, NULL, false, false, true, false),
    -- foreigners, with an address and without
    ('700101', '5555', 'Smith',    'John',  NULL,   '1970-01-01', NULL, false, 0,
     NULL, NULL, NULL, NULL, NULL, NULL, false, false, false, true),
    ('700202', '5555', 'Doe',      'Jane',  NULL,   '1970-02-02', NULL, false, 0,
     NULL, NULL, NULL, NULL, NULL, NULL, false, false, false, true),
    -- flags that name a residence the tables do not hold
    ('900101', '8888', 'Stratený', 'Ivan',  NULL,   '1990-01-01', NULL, true,  0,
     NULL, NULL, NULL, NULL, NULL, NULL, true, false, false, false),
    ('900202', '8888', 'Hosť',     'Eva',   NULL,   '1990-02-02', NULL, true,  0,
     NULL, NULL, NULL, NULL, NULL, NULL, false, true, false, false);

INSERT INTO TP (RC1, RC2, IdAdresa, CisByt, TP_Bez, DatPrihl, PrveTP, PrveTPIdx, PrTP_Obec, PrTP_CisDomu,
                Pozn, Vzdel, Dovod, PorCis, Suhlas, NevoliEP) VALUES
    ('100101', '1111', 2, '7',  false, '2010-01-05', true,  0,    NULL,        NULL, 'pozn', 1, 2, 4, 'áno', true),
    ('800101', '2222', 2, '7',  false, '2000-01-01', false, NULL, 'Nitra',     '12', NULL,   NULL, NULL, NULL, NULL, NULL),
    ('100202', '2222', 3, NULL, false, '2010-02-05', true,  0,    NULL,        NULL, NULL,   NULL, NULL, NULL, NULL, NULL),
    ('300101', '3333', 1, '9',  true,  '2020-01-01', false, NULL, 'Trnava',    '1',  NULL,   NULL, NULL, NULL, NULL, NULL);
INSERT INTO PP (RC1, RC2, IdAdresa, CisByt, DatPrihl, PP_Do, TP_Obec, TP_Cast, TP_CisDomu, TP_Ulica,
                TP_CisOrien, TP_CisByt, TP_PSC, TP_Okres, TP_Stat, TP_Zahr, Pozn) VALUES
    ('100101', '1111', 3, '1', '2020-01-01', '2030-01-01', 'Testová Obec', 'Dolná', '1250', 'Hlavná',
     '3a', '7', '91701', 'Trnava', 'Slovenská republika', false, 'na chate'),
    ('450101', '4444', 2, NULL, '2021-01-01', '2031-01-01', 'Žilina', 'Centrum', '22', 'Mariánska',
     '5b', '2', '01001', 'Žilina', 'Slovenská republika', false, NULL);
INSERT INTO ZP (RC1, RC2, Obec, Stat, PobytOd, PobytDo, Pozn, PoznI) VALUES
    ('100101', '1111', 'Wien', 'Rakúsko', '2022-01-01', '2023-01-01', 'štúdium', 'interná');
-- the referential rules refuse a stay abroad without a permanent residence;
-- one left behind by older data is written past them
SET session_replication_role = replica;
INSERT INTO ZP (RC1, RC2, Obec, Stat, PobytOd) VALUES ('600101', '6666', 'Praha', 'Česko', '2022-01-01');
RESET session_replication_role;
INSERT INTO cTP (RC1, RC2, IdAdresa, CisByt, TP_Bez, Volby, VolbyEP, VolObvSt, ZiadostDna, PrveVolbyEP) VALUES
    ('700101', '5555', 2, '4', false, true, false, 'Wien 1', '2019-05-05', '2019'),
    ('700202', '5555', 1, '5', true,  NULL, NULL,  NULL,     NULL,         NULL);

-- No longer in Osoby: deceased, and moved away twice
INSERT INTO VyradUM (RC1, RC2, Priezv, Meno, TitulZa, DatNar, DatUmr, TP_Bez, TP_Obec, TP_Cast,
                     TP_Ulica, TP_CisDomu, TP_CisOrien, TP_CisOrienZn, TP_CisByt, TP_PSC) VALUES
    ('200101', '2020', 'Zosnulý', 'Ladislav', 'CSc.', '1920-01-01', '2020-01-01', false, 'Testová Obec', 'Dolná',
     'Hlavná', 1250, 3, 'a', '7', '91701');
INSERT INTO VyradTP (RC1, RC2, Priezv, Meno, DatNar, TP_DatPrihl, TP_DatSkonc, TP_Bez,
                     NvTP_Obec, NvTP_Cast, NvTP_CisDomu, NvTP_Ulica, NvTP_CisOrien, NvTP_CisByt,
                     NvTP_PSC, NvTP_Stat, NvTP_Zahr) VALUES
    ('210101', '2121', 'Odídený', 'Juraj', '1921-01-01', '2000-01-01', '2019-01-01', true,
     'Stará', NULL, '1', NULL, NULL, NULL, '11111', 'Slovenská republika', false),
    ('210101', '2121', 'Odídený', 'Juraj', '1921-01-01', '2019-02-01', '2021-01-01', true,
     'Wien', 'Innere Stadt', '10', 'Ring', '2', '3', '1010', 'Rakúsko', true),
    ('210101', '2121', 'Odídený', 'Juraj', '1921-01-01', '1990-01-01', '1995-01-01', true,
     'Najstaršia', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);

DO $$ BEGIN PERFORM sp_enabletriggers(NULL, NULL, TRUE, 0); END $$;


-- GetObcan -------------------------------------------------------------------

SELECT results_eq(
    $$SELECT priezv::text, meno::text, datnar, obcansr, trest, matkarc1::text, matkarc2::text, kodzastupca,
             zastupca::text FROM GetObcan('100101', '1111', false)$$,
    $$VALUES ('Malý', 'Ján', '2010-01-01'::date, true, 0::smallint, '800101', '2222', 2::smallint,
              'Ing. Mária Malá, Hlavná 1250/3a, 91701  Testová Obec')$$,
    'GetObcan: the person; a representative named by code 2 is the mother, by name and address');
SELECT is((SELECT zastupca::text FROM GetObcan('100202', '2222', false)), 'Opatrovník',
          'GetObcan: any other representative code gives the stored text');
SELECT is((SELECT count(*)::integer FROM GetObcan('100101', '1111', true)), 1,
          'GetObcan: Silent does not hide a person that exists');

-- The residence lookups --------------------------------------------------------

SELECT results_eq(
    $$SELECT tp_je, tp_idadresa, tp_bez, tp_obec::text, tp_nazcobce::text, tp_cisdomu, tp_nazulica::text,
             tp_cisorien, tp_cisorienzn::text, tp_cisbyt::text, tp_pcd::text, tp_psc::text, tp_okres::text,
             tp_datprihl, tp_stat::text, tp_zahr, prvetp, prvetpidx, tp_pozn::text, vzdel, dovod, porcis,
             suhlas, nevoliep
        FROM GetObcanTP('100101', '1111', false)$$,
    $$VALUES (true, 2::smallint, false, 'Testová Obec', 'Dolná', 1250, 'Hlavná',
              3, 'a', '7', 'P2', '91701', 'Trnava',
              '2010-01-05'::date, 'Slovenská republika', false, true, 0::smallint, 'pozn', 1::smallint,
              2::smallint, 4, 'áno', true)$$,
    'GetObcanTP: the residence with its address');
SELECT results_eq(
    $$SELECT tp_idadresa, tp_bez, tp_obec::text, tp_okres::text, tp_nazcobce, tp_cisdomu, tp_nazulica,
             tp_cisorien, tp_cisorienzn, tp_cisbyt, tp_pcd, tp_psc, prtp_obec::text, prtp_cisdomu::text
        FROM GetObcanTP('300101', '3333', false)$$,
    $$VALUES (1::smallint, true, 'Testová Obec', 'Trnava', NULL::char, NULL::integer, NULL::char,
              NULL::integer, NULL::char, NULL::char, NULL::char, NULL::char, 'Trnava', '1')$$,
    'GetObcanTP without an address: the municipality and district of the code, no street, numbers or flat');

SELECT results_eq(
    $$SELECT pp_je, pp_idadresa, pp_obec::text, pp_nazcobce::text, pp_cisdomu, pp_nazulica::text,
             pp_cisorien, pp_cisbyt::text, pp_psc::text, pp_okres::text, pp_datprihl, pp_do, tp_je,
             tp_obec::text, tp_nazcobce::text, tp_cisdomu::text, tp_nazulica::text, tp_cisorienall::text,
             tp_cisbyt::text, tp_psc::text, tp_okres::text, tp_stat::text, tp_zahr, pp_pozn::text
        FROM GetObcanPP('100101', '1111', false)$$,
    $$VALUES (true, 3::smallint, 'Testová Obec', 'Dolná', 12, '', NULL::integer, '1', '91702', 'Trnava',
              '2020-01-01'::date, '2030-01-01'::date, true,
              'Testová Obec', 'Dolná', '1250', 'Hlavná', '3a', '7', '91701', 'Trnava', 'Slovenská republika',
              false, 'na chate')$$,
    'GetObcanPP: the temporary address, the copy of the permanent one, TP_Je True with a permanent residence');
SELECT results_eq(
    $$SELECT pp_idadresa, tp_je, tp_obec::text, tp_cisorienall::text FROM GetObcanPP('450101', '4444', false)$$,
    $$VALUES (2::smallint, NULL::boolean, 'Žilina', '5b')$$,
    'GetObcanPP: TP_Je is null without a permanent residence');

SELECT results_eq(
    $$SELECT tp_je, zp_je, zp_obec::text, zp_stat::text, zp_pobytod, zp_pobytdo, zp_pozn::text, tp_obec::text,
             tp_nazcobce::text, tp_cisdomu, tp_nazulica::text, tp_cisorien, tp_cisorienzn::text, tp_cisbyt::text,
             tp_psc::text, tp_pcd::text, tp_okres::text, tp_stat::text, tp_bez, tp_zahr, pozni
        FROM GetObcanZP('100101', '1111', false)$$,
    $$VALUES (NULL::boolean, true, 'Wien', 'Rakúsko', '2022-01-01'::date, '2023-01-01'::date, 'štúdium',
              'Testová Obec', 'Dolná', 1250, 'Hlavná', 3, 'a', '7', '91701', 'P2', 'Trnava',
              'Slovenská republika', false, false, 'interná')$$,
    'GetObcanZP: the stay with the permanent address; TP_Je stays null');

SELECT results_eq(
    $$SELECT tp_je, tp_idadresa, tp_bez, tp_obec::text, tp_nazcobce::text, tp_cisdomu, tp_cisorien,
             tp_cisbyt::text, tp_okres::text, volby, volbyep, volobvst::text, ziadostdna, prvevolbyep::text
        FROM GetObcanCTP('700101', '5555', false)$$,
    $$VALUES (NULL::boolean, 2::smallint, false, 'Testová Obec', 'Dolná', 1250, 3, '4', 'Trnava',
              true, false, 'Wien 1', '2019-05-05'::date, '2019')$$,
    'GetObcanCTP: the foreigner''s address and voter data; TP_Je stays null');
SELECT results_eq(
    $$SELECT tp_bez, tp_obec::text, tp_okres::text, tp_cisdomu, tp_cisbyt FROM GetObcanCTP('700202', '5555', false)$$,
    $$VALUES (true, 'Testová Obec', 'Trnava', NULL::integer, NULL::char)$$,
    'GetObcanCTP without an address: the municipality and district of the code, no numbers or flat');

-- Refusals: the code, the exact text with the birth number trimmed; with
-- Silent, no refusal and no row.
CREATE TEMPORARY TABLE refusal (call text, code text, message text);
INSERT INTO refusal VALUES
    ('GetObcan(''999999'', ''99  '', %s)', 'R2501',
     'Osoba s rodným eíslom 999999/99 v databáze nenájdená'),
    ('GetObcanTP(''450101'', ''4444'', %s)', 'R2502',
     'Osoba s rodným eíslom 450101/4444 nie je prihlásená na trvalý pobyt v obci'),
    ('GetObcanPP(''300101'', ''3333'', %s)', 'R2502',
     'Osoba s rodným eíslom 300101/3333 nie je prihlásená na prechodný pobyt v obci'),
    -- a stay abroad without a permanent residence: the permanent one is missed first
    ('GetObcanZP(''600101'', ''6666'', %s)', 'R2502',
     'Osoba s rodným eíslom 600101/6666 nie je prihlásená na trvalý pobyt v obci'),
    ('GetObcanZP(''300101'', ''3333'', %s)', 'R2503',
     'Osoba s rodným eíslom 300101/3333 nemá ohlásený prechodný pobyt v zahranieí'),
    ('GetObcanCTP(''100101'', ''1111'', %s)', 'R2502',
     'Osoba s rodným eíslom 100101/1111 nie je prihlásená na trvalý pobyt v obci');

SELECT throws_ok(format('SELECT * FROM ' || call, silent), code, message,
                 format('%s: %s', format(call, silent), code))
  FROM refusal, (VALUES ('false'), ('NULL')) s(silent);
SELECT is_empty(format('SELECT * FROM ' || call, 'true'), format(call, 'true') || ': no refusal, no row')
  FROM refusal;

-- GetDanovnik ------------------------------------------------------------------

SELECT results_eq(
    $$SELECT d.rc, g.priezv::text, g.meno::text, g.titulpred::text, g.titulza::text, g.datnar, g.datumr,
             g.tp_bez, g.tp_obec::text, g.tp_nazcobce::text, g.tp_cisdomu::text, g.tp_nazulica::text,
             g.tp_cisorien::text, g.tp_cisbyt::text, g.tp_psc::text, g.tp_stat::text, g.tp_zahr, g.dbt::text
        FROM (VALUES
            (1, '100101/1111', '100101', '1111', true),
            (2, '800101/2222 UpdAdr False', '800101', '2222', false),
            (3, '300101/3333', '300101', '3333', true),
            (4, '450101/4444', '450101', '4444', true),
            (5, '700101/5555', '700101', '5555', true),
            (6, '900101/8888', '900101', '8888', true),
            (7, '900202/8888', '900202', '8888', true),
            (8, '200101/2020', '200101', '2020', false),
            (9, '210101/2121', '210101', '2121', true),
            (10, '999999/9999', '999999', '9999', true)) d(n, rc, rc1, rc2, upd)
        CROSS JOIN LATERAL GetDanovnik(d.rc1, d.rc2, d.upd) g
       ORDER BY d.n$$,
    $$VALUES
        -- permanent residence: numbers as text, the letter after the number
        ('100101/1111', 'Malý', 'Ján', NULL, NULL, '2010-01-01'::date, NULL::date,
         false, 'Testová Obec', 'Dolná', '1250', 'Hlavná', '3a', '7', '91701', 'Slovenská republika', false, 'TP'),
        ('800101/2222 UpdAdr False', 'Malá', 'Mária', 'Ing.', NULL, '1980-01-01', NULL,
         NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'Osoby'),
        -- without an address: the office's address, empty text for missing numbers
        ('300101/3333', 'Bezdomný', 'Karol', NULL, NULL, '1930-01-01', NULL,
         true, 'Testová Obec', 'Dolná', '5', 'Hlavná', '', '9', '91701', 'Slovenská republika', false, 'TP'),
        -- temporary residence only: the permanent address the row keeps
        ('450101/4444', 'Prechodný', 'Jozef', NULL, NULL, '1945-01-01', NULL,
         false, 'Žilina', 'Centrum', '22', 'Mariánska', '5b', '2', '01001', 'Slovenská republika', false, 'PP'),
        ('700101/5555', 'Smith', 'John', NULL, NULL, '1970-01-01', NULL,
         false, 'Testová Obec', 'Dolná', '1250', 'Hlavná', '3a', '4', '91701', 'Slovenská republika', false, 'cTP'),
        -- a flag without its row: no address, and the later kinds are not tried
        ('900101/8888', 'Stratený', 'Ivan', NULL, NULL, '1990-01-01', NULL,
         NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, ''),
        ('900202/8888', 'Hosť', 'Eva', NULL, NULL, '1990-02-02', NULL,
         NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, ''),
        -- deceased: the death record, whatever UpdAdr says
        ('200101/2020', 'Zosnulý', 'Ladislav', NULL, 'CSc.', '1920-01-01', '2020-01-01',
         false, 'Testová Obec', 'Dolná', '1250', 'Hlavná', '3a', '7', '91701', 'Slovenská republika', false,
         'VyradUM'),
        -- moved away: the address moved to, from the latest ended residence
        ('210101/2121', 'Odídený', 'Juraj', NULL, NULL, '1921-01-01', NULL,
         false, 'Wien', 'Innere Stadt', '10', 'Ring', '2', '3', '1010', 'Rakúsko', true, 'VyradTP'),
        ('999999/9999', NULL, NULL, NULL, NULL, NULL, NULL,
         NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '')$$,
    'GetDanovnik: one row from the current person, the death record, the latest ended residence or nothing');

-- GetAdresa, GetPocty ------------------------------------------------------------

SELECT results_eq(
    $$SELECT obec::text, "cast"::text, ulica::text, cisdomu, cisorien, cisorienzn::text, psc::text,
             okres::text, stat::text
        FROM GetAdresa(2)$$,
    $$VALUES ('Testová Obec', 'Dolná', 'Hlavná', 1250, 3, 'a', '91701', 'Trnava', 'Slovenská republika')$$,
    'GetAdresa: the address with its names');
SELECT is_empty('SELECT * FROM GetAdresa(99)', 'GetAdresa: no row for an unknown address');

-- 4 permanent, 2 temporary of whom one has no permanent residence, 2 foreigners
SELECT results_eq('SELECT * FROM GetPocty()', $$VALUES (4, 2, 5, 2)$$,
                  'GetPocty: permanent, temporary, inhabitants counted once, foreigners');

-- GetUser ------------------------------------------------------------------------
-- Roles are server-wide: the probes live in a transaction that is rolled back,
-- and the answers are carried out of it in psql variables. The lookup is
-- asked in each probe's own session identity.
SELECT results_eq('SELECT username::text, isadmin, isbackup, ispublic, ispower FROM GetUser()',
                  $$VALUES ('AdsSys', true, true, true, true)$$,
                  'GetUser: the administrator has every right');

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
    CREATE ROLE lookups_probe_power LOGIN IN ROLE "Power", "DB:Backup";
    CREATE ROLE lookups_probe_locked LOGIN CONNECTION LIMIT 0 IN ROLE "Power", "DB:Admin";
    CREATE ROLE lookups_probe_plain LOGIN;
    CREATE ROLE lookups_probe_nologin NOLOGIN IN ROLE "Power";
    -- a user of the database is one that it admits
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO lookups_probe_power, lookups_probe_locked, '
                   'lookups_probe_plain, lookups_probe_nologin', current_database());
    GRANT EXECUTE ON FUNCTION GetUser() TO PUBLIC;
    GRANT SELECT ON v_Users TO PUBLIC;
END $$;
CREATE FUNCTION pg_temp.user_flags(who text) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
    flags text;
BEGIN
    EXECUTE format('SET SESSION AUTHORIZATION %I', who);
    SELECT format('%s %s %s %s %s', u.username::text, u.isadmin, u.isbackup, u.ispublic, u.ispower)
      INTO flags FROM GetUser() u;
    RESET SESSION AUTHORIZATION;
    RETURN flags;
END $$;
SELECT string_agg(pg_temp.user_flags(n), '; ' ORDER BY n) AS probe_flags
  FROM unnest(ARRAY['lookups_probe_locked', 'lookups_probe_nologin', 'lookups_probe_plain',
                    'lookups_probe_power']) n \gset
ROLLBACK;
SELECT is(:'probe_flags'::text,
          'lookups_probe_locked f f f f; '
          'lookups_probe_nologin f f f f; '
          'lookups_probe_plain f f t f; '
          'lookups_probe_power f t t t',
          'GetUser: the groups of the login; a locked user and one the dictionary does not list have no right');

SELECT * FROM finish();
