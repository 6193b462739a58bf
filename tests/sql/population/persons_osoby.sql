-- The person triggers: refusals, a change of birth number and what follows
-- it, the copies of relatives' names, DatZmeny.
SELECT plan(25);

-- A small municipality: the office, one part, one street, two addresses (ids 1, 2).
INSERT INTO OcU (KodObce) VALUES ('999999');
INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0001', 'Stred');
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0001', 'Hlavná', '0001');
INSERT INTO Adresy (IdObce, IdCObce, CisDomu, IdUlice, CisOrien)
VALUES ('999999', '0001', 10, '0001', 3), ('999999', '0001', 11, '0001', 5);

-- Residents by kind of residence:
--   700101/0001 citizen with TP;  700202/0002 citizen with PP only;
--   700303/0003 has only a stay abroad (an orphan row, as old data may hold);
--   600101/5555 foreigner with cTP;  500101/0001 deceased.
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) VALUES
    ('700101', '0001', 'Tpová', 'Anna', true),
    ('700202', '0002', 'Ppová', 'Eva', true),
    ('600101', '5555', 'Smith', 'John', false);
INSERT INTO TP (RC1, RC2, IdAdresa) VALUES ('700101', '0001', 1);
INSERT INTO PP (RC1, RC2, IdAdresa, DatPrihl, PP_Do) VALUES ('700202', '0002', 2, '2024-01-01', '2030-01-01');
INSERT INTO cTP (RC1, RC2, IdAdresa) VALUES ('600101', '5555', 1);
SET session_replication_role = replica;
INSERT INTO ZP (RC1, RC2, Stat) VALUES ('700303', '0003', 'Rakúsko');
SET session_replication_role = DEFAULT;
INSERT INTO VyradUM (RC1, RC2, Priezv, Meno, DatUmr) VALUES ('500101', '0001', 'Mŕtvy', 'Jozef', '2020-01-01');

-- Insert: the deceased keep their number; a foreigner's number must not hold a
-- citizen's residence (checked TP, PP, ZP in that order), a citizen's no cTP.
SELECT throws_ok(format($$INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) VALUES (%L, %L, 'X', 'Y', %s)$$,
                        rc1, rc2, coalesce(obcan::text, 'NULL')),
                 code, msg, descr)
  FROM (VALUES
    ('500101', '0001', true,  'R2531', 'Rodné eíslo 500101/0001 už existuje v evidencii zomrelých', 'insert of a deceased citizen'),
    ('500101', '0001', false, 'R2531', 'Rodné eíslo 500101/0001 už existuje v evidencii zomrelých', 'insert of a deceased foreigner'),
    ('700101', '0001', false, 'R2522', 'Rodné eíslo 700101/0001 už existuje v tabu3ke TP', 'foreigner with a TP row'),
    ('700101', '0001', NULL,  'R2522', 'Rodné eíslo 700101/0001 už existuje v tabu3ke TP', 'unknown citizenship counts as foreign'),
    ('700202', '0002', false, 'R2523', 'Rodné eíslo 700202/0002 už existuje v tabu3ke PP', 'foreigner with a PP row'),
    ('700303', '0003', false, 'R2524', 'Rodné eíslo 700303/0003 už existuje v tabu3ke ZP', 'foreigner with a ZP row'),
    ('600101', '5555', true,  'R2531', 'Rodné eíslo 600101/5555 už existuje v tabu3ke cTP', 'citizen with a cTP row')
  ) AS c(rc1, rc2, obcan, code, msg, descr);

-- The text carries the trimmed parts of a short number.
INSERT INTO VyradUM (RC1, RC2, Priezv, Meno, DatUmr) VALUES ('5001', '01', 'Krátky', 'K', '2020-01-01');
SELECT throws_ok($$INSERT INTO Osoby (RC1, RC2, Priezv, Meno) VALUES ('5001 ', '01', 'X', 'Y')$$,
                 'R2531', 'Rodné eíslo 5001/01 už existuje v evidencii zomrelých',
                 'the number in the text is trimmed');

-- Update: a new number must be free of the deceased and of other persons; the
-- residence checks apply to the new number, or to the same one by citizenship.
SELECT throws_ok(stmt, code, msg, descr)
  FROM (VALUES
    ($$UPDATE Osoby SET RC1 = '700202', RC2 = '0002' WHERE RC1 = '700101'$$, 'R2521',
     'Rodné eíslo 700202/0002 už existuje v tabu3ke Osoby', 'new number held by another person'),
    ($$UPDATE Osoby SET RC1 = '500101', RC2 = '0001' WHERE RC1 = '700101'$$, 'R2531',
     'Rodné eíslo 500101/0001 už existuje v evidencii zomrelých', 'new number of a deceased person'),
    ($$UPDATE Osoby SET ObcanSR = false WHERE RC1 = '700101'$$, 'R2522',
     'Rodné eíslo 700101/0001 už existuje v tabu3ke TP', 'citizen with TP loses citizenship'),
    ($$UPDATE Osoby SET ObcanSR = NULL WHERE RC1 = '700202'$$, 'R2523',
     'Rodné eíslo 700202/0002 už existuje v tabu3ke PP', 'citizen with PP, citizenship unknown'),
    ($$UPDATE Osoby SET ObcanSR = true WHERE RC1 = '600101'$$, 'R2531',
     'Rodné eíslo 600101/5555 už existuje v tabu3ke cTP', 'foreigner with cTP becomes a citizen')
  ) AS c(stmt, code, msg, descr);

SELECT lives_ok($$UPDATE Osoby SET Meno = 'Anna Mária' WHERE RC1 = '700101'$$,
                'a citizen with TP may be changed');

-- DatZmeny is the date of the update, whatever the client sends.
UPDATE Osoby SET DatZmeny = '2001-01-01' WHERE RC1 = '700202';
SELECT is((SELECT DatZmeny FROM Osoby WHERE RC1 = '700202'), current_date, 'DatZmeny set on update');

-- The marker of the triggers' own writes does not let a client's update pass.
SELECT throws_ok($$SET LOCAL robyv.osoby_own_write = 'on';
                   UPDATE Osoby SET ObcanSR = false WHERE RC1 = '700101'$$, 'R2522',
                 'Rodné eíslo 700101/0001 už existuje v tabu3ke TP', 'a client cannot switch the person checks off');

-- A family around P = 800101/1234 (citizen with TP at 1, PP at 2, a stay
-- abroad and two school records): C is P's child, D names P as mother,
-- S is P's spouse. Each keeps stale copies of P's names.
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR, OtecRC1, OtecRC2, OtecPriezv, OtecMeno)
VALUES ('100101', '0001', 'Dieťa', 'Cyril', true, '800101', '1234', 'Starý', 'Zlý');
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR, MatkaRC1, MatkaRC2, MatkaPriezv)
VALUES ('100202', '0002', 'Dieťa', 'Dana', true, '800101', '1234', 'Stará');
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR, ManzRC1, ManzRC2, ManzPriezv)
VALUES ('810101', '0001', 'Manželka', 'Sára', true, '800101', '1234', 'Starý');

-- Inserting P copies P's names into the rows that refer to P.
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, Rodeny, TitulPred, TitulZa, ObcanSR)
VALUES ('800101', '1234', 'Novák', 'Ján', 'Novák', 'Ing.', 'PhD.', true);
SELECT results_eq(
    $$SELECT RC1, OtecPriezv, OtecMeno, OtecRodeny, OtecTitulPred, OtecTitulZa,
             MatkaPriezv, MatkaMeno, MatkaRodena, MatkaTitulPred, MatkaTitulZa,
             ManzPriezv, ManzMeno, ManzRodeny, ManzTitulPred, ManzTitulZa, DatZmeny
        FROM Osoby WHERE RC1 IN ('100101', '100202', '810101') ORDER BY RC1$$,
    $$VALUES ('100101'::char(6), 'Novák'::char(36), 'Ján'::char(24), 'Novák'::char(36), 'Ing.'::char(10), 'PhD.'::char(10),
              NULL::char(36), NULL::char(24), NULL::char(36), NULL::char(10), NULL::char(10),
              NULL::char(36), NULL::char(24), NULL::char(36), NULL::char(10), NULL::char(10), NULL::date),
             ('100202', NULL, NULL, NULL, NULL, NULL, 'Novák', 'Ján', 'Novák', 'Ing.', 'PhD.',
              NULL, NULL, NULL, NULL, NULL, NULL),
             ('810101', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
              'Novák', 'Ján', 'Novák', 'Ing.', 'PhD.', NULL)$$,
    'a new person''s names reach the father, mother and spouse copies, without stamping those rows');

INSERT INTO TP (RC1, RC2, IdAdresa) VALUES ('800101', '1234', 1);
INSERT INTO PP (RC1, RC2, IdAdresa, DatPrihl, PP_Do) VALUES ('800101', '1234', 2, '2024-01-01', '2030-01-01');
INSERT INTO ZP (RC1, RC2, Stat) VALUES ('800101', '1234', 'Nemecko');
INSERT INTO PSD (RC1, RC2, ObdOd) VALUES ('800101', '1234', '2010-09-01'), ('800101', '1234', '2015-09-01');

-- A rename alone leaves the copies as they are.
UPDATE Osoby SET Priezv = 'Nový' WHERE RC1 = '800101';
SELECT results_eq(
    $$SELECT OtecPriezv, MatkaPriezv, ManzPriezv FROM Osoby
       WHERE RC1 IN ('100101', '100202', '810101') ORDER BY RC1$$,
    $$VALUES ('Novák'::char(36), NULL::char(36), NULL::char(36)), (NULL, 'Novák', NULL), (NULL, NULL, 'Novák')$$,
    'a change of names alone does not touch the copies');

-- A new birth number with a new surname: everything follows.
UPDATE Osoby SET RC1 = '800102', RC2 = '4321', Priezv = 'Novší' WHERE RC1 = '800101';
SELECT results_eq(
    $$SELECT 'TP', RC1, RC2 FROM TP WHERE RC1 LIKE '8001%'
      UNION ALL SELECT 'PP', RC1, RC2 FROM PP WHERE RC1 LIKE '8001%'
      UNION ALL SELECT 'ZP', RC1, RC2 FROM ZP WHERE RC1 LIKE '8001%'
      UNION ALL SELECT 'PSD', RC1, RC2 FROM PSD WHERE RC1 LIKE '8001%'
      ORDER BY 1, 2$$,
    $$VALUES ('PP', '800102'::char(6), '4321'::char(4)), ('PSD', '800102', '4321'), ('PSD', '800102', '4321'),
             ('TP', '800102', '4321'), ('ZP', '800102', '4321')$$,
    'TP, PP, ZP and the school records carry the new number');
SELECT results_eq(
    $$SELECT OtecRC1, OtecRC2, OtecPriezv, MatkaRC1, MatkaRC2, MatkaPriezv, ManzRC1, ManzRC2, ManzPriezv, DatZmeny
        FROM Osoby WHERE RC1 IN ('100101', '100202', '810101') ORDER BY RC1$$,
    $$VALUES ('800102'::char(6), '4321'::char(4), 'Novší'::char(36), NULL::char(6), NULL::char(4), NULL::char(36),
              NULL::char(6), NULL::char(4), NULL::char(36), NULL::date),
             (NULL, NULL, NULL, '800102', '4321', 'Novší', NULL, NULL, NULL, NULL),
             (NULL, NULL, NULL, NULL, NULL, NULL, '800102', '4321', 'Novší', NULL)$$,
    'relatives point to the new number with the new names, their rows not stamped');
SELECT results_eq(
    $$SELECT TP, PP, ZP, cTP FROM Osoby WHERE RC1 = '800102'$$,
    $$VALUES (true, true, true, false)$$,
    'the person''s flags are right after the cascade');

-- A foreigner's new number reaches cTP.
UPDATE Osoby SET RC1 = '600102' WHERE RC1 = '600101';
SELECT results_eq($$SELECT RC1, RC2 FROM cTP$$, $$VALUES ('600102'::char(6), '5555'::char(4))$$,
                  'cTP carries the foreigner''s new number');

-- A refused change leaves everything as it was.
SELECT throws_ok($$UPDATE Osoby SET RC1 = '500101', RC2 = '0001' WHERE RC1 = '800102'$$, 'R2531',
                 'Rodné eíslo 500101/0001 už existuje v evidencii zomrelých', 'a refused change of number');
SELECT is((SELECT count(*) FROM TP WHERE RC1 = '800102'), 1::bigint, 'and the residence keeps its number');

-- Deleting a person: the school records go unless a removal row keeps the number.
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) VALUES ('200101', '0001', 'Bez', 'Pobytu', true),
                                                          ('500101', '0002', 'Archív', 'A', true);
INSERT INTO PSD (RC1, RC2, ObdOd) VALUES ('200101', '0001', '2010-09-01'), ('500101', '0002', '2010-09-01');
INSERT INTO VyradUM (RC1, RC2, Priezv, Meno, DatUmr) VALUES ('500101', '0002', 'Archív', 'A', '2020-01-01');
DELETE FROM Osoby WHERE RC1 IN ('200101', '500101');
SELECT results_eq($$SELECT RC1 FROM PSD WHERE RC1 IN ('200101', '500101')$$, $$VALUES ('500101'::char(6))$$,
                  'deleting persons removes their school records unless a removal row holds the number');

SELECT * FROM finish();
