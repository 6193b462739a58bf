-- Electoral tables: layout, tags, table properties, comments, and the field
-- rules with the messages the client receives.
SELECT plan(41);

CREATE FUNCTION pg_temp.layout(t regclass) RETURNS text LANGUAGE sql STABLE AS $$
    SELECT string_agg(a.attname || ' ' ||
                      CASE a.atttypid
                          WHEN 'bpchar'::regtype  THEN 'char(' || (a.atttypmod - 4) || ')'
                          WHEN 'boolean'::regtype THEN 'logical'
                          WHEN 'smallint'::regtype THEN 'short'
                          ELSE format_type(a.atttypid, a.atttypmod)
                      END, ', ' ORDER BY a.attnum)
      FROM pg_attribute a
     WHERE a.attrelid = t AND a.attnum > 0 AND NOT a.attisdropped
$$;

SELECT is(pg_temp.layout('okrsky'),
    lower('Okrsok Short, NazVolM Char(60), NazVolMMen Char(60), IdAdresa Short'),
    'Okrsky: columns in order and types');
SELECT is(pg_temp.layout('okr_def'),
    lower('Pc Char(2), IdentUl Short, IdCObce Char(4), IdUlica Char(4), CisDomu_Od Integer, CisDomu_Do Integer, CisDomu_P Logical, CisDomu_N Logical, Okrsok Short'),
    'Okr_Def: columns in order and types');
SELECT is(pg_temp.layout('vpreukaz'),
    lower('DruhVolby Short, DatumVolby Date, RC1 Char(6), RC2 Char(4), TitulPred Char(10), TitulZa Char(10), Priezv Char(36), Meno Char(24), Rodeny Char(36), DatNar Date, ObcanSR Logical, TP_Bez Logical, TP_Obec Char(50), TP_Cast Char(40), TP_Ulica Char(30), TP_CisDomu Integer, TP_CisOrien Integer, TP_CisOrienZn Char(1), TP_CisByt Char(3), TP_PSC Char(6), TP_PCD Char(10), TP_Okres Char(30), Okrsok Short, CisloPreukazu Char(10), DatumVydania Date'),
    'VPreukaz: columns in order and types');

SELECT results_eq(
    $$SELECT c.relname::text COLLATE "default", i.indrelid::regclass::text,
             (SELECT string_agg(a.attname, ';' ORDER BY k.ord) COLLATE "default"
                FROM unnest(i.indkey) WITH ORDINALITY k(attnum, ord)
                JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum),
             i.indisunique, coalesce(con.contype::text, 'index')
        FROM pg_index i
        JOIN pg_class c ON c.oid = i.indexrelid
        LEFT JOIN pg_constraint con ON con.conindid = i.indexrelid AND con.contype IN ('p', 'u')
       WHERE i.indrelid IN ('okrsky'::regclass, 'okr_def'::regclass, 'vpreukaz'::regclass)
       ORDER BY 1$$,
    $$VALUES ('okr_def_okrs_def_idcobce', 'okr_def', 'idcobce', false, 'index'),
             ('okr_def_okrs_def_idulica', 'okr_def', 'idulica', false, 'index'),
             ('okr_def_okrs_def_primary', 'okr_def', 'pc', true, 'u'),
             ('okrsky_idadresa', 'okrsky', 'idadresa', false, 'index'),
             ('okrsky_okrsok', 'okrsky', 'okrsok', true, 'u'),
             ('vpreukaz_idx_vpreukaz_unique', 'vpreukaz', 'druhvolby;datumvolby;rc1;rc2', true, 'u')$$,
    'electoral tables have exactly their tags, each unique or not as it should be');

SELECT results_eq(
    $$SELECT table_name, property, value FROM system.table_properties
       WHERE table_name IN ('okrsky', 'okr_def', 'vpreukaz')
       ORDER BY 1, 2$$,
    $$VALUES ('okr_def', 'table_auto_create', 'True'), ('okr_def', 'table_default_index', 'OKRS_DEF_PRIMARY'),
             ('okr_def', 'table_permission_level', '2'), ('okr_def', 'table_primary_key', 'OKRS_DEF_PRIMARY'),
             ('okr_def', 'triggers_disabled', 'False'),
             ('okrsky', 'table_auto_create', 'True'), ('okrsky', 'table_default_index', 'Okrsok'),
             ('okrsky', 'table_memo_block_size', '8'), ('okrsky', 'table_permission_level', '2'),
             ('okrsky', 'table_primary_key', 'OKRSOK'), ('okrsky', 'triggers_disabled', 'False'),
             ('vpreukaz', 'table_auto_create', 'True'), ('vpreukaz', 'table_default_index', 'IDX_VPreukaz_Unique'),
             ('vpreukaz', 'table_memo_block_size', '8'), ('vpreukaz', 'table_permission_level', '2'),
             ('vpreukaz', 'table_primary_key', 'IDX_VPREUKAZ_UNIQUE'), ('vpreukaz', 'triggers_disabled', 'False')$$,
    'table properties of the electoral tables');

SELECT results_eq(
    $$SELECT c.relname::text COLLATE "default", a.attname::text COLLATE "default",
             col_description(c.oid, a.attnum)
        FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0
       WHERE c.oid IN ('okrsky'::regclass, 'okr_def'::regclass, 'vpreukaz'::regclass)
         AND col_description(c.oid, a.attnum) IS NOT NULL
       ORDER BY c.relname, a.attnum$$,
    $$VALUES ('okr_def', 'pc', 'Poradové eíslo pravidla pre pridelenie eísla okrsku k adrese'),
             ('okr_def', 'identul', '0 - easti obce, 1 - ulice'),
             ('okr_def', 'cisdomu_od', 'Dolná hranica pre eíslo domu'),
             ('okr_def', 'cisdomu_do', 'Horná hranica pre eíslo domu'),
             ('okr_def', 'cisdomu_p', 'Zahrnú? párne eísla domov'),
             ('okr_def', 'cisdomu_n', 'Zahrnú? nepárne eísla domov'),
             ('okr_def', 'okrsok', 'Eíslo okrsku'),
             ('okrsky', 'okrsok', 'Eíslo volebného okrsku'),
             ('okrsky', 'nazvolm', 'Názov volebnej miestnosti'),
             ('okrsky', 'nazvolmmen', 'Nazov volebnej miestnosti v jazyku narodnostnych mensin'),
             ('okrsky', 'idadresa', 'Eíselný kód adresy volebnej miestnosti'),
             ('vpreukaz', 'druhvolby', 'Druh volieb /1-NR SR, 4-PREZIDENT, 5-EP, 6-REFERENDUM/'),
             ('vpreukaz', 'datumvolby', 'Dátum volieb, referenda...'),
             ('vpreukaz', 'obcansr', 'Obcan SR: Ano/Nie')$$,
    'column comments of the electoral tables, letter for letter');

-- Broken rules: the client gets the column's message (NULL: the server's own text).
-- The rule fails before any referential check, so no address is needed here.
SELECT throws_ok(stmt, code, msg, descr)
  FROM (VALUES
    ($$INSERT INTO Okrsky (Okrsok, NazVolM, IdAdresa) VALUES (NULL, 'Škola', 1)$$, '23502', 'Neplatné eíslo okrsku', 'Okrsky: Okrsok not null'),
    ($$INSERT INTO Okrsky (Okrsok, NazVolM, IdAdresa) VALUES (0, 'Škola', 1)$$, '23514', 'Neplatné eíslo okrsku', 'Okrsky: Okrsok at least 1'),
    ($$INSERT INTO Okrsky (Okrsok, NazVolM, IdAdresa) VALUES (100, 'Škola', 1)$$, '23514', 'Neplatné eíslo okrsku', 'Okrsky: Okrsok at most 99'),
    ($$INSERT INTO Okrsky (Okrsok, NazVolM, IdAdresa) VALUES (1, NULL, 1)$$, '23502', 'Neplatný názov volebnej miestnosti', 'Okrsky: NazVolM not null'),
    ($$INSERT INTO Okrsky (Okrsok, NazVolM, IdAdresa) VALUES (1, 'Škola', NULL)$$, '23502', NULL, 'Okrsky: IdAdresa not null'),
    ($$INSERT INTO Okr_Def (Pc) VALUES ('00')$$, '23514', 'Neplatné poradové eíslo pravidla', 'Okr_Def: Pc "00" is below "01"'),
    ($$INSERT INTO Okr_Def (Pc) VALUES ('9A')$$, '23514', 'Neplatné poradové eíslo pravidla', 'Okr_Def: Pc "9A" is above "99"'),
    ($$INSERT INTO Okr_Def (Pc) VALUES (' 5')$$, '23514', 'Neplatné poradové eíslo pravidla', 'Okr_Def: Pc " 5" is below "01"'),
    ($$INSERT INTO Okr_Def (Pc) VALUES (NULL)$$, '23502', 'Neplatné poradové eíslo pravidla', 'Okr_Def: Pc not null'),
    ($$INSERT INTO Okr_Def (Pc, IdentUl) VALUES ('01', 3)$$, '23514', 'Zadajte platný kód pre idntifikátor', 'Okr_Def: IdentUl at most 2'),
    ($$INSERT INTO Okr_Def (Pc, IdentUl) VALUES ('01', -1)$$, '23514', 'Zadajte platný kód pre idntifikátor', 'Okr_Def: IdentUl at least 0'),
    ($$INSERT INTO Okr_Def (Pc, IdentUl) VALUES ('01', NULL)$$, '23502', 'Zadajte platný kód pre idntifikátor', 'Okr_Def: IdentUl not null'),
    ($$INSERT INTO Okr_Def (Pc, CisDomu_Od) VALUES ('01', -1)$$, '23514', 'Zadajte platné eíslo domu', 'Okr_Def: CisDomu_Od at least 0'),
    ($$INSERT INTO Okr_Def (Pc, CisDomu_Od) VALUES ('01', 100000)$$, '23514', 'Zadajte platné eíslo domu', 'Okr_Def: CisDomu_Od at most 99999'),
    ($$INSERT INTO Okr_Def (Pc, CisDomu_Do) VALUES ('01', -1)$$, '23514', 'Zadajte platné eíslo domu', 'Okr_Def: CisDomu_Do at least 0'),
    ($$INSERT INTO Okr_Def (Pc, CisDomu_Do) VALUES ('01', 100000)$$, '23514', 'Zadajte platné eíslo domu', 'Okr_Def: CisDomu_Do at most 99999'),
    ($$INSERT INTO Okr_Def (Pc, Okrsok) VALUES ('01', 0)$$, '23514', 'Neplatné eíslo okrsku', 'Okr_Def: Okrsok at least 1'),
    ($$INSERT INTO Okr_Def (Pc, Okrsok) VALUES ('01', 100)$$, '23514', 'Neplatné eíslo okrsku', 'Okr_Def: Okrsok at most 99'),
    ($$INSERT INTO Okr_Def (Pc, Okrsok) VALUES ('01', NULL)$$, '23502', 'Neplatné eíslo okrsku', 'Okr_Def: Okrsok not null'),
    ($$INSERT INTO VPreukaz (DruhVolby, DatumVolby, RC1, RC2, TP_Obec, Okrsok, DatumVydania) VALUES (0, '2024-06-08', '800101', '1234', 'Obec', 1, '2024-05-20')$$, '23514', 'Neplatné eíslo druhu volieb/referenda', 'VPreukaz: DruhVolby at least 1'),
    ($$INSERT INTO VPreukaz (DruhVolby, DatumVolby, RC1, RC2, TP_Obec, Okrsok, DatumVydania) VALUES (8, '2024-06-08', '800101', '1234', 'Obec', 1, '2024-05-20')$$, '23514', 'Neplatné eíslo druhu volieb/referenda', 'VPreukaz: DruhVolby at most 7'),
    ($$INSERT INTO VPreukaz (DruhVolby, DatumVolby, RC1, RC2, TP_Obec, Okrsok, DatumVydania) VALUES (NULL, '2024-06-08', '800101', '1234', 'Obec', 1, '2024-05-20')$$, '23502', 'Neplatné eíslo druhu volieb/referenda', 'VPreukaz: DruhVolby not null'),
    ($$INSERT INTO VPreukaz (DruhVolby, RC1, RC2, TP_Obec, Okrsok, DatumVydania) VALUES (5, '800101', '1234', 'Obec', 1, '2024-05-20')$$, '23502', NULL, 'VPreukaz: DatumVolby not null'),
    ($$INSERT INTO VPreukaz (DruhVolby, DatumVolby, RC2, TP_Obec, Okrsok, DatumVydania) VALUES (5, '2024-06-08', '1234', 'Obec', 1, '2024-05-20')$$, '23502', NULL, 'VPreukaz: RC1 not null'),
    ($$INSERT INTO VPreukaz (DruhVolby, DatumVolby, RC1, TP_Obec, Okrsok, DatumVydania) VALUES (5, '2024-06-08', '800101', 'Obec', 1, '2024-05-20')$$, '23502', NULL, 'VPreukaz: RC2 not null'),
    ($$INSERT INTO VPreukaz (DruhVolby, DatumVolby, RC1, RC2, Okrsok, DatumVydania) VALUES (5, '2024-06-08', '800101', '1234', 1, '2024-05-20')$$, '23502', NULL, 'VPreukaz: TP_Obec not null'),
    ($$INSERT INTO VPreukaz (DruhVolby, DatumVolby, RC1, RC2, TP_Obec, DatumVydania) VALUES (5, '2024-06-08', '800101', '1234', 'Obec', '2024-05-20')$$, '23502', NULL, 'VPreukaz: Okrsok not null'),
    ($$INSERT INTO VPreukaz (DruhVolby, DatumVolby, RC1, RC2, TP_Obec, Okrsok) VALUES (5, '2024-06-08', '800101', '1234', 'Obec', 1)$$, '23502', NULL, 'VPreukaz: DatumVydania not null')
  ) AS c(stmt, code, msg, descr);

-- The edges of every range are accepted; omitted columns take their defaults.
SELECT lives_ok($$INSERT INTO Okr_Def (Pc, CisDomu_Od, CisDomu_Do) VALUES ('01', 0, 99999), ('99', NULL, NULL)$$,
    'Okr_Def accepts rule numbers "01" and "99" and the house-number range 0..99999');
SELECT lives_ok($$INSERT INTO Okr_Def (Pc, IdentUl, Okrsok) VALUES ('02', 2, 99), ('03', 0, 1)$$,
    'Okr_Def accepts IdentUl 0..2 and Okrsok 1..99');
SELECT results_eq($$SELECT IdentUl, Okrsok FROM Okr_Def WHERE Pc = '99'$$,
    $$VALUES (0::smallint, 1::smallint)$$, 'Okr_Def defaults: IdentUl 0, Okrsok 1');
SELECT throws_ok($$INSERT INTO Okr_Def (Pc) VALUES ('01')$$, '23505', NULL, 'a rule number is unique');
SELECT throws_ok($$UPDATE Okr_Def SET Pc = '00' WHERE Pc = '99'$$, '23514', 'Neplatné poradové eíslo pravidla',
    'Okr_Def: the rule number is checked on update too');

SELECT lives_ok(
    $$INSERT INTO VPreukaz (DruhVolby, DatumVolby, RC1, RC2, TP_Obec, Okrsok, DatumVydania)
      VALUES (1, '2024-06-08', '800101', '1234', 'Obec', 1, '2024-05-20'),
             (7, '2024-06-08', '800101', '1234', 'Obec', 1, '2024-05-20'),
             (1, '2024-06-22', '800101', '1234', 'Obec', 1, '2024-05-20')$$,
    'voter cards of one person for other kinds or dates of election are accepted');
SELECT throws_ok(
    $$INSERT INTO VPreukaz (DruhVolby, DatumVolby, RC1, RC2, TP_Obec, Okrsok, DatumVydania)
      VALUES (1, '2024-06-08', '800101', '1234', 'Iná obec', 2, '2024-06-01')$$,
    '23505', NULL, 'a second voter card with the same kind, date and birth number is refused');

SELECT * FROM finish();
