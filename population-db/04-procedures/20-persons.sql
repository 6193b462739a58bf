-- Building blocks of the residence procedures and rules. Neither opens a
-- transaction: both run inside the statement or procedure that calls them,
-- and their errors reach the caller unchanged.

-- Sets the person's residence flags to what the residence tables hold; a
-- person left without any residence leaves Osoby (its delete rule then
-- cleans up the school attendance). The update goes through the person's
-- update rule, so it is checked like any other and stamps DatZmeny.
-- The person's row is locked before the residence rows are read: a session
-- changing another residence of the same person at the same time either
-- finished before (and its rows are read, committed) or waits for this one
-- and then reads what this one left.
CREATE FUNCTION sp_RA_Pobyty(p_RC1 char(6), p_RC2 char(4))
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    f record;
BEGIN
    IF NOT system.lock_person_row(p_RC1, p_RC2) THEN
        RETURN;
    END IF;
    SELECT v.TP_Je, v.PP_Je, v.ZP_Je, v.cTP_Je INTO f
      FROM v_TP_PP_ZP_Je v
     WHERE v.RC1 = p_RC1 AND v.RC2 = p_RC2;

    IF f.TP_Je OR f.PP_Je OR f.ZP_Je OR f.cTP_Je THEN
        UPDATE Osoby o
           SET TP = f.TP_Je, PP = f.PP_Je, ZP = f.ZP_Je, cTP = f.cTP_Je
         WHERE o.RC1 = p_RC1 AND o.RC2 = p_RC2;
    ELSE
        DELETE FROM Osoby o WHERE o.RC1 = p_RC1 AND o.RC2 = p_RC2;
    END IF;
END $$;

-- The office's address changed from p_Id_Old to p_Id_New: the permanent
-- residences without an address live at the office's address and follow it
-- (through the residence's update rule, which stamps DatZmeny). A missing id
-- counts as 0. Foreigners without an address are not moved.
CREATE FUNCTION sp_RA_IdTPBez(p_Id_Old integer, p_Id_New integer)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    IF coalesce(p_Id_Old, 0) <> coalesce(p_Id_New, 0) THEN
        UPDATE TP t SET IdAdresa = coalesce(p_Id_New, 0) WHERE t.TP_Bez;
    END IF;
END $$;
