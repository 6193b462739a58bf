-- Shape of the sixteen code-list tables: the CSV fill writes columns by
-- position and the population database declares the same columns over
-- its link, so names, order and widths must stay exactly so.
SELECT plan(8);

SELECT tables_are('public', ARRAY[
    'psc_obce', 'ido_bake', 'kraje', 'obce', 'oblasti', 'okresy', 'stokresy', 'uzobv',
    'velkobce', 'posty', 'idobcpsc', 'katuz', 'psc_ulice', 'statyosn', 'cis0056', 'skoly'],
    'exactly the sixteen code-list tables exist');

SELECT results_eq(
    $$SELECT c.relname::text COLLATE "default",
             string_agg(a.attname::text COLLATE "default" || ':' ||
                        CASE WHEN a.atttypid = 'bpchar'::regtype THEN (a.atttypmod - 4)::text
                             ELSE format_type(a.atttypid, a.atttypmod) END
                        || CASE WHEN a.attnotnull THEN '!' ELSE '' END,
                        ',' ORDER BY a.attnum)
        FROM pg_class c
        JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
       WHERE c.relnamespace = 'public'::regnamespace AND c.relkind = 'r'
       GROUP BY c.relname ORDER BY c.relname$$,
    $$VALUES
      ('cis0056',   'kodpol:3,datzp:10,datkp:10,datzar:10,datakt:10,nazpls:144,nazsks:24,nazpla:144,nazska:24,nazpln:144,nazskn:24,pozn:255,nazvyst:255'),
      ('ido_bake',  'idobce:6,nazpls:50,idobcepsc:6'),
      ('idobcpsc',  'idobcepsc:6,psc:6'),
      ('katuz',     'idku:6,datzp:10,datkp:10,datzar:10,datakt:10,nazpls:30,nazsks:24,id0041:4,idobce:6'),
      ('kraje',     'idkraj:1,datzp:10,datkp:10,datzar:10,datakt:10,nazkraj:30,nazsks:24,nazpla:30,nazska:24,akr:2,idobl:1,nuts3:5'),
      ('obce',      'idobce:6,datzp:10,datkp:10,datzar:10,datakt:10,nazpls:50,nazsks:24,nazpla:50,nazpln:50,idokres:3,idstokr:4,idkraj:1,idobl:1,iduzobv:3,idmatr:6,mesto1:1,nuts5:12,id2302:1,id2303:1,id2301:1,id0021:1,psc:6,idobcepsc:6'),
      ('oblasti',   'idobl:1,datzp:10,datkp:10,datzar:10,datakt:10,nazpls:24,nazpla:24,akr:2,nuts2:4'),
      ('okresy',    'idokres:3,datzp:10,datkp:10,datzar:10,datakt:10,nazpls:30,nazsks:24,nazpla:30,nazska:24,akr:2,nuts4:6'),
      ('posty',     'psc:6,dposta:37,posta:20'),
      ('psc_obce',  'idokres:3,nazpls:50,psc:6'),
      ('psc_ulice', 'idobcepsc:6,obec:50,ulica:30,psc:6'),
      ('skoly',     'eduid:9,snazov:23,nazov:120,obec:25,ulica:25,psc:5,kodsko:9,druhsk:3,idobce:6'),
      ('statyosn',  'idstat:3,datzp:10,datkp:10,datzar:10,datakt:10,nazpls:70,nazsks:24,nazpla:70,nazska:24,pozn:2'),
      ('stokresy',  'idstokr:4,datzp:10,datkp:10,datzar:10,datakt:10,nazpls:40,nazsks:24,nazpla:40,nazska:24'),
      ('uzobv',     'iduzobv:3,datzp:10,datkp:10,datzar:10,datakt:10,nazpls:24,pozn:50'),
      ('velkobce',  'id2303:1,popis:30')$$,
    'every table has its fixed-width text columns in order, all nullable');

-- Tags: name <table>_<tag>, key columns, unique or not. Unique tags keep the
-- one-null rule of the old server.
SELECT results_eq(
    $$SELECT i.indexrelid::regclass::text, t.relname::text COLLATE "default",
             array_to_string(system.tag_columns(t.relname, substr(i.indexrelid::regclass::text, length(t.relname) + 2)), ';') COLLATE "default",
             i.indisunique, i.indnullsnotdistinct
        FROM pg_index i
        JOIN pg_class t ON t.oid = i.indrelid
       WHERE t.relnamespace = 'public'::regnamespace
       ORDER BY 1$$,
    $$VALUES
      ('cis0056_idx_kodpol',   'cis0056',  'kodpol',          true,  true),
      ('cis0056_idx_nazpls',   'cis0056',  'nazpls',          false, false),
      ('ido_bake_idobce',      'ido_bake', 'idobce',          true,  true),
      ('ido_bake_nazobce',     'ido_bake', 'nazpls',          false, false),
      ('idobcpsc_idobce_psc',  'idobcpsc', 'idobcepsc;psc',   true,  true),
      ('katuz_idku',           'katuz',    'idku',            true,  true),
      ('kraje_idkraj',         'kraje',    'idkraj',          true,  true),
      ('obce_idobce',          'obce',     'idobce',          true,  true),
      ('obce_nazobce',         'obce',     'nazpls',          false, false),
      ('oblasti_idobl',        'oblasti',  'idobl',           true,  true),
      ('okresy_idokres',       'okresy',   'idokres',         true,  true),
      ('posty_psc',            'posty',    'psc',             true,  true),
      ('skoly_kodsko',         'skoly',    'kodsko',          true,  true),
      ('statyosn_idx_idstat',  'statyosn', 'idstat',          true,  true),
      ('statyosn_idx_nazstat', 'statyosn', 'nazsks',          false, false),
      ('stokresy_idstokr',     'stokresy', 'idstokr',         true,  true),
      ('uzobv_iduzobv',        'uzobv',    'iduzobv',         true,  true),
      ('velkobce_id2303',      'velkobce', 'id2303',          true,  true)$$,
    'each table has exactly its tags, unique where the key is');

-- Every primary-key property names a key constraint that exists: tools
-- resolve the key of a table through it.
SELECT results_eq(
    $$SELECT p.table_name, p.value, c.contype::text
        FROM system.table_properties p
        LEFT JOIN pg_constraint c ON c.conname = p.table_name || '_' || lower(p.value)
                                 AND c.conrelid = to_regclass(p.table_name)
       WHERE p.property = 'table_primary_key'
       ORDER BY 1$$,
    $$VALUES ('cis0056', 'IDX_KODPOL', 'u'), ('idobcpsc', 'IDOBCE_PSC', 'u'),
             ('obce', 'IDOBCE', 'u'), ('okresy', 'IDOKRES', 'u'), ('skoly', 'KODSKO', 'u')$$,
    'the primary keys are recorded and stand on their key constraints');

SELECT results_eq(
    $$SELECT table_name, property, value FROM system.table_properties
       WHERE NOT (property, value) IN (('table_auto_create', 'True'), ('table_permission_level', '2'),
                                       ('triggers_disabled', 'False'))
          OR table_name NOT IN (SELECT relname FROM pg_class WHERE relnamespace = 'public'::regnamespace)
       ORDER BY 1, 2$$,
    $$VALUES ('cis0056', 'table_default_index', 'IDX_NazPlS'), ('cis0056', 'table_primary_key', 'IDX_KODPOL'),
             ('idobcpsc', 'table_memo_block_size', '8'), ('idobcpsc', 'table_primary_key', 'IDOBCE_PSC'),
             ('obce', 'table_default_index', 'NAZOBCE'), ('obce', 'table_primary_key', 'IDOBCE'),
             ('okresy', 'table_primary_key', 'IDOKRES'),
             ('skoly', 'table_default_index', 'KodSko'), ('skoly', 'table_primary_key', 'KODSKO')$$,
    'the table-specific properties are recorded as written');

SELECT is(
    (SELECT count(*)::int FROM system.table_properties
      WHERE (property, value) IN (('table_auto_create', 'True'), ('table_permission_level', '2'),
                                  ('triggers_disabled', 'False'))),
    48, 'all sixteen tables carry the three common properties');

SELECT results_eq(
    $$SELECT c.relname::text COLLATE "default", a.attname::text COLLATE "default", col_description(c.oid, a.attnum)
        FROM pg_class c
        JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0
       WHERE c.relnamespace = 'public'::regnamespace AND col_description(c.oid, a.attnum) IS NOT NULL
       ORDER BY 1, a.attnum$$,
    $$VALUES ('katuz', 'idku', 'Èíslo katastrálneho územia'),
             ('katuz', 'idobce', 'Kód obce'),
             ('obce', 'psc', 'Poštové smerovacie èíslo'),
             ('obce', 'idobcepsc', 'Kod obce pre urcenie PSC, v mestskych castiach BA a KE kde je viac post, je to kod BA alebo KE, v ostatnych pripadoch je to kod obce...')$$,
    'the field comments are stored letter for letter, and only these');

SELECT is_empty(
    $$SELECT tgname::text FROM pg_trigger WHERE tgrelid IN (SELECT oid FROM pg_class WHERE relnamespace = 'public'::regnamespace)
      UNION ALL
      SELECT conname::text FROM pg_constraint WHERE contype = 'f' AND connamespace = 'public'::regnamespace$$,
    'the code lists have no triggers and no referential rules');

SELECT * FROM finish();
