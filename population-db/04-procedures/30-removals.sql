-- School attendance clean-up: a person's PSD rows go once neither Osoby nor
-- any removal table holds the birth number. Called by the delete triggers of
-- Osoby and the removal tables; runs inside the caller's transaction.
CREATE FUNCTION sp_DeletePSD(RC1 char(6), RC2 char(4))
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM PSD p
     WHERE p.RC1 = sp_DeletePSD.RC1 AND p.RC2 = sp_DeletePSD.RC2
       AND NOT EXISTS (SELECT FROM Osoby t   WHERE t.RC1 = sp_DeletePSD.RC1 AND t.RC2 = sp_DeletePSD.RC2)
       AND NOT EXISTS (SELECT FROM VyradUM t WHERE t.RC1 = sp_DeletePSD.RC1 AND t.RC2 = sp_DeletePSD.RC2)
       AND NOT EXISTS (SELECT FROM VyradTP t WHERE t.RC1 = sp_DeletePSD.RC1 AND t.RC2 = sp_DeletePSD.RC2)
       AND NOT EXISTS (SELECT FROM VyradPP t WHERE t.RC1 = sp_DeletePSD.RC1 AND t.RC2 = sp_DeletePSD.RC2)
       AND NOT EXISTS (SELECT FROM VyradZP t WHERE t.RC1 = sp_DeletePSD.RC1 AND t.RC2 = sp_DeletePSD.RC2);
END $$;
