-- Streets and parts of the municipality: unnamed rows, and the addresses that
-- follow a street's part (LenACO) and a part's cadastral area (LenAKU).
SELECT plan(17);

------------------------------------------------------------------ unnamed rows
INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0009', NULL);
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0009', NULL, '0009');
SELECT results_eq($$SELECT (SELECT NazCObce = '' FROM CastiObc), (SELECT NazUlica = '' FROM Ulice)$$,
                  $$VALUES (true, true)$$, 'a part and a street without a name get the empty name');
SELECT throws_ok(sql, '23505', NULL, descr) FROM (VALUES
    ($$INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0008', NULL, '0009')$$,
     'a second street without a name is refused'),
    ($$INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0008', '', '0009')$$,
     'a street with the empty name is refused next to an unnamed one'),
    ($$INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0008', NULL)$$,
     'a second part without a name is refused')
) AS t(sql, descr);
DELETE FROM Ulice;
DELETE FROM CastiObc;

------------------------------------------------------------------ streets carry their addresses
-- mode 1, and a rule that puts part 0003 into district 5
INSERT INTO OcU (KodObce, OkrskyDef) VALUES ('500011', 1);
INSERT INTO CastiObc (IdCObce, NazCObce, cKU, LenAKU) VALUES
    ('0001', 'Dolná', '600010', true), ('0002', 'Horná', '600020', false), ('0003', 'Stredná', NULL, true);
INSERT INTO Okr_Def (Pc, IdentUl, IdCObce, CisDomu_Od, CisDomu_Do, CisDomu_P, CisDomu_N, Okrsok)
    VALUES ('01', 0, '0003', 1, 999, true, true, 5);
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce, LenACO) VALUES
    ('0001', 'Hlavná', '0002', false), ('0002', 'Krátka', '0001', true);
INSERT INTO Adresy (IdObce, IdCObce, CisDomu, IdUlice, PSC) VALUES
    ('500011', '0001', 5, '0001', 'A'), ('500011', '0001', 6, '0001', 'B'), ('500011', '0001', 7, '0002', 'C');
INSERT INTO Budovy (IdObce, IdCObce, CisDomu) VALUES ('500011', '0001', 5);

UPDATE Ulice SET IdCObce = '0003' WHERE IdUlica = '0001';
SELECT results_eq($$SELECT PSC, IdCObce FROM Adresy ORDER BY PSC$$,
                  $$VALUES ('A'::char(6), '0001'::char(4)), ('B', '0001'), ('C', '0001')$$,
                  'moving a street that is not only in its own part moves no address');

UPDATE Ulice SET LenACO = true WHERE IdUlica = '0001';
SELECT results_eq($$SELECT PSC, IdCObce, Okrsok FROM Adresy ORDER BY PSC$$,
                  $$VALUES ('A'::char(6), '0003'::char(4), 5::smallint), ('B', '0003', 5::smallint), ('C', '0001', NULL::smallint)$$,
                  'declaring it only in its own part moves its addresses there, with their districts');
SELECT is((SELECT IdCObce FROM Budovy), '0003'::char(4), 'the building of a moved address follows it');

UPDATE Ulice SET IdCObce = '0002' WHERE IdUlica = '0001';
SELECT results_eq($$SELECT PSC, IdCObce FROM Adresy WHERE IdUlice = '0001' ORDER BY PSC$$,
                  $$VALUES ('A'::char(6), '0002'::char(4)), ('B', '0002')$$,
                  'moving a street that is only in its own part moves its addresses');

UPDATE Adresy SET IdCObce = '0001' WHERE PSC = 'A';
UPDATE Ulice SET HNazUlica = 'Stará' WHERE IdUlica = '0001';
SELECT is((SELECT IdCObce FROM Adresy WHERE PSC = 'A'), '0001'::char(4),
          'changing another column of the street moves nothing');

UPDATE Ulice SET LenACO = NULL WHERE IdUlica = '0001';
SELECT is((SELECT IdCObce FROM Adresy WHERE PSC = 'A'), '0001'::char(4),
          'clearing the flag moves nothing');
UPDATE Ulice SET LenACO = true WHERE IdUlica = '0001';
SELECT is((SELECT IdCObce FROM Adresy WHERE PSC = 'A'), '0002'::char(4),
          'setting the flag from NULL to True counts as a change');
UPDATE Adresy SET IdCObce = '0001' WHERE PSC = 'A';
UPDATE Ulice SET LenACO = false WHERE IdUlica = '0001';
SELECT is((SELECT IdCObce FROM Adresy WHERE PSC = 'A'), '0001'::char(4),
          'setting the flag to False moves nothing');

------------------------------------------------------------------ parts carry their cadastral area
-- now: A and C in part 0001 (one area only), B in part 0002 (several areas)
UPDATE Adresy SET IdKU = '600099';
UPDATE CastiObc SET cKU = '700000' WHERE IdCObce = '0001';
SELECT results_eq($$SELECT PSC, IdKU FROM Adresy ORDER BY PSC$$,
                  $$VALUES ('A'::char(6), '700000'::char(6)), ('B', '600099'), ('C', '700000')$$,
                  'a new area of a part in one area rewrites the area of its addresses only');
UPDATE CastiObc SET cKU = '800000' WHERE IdCObce = '0002';
SELECT is((SELECT IdKU FROM Adresy WHERE PSC = 'B'), '600099'::char(6),
          'a new area of a part in several areas rewrites nothing');
UPDATE CastiObc SET LenAKU = true WHERE IdCObce = '0002';
SELECT is((SELECT IdKU FROM Adresy WHERE PSC = 'B'), '800000'::char(6),
          'declaring a part to lie in one area gives its addresses that area');
UPDATE Adresy SET IdKU = '600099' WHERE PSC = 'A';
UPDATE CastiObc SET NazCObce = 'Dolná Ves', TrPor = 2 WHERE IdCObce = '0001';
SELECT is((SELECT IdKU FROM Adresy WHERE PSC = 'A'), '600099'::char(6),
          'changing another column of the part rewrites nothing');
UPDATE CastiObc SET cKU = NULL WHERE IdCObce = '0001';
SELECT results_eq($$SELECT PSC, IdKU FROM Adresy WHERE IdCObce = '0001' ORDER BY PSC$$,
                  $$VALUES ('A'::char(6), NULL::char(6)), ('C', NULL)$$,
                  'clearing the area of a part in one area clears it on its addresses');

SELECT * FROM finish();
