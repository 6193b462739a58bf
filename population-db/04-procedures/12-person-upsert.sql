-- Insert or update one person: the registrations of permanent and temporary
-- residence, foreigners and stays abroad all write the person through here.
-- The row is found by the birth number it carries now (_Orig) and takes all
-- 46 given columns, the birth number included: a changed number travels on to
-- the residences through the referential rules. Without a match (also with a
-- missing _Orig) the person is inserted. The change date, death and residence
-- flags are never written here: the person's rules and sp_RA_Pobyty keep them.
-- Runs inside the caller's transaction; the UPDATE locks the row it decides on.
-- @begin sp_RA_UPSERT_Osoby
CREATE OR REPLACE FUNCTION sp_RA_UPSERT_Osoby(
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
    p_RC1_Orig char(6), p_RC2_Orig char(4))
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    UPDATE Osoby o
       SET RC1 = p_RC1, RC2 = p_RC2, Priezv = p_Priezv, Meno = p_Meno, Rodeny = p_Rodeny,
           TitulPred = p_TitulPred, TitulZa = p_TitulZa, DatNar = p_DatNar,
           ZahrNar = p_ZahrNar, StatNar = p_StatNar, OkresNar = p_OkresNar,
           MiestoNar = p_MiestoNar, Narodnost = p_Narodnost, Pohlavie = p_Pohlavie,
           RodStav = p_RodStav, ObcanSR = p_ObcanSR, ObcanEU = p_ObcanEU,
           StatObc = p_StatObc, Svojpravny = p_Svojpravny, Trest = p_Trest, COP = p_COP,
           VydalOP = p_VydalOP,
           ManzRC1 = p_ManzRC1, ManzRC2 = p_ManzRC2, ManzPriezv = p_ManzPriezv,
           ManzMeno = p_ManzMeno, ManzRodeny = p_ManzRodeny,
           ManzTitulPred = p_ManzTitulPred, ManzTitulZa = p_ManzTitulZa,
           DatZmRodStav = p_DatZmRodStav,
           OtecRC1 = p_OtecRC1, OtecRC2 = p_OtecRC2, OtecPriezv = p_OtecPriezv,
           OtecMeno = p_OtecMeno, OtecRodeny = p_OtecRodeny,
           OtecTitulPred = p_OtecTitulPred, OtecTitulZa = p_OtecTitulZa,
           MatkaRC1 = p_MatkaRC1, MatkaRC2 = p_MatkaRC2, MatkaPriezv = p_MatkaPriezv,
           MatkaMeno = p_MatkaMeno, MatkaRodena = p_MatkaRodena,
           MatkaTitulPred = p_MatkaTitulPred, MatkaTitulZa = p_MatkaTitulZa,
           KodZastupca = p_KodZastupca, Zastupca = p_Zastupca
     WHERE o.RC1 = p_RC1_Orig AND o.RC2 = p_RC2_Orig;
    IF FOUND THEN
        RETURN;
    END IF;

    INSERT INTO Osoby (RC1, RC2, Priezv, Meno, Rodeny, TitulPred, TitulZa, DatNar, ZahrNar,
                       StatNar, OkresNar, MiestoNar, Narodnost, Pohlavie, RodStav, ObcanSR,
                       ObcanEU, StatObc, Svojpravny, Trest, COP, VydalOP,
                       ManzRC1, ManzRC2, ManzPriezv, ManzMeno, ManzRodeny, ManzTitulPred,
                       ManzTitulZa, DatZmRodStav,
                       OtecRC1, OtecRC2, OtecPriezv, OtecMeno, OtecRodeny, OtecTitulPred,
                       OtecTitulZa,
                       MatkaRC1, MatkaRC2, MatkaPriezv, MatkaMeno, MatkaRodena,
                       MatkaTitulPred, MatkaTitulZa, KodZastupca, Zastupca)
    VALUES (p_RC1, p_RC2, p_Priezv, p_Meno, p_Rodeny, p_TitulPred, p_TitulZa, p_DatNar,
            p_ZahrNar, p_StatNar, p_OkresNar, p_MiestoNar, p_Narodnost, p_Pohlavie, p_RodStav,
            p_ObcanSR, p_ObcanEU, p_StatObc, p_Svojpravny, p_Trest, p_COP, p_VydalOP,
            p_ManzRC1, p_ManzRC2, p_ManzPriezv, p_ManzMeno, p_ManzRodeny, p_ManzTitulPred,
            p_ManzTitulZa, p_DatZmRodStav,
            p_OtecRC1, p_OtecRC2, p_OtecPriezv, p_OtecMeno, p_OtecRodeny, p_OtecTitulPred,
            p_OtecTitulZa,
            p_MatkaRC1, p_MatkaRC2, p_MatkaPriezv, p_MatkaMeno, p_MatkaRodena,
            p_MatkaTitulPred, p_MatkaTitulZa, p_KodZastupca, p_Zastupca);
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_RA_UPSERT_Osoby', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_Priezv, p_Meno, p_Rodeny, p_TitulPred, p_TitulZa, p_StatNar,
              p_OkresNar, p_MiestoNar, p_Narodnost, p_Pohlavie, p_RodStav, p_StatObc, p_COP,
              p_VydalOP, p_ManzRC1, p_ManzRC2, p_ManzPriezv, p_ManzMeno, p_ManzRodeny,
              p_ManzTitulPred, p_ManzTitulZa, p_OtecRC1, p_OtecRC2, p_OtecPriezv, p_OtecMeno,
              p_OtecRodeny, p_OtecTitulPred, p_OtecTitulZa, p_MatkaRC1, p_MatkaRC2,
              p_MatkaPriezv, p_MatkaMeno, p_MatkaRodena, p_MatkaTitulPred, p_MatkaTitulZa,
              p_Zastupca, p_RC1_Orig, p_RC2_Orig]::text[]);
    RAISE;
END $$;
-- @end sp_RA_UPSERT_Osoby
