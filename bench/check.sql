-- Does a generated register keep the rules that the triggers would have kept?
-- Every line must show 0 problems. Runs in a population dictionary filled by
-- bench/generate.sql; changes nothing (the trigger test is rolled back).
--   psql -X -f bench/check.sql <population database>

SELECT c.problem, c.rows
  FROM (
    SELECT 'person flags differ from the residences' AS problem, count(*) AS rows
      FROM Osoby o JOIN v_TP_PP_ZP_Je v USING (RC1, RC2)
     WHERE (o.TP, o.PP, o.ZP, o.cTP) IS DISTINCT FROM (v.TP_Je, v.PP_Je, v.ZP_Je, v.cTP_Je)
    UNION ALL
    SELECT 'district of an address not as its rules give it', count(*)
      FROM Adresy a
     WHERE a.Okrsok IS DISTINCT FROM udf_Okrsok(a.IdCObce, a.CisDomu, a.IdUlice, a.CisOrien, a.Okrsok)
    UNION ALL
    SELECT 'address without its building', count(*)
      FROM Adresy a
     WHERE NOT EXISTS (SELECT FROM Budovy b
                        WHERE (b.IdObce, b.IdCObce, b.CisDomu) = (a.IdObce, a.IdCObce, a.CisDomu))
    UNION ALL
    SELECT 'building without an address', count(*)
      FROM Budovy b
     WHERE NOT EXISTS (SELECT FROM Adresy a
                        WHERE (b.IdObce, b.IdCObce, b.CisDomu) = (a.IdObce, a.IdCObce, a.CisDomu))
    UNION ALL
    SELECT 'address id above 32767', count(*) FROM Adresy WHERE IdAdresa > 32767
    UNION ALL
    SELECT 'deceased still in Osoby', count(*) FROM VyradUM u JOIN Osoby o USING (RC1, RC2)
    UNION ALL
    SELECT 'temporary residence at the permanent address and flat', count(*)
      FROM TP t JOIN PP p USING (RC1, RC2)
     WHERE NOT t.TP_Bez AND t.IdAdresa = p.IdAdresa AND coalesce(t.CisByt, '') = coalesce(p.CisByt, '')
    UNION ALL
    SELECT 'foreigner who is a citizen or has TP or PP', count(*)
      FROM cTP c JOIN Osoby o USING (RC1, RC2)
     WHERE o.TP OR o.PP OR o.ObcanSR
    UNION ALL
    SELECT 'residence without an address not at the office', count(*)
      FROM TP WHERE TP_Bez AND IdAdresa <> (SELECT IdAdresa FROM OcU)
    UNION ALL
    SELECT 'school records of nobody', count(*)
      FROM PSD p
     WHERE NOT EXISTS (SELECT FROM Osoby o WHERE (o.RC1, o.RC2) = (p.RC1, p.RC2))
       AND NOT EXISTS (SELECT FROM VyradUM o WHERE (o.RC1, o.RC2) = (p.RC1, p.RC2))
       AND NOT EXISTS (SELECT FROM VyradTP o WHERE (o.RC1, o.RC2) = (p.RC1, p.RC2))
       AND NOT EXISTS (SELECT FROM VyradPP o WHERE (o.RC1, o.RC2) = (p.RC1, p.RC2))
       AND NOT EXISTS (SELECT FROM VyradZP o WHERE (o.RC1, o.RC2) = (p.RC1, p.RC2))
    UNION ALL
    SELECT 'spouses not naming each other', count(*)
      FROM Osoby a JOIN Osoby b ON (b.RC1, b.RC2) = (a.ManzRC1, a.ManzRC2)
     WHERE (b.ManzRC1, b.ManzRC2) IS DISTINCT FROM (a.RC1, a.RC2)
    UNION ALL
    SELECT 'copy of the father''s name differs', count(*)
      FROM Osoby c JOIN Osoby f ON (f.RC1, f.RC2) = (c.OtecRC1, c.OtecRC2)
     WHERE (c.OtecPriezv, c.OtecMeno, c.OtecRodeny) IS DISTINCT FROM (f.Priezv, f.Meno, f.Rodeny)
    UNION ALL
    SELECT 'copy of the mother''s name differs', count(*)
      FROM Osoby c JOIN Osoby m ON (m.RC1, m.RC2) = (c.MatkaRC1, c.MatkaRC2)
     WHERE (c.MatkaPriezv, c.MatkaMeno, c.MatkaRodena) IS DISTINCT FROM (m.Priezv, m.Meno, m.Rodeny)
    UNION ALL
    SELECT 'copy of the spouse''s name differs', count(*)
      FROM Osoby c JOIN Osoby m ON (m.RC1, m.RC2) = (c.ManzRC1, c.ManzRC2)
     WHERE (c.ManzPriezv, c.ManzMeno, c.ManzRodeny) IS DISTINCT FROM (m.Priezv, m.Meno, m.Rodeny)
    UNION ALL
    SELECT 'birth number since 1954 not divisible by 11', count(*)
      FROM Osoby
     WHERE length(rtrim(RC2)) = 4 AND (RC1 || RC2)::bigint % 11 <> 0 AND right(RC2, 1) <> '0'
  ) c;

-- Every row through its triggers once: a refused row stops the script with
-- the trigger's error; the flags they recompute must not change.
BEGIN;
UPDATE Osoby SET DatZmeny = DatZmeny;
UPDATE TP SET CisByt = CisByt;
UPDATE PP SET CisByt = CisByt;
UPDATE ZP SET Pozn = Pozn;
UPDATE cTP SET CisByt = CisByt;
UPDATE Adresy SET PSC = PSC;
SELECT 'person flags changed by the triggers' AS problem, count(*) AS rows
  FROM Osoby o JOIN v_TP_PP_ZP_Je v USING (RC1, RC2)
 WHERE (o.TP, o.PP, o.ZP, o.cTP) IS DISTINCT FROM (v.TP_Je, v.PP_Je, v.ZP_Je, v.cTP_Je);
ROLLBACK;
