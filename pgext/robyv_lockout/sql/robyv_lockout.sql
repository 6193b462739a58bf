-- Needs a server with robyv_lockout in shared_preload_libraries.
CREATE EXTENSION robyv_lockout;
SELECT p.proname, pg_get_function_identity_arguments(p.oid) AS arguments, p.proacl IS NOT NULL AS revoked
FROM pg_proc p JOIN pg_depend d ON d.objid = p.oid AND d.deptype = 'e'
WHERE d.refobjid = (SELECT oid FROM pg_extension WHERE extname = 'robyv_lockout')
ORDER BY p.proname;
-- a role that never failed: nothing to clear, nothing listed
CREATE ROLE regress_lockout_clean LOGIN;
SELECT lockout_unlock('regress_lockout_clean'::regrole);
SELECT count(*) FROM lockout_status() WHERE role = 'regress_lockout_clean'::regrole;
-- the counts are the administrator's alone
SET ROLE regress_lockout_clean;
SELECT lockout_unlock('regress_lockout_clean'::regrole);
SELECT count(*) FROM lockout_status();
RESET ROLE;
DROP ROLE regress_lockout_clean;
DROP EXTENSION robyv_lockout;
