-- The user procedures: the administrator's way to make and change users.
--
-- They run as their owner, the server's administrator, because roles and
-- the database's grants are the administrator's to change; only DB:Admin
-- (Admin) may execute them. Their search_path leaves out schema public,
-- where Power may create functions and operators that would otherwise run
-- here with the owner's rights; every object of ours is named with its schema.
-- Both hold the lock on system.logins, so users are made and changed one at a
-- time in a database (two sessions cannot make "jan" and "JAN" at once).
--
-- Roles are server-wide: a user of this database is one it admits
-- (system.logins). The accounts that every organisation's database shares
-- (Public, Admin, the groups, the server's administrator) are never changed
-- here, since a change would reach every other organisation too.
--
-- User names are unique without regard to letter case, Slovak letters
-- included: the databases' own character rules are C's (ASCII only), so
-- names are compared folded by ICU's root locale.

-- @begin user_procedures
-- The schema of a user who may create objects, named exactly as the user, so
-- that the default search_path ("$user", public) puts it first for that user
-- and for nobody else. It belongs to the administrator; the user gets USAGE
-- and, while allowed to create, CREATE. Without the right to create, what the
-- user made stays the user's. A schema of another kind (the register's, the
-- server's) whose name only matches the user's is never handed over.
-- Called only from the user procedures and the creation script, which run as
-- the administrator.
CREATE FUNCTION system.user_schema(user_name text, may_create boolean)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    own boolean;
    other name;
BEGIN
    SELECT bool_or(n.nspname = user_name AND EXISTS (
                       SELECT FROM pg_catalog.aclexplode(n.nspacl) a
                         JOIN pg_catalog.pg_roles r ON r.oid = a.grantee
                        WHERE r.rolname = user_name AND a.privilege_type = 'USAGE')),
           min(n.nspname)
      INTO own, other
      FROM pg_catalog.pg_namespace n
     WHERE lower(n.nspname::text COLLATE "und-x-icu") = lower(user_name COLLATE "und-x-icu");

    IF may_create THEN
        IF other IS NOT NULL AND NOT own THEN
            RAISE EXCEPTION USING ERRCODE = '42P06',
                MESSAGE = format('Meno používateľa %s sa zhoduje s názvom schémy %s', user_name, other);
        END IF;
        EXECUTE format('CREATE SCHEMA IF NOT EXISTS %I', user_name);
        EXECUTE format('GRANT USAGE, CREATE ON SCHEMA %1$I TO %1$I', user_name);
    ELSIF own THEN
        EXECUTE format('REVOKE CREATE ON SCHEMA %1$I FROM %1$I', user_name);
    END IF;
END $$;
REVOKE ALL ON FUNCTION system.user_schema(text, boolean) FROM PUBLIC;

-- A new user of this database: a login role with the password, admitted here
-- only; with isEdit in Power and DB:Backup and with a schema of its own; with
-- Disabled unable to log in. isPublic has no effect: every user of the
-- database reads the register.
-- The name is refused when PostgreSQL would change it (cut to its longest
-- name) or could not tell it from another (blanks at its ends, another letter
-- case of an existing role or schema, a name reserved by the server).
-- The password never appears in an error: a failing statement's text would
-- carry it, so its error is raised again without that context; and the
-- calling statement is not written to the server log on error.
CREATE FUNCTION sp_CreateNewUser(UserName char(50), Password char(20), isEdit boolean,
                                 isPublic boolean, Disabled boolean)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
SET log_min_error_statement = panic AS $$
DECLARE
    v_name text := UserName;
    v_key  text := lower(UserName::text COLLATE "und-x-icu");
    v_max  integer := pg_catalog.current_setting('max_identifier_length')::integer;
    v_other text;
BEGIN
    -- isPublic is accepted and has no effect, which the static check is told:
    -- @plpgsql_check_options: extra_warnings = off
    IF coalesce(v_name, '') = '' THEN
        RAISE EXCEPTION USING ERRCODE = '22023', MESSAGE = 'Meno používateľa nie je zadané';
    END IF;
    -- Char(50) drops trailing spaces by itself; other blanks stay
    IF v_name COLLATE "und-x-icu" ~ '^[[:space:]]|[[:space:]]$' THEN
        RAISE EXCEPTION USING ERRCODE = '22023',
            MESSAGE = format('Meno používateľa "%s" nesmie začínať ani končiť medzerou', v_name);
    END IF;
    IF octet_length(v_name) > v_max THEN
        RAISE EXCEPTION USING ERRCODE = '42622',
            MESSAGE = format('Meno používateľa %s je príliš dlhé: má %s bajtov, server prijme najviac %s '
                             '(písmeno s diakritikou zaberá dva)', v_name, octet_length(v_name), v_max);
    END IF;
    IF v_key IN ('public', 'none') OR left(v_key, 3) = 'pg_' THEN
        RAISE EXCEPTION USING ERRCODE = '42939',
            MESSAGE = format('Meno používateľa %s je vyhradené pre server', v_name);
    END IF;

    LOCK TABLE system.logins IN SHARE ROW EXCLUSIVE MODE;
    IF EXISTS (SELECT FROM pg_catalog.pg_roles r WHERE lower(r.rolname::text COLLATE "und-x-icu") = v_key) THEN
        RAISE EXCEPTION USING ERRCODE = '42710',
            MESSAGE = format('Používateľ %s už existuje', v_name);
    END IF;
    -- the user's schema will bear the name
    SELECT n.nspname INTO v_other
      FROM pg_catalog.pg_namespace n
     WHERE lower(n.nspname::text COLLATE "und-x-icu") = v_key;
    IF FOUND THEN
        RAISE EXCEPTION USING ERRCODE = '42P06',
            MESSAGE = format('Meno používateľa %s sa zhoduje s názvom schémy %s', v_name, v_other);
    END IF;
    IF coalesce(Password::text, '') = '' THEN
        -- a role without a password could never log in
        RAISE EXCEPTION USING ERRCODE = '22023',
            MESSAGE = format('Heslo používateľa %s nie je zadané', v_name);
    END IF;

    BEGIN
        EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L', v_name, Password::text);
    EXCEPTION WHEN OTHERS THEN
        RAISE EXCEPTION USING ERRCODE = SQLSTATE, MESSAGE = SQLERRM;
    END;
    -- what the user creates later starts closed, as the register's objects do
    EXECUTE format('ALTER DEFAULT PRIVILEGES FOR ROLE %I REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC', v_name);
    IF isEdit THEN
        EXECUTE format('GRANT %I, %I TO %I', 'Power', 'DB:Backup', v_name);
        PERFORM system.user_schema(v_name, true);
    END IF;
    IF Disabled THEN
        EXECUTE format('ALTER ROLE %I CONNECTION LIMIT 0', v_name);
    END IF;
    INSERT INTO system.logins VALUES (v_name);
    PERFORM system.apply_database_settings();
END $$;

-- Changes a user of this database found by name without regard to letter
-- case and surrounding blanks: group membership and the right to create in
-- the user's schema by isEdit (only what differs is changed), logins by
-- Disabled. Enabling also lifts a lock of the login lockout. A user of
-- another organisation's database is not found here.
CREATE FUNCTION sp_UpdateUser(UserName char(50), isEdit boolean, isPublic boolean, Disabled boolean)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    v_name text := btrim(UserName::text);
    v_key  text := lower(btrim(UserName::text) COLLATE "und-x-icu");
    v_shared text;
    u record;
BEGIN
    -- isPublic as above: @plpgsql_check_options: extra_warnings = off
    IF coalesce(v_name, '') = '' THEN
        RAISE EXCEPTION USING ERRCODE = '22023', MESSAGE = 'Meno používateľa nie je zadané';
    END IF;
    LOCK TABLE system.logins IN SHARE ROW EXCLUSIVE MODE;

    -- the accounts shared by every organisation's database
    SELECT r.rolname INTO v_shared
      FROM pg_catalog.pg_roles r
     WHERE lower(btrim(r.rolname::text) COLLATE "und-x-icu") = v_key
       AND (r.rolsuper OR NOT r.rolcanlogin OR r.rolname IN ('Public', 'Admin') OR left(r.rolname, 3) = 'pg_')
     ORDER BY r.rolname = v_name DESC
     LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION USING ERRCODE = '42501',
            MESSAGE = format('Účet %s patrí všetkým databázam servera a nemožno ho tu meniť', v_shared);
    END IF;

    SELECT r.rolname::text AS name, r.oid,
           (r.rolconnlimit = 0 OR coalesce(r.rolvaliduntil < now(), false)) AS logins_disabled,
           EXISTS (SELECT FROM pg_catalog.pg_auth_members m JOIN pg_catalog.pg_roles g ON g.oid = m.roleid
                    WHERE m.member = r.oid AND g.rolname = 'Power') AS ispower,
           EXISTS (SELECT FROM pg_catalog.pg_auth_members m JOIN pg_catalog.pg_roles g ON g.oid = m.roleid
                    WHERE m.member = r.oid AND g.rolname = 'DB:Backup') AS isbackup
      INTO u
      FROM system.logins l
      JOIN pg_catalog.pg_roles r ON r.rolname = l.role_name
     WHERE lower(btrim(l.role_name) COLLATE "und-x-icu") = v_key
     ORDER BY l.role_name = v_name DESC, l.role_name
     LIMIT 1;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING ERRCODE = 'R2551',
            MESSAGE = 'Používate3ské meno ' || UserName || ' v databáze nenájdené';
    END IF;

    IF isEdit THEN
        IF NOT u.ispower THEN
            EXECUTE format('GRANT %I TO %I', 'Power', u.name);
        END IF;
        IF NOT u.isbackup THEN
            EXECUTE format('GRANT %I TO %I', 'DB:Backup', u.name);
        END IF;
    ELSE
        IF u.ispower THEN
            EXECUTE format('REVOKE %I FROM %I', 'Power', u.name);
        END IF;
        IF u.isbackup THEN
            EXECUTE format('REVOKE %I FROM %I', 'DB:Backup', u.name);
        END IF;
    END IF;
    PERFORM system.user_schema(u.name, coalesce(isEdit, false));

    IF Disabled AND NOT u.logins_disabled THEN
        EXECUTE format('ALTER ROLE %I CONNECTION LIMIT 0', u.name);
    ELSIF NOT Disabled THEN
        IF u.logins_disabled THEN
            EXECUTE format('ALTER ROLE %I CONNECTION LIMIT -1 VALID UNTIL %L', u.name, 'infinity');
        END IF;
        PERFORM system.lockout_unlock(u.oid);
    END IF;
END $$;

-- Admin may create objects (it is in Power), so it has its schema too.
SELECT system.user_schema('Admin', true);
-- @end user_procedures
