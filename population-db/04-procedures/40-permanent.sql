-- Permanent residence of citizens (TP) and of foreigners (cTP): registration,
-- change, move within the municipality, deregistration and cancellation.
--
-- An event (sp_RA_TP, sp_RA_OdhlasenieTP, sp_RA_ZrusenieTP, sp_RA_cTP) is one
-- statement of its caller and so writes all or nothing: a refusal anywhere
-- below, of a rule or of a building block, undoes every write before it and
-- reaches the client with its own code and text. The building blocks open no
-- transaction and run inside the caller's.
-- Each procedure first locks the person (system.lock_person: the residence
-- rows, then the Osoby row, the order every statement on the person keeps),
-- so that what it reads about the person (which residences exist, the
-- residence to archive) stays true until it has written; two desks working
-- on one person take turns.
-- Parameters carry the prefix p_ so that they never resolve to a column.

-- Insert or update the person's permanent residence (the key is the birth
-- number the person carries now). The change date is the rule's to stamp.
-- @begin sp_RA_UPSERT_TP
CREATE OR REPLACE FUNCTION sp_RA_UPSERT_TP(
    p_RC1 char(6), p_RC2 char(4), p_TP_Bez boolean, p_IdAdresa integer, p_CisByt char(3),
    p_DatPrihl date, p_PrveTP boolean, p_PrveTPIdx integer,
    p_PrTP_Zahr boolean, p_PrTP_Obec char(50), p_PrTP_Cast char(40), p_PrTP_CisDomu char(5),
    p_PrTP_Ulica char(30), p_PrTP_CisOrien char(5), p_PrTP_CisByt char(3),
    p_PrTP_Okres char(30), p_PrTP_Stat char(70), p_PrTP_PSC char(6), p_TP_Pozn char(100),
    p_Vzdel integer, p_Dovod integer, p_PorCis integer,
    p_Suhlas text, p_ZaznamO text, p_PoznI text, p_NevoliEP boolean)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    PERFORM system.lock_person(p_RC1, p_RC2);

    UPDATE TP t
       SET TP_Bez = p_TP_Bez, IdAdresa = p_IdAdresa, CisByt = p_CisByt, DatPrihl = p_DatPrihl,
           PrveTP = p_PrveTP, PrveTPIdx = p_PrveTPIdx,
           PrTP_Zahr = p_PrTP_Zahr, PrTP_Obec = p_PrTP_Obec, PrTP_Cast = p_PrTP_Cast,
           PrTP_CisDomu = p_PrTP_CisDomu, PrTP_Ulica = p_PrTP_Ulica,
           PrTP_CisOrien = p_PrTP_CisOrien, PrTP_CisByt = p_PrTP_CisByt,
           PrTP_Okres = p_PrTP_Okres, PrTP_Stat = p_PrTP_Stat, PrTP_PSC = p_PrTP_PSC,
           Pozn = p_TP_Pozn, Vzdel = p_Vzdel, Dovod = p_Dovod, PorCis = p_PorCis,
           Suhlas = p_Suhlas, ZaznamO = p_ZaznamO, PoznI = p_PoznI, NevoliEP = p_NevoliEP
     WHERE t.RC1 = p_RC1 AND t.RC2 = p_RC2;
    IF FOUND THEN
        RETURN;
    END IF;

    INSERT INTO TP (RC1, RC2, TP_Bez, IdAdresa, CisByt, DatPrihl, PrveTP, PrveTPIdx,
                    PrTP_Zahr, PrTP_Obec, PrTP_Cast, PrTP_CisDomu, PrTP_Ulica, PrTP_CisOrien,
                    PrTP_CisByt, PrTP_Okres, PrTP_Stat, PrTP_PSC, Pozn, Vzdel, Dovod, PorCis,
                    Suhlas, ZaznamO, PoznI, NevoliEP)
    VALUES (p_RC1, p_RC2, p_TP_Bez, p_IdAdresa, p_CisByt, p_DatPrihl, p_PrveTP, p_PrveTPIdx,
            p_PrTP_Zahr, p_PrTP_Obec, p_PrTP_Cast, p_PrTP_CisDomu, p_PrTP_Ulica,
            p_PrTP_CisOrien, p_PrTP_CisByt, p_PrTP_Okres, p_PrTP_Stat, p_PrTP_PSC, p_TP_Pozn,
            p_Vzdel, p_Dovod, p_PorCis, p_Suhlas, p_ZaznamO, p_PoznI, p_NevoliEP);
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_RA_UPSERT_TP', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_CisByt, p_PrTP_Obec, p_PrTP_Cast, p_PrTP_CisDomu, p_PrTP_Ulica,
              p_PrTP_CisOrien, p_PrTP_CisByt, p_PrTP_Okres, p_PrTP_Stat, p_PrTP_PSC,
              p_TP_Pozn]::text[]);
    RAISE;
END $$;
-- @end sp_RA_UPSERT_TP

-- Archive step of a move within the municipality: the current residence goes
-- to VyradTP, ending on the new registration date, with the new address as
-- where the person went. A residence without an address goes to the office's
-- municipality. The TP row stays; the caller overwrites it.
-- @begin sp_RA_TP_StahVObci
CREATE OR REPLACE FUNCTION sp_RA_TP_StahVObci(p_RC1 char(6), p_RC2 char(4), p_TP_Bez boolean,
                                   p_IdAdresa integer, p_CisByt char(3), p_NvTP_DatPrihl date)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    a record;
BEGIN
    PERFORM system.lock_person(p_RC1, p_RC2);

    IF p_TP_Bez THEN
        PERFORM sp_TP_VyradTP(p_RC1, p_RC2,
                              OcU_Obec(), NULL, NULL, NULL, NULL, NULL, OcU_Okres(),
                              'Slovenská republika', NULL, false,
                              NULL, NULL, false, NULL, p_NvTP_DatPrihl, false, false);
    ELSE
        SELECT * INTO a FROM GetAdresa(p_IdAdresa);
        -- house number as text; orientation number with its letter, none without a number
        PERFORM sp_TP_VyradTP(p_RC1, p_RC2,
                              a.Obec, a."cast", a.Ulica, a.CisDomu::text,
                              nullif(cOr_Zn(a.CisOrien, a.CisOrienZn), ''), p_CisByt,
                              a.Okres, a.Stat, a.PSC, false,
                              NULL, NULL, false, NULL, p_NvTP_DatPrihl, false, false);
    END IF;
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_RA_TP_StahVObci', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_CisByt]::text[]);
    RAISE;
END $$;
-- @end sp_RA_TP_StahVObci

-- Register or change a permanent residence together with the person's data.
-- A move within the municipality (p_StahVObci) archives the residence first;
-- a former foreigner's first residence as a citizen (p_PrveTP, index 1) ends
-- the foreigner's registration first, because the residence rule refuses a TP
-- row beside a cTP row. The moving report is numbered here when asked to.
-- @begin sp_RA_TP
CREATE OR REPLACE FUNCTION sp_RA_TP(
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
    p_TP_Bez boolean, p_IdAdresa integer, p_CisByt char(3), p_DatPrihl date,
    p_PrveTP boolean, p_PrveTPIdx integer,
    p_PrTP_Zahr boolean, p_PrTP_Obec char(50), p_PrTP_Cast char(40), p_PrTP_CisDomu char(5),
    p_PrTP_Ulica char(30), p_PrTP_CisOrien char(5), p_PrTP_CisByt char(3),
    p_PrTP_Okres char(30), p_PrTP_Stat char(70), p_PrTP_PSC char(6), p_TP_Pozn char(100),
    p_Vzdel integer, p_Dovod integer, p_SetPorCis boolean, p_PorCis integer,
    p_StahVObci boolean, p_Suhlas text, p_ZaznamO text, p_PoznI text, p_NevoliEP boolean,
    p_RC1_Orig char(6), p_RC2_Orig char(4))
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    v_psd PSD[];
BEGIN
    -- the person as known so far, and under the number given now
    PERFORM system.lock_persons(ARRAY[p_RC1_Orig, p_RC1], ARRAY[p_RC2_Orig, p_RC2]);

    IF p_StahVObci THEN
        PERFORM sp_RA_TP_StahVObci(p_RC1_Orig, p_RC2_Orig, p_TP_Bez, p_IdAdresa, p_CisByt,
                                   p_DatPrihl);
    ELSIF p_PrveTP AND p_PrveTPIdx = 1 THEN
        -- Without its cTP row the foreigner has no residence left and leaves
        -- Osoby, taking the school attendance along; the person comes back
        -- below as a citizen, and so do those records.
        SELECT array_agg(s) INTO v_psd FROM PSD s WHERE s.RC1 = p_RC1 AND s.RC2 = p_RC2;
        DELETE FROM cTP c WHERE c.RC1 = p_RC1 AND c.RC2 = p_RC2;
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
    IF v_psd IS NOT NULL THEN
        -- rows kept alive by a removal record were never deleted
        INSERT INTO PSD SELECT * FROM unnest(v_psd) ON CONFLICT DO NOTHING;
    END IF;

    PERFORM sp_RA_UPSERT_TP(
        p_RC1, p_RC2, p_TP_Bez, p_IdAdresa, p_CisByt, p_DatPrihl, p_PrveTP, p_PrveTPIdx,
        p_PrTP_Zahr, p_PrTP_Obec, p_PrTP_Cast, p_PrTP_CisDomu, p_PrTP_Ulica, p_PrTP_CisOrien,
        p_PrTP_CisByt, p_PrTP_Okres, p_PrTP_Stat, p_PrTP_PSC, p_TP_Pozn, p_Vzdel, p_Dovod,
        CASE WHEN p_SetPorCis THEN Get_New_Stahov_PorCis(p_DatPrihl) ELSE p_PorCis END,
        p_Suhlas, p_ZaznamO, p_PoznI, p_NevoliEP);
    PERFORM sp_RA_Pobyty(p_RC1, p_RC2);
    PERFORM sp_RA_PP_PrTP(p_RC1, p_RC2);
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_RA_TP', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_Priezv, p_Meno, p_Rodeny, p_TitulPred, p_TitulZa, p_StatNar,
              p_OkresNar, p_MiestoNar, p_Narodnost, p_Pohlavie, p_RodStav, p_StatObc, p_COP,
              p_VydalOP, p_ManzRC1, p_ManzRC2, p_ManzPriezv, p_ManzMeno, p_ManzRodeny,
              p_ManzTitulPred, p_ManzTitulZa, p_OtecRC1, p_OtecRC2, p_OtecPriezv, p_OtecMeno,
              p_OtecRodeny, p_OtecTitulPred, p_OtecTitulZa, p_MatkaRC1, p_MatkaRC2,
              p_MatkaPriezv, p_MatkaMeno, p_MatkaRodena, p_MatkaTitulPred, p_MatkaTitulZa,
              p_Zastupca, p_CisByt, p_PrTP_Obec, p_PrTP_Cast, p_PrTP_CisDomu, p_PrTP_Ulica,
              p_PrTP_CisOrien, p_PrTP_CisByt, p_PrTP_Okres, p_PrTP_Stat, p_PrTP_PSC, p_TP_Pozn,
              p_RC1_Orig, p_RC2_Orig]::text[]);
    RAISE;
END $$;
-- @end sp_RA_TP

-- The person moves the permanent residence out of the municipality: a stay
-- abroad ends with it (archived first: it can only be read while the
-- permanent residence exists), then the residence is archived with where the
-- person went and the departure report, and deleted. A temporary residence
-- in the municipality stays and takes the new residence as its permanent one.
-- @begin sp_RA_OdhlasenieTP
CREATE OR REPLACE FUNCTION sp_RA_OdhlasenieTP(
    p_RC1 char(6), p_RC2 char(4),
    p_NvTP_Obec char(50), p_NvTP_Cast char(40), p_NvTP_Ulica char(30), p_NvTP_CisDomu char(5),
    p_NvTP_CisOrien char(5), p_NvTP_CisByt char(3), p_NvTP_Okres char(30),
    p_NvTP_Stat char(70), p_NvTP_PSC char(6), p_NvTP_Zahr boolean,
    p_Vzdel_Odst integer, p_Dovod_Odst integer, p_SetPorCis_Odst boolean,
    p_PorCis_Odst integer, p_DatSkonc date)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    PERFORM system.lock_person(p_RC1, p_RC2);

    IF EXISTS (SELECT FROM ZP z WHERE z.RC1 = p_RC1 AND z.RC2 = p_RC2) THEN
        PERFORM sp_ZP_VyradZP(p_RC1, p_RC2, p_DatSkonc, false, false);
        DELETE FROM ZP z WHERE z.RC1 = p_RC1 AND z.RC2 = p_RC2;
    END IF;

    IF EXISTS (SELECT FROM TP t WHERE t.RC1 = p_RC1 AND t.RC2 = p_RC2) THEN
        PERFORM sp_TP_VyradTP(p_RC1, p_RC2,
                              p_NvTP_Obec, p_NvTP_Cast, p_NvTP_Ulica, p_NvTP_CisDomu,
                              p_NvTP_CisOrien, p_NvTP_CisByt, p_NvTP_Okres, p_NvTP_Stat,
                              p_NvTP_PSC, p_NvTP_Zahr,
                              p_Vzdel_Odst, p_Dovod_Odst, p_SetPorCis_Odst, p_PorCis_Odst,
                              p_DatSkonc, false, false);
        DELETE FROM TP t WHERE t.RC1 = p_RC1 AND t.RC2 = p_RC2;
        PERFORM sp_RA_PP_NvTP(p_RC1, p_RC2,
                              p_NvTP_Obec, p_NvTP_Cast, p_NvTP_Ulica, p_NvTP_CisDomu,
                              p_NvTP_CisOrien, p_NvTP_CisByt, p_NvTP_Okres, p_NvTP_Stat,
                              p_NvTP_PSC, p_NvTP_Zahr);
    END IF;
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_RA_OdhlasenieTP', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_NvTP_Obec, p_NvTP_Cast, p_NvTP_Ulica, p_NvTP_CisDomu,
              p_NvTP_CisOrien, p_NvTP_CisByt, p_NvTP_Okres, p_NvTP_Stat, p_NvTP_PSC]::text[]);
    RAISE;
END $$;
-- @end sp_RA_OdhlasenieTP

-- Cancellation of the residence at an address: the person stays registered
-- in the municipality, at the office's address without an address of his or
-- her own. The former residence is archived as a move to the office
-- (the same archive step as a move within the municipality) and becomes the
-- previous residence of the new one; note and NevoliEP stay.
-- @begin sp_RA_ZrusenieTP
CREATE FUNCTION sp_RA_ZrusenieTP(p_RC1 char(6), p_RC2 char(4), p_DatSkonc date)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    r record;
BEGIN
    PERFORM system.lock_person(p_RC1, p_RC2);
    IF NOT EXISTS (SELECT FROM TP t WHERE t.RC1 = p_RC1 AND t.RC2 = p_RC2) THEN
        RETURN;
    END IF;

    PERFORM sp_RA_TP_StahVObci(p_RC1, p_RC2, true, NULL, NULL, p_DatSkonc);

    SELECT * INTO r FROM GetObcanTP(p_RC1, p_RC2, false);
    PERFORM sp_RA_UPSERT_TP(
        p_RC1, p_RC2, true, OcU_IdAdresa(), NULL, p_DatSkonc, false, NULL,
        r.TP_Zahr, r.TP_Obec, r.TP_NazCObce, r.TP_CisDomu::text, r.TP_NazUlica,
        cOr_Zn(r.TP_CisOrien, r.TP_CisOrienZn), r.TP_CisByt, r.TP_Okres, r.TP_Stat, r.TP_PSC,
        r.TP_Pozn, NULL, NULL, NULL, NULL, NULL, NULL, r.NevoliEP);
END $$;
-- @end sp_RA_ZrusenieTP

-- Insert or update the foreigner's registration (the key is the birth number).
-- @begin sp_RA_UPSERT_cTP
CREATE OR REPLACE FUNCTION sp_RA_UPSERT_cTP(
    p_RC1 char(6), p_RC2 char(4), p_TP_Bez boolean, p_IdAdresa integer, p_CisByt char(3),
    p_Volby boolean, p_VolbyEP boolean, p_VolObvSt char(70), p_ZiadostDna date,
    p_PrveVolbyEP char(4))
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    PERFORM system.lock_person(p_RC1, p_RC2);

    UPDATE cTP c
       SET TP_Bez = p_TP_Bez, IdAdresa = p_IdAdresa, CisByt = p_CisByt, Volby = p_Volby,
           VolbyEP = p_VolbyEP, VolObvSt = p_VolObvSt, ZiadostDna = p_ZiadostDna,
           PrveVolbyEP = p_PrveVolbyEP
     WHERE c.RC1 = p_RC1 AND c.RC2 = p_RC2;
    IF FOUND THEN
        RETURN;
    END IF;

    INSERT INTO cTP (RC1, RC2, TP_Bez, IdAdresa, CisByt, Volby, VolbyEP, VolObvSt,
                     ZiadostDna, PrveVolbyEP)
    VALUES (p_RC1, p_RC2, p_TP_Bez, p_IdAdresa, p_CisByt, p_Volby, p_VolbyEP, p_VolObvSt,
            p_ZiadostDna, p_PrveVolbyEP);
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_RA_UPSERT_cTP', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_CisByt, p_VolObvSt, p_PrveVolbyEP]::text[]);
    RAISE;
END $$;
-- @end sp_RA_UPSERT_cTP

-- Register or change a foreigner together with the person's data. The
-- foreigner's form carries only part of the person: what it does not carry
-- (nationality, marital status, spouse, parents, representative, ...) is kept
-- from the person's row, and is empty for a new person.
-- @begin sp_RA_cTP
CREATE OR REPLACE FUNCTION sp_RA_cTP(
    p_RC1 char(6), p_RC2 char(4), p_Priezv char(36), p_Meno char(24), p_Rodeny char(36),
    p_TitulPred char(10), p_TitulZa char(10), p_DatNar date, p_ZahrNar boolean,
    p_StatNar char(70), p_OkresNar char(24), p_MiestoNar char(50), p_Pohlavie char(1),
    p_ObcanSR boolean, p_ObcanEU boolean, p_StatObc char(70), p_COP char(10),
    p_TP_Bez boolean, p_IdAdresa integer, p_CisByt char(3), p_Volby boolean,
    p_VolbyEP boolean, p_VolObvSt char(70), p_ZiadostDna date, p_PrveVolbyEP char(4),
    p_RC1_Orig char(6), p_RC2_Orig char(4))
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    o Osoby;
BEGIN
    -- the person as known so far, and under the number given now
    PERFORM system.lock_persons(ARRAY[p_RC1_Orig, p_RC1], ARRAY[p_RC2_Orig, p_RC2]);
    -- the row the upsert overwrites, if any
    SELECT * INTO o FROM Osoby x WHERE x.RC1 = p_RC1_Orig AND x.RC2 = p_RC2_Orig;

    PERFORM sp_RA_UPSERT_Osoby(
        p_RC1, p_RC2, p_Priezv, p_Meno, p_Rodeny, p_TitulPred, p_TitulZa, p_DatNar, p_ZahrNar,
        p_StatNar, p_OkresNar, p_MiestoNar, o.Narodnost, p_Pohlavie, o.RodStav, p_ObcanSR,
        p_ObcanEU, p_StatObc, o.Svojpravny, o.Trest, p_COP, o.VydalOP,
        o.ManzRC1, o.ManzRC2, o.ManzPriezv, o.ManzMeno, o.ManzRodeny, o.ManzTitulPred,
        o.ManzTitulZa, o.DatZmRodStav,
        o.OtecRC1, o.OtecRC2, o.OtecPriezv, o.OtecMeno, o.OtecRodeny, o.OtecTitulPred,
        o.OtecTitulZa,
        o.MatkaRC1, o.MatkaRC2, o.MatkaPriezv, o.MatkaMeno, o.MatkaRodena, o.MatkaTitulPred,
        o.MatkaTitulZa, o.KodZastupca, o.Zastupca, p_RC1_Orig, p_RC2_Orig);
    PERFORM sp_RA_UPSERT_cTP(p_RC1, p_RC2, p_TP_Bez, p_IdAdresa, p_CisByt, p_Volby, p_VolbyEP,
                             p_VolObvSt, p_ZiadostDna, p_PrveVolbyEP);
    PERFORM sp_RA_Pobyty(p_RC1, p_RC2);
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_RA_cTP', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_Priezv, p_Meno, p_Rodeny, p_TitulPred, p_TitulZa, p_StatNar,
              p_OkresNar, p_MiestoNar, p_Pohlavie, p_StatObc, p_COP, p_CisByt, p_VolObvSt,
              p_PrveVolbyEP, p_RC1_Orig, p_RC2_Orig]::text[]);
    RAISE;
END $$;
-- @end sp_RA_cTP
