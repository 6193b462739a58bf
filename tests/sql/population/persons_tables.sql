-- Persons and residence tables: layout, tags, properties, field rules,
-- triggers and the referential rules whose child is one of them.
SELECT plan(34);

-- Column layout written the way the register documents it: "Name Type, ...".
CREATE FUNCTION pg_temp.layout(t regclass) RETURNS text LANGUAGE sql STABLE AS $$
    SELECT string_agg(a.attname || ' ' ||
                      CASE a.atttypid
                          WHEN 'bpchar'::regtype   THEN 'char(' || (a.atttypmod - 4) || ')'
                          WHEN 'boolean'::regtype  THEN 'logical'
                          WHEN 'smallint'::regtype THEN 'short'
                          WHEN 'text'::regtype     THEN 'memo'
                          ELSE format_type(a.atttypid, a.atttypmod)
                      END, ', ' ORDER BY a.attnum)
      FROM pg_attribute a
     WHERE a.attrelid = t AND a.attnum > 0 AND NOT a.attisdropped
$$;

SELECT is(pg_temp.layout('tp'), lower(
    'RC1 Char(6), RC2 Char(4), IdAdresa Short, CisByt Char(3), TP_Bez Logical, DatPrihl Date, DatSkonc Date, PrveTP Logical, PrveTPIdx Short, PrTP_Obec Char(50), PrTP_Cast Char(40), PrTP_Ulica Char(30), PrTP_CisDomu Char(5), PrTP_CisOrien Char(5), PrTP_CisByt Char(3), PrTP_Okres Char(30), PrTP_Stat Char(70), PrTP_PSC Char(6), PrTP_Zahr Logical, Pozn Char(100), DatZmeny Date, Vzdel Short, Dovod Short, PorCis Integer, Suhlas Memo, ZaznamO Memo, PoznI Memo, NevoliEP Logical'),
    'TP: columns in order and types');
SELECT is(pg_temp.layout('pp'), lower(
    'RC1 Char(6), RC2 Char(4), IdAdresa Integer, CisByt Char(3), DatPrihl Date, PP_Do Date, DatSkonc Date, TP_Obec Char(50), TP_Cast Char(40), TP_Ulica Char(30), TP_CisDomu Char(5), TP_CisOrien Char(5), TP_CisByt Char(3), TP_Okres Char(30), TP_Stat Char(70), TP_Zahr Logical, TP_PSC Char(6), Pozn Char(100), DatZmeny Date, Suhlas Memo, ZaznamO Memo, PoznI Memo'),
    'PP: columns in order and types');
SELECT is(pg_temp.layout('osoby'), lower(
    'RC1 Char(6), RC2 Char(4), TitulPred Char(10), TitulZa Char(10), Priezv Char(36), Meno Char(24), Rodeny Char(36), DatNar Date, ZahrNar Logical, StatNar Char(70), OkresNar Char(24), MiestoNar Char(50), Narodnost Char(20), Pohlavie Char(1), RodStav Char(1), Trest Short, Svojpravny Logical, ObcanSR Logical, ObcanEU Logical, StatObc Char(70), COP Char(10), VydalOP Char(20), ManzRC1 Char(6), ManzRC2 Char(4), ManzPriezv Char(36), ManzMeno Char(24), ManzRodeny Char(36), ManzTitulPred Char(10), ManzTitulZa Char(10), DatZmRodStav Date, OtecRC1 Char(6), OtecRC2 Char(4), OtecPriezv Char(36), OtecMeno Char(24), OtecRodeny Char(36), OtecTitulPred Char(10), OtecTitulZa Char(10), MatkaRC1 Char(6), MatkaRC2 Char(4), MatkaPriezv Char(36), MatkaMeno Char(24), MatkaRodena Char(36), MatkaTitulPred Char(10), MatkaTitulZa Char(10), KodZastupca Short, Zastupca Char(100), DatZmeny Date, DatUmr Date, MiestoUmr Char(50), TP Logical, PP Logical, ZP Logical, cTP Logical'),
    'Osoby: columns in order and types');
SELECT is(pg_temp.layout('zp'), lower(
    'RC1 Char(6), RC2 Char(4), Ulica Char(30), CisDomu Char(5), CisOrien Char(5), CisByt Char(3), PSC Char(6), CastObce Char(50), Obec Char(50), Okres Char(30), Stat Char(70), PobytOd Date, PobytDo Date, DatSkonc Date, Pozn Char(100), DatZmeny Date, PoznI Memo'),
    'ZP: columns in order and types');
SELECT is(pg_temp.layout('ctp'), lower(
    'RC1 Char(6), RC2 Char(4), IdAdresa Short, CisByt Char(3), TP_Bez Logical, Volby Logical, VolbyEP Logical, VolObvSt Char(70), ZiadostDna Date, PrveVolbyEP Char(4)'),
    'cTP: columns in order and types');

-- Every tag: its index, key columns, whether it is unique and what carries it.
SELECT results_eq(
    $$SELECT c.relname::text COLLATE "default", i.indrelid::regclass::text,
             (SELECT string_agg(a.attname, ';' ORDER BY k.ord) COLLATE "default"
                FROM unnest(i.indkey) WITH ORDINALITY k(attnum, ord)
                JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum),
             i.indisunique, i.indnullsnotdistinct, coalesce(con.contype::text, 'index')
        FROM pg_index i
        JOIN pg_class c ON c.oid = i.indexrelid
        LEFT JOIN pg_constraint con ON con.conindid = i.indexrelid AND con.contype IN ('p', 'u')
       WHERE i.indrelid IN ('tp'::regclass, 'pp'::regclass, 'osoby'::regclass,
                            'zp'::regclass, 'ctp'::regclass)
       ORDER BY 1$$,
    $$VALUES ('ctp_idadresa', 'ctp', 'idadresa', false, false, 'index'),
             ('ctp_idx_rc', 'ctp', 'rc1;rc2', true, false, 'p'),
             ('ix_tp_rok_porcis', 'tp', 'porcis', false, false, 'index'),
             ('osoby_osoby_manzrc', 'osoby', 'manzrc1;manzrc2', false, false, 'index'),
             ('osoby_osoby_matkarc', 'osoby', 'matkarc1;matkarc2', false, false, 'index'),
             ('osoby_osoby_meno', 'osoby', 'priezv;meno', false, false, 'index'),
             ('osoby_osoby_otecrc', 'osoby', 'otecrc1;otecrc2', false, false, 'index'),
             ('osoby_osoby_rc', 'osoby', 'rc1;rc2', true, false, 'p'),
             ('pp_idadresa', 'pp', 'idadresa', false, false, 'index'),
             ('pp_idx_rc', 'pp', 'rc1;rc2', true, false, 'p'),
             ('tp_idadresa', 'tp', 'idadresa', false, false, 'index'),
             ('tp_idx_rc', 'tp', 'rc1;rc2', true, false, 'p'),
             ('zp_idx_rc', 'zp', 'rc1;rc2', true, true, 'u')$$,
    'the five tables have exactly their tags; ZP''s key may be null, once');

SELECT results_eq(
    $$SELECT table_name, property, value FROM system.table_properties
       WHERE table_name IN ('tp', 'pp', 'osoby', 'zp', 'ctp')
       ORDER BY 1, 2$$,
    $$VALUES ('ctp', 'comment', 'Cudzinci prihlásení na trvalý pobyt'),
             ('ctp', 'table_auto_create', 'True'), ('ctp', 'table_default_index', 'IDX_RC'),
             ('ctp', 'table_permission_level', '2'), ('ctp', 'table_primary_key', 'IDX_RC'),
             ('ctp', 'triggers_disabled', 'False'),
             ('osoby', 'table_auto_create', 'True'), ('osoby', 'table_default_index', 'OSOBY_MENO'),
             ('osoby', 'table_permission_level', '2'), ('osoby', 'table_primary_key', 'OSOBY_RC'),
             ('osoby', 'triggers_disabled', 'False'),
             ('pp', 'table_auto_create', 'True'), ('pp', 'table_default_index', 'IDX_RC'),
             ('pp', 'table_memo_block_size', '8'), ('pp', 'table_permission_level', '2'),
             ('pp', 'table_primary_key', 'IDX_RC'), ('pp', 'triggers_disabled', 'False'),
             ('tp', 'table_auto_create', 'True'), ('tp', 'table_default_index', 'IDX_RC'),
             ('tp', 'table_memo_block_size', '8'), ('tp', 'table_permission_level', '2'),
             ('tp', 'table_primary_key', 'IDX_RC'), ('tp', 'triggers_disabled', 'False'),
             ('zp', 'table_auto_create', 'True'), ('zp', 'table_memo_block_size', '8'),
             ('zp', 'table_permission_level', '2'), ('zp', 'table_primary_key', 'IDX_RC'),
             ('zp', 'triggers_disabled', 'False')$$,
    'table properties of the five tables');
SELECT is(obj_description('ctp'::regclass, 'pg_class'), 'Cudzinci prihlásení na trvalý pobyt',
          'cTP carries its comment as the table comment');

-- Comments: how many per table, and those whose spacing or spelling is easy to lose.
SELECT results_eq(
    $$SELECT c.relname::text COLLATE "default", count(col_description(c.oid, a.attnum))
        FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0
       WHERE c.oid IN ('tp'::regclass, 'pp'::regclass, 'osoby'::regclass, 'zp'::regclass, 'ctp'::regclass)
       GROUP BY 1 ORDER BY 1$$,
    $$VALUES ('ctp', 5::bigint), ('osoby', 53), ('pp', 4), ('tp', 23), ('zp', 14)$$,
    'column comments per table');
SELECT results_eq(
    $$SELECT col_description(t::regclass, a.attnum)
        FROM (VALUES (1, 'osoby', 'zahrnar'), (2, 'osoby', 'ctp'), (3, 'tp', 'prvetpidx'),
                     (4, 'tp', 'prtp_psc'), (5, 'pp', 'rc1'), (6, 'ctp', 'volby'), (7, 'zp', 'pobytod')) v(n, t, c)
        JOIN pg_attribute a ON a.attrelid = t::regclass AND a.attname = c
       ORDER BY n$$,
    $$VALUES ('Narodený(-á)  v zahranieí A/N'),
             ('Cudzinec - ei je prihlásený na trvlaý popbyt'),
             ('Prvé prihlasenie na TP :  0-Narodenie, 1-štátne obeianstvo '),
             ('Poštové smerovcie eíslo predchádzajúceho pobytu'),
             ('Prva cast rodneho cisla'),
             ('Zapísa? do zoznamu volieov (komunálne vo3by, vo3by do VUC, miestne referendum...)'),
             ('Pobyt v zahranieí od:')$$,
    'comments kept letter for letter, blanks included');

-- A small municipality: the office, one part, one street, two addresses (ids 1, 2).
INSERT INTO OcU (KodObce) VALUES ('999999');
INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0001', 'Stred');
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0001', 'Hlavná', '0001');
INSERT INTO Adresy (IdObce, IdCObce, CisDomu, IdUlice, CisOrien)
VALUES ('999999', '0001', 10, '0001', 3), ('999999', '0001', 11, '0001', 5);
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) VALUES ('800101', '1111', 'Novák', 'Ján', true);

-- Rules with a message give it as the error text; bounds are inclusive and a
-- missing value passes.
SELECT throws_ok(stmt, '23514', msg, descr)
  FROM (VALUES
    ($$INSERT INTO TP (RC1, RC2, IdAdresa, Vzdel) VALUES ('800101', '1111', 1, 5)$$, 'Neplatný kód vzdelania', 'TP.Vzdel above 4'),
    ($$INSERT INTO TP (RC1, RC2, IdAdresa, Vzdel) VALUES ('800101', '1111', 1, -1)$$, 'Neplatný kód vzdelania', 'TP.Vzdel below 0'),
    ($$INSERT INTO TP (RC1, RC2, IdAdresa, Dovod) VALUES ('800101', '1111', 1, 10)$$, 'Neplatný kód dôvodu s?ahovania', 'TP.Dovod above 9'),
    ($$INSERT INTO TP (RC1, RC2, IdAdresa, PorCis) VALUES ('800101', '1111', 1, -1)$$, 'Neplatné poradové eíslo hlásenia o s?ahovaní', 'TP.PorCis below 0'),
    ($$UPDATE Osoby SET Trest = 3$$, 'Neplatný kód pre výkon trestu', 'Osoby.Trest above 2')
  ) AS c(stmt, msg, descr);
SELECT lives_ok($$INSERT INTO TP (RC1, RC2, IdAdresa, Vzdel, Dovod, PorCis)
                  VALUES ('800101', '1111', 1, 4, 9, 0);
                  UPDATE TP SET Vzdel = NULL, Dovod = 0, PorCis = NULL;
                  UPDATE Osoby SET Trest = 2; UPDATE Osoby SET Trest = NULL$$,
    'boundary and missing values pass the rules');
INSERT INTO Osoby (RC1, RC2, Priezv, Meno) VALUES ('800101', '2222', 'N', 'J');
SELECT is((SELECT Trest FROM Osoby WHERE RC2 = '2222'), 0::smallint, 'Osoby.Trest defaults to 0');
SELECT throws_ok(stmt, '23502', NULL, descr)
  FROM (VALUES
    ($$INSERT INTO Osoby (RC1, RC2, Priezv, Meno) VALUES ('800101', '3333', NULL, 'J')$$, 'Osoby.Priezv not null'),
    ($$INSERT INTO Osoby (RC1, RC2, Priezv, Meno) VALUES ('800101', '3333', 'N', NULL)$$, 'Osoby.Meno not null'),
    ($$INSERT INTO PP (RC1, RC2, IdAdresa, PP_Do) VALUES ('800101', '1111', 2, '2030-01-01')$$, 'PP.DatPrihl not null'),
    ($$INSERT INTO PP (RC1, RC2, IdAdresa, DatPrihl) VALUES ('800101', '1111', 2, '2024-01-01')$$, 'PP.PP_Do not null'),
    ($$INSERT INTO cTP (RC1, RC2) VALUES ('800101', '2222')$$, 'cTP.IdAdresa not null')
  ) AS c(stmt, descr);

-- The triggers by name, timing and event.
SELECT results_eq(
    $$SELECT tgrelid::regclass::text, tgname::text COLLATE "default",
             CASE WHEN tgtype & 2 <> 0 THEN 'BEFORE' ELSE 'AFTER' END,
             CASE WHEN tgtype & 4 <> 0 THEN 'INSERT' WHEN tgtype & 8 <> 0 THEN 'DELETE' ELSE 'UPDATE' END
        FROM pg_trigger
       WHERE tgrelid IN ('tp'::regclass, 'pp'::regclass, 'osoby'::regclass, 'zp'::regclass, 'ctp'::regclass)
         AND NOT tgisinternal AND tgname NOT LIKE 'zz\_ri\_%'
       ORDER BY 1, 2$$,
    $$VALUES ('ctp', 'tr_lock_person', 'BEFORE', 'INSERT'),
             ('ctp', 'tr_ra_ctp_afterdelete', 'AFTER', 'DELETE'),
             ('ctp', 'tr_ra_ctp_insteadofinsert', 'BEFORE', 'INSERT'),
             ('ctp', 'tr_ra_ctp_insteadofupdate', 'BEFORE', 'UPDATE'),
             ('osoby', 'tr_osoby_afterdelete', 'AFTER', 'DELETE'),
             ('osoby', 'tr_osoby_insteadofinsert', 'BEFORE', 'INSERT'),
             ('osoby', 'tr_osoby_insteadofupdate', 'BEFORE', 'UPDATE'),
             ('osoby', 'tr_osoby_insteadofupdate_refs', 'AFTER', 'UPDATE'),
             ('pp', 'tr_lock_person', 'BEFORE', 'INSERT'),
             ('pp', 'tr_ra_pp_afterdelete', 'AFTER', 'DELETE'),
             ('pp', 'tr_ra_pp_afterinsert', 'AFTER', 'INSERT'),
             ('pp', 'tr_ra_pp_afterupdate', 'AFTER', 'UPDATE'),
             ('pp', 'tr_ra_pp_beforeinsert', 'BEFORE', 'INSERT'),
             ('pp', 'tr_ra_pp_beforeupdate', 'BEFORE', 'UPDATE'),
             ('tp', 'tr_lock_person', 'BEFORE', 'INSERT'),
             ('tp', 'tr_ra_tp_afterdelete', 'AFTER', 'DELETE'),
             ('tp', 'tr_ra_tp_insteadofinsert', 'BEFORE', 'INSERT'),
             ('tp', 'tr_ra_tp_insteadofupdate', 'BEFORE', 'UPDATE'),
             ('zp', 'tr_ra_zp_afterdelete', 'AFTER', 'DELETE'),
             ('zp', 'tr_ra_zp_afterinsert', 'AFTER', 'INSERT'),
             ('zp', 'tr_ra_zp_afterupdate', 'AFTER', 'UPDATE'),
             ('zp', 'tr_ra_zp_beforeinsert', 'BEFORE', 'INSERT'),
             ('zp', 'tr_ra_zp_beforeupdate', 'BEFORE', 'UPDATE')$$,
    'the triggers of the five tables');

-- Referential rules 5 to 11: recorded with their texts, and what they refuse.
SELECT results_eq(
    $$SELECT name, parent_table, child_table, child_tag, no_parent_text, cascade_text
        FROM system.referential_rules
       WHERE name IN ('tp_osoby', 'pp_osoby', 'zp_tp', 'tp_adresy', 'pp_adresy', 'ctp_adresy', 'ctp_osoby')
       ORDER BY ord$$,
    $$VALUES ('tp_osoby', 'osoby', 'tp', 'idx_rc', NULL, 'TP_Osoby: Chyba pri kaskad. aktualizacii'),
             ('pp_osoby', 'osoby', 'pp', 'idx_rc', 'PP_Osoby: Chyba (Primary Key Violation)', 'PP_Osoby: Chyba pri kaskad. aktualizacii'),
             ('zp_tp', 'tp', 'zp', 'idx_rc', 'TP_ZP: Chyba (Primary Key Violation)', 'TP_ZP: Chyba pri kaskad. aktualizacii'),
             ('tp_adresy', 'adresy', 'tp', 'idadresa', NULL, NULL),
             ('pp_adresy', 'adresy', 'pp', 'idadresa', NULL, NULL),
             ('ctp_adresy', 'adresy', 'ctp', 'idadresa', NULL::text, NULL::text),
             ('ctp_osoby', 'osoby', 'ctp', 'idx_rc', NULL, NULL)$$,
    'rules 5 to 11 in order, with their texts');

-- Fixture: the citizen has TP at address 1, PP at address 2 and a stay abroad;
-- a foreigner has cTP at address 1.
INSERT INTO PP (RC1, RC2, IdAdresa, DatPrihl, PP_Do) VALUES ('800101', '1111', 2, '2024-01-01', '2030-01-01');
INSERT INTO ZP (RC1, RC2, Stat) VALUES ('800101', '1111', 'Rakúsko');
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) VALUES ('900101', '0001', 'Smith', 'John', false);
INSERT INTO cTP (RC1, RC2, IdAdresa) VALUES ('900101', '0001', 1);

SELECT throws_ok(stmt, '23503', msg, descr)
  FROM (VALUES
    ($$INSERT INTO PP (RC1, RC2, IdAdresa, DatPrihl, PP_Do) VALUES ('700101', '0001', 2, '2024-01-01', '2030-01-01')$$,
     'PP_Osoby: Chyba (Primary Key Violation)', 'PP without its person: the rule''s text'),
    ($$DELETE FROM Osoby WHERE RC1 = '800101' AND RC2 = '1111'$$,
     'PP_Osoby: Chyba pri kaskad. aktualizacii', 'a person with a temporary residence stays'),
    ($$DELETE FROM TP$$, 'TP_ZP: Chyba pri kaskad. aktualizacii', 'a permanent residence with a stay abroad stays')
  ) AS c(stmt, msg, descr);
SELECT throws_ok(stmt, '23503', NULL, descr)
  FROM (VALUES
    ($$INSERT INTO TP (RC1, RC2, IdAdresa) VALUES ('700101', '0001', 1)$$, 'TP without its person'),
    ($$INSERT INTO cTP (RC1, RC2, IdAdresa) VALUES ('700101', '0001', 1)$$, 'cTP without its person'),
    ($$UPDATE TP SET IdAdresa = 9$$, 'TP at an unknown address'),
    ($$UPDATE PP SET IdAdresa = 9$$, 'PP at an unknown address'),
    ($$UPDATE cTP SET IdAdresa = 9$$, 'cTP at an unknown address'),
    ($$DELETE FROM Osoby WHERE RC1 = '900101'$$, 'a person with a foreigner''s residence stays'),
    ($$DELETE FROM Adresy WHERE IdAdresa = 2$$, 'an address in use by a residence stays')
  ) AS c(stmt, descr);

SELECT * FROM finish();
