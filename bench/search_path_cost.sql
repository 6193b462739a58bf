-- What a fixed search_path costs the PL/pgSQL routines that views call once
-- per row: each is called over every person of a generated register (or every
-- building), first as created (SET search_path = pg_catalog, public), then with
-- the setting taken away, then again as created. Run in a generated population
-- database as the administrator (bench/search_path_cost.sh); changes nothing
-- that outlives the transaction.
BEGIN;
CREATE TEMP TABLE timing (routine text, setting text, run integer, ms numeric);
DO $$
DECLARE
    r record;
    started timestamptz;
    setting text;
BEGIN
    FOR r IN SELECT * FROM (VALUES
        ('udf_zastupca(char,char)',     'SELECT count(udf_Zastupca(o.RC1, o.RC2)) FROM Osoby o'),
        ('zastupca_text(...)',          'SELECT count(Zastupca_Text(o.Priezv, o.Meno, o.TitulPred, o.TitulZa, o.RC1, NULL, NULL, false, false, '
                                        '''Hlavná'', ''Stred'', 1, 2, ''a'', ''91701'', ''Obec'')) FROM Osoby o'),
        ('ocu_obec()',                  'SELECT count(OcU_Obec()) FROM Osoby o'),
        ('aktokres()',                  'SELECT count(AktOkres()) FROM Osoby o'),
        ('budova_katuz(char,int)',      'SELECT count(Budova_KatUz(b.IdCObce, b.CisDomu)) FROM Budovy b'))
        AS t(routine, statement)
    LOOP
        FOR run IN 1..3 LOOP
            setting := CASE run WHEN 2 THEN 'none' ELSE 'fixed' END;
            IF run = 2 THEN
                EXECUTE format('ALTER FUNCTION %s RESET search_path',
                               (SELECT p.oid::regprocedure FROM pg_proc p
                                 WHERE p.proname = split_part(r.routine, '(', 1)
                                   AND p.pronamespace = 'public'::regnamespace));
            ELSIF run = 3 THEN
                EXECUTE format('ALTER FUNCTION %s SET search_path = pg_catalog, public',
                               (SELECT p.oid::regprocedure FROM pg_proc p
                                 WHERE p.proname = split_part(r.routine, '(', 1)
                                   AND p.pronamespace = 'public'::regnamespace));
            END IF;
            EXECUTE r.statement;  -- warm: plans cached, pages read
            started := clock_timestamp();
            EXECUTE r.statement;
            INSERT INTO timing VALUES (r.routine, setting, run,
                                       extract(epoch FROM clock_timestamp() - started) * 1000);
        END LOOP;
    END LOOP;
END $$;
SELECT routine, setting, round(avg(ms), 1) AS ms FROM timing GROUP BY routine, setting ORDER BY routine, setting;
ROLLBACK;
