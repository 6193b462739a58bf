-- The person upsert, and the 46 person fields as the registrations of
-- permanent residence, temporary residence and stays abroad hand them on:
-- every field must land in its own column, on insert and on update.
SELECT plan(14);

INSERT INTO OcU (KodObce) VALUES ('999999');
INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0001', 'Stred');
INSERT INTO Adresy (IdObce, IdCObce, CisDomu) VALUES ('999999', '0001', 10), ('999999', '0001', 11);
UPDATE OcU SET IdAdresa = 1;

-- One person, every field its own value (the spouse, father and mother are not
-- in the register, so no rule rewrites their copies).
CREATE TEMP TABLE want AS
SELECT RC1, RC2, Priezv, Meno, Rodeny, TitulPred, TitulZa, DatNar, ZahrNar, StatNar, OkresNar,
       MiestoNar, Narodnost, Pohlavie, RodStav, ObcanSR, ObcanEU, StatObc, Svojpravny, Trest, COP,
       VydalOP, ManzRC1, ManzRC2, ManzPriezv, ManzMeno, ManzRodeny, ManzTitulPred, ManzTitulZa,
       DatZmRodStav, OtecRC1, OtecRC2, OtecPriezv, OtecMeno, OtecRodeny, OtecTitulPred,
       OtecTitulZa, MatkaRC1, MatkaRC2, MatkaPriezv, MatkaMeno, MatkaRodena, MatkaTitulPred,
       MatkaTitulZa, KodZastupca, Zastupca
  FROM Osoby WHERE false;
INSERT INTO want VALUES (
    '551231', '1234', 'Priezvisko', 'Meno', 'Rodená', 'Ing.', 'PhD.', '1955-12-31', true, 'Česko',
    'Brno', 'Brno-mesto', 'slovenská', 'Z', '2', true, NULL, 'SR', false, 1, 'EA123456',
    'OR PZ Brno', '500101', '0001', 'Manžel', 'Peter', 'ManžRod', 'Mgr.', 'CSc.',
    '1980-06-01', '300101', '0002', 'Otec', 'Jozef', 'OtecRod', 'Doc.',
    'DrSc.', '320101', '0003', 'Matka', 'Mária', 'MatkaRod', 'MUDr.',
    'MBA', 3, 'Zástupca');

CREATE FUNCTION pg_temp.person(p_rc1 char(6)) RETURNS SETOF want
LANGUAGE sql AS $$
    SELECT RC1, RC2, Priezv, Meno, Rodeny, TitulPred, TitulZa, DatNar, ZahrNar, StatNar, OkresNar,
           MiestoNar, Narodnost, Pohlavie, RodStav, ObcanSR, ObcanEU, StatObc, Svojpravny, Trest, COP,
           VydalOP, ManzRC1, ManzRC2, ManzPriezv, ManzMeno, ManzRodeny, ManzTitulPred, ManzTitulZa,
           DatZmRodStav, OtecRC1, OtecRC2, OtecPriezv, OtecMeno, OtecRodeny, OtecTitulPred,
           OtecTitulZa, MatkaRC1, MatkaRC2, MatkaPriezv, MatkaMeno, MatkaRodena, MatkaTitulPred,
           MatkaTitulZa, KodZastupca, Zastupca
      FROM Osoby WHERE RC1 = p_rc1
$$;

-- The upsert with the wanted person, matched on the given original number.
CREATE FUNCTION pg_temp.upsert(p_rc1_orig char(6), p_rc2_orig char(4)) RETURNS void
LANGUAGE sql AS $$
    SELECT sp_RA_UPSERT_Osoby(
        w.RC1, w.RC2, w.Priezv, w.Meno, w.Rodeny, w.TitulPred, w.TitulZa, w.DatNar, w.ZahrNar,
        w.StatNar, w.OkresNar, w.MiestoNar, w.Narodnost, w.Pohlavie, w.RodStav, w.ObcanSR,
        w.ObcanEU, w.StatObc, w.Svojpravny, w.Trest, w.COP, w.VydalOP, w.ManzRC1, w.ManzRC2,
        w.ManzPriezv, w.ManzMeno, w.ManzRodeny, w.ManzTitulPred, w.ManzTitulZa, w.DatZmRodStav,
        w.OtecRC1, w.OtecRC2, w.OtecPriezv, w.OtecMeno, w.OtecRodeny, w.OtecTitulPred,
        w.OtecTitulZa, w.MatkaRC1, w.MatkaRC2, w.MatkaPriezv, w.MatkaMeno, w.MatkaRodena,
        w.MatkaTitulPred, w.MatkaTitulZa, w.KodZastupca, w.Zastupca, p_rc1_orig, p_rc2_orig)
      FROM want w
$$;

-- Insert: a missing original number matches nothing.
SELECT pg_temp.upsert(NULL, NULL);
SELECT results_eq($$SELECT * FROM pg_temp.person('551231')$$, $$SELECT * FROM want$$,
                  'upsert inserts a new person with all 46 fields in their columns');
SELECT results_eq($$SELECT DatZmeny, DatUmr, MiestoUmr, TP, PP, ZP, cTP FROM Osoby WHERE RC1 = '551231'$$,
                  $$VALUES (NULL::date, NULL::date, NULL::char(50), NULL::boolean, NULL::boolean,
                            NULL::boolean, NULL::boolean)$$,
                  'and leaves the change date, death and residence flags empty');

-- Update: every field is overwritten, the nulls included; the change date is
-- the rule's, death and flags stay.
UPDATE Osoby SET DatUmr = '2030-01-01', MiestoUmr = 'Kdesi', TP = true, PP = false, ZP = false,
                 cTP = false, DatZmeny = NULL
 WHERE RC1 = '551231';
UPDATE want SET Priezv = 'Nové', Meno = 'Iné', TitulPred = NULL, ManzRC1 = NULL, ManzRC2 = NULL,
                ManzPriezv = NULL, Trest = 0, KodZastupca = NULL, Zastupca = NULL;
SELECT pg_temp.upsert('551231', '1234');
SELECT results_eq($$SELECT * FROM pg_temp.person('551231')$$, $$SELECT * FROM want$$,
                  'upsert overwrites all 46 fields of a matching person, nulls included');
SELECT results_eq($$SELECT DatZmeny, DatUmr, MiestoUmr, TP, PP, ZP, cTP FROM Osoby WHERE RC1 = '551231'$$,
                  $$VALUES (current_date, '2030-01-01'::date, 'Kdesi'::char(50), true, false, false, false)$$,
                  'and keeps death and flags; the change date is today');

-- A new birth number: the person and the residences move to it.
INSERT INTO TP (RC1, RC2, IdAdresa) VALUES ('551231', '1234', 2);
INSERT INTO PP (RC1, RC2, IdAdresa, DatPrihl, PP_Do) VALUES ('551231', '1234', 1, '2024-01-01', '2030-01-01');
UPDATE want SET RC1 = '551232', RC2 = '4321';
SELECT pg_temp.upsert('551231', '1234');
SELECT results_eq(
    $$SELECT 'Osoby', RC1, RC2 FROM Osoby WHERE RC1 LIKE '55123%'
      UNION ALL SELECT 'PP', RC1, RC2 FROM PP WHERE RC1 LIKE '55123%'
      UNION ALL SELECT 'TP', RC1, RC2 FROM TP WHERE RC1 LIKE '55123%' ORDER BY 1$$,
    $$VALUES ('Osoby', '551232'::char(6), '4321'::char(4)), ('PP', '551232', '4321'), ('TP', '551232', '4321')$$,
    'upsert with the old number as original changes the key of the person and the residences');

-- The person's rules refuse through the upsert, with their own code and text.
INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) VALUES ('600101', '0001', 'Iný', 'Človek', true);
SELECT throws_ok($$SELECT pg_temp.upsert('600101', '0001')$$, 'R2521',
                 'Rodné eíslo 551232/4321 už existuje v tabu3ke Osoby',
                 'upsert onto a number another person holds');
UPDATE want SET ObcanSR = false;
SELECT throws_ok($$SELECT pg_temp.upsert('551232', '4321')$$, 'R2522',
                 'Rodné eíslo 551232/4321 už existuje v tabu3ke TP',
                 'upsert taking the citizenship from a person with TP');
-- Without an original number an existing person is not found: the insert
-- meets the key.
UPDATE want SET ObcanSR = true;
SELECT throws_ok($$SELECT pg_temp.upsert(NULL, '4321')$$, '23505', NULL,
                 'upsert without the original number of an existing person');
SELECT is((SELECT Priezv FROM Osoby WHERE RC1 = '551232'), 'Nové'::char(36),
          'a refused upsert leaves the person as it was');

-- The registrations hand the 46 fields on unchanged: a new person each.
UPDATE want SET RC1 = '551241', RC2 = '1111', Priezv = 'Trvalý';
SELECT sp_RA_TP(
    w.RC1, w.RC2, w.Priezv, w.Meno, w.Rodeny, w.TitulPred, w.TitulZa, w.DatNar, w.ZahrNar,
    w.StatNar, w.OkresNar, w.MiestoNar, w.Narodnost, w.Pohlavie, w.RodStav, w.ObcanSR,
    w.ObcanEU, w.StatObc, w.Svojpravny, w.Trest, w.COP, w.VydalOP, w.ManzRC1, w.ManzRC2,
    w.ManzPriezv, w.ManzMeno, w.ManzRodeny, w.ManzTitulPred, w.ManzTitulZa, w.DatZmRodStav,
    w.OtecRC1, w.OtecRC2, w.OtecPriezv, w.OtecMeno, w.OtecRodeny, w.OtecTitulPred,
    w.OtecTitulZa, w.MatkaRC1, w.MatkaRC2, w.MatkaPriezv, w.MatkaMeno, w.MatkaRodena,
    w.MatkaTitulPred, w.MatkaTitulZa, w.KodZastupca, w.Zastupca,
    true, 1, NULL, '2024-05-01', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)
  FROM want w;
SELECT results_eq($$SELECT * FROM pg_temp.person('551241')$$, $$SELECT * FROM want$$,
                  'sp_RA_TP hands the 46 person fields on');

UPDATE want SET RC1 = '551251', RC2 = '2222', Priezv = 'Prechodný';
SELECT sp_RA_PP(
    w.RC1, w.RC2, w.Priezv, w.Meno, w.Rodeny, w.TitulPred, w.TitulZa, w.DatNar, w.ZahrNar,
    w.StatNar, w.OkresNar, w.MiestoNar, w.Narodnost, w.Pohlavie, w.RodStav, w.ObcanSR,
    w.ObcanEU, w.StatObc, w.Svojpravny, w.Trest, w.COP, w.VydalOP, w.ManzRC1, w.ManzRC2,
    w.ManzPriezv, w.ManzMeno, w.ManzRodeny, w.ManzTitulPred, w.ManzTitulZa, w.DatZmRodStav,
    w.OtecRC1, w.OtecRC2, w.OtecPriezv, w.OtecMeno, w.OtecRodeny, w.OtecTitulPred,
    w.OtecTitulZa, w.MatkaRC1, w.MatkaRC2, w.MatkaPriezv, w.MatkaMeno, w.MatkaRodena,
    w.MatkaTitulPred, w.MatkaTitulZa, w.KodZastupca, w.Zastupca,
    2, NULL, '2024-05-01', '2025-05-01', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)
  FROM want w;
SELECT results_eq($$SELECT * FROM pg_temp.person('551251')$$, $$SELECT * FROM want$$,
                  'sp_RA_PP hands the 46 person fields on');

-- The stay abroad of the permanent resident above: with UpdOsoby the person
-- is rewritten (also to a new number), without it left alone.
UPDATE want SET RC1 = '551242', RC2 = '1112', Priezv = 'Zahraničný', Meno = 'Zmenený';
CREATE FUNCTION pg_temp.zp(p_upd boolean, p_rc1 char(6), p_rc2 char(4), p_rc1_orig char(6),
                           p_rc2_orig char(4)) RETURNS void
LANGUAGE sql AS $$
    SELECT sp_RA_ZP(
        p_rc1, p_rc2, p_upd, w.Priezv, w.Meno, w.Rodeny, w.TitulPred, w.TitulZa, w.DatNar,
        w.ZahrNar, w.StatNar, w.OkresNar, w.MiestoNar, w.Narodnost, w.Pohlavie, w.RodStav,
        w.ObcanSR, w.ObcanEU, w.StatObc, w.Svojpravny, w.Trest, w.COP, w.VydalOP, w.ManzRC1,
        w.ManzRC2, w.ManzPriezv, w.ManzMeno, w.ManzRodeny, w.ManzTitulPred, w.ManzTitulZa,
        w.DatZmRodStav, w.OtecRC1, w.OtecRC2, w.OtecPriezv, w.OtecMeno, w.OtecRodeny,
        w.OtecTitulPred, w.OtecTitulZa, w.MatkaRC1, w.MatkaRC2, w.MatkaPriezv, w.MatkaMeno,
        w.MatkaRodena, w.MatkaTitulPred, w.MatkaTitulZa, w.KodZastupca, w.Zastupca,
        '2024-06-01', '2026-06-01', 'Wien', 'Rakúsko', 'pozn', 'poznI', p_rc1_orig, p_rc2_orig)
      FROM want w
$$;
SELECT pg_temp.zp(false, '551241', '1111', '551241', '1111');
SELECT results_eq($$SELECT Priezv, Meno, ZP FROM Osoby WHERE RC1 = '551241'$$,
                  $$VALUES ('Trvalý'::char(36), 'Iné'::char(24), true)$$,
                  'sp_RA_ZP without UpdOsoby leaves the person''s data alone');
SELECT pg_temp.zp(true, '551242', '1112', '551241', '1111');
SELECT results_eq($$SELECT * FROM pg_temp.person('551242')$$, $$SELECT * FROM want$$,
                  'sp_RA_ZP with UpdOsoby hands the 44 person fields on, with the new number');
SELECT results_eq($$SELECT RC1, RC2, Obec, Stat FROM ZP WHERE RC1 LIKE '5512%'$$,
                  $$VALUES ('551242'::char(6), '1112'::char(4), 'Wien'::char(50), 'Rakúsko'::char(70))$$,
                  'and the stay abroad follows the new number');

SELECT * FROM finish();
