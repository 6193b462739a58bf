-- Static check of the server logic: every PL/pgSQL function and procedure of
-- the register, and every trigger function with the table (and transition
-- tables) of each trigger that calls it, passes plpgsql_check at its default
-- levels: no error, no warning. PL/pgSQL resolves names only when a statement
-- first runs, so a misspelt column or a wrong type in a branch the other tests
-- never take shows up here and nowhere else.
SELECT plan(3);

CREATE EXTENSION plpgsql_check;

SELECT is_empty(
    $$SELECT format('%s line %s: %s %s %s', p.oid::regprocedure, r.lineno, r.level, r.sqlstate, r.message)
        FROM pg_proc p
        CROSS JOIN LATERAL plpgsql_check_function_tb(p.oid) r
       WHERE p.pronamespace = 'public'::regnamespace
         AND p.prolang = (SELECT l.oid FROM pg_language l WHERE l.lanname = 'plpgsql')
         AND p.prorettype <> 'trigger'::regtype
         -- the test tools' own functions are not the register's
         AND NOT EXISTS (SELECT FROM pg_depend d
                          WHERE d.classid = 'pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'e')
       ORDER BY 1$$,
    'plpgsql_check finds nothing in the functions and procedures');

SELECT is_empty(
    $$SELECT format('%s on %s (%s) line %s: %s %s %s', t.tgname, t.tgrelid::regclass, p.oid::regprocedure,
                    r.lineno, r.level, r.sqlstate, r.message)
        FROM pg_trigger t
        JOIN pg_proc p ON p.oid = t.tgfoid
        CROSS JOIN LATERAL plpgsql_check_function_tb(p.oid, t.tgrelid,
                                                     oldtable => t.tgoldtable, newtable => t.tgnewtable) r
       WHERE NOT t.tgisinternal
         AND (SELECT c.relnamespace FROM pg_class c WHERE c.oid = t.tgrelid) = 'public'::regnamespace
         AND p.prolang = (SELECT l.oid FROM pg_language l WHERE l.lanname = 'plpgsql')
       ORDER BY 1$$,
    'plpgsql_check finds nothing in the trigger functions, each with its table');

-- A trigger function that no trigger of the register calls cannot be checked
-- against a table: there should be none.
SELECT is_empty(
    $$SELECT p.oid::regprocedure::text
        FROM pg_proc p
       WHERE p.pronamespace = 'public'::regnamespace
         AND p.prorettype = 'trigger'::regtype
         AND NOT EXISTS (SELECT FROM pg_trigger t WHERE t.tgfoid = p.oid)$$,
    'every trigger function is called by a trigger');

SELECT * FROM finish();
