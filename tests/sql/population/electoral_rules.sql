-- Okr_Def changes raise the maintenance flag of OcU; the referential rules of
-- the electoral tables (Okrsky_Adresy, Okr_Def_CastiObc, Okr_Def_Ulice).
SELECT plan(16);

-- Fixture rows go in bare (no triggers, no key checks): one office, two parts
-- of the municipality, a street in the first, one address.
SET session_replication_role = replica;
INSERT INTO OcU (KodObce, OkrskyDef, Udrzba) VALUES ('512345', 2, false);
INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0001', 'Dolný koniec'), ('0002', 'Horný koniec');
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0101', 'Hlavná', '0001');
INSERT INTO Adresy (IdAdresa, IdObce, CisDomu) VALUES (7, '512345', 12);
RESET session_replication_role;

-- Every kind of change to a rule leaves Udrzba True, however the client left it.
CREATE FUNCTION pg_temp.raises_udrzba(stmt text, descr text) RETURNS SETOF text
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE OcU SET Udrzba = false;
    EXECUTE stmt;
    RETURN NEXT is((SELECT Udrzba FROM OcU), true, descr);
END $$;
SELECT is((SELECT Udrzba FROM OcU), false, 'the office starts with no maintenance due');
SELECT * FROM pg_temp.raises_udrzba($$INSERT INTO Okr_Def (Pc, IdentUl, CisDomu_Od, CisDomu_Do, Okrsok) VALUES ('05', 0, 1, 99, 2)$$,
                                    'inserting a rule sets Udrzba');
SELECT * FROM pg_temp.raises_udrzba($$UPDATE Okr_Def SET Okrsok = 3 WHERE Pc = '05'$$,
                                    'changing a rule sets Udrzba');
SELECT * FROM pg_temp.raises_udrzba($$DELETE FROM Okr_Def WHERE Pc = '05'$$,
                                    'deleting a rule sets Udrzba');
SELECT is((SELECT KodObce::text || '/' || OkrskyDef FROM OcU), '512345/2',
          'raising the flag leaves the rest of the office row as it was');

-- A rule's part of the municipality or street must exist; an empty one needs nothing.
SELECT lives_ok($$INSERT INTO Okr_Def (Pc, IdentUl, IdCObce, IdUlica) VALUES ('10', 0, '0002', NULL),
                                                                      ('11', 1, NULL, '0101'),
                                                                      ('12', 1, NULL, NULL)$$,
    'rules naming an existing part or street, or neither, are accepted');
SELECT throws_ok(stmt, '23503', NULL, descr)
  FROM (VALUES
    ($$INSERT INTO Okr_Def (Pc, IdCObce) VALUES ('20', '0009')$$, 'a rule naming a missing part of the municipality is refused'),
    ($$INSERT INTO Okr_Def (Pc, IdUlica) VALUES ('21', '0999')$$, 'a rule naming a missing street is refused'),
    ($$INSERT INTO Okrsky (Okrsok, NazVolM, IdAdresa) VALUES (2, 'Škola', 8)$$, 'a polling station at a missing address is refused')
  ) AS c(stmt, descr);

-- A polling station stands at an existing address; district numbers are unique.
SELECT lives_ok($$INSERT INTO Okrsky (Okrsok, NazVolM, IdAdresa) VALUES (1, 'Obecný úrad', 7)$$,
    'a polling station at an existing address is accepted');
SELECT throws_ok($$INSERT INTO Okrsky (Okrsok, NazVolM, IdAdresa) VALUES (1, 'Škola', 7)$$,
    '23505', NULL, 'a second district with the same number is refused');

-- Parents in use cannot be deleted.
SELECT throws_ok(stmt, '23503', NULL, descr)
  FROM (VALUES
    ($$DELETE FROM Adresy WHERE IdAdresa = 7$$, 'deleting the address of a polling station is refused'),
    ($$DELETE FROM CastiObc WHERE IdCObce = '0002'$$, 'deleting a part of the municipality that a rule names is refused'),
    ($$DELETE FROM Ulice WHERE IdUlica = '0101'$$, 'deleting a street that a rule names is refused')
  ) AS c(stmt, descr);

-- A parent's new code is carried into the children. The address keeps its id
-- under its own update rule, so its key is changed with the triggers off.
UPDATE CastiObc SET IdCObce = '0003' WHERE IdCObce = '0002';
UPDATE Ulice SET IdUlica = '0102' WHERE IdUlica = '0101';
DO $$ BEGIN PERFORM sp_disabletriggers(NULL, NULL, TRUE, 0); END $$;
UPDATE Adresy SET IdAdresa = 9 WHERE IdAdresa = 7;
DO $$ BEGIN PERFORM sp_enabletriggers(NULL, NULL, TRUE, 0); END $$;
SELECT results_eq(
    $$SELECT Pc::text, IdCObce::text, IdUlica::text FROM Okr_Def ORDER BY Pc$$,
    $$VALUES ('10', '0003', NULL), ('11', NULL, '0102'), ('12', NULL, NULL)$$,
    'new codes of a part of the municipality and of a street are carried into the rules');
SELECT results_eq($$SELECT Okrsok, IdAdresa FROM Okrsky$$, $$VALUES (1::smallint, 9::smallint)$$,
    'a new address id is carried into the polling station');

SELECT * FROM finish();
