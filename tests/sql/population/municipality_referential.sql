-- Referential rules between the municipality, its parts, streets and addresses:
-- a child needs its parent (unless its key is NULL), a parent with children
-- cannot be deleted, and a change of a parent's key reaches every child.
SELECT plan(18);

SELECT results_eq(
    $$SELECT name, parent_table, child_table, child_tag, no_parent_text, cascade_text
        FROM system.referential_rules
       WHERE name IN ('adresy_ocu', 'ulice_castiobc', 'adresy_castiobc', 'adresy_ulice') ORDER BY ord$$,
    $$VALUES
    ('adresy_ocu', 'ocu', 'adresy', 'idobce', NULL, NULL),
    ('ulice_castiobc', 'castiobc', 'ulice', 'idcobce',
     'Ulice_CastiObc: Chyba (Primary Key Violation)', 'Ulice_CastiObc: Chyba pri kaskad. aktualizacii'),
    ('adresy_castiobc', 'castiobc', 'adresy', 'idcobce',
     'Adresy_CastiObc: Chyba (Primary Key Violation)', 'Adresy_CastiObc: Chyba pri kaskad. aktualizacii'),
    ('adresy_ulice', 'ulice', 'adresy', 'idulice',
     'Adresy_Ulice: Chyba (Primary Key Violation)', 'Adresy_Ulice: Chyba pri kaskad. aktualizacii')$$,
    'the four rules in their order, with their texts');

INSERT INTO OcU (KodObce, OkrskyDef) VALUES ('500011', 2);
INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0001', 'Dolná'), ('0002', 'Horná'), ('0003', 'Stredná');
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0001', 'Hlavná', '0001'), ('0002', 'Krátka', '0002');
INSERT INTO Adresy (IdObce, IdCObce, CisDomu, IdUlice, PSC) VALUES
    ('500011', '0001', 5, '0001', 'A'), ('500011', '0001', 6, '0001', 'B');
INSERT INTO Budovy (IdObce, IdCObce, CisDomu) VALUES ('500011', '0001', 5);

------------------------------------------------------------------ child without parent
SELECT throws_ok(sql, '23503', msg, descr) FROM (VALUES
    ($$INSERT INTO Adresy (IdObce) VALUES ('999999')$$, NULL,
     'an address of another municipality is refused'),
    ($$INSERT INTO Adresy (IdObce, IdCObce) VALUES ('500011', '0007')$$,
     'Adresy_CastiObc: Chyba (Primary Key Violation)', 'an address in an unknown part is refused'),
    ($$UPDATE Adresy SET IdCObce = '0007' WHERE PSC = 'A'$$,
     'Adresy_CastiObc: Chyba (Primary Key Violation)', 'moving an address to an unknown part is refused'),
    ($$INSERT INTO Adresy (IdObce, IdUlice) VALUES ('500011', '0007')$$,
     'Adresy_Ulice: Chyba (Primary Key Violation)', 'an address in an unknown street is refused'),
    ($$UPDATE Adresy SET IdUlice = '0007' WHERE PSC = 'A'$$,
     'Adresy_Ulice: Chyba (Primary Key Violation)', 'moving an address to an unknown street is refused'),
    ($$INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0003', 'Nová', '0007')$$,
     'Ulice_CastiObc: Chyba (Primary Key Violation)', 'a street in an unknown part is refused'),
    ($$UPDATE Ulice SET IdCObce = '0007' WHERE IdUlica = '0002'$$,
     'Ulice_CastiObc: Chyba (Primary Key Violation)', 'moving a street to an unknown part is refused')
) AS t(sql, msg, descr);

SELECT lives_ok($$INSERT INTO Adresy (IdObce, IdCObce, IdUlice, PSC) VALUES ('500011', NULL, NULL, 'N')$$,
                'an address without part and street needs neither');

------------------------------------------------------------------ parent with children
SELECT throws_ok(sql, '23503', msg, descr) FROM (VALUES
    ($$DELETE FROM OcU$$, NULL, 'the municipality of addresses cannot be deleted'),
    ($$DELETE FROM CastiObc WHERE IdCObce = '0002'$$,
     'Ulice_CastiObc: Chyba pri kaskad. aktualizacii', 'a part with a street cannot be deleted'),
    ($$DELETE FROM Ulice WHERE IdUlica = '0001'$$,
     'Adresy_Ulice: Chyba pri kaskad. aktualizacii', 'a street with addresses cannot be deleted')
) AS t(sql, msg, descr);
-- part 0001 has a street and addresses; the addresses are named first
SELECT throws_ok($$DELETE FROM CastiObc WHERE IdCObce = '0001'$$, '23503',
                 'Adresy_CastiObc: Chyba pri kaskad. aktualizacii', 'a part with addresses cannot be deleted');
SELECT lives_ok($$DELETE FROM CastiObc WHERE IdCObce = '0003'$$, 'a part without children can be deleted');

------------------------------------------------------------------ key changes cascade
UPDATE CastiObc SET IdCObce = '0005' WHERE IdCObce = '0001';
SELECT results_eq(
    $$SELECT (SELECT IdCObce FROM Ulice WHERE IdUlica = '0001'), (SELECT IdCObce FROM Adresy WHERE PSC = 'A'),
             (SELECT IdCObce FROM Budovy)$$,
    $$VALUES ('0005'::char(4), '0005'::char(4), '0005'::char(4))$$,
    'a new part code reaches its streets and addresses, and the building follows');

UPDATE Ulice SET IdUlica = '0006' WHERE IdUlica = '0001';
SELECT is((SELECT IdUlice FROM Adresy WHERE PSC = 'B'), '0006'::char(4), 'a new street code reaches its addresses');

UPDATE OcU SET KodObce = '500099';
SELECT results_eq(
    $$SELECT IdObce, count(*) FROM Adresy GROUP BY IdObce$$,
    $$VALUES ('500099'::char(6), 3::bigint)$$,
    'a new municipality code reaches every address');
SELECT is((SELECT IdObce FROM Budovy), '500099'::char(6), 'the building follows its address');

SELECT * FROM finish();
