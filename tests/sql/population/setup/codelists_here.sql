-- The code lists for a test file (pulled in with \ir): the link is pointed at
-- this database, whose own tables of the same names stand in for the
-- code-list database. The link reads them in its own session, so a file
-- commits its rows before use (psql's autocommit does). Each file then
-- inserts the code-list rows it needs into public.okresy, public.obce, ...
DO $$
DECLARE
    t text;
BEGIN
    FOR t IN SELECT c.relname FROM pg_class c
              WHERE c.relnamespace = 'linktostatcis'::regnamespace AND c.relkind = 'f'
    LOOP
        EXECUTE format('CREATE TABLE public.%I (LIKE linktostatcis.%I)', t, t);
        EXECUTE format('GRANT SELECT ON public.%I TO PUBLIC', t);
    END LOOP;
    GRANT USAGE ON SCHEMA public TO PUBLIC;
    PERFORM system.bind_link('linktostatcis', current_database());
END $$;
