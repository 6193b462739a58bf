-- Whether schema public of a dictionary database needs common/db/sql/trust.sql:
-- an object there of another owner than a superuser, or a right that only the
-- administrator should hold (CREATE on public, TRIGGER on its tables, USAGE
-- on a foreign server). One plain query, so that a clean database costs no
-- more than this at each connection of the administrator. It runs with
-- search_path = pg_catalog and resolves nothing elsewhere.
SELECT to_regnamespace('system') IS NOT NULL AND (
       EXISTS (SELECT FROM pg_shdepend d JOIN pg_authid r ON r.oid = d.refobjid
                WHERE d.dbid = (SELECT oid FROM pg_database WHERE datname = current_database())
                  AND d.deptype = 'o' AND NOT r.rolsuper
                  AND (pg_identify_object(d.classid, d.objid, 0)).schema = 'public')
    OR EXISTS (SELECT FROM pg_namespace n, aclexplode(n.nspacl) e
                WHERE n.nspname = 'public' AND e.privilege_type = 'CREATE' AND e.grantee <> n.nspowner)
    OR EXISTS (SELECT FROM pg_foreign_server s, aclexplode(s.srvacl) e
                WHERE e.privilege_type = 'USAGE' AND e.grantee <> s.srvowner)
    OR EXISTS (SELECT FROM pg_class c, aclexplode(c.relacl) e
                WHERE c.relnamespace = 'public'::regnamespace AND e.privilege_type = 'TRIGGER'
                  AND e.grantee <> c.relowner))
