-- The user procedures: making users, changing their groups and logins, and
-- which users v_Users shows. Roles are server-wide, so every name here is
-- this file's own.
SELECT plan(16);

CREATE TEMP VIEW groups_of AS
SELECT u.rolname::text COLLATE "default" AS name, array_agg(g.rolname::text COLLATE "default" ORDER BY g.rolname) FILTER (WHERE g.rolname IS NOT NULL) AS groups
  FROM pg_roles u
  LEFT JOIN pg_auth_members m ON m.member = u.oid
  LEFT JOIN pg_roles g ON g.oid = m.roleid
 GROUP BY u.rolname;

SELECT lives_ok($$SELECT sp_CreateNewUser('up_reader', 'heslo1', false, true, false)$$, 'a reader is made');
SELECT lives_ok($$SELECT sp_CreateNewUser('up_editor', 'heslo2', true, false, false)$$, 'an editor is made');
SELECT lives_ok($$SELECT sp_CreateNewUser('up O''Neil; DROP ROLE "Admin"', 'heslo3', false, false, true)$$,
                'a name with a quote, blanks and a semicolon is just a name');

SELECT results_eq($$SELECT name, coalesce(groups, '{}') FROM groups_of WHERE name LIKE 'up%' ORDER BY name$$,
                  $$VALUES ('up O''Neil; DROP ROLE "Admin"', '{}'::text[]),
                           ('up_editor', '{DB:Backup,Power}'), ('up_reader', '{}')$$,
                  'editing rights are Power and DB:Backup; without them no group');
SELECT ok(EXISTS (SELECT FROM pg_roles WHERE rolname = 'Admin'), 'the name did not run as a statement');

SELECT results_eq($$SELECT name COLLATE "default", logins_disabled, isadmin, isbackup, ispower, ispublic
                      FROM v_Users WHERE name LIKE 'up%' ORDER BY name$$,
                  $$VALUES ('up O''Neil; DROP ROLE "Admin"'::text, true, false, false, false, true),
                           ('up_editor', false, false, true, true, true),
                           ('up_reader', false, false, false, false, true)$$,
                  'v_Users shows the new users with their groups and a disabled one as such');

-- v_Users shows the users of this database only: a login role that another
-- database admitted is not one of them
CREATE ROLE up_elsewhere LOGIN;
SELECT is_empty($$SELECT 1 FROM v_Users WHERE name = 'up_elsewhere'$$, 'another database''s user is not listed');
SELECT throws_ok($$SELECT sp_UpdateUser('up_elsewhere', true, false, false)$$, 'R2551',
                 'Používate3ské meno up_elsewhere v databáze nenájdené', 'nor changed here');
DROP ROLE up_elsewhere;

SELECT throws_ok($$SELECT sp_CreateNewUser('UP_Reader', 'x', false, false, false)$$, '42710', NULL,
                 'a user that exists in another letter case is refused');
SELECT throws_ok($$SELECT sp_CreateNewUser('up_nopass', '', false, false, false)$$, '22023', NULL,
                 'a user without a password is refused');

-- changes: found without regard to case and surrounding blanks; only what differs changes
SELECT lives_ok($$SELECT sp_UpdateUser('  UP_EDITOR ', true, false, false)$$,
                'editing rights given again to an editor change nothing and do not fail');
SELECT lives_ok($$SELECT sp_UpdateUser('up_reader', true, false, true);
                  SELECT sp_UpdateUser('Up_Editor', false, false, false);
                  SELECT sp_UpdateUser('up o''neil; drop role "admin"', false, false, false)$$,
                'groups and logins changed');
SELECT results_eq($$SELECT name COLLATE "default", logins_disabled, isbackup, ispower FROM v_Users WHERE name LIKE 'up%' ORDER BY name$$,
                  $$VALUES ('up O''Neil; DROP ROLE "Admin"'::text, false, false, false),
                           ('up_editor', false, false, false),
                           ('up_reader', true, true, true)$$,
                  'the reader now edits and is disabled, the editor reads, the third logs in');

SELECT throws_ok($$SELECT sp_UpdateUser(' nikto', true, false, false)$$, 'R2551',
                 'Používate3ské meno  nikto v databáze nenájdené',
                 'an unknown user: 2551 with the name as given');
SELECT throws_ok($$SELECT sp_UpdateUser('adssys', false, false, true)$$, '42501', NULL,
                 'the server''s administrator is not changed');

-- only DB:Admin (Admin) runs them
SELECT results_eq($$SELECT r, has_function_privilege(r, p, 'EXECUTE')
                      FROM unnest(ARRAY['Admin', 'Power', 'Public', 'up_editor']) r,
                           unnest(ARRAY['sp_createnewuser(char, char, boolean, boolean, boolean)',
                                        'sp_updateuser(char, boolean, boolean, boolean)']) p
                     ORDER BY 1, 2$$,
                  $$VALUES ('Admin', true), ('Admin', true), ('Power', false), ('Power', false),
                           ('Public', false), ('Public', false), ('up_editor', false), ('up_editor', false)$$,
                  'Admin alone may make and change users');

SELECT * FROM finish();
