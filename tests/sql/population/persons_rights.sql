-- A writer who holds only the rights that the register grants (the tables,
-- PSD through its columns, the functions and procedures) can run every
-- path of the person and residence triggers: nothing they call needs a right
-- of its own.
SELECT plan(4);

INSERT INTO OcU (KodObce) VALUES ('999999');
INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0001', 'Stred');
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0001', 'Hlavná', '0001');
INSERT INTO Adresy (IdObce, IdCObce, CisDomu, IdUlice, CisOrien)
VALUES ('999999', '0001', 10, '0001', 3), ('999999', '0001', 11, '0001', 5);

DO $$ BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'persons_test_writer') THEN
        CREATE ROLE persons_test_writer;
    END IF;
END $$;
-- the writer holds what the register grants its writers: membership of Power
GRANT "Power" TO persons_test_writer;

-- (the role is taken inside each tested statement: the test functions are not its to run)
SELECT lives_ok($$
    SET ROLE persons_test_writer;
    INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) VALUES ('100101', '0001', 'Dieťa', 'Cyril', true);
    UPDATE Osoby SET OtecRC1 = '800101', OtecRC2 = '1234';
    INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) VALUES ('800101', '1234', 'Novák', 'Ján', true);
    INSERT INTO TP (RC1, RC2, IdAdresa) VALUES ('800101', '1234', 1);
    INSERT INTO PP (RC1, RC2, IdAdresa, DatPrihl, PP_Do) VALUES ('800101', '1234', 2, '2024-01-01', '2030-01-01');
    INSERT INTO ZP (RC1, RC2, Stat) VALUES ('800101', '1234', 'Rakúsko');
    INSERT INTO PSD (RC1, RC2, ObdOd) VALUES ('800101', '1234', '2010-09-01');
    UPDATE Osoby SET RC1 = '800102' WHERE RC1 = '800101';
    INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) VALUES ('900101', '0001', 'Smith', 'John', false);
    INSERT INTO cTP (RC1, RC2, IdAdresa) VALUES ('900101', '0001', 1);
    UPDATE cTP SET CisByt = '1';
    DELETE FROM cTP;
    DELETE FROM ZP; DELETE FROM TP; DELETE FROM PP;
    RESET ROLE$$,
    'a writer with the register''s rights registers, renumbers and removes residences');

SELECT results_eq($$SELECT RC1, OtecRC1 FROM Osoby$$, $$VALUES ('100101'::char(6), '800102'::char(6))$$,
                  'the child''s reference followed, the others left with their last residence');
SELECT is((SELECT count(*) FROM PSD), 0::bigint, 'the school record went with the person');

SELECT throws_ok($$SET ROLE persons_test_writer;
                   INSERT INTO TP (RC1, RC2, IdAdresa) VALUES ('100101', '0001', 1);
                   INSERT INTO PP (RC1, RC2, IdAdresa, DatPrihl, PP_Do) VALUES ('100101', '0001', 1, '2024-01-01', '2030-01-01')$$,
                 'R2513', 'Obean na aktuálnej adrese je prihlásený na trvalý pobyt',
                 'refusals reach the writer with their code and text');

DROP OWNED BY persons_test_writer;
DROP ROLE persons_test_writer;

SELECT * FROM finish();
