-- The dictionary catalog: what every dictionary database carries before its
-- creation scripts run. Schema "system" holds the dictionary's properties,
-- table properties, referential rules and the link registry; the platform
-- procedures that the scripts and tools call live beside them.
-- Runs once, in one transaction, as the administrator, on a new database.

REVOKE ALL ON SCHEMA public FROM PUBLIC;
ALTER DEFAULT PRIVILEGES REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;

CREATE SCHEMA system;
GRANT USAGE ON SCHEMA system TO PUBLIC;

-- One row: the dictionary's properties, typed.
CREATE TABLE system.dictionary (
    name                    text     NOT NULL DEFAULT current_database(),
    version_major           smallint NOT NULL DEFAULT 0,
    version_minor           smallint NOT NULL DEFAULT 0,
    default_table_path      text,
    temp_table_path         text,
    log_in_required         boolean  NOT NULL DEFAULT true,
    verify_access_rights    boolean  NOT NULL DEFAULT true,
    -- never the key itself: the SCRAM verifier of the administrator password
    encrypt_table_password  text,
    encrypt_new_table       boolean  NOT NULL DEFAULT false,
    enable_internet         boolean  NOT NULL DEFAULT false,
    internet_security_level smallint,
    max_failed_attempts     integer  NOT NULL DEFAULT 0,
    logins_disabled         boolean  NOT NULL DEFAULT false,
    logins_disabled_msg     text,
    comment                 text,
    user_defined_prop       text,
    fts_delimiters          text,
    fts_noise_words         text,
    fts_drop_chars          text,
    fts_conditional_chars   text,
    encrypt_indexes         boolean  NOT NULL DEFAULT false,
    query_log_table         text,
    encrypt_communication   boolean  NOT NULL DEFAULT false,
    disable_dll_caching     boolean  NOT NULL DEFAULT false,
    one_row                 boolean  NOT NULL DEFAULT true PRIMARY KEY CHECK (one_row)
);
INSERT INTO system.dictionary DEFAULT VALUES;
REVOKE ALL ON system.dictionary FROM PUBLIC;
GRANT SELECT (name, version_major, version_minor, comment, user_defined_prop,
              logins_disabled, logins_disabled_msg) ON system.dictionary TO PUBLIC;

CREATE TABLE system.iota (iota integer PRIMARY KEY CHECK (iota = 1));
INSERT INTO system.iota VALUES (1);
GRANT SELECT ON system.iota TO PUBLIC;

-- Table properties as the scripts set them (primary-key tag, default index,
-- memo block size, ...), one row per table and property.
CREATE TABLE system.table_properties (
    table_name text NOT NULL,
    property   text NOT NULL,
    value      text,
    PRIMARY KEY (table_name, property)
);
GRANT SELECT ON system.table_properties TO PUBLIC;

-- Referential rules with their custom texts.
CREATE TABLE system.referential_rules (
    name           text PRIMARY KEY,
    ord            integer GENERATED ALWAYS AS IDENTITY,
    parent_table   text NOT NULL,
    child_table    text NOT NULL,
    child_tag      text NOT NULL,
    no_parent_text text,
    cascade_text   text
);
GRANT SELECT ON system.referential_rules TO PUBLIC;

-- Links to other dictionaries; the path is relative to this dictionary's file.
CREATE TABLE system.links (
    alias      text PRIMARY KEY,
    path       text NOT NULL,
    is_global  boolean NOT NULL,
    user_name  text NOT NULL
);
GRANT SELECT ON system.links TO PUBLIC;

CREATE VIEW system.users AS
    SELECT r.rolname::text AS name,
           shobj_description(r.oid, 'pg_authid') AS comment,
           -- a locked account: no connections allowed, or its login has expired
           (r.rolconnlimit = 0 OR coalesce(r.rolvaliduntil < now(), false)) AS logins_disabled
      FROM pg_roles r
     WHERE r.rolcanlogin AND r.rolname !~ '^pg_' AND (NOT r.rolsuper OR r.rolname = 'AdsSys')
       -- roles are server-wide: the dictionary's users are those it admits
       AND has_database_privilege(r.oid, current_database(), 'CONNECT');
GRANT SELECT ON system.users TO PUBLIC;

CREATE VIEW system.usergroupmembers AS
    SELECT u.rolname::text AS user_name, g.rolname::text AS group_name
      FROM pg_auth_members m
      JOIN pg_roles u ON u.oid = m.member
      JOIN pg_roles g ON g.oid = m.roleid
     WHERE u.rolcanlogin AND NOT g.rolcanlogin AND g.rolname !~ '^pg_';
GRANT SELECT ON system.usergroupmembers TO PUBLIC;

-- A field rule that reports its own message: CHECK (system.field_rule(<ok>, '<message>')).
-- Immutable, so usable in CHECK constraints; raises instead of returning false
-- so that the client sees the rule's text rather than the constraint's name.
CREATE FUNCTION system.field_rule(ok boolean, message text, code text DEFAULT '23514')
RETURNS boolean
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF ok IS NOT TRUE THEN
        RAISE EXCEPTION USING ERRCODE = code, MESSAGE = message;
    END IF;
    RETURN true;
END $$;
GRANT EXECUTE ON FUNCTION system.field_rule(boolean, text, text) TO PUBLIC;

-- @begin win1250
-- The register's text is Windows-1250: its clients' sessions run in that
-- encoding, and a single character outside it makes every list that shows
-- the row fail for them. Every text column of the dictionary's tables refuses
-- such a character when it is written (refusal 2603, naming the column).

-- True when t holds a character that Windows-1250 does not have (the class is
-- that code page's characters). A plain SQL function, so that the tables'
-- checks inline it; the operator is named with its schema for that reason.
CREATE OR REPLACE FUNCTION system.mimo_win1250(t text)
RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT t OPERATOR(pg_catalog.~) '[^\x01-\x7f\u00a0\u00a4\u00a6-\u00a9\u00ab-\u00ae\u00b0\u00b1\u00b4-\u00b8\u00bb\u00c1\u00c2\u00c4\u00c7\u00c9\u00cb\u00cd\u00ce\u00d3\u00d4\u00d6\u00d7\u00da\u00dc\u00dd\u00df\u00e1\u00e2\u00e4\u00e7\u00e9\u00eb\u00ed\u00ee\u00f3\u00f4\u00f6\u00f7\u00fa\u00fc\u00fd\u0102-\u0107\u010c-\u0111\u0118-\u011b\u0139\u013a\u013d\u013e\u0141-\u0144\u0147\u0148\u0150\u0151\u0154\u0155\u0158-\u015b\u015e-\u0165\u016e-\u0171\u0179-\u017e\u02c7\u02d8\u02d9\u02db\u02dd\u2013\u2014\u2018-\u201a\u201c-\u201e\u2020-\u2022\u2026\u2030\u2039\u203a\u20ac\u2122]'
$$;
GRANT EXECUTE ON FUNCTION system.mimo_win1250(text) TO PUBLIC;

-- Refusal 2603 for a row of a table that mimo_win1250 found: the first of
-- the columns (names, values) that holds such a character, and the character
-- by its code point, which every client can show.
CREATE OR REPLACE FUNCTION system.odmietni_znaky(tabulka text, stlpce text[], hodnoty text[])
RETURNS boolean
LANGUAGE plpgsql
SET search_path = pg_catalog AS $$
DECLARE
    i integer;
    znak text;
BEGIN
    SELECT v.n INTO i FROM unnest(hodnoty) WITH ORDINALITY v(h, n) WHERE system.mimo_win1250(v.h) ORDER BY v.n LIMIT 1;
    SELECT z INTO znak FROM regexp_split_to_table(hodnoty[i], '') z WHERE system.mimo_win1250(z) LIMIT 1;
    RAISE EXCEPTION USING ERRCODE = 'R2603',
        MESSAGE = format('Text v stĺpci %s.%s obsahuje znak U+%s, ktorý kódovanie Windows-1250 nemá',
                         tabulka, stlpce[i],
                         lpad(upper(to_hex(ascii(znak))), greatest(length(to_hex(ascii(znak))), 4), '0')),
        TABLE = tabulka, COLUMN = stlpce[i];
END $$;
GRANT EXECUTE ON FUNCTION system.odmietni_znaky(text, text[], text[]) TO PUBLIC;

-- Puts the check on every table in schema public with text columns (char,
-- varchar, text), one check per table over all of them: the row's text is
-- searched once, joined, and only a refused row is taken apart by column. A
-- table whose check misses a column (one added since) gets it made anew. A
-- table that already holds such text is refused with that text's refusal;
-- system.text_mimo_win1250 then lists what to mend.
CREATE OR REPLACE FUNCTION system.chran_win1250()
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog AS $$
DECLARE
    t record;
BEGIN
    FOR t IN
        SELECT c.oid::regclass AS tab, left(c.relname, 55) || '_win1250' AS name, k.oid IS NOT NULL AS present,
               format('CHECK (system.mimo_win1250(concat(%s)) IS NOT TRUE '
                      'OR system.odmietni_znaky(%L, ARRAY[%s], ARRAY[%s]))',
                      string_agg(format('%I', a.attname), ', ' ORDER BY a.attnum), c.relname,
                      string_agg(quote_literal(a.attname), ', ' ORDER BY a.attnum),
                      string_agg(format('%I::text', a.attname), ', ' ORDER BY a.attnum)) AS def
          FROM pg_class c
          JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
          LEFT JOIN pg_constraint k ON k.conrelid = c.oid AND k.conname = left(c.relname, 55) || '_win1250'
         WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('r', 'p')
           AND a.atttypid IN ('bpchar'::regtype, 'varchar'::regtype, 'text'::regtype)
         GROUP BY c.oid, c.relname, k.oid, k.conkey
        HAVING k.oid IS NULL OR NOT (array_agg(a.attnum ORDER BY a.attnum) <@ k.conkey)
    LOOP
        IF t.present THEN
            EXECUTE format('ALTER TABLE %s DROP CONSTRAINT %I', t.tab, t.name);
        END IF;
        EXECUTE format('ALTER TABLE %s ADD CONSTRAINT %I %s', t.tab, t.name, t.def);
    END LOOP;
END $$;

-- The repair report: every value of a text column of the tables in public
-- with a character outside Windows-1250, by table, the row's key (the primary
-- key's values joined by "/", else the row's place) and column, with the
-- first such character. Empty for a sound database.
CREATE OR REPLACE FUNCTION system.text_mimo_win1250()
RETURNS TABLE (tabulka text, kluc text, stlpec text, znak text)
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog AS $$
DECLARE
    t record;
BEGIN
    FOR t IN
        SELECT c.oid::regclass AS tab, c.relname,
               coalesce((SELECT 'concat_ws(''/'', ' || string_agg(format('x.%I', k.attname), ', ' ORDER BY u.n) || ')'
                           FROM pg_index i
                           CROSS JOIN LATERAL unnest(i.indkey) WITH ORDINALITY u(attnum, n)
                           JOIN pg_attribute k ON k.attrelid = c.oid AND k.attnum = u.attnum
                          WHERE i.indrelid = c.oid AND i.indisprimary),
                        'x.ctid::text') AS kluc,
               string_agg(format('(%L, x.%I::text)', a.attname, a.attname), ', ' ORDER BY a.attnum) AS hodnoty
          FROM pg_class c
          JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
         WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('r', 'p')
           AND a.atttypid IN ('bpchar'::regtype, 'varchar'::regtype, 'text'::regtype)
         GROUP BY c.oid, c.relname
         ORDER BY c.relname
    LOOP
        RETURN QUERY EXECUTE format(
            'SELECT %L::text, %s, v.s::text, '
            '       (SELECT z FROM regexp_split_to_table(v.h, '''') z WHERE system.mimo_win1250(z) LIMIT 1) '
            '  FROM %s x CROSS JOIN LATERAL (VALUES %s) v(s, h) '
            ' WHERE system.mimo_win1250(v.h) ORDER BY 2, 3',
            t.relname, t.kluc, t.tab, t.hodnoty);
    END LOOP;
END $$;
-- @end win1250

-- Who may connect to this dictionary's database besides the administrator:
-- role names, or PUBLIC for everybody. The grants themselves live on the
-- database, which a copy does not take along; this list goes with the copy.
CREATE TABLE system.logins (role_name text PRIMARY KEY);
INSERT INTO system.logins VALUES ('PUBLIC');

-- @begin apply_database_settings
-- What lives on the database itself rather than in its catalog; a database
-- copied from a template loses it, so copies call this again.
CREATE OR REPLACE FUNCTION system.apply_database_settings()
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
    admitted text;
BEGIN
    EXECUTE format('REVOKE TEMPORARY, CONNECT ON DATABASE %I FROM PUBLIC', current_database());
    -- roles dropped since are left out
    SELECT string_agg(CASE WHEN l.role_name = 'PUBLIC' THEN 'PUBLIC' ELSE quote_ident(l.role_name) END, ', ')
      INTO admitted
      FROM system.logins l
     WHERE l.role_name = 'PUBLIC' OR EXISTS (SELECT FROM pg_roles r WHERE r.rolname = l.role_name);
    IF admitted IS NOT NULL THEN
        EXECUTE format('GRANT CONNECT ON DATABASE %I TO %s', current_database(), admitted);
    END IF;
    -- the views are many small queries: compiling them costs more than it saves
    EXECUTE format('ALTER DATABASE %I SET jit = off', current_database());
    -- the register writes dates day first (01.02.2024 is the first of February)
    -- and reads them back in ISO form, whatever the server's default
    EXECUTE format('ALTER DATABASE %I SET DateStyle = %L', current_database(), 'ISO, DMY');
    -- new sessions take it from the database; the one at work here as well
    PERFORM set_config('DateStyle', 'ISO, DMY', false);
    -- A desk waits at most this long for a lock that another desk holds (the
    -- register's refusal 2601 then), and a transaction left open without a
    -- statement is ended, so that its locks cannot stop the others for good.
    -- A role of its own (ALTER ROLE ... IN DATABASE ... SET) overrides both;
    -- the tools' administrator sessions wait without a bound.
    EXECUTE format('ALTER DATABASE %I SET lock_timeout = %L', current_database(), '10s');
    -- Not where a link leads (the code lists): the link's sessions there stay
    -- in a transaction for as long as the desk's statement that opened it runs.
    IF EXISTS (SELECT FROM system.links) THEN
        EXECUTE format('ALTER DATABASE %I SET idle_in_transaction_session_timeout = %L',
                       current_database(), '5min');
    END IF;
    -- superusers (the administrator) are not bound by the limit
    EXECUTE format('ALTER DATABASE %I CONNECTION LIMIT %s', current_database(),
                   CASE WHEN (SELECT logins_disabled FROM system.dictionary) THEN 0 ELSE -1 END);
END $$;
-- @end apply_database_settings

-- Sets one dictionary property by its name (any letter case).
CREATE FUNCTION system.sp_modifydatabase(property text, value text)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
    col text := lower(property);
    v   text := value;
BEGIN
    IF col IN ('one_row', 'name') OR NOT EXISTS (
        SELECT FROM pg_attribute
         WHERE attrelid = 'system.dictionary'::regclass AND attname = col AND attnum > 0)
    THEN
        RAISE EXCEPTION USING ERRCODE = '42704',
            MESSAGE = format('Neznáma vlastnosť databázy: %s', property);
    END IF;
    IF v = '' THEN
        v := NULL;
    END IF;
    -- json_populate_record gives the column's own type conversion ("True", "5", ...)
    EXECUTE format('UPDATE system.dictionary d SET %1$I = r.%1$I '
                   'FROM json_populate_record(NULL::system.dictionary, json_build_object(%1$L, $1)) r',
                   col)
      USING v;
    IF col = 'logins_disabled' THEN
        PERFORM system.apply_database_settings();
    END IF;
END $$;

-- Records one table property; a comment also becomes the table's own comment.
CREATE FUNCTION system.sp_modifytableproperty(table_name text, property text, value text,
                                               validation text DEFAULT NULL, fail_table text DEFAULT NULL)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, public AS $$
BEGIN
    IF to_regclass(table_name) IS NULL THEN
        RAISE EXCEPTION USING ERRCODE = '42P01', MESSAGE = format('Tabuľka %s neexistuje', table_name);
    END IF;
    INSERT INTO system.table_properties AS p VALUES (lower(table_name), lower(property), value)
        ON CONFLICT ON CONSTRAINT table_properties_pkey DO UPDATE SET value = excluded.value;
    IF lower(property) = 'comment' THEN
        EXECUTE format('COMMENT ON TABLE %s IS %L', to_regclass(table_name), value);
    END IF;
END $$;

-- Columns of an index tag (<table>_<tag>), in key order.
CREATE FUNCTION system.tag_columns(table_name text, tag text)
RETURNS text[]
LANGUAGE sql STABLE SET search_path = pg_catalog, public AS $$
    SELECT array_agg(a.attname::text ORDER BY k.ord)
      FROM pg_index i
      CROSS JOIN LATERAL unnest(i.indkey) WITH ORDINALITY AS k(attnum, ord)
      JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum
     WHERE i.indexrelid = to_regclass(lower(table_name || '_' || tag))
$$;

-- Creates a referential rule: a foreign key (update cascades, delete restricts)
-- plus, where the rule has texts, two small triggers that refuse with those
-- texts before the key itself would refuse with the server's own words.
CREATE FUNCTION system.sp_createreferentialintegrity(
    rule_name text, parent_table text, child_table text, child_tag text,
    update_rule integer, delete_rule integer, fail_table text,
    no_parent_text text, cascade_text text)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, public AS $$
DECLARE
    parent    regclass := to_regclass(lower(parent_table));
    child     regclass := to_regclass(lower(child_table));
    pk_cols   text[];
    fk_cols   text[];
    rule      text := lower(rule_name);
    match_new text;
    match_old text;
BEGIN
    IF update_rule <> 1 OR delete_rule <> 2 THEN
        RAISE EXCEPTION USING ERRCODE = '0A000',
            MESSAGE = 'Podporované je len kaskádové aktualizovanie a obmedzené mazanie';
    END IF;
    SELECT array_agg(a.attname::text ORDER BY k.ord) INTO pk_cols
      FROM pg_constraint c
      CROSS JOIN LATERAL unnest(c.conkey) WITH ORDINALITY AS k(attnum, ord)
      JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = k.attnum
     WHERE c.conrelid = parent AND c.contype IN ('p', 'u')
       AND c.conname = (SELECT lower(parent_table) || '_' || lower(value)
                          FROM system.table_properties
                         WHERE system.table_properties.table_name = lower(parent_table)
                           AND system.table_properties.property = 'table_primary_key');
    fk_cols := system.tag_columns(child_table, child_tag);
    IF pk_cols IS NULL OR fk_cols IS NULL OR cardinality(pk_cols) <> cardinality(fk_cols) THEN
        RAISE EXCEPTION USING ERRCODE = '42P10',
            MESSAGE = format('Referenčná integrita %s: kľúč rodiča alebo značka %s nenájdené', rule_name, child_tag);
    END IF;

    EXECUTE format('ALTER TABLE %s ADD CONSTRAINT %I FOREIGN KEY (%s) REFERENCES %s (%s) '
                   'ON UPDATE CASCADE ON DELETE RESTRICT',
                   child, rule,
                   (SELECT string_agg(quote_ident(c), ', ') FROM unnest(fk_cols) c),
                   parent,
                   (SELECT string_agg(quote_ident(c), ', ') FROM unnest(pk_cols) c));
    INSERT INTO system.referential_rules (name, parent_table, child_table, child_tag, no_parent_text, cascade_text)
    VALUES (rule, lower(parent_table), lower(child_table), lower(child_tag),
            NULLIF(no_parent_text, ''), NULLIF(cascade_text, ''));

    -- parent.pk = NEW.fk / OLD.pk = child.fk, column by column
    SELECT string_agg(format('p.%I = NEW.%I', p, f), ' AND '),
           string_agg(format('c.%I = OLD.%I', f, p), ' AND ')
      INTO match_new, match_old
      FROM unnest(pk_cols, fk_cols) AS u(p, f);

    -- "zz_" sorts the checks after the table's own BEFORE triggers
    IF NULLIF(no_parent_text, '') IS NOT NULL THEN
        EXECUTE format($f$
            CREATE FUNCTION system.%1$I() RETURNS trigger
            LANGUAGE plpgsql SET search_path = pg_catalog, public AS $b$
            BEGIN
                IF num_nonnulls(%2$s) = %3$s
                   AND NOT EXISTS (SELECT FROM %4$s p WHERE %5$s) THEN
                    RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = %6$L,
                          CONSTRAINT = %7$L, TABLE = %8$L;
                END IF;
                RETURN NEW;
            END $b$;
            $f$,
            'ri_' || rule || '_parent',
            (SELECT string_agg('NEW.' || quote_ident(f), ', ') FROM unnest(fk_cols) f),
            cardinality(fk_cols), parent, match_new, no_parent_text, rule, lower(child_table));
        EXECUTE format('CREATE TRIGGER %I BEFORE INSERT OR UPDATE OF %s ON %s '
                       'FOR EACH ROW EXECUTE FUNCTION system.%I()',
                       'zz_ri_' || rule,
                       (SELECT string_agg(quote_ident(f), ', ') FROM unnest(fk_cols) f),
                       child, 'ri_' || rule || '_parent');
    END IF;
    IF NULLIF(cascade_text, '') IS NOT NULL THEN
        EXECUTE format($f$
            CREATE FUNCTION system.%1$I() RETURNS trigger
            LANGUAGE plpgsql SET search_path = pg_catalog, public AS $b$
            BEGIN
                IF EXISTS (SELECT FROM %2$s c WHERE %3$s) THEN
                    RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = %4$L,
                          CONSTRAINT = %5$L, TABLE = %6$L;
                END IF;
                RETURN OLD;
            END $b$;
            CREATE TRIGGER %7$I BEFORE DELETE ON %8$s
                FOR EACH ROW EXECUTE FUNCTION system.%1$I();
            $f$,
            'ri_' || rule || '_children', child, match_old, cascade_text, rule,
            lower(parent_table), 'zz_ri_' || rule, parent);
    END IF;
END $$;

-- How a link's connections behave. Each session that reads through a link
-- holds one connection to the linked database, kept between its transactions
-- (keep_connections), because opening it costs more than a clerk's whole read
-- of a person. The linked side ends it once it has been idle for five minutes
-- (idle_session_timeout there), so a desk left idle does not hold a server
-- connection; its next read opens the link again without an error.
CREATE FUNCTION system.tune_link(alias text)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
    opt record;
BEGIN
    FOR opt IN SELECT * FROM (VALUES ('keep_connections', 'on'),
                                     ('options', '-c idle_session_timeout=5min'),
                                     ('fetch_size', '1000')) o(name, value)
    LOOP
        EXECUTE format('ALTER SERVER %I OPTIONS (%s %I %L)', lower(alias),
                       CASE WHEN EXISTS (SELECT FROM pg_foreign_server s, pg_options_to_table(s.srvoptions) so
                                          WHERE s.srvname = lower(alias) AND so.option_name = opt.name)
                            THEN 'SET' ELSE 'ADD' END,
                       opt.name, opt.value);
    END LOOP;
END $$;

-- Creates a link to another dictionary: a postgres_fdw server named after the
-- alias, a mapping for every user that logs in as link_user, and a schema of the
-- same name for the linked tables. The server is bound to the linked database
-- later, by system.bind_link, once the linked dictionary file has been read.
CREATE FUNCTION system.sp_createlink(alias text, linked_path text, is_global boolean,
                                     authenticate_active_user boolean, path_is_static boolean,
                                     link_user text, link_password text)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, public AS $$
DECLARE
    srv text := lower(alias);
BEGIN
    CREATE EXTENSION IF NOT EXISTS postgres_fdw WITH SCHEMA public;
    EXECUTE format('CREATE SERVER %I FOREIGN DATA WRAPPER postgres_fdw '
                   'OPTIONS (dbname %L, host %L, port %L)',
                   srv, '', split_part(current_setting('unix_socket_directories'), ',', 1),
                   current_setting('port'));
    PERFORM system.tune_link(srv);
    -- the statement holds the password: its error is raised again without it,
    -- or the server would log the statement with the error
    BEGIN
        EXECUTE format('CREATE USER MAPPING FOR PUBLIC SERVER %I OPTIONS (user %L, password %L)',
                       srv, link_user, link_password);
    EXCEPTION WHEN OTHERS THEN
        RAISE EXCEPTION USING ERRCODE = SQLSTATE, MESSAGE = SQLERRM;
    END;
    EXECUTE format('CREATE SCHEMA %I', srv);
    INSERT INTO system.links VALUES (srv, linked_path, is_global, link_user);
END $$;

-- @begin admin_link
-- The administrator's own login through the links. Every other session's
-- link logs in as the link's user (Public), which gets none of the
-- connections that a full server keeps for superusers, so the administrator
-- lost the code lists when the desks had filled the server. The
-- administrator's mapping logs in as the administrator; its password is
-- readable only by superusers (a mapping shows its options to its own user
-- and to superusers). A view reaches a foreign table with its owner's
-- mapping, and the administrator owns the views: the views that reach a link
-- are made to run as their caller first, so a desk's read keeps the link's
-- user. The tools call this whenever the administrator opens a dictionary;
-- it writes only what differs. A view over a link made later is made WITH
-- (security_invoker = true), or desks read through the administrator's
-- mapping until the next opening.
CREATE OR REPLACE FUNCTION system.bind_admin_link(password text)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
    v regclass;
    m record;
BEGIN
    IF NOT (SELECT r.rolsuper FROM pg_roles r WHERE r.rolname = current_user) THEN
        RAISE EXCEPTION USING ERRCODE = '42501',
            MESSAGE = 'Vlastné prihlásenie cez linku má len správca databázy';
    END IF;
    -- two tools opening the database at once take turns, so the second finds
    -- the first one's mapping instead of creating it again (class as trust.sql)
    PERFORM pg_advisory_xact_lock(21301, 1);
    FOR v IN
        -- only the views that name a linked table themselves: a view that
        -- runs as its caller checks its own tables as the caller, also
        -- inside a view that does not
        SELECT DISTINCT c.oid::regclass
          FROM pg_class f
          JOIN system.links l ON f.relnamespace = to_regnamespace(l.alias)
          JOIN pg_depend d ON d.refclassid = 'pg_class'::regclass AND d.refobjid = f.oid
                          AND d.classid = 'pg_rewrite'::regclass
          JOIN pg_rewrite w ON w.oid = d.objid
          JOIN pg_class c ON c.oid = w.ev_class
         WHERE f.relkind = 'f' AND c.relkind = 'v'
           AND NOT coalesce(c.reloptions @> ARRAY['security_invoker=true'], false)
    LOOP
        EXECUTE format('ALTER VIEW %s SET (security_invoker = true)', v);
    END LOOP;
    -- the administrator's login could write the code lists: the links only read
    FOR m IN SELECT s.srvname FROM system.links l JOIN pg_foreign_server s ON s.srvname = l.alias
              WHERE NOT coalesce(s.srvoptions @> ARRAY['updatable=false'], false)
    LOOP
        EXECUTE format('ALTER SERVER %I OPTIONS (%s updatable %L)', m.srvname,
                       CASE WHEN EXISTS (SELECT FROM pg_foreign_server s, pg_options_to_table(s.srvoptions) o
                                          WHERE s.srvname = m.srvname AND o.option_name = 'updatable')
                            THEN 'SET' ELSE 'ADD' END, 'false');
    END LOOP;
    FOR m IN
        SELECT s.srvname, u.umoptions
          FROM system.links l
          JOIN pg_foreign_server s ON s.srvname = l.alias
          LEFT JOIN pg_user_mapping u ON u.umserver = s.oid
                                     AND u.umuser = (SELECT r.oid FROM pg_roles r WHERE r.rolname = current_user)
    LOOP
        CONTINUE WHEN m.umoptions IS NOT NULL
                  AND m.umoptions @> ARRAY['user=' || current_user, 'password=' || password]
                  AND cardinality(m.umoptions) = 2;
        -- the statements hold the password: their error is raised again
        -- without it, or the server would log the statement with the error
        BEGIN
            IF m.umoptions IS NOT NULL THEN
                EXECUTE format('DROP USER MAPPING FOR %I SERVER %I', current_user, m.srvname);
            END IF;
            EXECUTE format('CREATE USER MAPPING FOR %I SERVER %I OPTIONS (user %L, password %L)',
                           current_user, m.srvname, current_user, password);
        EXCEPTION WHEN OTHERS THEN
            RAISE EXCEPTION USING ERRCODE = SQLSTATE, MESSAGE = SQLERRM;
        END;
    END LOOP;
END $$;
REVOKE ALL ON FUNCTION system.bind_admin_link(text) FROM PUBLIC;
-- @end admin_link

-- Points a link at the database that its dictionary file names. The server
-- reaches itself through its own socket, so this works for a local and a remote server.
CREATE FUNCTION system.bind_link(alias text, database_name text)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
    EXECUTE format('ALTER SERVER %I OPTIONS (SET dbname %L, SET host %L, SET port %L)',
                   lower(alias), database_name,
                   split_part(current_setting('unix_socket_directories'), ',', 1),
                   current_setting('port'));
    PERFORM system.tune_link(alias);
    PERFORM system.analyze_link(alias);
END $$;

-- Statistics of a link's tables, which PostgreSQL never gathers for foreign
-- tables on its own; without them every view over the code lists plans blind.
-- Call again when the linked tables have been filled.
CREATE FUNCTION system.analyze_link(alias text)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
    t regclass;
BEGIN
    FOR t IN SELECT c.oid::regclass FROM pg_class c
              WHERE c.relkind = 'f' AND c.relnamespace = to_regnamespace(lower(alias))
    LOOP
        EXECUTE format('ANALYZE %s', t);
    END LOOP;
EXCEPTION WHEN OTHERS THEN
    -- the linked dictionary is not reachable yet: statistics follow with the next binding
    RAISE NOTICE 'statistics of link % skipped: %', alias, SQLERRM;
END $$;

-- Switch the user triggers of every table off or on. The referential rules stay
-- in force: their keys are not triggers of ours, and their text checks stay on.
CREATE FUNCTION system.set_triggers(enabled boolean)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, public AS $$
DECLARE
    t record;
BEGIN
    FOR t IN
        SELECT DISTINCT tg.tgrelid::regclass AS tab, tg.tgname
          FROM pg_trigger tg
          JOIN pg_class c ON c.oid = tg.tgrelid
         WHERE NOT tg.tgisinternal
           AND c.relnamespace = 'public'::regnamespace
           AND tg.tgname NOT LIKE 'zz\_ri\_%'
    LOOP
        EXECUTE format('ALTER TABLE %s %s TRIGGER %I', t.tab,
                       CASE WHEN enabled THEN 'ENABLE' ELSE 'DISABLE' END, t.tgname);
    END LOOP;
END $$;

CREATE FUNCTION public.sp_disabletriggers(object_name text, parent_name text,
                                          all_tables boolean, options integer)
RETURNS void
LANGUAGE sql SET search_path = pg_catalog AS $$ SELECT system.set_triggers(false) $$;

CREATE FUNCTION public.sp_enabletriggers(object_name text, parent_name text,
                                         all_tables boolean, options integer)
RETURNS void
LANGUAGE sql SET search_path = pg_catalog AS $$ SELECT system.set_triggers(true) $$;

SELECT system.apply_database_settings();
