-- The residents' views: columns, the addressless rule, the birth-number text,
-- flats as numbers, expired temporary residences, the union of both kinds and
-- the computed residence flags.
SELECT plan(11);

CREATE FUNCTION pg_temp.cols(v regclass) RETURNS text LANGUAGE sql STABLE AS $$
    SELECT string_agg(attname, ', ' ORDER BY attnum) FROM pg_attribute WHERE attrelid = v AND attnum > 0
$$;

SELECT is(pg_temp.cols('v_tp'), lower(
    'Pr_Meno, RC1, RC2, RC, TP_Bez, CObce_Obec, CisDomu, Adresa, TrPor, NazUlica, CisOrien, CisOrienZn, NazCObce, IdCObce, IdUlice, CisByt, CisBytI, IdAdresa, Obec, PSC, Priezv, Meno, TitulPred, TitulZa, DatNar, IdKU, KUNazov, Vek, TP, PP, ZP'),
    'v_TP columns');
SELECT is(pg_temp.cols('v_ctp'), lower(
    'Pr_Meno, RC1, RC2, RC, TP_Bez, CObce_Obec, CisDomu, Adresa, TrPor, NazUlica, CisOrien, CisOrienZn, NazCObce, IdCObce, IdUlice, CisByt, CisBytI, IdAdresa, Obec, PSC, Priezv, Meno, TitulPred, TitulZa, Rodeny, DatNar, Vek, Volby, VolbyEP, VolObvSt, ZiadostDna, PrveVolbyEP'),
    'v_cTP columns');
SELECT is(pg_temp.cols('v_pp'), lower(
    'Pr_Meno, RC1, RC2, RC, CObce_Obec, CisDomu, Adresa, TrPor, NazUlica, CisOrien, CisOrienZn, PP_Do, Nepl, NazCObce, IdCObce, IdUlice, CisByt, CisBytI, IdAdresa, Obec, PSC, Priezv, Meno, TitulPred, TitulZa, DatNar, IdKU, KUNazov, Vek, TP, PP, ZP'),
    'v_PP columns');
SELECT is(pg_temp.cols('v_tp_pp'), lower(
    'Pr_Meno, RC1, RC2, RC, CObce_Obec, CisDomu, Adresa, TrPor, NazUlica, CisOrien, CisOrienZn, NazCObce, CisByt, IdAdresa, Obec, PSC, Priezv, Meno, TitulPred, TitulZa, DatNar, TP, PP, ZP'),
    'v_TP_PP columns');
SELECT is(pg_temp.cols('v_tp_pp_zp_je'), lower(
    'RC1, RC2, Priezv, Meno, TitulPred, TitulZa, DatNar, OtecRC1, OtecRC2, MatkaRC1, MatkaRC2, ManzRC1, ManzRC2, TP_Je, PP_Je, ZP_Je, cTP_Je'),
    'v_TP_PP_ZP_Je columns');

-- The office at address 3; a street address (1) and one without a street (2).
INSERT INTO OcU (KodObce) VALUES ('999999');
INSERT INTO CastiObc (IdCObce, NazCObce, TrPor) VALUES ('0001', 'Stred', 4);
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0001', 'Hlavná', '0001');
INSERT INTO Adresy (IdObce, IdCObce, CisDomu, IdUlice, CisOrien, CisOrienZn)
VALUES ('999999', '0001', 10, '0001', 3, 'a'), ('999999', '0001', 11, NULL, NULL, NULL),
       ('999999', '0001', 12, '0001', 7, NULL);
UPDATE OcU SET IdAdresa = 3;

-- A (short first part of the number) has TP at 1 and PP at 2; B has TP without
-- an address; F is a foreigner without an address; E has only an expired PP.
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, TitulPred, ObcanSR, DatNar) VALUES
    ('80010', '12', 'Novák', 'Ján', 'Ing.', true, '1980-01-01'),
    ('810101', '0002', 'Bez', 'Adresy', NULL, true, NULL),
    ('900101', '0003', 'Smith', 'John', NULL, false, NULL),
    ('820101', '0004', 'Starý', 'Pobyt', NULL, true, NULL);
INSERT INTO TP (RC1, RC2, IdAdresa, CisByt) VALUES ('80010', '12', 1, '12a');
INSERT INTO TP (RC1, RC2, IdAdresa, TP_Bez, CisByt) VALUES ('810101', '0002', 3, true, '5');
INSERT INTO PP (RC1, RC2, IdAdresa, CisByt, DatPrihl, PP_Do) VALUES
    ('80010', '12', 2, NULL, '2024-01-01', current_date),
    ('820101', '0004', 1, '1', '2020-01-01', current_date - 1);
INSERT INTO cTP (RC1, RC2, IdAdresa, TP_Bez) VALUES ('900101', '0003', 3, true);
SELECT sp_RA_Pobyty(RC1, RC2) FROM Osoby;

SELECT results_eq(
    $$SELECT RC, Pr_Meno, TP_Bez, CObce_Obec, CisDomu, Adresa, TrPor, NazUlica, CisOrien, CisOrienZn,
             NazCObce, IdCObce, IdUlice, CisByt, CisBytI, IdAdresa, TP, PP, ZP
        FROM v_TP ORDER BY RC1$$,
    $$VALUES ('80010 /12', 'Novák Ján, Ing.'::char(90), false, 'Stred'::char(50), 10, 'Hlavná 3a', 4::smallint,
              'Hlavná'::char(30), 3, 'a'::char(1), 'Stred'::char(40), '0001'::char(4), '0001'::char(4),
              '12a'::char(3), 12, 1::smallint, true, true, false),
             ('810101/0002', 'Bez Adresy', true, OcU_Obec(), NULL, NULL, NULL, NULL, NULL, NULL,
              NULL, NULL, NULL, NULL, NULL, NULL, true, false, false)$$,
    'v_TP: a residence with an address, and one without: the office''s municipality and no address');
SELECT results_eq(
    $$SELECT RC, TP_Bez, CObce_Obec, CisDomu, Adresa, CisByt, IdAdresa, Volby FROM v_cTP$$,
    $$VALUES ('900101/0003', true, OcU_Obec(), NULL::integer, NULL::text, NULL::char(3), NULL::smallint, NULL::boolean)$$,
    'v_cTP: a foreigner without an address');
SELECT results_eq(
    $$SELECT RC, CObce_Obec, Adresa, NazUlica, CisByt, CisBytI, IdAdresa, PP_Do < current_date, Nepl
        FROM v_PP ORDER BY RC1$$,
    $$VALUES ('80010 /12', 'Stred'::char(50), '', ''::char(30), NULL::char(3), 0, 2, false, false),
             ('820101/0004', 'Stred', 'Hlavná 3a', 'Hlavná', '1', 1, 1, true, true)$$,
    'v_PP: an address without a street; expired only after the end date');
SELECT results_eq(
    $$SELECT RC, IdAdresa, TP, PP FROM v_TP_PP ORDER BY RC1, IdAdresa$$,
    $$VALUES ('80010 /12', 1, true, true), ('80010 /12', 2, true, true),
             ('810101/0002', NULL, true, false), ('820101/0004', 1, false, true)$$,
    'v_TP_PP: each residence once, a person with both twice');

SELECT results_eq(
    $$SELECT RC1, TP_Je, PP_Je, ZP_Je, cTP_Je FROM v_TP_PP_ZP_Je ORDER BY RC1$$,
    $$VALUES ('80010'::char(6), true, true, false, false), ('810101', true, false, false, false),
             ('820101', false, true, false, false), ('900101', false, false, false, true)$$,
    'v_TP_PP_ZP_Je: the flags as the tables have them');
UPDATE Osoby SET TP = NULL, PP = NULL, ZP = NULL, cTP = NULL;
SELECT results_eq(
    $$SELECT RC1, TP_Je, PP_Je, ZP_Je, cTP_Je FROM v_TP_PP_ZP_Je WHERE RC1 = '80010'$$,
    $$VALUES ('80010'::char(6), true, true, false, false)$$,
    'and regardless of the stored flags');

SELECT * FROM finish();
