-- Birth registration as a function: its codes, what it writes, and that a
-- failure leaves nothing behind. The call runs through the real table rules.
SELECT plan(13);

DO $$ BEGIN PERFORM sp_disabletriggers(NULL, NULL, TRUE, 0); END $$;
INSERT INTO OcU (KodObce, IdAdresa) VALUES ('TEST01', 1);
INSERT INTO Adresy (IdAdresa, IdObce, CisDomu) VALUES (1, 'TEST01', 5);
DO $$ BEGIN PERFORM sp_enabletriggers(NULL, NULL, TRUE, 0); END $$;

-- A newborn of known parents; only the birth number, the address and the flat vary.
CREATE FUNCTION pg_temp.narodenie(rc1 text, rc2 text, idadresa integer, cisbyt text DEFAULT '1')
RETURNS integer
LANGUAGE sql AS $$
    SELECT fc_RA_Narodenie(rc1, rc2, 'Nový', 'Peter', 'Nový', '2024-03-01', false,
                           'Slovenská republika', 'Trnava', 'Trnava', 'slovenská', 'M', 'S',
                           'Slovenská republika',
                           '500101', '1111', 'Nový', 'Ján', 'Nový', 'Ing.', NULL,
                           '555101', '2222', 'Nová', 'Mária', 'Stará', NULL, 'PhD.',
                           1, idadresa, false, '2024-03-05', cisbyt, true)
$$;

SELECT is(pg_temp.narodenie('240301', '1234', 1), 0, 'registered');
SELECT results_eq(
    $$SELECT Priezv::text, Meno::text, DatNar, StatObc::text, OtecRC1::text, OtecTitulPred::text,
             MatkaRC2::text, MatkaRodena::text, MatkaTitulZa::text, KodZastupca, ObcanSR, TP
        FROM Osoby WHERE RC1 = '240301' AND RC2 = '1234'$$,
    $$VALUES ('Nový', 'Peter', date '2024-03-01', 'Slovenská republika', '500101', 'Ing.',
              '2222', 'Stará', 'PhD.', 1::smallint, true, true)$$,
    'the person is written with the parents, as a citizen, with the residence flag');
SELECT results_eq(
    $$SELECT IdAdresa, CisByt::text, TP_Bez, DatPrihl, PrveTP
        FROM TP WHERE RC1 = '240301' AND RC2 = '1234'$$,
    $$VALUES (1::smallint, '1', false, date '2024-03-05', true)$$,
    'the first permanent residence is written');

SELECT is(pg_temp.narodenie('240301', '1234', 1), 2511, 'a person that exists: 2511');
SELECT is((SELECT count(*)::integer FROM TP WHERE RC1 = '240301'), 1, '... and nothing more is written');

SELECT is(pg_temp.narodenie('240302', '1234', 99), 2513, 'an address that does not exist: 2513');
SELECT is((SELECT count(*)::integer FROM Osoby WHERE RC1 = '240302'), 0, '... and no person is written');

-- An id of 0 or below is not looked up: the residence cannot be written.
SELECT is(pg_temp.narodenie(c.rc1, '1234', c.id), 5154, format('address %s: 5154', c.id))
  FROM (VALUES ('240305', 0), ('240306', -1)) c(rc1, id)
 ORDER BY c.id DESC;
SELECT is((SELECT count(*)::integer FROM Osoby WHERE RC1 IN ('240305', '240306')), 0,
          '... and no person is written');

-- A flat number too long for its column fails only when the residence is written.
SELECT is(pg_temp.narodenie('240303', '1234', 1, '1234'), 5154, 'a residence that cannot be written: 5154');
SELECT is((SELECT count(*)::integer FROM Osoby WHERE RC1 = '240303'), 0,
          '... and the person written before it is undone');
SELECT is(pg_temp.narodenie('240304', '1234', 1), 0, 'the session goes on after a failure');

SELECT * FROM finish();
