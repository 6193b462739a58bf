-- Removal tables and PSD: layout, tags, table properties, comments and field rules.
SELECT plan(34);

-- Column layout in the register's own type names: "Name Type, ...".
CREATE FUNCTION pg_temp.layout(t regclass) RETURNS text LANGUAGE sql STABLE AS $$
    SELECT string_agg(a.attname || ' ' ||
                      CASE a.atttypid
                          WHEN 'bpchar'::regtype  THEN 'char(' || (a.atttypmod - 4) || ')'
                          WHEN 'varchar'::regtype THEN 'varchar(' || (a.atttypmod - 4) || ')'
                          WHEN 'boolean'::regtype THEN 'logical'
                          WHEN 'smallint'::regtype THEN 'short'
                          WHEN 'text'::regtype    THEN 'memo'
                          ELSE format_type(a.atttypid, a.atttypmod)
                      END, ', ' ORDER BY a.attnum)
      FROM pg_attribute a
     WHERE a.attrelid = t AND a.attnum > 0 AND NOT a.attisdropped
$$;

\set block 'RC1 Char(6), RC2 Char(4), TitulPred Char(10), TitulZa Char(10), Priezv Char(36), Meno Char(24), Rodeny Char(36), DatNar Date, ZahrNar Logical, StatNar Char(70), OkresNar Char(24), MiestoNar Char(50), Narodnost Char(20), Pohlavie Char(1), RodStav Char(1), DatUmr Date, MiestoUmr Char(50), Svojpravny Logical, Trest Short, ObcanSR Logical, COP Char(10), VydalOP Char(20), ManzRC1 Char(6), ManzRC2 Char(4), ManzPriezv Char(36), ManzMeno Char(24), ManzRodeny Char(36), ManzTitulPred Char(10), ManzTitulZa Char(10), DatZmRodStav Date, OtecRC1 Char(6), OtecRC2 Char(4), OtecPriezv Char(36), OtecMeno Char(24), OtecRodeny Char(36), OtecTitulPred Char(10), OtecTitulZa Char(10), MatkaRC1 Char(6), MatkaRC2 Char(4), MatkaPriezv Char(36), MatkaMeno Char(24), MatkaRodena Char(36), MatkaTitulPred Char(10), MatkaTitulZa Char(10), KodZastupca Short, Zastupca Char(100)'

SELECT is(pg_temp.layout('vyradum'), lower(:'block' || ', ' ||
    'TP_DatPrihl Date, TP_Bez Logical, TP_Obec Char(50), TP_Cast Char(40), TP_Ulica Char(30), TP_CisDomu Integer, TP_CisOrien Integer, TP_CisOrienZn Char(1), TP_CisByt Char(3), TP_PSC Char(6), TP_PCD Char(10), TP_Okres Char(30), PrveTP Logical, PrveTPIdx Short, PrTP_Obec Char(50), PrTP_Cast Char(40), PrTP_Ulica Char(30), PrTP_CisDomu Char(5), PrTP_CisOrien Char(5), PrTP_CisByt Char(3), PrTP_Okres Char(30), PrTP_Stat Char(70), PrTP_PSC Char(6), PrTP_Zahr Logical, DatZmeny Date, TP_Pozn Char(100), Vzdel Short, Dovod Short, PorCis Integer, Adopcia Logical, Suhlas Memo, ZaznamO Memo, PoznI Memo, NevoliEP Logical'),
    'VyradUM: columns in order and types');
SELECT is(pg_temp.layout('vyradtp'), lower(:'block' || ', ' ||
    'TP_DatPrihl Date, TP_DatSkonc Date, TP_Bez Logical, TP_Obec Char(50), TP_Cast Char(40), TP_Ulica Char(30), TP_CisDomu Integer, TP_CisOrien Integer, TP_CisOrienZn Char(1), TP_CisByt Char(3), TP_PSC Char(6), TP_PCD Char(10), TP_Okres Char(30), PrveTP Logical, PrveTPIdx Short, PrTP_Obec Char(50), PrTP_Cast Char(40), PrTP_Ulica Char(30), PrTP_CisDomu Char(5), PrTP_CisOrien Char(5), PrTP_CisByt Char(3), PrTP_Okres Char(30), PrTP_Stat Char(70), PrTP_PSC Char(6), PrTP_Zahr Logical, NvTP_Obec Char(50), NvTP_Cast Char(40), NvTP_Ulica Char(30), NvTP_CisDomu Char(5), NvTP_CisOrien Char(5), NvTP_CisByt Char(3), NvTP_Okres Char(30), NvTP_Stat Char(70), NvTP_PSC Char(6), NvTP_Zahr Logical, DatZmeny Date, TP_Pozn Char(100), Vzdel_Prist Short, Dovod_Prist Short, PorCis_Prist Integer, Vzdel_Odst Short, Dovod_Odst Short, PorCis_Odst Integer, Adopcia Logical, Suhlas Memo, ZaznamO Memo, PoznI Memo, NevoliEP Logical'),
    'VyradTP: columns in order and types');
SELECT is(pg_temp.layout('vyradpp'), lower(:'block' || ', ' ||
    'PP_DatPrihl Date, PP_Do Date, PP_DatSkonc Date, PP_Obec Char(50), PP_Cast Char(40), PP_Ulica Char(30), PP_CisDomu Integer, PP_CisOrien Integer, PP_CisOrienZn Char(1), PP_CisByt Char(3), PP_Okres Char(30), PP_PSC Char(6), PP_PCD Char(10), TP_Obec Char(50), TP_Cast Char(40), TP_Ulica Char(30), TP_CisDomu Char(5), TP_CisOrien Char(5), TP_CisByt Char(3), TP_Okres Char(30), TP_Stat Char(70), TP_PSC Char(6), TP_Zahr Logical, DatZmeny Date, PP_Pozn Char(100), Adopcia Logical, Suhlas Memo, ZaznamO Memo, PoznI Memo'),
    'VyradPP: columns in order and types');
SELECT is(pg_temp.layout('vyradzp'), lower(:'block' || ', ' ||
    'ZP_PobytOd Date, ZP_PobytDo Date, ZP_DatSkonc Date, ZP_Obec Char(50), ZP_Stat Char(70), TP_Obec Char(50), TP_Cast Char(40), TP_Ulica Char(30), TP_CisDomu Integer, TP_CisOrien Integer, TP_CisOrienZn Char(1), TP_CisByt Char(3), TP_PSC Char(6), TP_PCD Char(10), TP_Stat Char(70), TP_Okres Char(30), TP_Bez Logical, DatZmeny Date, ZP_Pozn Char(100), Adopcia Logical, PoznI Memo'),
    'VyradZP: columns in order and types');
SELECT is(pg_temp.layout('psd'), lower(
    'RC1 Char(6), RC2 Char(4), ObdOd Date, Druh Short, Rucne Logical, KodSko Char(9), Nazov Char(120), Obec Char(50), Ulica Char(50), PSC Char(6), Stat Char(70), Zahr Logical, Poznamka VarChar(120)'),
    'PSD: columns in order and types');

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
       WHERE i.indrelid IN ('vyradum'::regclass, 'vyradtp'::regclass, 'vyradpp'::regclass,
                            'vyradzp'::regclass, 'psd'::regclass)
       ORDER BY 1$$,
    $$VALUES ('ix_vyradtp_rok_porcis_odst', 'vyradtp', 'porcis_odst', false, false, 'index'),
             ('ix_vyradtp_rok_porcis_prist', 'vyradtp', 'porcis_prist', false, false, 'index'),
             ('ix_vyradum_rok_porcis', 'vyradum', 'porcis', false, false, 'index'),
             ('psd_psdid', 'psd', 'rc1;rc2;obdod', true, false, 'p'),
             ('vyradpp_idx_datskonc', 'vyradpp', 'pp_datskonc', false, false, 'index'),
             ('vyradpp_idx_prmeno', 'vyradpp', 'priezv;meno', false, false, 'index'),
             ('vyradpp_idx_rc_datprihl', 'vyradpp', 'rc1;rc2;pp_datprihl', true, true, 'u'),
             ('vyradtp_idx_datskonc', 'vyradtp', 'tp_datskonc', false, false, 'index'),
             ('vyradtp_idx_prmeno', 'vyradtp', 'priezv;meno', false, false, 'index'),
             ('vyradtp_idx_rc_datprihl', 'vyradtp', 'rc1;rc2;tp_datprihl', true, false, 'p'),
             ('vyradum_idx_datumr', 'vyradum', 'datumr', false, false, 'index'),
             ('vyradum_idx_prmeno', 'vyradum', 'priezv;meno', false, false, 'index'),
             ('vyradum_idx_rc', 'vyradum', 'rc1;rc2', true, false, 'p'),
             ('vyradzp_idx_datskonc', 'vyradzp', 'zp_datskonc', false, false, 'index'),
             ('vyradzp_idx_prmeno', 'vyradzp', 'priezv;meno', false, false, 'index'),
             ('vyradzp_idx_rc_pobytod', 'vyradzp', 'rc1;rc2;zp_pobytod', true, true, 'u')$$,
    'removal tables and PSD have exactly their tags, each unique or not as it should be');

SELECT results_eq(
    $$SELECT table_name, property, value FROM system.table_properties
       WHERE table_name IN ('vyradum', 'vyradtp', 'vyradpp', 'vyradzp', 'psd')
       ORDER BY 1, 2$$,
    $$VALUES ('psd', 'table_auto_create', 'True'), ('psd', 'table_default_index', 'psdID'),
             ('psd', 'table_memo_block_size', '8'), ('psd', 'table_permission_level', '2'),
             ('psd', 'table_primary_key', 'PSDID'), ('psd', 'triggers_disabled', 'False'),
             ('vyradpp', 'table_auto_create', 'True'), ('vyradpp', 'table_default_index', 'idx_PrMeno'),
             ('vyradpp', 'table_permission_level', '2'), ('vyradpp', 'table_primary_key', 'IDX_RC_DATPRIHL'),
             ('vyradpp', 'triggers_disabled', 'False'),
             ('vyradtp', 'table_auto_create', 'True'), ('vyradtp', 'table_default_index', 'IDX_PRMENO'),
             ('vyradtp', 'table_permission_level', '2'), ('vyradtp', 'table_primary_key', 'IDX_RC_DATPRIHL'),
             ('vyradtp', 'triggers_disabled', 'False'),
             ('vyradum', 'table_auto_create', 'True'), ('vyradum', 'table_default_index', 'Idx_PrMeno'),
             ('vyradum', 'table_permission_level', '2'), ('vyradum', 'table_primary_key', 'IDX_RC'),
             ('vyradum', 'triggers_disabled', 'False'),
             ('vyradzp', 'table_auto_create', 'True'), ('vyradzp', 'table_default_index', 'IDX_PRMENO'),
             ('vyradzp', 'table_permission_level', '2'), ('vyradzp', 'table_primary_key', 'IDX_RC_POBYTOD'),
             ('vyradzp', 'triggers_disabled', 'False')$$,
    'table properties of the removal tables and PSD');

SELECT results_eq(
    $$SELECT c.relname::text COLLATE "default", a.attname::text COLLATE "default",
             col_description(c.oid, a.attnum)
        FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0
       WHERE c.oid IN ('vyradum'::regclass, 'vyradtp'::regclass, 'vyradpp'::regclass,
                       'vyradzp'::regclass, 'psd'::regclass)
         AND col_description(c.oid, a.attnum) IS NOT NULL
       ORDER BY c.relname, a.attnum$$,
    $$VALUES ('vyradpp', 'trest', 'Vo výkone trestu...'),
             ('vyradpp', 'obcansr', 'Obean SR...'),
             ('vyradpp', 'adopcia', 'Vyradene z dovodu adopcie...'),
             ('vyradtp', 'trest', 'Vo výkone trestu 0, 1, 2...'),
             ('vyradtp', 'obcansr', 'Obean SR A/N...'),
             ('vyradtp', 'vzdel_prist', 'Kód vzdelanie pri pris?ahovaní'),
             ('vyradtp', 'dovod_prist', 'Dôvod s?ahovania pri pris?ahovaní'),
             ('vyradtp', 'porcis_prist', 'Poradové eíslo hlásenia pri pri?ahovaní'),
             ('vyradtp', 'vzdel_odst', 'Kód vzdelania pri ods?ahovaní'),
             ('vyradtp', 'dovod_odst', 'Dôvod s?ahovania pri ods?ahovaní'),
             ('vyradtp', 'porcis_odst', 'Poradové eíslo hlásenia pri ods?ahovaní'),
             ('vyradtp', 'adopcia', 'Vyradene z dovodu adopcie...'),
             ('vyradum', 'trest', 'Vo výkone trestu 0, 1, 2...'),
             ('vyradum', 'obcansr', 'Obean SR A/N...'),
             ('vyradum', 'adopcia', 'Vyradene z dovodu adopcie'),
             ('vyradzp', 'trest', 'Vo výkone trestu...'),
             ('vyradzp', 'obcansr', 'Obean SR...'),
             ('vyradzp', 'tp_obec', 'Trvaly pobyt - nazov obce'),
             ('vyradzp', 'tp_cast', 'Trvaly pobyt - Cast obce'),
             ('vyradzp', 'tp_ulica', 'Trvaly pobyt - nazov ulice'),
             ('vyradzp', 'tp_cisdomu', 'Trvaly pobyt - supisne cislo'),
             ('vyradzp', 'tp_cisorien', 'Trvaly pobyt - orientacne cislo'),
             ('vyradzp', 'tp_cisorienzn', 'Trvaly pobyt - znak orientacneho cisla'),
             ('vyradzp', 'tp_cisbyt', 'Trvaly pobyt - cislo bytu'),
             ('vyradzp', 'tp_psc', 'Trvaly pobyt - PSC'),
             ('vyradzp', 'tp_pcd', 'Trvaly pobyt - index domu'),
             ('vyradzp', 'tp_stat', 'Trvaly pobyt - Stat'),
             ('vyradzp', 'tp_okres', 'Trvaly pobyt - nazov okresu'),
             ('vyradzp', 'tp_bez', 'Trvaly pobyt bez adresy'),
             ('vyradzp', 'adopcia', 'Vyradene z dovodu adopcie...')$$,
    'column comments of the removal tables, letter for letter');

-- Smallest rows each table accepts: the not-null columns only; defaults fill the rest.
SELECT lives_ok($$
    INSERT INTO VyradUM (RC1, RC2, Priezv, Meno, DatUmr) VALUES ('100001', '0001', 'Novák', 'Ján', '2020-01-01');
    INSERT INTO VyradTP (RC1, RC2, DatNar, TP_DatPrihl, TP_DatSkonc) VALUES ('100001', '0001', '1950-01-01', '1970-01-01', '2019-01-01');
    INSERT INTO VyradPP (PP_DatSkonc) VALUES ('2019-01-01');
    INSERT INTO VyradZP (ZP_DatSkonc) VALUES ('2019-01-01');
    INSERT INTO PSD (RC1, RC2, ObdOd) VALUES ('100001', '0001', '2010-09-01')$$,
    'each table accepts a row with only its not-null columns');
SELECT results_eq(
    $$SELECT (SELECT Trest FROM VyradUM), (SELECT Trest FROM VyradTP), (SELECT Trest FROM VyradPP),
             (SELECT Trest FROM VyradZP), (SELECT Druh FROM PSD), (SELECT Zahr FROM PSD)$$,
    $$VALUES (0::smallint, 0::smallint, 0::smallint, 0::smallint, 0::smallint, false)$$,
    'defaults: Trest 0 in every removal table, Druh 0 and Zahr False in PSD');
DELETE FROM VyradUM; DELETE FROM VyradTP; DELETE FROM VyradPP; DELETE FROM VyradZP; DELETE FROM PSD;

-- Broken field rules: none of these columns has a message, so the server's own
-- text applies; the code tells the kind of rule.
SELECT throws_ok(stmt, code, NULL, descr)
  FROM (VALUES
    ($$INSERT INTO VyradUM (RC1, RC2, Priezv, Meno, DatUmr) VALUES (NULL, '0001', 'N', 'J', '2020-01-01')$$, '23502', 'VyradUM: RC1 not null'),
    ($$INSERT INTO VyradUM (RC1, RC2, Priezv, Meno, DatUmr) VALUES ('100002', NULL, 'N', 'J', '2020-01-01')$$, '23502', 'VyradUM: RC2 not null'),
    ($$INSERT INTO VyradUM (RC1, RC2, Priezv, Meno, DatUmr) VALUES ('100002', '0001', NULL, 'J', '2020-01-01')$$, '23502', 'VyradUM: Priezv not null'),
    ($$INSERT INTO VyradUM (RC1, RC2, Priezv, Meno, DatUmr) VALUES ('100002', '0001', 'N', NULL, '2020-01-01')$$, '23502', 'VyradUM: Meno not null'),
    ($$INSERT INTO VyradUM (RC1, RC2, Priezv, Meno) VALUES ('100002', '0001', 'N', 'J')$$, '23502', 'VyradUM: DatUmr not null'),
    ($$INSERT INTO VyradUM (RC1, RC2, Priezv, Meno, DatUmr, Trest) VALUES ('100002', '0001', 'N', 'J', '2020-01-01', 3)$$, '23514', 'VyradUM: Trest at most 2'),
    ($$INSERT INTO VyradUM (RC1, RC2, Priezv, Meno, DatUmr, Vzdel) VALUES ('100002', '0001', 'N', 'J', '2020-01-01', 5)$$, '23514', 'VyradUM: Vzdel at most 4'),
    ($$INSERT INTO VyradUM (RC1, RC2, Priezv, Meno, DatUmr, Dovod) VALUES ('100002', '0001', 'N', 'J', '2020-01-01', 10)$$, '23514', 'VyradUM: Dovod at most 9'),
    ($$INSERT INTO VyradUM (RC1, RC2, Priezv, Meno, DatUmr, PorCis) VALUES ('100002', '0001', 'N', 'J', '2020-01-01', -1)$$, '23514', 'VyradUM: PorCis at least 0'),
    ($$INSERT INTO VyradTP (RC1, RC2, TP_DatPrihl, TP_DatSkonc) VALUES ('100002', '0001', '1970-01-01', '2019-01-01')$$, '23502', 'VyradTP: DatNar not null'),
    ($$INSERT INTO VyradTP (RC1, RC2, DatNar, TP_DatSkonc) VALUES ('100002', '0001', '1950-01-01', '2019-01-01')$$, '23502', 'VyradTP: TP_DatPrihl not null'),
    ($$INSERT INTO VyradTP (RC1, RC2, DatNar, TP_DatPrihl) VALUES ('100002', '0001', '1950-01-01', '1970-01-01')$$, '23502', 'VyradTP: TP_DatSkonc not null'),
    ($$INSERT INTO VyradTP (RC1, RC2, DatNar, TP_DatPrihl, TP_DatSkonc, Trest) VALUES ('100002', '0001', '1950-01-01', '1970-01-01', '2019-01-01', -1)$$, '23514', 'VyradTP: Trest at least 0'),
    ($$INSERT INTO VyradTP (RC1, RC2, DatNar, TP_DatPrihl, TP_DatSkonc, Vzdel_Prist) VALUES ('100002', '0001', '1950-01-01', '1970-01-01', '2019-01-01', 5)$$, '23514', 'VyradTP: Vzdel_Prist at most 4'),
    ($$INSERT INTO VyradTP (RC1, RC2, DatNar, TP_DatPrihl, TP_DatSkonc, Dovod_Odst) VALUES ('100002', '0001', '1950-01-01', '1970-01-01', '2019-01-01', 10)$$, '23514', 'VyradTP: Dovod_Odst at most 9'),
    ($$INSERT INTO VyradTP (RC1, RC2, DatNar, TP_DatPrihl, TP_DatSkonc, PorCis_Odst) VALUES ('100002', '0001', '1950-01-01', '1970-01-01', '2019-01-01', -1)$$, '23514', 'VyradTP: PorCis_Odst at least 0'),
    ($$INSERT INTO VyradPP (PP_DatPrihl) VALUES ('2019-01-01')$$, '23502', 'VyradPP: PP_DatSkonc not null'),
    ($$INSERT INTO VyradPP (PP_DatSkonc, Trest) VALUES ('2019-01-01', 3)$$, '23514', 'VyradPP: Trest at most 2'),
    ($$INSERT INTO VyradZP (ZP_PobytOd) VALUES ('2019-01-01')$$, '23502', 'VyradZP: ZP_DatSkonc not null'),
    ($$INSERT INTO VyradZP (ZP_DatSkonc, Trest) VALUES ('2019-01-01', 3)$$, '23514', 'VyradZP: Trest at most 2'),
    ($$INSERT INTO PSD (RC1, RC2) VALUES ('100002', '0001')$$, '23502', 'PSD: ObdOd not null'),
    ($$INSERT INTO PSD (RC1, RC2, ObdOd, Druh) VALUES ('100002', '0001', '2010-09-01', NULL)$$, '23502', 'PSD: Druh not null'),
    ($$INSERT INTO PSD (RC1, RC2, ObdOd, Druh) VALUES ('100002', '0001', '2010-09-01', 4)$$, '23514', 'PSD: Druh at most 3'),
    ($$INSERT INTO PSD (RC1, RC2, ObdOd, Druh) VALUES ('100002', '0001', '2010-09-01', -1)$$, '23514', 'PSD: Druh at least 0')
  ) AS c(stmt, code, descr);

SELECT * FROM finish();
