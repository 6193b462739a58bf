-- Addresses: the ids the insert rule assigns, the update rule keeping the id and
-- recomputing the district, and the building rows following their addresses.
SELECT plan(27);

INSERT INTO OcU (KodObce, OkrskyDef) VALUES ('500011', 2), ('500012', 2);
INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0001', 'Dolná'), ('0002', 'Horná');
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0001', 'Hlavná', '0001'), ('0002', 'Krátka', '0002');

------------------------------------------------------------------ ids
INSERT INTO Adresy (IdAdresa, IdObce) VALUES (500, '500011');
SELECT is(max(IdAdresa), 1, 'the first address gets id 1 whatever the client sent') FROM Adresy;
INSERT INTO Adresy (IdObce) VALUES ('500011');
SELECT is(max(IdAdresa), 2, 'the next one gets 2') FROM Adresy;
DELETE FROM Adresy WHERE IdAdresa = 2;
INSERT INTO Adresy (IdAdresa, IdObce) VALUES (1, '500011');
SELECT is(max(IdAdresa), 2, 'after deleting the highest id, it is given again') FROM Adresy;
DELETE FROM Adresy WHERE IdAdresa = 1;
INSERT INTO Adresy (IdObce) VALUES ('500011');
SELECT results_eq($$SELECT IdAdresa FROM Adresy ORDER BY 1$$, $$VALUES (2), (3)$$,
                  'a gap below the highest id is not filled');
INSERT INTO Adresy (IdAdresa, IdObce, PSC)
    VALUES (9, '500011', 'A'), (9, '500011', 'B'), (NULL, '500011', 'C');
SELECT results_eq($$SELECT IdAdresa, PSC FROM Adresy WHERE PSC IS NOT NULL ORDER BY 1$$,
                  $$VALUES (4, 'A'::char(6)), (5, 'B'), (6, 'C')$$,
                  'a multi-row insert gets consecutive ids in row order');
INSERT INTO Adresy (IdObce, PSC) SELECT '500011', 'D' FROM generate_series(1, 3);
SELECT results_eq($$SELECT IdAdresa FROM Adresy WHERE PSC = 'D' ORDER BY 1$$, $$VALUES (7), (8), (9)$$,
                  'an insert from a query gets consecutive ids too');
DELETE FROM Adresy;

------------------------------------------------------------------ update rule
INSERT INTO Adresy (IdObce, IdCObce, CisDomu, IdUlice, PSC) VALUES ('500011', '0001', 10, '0001', '99901');
SELECT throws_ok($$UPDATE Adresy SET IdAdresa = NULL, PSC = '11111'$$, 'R2571', 'Interny kod adresy nesmie byt NULL',
                 'a NULL id is refused');
SELECT is((SELECT PSC FROM Adresy), '99901'::char(6), 'nothing of the refused update is written');
UPDATE Adresy SET IdAdresa = 40, PSC = '22222', PCD = 'P1', CisOrien = 3, CisOrienZn = 'a', IdKU = '800001';
SELECT results_eq($$SELECT IdAdresa, PSC, PCD, CisOrien, CisOrienZn, IdKU FROM Adresy$$,
                  $$VALUES (1, '22222'::char(6), 'P1'::char(10), 3, 'a'::char(1), '800001'::char(6))$$,
                  'a different id is ignored, the other columns are written');

-- the district: mode 0 gives 1, mode 2 keeps what was entered
UPDATE Adresy SET Okrsok = 7;
SELECT is(Okrsok, 7::smallint, 'mode 2: the district entered stays') FROM Adresy;
UPDATE OcU SET OkrskyDef = 0;
INSERT INTO Adresy (IdObce, Okrsok) VALUES ('500011', 9);
SELECT is(Okrsok, 1::smallint, 'mode 0: an inserted address gets district 1') FROM Adresy WHERE Okrsok <> 7;
UPDATE Adresy SET Okrsok = 9 WHERE Okrsok = 7;
SELECT is(count(*), 2::bigint, 'mode 0: an updated address gets district 1') FROM Adresy WHERE Okrsok = 1;

-- mode 1: the rules see the address's own part, street, house and orientation numbers
UPDATE OcU SET OkrskyDef = 1;
INSERT INTO Okr_Def (Pc, IdentUl, IdCObce, IdUlica, CisDomu_Od, CisDomu_Do, CisDomu_P, CisDomu_N, Okrsok) VALUES
    ('01', 0, '0002', NULL, 1, 99, true, true, 11),
    ('02', 1, NULL, '0002', 1, 5, true, true, 12),
    ('03', 2, NULL, '0001', 40, 49, true, true, 13);
INSERT INTO Adresy (IdObce, IdCObce, CisDomu, IdUlice, CisOrien) VALUES
    ('500011', '0002', 50, NULL, NULL),
    ('500011', '0002', 50, '0002', 4),
    ('500011', '0001', 45, '0001', 4),
    ('500011', '0001', 50, '0001', 4);
SELECT results_eq($$SELECT Okrsok FROM Adresy WHERE CisDomu IN (45, 50) ORDER BY IdAdresa$$,
                  $$VALUES (11::smallint), (12::smallint), (13::smallint), (NULL::smallint)$$,
                  'mode 1: the district of the last matching rule, none when no rule matches');
DELETE FROM Okr_Def;
UPDATE OcU SET OkrskyDef = 2;
DELETE FROM Adresy;

------------------------------------------------------------------ buildings
-- house 12 of part 0001 has addresses A and B, house 20 only C, house 30 only D;
-- each has its building row
INSERT INTO Adresy (IdObce, IdCObce, CisDomu, PSC) VALUES
    ('500011', '0001', 12, 'A'), ('500011', '0001', 12, 'B'),
    ('500011', '0001', 20, 'C'), ('500011', '0001', 30, 'D');
INSERT INTO Budovy (IdObce, IdCObce, CisDomu, DrStavby) VALUES
    ('500011', '0001', 12, 'dom 12'), ('500011', '0001', 20, 'dom 20'), ('500011', '0001', 30, 'dom 30'),
    ('500011', '0001', 40, 'bez adresy');

UPDATE Adresy SET PSC = 'E' WHERE PSC = 'D';
SELECT results_eq($$SELECT IdCObce, CisDomu, CisDomuPrev FROM Budovy WHERE DrStavby = 'dom 30'$$,
                  $$VALUES ('0001'::char(4), 30, NULL::char(40))$$,
                  'an update that keeps the triple leaves the building alone');

UPDATE Adresy SET CisDomu = 15 WHERE PSC = 'A';
SELECT results_eq($$SELECT CisDomu FROM Budovy WHERE DrStavby LIKE 'dom%' ORDER BY 1$$,
                  $$VALUES (12), (20), (30)$$,
                  'renumbering one of two addresses leaves the building and creates none');

UPDATE Adresy SET CisDomu = 21 WHERE PSC = 'C';
SELECT results_eq($$SELECT IdObce, IdCObce, CisDomu, CisDomuPrev FROM Budovy WHERE DrStavby = 'dom 20'$$,
                  $$VALUES ('500011'::char(6), '0001'::char(4), 21, '20'::char(40))$$,
                  'renumbering the only address moves the building and records the old number');
UPDATE Adresy SET CisDomu = 22 WHERE PSC = 'C';
SELECT is(CisDomuPrev, '20, 21'::char(40), 'a second renumbering appends to the history')
  FROM Budovy WHERE DrStavby = 'dom 20';

UPDATE Adresy SET IdCObce = '0002', IdObce = '500012' WHERE PSC = 'C';
SELECT results_eq($$SELECT IdObce, IdCObce, CisDomu, CisDomuPrev FROM Budovy WHERE DrStavby = 'dom 20'$$,
                  $$VALUES ('500012'::char(6), '0002'::char(4), 22, '20, 21'::char(40))$$,
                  'a move to another part and municipality takes the building along, history unchanged');

UPDATE Adresy SET CisDomu = 40 WHERE PSC = 'E';
SELECT results_eq($$SELECT DrStavby, CisDomu FROM Budovy WHERE DrStavby IN ('dom 30', 'bez adresy') ORDER BY 1$$,
                  $$VALUES ('bez adresy'::char(40), 40), ('dom 30', 30)$$,
                  'where a building stands at the new triple, neither building moves');

UPDATE Adresy SET CisDomu = 12 WHERE PSC = 'A';
UPDATE Adresy SET CisDomu = 16 WHERE CisDomu = 12;
SELECT results_eq($$SELECT CisDomu, CisDomuPrev FROM Budovy WHERE DrStavby = 'dom 12'$$,
                  $$VALUES (16, '12'::char(40))$$,
                  'renumbering both addresses of a building in one statement moves it once');

UPDATE Budovy SET CisDomuPrev = '10001, 10002, 10003, 10004, 10005, 10006' WHERE DrStavby = 'dom 12';
UPDATE Adresy SET CisDomu = 17 WHERE CisDomu = 16;
SELECT is(CisDomuPrev, '10002, 10003, 10004, 10005, 10006, 16'::char(40),
          'a history that outgrows the column loses its oldest numbers') FROM Budovy WHERE DrStavby = 'dom 12';

SELECT throws_ok($$UPDATE Adresy SET CisDomu = NULL WHERE PSC = 'C'$$, '23502', NULL,
                 'the last address of a building cannot lose its house number');
SELECT is((SELECT CisDomu FROM Adresy WHERE PSC = 'C'), 22, 'the refused update left the address as it was');

-- deleting: one of two, then the last one; several in one statement
DELETE FROM Adresy WHERE PSC = 'A';
SELECT is(count(*), 1::bigint, 'deleting one of two addresses keeps the building')
  FROM Budovy WHERE CisDomu = 17;
DELETE FROM Adresy WHERE PSC = 'B';
SELECT is(count(*), 0::bigint, 'deleting the last address deletes the building')
  FROM Budovy WHERE DrStavby = 'dom 12';
INSERT INTO Budovy (IdObce, IdCObce, CisDomu, DrStavby) VALUES ('500011', '0001', 60, 'dom 60');
INSERT INTO Adresy (IdObce, IdCObce, CisDomu, PSC) VALUES ('500011', '0001', 60, 'F'), ('500011', '0001', 60, 'G');
DELETE FROM Adresy WHERE CisDomu = 40 OR PSC = 'F';
SELECT results_eq($$SELECT DrStavby FROM Budovy ORDER BY 1$$,
                  $$VALUES ('dom 20'::char(40)), ('dom 30'), ('dom 60')$$,
                  'one delete of several addresses removes the buildings left without one, only those');
DELETE FROM Adresy WHERE PSC = 'G';
SELECT is(count(*), 0::bigint, 'the last address of that building takes it along') FROM Budovy WHERE DrStavby = 'dom 60';

SELECT * FROM finish();
