-- The code lists are read by everybody and changed by the administrator
-- alone (the tables' owner). PostgreSQL's own grants to PUBLIC are closed
-- first, so that the SELECT below is the whole of what others may do.
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
REVOKE ALL ON ALL TABLES IN SCHEMA public FROM PUBLIC;
REVOKE EXECUTE ON ALL FUNCTIONS IN SCHEMA public FROM PUBLIC;
DO $$ BEGIN
    EXECUTE format('REVOKE TEMPORARY ON DATABASE %I FROM PUBLIC', current_database());
END $$;
ALTER DEFAULT PRIVILEGES REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;

-- Reading needs the schema as well as the table.
GRANT USAGE ON SCHEMA public TO PUBLIC;
GRANT SELECT ON PSC_OBCE, IdO_BaKe, Kraje, Obce, Oblasti, Okresy, StOkresy, UzObv,
                VelkObce, POSTY, IdObcPSC, KatUz, PSC_ULICE, StatyOSN, cis0056, skoly
    TO PUBLIC;

-- "Public" is the account under which the population databases' link reads
-- these tables. Roles are server-wide: another database of the installation
-- may have made it already, with the same shared password.
DO $$
DECLARE
    verifier text := current_setting('robyv.public_verifier');
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'Public') THEN
        IF coalesce(verifier, '') = '' THEN
            -- an empty password would leave a role that can never log in
            RAISE EXCEPTION USING ERRCODE = '22023',
                MESSAGE = 'Heslo používateľa Public nie je nastavené';
        END IF;
        EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L', 'Public', verifier);
    END IF;
END $$;
-- One login for every link: its sessions would see each other's statements
-- in pg_stat_activity, other municipalities' birth numbers in them.
ALTER ROLE "Public" SET track_activities = off;

-- "Public" holds no rights of its own: it reads through PUBLIC, owns nothing
-- and may create nothing, so no further grants or revokes apply to it.
