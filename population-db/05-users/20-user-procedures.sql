-- The user procedures: the administrator's way to make and change users.
--
-- They run as their owner, the server's administrator, because roles and
-- the database's grants are the administrator's to change; only DB:Admin
-- (Admin) may execute them. Their search_path leaves out schema public,
-- where Power may create functions and operators that would otherwise run
-- here with the owner's rights; every object of ours is named with its schema.
-- Both hold the lock on system.logins, so users are made and changed one at a
-- time in a database (two sessions cannot make "jan" and "JAN" at once).

-- A new user of this database: a login role with the password, admitted here
-- only; with isEdit in Power and DB:Backup; with Disabled unable to log in.
-- isPublic has no effect: every user of the database reads the register.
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
BEGIN
    -- isPublic is accepted and has no effect, which the static check is told:
    -- @plpgsql_check_options: extra_warnings = off
    LOCK TABLE system.logins IN SHARE ROW EXCLUSIVE MODE;
    -- user names are told apart without regard to letter case
    IF EXISTS (SELECT FROM pg_catalog.pg_roles r WHERE upper(r.rolname) = upper(v_name)) THEN
        RAISE EXCEPTION USING ERRCODE = '42710',
            MESSAGE = format('Používateľ %s už existuje', v_name);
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
    END IF;
    IF Disabled THEN
        EXECUTE format('ALTER ROLE %I CONNECTION LIMIT 0', v_name);
    END IF;
    INSERT INTO system.logins VALUES (v_name);
    PERFORM system.apply_database_settings();
END $$;

-- Changes a user of this database found by name without regard to letter
-- case and surrounding blanks: group membership by isEdit (only what differs
-- is changed), logins by Disabled. Enabling also lifts a lock of the login
-- lockout. The server's administrator is not changed here.
CREATE FUNCTION sp_UpdateUser(UserName char(50), isEdit boolean, isPublic boolean, Disabled boolean)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    u record;
BEGIN
    -- isPublic as above: @plpgsql_check_options: extra_warnings = off
    LOCK TABLE system.logins IN SHARE ROW EXCLUSIVE MODE;
    SELECT v.name, v.ispower, v.isbackup, v.logins_disabled, r.rolsuper, r.oid INTO u
      FROM public.v_users v
      JOIN pg_catalog.pg_roles r ON r.rolname = v.name
     WHERE upper(btrim(v.name)) = upper(btrim(UserName::text))
     ORDER BY v.name = btrim(UserName::text) DESC
     LIMIT 1;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING ERRCODE = 'R2551',
            MESSAGE = 'Používate3ské meno ' || UserName || ' v databáze nenájdené';
    END IF;
    IF u.rolsuper THEN
        RAISE EXCEPTION USING ERRCODE = '42501',
            MESSAGE = format('Správcu servera %s nemožno meniť', u.name);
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

    IF Disabled AND NOT u.logins_disabled THEN
        EXECUTE format('ALTER ROLE %I CONNECTION LIMIT 0', u.name);
    ELSIF NOT Disabled THEN
        IF u.logins_disabled THEN
            EXECUTE format('ALTER ROLE %I CONNECTION LIMIT -1 VALID UNTIL %L', u.name, 'infinity');
        END IF;
        PERFORM system.lockout_unlock(u.oid);
    END IF;
END $$;
