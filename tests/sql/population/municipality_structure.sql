-- Municipality and address tables: columns, tags, table properties, defaults,
-- and the unique tags refusing duplicates (plain tags admitting them).
SELECT plan(18);

SELECT results_eq(
    $$SELECT c.relname::text COLLATE "default", a.attnum::int, a.attname::text COLLATE "default", format_type(a.atttypid, a.atttypmod),
             col_description(c.oid, a.attnum)
        FROM pg_class c
        JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
       WHERE c.relname IN ('ocu', 'ulice', 'castiobc', 'budovy', 'adresy')
       ORDER BY array_position(ARRAY['ocu', 'ulice', 'castiobc', 'budovy', 'adresy'], c.relname::text), 2$$,
    $$VALUES
    ('ocu', 1, 'kodobce', 'character(6)', 'Kód obce'),
    ('ocu', 2, 'vobci', 'character(50)', 'Sklooovaný tvar názvu obce'),
    ('ocu', 3, 'starosta', 'character(50)', NULL),
    ('ocu', 4, 'vybavuje', 'character(50)', NULL),
    ('ocu', 5, 'adresaok', 'boolean', 'Ci evidovat adresu OcU'),
    ('ocu', 6, 'idadresa', 'smallint', NULL),
    ('ocu', 7, 'okrskydef', 'smallint', 'Spôsob priradenia eísla okrsku - 0 .. 3'),
    ('ocu', 8, 'obyv512_od', 'character(4)', 'Hlásenie o s?ahovaní od roku ....'),
    ('ocu', 9, 'mensiny', 'boolean', 'Používa? jazyk národnostnej menšiny'),
    ('ocu', 10, 'nazovmen', 'character(50)', 'Názov obce v jazyku národnostnej menšiny'),
    ('ocu', 11, 'vobcimen', 'character(50)', 'Sklooovaný tvar názvu obce v jazyku národnostnej menšiny'),
    ('ocu', 12, 'bytcislo', 'boolean', NULL),
    ('ocu', 13, 'udrzba', 'boolean', 'Ci je potrebne spustit udrzbu suborov;'),
    ('ocu', 14, 'skocis', 'boolean', 'Skoly z ciselnika'),
    ('ocu', 15, 'skonazt', 'smallint', NULL),
    ('ocu', 16, 'kodskoz', 'character(9)', 'Kod spadovej zakladnej skoly'),
    ('ocu', 17, 'skocudzb', 'boolean', NULL),
    ('ocu', 18, 'obyv512deti_od', 'character(4)', NULL),
    ('ocu', 19, 'version_major', 'smallint', NULL),
    ('ocu', 20, 'version_minor', 'smallint', NULL),
    ('ulice', 1, 'idulica', 'character(4)', 'Kod ulice'),
    ('ulice', 2, 'nazulica', 'character(30)', 'Nazov ulice'),
    ('ulice', 3, 'hnazulica', 'character(30)', 'Historicky nazov ulice'),
    ('ulice', 4, 'typu', 'character(1)', 'Typ verejneho priestranstva -ulica/namestie'),
    ('ulice', 5, 'idcobce', 'character(4)', 'Kod casti obce'),
    ('ulice', 6, 'lenaco', 'boolean', 'Len pre aktualnu cast obce...'),
    ('ulice', 7, 'nazulicamen', 'character(30)', 'Názov ulice v jazyku národnostnej menšiny...'),
    ('castiobc', 1, 'idcobce', 'character(4)', 'Kód easti obce'),
    ('castiobc', 2, 'nazcobce', 'character(40)', 'Názov easti obce'),
    ('castiobc', 3, 'trpor', 'smallint', 'Poradie pri triedení pod3a súpisného eísla'),
    ('castiobc', 4, 'cku', 'character(6)', 'Eíslo katastrálneho územia'),
    ('castiobc', 5, 'lenaku', 'boolean', 'Len aktualny kataster'),
    ('castiobc', 6, 'nazcobcemen', 'character(40)', 'Názov easti obce v jazyku národnostnej menšiny'),
    ('budovy', 1, 'idcisdomu', 'integer', NULL),
    ('budovy', 2, 'idobce', 'character(6)', 'Kód obce'),
    ('budovy', 3, 'idcobce', 'character(4)', 'Kód easti obce'),
    ('budovy', 4, 'cisdomu', 'integer', 'Súpisné eíslo'),
    ('budovy', 5, 'drstavby', 'character(40)', 'Druh stavby'),
    ('budovy', 6, 'vlastnikr1', 'character(40)', 'Vlastník (správca) stavby'),
    ('budovy', 7, 'vlastnikr2', 'character(40)', 'Vlastnik (spravca) druhy riadok'),
    ('budovy', 8, 'vlastnikr3', 'character(40)', 'Vlastnik (spravca) treti riadok'),
    ('budovy', 9, 'c_rozhod', 'character(20)', 'Eíslo rozhodnutia o pridelení súpisného eísla'),
    ('budovy', 10, 'd_rozhod', 'date', 'Dátum vydania rozhodnutia'),
    ('budovy', 11, 'v_rozhod', 'character(40)', 'Rozhodnutie vydalo'),
    ('budovy', 12, 'c_kolaud', 'character(20)', 'Eíslo kolaudaeného rozhodnutia'),
    ('budovy', 13, 'd_kolaud', 'date', 'Dátum vydania kolaudaeného rozhodnutia'),
    ('budovy', 14, 'v_kolaud', 'character(40)', 'Kolaudaené rozhodnutie vydalo (orgán)'),
    ('budovy', 15, 'd_ozn', 'date', 'Dátum odoslania oznámenia katastrálnemu úradu'),
    ('budovy', 16, 'pozn', 'character(250)', 'Poznámky a iné údaje'),
    ('budovy', 17, 'zm_cisdomu', 'character(250)', 'Zmeny súpisného eísla'),
    ('budovy', 18, 'parcely', 'character(40)', 'Parcelné eísla stavby'),
    ('budovy', 19, 'cisdomuprev', 'character(40)', NULL),
    ('adresy', 1, 'idadresa', 'integer', 'Interný kód adresy...'),
    ('adresy', 2, 'idobce', 'character(6)', 'Kód obce'),
    ('adresy', 3, 'idcobce', 'character(4)', NULL),
    ('adresy', 4, 'cisdomu', 'integer', NULL),
    ('adresy', 5, 'idulice', 'character(4)', NULL),
    ('adresy', 6, 'cisorien', 'integer', NULL),
    ('adresy', 7, 'cisorienzn', 'character(1)', NULL),
    ('adresy', 8, 'psc', 'character(6)', 'Poštové smerovacie eíslo'),
    ('adresy', 9, 'pcd', 'character(10)', 'Poeítaeové eíslo domu (index domu)'),
    ('adresy', 10, 'okrsok', 'smallint', 'Eíslo volebného okrsku'),
    ('adresy', 11, 'idku', 'character(6)', NULL)$$,
    'columns in order, with their types and comments');

SELECT is((SELECT attidentity FROM pg_attribute WHERE attrelid = 'budovy'::regclass AND attname = 'idcisdomu'),
          'd', 'Budovy.IdCisDomu numbers itself');

-- every tag, its columns, and whether it is unique (a unique tag counts NULL as a value)
SELECT results_eq(
    $$SELECT t.relname::text COLLATE "default", i.relname::text COLLATE "default",
             system.tag_columns(t.relname, substr(i.relname, length(t.relname) + 2)) COLLATE "default",
             x.indisunique, x.indnullsnotdistinct
        FROM pg_index x
        JOIN pg_class i ON i.oid = x.indexrelid
        JOIN pg_class t ON t.oid = x.indrelid
       WHERE t.relname IN ('ocu', 'ulice', 'castiobc', 'budovy', 'adresy')
       ORDER BY 1, 2$$,
    $$VALUES
    ('adresy', 'adresy_idadresa', ARRAY['idadresa'], true, true),
    ('adresy', 'adresy_idcobce', ARRAY['idcobce'], false, false),
    ('adresy', 'adresy_idobce', ARRAY['idobce'], false, false),
    ('adresy', 'adresy_idulice', ARRAY['idulice'], false, false),
    ('adresy', 'adresy_okrsok', ARRAY['okrsok'], false, false),
    ('budovy', 'budovy_idcastio_cisdomu', ARRAY['idobce', 'idcobce', 'cisdomu'], true, true),
    ('budovy', 'budovy_idcobce', ARRAY['idcobce'], false, false),
    ('castiobc', 'castiobc_idcobce', ARRAY['idcobce'], true, true),
    ('castiobc', 'castiobc_nazcobce', ARRAY['nazcobce'], true, true),
    ('ocu', 'ocu_idadresa', ARRAY['idadresa'], false, false),
    ('ocu', 'ocu_kodobce', ARRAY['kodobce'], true, true),
    ('ulice', 'ulice_idcobce', ARRAY['idcobce'], false, false),
    ('ulice', 'ulice_idulica', ARRAY['idulica'], true, false),
    ('ulice', 'ulice_nazulica', ARRAY['nazulica'], true, true)$$,
    'each table has exactly its tags, unique or plain');

SELECT col_is_pk('ulice', 'idulica', 'IDULICA is the primary key of Ulice');

SELECT results_eq(
    $$SELECT table_name, property, value FROM system.table_properties
       WHERE table_name IN ('ocu', 'ulice', 'castiobc', 'budovy', 'adresy') ORDER BY 1, 2$$,
    $$VALUES
    ('adresy', 'table_auto_create', 'True'),
    ('adresy', 'table_memo_block_size', '8'),
    ('adresy', 'table_permission_level', '2'),
    ('adresy', 'table_primary_key', 'IDADRESA'),
    ('adresy', 'triggers_disabled', 'False'),
    ('budovy', 'table_auto_create', 'True'),
    ('budovy', 'table_memo_block_size', '8'),
    ('budovy', 'table_permission_level', '2'),
    ('budovy', 'triggers_disabled', 'False'),
    ('castiobc', 'table_auto_create', 'True'),
    ('castiobc', 'table_memo_block_size', '8'),
    ('castiobc', 'table_permission_level', '2'),
    ('castiobc', 'table_primary_key', 'IDCOBCE'),
    ('castiobc', 'triggers_disabled', 'False'),
    ('ocu', 'table_auto_create', 'True'),
    ('ocu', 'table_memo_block_size', '8'),
    ('ocu', 'table_permission_level', '2'),
    ('ocu', 'table_primary_key', 'KODOBCE'),
    ('ocu', 'triggers_disabled', 'False'),
    ('ulice', 'table_auto_create', 'True'),
    ('ulice', 'table_memo_block_size', '8'),
    ('ulice', 'table_permission_level', '2'),
    ('ulice', 'table_primary_key', 'IDULICA'),
    ('ulice', 'triggers_disabled', 'False')$$,
    'table properties, no default index on any of the five');

-- defaults: a row with only its required columns
INSERT INTO OcU (KodObce) VALUES ('500011');
SELECT results_eq(
    $$SELECT AdresaOK, IdAdresa, OkrskyDef, Obyv512_Od, Udrzba, SkoCis, SkoNazT, SkoCudzB, Obyv512Deti_Od FROM OcU$$,
    $$VALUES (false, 0::smallint, 0::smallint, '2012'::char(4), true, true, 0::smallint, true, '2016'::char(4))$$,
    'OcU defaults');

INSERT INTO CastiObc DEFAULT VALUES;
SELECT results_eq($$SELECT IdCObce, TrPor, LenAKU FROM CastiObc$$,
                  $$VALUES ('0001'::char(4), 1::smallint, true)$$, 'CastiObc defaults');

INSERT INTO Ulice (IdCObce) VALUES ('0001');
SELECT results_eq($$SELECT IdUlica, LenACO FROM Ulice$$, $$VALUES ('0001'::char(4), true)$$, 'Ulice defaults');

-- in mode 2 the district entered stays, so the default shows
UPDATE OcU SET OkrskyDef = 2;
INSERT INTO Adresy (IdObce) VALUES ('500011');
SELECT is((SELECT Okrsok FROM Adresy), 0::smallint, 'Adresy.Okrsok defaults to 0');

-- unique tags refuse a duplicate, NULL counting as a value
INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0002', 'Horná');
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0002', 'Hlavná', '0001');
INSERT INTO Budovy (IdObce, IdCObce, CisDomu) VALUES ('500011', '0001', 1), (NULL, NULL, 2);
SELECT throws_ok(sql, '23505', NULL, descr) FROM (VALUES
    ($$INSERT INTO OcU (KodObce) VALUES ('500011')$$, 'KODOBCE is unique'),
    ($$INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0002', 'Iná', '0001')$$, 'IDULICA is unique'),
    ($$INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0003', 'Hlavná', '0001')$$, 'NAZULICA is unique'),
    ($$INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0002', 'Iná')$$, 'IDCOBCE of CastiObc is unique'),
    ($$INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0003', 'Horná')$$, 'NAZCOBCE is unique'),
    ($$INSERT INTO Budovy (IdObce, IdCObce, CisDomu) VALUES ('500011', '0001', 1)$$, 'IDCASTIO_CISDOMU is unique'),
    ($$INSERT INTO Budovy (IdObce, IdCObce, CisDomu) VALUES (NULL, NULL, 2)$$,
     'IDCASTIO_CISDOMU counts NULL parts as equal'),
    ($$ALTER TABLE Adresy DISABLE TRIGGER Adresy_InsteadOfInsert;
       INSERT INTO Adresy (IdAdresa, IdObce) VALUES (1, '500011')$$, 'IDADRESA is unique')
) AS t(sql, descr);

-- plain tags admit duplicates
INSERT INTO OcU (KodObce, IdAdresa) VALUES ('500012', 0);
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0004', 'Krátka', '0001');
INSERT INTO Budovy (IdObce, IdCObce, CisDomu) VALUES ('500011', '0001', 3);
INSERT INTO Adresy (IdObce, IdCObce, IdUlice, Okrsok) SELECT IdObce, IdCObce, IdUlice, Okrsok FROM Adresy;
SELECT results_eq(
    $$SELECT (SELECT count(*) FROM OcU WHERE IdAdresa = 0), (SELECT count(*) FROM Ulice WHERE IdCObce = '0001'),
             (SELECT count(*) FROM Budovy WHERE IdCObce = '0001'),
             (SELECT count(*) FROM Adresy WHERE IdObce = '500011' AND Okrsok = 0)$$,
    $$VALUES (2::bigint, 3::bigint, 2::bigint, 2::bigint)$$,
    'IDADRESA of OcU, IDCOBCE, IDOBCE and OKRSOK admit duplicates');

SELECT * FROM finish();
