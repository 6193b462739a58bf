-- The municipality row: the maintenance flag and the version columns are the
-- server's, and a change of the office's address re-points the addressless
-- residences.
SELECT plan(14);

-- which ids the rules hand to the re-pointing procedure
BEGIN;
CREATE TEMP TABLE calls (n serial, id_old integer, id_new integer);
DROP FUNCTION sp_ra_idtpbez(integer, integer);
CREATE FUNCTION sp_ra_idtpbez(integer, integer) RETURNS void
    LANGUAGE sql AS 'INSERT INTO calls (id_old, id_new) VALUES ($1, $2)';
INSERT INTO OcU (KodObce, IdAdresa) VALUES ('500011', 5);
UPDATE OcU SET IdAdresa = 7;
UPDATE OcU SET Starosta = 'Ján Novák';
UPDATE OcU SET IdAdresa = NULL;
SELECT results_eq($$SELECT id_old, id_new FROM calls ORDER BY n$$,
                  $$VALUES (0, 5), (5, 7), (7, 7), (7, NULL)$$,
                  'insert passes 0 and the new address id, update the old and the new one');
ROLLBACK;

INSERT INTO OcU (KodObce, Udrzba, Version_Major, Version_Minor) VALUES ('500011', false, 9, 9);
SELECT results_eq($$SELECT Udrzba, Version_Major, Version_Minor FROM OcU$$,
                  $$SELECT true, version_major, version_minor FROM system.dictionary$$,
                  'insert raises the maintenance flag and takes the versions from the dictionary');
SELECT is((SELECT Version_Major * 10 + Version_Minor FROM OcU), 13, 'the row carries version 1.3');

-- the flag through a series of updates: (mode, flag sent) -> flag stored
UPDATE OcU SET Udrzba = false;
SELECT is(Udrzba, false, 'same mode, False clears the flag') FROM OcU;
UPDATE OcU SET Udrzba = NULL;
SELECT is(Udrzba, false, 'same mode, NULL keeps a cleared flag') FROM OcU;
UPDATE OcU SET Udrzba = true;
SELECT is(Udrzba, true, 'same mode, True raises the flag') FROM OcU;
UPDATE OcU SET Udrzba = NULL, Starosta = 'Ján Novák';
SELECT is(Udrzba, true, 'same mode, NULL keeps a raised flag') FROM OcU;
UPDATE OcU SET Udrzba = false;
UPDATE OcU SET OkrskyDef = 1, Udrzba = false;
SELECT is(Udrzba, true, 'a new mode raises the flag even when False is sent') FROM OcU;
UPDATE OcU SET Udrzba = false;
UPDATE OcU SET OkrskyDef = NULL, Udrzba = false;
SELECT is(Udrzba, false, 'a mode cleared to NULL counts as no change') FROM OcU;
UPDATE OcU SET OkrskyDef = 2, Udrzba = false;
SELECT is(Udrzba, false, 'a mode set from NULL counts as no change') FROM OcU;
UPDATE OcU SET OkrskyDef = 3, Udrzba = NULL;
SELECT is(Udrzba, true, 'a new mode raises the flag when NULL is sent') FROM OcU;

UPDATE OcU SET Version_Major = 7, Version_Minor = NULL, Starosta = 'Mária Nová';
SELECT results_eq($$SELECT Version_Major, Version_Minor, Starosta FROM OcU$$,
                  $$SELECT version_major, version_minor, 'Mária Nová'::char(50) FROM system.dictionary$$,
                  'an update cannot set the version columns, the other columns take the new values');

-- the dictionary is the source, also when it changes
UPDATE system.dictionary SET version_minor = 4;
UPDATE OcU SET Starosta = 'Peter Malý';
SELECT is((SELECT Version_Minor FROM OcU), 4::smallint, 'an update copies the current dictionary version');

SELECT throws_ok($$INSERT INTO OcU (KodObce) VALUES ('500011')$$, '23505', NULL,
                 'a second row with the same municipality code is refused');

SELECT * FROM finish();
