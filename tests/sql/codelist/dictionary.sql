-- The code-list database carries the same dictionary properties as a
-- population database; the tools refuse it unless it reports version 1.3.
SELECT plan(3);

SELECT results_eq(
    $$SELECT version_major, version_minor FROM system.dictionary$$,
    $$VALUES (1::smallint, 3::smallint)$$,
    'the code-list database reports version 1.3');

SELECT results_eq(
    $$SELECT default_table_path, temp_table_path, log_in_required, verify_access_rights,
             encrypt_new_table, enable_internet, internet_security_level, max_failed_attempts,
             logins_disabled, logins_disabled_msg, comment, user_defined_prop,
             fts_delimiters, fts_noise_words, fts_drop_chars, fts_conditional_chars,
             encrypt_indexes, query_log_table, encrypt_communication, disable_dll_caching
        FROM system.dictionary$$,
    $$VALUES ('.\', '.\', true, true, true, false, 2::smallint, 5, false,
              NULL::text, NULL::text, NULL::text, NULL::text, NULL::text, NULL::text, NULL::text,
              true, NULL::text, true, false)$$,
    'the other dictionary properties hold their values (empty ones as null)');

-- The table key is kept as the administrator's verifier, never in the clear.
SELECT matches((SELECT encrypt_table_password FROM system.dictionary),
               '^SCRAM-SHA-256\$4096:[^$]+\$[^:]+:.+$',
               'the table key is recorded as a SCRAM verifier');

SELECT * FROM finish();
