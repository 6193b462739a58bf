/* robyv_lockout--1.0.sql */

-- complain if the script is sourced in psql rather than through CREATE EXTENSION
\echo Use "CREATE EXTENSION robyv_lockout" to load this file. \quit

-- Clears the role's failures and lock; true when there was something to clear.
CREATE FUNCTION lockout_unlock(role oid) RETURNS boolean
    LANGUAGE c STRICT VOLATILE AS 'MODULE_PATHNAME', 'robyv_lockout_unlock';

-- Every role with failures.
CREATE FUNCTION lockout_status(OUT role oid, OUT failures integer, OUT locked boolean)
    RETURNS SETOF record
    LANGUAGE c STRICT VOLATILE AS 'MODULE_PATHNAME', 'robyv_lockout_status';

-- The administrator's alone (the functions check it too).
REVOKE ALL ON FUNCTION lockout_unlock(oid), lockout_status() FROM PUBLIC;
