-- Temporary residence in the municipality (PP) and stays abroad (ZP):
-- registration, extension, change and end, and the copy of the permanent
-- address that every temporary residence carries.
--
-- As with the permanent residence: an event (sp_RA_PP, sp_RA_OdhlaseniePP,
-- sp_RA_ZP, sp_RA_OdhlasenieZP) is one statement and writes all or nothing;
-- the building blocks run inside their caller's transaction; each procedure
-- locks the person (system.lock_person) before it reads what it decides on. The
-- residence flags follow through the rules of PP and ZP.
-- Parameters carry the prefix p_ so that they never resolve to a column.

-- Insert or update the person's temporary residence (key: the birth number).
-- @begin sp_RA_UPSERT_PP
CREATE OR REPLACE FUNCTION sp_RA_UPSERT_PP(
    p_RC1 char(6), p_RC2 char(4), p_IdAdresa integer, p_CisByt char(3), p_DatPrihl date,
    p_PP_Do date, p_TP_Zahr boolean, p_TP_Obec char(50), p_TP_Cast char(40),
    p_TP_CisDomu char(5), p_TP_Ulica char(30), p_TP_CisOrien char(5), p_TP_CisByt char(3),
    p_TP_Okres char(30), p_TP_Stat char(70), p_TP_PSC char(6), p_PP_Pozn char(100),
    p_Suhlas text, p_ZaznamO text, p_PoznI text)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    PERFORM system.lock_person(p_RC1, p_RC2);

    UPDATE PP p
       SET IdAdresa = p_IdAdresa, CisByt = p_CisByt, DatPrihl = p_DatPrihl, PP_Do = p_PP_Do,
           TP_Zahr = p_TP_Zahr, TP_Obec = p_TP_Obec, TP_Cast = p_TP_Cast,
           TP_CisDomu = p_TP_CisDomu, TP_Ulica = p_TP_Ulica, TP_CisOrien = p_TP_CisOrien,
           TP_CisByt = p_TP_CisByt, TP_Okres = p_TP_Okres, TP_Stat = p_TP_Stat,
           TP_PSC = p_TP_PSC, Pozn = p_PP_Pozn,
           Suhlas = p_Suhlas, ZaznamO = p_ZaznamO, PoznI = p_PoznI
     WHERE p.RC1 = p_RC1 AND p.RC2 = p_RC2;
    IF FOUND THEN
        RETURN;
    END IF;

    INSERT INTO PP (RC1, RC2, IdAdresa, CisByt, DatPrihl, PP_Do, TP_Zahr, TP_Obec, TP_Cast,
                    TP_CisDomu, TP_Ulica, TP_CisOrien, TP_CisByt, TP_Okres, TP_Stat, TP_PSC,
                    Pozn, Suhlas, ZaznamO, PoznI)
    VALUES (p_RC1, p_RC2, p_IdAdresa, p_CisByt, p_DatPrihl, p_PP_Do, p_TP_Zahr, p_TP_Obec,
            p_TP_Cast, p_TP_CisDomu, p_TP_Ulica, p_TP_CisOrien, p_TP_CisByt, p_TP_Okres,
            p_TP_Stat, p_TP_PSC, p_PP_Pozn, p_Suhlas, p_ZaznamO, p_PoznI);
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_RA_UPSERT_PP', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_CisByt, p_TP_Obec, p_TP_Cast, p_TP_CisDomu, p_TP_Ulica,
              p_TP_CisOrien, p_TP_CisByt, p_TP_Okres, p_TP_Stat, p_TP_PSC, p_PP_Pozn]::text[]);
    RAISE;
END $$;
-- @end sp_RA_UPSERT_PP

-- Register, change or extend a temporary residence together with the
-- person's data. An extension (p_PredlzPP) first archives the current period,
-- ending on its own planned end when that has passed and on the new
-- registration date otherwise; the row then takes the new period.
-- @begin sp_RA_PP
CREATE OR REPLACE FUNCTION sp_RA_PP(
    p_RC1 char(6), p_RC2 char(4), p_Priezv char(36), p_Meno char(24), p_Rodeny char(36),
    p_TitulPred char(10), p_TitulZa char(10), p_DatNar date, p_ZahrNar boolean,
    p_StatNar char(70), p_OkresNar char(24), p_MiestoNar char(50), p_Narodnost char(20),
    p_Pohlavie char(1), p_RodStav char(1), p_ObcanSR boolean, p_ObcanEU boolean,
    p_StatObc char(70), p_Svojpravny boolean, p_Trest integer, p_COP char(10),
    p_VydalOP char(20),
    p_ManzRC1 char(6), p_ManzRC2 char(4), p_ManzPriezv char(36), p_ManzMeno char(24),
    p_ManzRodeny char(36), p_ManzTitulPred char(10), p_ManzTitulZa char(10),
    p_DatZmRodStav date,
    p_OtecRC1 char(6), p_OtecRC2 char(4), p_OtecPriezv char(36), p_OtecMeno char(24),
    p_OtecRodeny char(36), p_OtecTitulPred char(10), p_OtecTitulZa char(10),
    p_MatkaRC1 char(6), p_MatkaRC2 char(4), p_MatkaPriezv char(36), p_MatkaMeno char(24),
    p_MatkaRodena char(36), p_MatkaTitulPred char(10), p_MatkaTitulZa char(10),
    p_KodZastupca integer, p_Zastupca char(100),
    p_IdAdresa integer, p_CisByt char(3), p_DatPrihl date, p_PP_Do date, p_TP_Zahr boolean,
    p_TP_Obec char(50), p_TP_Cast char(40), p_TP_CisDomu char(5), p_TP_Ulica char(30),
    p_TP_CisOrien char(5), p_TP_CisByt char(3), p_TP_Okres char(30), p_TP_Stat char(70),
    p_TP_PSC char(6), p_PP_Pozn char(100), p_PredlzPP boolean,
    p_Suhlas text, p_ZaznamO text, p_PoznI text,
    p_RC1_Orig char(6), p_RC2_Orig char(4))
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    -- the person as known so far, and under the number given now
    PERFORM system.lock_persons(ARRAY[p_RC1_Orig, p_RC1], ARRAY[p_RC2_Orig, p_RC2]);

    IF p_PredlzPP THEN
        PERFORM sp_PP_VyradPP(p_RC1_Orig, p_RC2_Orig, p_DatPrihl, false, false, false);
    END IF;

    PERFORM sp_RA_UPSERT_Osoby(
        p_RC1, p_RC2, p_Priezv, p_Meno, p_Rodeny, p_TitulPred, p_TitulZa, p_DatNar, p_ZahrNar,
        p_StatNar, p_OkresNar, p_MiestoNar, p_Narodnost, p_Pohlavie, p_RodStav, p_ObcanSR,
        p_ObcanEU, p_StatObc, p_Svojpravny, p_Trest, p_COP, p_VydalOP,
        p_ManzRC1, p_ManzRC2, p_ManzPriezv, p_ManzMeno, p_ManzRodeny, p_ManzTitulPred,
        p_ManzTitulZa, p_DatZmRodStav,
        p_OtecRC1, p_OtecRC2, p_OtecPriezv, p_OtecMeno, p_OtecRodeny, p_OtecTitulPred,
        p_OtecTitulZa,
        p_MatkaRC1, p_MatkaRC2, p_MatkaPriezv, p_MatkaMeno, p_MatkaRodena, p_MatkaTitulPred,
        p_MatkaTitulZa, p_KodZastupca, p_Zastupca, p_RC1_Orig, p_RC2_Orig);
    PERFORM sp_RA_UPSERT_PP(
        p_RC1, p_RC2, p_IdAdresa, p_CisByt, p_DatPrihl, p_PP_Do, p_TP_Zahr, p_TP_Obec,
        p_TP_Cast, p_TP_CisDomu, p_TP_Ulica, p_TP_CisOrien, p_TP_CisByt, p_TP_Okres,
        p_TP_Stat, p_TP_PSC, p_PP_Pozn, p_Suhlas, p_ZaznamO, p_PoznI);
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_RA_PP', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_Priezv, p_Meno, p_Rodeny, p_TitulPred, p_TitulZa, p_StatNar,
              p_OkresNar, p_MiestoNar, p_Narodnost, p_Pohlavie, p_RodStav, p_StatObc, p_COP,
              p_VydalOP, p_ManzRC1, p_ManzRC2, p_ManzPriezv, p_ManzMeno, p_ManzRodeny,
              p_ManzTitulPred, p_ManzTitulZa, p_OtecRC1, p_OtecRC2, p_OtecPriezv, p_OtecMeno,
              p_OtecRodeny, p_OtecTitulPred, p_OtecTitulZa, p_MatkaRC1, p_MatkaRC2,
              p_MatkaPriezv, p_MatkaMeno, p_MatkaRodena, p_MatkaTitulPred, p_MatkaTitulZa,
              p_Zastupca, p_CisByt, p_TP_Obec, p_TP_Cast, p_TP_CisDomu, p_TP_Ulica,
              p_TP_CisOrien, p_TP_CisByt, p_TP_Okres, p_TP_Stat, p_TP_PSC, p_PP_Pozn,
              p_RC1_Orig, p_RC2_Orig]::text[]);
    RAISE;
END $$;
-- @end sp_RA_PP

-- End a temporary residence: archived (with its own planned end when that
-- has passed, unless p_AjNepl), then deleted.
CREATE FUNCTION sp_RA_OdhlaseniePP(p_RC1 char(6), p_RC2 char(4), p_Datum date,
                                   p_AjNepl boolean)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    PERFORM system.lock_person(p_RC1, p_RC2);

    IF EXISTS (SELECT FROM PP p WHERE p.RC1 = p_RC1 AND p.RC2 = p_RC2) THEN
        PERFORM sp_PP_VyradPP(p_RC1, p_RC2, p_Datum, p_AjNepl, false, false);
        DELETE FROM PP p WHERE p.RC1 = p_RC1 AND p.RC2 = p_RC2;
    END IF;
END $$;

-- Copy the person's permanent residence into the temporary residence's
-- permanent address (when the person has both). A residence without an
-- address is the office's municipality and district; the copy is never abroad.
CREATE FUNCTION sp_RA_PP_PrTP(p_RC1 char(6), p_RC2 char(4))
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    t record;
    a record;
BEGIN
    PERFORM system.lock_person(p_RC1, p_RC2);

    SELECT tp.TP_Bez, tp.IdAdresa, tp.CisByt INTO t
      FROM TP tp WHERE tp.RC1 = p_RC1 AND tp.RC2 = p_RC2;
    IF NOT FOUND OR NOT EXISTS (SELECT FROM PP p WHERE p.RC1 = p_RC1 AND p.RC2 = p_RC2) THEN
        RETURN;
    END IF;

    IF t.TP_Bez THEN
        UPDATE PP p
           SET TP_Obec = OcU_Obec(), TP_Cast = NULL, TP_CisDomu = NULL, TP_Ulica = NULL,
               TP_CisOrien = NULL, TP_CisByt = NULL, TP_PSC = NULL, TP_Okres = OcU_Okres(),
               TP_Stat = 'Slovenská republika', TP_Zahr = false
         WHERE p.RC1 = p_RC1 AND p.RC2 = p_RC2;
    ELSE
        SELECT * INTO a FROM GetAdresa(t.IdAdresa);
        -- house number as text; orientation number with its letter, none without a number
        UPDATE PP p
           SET TP_Obec = a.Obec, TP_Cast = a."cast", TP_CisDomu = a.CisDomu::text,
               TP_Ulica = a.Ulica, TP_CisOrien = nullif(cOr_Zn(a.CisOrien, a.CisOrienZn), ''),
               TP_CisByt = t.CisByt, TP_PSC = a.PSC, TP_Okres = a.Okres,
               TP_Stat = 'Slovenská republika', TP_Zahr = false
         WHERE p.RC1 = p_RC1 AND p.RC2 = p_RC2;
    END IF;
END $$;

-- After the permanent residence has gone elsewhere: the temporary residence
-- takes the new residence as its permanent address. Nothing happens while a
-- permanent residence row still exists.
-- @begin sp_RA_PP_NvTP
CREATE OR REPLACE FUNCTION sp_RA_PP_NvTP(
    p_RC1 char(6), p_RC2 char(4),
    p_NvTP_Obec char(50), p_NvTP_Cast char(40), p_NvTP_Ulica char(30), p_NvTP_CisDomu char(5),
    p_NvTP_CisOrien char(5), p_NvTP_CisByt char(3), p_NvTP_Okres char(30),
    p_NvTP_Stat char(70), p_NvTP_PSC char(6), p_NvTP_Zahr boolean)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    PERFORM system.lock_person(p_RC1, p_RC2);

    UPDATE PP p
       SET TP_Obec = p_NvTP_Obec, TP_Cast = p_NvTP_Cast, TP_Ulica = p_NvTP_Ulica,
           TP_CisDomu = p_NvTP_CisDomu, TP_CisOrien = p_NvTP_CisOrien,
           TP_CisByt = p_NvTP_CisByt, TP_Okres = p_NvTP_Okres, TP_Stat = p_NvTP_Stat,
           TP_Zahr = p_NvTP_Zahr, TP_PSC = p_NvTP_PSC
     WHERE p.RC1 = p_RC1 AND p.RC2 = p_RC2
       AND NOT EXISTS (SELECT FROM TP t WHERE t.RC1 = p_RC1 AND t.RC2 = p_RC2);
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_RA_PP_NvTP', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_NvTP_Obec, p_NvTP_Cast, p_NvTP_Ulica, p_NvTP_CisDomu,
              p_NvTP_CisOrien, p_NvTP_CisByt, p_NvTP_Okres, p_NvTP_Stat, p_NvTP_PSC]::text[]);
    RAISE;
END $$;
-- @end sp_RA_PP_NvTP

-- Insert or update the person's stay abroad (key: the birth number); the
-- foreign street, numbers, postal code and district are not kept here.
-- @begin sp_RA_UPSERT_ZP
CREATE OR REPLACE FUNCTION sp_RA_UPSERT_ZP(
    p_RC1 char(6), p_RC2 char(4), p_PobytOd date, p_PobytDo date, p_Obec char(50),
    p_Stat char(70), p_ZP_Pozn char(100), p_PoznI text)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    PERFORM system.lock_person(p_RC1, p_RC2);

    UPDATE ZP z
       SET PobytOd = p_PobytOd, PobytDo = p_PobytDo, Obec = p_Obec, Stat = p_Stat,
           Pozn = p_ZP_Pozn, PoznI = p_PoznI
     WHERE z.RC1 = p_RC1 AND z.RC2 = p_RC2;
    IF FOUND THEN
        RETURN;
    END IF;

    INSERT INTO ZP (RC1, RC2, PobytOd, PobytDo, Obec, Stat, Pozn, PoznI)
    VALUES (p_RC1, p_RC2, p_PobytOd, p_PobytDo, p_Obec, p_Stat, p_ZP_Pozn, p_PoznI);
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_RA_UPSERT_ZP', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_Obec, p_Stat, p_ZP_Pozn]::text[]);
    RAISE;
END $$;
-- @end sp_RA_UPSERT_ZP

-- Register or change a stay abroad, with the person's data when p_UpdOsoby.
-- @begin sp_RA_ZP
CREATE OR REPLACE FUNCTION sp_RA_ZP(
    p_RC1 char(6), p_RC2 char(4), p_UpdOsoby boolean,
    p_Priezv char(36), p_Meno char(24), p_Rodeny char(36),
    p_TitulPred char(10), p_TitulZa char(10), p_DatNar date, p_ZahrNar boolean,
    p_StatNar char(70), p_OkresNar char(24), p_MiestoNar char(50), p_Narodnost char(20),
    p_Pohlavie char(1), p_RodStav char(1), p_ObcanSR boolean, p_ObcanEU boolean,
    p_StatObc char(70), p_Svojpravny boolean, p_Trest integer, p_COP char(10),
    p_VydalOP char(20),
    p_ManzRC1 char(6), p_ManzRC2 char(4), p_ManzPriezv char(36), p_ManzMeno char(24),
    p_ManzRodeny char(36), p_ManzTitulPred char(10), p_ManzTitulZa char(10),
    p_DatZmRodStav date,
    p_OtecRC1 char(6), p_OtecRC2 char(4), p_OtecPriezv char(36), p_OtecMeno char(24),
    p_OtecRodeny char(36), p_OtecTitulPred char(10), p_OtecTitulZa char(10),
    p_MatkaRC1 char(6), p_MatkaRC2 char(4), p_MatkaPriezv char(36), p_MatkaMeno char(24),
    p_MatkaRodena char(36), p_MatkaTitulPred char(10), p_MatkaTitulZa char(10),
    p_KodZastupca integer, p_Zastupca char(100),
    p_PobytOd date, p_PobytDo date, p_Obec char(50), p_Stat char(70), p_ZP_Pozn char(100),
    p_PoznI text, p_RC1_Orig char(6), p_RC2_Orig char(4))
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    -- the person as known so far, and under the number given now
    PERFORM system.lock_persons(ARRAY[p_RC1_Orig, p_RC1], ARRAY[p_RC2_Orig, p_RC2]);

    IF p_UpdOsoby THEN
        PERFORM sp_RA_UPSERT_Osoby(
            p_RC1, p_RC2, p_Priezv, p_Meno, p_Rodeny, p_TitulPred, p_TitulZa, p_DatNar,
            p_ZahrNar, p_StatNar, p_OkresNar, p_MiestoNar, p_Narodnost, p_Pohlavie, p_RodStav,
            p_ObcanSR, p_ObcanEU, p_StatObc, p_Svojpravny, p_Trest, p_COP, p_VydalOP,
            p_ManzRC1, p_ManzRC2, p_ManzPriezv, p_ManzMeno, p_ManzRodeny, p_ManzTitulPred,
            p_ManzTitulZa, p_DatZmRodStav,
            p_OtecRC1, p_OtecRC2, p_OtecPriezv, p_OtecMeno, p_OtecRodeny, p_OtecTitulPred,
            p_OtecTitulZa,
            p_MatkaRC1, p_MatkaRC2, p_MatkaPriezv, p_MatkaMeno, p_MatkaRodena,
            p_MatkaTitulPred, p_MatkaTitulZa, p_KodZastupca, p_Zastupca,
            p_RC1_Orig, p_RC2_Orig);
    END IF;
    PERFORM sp_RA_UPSERT_ZP(p_RC1, p_RC2, p_PobytOd, p_PobytDo, p_Obec, p_Stat, p_ZP_Pozn,
                            p_PoznI);
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_RA_ZP', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_Priezv, p_Meno, p_Rodeny, p_TitulPred, p_TitulZa, p_StatNar,
              p_OkresNar, p_MiestoNar, p_Narodnost, p_Pohlavie, p_RodStav, p_StatObc, p_COP,
              p_VydalOP, p_ManzRC1, p_ManzRC2, p_ManzPriezv, p_ManzMeno, p_ManzRodeny,
              p_ManzTitulPred, p_ManzTitulZa, p_OtecRC1, p_OtecRC2, p_OtecPriezv, p_OtecMeno,
              p_OtecRodeny, p_OtecTitulPred, p_OtecTitulZa, p_MatkaRC1, p_MatkaRC2,
              p_MatkaPriezv, p_MatkaMeno, p_MatkaRodena, p_MatkaTitulPred, p_MatkaTitulZa,
              p_Zastupca, p_Obec, p_Stat, p_ZP_Pozn, p_RC1_Orig, p_RC2_Orig]::text[]);
    RAISE;
END $$;
-- @end sp_RA_ZP

-- End a stay abroad: archived, then deleted.
CREATE FUNCTION sp_RA_OdhlasenieZP(p_RC1 char(6), p_RC2 char(4), p_DatSkonc date)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    PERFORM system.lock_person(p_RC1, p_RC2);

    IF EXISTS (SELECT FROM ZP z WHERE z.RC1 = p_RC1 AND z.RC2 = p_RC2) THEN
        PERFORM sp_ZP_VyradZP(p_RC1, p_RC2, p_DatSkonc, false, false);
        DELETE FROM ZP z WHERE z.RC1 = p_RC1 AND z.RC2 = p_RC2;
    END IF;
END $$;
