-- Makes schema public of a dictionary database trustworthy before a session
-- of the administrator relies on it.
--
-- Every session searches public, so whatever a role other than a superuser
-- made there (while earlier versions let users create in it) would run with
-- the rights of the session that resolves it: an operator, a function of a
-- closer argument type, a trigger on a table that the tools empty. Such
-- objects move to a schema of their owner's, where only the owner's own
-- sessions find them; they are kept, not dropped. Then nobody but the
-- administrator may create in public, attach triggers to its tables or
-- declare foreign tables through the links.
--
-- Runs at every connection of the administrator, before anything else, in
-- one transaction. It resolves nothing outside pg_catalog, because public
-- cannot be trusted yet; on a clean database it reads the catalog and writes
-- nothing.
SET LOCAL search_path = pg_catalog;
DO $$
DECLARE
    o record;
    home text;
BEGIN
    IF to_regnamespace('system') IS NULL THEN
        RETURN;  -- not a dictionary database
    END IF;
    -- Two tools opening the database at once take turns (advisory class
    -- 21301); the second finds what the first moved already gone.
    PERFORM pg_advisory_xact_lock(21301, 0);

    FOR o IN
        WITH placed(catalog, oid, owner, kind, name) AS (
            SELECT 'pg_class'::regclass, c.oid, c.relowner,
                   CASE c.relkind WHEN 'v' THEN 'VIEW' WHEN 'm' THEN 'MATERIALIZED VIEW'
                                  WHEN 'f' THEN 'FOREIGN TABLE' WHEN 'S' THEN 'SEQUENCE'
                                  WHEN 'c' THEN 'TYPE' ELSE 'TABLE' END,
                   format('public.%I', c.relname)
              FROM pg_class c
             WHERE c.relnamespace = 'public'::regnamespace
               AND c.relkind IN ('r', 'p', 'v', 'm', 'f', 'S', 'c')
            UNION ALL
            SELECT 'pg_proc'::regclass, p.oid, p.proowner, 'ROUTINE', p.oid::regprocedure::text
              FROM pg_proc p WHERE p.pronamespace = 'public'::regnamespace
            UNION ALL
            SELECT 'pg_operator'::regclass, op.oid, op.oprowner, 'OPERATOR',
                   format('public.%s (%s, %s)', op.oprname,
                          CASE WHEN op.oprleft = 0 THEN 'NONE' ELSE format_type(op.oprleft, NULL) END,
                          format_type(op.oprright, NULL))
              FROM pg_operator op WHERE op.oprnamespace = 'public'::regnamespace
            UNION ALL
            SELECT 'pg_type'::regclass, t.oid, t.typowner,
                   CASE t.typtype WHEN 'd' THEN 'DOMAIN' ELSE 'TYPE' END, format('public.%I', t.typname)
              FROM pg_type t
             WHERE t.typnamespace = 'public'::regnamespace AND t.typtype IN ('d', 'e', 'r')
            UNION ALL
            SELECT 'pg_collation'::regclass, x.oid, x.collowner, 'COLLATION', format('public.%I', x.collname)
              FROM pg_collation x WHERE x.collnamespace = 'public'::regnamespace
            UNION ALL
            SELECT 'pg_conversion'::regclass, x.oid, x.conowner, 'CONVERSION', format('public.%I', x.conname)
              FROM pg_conversion x WHERE x.connamespace = 'public'::regnamespace
            UNION ALL
            SELECT 'pg_ts_config'::regclass, x.oid, x.cfgowner, 'TEXT SEARCH CONFIGURATION',
                   format('public.%I', x.cfgname)
              FROM pg_ts_config x WHERE x.cfgnamespace = 'public'::regnamespace
            UNION ALL
            SELECT 'pg_ts_dict'::regclass, x.oid, x.dictowner, 'TEXT SEARCH DICTIONARY',
                   format('public.%I', x.dictname)
              FROM pg_ts_dict x WHERE x.dictnamespace = 'public'::regnamespace
            UNION ALL
            SELECT 'pg_statistic_ext'::regclass, x.oid, x.stxowner, 'STATISTICS', format('public.%I', x.stxname)
              FROM pg_statistic_ext x WHERE x.stxnamespace = 'public'::regnamespace
        )
        SELECT p.kind, p.name, r.rolname AS owner,
               EXISTS (SELECT FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid
                        WHERE m.member = r.oid AND g.rolname = 'Power') AS may_create
          FROM placed p
          JOIN pg_roles r ON r.oid = p.owner
         WHERE NOT r.rolsuper
           -- what moves with another object (a column's sequence, a range's
           -- functions) or belongs to an extension stays where its owner puts it
           AND NOT EXISTS (SELECT FROM pg_depend d
                            WHERE d.classid = p.catalog AND d.objid = p.oid AND d.objsubid = 0
                              AND d.deptype IN ('a', 'i', 'e'))
         ORDER BY p.kind <> 'TABLE', p.name
    LOOP
        -- the owner's own schema, as users who may create get one; a role
        -- named like a schema of the dictionary gets one of another name
        home := o.owner;
        IF home IN ('public', 'system', 'information_schema') OR home LIKE 'pg\_%'
           OR EXISTS (SELECT FROM system.links l WHERE l.alias = lower(home)) THEN
            home := 'objekty_' || o.owner;
        END IF;
        IF to_regnamespace(quote_ident(home)) IS NULL THEN
            EXECUTE format('CREATE SCHEMA %I', home);
            EXECUTE format('GRANT USAGE ON SCHEMA %I TO %I', home, o.owner);
            IF o.may_create THEN
                EXECUTE format('GRANT CREATE ON SCHEMA %I TO %I', home, o.owner);
            END IF;
        END IF;
        BEGIN
            EXECUTE format('ALTER %s %s SET SCHEMA %I', o.kind, o.name, home);
        EXCEPTION WHEN OTHERS THEN
            RAISE EXCEPTION USING ERRCODE = '42501',
                MESSAGE = format('Objekt %s používateľa %s v schéme public sa nedá presunúť do schémy %s: %s',
                                 o.name, o.owner, home, SQLERRM);
        END;
    END LOOP;

    -- who may create in public, attach triggers to its tables or use a link's
    -- server: the administrator alone
    FOR o IN
        SELECT format('REVOKE CREATE ON SCHEMA public FROM %s', g.grantee) AS stmt
          FROM (SELECT DISTINCT CASE WHEN e.grantee = 0 THEN 'PUBLIC' ELSE quote_ident(r.rolname) END AS grantee
                  FROM pg_namespace n
                 CROSS JOIN LATERAL aclexplode(n.nspacl) e
                  LEFT JOIN pg_roles r ON r.oid = e.grantee
                 WHERE n.nspname = 'public' AND e.privilege_type = 'CREATE'
                   AND e.grantee <> n.nspowner AND NOT coalesce(r.rolsuper, false)) g
        UNION ALL
        SELECT format('REVOKE TRIGGER ON %s FROM %s', c.oid::regclass,
                      CASE WHEN e.grantee = 0 THEN 'PUBLIC' ELSE quote_ident(r.rolname) END)
          FROM pg_class c
         CROSS JOIN LATERAL aclexplode(c.relacl) e
          LEFT JOIN pg_roles r ON r.oid = e.grantee
         WHERE c.relnamespace = 'public'::regnamespace AND e.privilege_type = 'TRIGGER'
           AND e.grantee <> c.relowner AND NOT coalesce(r.rolsuper, false)
        UNION ALL
        SELECT format('REVOKE USAGE ON FOREIGN SERVER %I FROM %s', s.srvname,
                      CASE WHEN e.grantee = 0 THEN 'PUBLIC' ELSE quote_ident(r.rolname) END)
          FROM pg_foreign_server s
         CROSS JOIN LATERAL aclexplode(s.srvacl) e
          LEFT JOIN pg_roles r ON r.oid = e.grantee
         WHERE e.privilege_type = 'USAGE' AND e.grantee <> s.srvowner AND NOT coalesce(r.rolsuper, false)
    LOOP
        EXECUTE o.stmt;
    END LOOP;
END $$;
