-- Removal tables: corrections (change date, birth number carried to PSD),
-- deletes that clean up PSD, and sp_DeletePSD itself.
SELECT plan(30);

-- The same life of one removal row in each table: corrected twice, given a new
-- birth number, deleted. ins writes the row of 300001/0001 without a change date.
CREATE FUNCTION pg_temp.removal_row_life(t text, ins text) RETURNS SETOF text
LANGUAGE plpgsql AS $$
DECLARE
    d date;
BEGIN
    INSERT INTO PSD (RC1, RC2, ObdOd) VALUES ('300001', '0001', '2010-09-01'),
                                             ('300001', '0001', '2015-09-01'),
                                             ('399999', '0001', '2010-09-01');
    EXECUTE ins;

    EXECUTE format('UPDATE %I SET Meno = %L', t, 'Jana');
    EXECUTE format('SELECT DatZmeny FROM %I', t) INTO d;
    RETURN NEXT is(d, current_date, t || ': a correction without change date stores today');

    EXECUTE format('UPDATE %I SET DatZmeny = %L', t, '2021-05-05');
    EXECUTE format('SELECT DatZmeny FROM %I', t) INTO d;
    RETURN NEXT is(d, '2021-05-05'::date, t || ': a correction with a change date stores that date');

    EXECUTE format('UPDATE %I SET RC1 = %L', t, '300002');
    RETURN NEXT results_eq(
        $q$SELECT RC1::text, count(*)::int FROM PSD GROUP BY RC1 ORDER BY RC1$q$,
        $q$VALUES ('300002', 2), ('399999', 1)$q$,
        t || ': a new birth number moves the person''s PSD rows, and only those');

    EXECUTE format('DELETE FROM %I', t);
    RETURN NEXT results_eq(
        $q$SELECT RC1::text FROM PSD$q$, $q$VALUES ('399999')$q$,
        t || ': deleting the last removal row deletes the person''s PSD rows');
    DELETE FROM PSD;
END $$;

SELECT * FROM pg_temp.removal_row_life('vyradum',
    $$INSERT INTO VyradUM (RC1, RC2, Priezv, Meno, DatUmr) VALUES ('300001', '0001', 'Nová', 'Eva', '2020-01-01')$$);
SELECT * FROM pg_temp.removal_row_life('vyradtp',
    $$INSERT INTO VyradTP (RC1, RC2, DatNar, TP_DatPrihl, TP_DatSkonc) VALUES ('300001', '0001', '1950-01-01', '1970-01-01', '2019-01-01')$$);
SELECT * FROM pg_temp.removal_row_life('vyradpp',
    $$INSERT INTO VyradPP (RC1, RC2, PP_DatPrihl, PP_DatSkonc) VALUES ('300001', '0001', '2018-01-01', '2019-01-01')$$);
SELECT * FROM pg_temp.removal_row_life('vyradzp',
    $$INSERT INTO VyradZP (RC1, RC2, ZP_PobytOd, ZP_DatSkonc) VALUES ('300001', '0001', '2018-01-01', '2019-01-01')$$);

-- Every column of the correction is stored, memos included, and the key columns too.
INSERT INTO VyradTP (RC1, RC2, DatNar, TP_DatPrihl, TP_DatSkonc, PoznI)
VALUES ('310001', '0001', '1950-01-01', '1970-01-01', '2019-01-01', 'stará');
UPDATE VyradTP SET TP_DatPrihl = '1971-02-02', PoznI = 'nová', Vzdel_Odst = 3 WHERE RC1 = '310001';
SELECT results_eq(
    $$SELECT TP_DatPrihl, PoznI, Vzdel_Odst FROM VyradTP WHERE RC1 = '310001'$$,
    $$VALUES ('1971-02-02'::date, 'nová'::text, 3::smallint)$$,
    'a correction stores every new value, the registration date and memos included');

-- Ended residences of one person are told apart by their date.
INSERT INTO VyradTP (RC1, RC2, DatNar, TP_DatPrihl, TP_DatSkonc)
VALUES ('400001', '0001', '1950-01-01', '1970-01-01', '1990-01-01'),
       ('400001', '0001', '1950-01-01', '1995-01-01', '2019-01-01');
SELECT is((SELECT count(*)::int FROM VyradTP WHERE RC1 = '400001'), 2,
          'two ended permanent residences with different registration dates are both kept');
SELECT throws_ok(
    $$INSERT INTO VyradTP (RC1, RC2, DatNar, TP_DatPrihl, TP_DatSkonc)
      VALUES ('400001', '0001', '1950-01-01', '1995-01-01', '2020-01-01')$$,
    '23505', NULL, 'a second ended permanent residence with the same registration date is refused');

-- A correction onto an existing key fails on the key and leaves PSD alone.
INSERT INTO VyradUM (RC1, RC2, Priezv, Meno, DatUmr)
VALUES ('600001', '0001', 'A', 'A', '2020-01-01'), ('600002', '0001', 'B', 'B', '2020-01-01');
INSERT INTO PSD (RC1, RC2, ObdOd) VALUES ('600001', '0001', '2010-09-01');
SELECT throws_ok($$UPDATE VyradUM SET RC1 = '600002' WHERE RC1 = '600001'$$,
    '23505', NULL, 'a correction onto an existing birth number is refused by the key');
SELECT results_eq($$SELECT RC1::text FROM PSD WHERE RC1 LIKE '6%'$$, $$VALUES ('600001')$$,
    'after the refused correction the PSD rows keep their birth number');

-- PSD rows follow the corrected row even while another removal row keeps the old number.
INSERT INTO VyradTP (RC1, RC2, DatNar, TP_DatPrihl, TP_DatSkonc)
VALUES ('500001', '0001', '1950-01-01', '1970-01-01', '2019-01-01');
INSERT INTO VyradZP (RC1, RC2, ZP_PobytOd, ZP_DatSkonc) VALUES ('500001', '0001', '2015-01-01', '2018-01-01');
INSERT INTO PSD (RC1, RC2, ObdOd) VALUES ('500001', '0001', '2010-09-01');
UPDATE VyradZP SET RC2 = '0002' WHERE RC1 = '500001';
SELECT results_eq($$SELECT RC1::text, RC2::text FROM PSD WHERE RC1 = '500001'$$,
    $$VALUES ('500001', '0002')$$,
    'changing the birth number in VyradZP moves PSD although VyradTP keeps the old one');
DELETE FROM VyradTP WHERE RC1 = '500001';
SELECT is((SELECT count(*)::int FROM PSD WHERE RC1 = '500001'), 1,
          'deleting the row with the old number leaves the moved PSD rows alone');

-- Of two removal rows (in different tables) the first delete keeps PSD, the last removes it.
INSERT INTO VyradTP (RC1, RC2, DatNar, TP_DatPrihl, TP_DatSkonc)
VALUES ('510001', '0001', '1950-01-01', '1970-01-01', '2019-01-01');
INSERT INTO VyradPP (RC1, RC2, PP_DatPrihl, PP_DatSkonc) VALUES ('510001', '0001', '2015-01-01', '2018-01-01');
INSERT INTO PSD (RC1, RC2, ObdOd) VALUES ('510001', '0001', '2010-09-01');
DELETE FROM VyradTP WHERE RC1 = '510001';
SELECT is((SELECT count(*)::int FROM PSD WHERE RC1 = '510001'), 1,
          'deleting one of two removal rows keeps the PSD rows');
DELETE FROM VyradPP WHERE RC1 = '510001';
SELECT is((SELECT count(*)::int FROM PSD WHERE RC1 = '510001'), 0,
          'deleting the last removal row deletes the PSD rows');

-- One statement deleting all rows of a person cleans up once they are all gone.
INSERT INTO VyradTP (RC1, RC2, DatNar, TP_DatPrihl, TP_DatSkonc)
VALUES ('520001', '0001', '1950-01-01', '1970-01-01', '1990-01-01'),
       ('520001', '0001', '1950-01-01', '1995-01-01', '2019-01-01');
INSERT INTO PSD (RC1, RC2, ObdOd) VALUES ('520001', '0001', '2010-09-01');
DELETE FROM VyradTP WHERE RC1 = '520001';
SELECT is((SELECT count(*)::int FROM PSD WHERE RC1 = '520001'), 0,
          'deleting all removal rows of a person in one statement deletes the PSD rows');

-- Removal rows whose key parts are empty can be corrected too; their key stays unique.
INSERT INTO VyradPP (PP_DatSkonc, Priezv) VALUES ('2019-01-01', 'Stará');
UPDATE VyradPP SET Priezv = 'Nová' WHERE RC1 IS NULL;
SELECT results_eq($$SELECT Priezv::text, DatZmeny FROM VyradPP WHERE RC1 IS NULL$$,
    $$VALUES ('Nová', current_date)$$,
    'a VyradPP row with an empty key is corrected in place');
SELECT throws_ok($$INSERT INTO VyradPP (PP_DatSkonc) VALUES ('2020-01-01')$$,
    '23505', NULL, 'a second VyradPP row with the same empty key is refused');

-- sp_DeletePSD: PSD rows stay while any of the five tables holds the birth number.
SET session_replication_role = replica;  -- a bare Osoby row, without the person rules
INSERT INTO Osoby (RC1, RC2, Priezv, Meno) VALUES ('700001', '0001', 'O', 'O');
RESET session_replication_role;
INSERT INTO VyradUM (RC1, RC2, Priezv, Meno, DatUmr) VALUES ('700002', '0001', 'U', 'U', '2020-01-01');
INSERT INTO VyradTP (RC1, RC2, DatNar, TP_DatPrihl, TP_DatSkonc) VALUES ('700003', '0001', '1950-01-01', '1970-01-01', '2019-01-01');
INSERT INTO VyradPP (RC1, RC2, PP_DatSkonc) VALUES ('700004', '0001', '2019-01-01');
INSERT INTO VyradZP (RC1, RC2, ZP_DatSkonc) VALUES ('700005', '0001', '2019-01-01');
INSERT INTO PSD (RC1, RC2, ObdOd)
SELECT '70000' || n, '0001', d
  FROM generate_series(1, 6) n, (VALUES ('2010-09-01'::date), ('2015-09-01')) v(d);
INSERT INTO PSD (RC1, RC2, ObdOd) VALUES ('700006', '0002', '2010-09-01');
DO $$ BEGIN PERFORM sp_DeletePSD('70000' || n, '0001') FROM generate_series(1, 6) n; END $$;
SELECT results_eq(
    $$SELECT RC1::text, RC2::text, count(*)::int FROM PSD WHERE RC1 LIKE '70%' GROUP BY 1, 2 ORDER BY 1, 2$$,
    $$VALUES ('700001', '0001', 2), ('700002', '0001', 2), ('700003', '0001', 2),
             ('700004', '0001', 2), ('700005', '0001', 2), ('700006', '0002', 1)$$,
    'sp_DeletePSD keeps PSD held by Osoby or any removal table, deletes it otherwise, and only for that number');
SELECT lives_ok($$SELECT sp_DeletePSD(NULL, NULL)$$, 'sp_DeletePSD with an empty birth number does nothing');

SELECT * FROM finish();
