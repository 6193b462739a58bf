-- The accounts of the register and who may enter this database.
--
-- Roles are server-wide and shared by every database of the installation, so
-- each is created only when missing and an existing one keeps its password.
--   "Public"    reads the register and the code lists (the link logs in as it)
--   "Admin"     the register's administrator: Power, DB:Admin and DB:Backup
--   "Power"     the group that writes the register
--   "DB:Admin"  holds every right on the register's objects
--   "DB:Backup" reads everything of the register
-- DB:Public is PUBLIC: within a database that admits only its own users,
-- PUBLIC stands for exactly those users.
DO $$
DECLARE
    account record;
BEGIN
    FOR account IN
        SELECT a.name, a.verifier
          FROM (VALUES ('Public',    current_setting('robyv.public_verifier')),
                       ('Admin',     current_setting('robyv.admin_initial_verifier')),
                       ('Power',     NULL),
                       ('DB:Admin',  NULL),
                       ('DB:Backup', NULL)) AS a(name, verifier)
         WHERE NOT EXISTS (SELECT FROM pg_roles r WHERE r.rolname = a.name)
    LOOP
        IF account.verifier IS NULL THEN
            EXECUTE format('CREATE ROLE %I NOLOGIN', account.name);
        ELSIF account.verifier = '' THEN
            -- an empty password would leave a role that can never log in
            RAISE EXCEPTION USING ERRCODE = '22023',
                MESSAGE = format('Heslo používateľa %s nie je nastavené', account.name);
        ELSE
            EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L', account.name, account.verifier);
        END IF;
    END LOOP;
END $$;

GRANT "Power", "DB:Admin", "DB:Backup" TO "Admin";

-- @begin public_activity
-- "Public" is one login for every desk and for every link, so its sessions
-- would see each other's statements in pg_stat_activity, other
-- municipalities' birth numbers in them; they are not recorded.
ALTER ROLE "Public" SET track_activities = off;
-- @end public_activity

-- Only the register's own accounts and the users made here may connect; the
-- administrator connects as superuser.
DELETE FROM system.logins;
INSERT INTO system.logins VALUES ('Public'), ('Admin');
SELECT system.apply_database_settings();

-- The login lockout of the server, where its module is loaded: the
-- administrator's unlock and the list of counted failures, from the module's
-- extension. A server that preloads the module without its extension files
-- in its share folder (a local server run from the build tree) gets the same
-- two functions directly (pgext/robyv_lockout/robyv_lockout--1.0.sql). Without
-- the module there is nothing to unlock.
DO $$
BEGIN
    IF current_setting('robyv_lockout.max_failed_attempts', true) IS NOT NULL
       AND EXISTS (SELECT FROM pg_catalog.pg_available_extensions WHERE name = 'robyv_lockout') THEN
        CREATE EXTENSION IF NOT EXISTS robyv_lockout WITH SCHEMA system;
    ELSIF current_setting('robyv_lockout.max_failed_attempts', true) IS NOT NULL THEN
        CREATE FUNCTION system.lockout_unlock(role oid) RETURNS boolean
            LANGUAGE c STRICT VOLATILE AS 'robyv_lockout', 'robyv_lockout_unlock';
        CREATE FUNCTION system.lockout_status(OUT role oid, OUT failures integer, OUT locked boolean)
            RETURNS SETOF record
            LANGUAGE c STRICT VOLATILE AS 'robyv_lockout', 'robyv_lockout_status';
    ELSE
        CREATE FUNCTION system.lockout_unlock(role oid) RETURNS boolean
            LANGUAGE sql STRICT VOLATILE AS 'SELECT false';
        CREATE FUNCTION system.lockout_status(OUT role oid, OUT failures integer, OUT locked boolean)
            RETURNS SETOF record
            LANGUAGE sql STRICT VOLATILE AS 'SELECT NULL::oid, NULL::integer, NULL::boolean WHERE false';
    END IF;
END $$;
REVOKE ALL ON FUNCTION system.lockout_unlock(oid), system.lockout_status() FROM PUBLIC;

-- @begin users_lockout
-- v_Users shows whom the administrator disabled, not whom wrong passwords
-- locked (the lockout counts outside the catalog). The register's
-- administrators (DB:Admin) read both here, for this database's users:
-- Logins_Disabled as in v_Users, the failed logins in a row and whether the
-- account is locked (system.lockout_unlock, or sp_UpdateUser with Disabled
-- false, opens it again).
CREATE OR REPLACE FUNCTION system.users_lockout()
RETURNS TABLE (name text, logins_disabled boolean, failed_logins integer, locked boolean)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp AS $$
    SELECT u.name, u.logins_disabled, coalesce(s.failures, 0), coalesce(s.locked, false)
      FROM system.users u
      JOIN pg_catalog.pg_roles r ON r.rolname = u.name
      LEFT JOIN system.lockout_status() s ON s.role = r.oid
$$;
REVOKE ALL ON FUNCTION system.users_lockout() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION system.users_lockout() TO "DB:Admin";
CREATE OR REPLACE VIEW system.v_users_lockout AS
    SELECT l.name, l.logins_disabled, l.failed_logins, l.locked FROM system.users_lockout() l;
REVOKE ALL ON system.v_users_lockout FROM PUBLIC;
GRANT SELECT ON system.v_users_lockout TO "DB:Admin";
-- @end users_lockout

-- @begin lockout_unlock_name
-- The unlock by the role's name as typed, system.lockout_unlock('Admin'),
-- both with and without the module. A name that no role has is an error
-- rather than a quiet false, so a mistyped name is noticed.
CREATE OR REPLACE FUNCTION system.lockout_unlock(role_name text) RETURNS boolean
LANGUAGE plpgsql STRICT VOLATILE
SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    found_role oid;
BEGIN
    SELECT r.oid INTO found_role FROM pg_catalog.pg_roles r WHERE r.rolname = role_name;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING ERRCODE = '42704',
            MESSAGE = format('Používateľ %s na serveri neexistuje', role_name);
    END IF;
    RETURN system.lockout_unlock(found_role);
END $$;
REVOKE ALL ON FUNCTION system.lockout_unlock(text) FROM PUBLIC;
-- @end lockout_unlock_name
