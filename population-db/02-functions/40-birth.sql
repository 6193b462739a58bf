-- Birth registration as a function: sp_RA_Narodenie without the moving-report
-- data, answering with a code instead of an error: 0 done, 2511 the person
-- exists, 2512 a permanent residence exists, 2513 no such address (asked only
-- of an id above 0), 5154 any failure of the writes. Either way the call
-- leaves all or nothing behind.
-- @begin fc_RA_Narodenie
CREATE FUNCTION fc_RA_Narodenie(
    p_RC1 char(6), p_RC2 char(4), p_Priezv char(36), p_Meno char(24), p_Rodeny char(36),
    p_DatNar date, p_ZahrNar boolean, p_StatNar char(50), p_OkresNar char(24),
    p_MiestoNar char(50), p_Narodnost char(20), p_Pohlavie char(1), p_RodStav char(1),
    p_StatObc char(30),
    p_OtecRC1 char(6), p_OtecRC2 char(4), p_OtecPriezv char(36), p_OtecMeno char(24),
    p_OtecRodeny char(36), p_OtecTitulPred char(10), p_OtecTitulZa char(10),
    p_MatkaRC1 char(6), p_MatkaRC2 char(4), p_MatkaPriezv char(36), p_MatkaMeno char(24),
    p_MatkaRodena char(36), p_MatkaTitulPred char(10), p_MatkaTitulZa char(10),
    p_KodZastupca integer, p_IdAdresa integer, p_TP_Bez boolean, p_DatPrihl date,
    p_CisByt char(3), p_PrveTP boolean)
RETURNS integer
LANGUAGE plpgsql VOLATILE
SET search_path = pg_catalog, public AS $$
BEGIN
    IF EXISTS (SELECT FROM Osoby o WHERE o.RC1 = p_RC1 AND o.RC2 = p_RC2) THEN
        RETURN 2511;
    END IF;
    IF EXISTS (SELECT FROM TP t WHERE t.RC1 = p_RC1 AND t.RC2 = p_RC2) THEN
        RETURN 2512;
    END IF;
    IF p_IdAdresa > 0 AND NOT EXISTS (SELECT FROM Adresy a WHERE a.IdAdresa = p_IdAdresa) THEN
        RETURN 2513;
    END IF;

    -- the block is a subtransaction: a failure undoes every write of the event.
    -- Any other refusal from here on is a failed write, also the procedure's
    -- own of an address id of 0 or below that names no address.
    BEGIN
        PERFORM sp_RA_Narodenie(
            p_RC1, p_RC2, p_Priezv, p_Meno, p_Rodeny, p_DatNar, p_ZahrNar, p_StatNar,
            p_OkresNar, p_MiestoNar, p_Narodnost, p_Pohlavie, p_RodStav, p_StatObc,
            p_OtecRC1, p_OtecRC2, p_OtecPriezv, p_OtecMeno, p_OtecRodeny,
            p_OtecTitulPred, p_OtecTitulZa,
            p_MatkaRC1, p_MatkaRC2, p_MatkaPriezv, p_MatkaMeno, p_MatkaRodena,
            p_MatkaTitulPred, p_MatkaTitulZa,
            p_KodZastupca, p_IdAdresa, p_TP_Bez, p_DatPrihl, p_CisByt, p_PrveTP,
            NULL, NULL, NULL, NULL, NULL, NULL, NULL);
    EXCEPTION
        -- another desk registered the same number since the checks above
        WHEN SQLSTATE 'R2511' THEN RETURN 2511;
        WHEN SQLSTATE 'R2512' THEN RETURN 2512;
        WHEN OTHERS THEN RETURN 5154;
    END;
    RETURN 0;
END $$;
-- @end fc_RA_Narodenie
