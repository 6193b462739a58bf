-- The user procedures' names and schemas: names that PostgreSQL would cut or
-- that could not be told from another, the accounts that every organisation
-- shares, and the schema of each user who may create objects. Roles are
-- server-wide, so every name made here is this file's own (un_...).
SELECT plan(58);

CREATE TEMP VIEW schema_rights AS
SELECT n.nspname::text COLLATE "default" AS schema, n.nspowner::regrole::text AS owner,
       r.rolname::text COLLATE "default" AS role,
       has_schema_privilege(r.oid, n.oid, 'USAGE') AS usage,
       has_schema_privilege(r.oid, n.oid, 'CREATE') AS can_create
  FROM pg_namespace n CROSS JOIN pg_roles r;

-- names refused by sp_CreateNewUser, before anything is made
SELECT lives_ok($$SELECT sp_CreateNewUser('un_štefan', 'heslo', false, false, false)$$, 'un_štefan is made');
SELECT throws_ok(format('SELECT sp_CreateNewUser(%L, %L, false, false, false)', t.name, 'heslo'),
                 t.code, t.message, t.why)
  FROM (VALUES
    (NULL, '22023', 'Meno používateľa nie je zadané', 'no name'),
    ('', '22023', 'Meno používateľa nie je zadané', 'an empty name'),
    ('   ', '22023', 'Meno používateľa nie je zadané', 'a name of blanks'),
    (' un_jan', '22023', 'Meno používateľa " un_jan" nesmie začínať ani končiť medzerou', 'a leading blank'),
    (E'un_jan\t', '22023', E'Meno používateľa "un_jan\t" nesmie začínať ani končiť medzerou', 'a trailing tab'),
    (E'un_jan\u00a0', '22023', NULL, 'a trailing no-break space'),
    (repeat('š', 34), '42622',
     'Meno používateľa ' || repeat('š', 34) || ' je príliš dlhé: má 68 bajtov, server prijme najviac 63 '
     '(písmeno s diakritikou zaberá dva)', '34 Slovak letters are 68 bytes, which the server would cut'),
    (repeat('a', 64), '42622', NULL, '64 bytes'),
    ('UN_ŠTEFAN', '42710', 'Používateľ UN_ŠTEFAN už existuje', 'another case of a user, Slovak letters included'),
    ('un_Štefan', '42710', NULL, 'another case of the first letter'),
    ('admin', '42710', 'Používateľ admin už existuje', 'the register''s administrator'),
    ('POWER', '42710', NULL, 'the writing group'),
    ('db:backup', '42710', NULL, 'a group of the server'),
    ('adssys', '42710', NULL, 'the server''s administrator'),
    ('public', '42939', 'Meno používateľa public je vyhradené pre server', 'PUBLIC'),
    ('None', '42939', NULL, 'NONE'),
    ('pg_un', '42939', NULL, 'the server''s prefix'),
    ('PG_Monitor', '42939', NULL, 'the server''s prefix in capitals'),
    ('System', '42P06', 'Meno používateľa System sa zhoduje s názvom schémy system', 'the register''s schema'),
    ('LinkToStatCis', '42P06', NULL, 'the code lists'' schema'),
    ('Information_Schema', '42P06', NULL, 'the SQL standard''s schema'),
    ('PUBLIC ', '42939', NULL, 'trailing spaces are not part of a Char name')
  ) AS t(name, code, message, why);

-- the longest names the server keeps are made whole
SELECT lives_ok(format('SELECT sp_CreateNewUser(%L, %L, true, false, false)', 'un_' || repeat('č', 30), 'heslo'),
                '63 bytes are made');
SELECT is((SELECT octet_length(rolname) FROM pg_roles WHERE rolname = 'un_' || repeat('č', 30)), 63,
          'the role bears the whole name');
SELECT is_empty($$SELECT rolname FROM pg_roles WHERE rolname ~ '^(un_|šššš|aaaa)' AND rolname NOT IN
                   ('un_štefan', 'un_' || repeat('č', 30))$$, 'no refused name left a role');

-- the accounts that every organisation shares are not changed in one
SELECT lives_ok($$SELECT sp_CreateNewUser('un_editor', 'heslo', true, false, false)$$, 'an editor is made');
SELECT throws_ok(format('SELECT sp_UpdateUser(%L, true, false, true)', t.name), '42501', t.message, t.why)
  FROM (VALUES
    ('Public', 'Účet Public patrí všetkým databázam servera a nemožno ho tu meniť', 'Public'),
    ('  public ', 'Účet Public patrí všetkým databázam servera a nemožno ho tu meniť', 'Public in any case'),
    ('ADMIN', 'Účet Admin patrí všetkým databázam servera a nemožno ho tu meniť', 'Admin'),
    ('Power', NULL, 'the writing group'),
    ('DB:Admin', NULL, 'a group of the server'),
    ('db:backup', NULL, 'another group of the server'),
    ('AdsSys', NULL, 'the server''s administrator'),
    ('pg_monitor', NULL, 'a role of the server')
  ) AS t(name, message, why);
SELECT results_eq($$SELECT r.rolname::text COLLATE "default", r.rolconnlimit,
                           EXISTS (SELECT FROM pg_auth_members m WHERE m.member = r.oid
                                      AND m.roleid = (SELECT oid FROM pg_roles WHERE rolname = 'Power'))
                      FROM pg_roles r WHERE r.rolname IN ('Admin', 'Public') ORDER BY 1$$,
                  $$VALUES ('Admin', -1, true), ('Public', -1, false)$$,
                  'Admin and Public are as they were');
SELECT throws_ok($$SELECT sp_UpdateUser(NULL, true, false, false)$$, '22023', 'Meno používateľa nie je zadané',
                 'sp_UpdateUser without a name');
SELECT throws_ok($$SELECT sp_UpdateUser('  ', true, false, false)$$, '22023', 'Meno používateľa nie je zadané',
                 'sp_UpdateUser with blanks for a name');
SELECT lives_ok($$SELECT sp_UpdateUser(' UN_ŠTEFAN ', true, false, false)$$,
                'a user is found whatever the case of its Slovak letters');
SELECT ok(pg_has_role('un_štefan', 'Power', 'MEMBER'), 'and changed');

-- the schema of each user who may create objects
SELECT results_eq($$SELECT schema, owner, role, usage, can_create FROM schema_rights
                     WHERE schema IN ('Admin', 'un_editor', 'un_štefan') AND role IN ('Admin', 'un_editor', 'un_štefan', 'Power')
                       AND (usage OR can_create) ORDER BY 1, 3$$,
                  $$VALUES ('Admin', '"AdsSys"', 'Admin', true, true),
                           ('un_editor', '"AdsSys"', 'un_editor', true, true),
                           ('un_štefan', '"AdsSys"', 'un_štefan', true, true)$$,
                  'Admin and each editor use and create in their own schema only, which the administrator owns');
SELECT ok(EXISTS (SELECT FROM pg_namespace WHERE nspname = 'un_' || repeat('č', 30)),
          'the longest name has its schema too');

SELECT lives_ok($$SELECT sp_UpdateUser('un_editor', false, false, false)$$, 'the editor loses editing rights');
SELECT results_eq($$SELECT usage, can_create FROM schema_rights WHERE schema = 'un_editor' AND role = 'un_editor'$$,
                  $$VALUES (true, false)$$, 'it keeps using its schema but creates nothing more');
SELECT lives_ok($$SELECT sp_UpdateUser('UN_EDITOR', true, false, false)$$, 'and gets them back');
SELECT results_eq($$SELECT usage, can_create FROM schema_rights WHERE schema = 'un_editor' AND role = 'un_editor'$$,
                  $$VALUES (true, true)$$, 'it creates again');

SELECT lives_ok($$SELECT sp_CreateNewUser('un_reader', 'heslo', false, false, false)$$, 'a reader is made');
SELECT is_empty($$SELECT 1 FROM pg_namespace WHERE nspname = 'un_reader'$$, 'a reader has no schema');
SELECT lives_ok($$SELECT sp_UpdateUser('un_reader', false, false, false)$$, 'a reader stays a reader');
SELECT is_empty($$SELECT 1 FROM pg_namespace WHERE nspname = 'un_reader'$$, 'still without a schema');
SELECT lives_ok($$SELECT sp_UpdateUser('un_reader', true, false, false)$$, 'the reader becomes an editor');
SELECT results_eq($$SELECT owner, usage, can_create FROM schema_rights WHERE schema = 'un_reader' AND role = 'un_reader'$$,
                  $$VALUES ('"AdsSys"', true, true)$$, 'and gets its schema');

-- a user made before names were checked against schemas never gets one of
-- the register's schemas
CREATE ROLE linktostatcis LOGIN;
INSERT INTO system.logins VALUES ('linktostatcis');
SELECT throws_ok($$SELECT sp_UpdateUser('linktostatcis', true, false, false)$$, '42P06',
                 'Meno používateľa linktostatcis sa zhoduje s názvom schémy linktostatcis',
                 'a user named as the code lists'' schema is refused its rights on it');
SELECT lives_ok($$SELECT sp_UpdateUser('linktostatcis', false, false, false)$$,
                'without editing rights it is changed and the schema left alone');
SELECT ok(NOT has_schema_privilege('linktostatcis', 'linktostatcis', 'CREATE'), 'it cannot create there');
SELECT throws_ok($$SELECT system.user_schema('System', true)$$, '42P06', NULL,
                 'the helper hands over no schema of another kind');
DELETE FROM system.logins WHERE role_name = 'linktostatcis';
DROP ROLE linktostatcis;

-- only the user procedures use the helper
SELECT is_empty($$SELECT r FROM unnest(ARRAY['Admin', 'Power', 'Public', 'un_editor']) r
                   WHERE has_function_privilege(r, 'system.user_schema(text, boolean)', 'EXECUTE')$$,
                'nobody but the administrator runs the schema helper');
SELECT is((SELECT proconfig FROM pg_proc WHERE oid = 'system.user_schema(text, boolean)'::regprocedure),
          '{"search_path=pg_catalog, pg_temp"}', 'its search_path is fixed');

SELECT * FROM finish();
