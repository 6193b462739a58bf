-- Report views: printed records, printed lists, the migration statistics
-- (report "Obyv 5-12"), the registrations report, voters and voter cards.
-- Forms as in 50-views.sql, and:
--   MM, YYYY   month as two digits, year as a number
--   CisOrien   on the printed records: orientation number followed by its
--              letter, null without a number
-- The printed records share one vocabulary of place and date columns, so that
-- one form prints any of them.
-- (SELECT OcU_Obec()) is computed once per query, not once per row: the
-- function reads the code lists through the link.
-- The legal representative (KodZastupca 1 the father, 2 the mother) is the text
-- of udf_Zastupca: the residence of system.zastupca, written by Zastupca_Text.
-- The printed records read it in a LATERAL subquery by the representative's
-- birth number, kept apart by OFFSET 0: planned on its own, it adds a small
-- join problem to the view's instead of seven tables to one large one (planning
-- is most of a clerk's read of one record), a row without a representative
-- skips it at once, and a list reads only the representatives it names.
-- Joined without the fence, the view would be computed for the whole register
-- before the join: PostgreSQL does not reorder a nested outer join whose
-- tables do not name the key. The municipality's name is looked up outside
-- it, so that a list asks the link once per municipality.
-- The unions of distinct sources (v_TlacObyv512_All, v_Hlasenie, and the rows
-- behind the printed lists and the voters) are UNION ALL: each part carries its
-- own constant (Kartoteka, Tabulka, Pobyt, Karta) and shows its table's key, so
-- no two rows can be equal and sorting the whole register to remove duplicates
-- would find none. Where the parts share the person and the address, the union
-- is of the residence rows, and the person and the address are joined once.


-- Printed record of a residence ---------------------------------------------

CREATE VIEW v_TlacTP AS
SELECT o.Priezv, o.Meno, o.Rodeny,
       btrim(o.TitulPred) AS TitulPred,
       btrim(o.TitulZa) AS TitulZa,
       Titul(o.TitulPred, o.TitulZa) AS Titul,
       o.DatNar, o.MiestoNar, o.OkresNar, o.StatNar, o.ZahrNar, o.Pohlavie, o.RodStav,
       o.Narodnost, o.COP, o.VydalOP, o.KodZastupca,
       CASE WHEN o.KodZastupca IN (1, 2)
            THEN Zastupca_Text(zs.Priezv, zs.Meno, zs.TitulPred, zs.TitulZa, zs.TP_RC1, zs.PP_RC1, zs.cTP_RC1,
                               zs.TP_Bez, zs.cTP_Bez, zs.NazUlica, zs.NazCObce, zs.CisDomu, zs.CisOrien,
                               zs.CisOrienZn, zs.PSC, rob.NazPlS)
            ELSE o.Zastupca END AS Zastupca,
       o.DatUmr, o.MiestoUmr,
       t.RC1, t.RC2,
       rpad(t.RC1, 6) || '/' || btrim(t.RC2) AS RC,
       t.TP_Bez,
       m.Obec, m.NazCObce, m.CisDomu, m.NazUlica, m.CisOrien, m.CisByt, m.PCD, m.PSC,
       a.Okres,
       'Slovenská republika' AS Stat,
       false AS Zahr,
       t.DatPrihl,
       t.DatPrihl AS ObyvDatPrihl,
       t.DatSkonc,
       t.DatSkonc AS PotvrdDatSkonc,
       t.PrveTP, t.PrTP_Obec, t.PrTP_Cast, t.PrTP_Ulica, t.PrTP_CisDomu, t.PrTP_CisOrien,
       t.PrTP_CisByt, t.PrTP_Okres, t.PrTP_Stat, t.PrTP_PSC, t.PrTP_Zahr,
       m.Obec AS NvTP_Obec,
       m.NazCObce AS NvTP_Cast,
       m.NazUlica AS NvTP_Ulica,
       m.CisDomu AS NvTP_CisDomu,
       m.CisOrien AS NvTP_CisOrien,
       m.CisByt AS NvTP_CisByt,
       a.Okres AS NvTP_Okres,
       'Slovenská republika' AS NvTP_Stat,
       false AS NvTP_Zahr,
       t.Vzdel, t.Dovod, t.PorCis,
       to_char(t.DatPrihl, 'MM') AS MM,
       extract(year FROM t.DatPrihl)::integer AS YYYY,
       t.Suhlas, t.ZaznamO
  FROM TP t
  LEFT JOIN Osoby o ON o.RC1 = t.RC1 AND o.RC2 = t.RC2
  LEFT JOIN v_Adresy a ON a.IdAdresa = t.IdAdresa
  CROSS JOIN LATERAL (
      SELECT CASE WHEN t.TP_Bez THEN (SELECT OcU_Obec()) ELSE a.Obec END AS Obec,
             CASE WHEN t.TP_Bez IS NOT TRUE THEN a.NazCObce END AS NazCObce,
             CASE WHEN t.TP_Bez IS NOT TRUE THEN a.CisDomu END AS CisDomu,
             CASE WHEN t.TP_Bez IS NOT TRUE THEN a.NazUlica END AS NazUlica,
             CASE WHEN t.TP_Bez IS NOT TRUE
                  THEN a.CisOrien::text || coalesce(btrim(a.CisOrienZn), '') END AS CisOrien,
             CASE WHEN t.TP_Bez IS NOT TRUE THEN t.CisByt END AS CisByt,
             CASE WHEN t.TP_Bez IS NOT TRUE THEN a.PCD END AS PCD,
             CASE WHEN t.TP_Bez IS NOT TRUE THEN a.PSC END AS PSC) m
  -- the legal representative (see the header)
  LEFT JOIN LATERAL (
      SELECT z.* FROM system.zastupca z
       WHERE o.KodZastupca IN (1, 2)
         AND z.RC1 = CASE o.KodZastupca WHEN 1 THEN o.OtecRC1 ELSE o.MatkaRC1 END
         AND z.RC2 = CASE o.KodZastupca WHEN 1 THEN o.OtecRC2 ELSE o.MatkaRC2 END
      OFFSET 0) zs ON true
  LEFT JOIN LATERAL (SELECT ob.NazPlS FROM LinkToStatCis.Obce ob
                      WHERE ob.IdObce = zs.IdObce AND zs.IdObce IS NOT NULL LIMIT 1) rob ON true;

CREATE VIEW v_TlacPP AS
SELECT o.Priezv, o.Meno, o.Rodeny,
       btrim(o.TitulPred) AS TitulPred,
       btrim(o.TitulZa) AS TitulZa,
       Titul(o.TitulPred, o.TitulZa) AS Titul,
       o.DatNar, o.MiestoNar, o.OkresNar, o.StatNar, o.Pohlavie, o.RodStav, o.Narodnost,
       o.COP, o.VydalOP, o.KodZastupca,
       CASE WHEN o.KodZastupca IN (1, 2)
            THEN Zastupca_Text(zs.Priezv, zs.Meno, zs.TitulPred, zs.TitulZa, zs.TP_RC1, zs.PP_RC1, zs.cTP_RC1,
                               zs.TP_Bez, zs.cTP_Bez, zs.NazUlica, zs.NazCObce, zs.CisDomu, zs.CisOrien,
                               zs.CisOrienZn, zs.PSC, rob.NazPlS)
            ELSE o.Zastupca END AS Zastupca,
       o.DatUmr, o.MiestoUmr,
       p.RC1, p.RC2,
       rpad(p.RC1, 6) || '/' || btrim(p.RC2) AS RC,
       a.Obec, a.NazCObce, a.CisDomu, a.NazUlica,
       a.CisOrien::text || coalesce(btrim(a.CisOrienZn), '') AS CisOrien,
       p.CisByt, a.PCD, a.Okres,
       'Slovenská republika' AS Stat,
       false AS Zahr,
       p.DatPrihl, p.PP_Do, p.DatSkonc,
       coalesce(p.DatSkonc, p.PP_Do) AS PotvrdDatSkonc,
       p.TP_Obec, p.TP_Cast, p.TP_Ulica, p.TP_CisDomu, p.TP_CisOrien, p.TP_CisByt,
       p.TP_Okres, p.TP_Stat, p.TP_PSC, p.TP_Zahr,
       p.Suhlas, p.ZaznamO
  FROM PP p
  LEFT JOIN Osoby o ON o.RC1 = p.RC1 AND o.RC2 = p.RC2
  LEFT JOIN v_Adresy a ON a.IdAdresa = p.IdAdresa
  -- the legal representative (see the header)
  LEFT JOIN LATERAL (
      SELECT z.* FROM system.zastupca z
       WHERE o.KodZastupca IN (1, 2)
         AND z.RC1 = CASE o.KodZastupca WHEN 1 THEN o.OtecRC1 ELSE o.MatkaRC1 END
         AND z.RC2 = CASE o.KodZastupca WHEN 1 THEN o.OtecRC2 ELSE o.MatkaRC2 END
      OFFSET 0) zs ON true
  LEFT JOIN LATERAL (SELECT ob.NazPlS FROM LinkToStatCis.Obce ob
                      WHERE ob.IdObce = zs.IdObce AND zs.IdObce IS NOT NULL LIMIT 1) rob ON true;

-- The place is abroad; the person's permanent residence follows it.
CREATE VIEW v_TlacZP AS
SELECT o.Priezv, o.Meno, o.Rodeny,
       btrim(o.TitulPred) AS TitulPred,
       btrim(o.TitulZa) AS TitulZa,
       Titul(o.TitulPred, o.TitulZa) AS Titul,
       o.DatNar, o.MiestoNar, o.OkresNar, o.StatNar, o.Pohlavie, o.RodStav, o.Narodnost,
       o.COP, o.VydalOP, o.KodZastupca,
       CASE WHEN o.KodZastupca IN (1, 2)
            THEN Zastupca_Text(zs.Priezv, zs.Meno, zs.TitulPred, zs.TitulZa, zs.TP_RC1, zs.PP_RC1, zs.cTP_RC1,
                               zs.TP_Bez, zs.cTP_Bez, zs.NazUlica, zs.NazCObce, zs.CisDomu, zs.CisOrien,
                               zs.CisOrienZn, zs.PSC, rob.NazPlS)
            ELSE o.Zastupca END AS Zastupca,
       o.DatUmr, o.MiestoUmr,
       z.RC1, z.RC2,
       rpad(z.RC1, 6) || '/' || btrim(z.RC2) AS RC,
       z.Obec,
       '' AS NazCObce, '' AS CisDomu, '' AS NazUlica, '' AS CisOrien, '' AS CisByt,
       '' AS PCD, '' AS Okres,
       z.Stat,
       true AS Zahr,
       z.PobytOd AS DatPrihl,
       z.PobytDo AS PP_Do,
       z.DatSkonc,
       coalesce(z.DatSkonc, z.PobytDo) AS PotvrdDatSkonc,
       CASE WHEN t.TP_Bez THEN (SELECT OcU_Obec()) ELSE a.Obec END AS TP_Obec,
       CASE WHEN t.TP_Bez IS NOT TRUE THEN a.NazCObce END AS TP_Cast,
       CASE WHEN t.TP_Bez IS NOT TRUE THEN a.NazUlica END AS TP_Ulica,
       CASE WHEN t.TP_Bez IS NOT TRUE THEN a.CisDomu END AS TP_CisDomu,
       CASE WHEN t.TP_Bez IS NOT TRUE
            THEN a.CisOrien::text || coalesce(btrim(a.CisOrienZn), '') END AS TP_CisOrien,
       CASE WHEN t.TP_Bez IS NOT TRUE THEN t.CisByt END AS TP_CisByt,
       a.Okres AS TP_Okres,
       'Slovenská republika' AS TP_Stat,
       CASE WHEN t.TP_Bez IS NOT TRUE THEN a.PSC END AS TP_PSC,
       false AS TP_Zahr,
       '' AS Suhlas, '' AS ZaznamO
  FROM ZP z
  LEFT JOIN Osoby o ON o.RC1 = z.RC1 AND o.RC2 = z.RC2
  LEFT JOIN TP t ON t.RC1 = z.RC1 AND t.RC2 = z.RC2
  LEFT JOIN v_Adresy a ON a.IdAdresa = t.IdAdresa
  -- the legal representative (see the header)
  LEFT JOIN LATERAL (
      SELECT z.* FROM system.zastupca z
       WHERE o.KodZastupca IN (1, 2)
         AND z.RC1 = CASE o.KodZastupca WHEN 1 THEN o.OtecRC1 ELSE o.MatkaRC1 END
         AND z.RC2 = CASE o.KodZastupca WHEN 1 THEN o.OtecRC2 ELSE o.MatkaRC2 END
      OFFSET 0) zs ON true
  LEFT JOIN LATERAL (SELECT ob.NazPlS FROM LinkToStatCis.Obce ob
                      WHERE ob.IdObce = zs.IdObce AND zs.IdObce IS NOT NULL LIMIT 1) rob ON true;

CREATE VIEW v_TlacVyradUM AS
SELECT v.Priezv, v.Meno, v.Rodeny,
       btrim(v.TitulPred) AS TitulPred,
       btrim(v.TitulZa) AS TitulZa,
       Titul(v.TitulPred, v.TitulZa) AS Titul,
       v.DatNar, v.MiestoNar, v.ZahrNar, v.OkresNar, v.StatNar, v.Pohlavie, v.RodStav,
       v.Narodnost, v.COP, v.VydalOP,
       0::smallint AS KodZastupca,
       v.Zastupca, v.DatUmr, v.MiestoUmr,
       v.RC1, v.RC2,
       rpad(v.RC1, 6) || '/' || btrim(v.RC2) AS RC,
       v.TP_Obec AS Obec,
       v.TP_Cast AS NazCObce,
       v.TP_CisDomu AS CisDomu,
       v.TP_Ulica AS NazUlica,
       v.TP_CisOrien::text || coalesce(btrim(v.TP_CisOrienZn), '') AS CisOrien,
       v.TP_CisByt AS CisByt,
       v.TP_PCD AS PCD,
       v.TP_Okres AS Okres,
       'Slovenská republika' AS Stat,
       false AS Zahr,
       v.TP_DatPrihl AS DatPrihl,
       v.TP_DatPrihl AS ObyvDatPrihl,
       v.DatUmr AS DatSkonc,
       v.DatUmr AS PotvrdDatSkonc,
       v.PrveTP, v.PrveTPIdx,
       v.PrTP_Obec, v.PrTP_Cast, v.PrTP_Ulica, v.PrTP_CisDomu, v.PrTP_CisOrien,
       v.PrTP_CisByt, v.PrTP_Okres, v.PrTP_Stat, v.PrTP_PSC, v.PrTP_Zahr,
       v.Vzdel, v.Dovod, v.PorCis,
       to_char(v.TP_DatPrihl, 'MM') AS MM,
       extract(year FROM v.TP_DatPrihl)::integer AS YYYY,
       v.Suhlas, v.ZaznamO
  FROM VyradUM v;

-- An ended permanent residence; its migration data are those of the departure.
CREATE VIEW v_TlacVyradTP AS
SELECT v.Priezv, v.Meno, v.Rodeny,
       btrim(v.TitulPred) AS TitulPred,
       btrim(v.TitulZa) AS TitulZa,
       Titul(v.TitulPred, v.TitulZa) AS Titul,
       v.DatNar, v.MiestoNar, v.ZahrNar, v.OkresNar, v.StatNar, v.Pohlavie,
       coalesce(v.ObcanSR, false) AS ObcanSR,
       v.RodStav, v.Narodnost, v.COP, v.VydalOP,
       0::smallint AS KodZastupca,
       v.Zastupca, v.DatUmr, v.MiestoUmr,
       v.RC1, v.RC2,
       rpad(v.RC1, 6) || '/' || btrim(v.RC2) AS RC,
       v.TP_Obec AS Obec,
       v.TP_Cast AS NazCObce,
       v.TP_CisDomu AS CisDomu,
       v.TP_Ulica AS NazUlica,
       v.TP_CisOrien::text || coalesce(btrim(v.TP_CisOrienZn), '') AS CisOrien,
       v.TP_CisByt AS CisByt,
       v.TP_PCD AS PCD,
       v.TP_PSC AS PSC,
       v.TP_Okres AS Okres,
       'Slovenská republika' AS Stat,
       false AS Zahr,
       v.TP_DatPrihl AS DatPrihl,
       v.TP_DatSkonc AS ObyvDatPrihl,
       v.TP_DatSkonc AS DatSkonc,
       v.TP_DatSkonc AS PotvrdDatSkonc,
       v.PrveTP, v.PrveTPIdx,
       v.PrTP_Obec, v.PrTP_Cast, v.PrTP_Ulica, v.PrTP_CisDomu, v.PrTP_CisOrien,
       v.PrTP_CisByt, v.PrTP_Okres, v.PrTP_Stat, v.PrTP_PSC, v.PrTP_Zahr,
       v.NvTP_Obec, v.NvTP_Cast, v.NvTP_Ulica, v.NvTP_CisDomu, v.NvTP_CisOrien,
       v.NvTP_CisByt, v.NvTP_Okres, v.NvTP_Stat, v.NvTP_Zahr,
       v.Vzdel_Odst AS Vzdel,
       v.Dovod_Odst AS Dovod,
       v.PorCis_Odst AS PorCis,
       to_char(v.TP_DatSkonc, 'MM') AS MM,
       extract(year FROM v.TP_DatSkonc)::integer AS YYYY,
       v.Adopcia, v.Suhlas, v.ZaznamO
  FROM VyradTP v;

CREATE VIEW v_TlacVyradPP AS
SELECT v.Priezv, v.Meno, v.Rodeny,
       btrim(v.TitulPred) AS TitulPred,
       btrim(v.TitulZa) AS TitulZa,
       Titul(v.TitulPred, v.TitulZa) AS Titul,
       v.DatNar, v.MiestoNar, v.OkresNar, v.StatNar, v.Pohlavie, v.RodStav, v.Narodnost,
       v.COP, v.VydalOP,
       0::smallint AS KodZastupca,
       v.Zastupca, v.DatUmr, v.MiestoUmr,
       v.RC1, v.RC2,
       rpad(v.RC1, 6) || '/' || btrim(v.RC2) AS RC,
       v.PP_Obec AS Obec,
       v.PP_Cast AS NazCObce,
       v.PP_CisDomu AS CisDomu,
       v.PP_Ulica AS NazUlica,
       v.PP_CisOrien::text || coalesce(btrim(v.PP_CisOrienZn), '') AS CisOrien,
       v.PP_CisByt AS CisByt,
       v.PP_PCD AS PCD,
       v.PP_Okres AS Okres,
       'Slovenská republika' AS Stat,
       false AS Zahr,
       v.PP_DatPrihl AS DatPrihl,
       v.PP_Do,
       v.PP_DatSkonc AS DatSkonc,
       v.PP_DatSkonc AS PotvrdDatSkonc,
       v.TP_Obec, v.TP_Cast, v.TP_Ulica, v.TP_CisDomu, v.TP_CisOrien, v.TP_CisByt,
       v.TP_Okres, v.TP_Stat, v.TP_PSC, v.TP_Zahr,
       v.Suhlas, v.ZaznamO
  FROM VyradPP v;

CREATE VIEW v_TlacVyradZP AS
SELECT v.Priezv, v.Meno, v.Rodeny,
       btrim(v.TitulPred) AS TitulPred,
       btrim(v.TitulZa) AS TitulZa,
       Titul(v.TitulPred, v.TitulZa) AS Titul,
       v.DatNar, v.MiestoNar, v.OkresNar, v.StatNar, v.Pohlavie, v.RodStav, v.Narodnost,
       v.COP, v.VydalOP,
       0::smallint AS KodZastupca,
       v.Zastupca, v.DatUmr, v.MiestoUmr,
       v.RC1, v.RC2,
       rpad(v.RC1, 6) || '/' || btrim(v.RC2) AS RC,
       v.ZP_Obec AS Obec,
       '' AS NazCObce, '' AS CisDomu, '' AS NazUlica, '' AS CisOrien, '' AS CisByt,
       '' AS PCD, '' AS Okres,
       v.ZP_Stat AS Stat,
       true AS Zahr,
       v.ZP_PobytOd AS DatPrihl,
       v.ZP_PobytDo AS PP_Do,
       v.ZP_DatSkonc,
       coalesce(v.ZP_DatSkonc, v.ZP_PobytDo) AS PotvrdDatSkonc,
       v.TP_Obec, v.TP_Cast, v.TP_Ulica, v.TP_CisDomu,
       coalesce(v.TP_CisOrien::text, '') || coalesce(btrim(v.TP_CisOrienZn), '') AS TP_CisOrien,
       v.TP_CisByt, v.TP_Okres, v.TP_Stat, v.TP_PSC,
       false AS TP_Zahr,
       '' AS Suhlas, '' AS ZaznamO
  FROM VyradZP v;


-- Printed lists --------------------------------------------------------------

CREATE VIEW v_TlacZozn_TP AS
SELECT o.Priezv, o.Meno, o.Rodeny, o.TitulPred, o.TitulZa, o.DatNar, o.MiestoNar,
       o.OkresNar, o.StatNar, o.Narodnost, o.Pohlavie, o.RodStav, o.DatZmRodStav,
       coalesce(o.Trest, 0::smallint) AS Trest,
       o.Svojpravny, o.COP, o.VydalOP,
       Vek(o.DatNar, coalesce(o.DatUmr, current_date)) AS Vek,
       t.RC1, t.RC2,
       CASE WHEN t.TP_Bez IS NOT TRUE THEN a.IdCObce END AS IdCObce,
       CASE WHEN t.TP_Bez IS NOT TRUE THEN a.NazCObce END AS NazCObce,
       CASE WHEN t.TP_Bez IS NOT TRUE THEN a.TrPor END AS TrPor,
       CASE WHEN t.TP_Bez IS NOT TRUE THEN a.CisDomu END AS CisDomu,
       CASE WHEN t.TP_Bez IS NOT TRUE THEN a.NazUlica END AS NazUlica,
       CASE WHEN t.TP_Bez IS NOT TRUE THEN a.CisOrien END AS CisOrien,
       CASE WHEN t.TP_Bez IS NOT TRUE THEN a.CisOrienZn END AS CisOrienZn,
       CASE WHEN t.TP_Bez IS NOT TRUE THEN t.CisByt END AS CisByt,
       CASE WHEN t.TP_Bez IS NOT TRUE THEN udf_StrToInt(coalesce(btrim(t.CisByt), '')) END AS CisBytI,
       CASE WHEN t.TP_Bez IS NOT TRUE THEN a.PCD END AS PCD,
       CASE WHEN t.TP_Bez IS NOT TRUE THEN a.PSC END AS PSC,
       a.Obec, a.IdKU, a.KUNazov,
       t.DatPrihl, t.DatSkonc, t.TP_Bez,
       o.TP, o.PP
  FROM TP t
  LEFT JOIN Osoby o ON o.RC1 = t.RC1 AND o.RC2 = t.RC2
  LEFT JOIN v_Adresy a ON a.IdAdresa = t.IdAdresa;

CREATE VIEW v_TlacZozn_PP AS
SELECT o.Priezv, o.Meno, o.Rodeny, o.TitulPred, o.TitulZa, o.DatNar, o.MiestoNar,
       o.OkresNar, o.StatNar, o.Narodnost, o.Pohlavie, o.RodStav, o.DatZmRodStav,
       coalesce(o.Trest, 0::smallint) AS Trest,
       o.Svojpravny, o.COP, o.VydalOP,
       Vek(o.DatNar, coalesce(o.DatUmr, current_date)) AS Vek,
       p.RC1, p.RC2,
       a.IdCObce, a.NazCObce, a.TrPor, a.CisDomu, a.NazUlica, a.CisOrien, a.CisOrienZn,
       p.CisByt,
       udf_StrToInt(coalesce(btrim(p.CisByt), '')) AS CisBytI,
       a.PCD, a.PSC, a.Obec, a.IdKU, a.KUNazov,
       p.DatPrihl,
       p.PP_Do AS DatSkonc,
       coalesce(p.PP_Do < current_date, false) AS Nepl,
       o.TP, o.PP
  FROM PP p
  LEFT JOIN Osoby o ON o.RC1 = p.RC1 AND o.RC2 = p.RC2
  LEFT JOIN v_Adresy a ON a.IdAdresa = p.IdAdresa;

-- Both kinds of residents for the printed lists, each row as v_TlacZozn_TP or
-- v_TlacZozn_PP shows it (Pobyt says which); the person and the address are
-- joined once for both kinds. Dist marks the rows of the list of inhabitants:
-- every permanent residence, and a temporary one of a person without a
-- permanent one. It is decided from the residence and Osoby alone, so that a
-- count of that list needs neither the address nor the code lists.
CREATE VIEW system.zoznam AS
SELECT o.Priezv, o.Meno, o.Rodeny, o.TitulPred, o.TitulZa, o.DatNar, o.MiestoNar,
       o.OkresNar, o.StatNar, o.Narodnost, o.Pohlavie, o.RodStav, o.DatZmRodStav,
       coalesce(o.Trest, 0::smallint) AS Trest,
       o.Svojpravny, o.COP, o.VydalOP,
       Vek(o.DatNar, coalesce(o.DatUmr, current_date)) AS Vek,
       r.RC1, r.RC2,
       CASE WHEN r.TP_Bez IS NOT TRUE THEN a.IdCObce END AS IdCObce,
       CASE WHEN r.TP_Bez IS NOT TRUE THEN a.NazCObce END AS NazCObce,
       CASE WHEN r.TP_Bez IS NOT TRUE THEN a.TrPor END AS TrPor,
       CASE WHEN r.TP_Bez IS NOT TRUE THEN a.CisDomu END AS CisDomu,
       CASE WHEN r.TP_Bez IS NOT TRUE THEN a.NazUlica END AS NazUlica,
       CASE WHEN r.TP_Bez IS NOT TRUE THEN a.CisOrien END AS CisOrien,
       CASE WHEN r.TP_Bez IS NOT TRUE THEN a.CisOrienZn END AS CisOrienZn,
       CASE WHEN r.TP_Bez IS NOT TRUE THEN r.CisByt END AS CisByt,
       CASE WHEN r.TP_Bez IS NOT TRUE THEN udf_StrToInt(coalesce(btrim(r.CisByt), '')) END AS CisBytI,
       CASE WHEN r.TP_Bez IS NOT TRUE THEN a.PCD END AS PCD,
       CASE WHEN r.TP_Bez IS NOT TRUE THEN a.PSC END AS PSC,
       a.Obec, a.IdKU, a.KUNazov,
       r.DatPrihl, r.DatSkonc,
       o.TP, o.PP,
       r.Pobyt,
       r.Dist
  FROM (SELECT 'TP'::text AS Pobyt, true AS Dist, t.RC1, t.RC2, t.TP_Bez, t.IdAdresa::integer AS IdAdresa,
               t.CisByt, t.DatPrihl, t.DatSkonc
          FROM TP t
        UNION ALL
        -- a temporary residence ends on its PP_Do and always has its address
        SELECT 'PP', NOT EXISTS (SELECT FROM Osoby x WHERE x.RC1 = p.RC1 AND x.RC2 = p.RC2 AND x.TP),
               p.RC1, p.RC2, false, p.IdAdresa, p.CisByt, p.DatPrihl, p.PP_Do
          FROM PP p) r
  LEFT JOIN Osoby o ON o.RC1 = r.RC1 AND o.RC2 = r.RC2
  LEFT JOIN v_Adresy a ON a.IdAdresa = r.IdAdresa;

CREATE VIEW v_TlacZozn_TPP AS
SELECT Priezv, Meno, Rodeny, TitulPred, TitulZa, DatNar, MiestoNar,
       OkresNar, StatNar, Narodnost, Pohlavie, RodStav, DatZmRodStav, Trest,
       Svojpravny, COP, VydalOP, Vek, RC1, RC2,
       IdCObce, NazCObce, TrPor, CisDomu, NazUlica, CisOrien, CisOrienZn,
       CisByt, CisBytI, PCD, PSC, Obec, IdKU, KUNazov, DatPrihl, DatSkonc,
       TP, PP, Pobyt
  FROM system.zoznam;

-- Every inhabitant once: a temporary resident only when without permanent residence.
CREATE VIEW v_TlacZozn_TPP_Dist AS
SELECT Priezv, Meno, Rodeny, TitulPred, TitulZa, DatNar, MiestoNar,
       OkresNar, StatNar, Narodnost, Pohlavie, RodStav, DatZmRodStav, Trest,
       Svojpravny, COP, VydalOP, Vek, RC1, RC2,
       NazCObce, TrPor, CisDomu, NazUlica, CisOrien, CisOrienZn,
       CisByt, CisBytI, PCD, PSC, Obec, IdKU, KUNazov, DatPrihl, DatSkonc,
       TP, PP
  FROM system.zoznam
 WHERE Dist;


-- Migration statistics -------------------------------------------------------

-- Arrivals of the current permanent residents.
CREATE VIEW v_Obyv512_TP AS
SELECT o.Priezv, o.Meno, o.Rodeny,
       btrim(o.TitulPred) AS TitulPred,
       btrim(o.TitulZa) AS TitulZa,
       o.DatNar, o.MiestoNar, o.OkresNar, o.StatNar, o.ZahrNar, o.Pohlavie, o.RodStav,
       o.Narodnost,
       t.RC1, t.RC2,
       rpad(t.RC1, 6) || '/' || btrim(t.RC2) AS RC,
       t.DatPrihl AS ObyvDatPrihl,
       t.PrveTP, t.PrTP_Obec, t.PrTP_Okres, t.PrTP_Stat, t.PrTP_Zahr,
       CASE WHEN t.TP_Bez THEN (SELECT OcU_Obec()) ELSE a.Obec END AS NvTP_Obec,
       a.Okres AS NvTP_Okres,
       'Slovenská republika' AS NvTP_Stat,
       false AS NvTP_Zahr,
       t.Vzdel, t.Dovod, t.PorCis,
       'TP' AS Kartoteka,
       to_char(t.DatPrihl, 'MM') AS MM,
       extract(year FROM t.DatPrihl)::integer AS YYYY,
       t.DatPrihl
  FROM TP t
  LEFT JOIN Osoby o ON o.RC1 = t.RC1 AND o.RC2 = t.RC2
  LEFT JOIN v_Adresy a ON a.IdAdresa = t.IdAdresa;

-- A row counts as a migration when it is not a first residence, the district or
-- the municipality changed (trimmed; a missing name counts as empty) or the
-- previous residence was abroad, in year S or later; or when it is the first
-- residence of a person born abroad, in year C or later. S and C are the start
-- years of OcU (2012 and 2016 when not set). Departures abroad count from year S.
-- @begin v_TlacObyv512_All
CREATE VIEW v_TlacObyv512_All AS
WITH y AS (
    SELECT coalesce(max(substring(u.Obyv512_Od FROM '^\s*([0-9]+)')::integer), 2012) AS S,
           coalesce(max(substring(u.Obyv512Deti_Od FROM '^\s*([0-9]+)')::integer), 2016) AS C
      FROM OcU u
), r AS (
    SELECT x.Priezv, x.Meno, x.TitulPred, x.TitulZa, x.DatNar, x.MiestoNar, x.OkresNar,
           x.StatNar, x.ZahrNar, x.Pohlavie, x.RodStav, x.Narodnost, x.RC1, x.RC2, x.RC,
           x.ObyvDatPrihl, x.PrveTP, x.PrTP_Obec, x.PrTP_Okres, x.PrTP_Stat, x.PrTP_Zahr,
           x.NvTP_Obec, x.NvTP_Okres, x.NvTP_Stat, x.NvTP_Zahr, x.Vzdel, x.Dovod, x.PorCis,
           x.Kartoteka, x.MM, x.YYYY, x.DatPrihl
      FROM v_Obyv512_TP x
    UNION ALL
    SELECT u.Priezv, u.Meno, u.TitulPred, u.TitulZa, u.DatNar, u.MiestoNar, u.OkresNar,
           u.StatNar, u.ZahrNar, u.Pohlavie, u.RodStav, u.Narodnost, u.RC1, u.RC2, u.RC,
           u.DatPrihl, u.PrveTP, u.PrTP_Obec, u.PrTP_Okres, u.PrTP_Stat, u.PrTP_Zahr,
           u.Obec, u.Okres, 'Slovenská republika', false, u.Vzdel, u.Dovod, u.PorCis,
           'UM', u.MM, u.YYYY, u.DatPrihl
      FROM v_TlacVyradUM u
    UNION ALL
    SELECT v.Priezv, v.Meno, btrim(v.TitulPred), btrim(v.TitulZa), v.DatNar, v.MiestoNar,
           v.OkresNar, v.StatNar, v.ZahrNar, v.Pohlavie, v.RodStav, v.Narodnost, v.RC1, v.RC2,
           rpad(v.RC1, 6) || '/' || btrim(v.RC2),
           v.TP_DatPrihl, v.PrveTP, v.PrTP_Obec, v.PrTP_Okres, v.PrTP_Stat, v.PrTP_Zahr,
           v.TP_Obec, v.TP_Okres, 'Slovenská republika', false,
           v.Vzdel_Prist, v.Dovod_Prist, v.PorCis_Prist,
           'VP', to_char(v.TP_DatPrihl, 'MM'), extract(year FROM v.TP_DatPrihl)::integer,
           v.TP_DatPrihl
      FROM VyradTP v
)
SELECT r.Priezv, r.Meno, r.TitulPred, r.TitulZa, r.DatNar, r.MiestoNar, r.OkresNar,
       r.StatNar, r.ZahrNar, r.Pohlavie, r.RodStav, r.Narodnost, r.RC1, r.RC2, r.RC,
       r.ObyvDatPrihl, r.PrveTP, r.PrTP_Obec, r.PrTP_Okres, r.PrTP_Stat, r.PrTP_Zahr,
       r.NvTP_Obec, r.NvTP_Okres, r.NvTP_Stat, r.NvTP_Zahr, r.Vzdel, r.Dovod, r.PorCis,
       r.Kartoteka, r.MM, r.YYYY, r.DatPrihl
  FROM r CROSS JOIN y
 WHERE (r.PrveTP IS NOT TRUE
        AND (coalesce(btrim(r.NvTP_Okres), '') <> coalesce(btrim(r.PrTP_Okres), '')
             OR coalesce(btrim(r.NvTP_Obec), '') <> coalesce(btrim(r.PrTP_Obec), '')
             OR r.PrTP_Zahr)
        AND r.YYYY >= y.S)
    OR (r.PrveTP AND r.ZahrNar AND r.YYYY >= y.C)
UNION ALL
-- Departures abroad: the archived residence is the previous one.
SELECT w.Priezv, w.Meno, w.TitulPred, w.TitulZa, w.DatNar, w.MiestoNar, w.OkresNar,
       w.StatNar, w.ZahrNar, w.Pohlavie, w.RodStav, w.Narodnost, w.RC1, w.RC2, w.RC,
       w.ObyvDatPrihl, false, w.Obec, w.Okres, 'Slovenská republika', false,
       w.NvTP_Obec, w.NvTP_Okres, w.NvTP_Stat, w.NvTP_Zahr, w.Vzdel, w.Dovod, w.PorCis,
       'VO', w.MM, w.YYYY, w.DatPrihl
  FROM v_TlacVyradTP w CROSS JOIN y
 WHERE w.NvTP_Zahr AND w.YYYY >= y.S;
-- @end v_TlacObyv512_All


-- Registrations report ----------------------------------------------------------

CREATE VIEW v_Hlasenie AS
SELECT o.Priezv, o.Meno, o.Rodeny,
       btrim(o.TitulPred) AS TitulPred,
       btrim(o.TitulZa) AS TitulZa,
       o.DatNar, o.ZahrNar, o.MiestoNar, o.OkresNar, o.StatNar,
       Vek(o.DatNar, coalesce(o.DatUmr, current_date)) AS Vek,
       t.RC1, t.RC2,
       coalesce(t.PrveTP, false) AS PrveTP,
       t.PrveTPIdx,
       CASE WHEN t.TP_Bez IS NOT TRUE THEN a.NazCObce END AS NazCObce,
       CASE WHEN t.TP_Bez IS NOT TRUE THEN a.CisDomu END AS CisDomu,
       CASE WHEN t.TP_Bez IS NOT TRUE THEN a.NazUlica END AS NazUlica,
       CASE WHEN t.TP_Bez IS NOT TRUE
            THEN coalesce(a.CisOrien::text || coalesce(btrim(a.CisOrienZn), ''), '') END AS CisOrien,
       CASE WHEN t.TP_Bez IS NOT TRUE THEN t.CisByt END AS CisByt,
       a.Obec, a.Okres,
       t.DatPrihl, t.DatSkonc,
       coalesce(t.PrTP_Obec, '') AS PrTP_Obec,
       t.PrTP_Cast, t.PrTP_Ulica, t.PrTP_CisDomu, t.PrTP_CisOrien, t.PrTP_CisByt,
       t.PrTP_Okres, t.PrTP_Stat, t.PrTP_PSC, t.PrTP_Zahr,
       'TP' AS Tabulka
  FROM TP t
  LEFT JOIN Osoby o ON o.RC1 = t.RC1 AND o.RC2 = t.RC2
  LEFT JOIN v_Adresy a ON a.IdAdresa = t.IdAdresa
UNION ALL
SELECT w.Priezv, w.Meno, w.Rodeny, w.TitulPred, w.TitulZa,
       w.DatNar, w.ZahrNar, w.MiestoNar, w.OkresNar, w.StatNar,
       Vek(w.DatNar, coalesce(w.DatUmr, current_date)),
       w.RC1, w.RC2,
       coalesce(w.PrveTP, false), w.PrveTPIdx,
       w.NazCObce, w.CisDomu, w.NazUlica, w.CisOrien, w.CisByt, w.Obec, w.Okres,
       w.DatPrihl, w.DatSkonc,
       coalesce(w.PrTP_Obec, ''),
       w.PrTP_Cast, w.PrTP_Ulica, w.PrTP_CisDomu, w.PrTP_CisOrien, w.PrTP_CisByt,
       w.PrTP_Okres, w.PrTP_Stat, w.PrTP_PSC, w.PrTP_Zahr,
       'VyradTP'
  FROM v_TlacVyradTP w
UNION ALL
SELECT u.Priezv, u.Meno, u.Rodeny, u.TitulPred, u.TitulZa,
       u.DatNar, u.ZahrNar, u.MiestoNar, u.OkresNar, u.StatNar,
       Vek(u.DatNar, coalesce(u.DatUmr, current_date)),
       u.RC1, u.RC2,
       coalesce(u.PrveTP, false), u.PrveTPIdx,
       u.NazCObce, u.CisDomu, u.NazUlica, u.CisOrien, u.CisByt, u.Obec, u.Okres,
       u.DatPrihl, u.DatSkonc,
       coalesce(u.PrTP_Obec, ''),
       u.PrTP_Cast, u.PrTP_Ulica, u.PrTP_CisDomu, u.PrTP_CisOrien, u.PrTP_CisByt,
       u.PrTP_Okres, u.PrTP_Stat, u.PrTP_PSC, u.PrTP_Zahr,
       'VyradUM'
  FROM v_TlacVyradUM u;


-- Elections ---------------------------------------------------------------------

-- The voters' rows of both kinds (Karta): the citizens with permanent
-- residence, where a missing ObcanSR does not make a voter, and the foreigners
-- with their requests to vote. The four voter lists below choose from here, so
-- the person and the address are joined once and written once.
CREATE VIEW system.volici AS
SELECT CeleMeno(o.Priezv, o.Meno, o.TitulPred, o.TitulZa, 3) AS Pr_Meno,
       r.RC1, r.RC2,
       rpad(r.RC1, 6) || '/' || btrim(r.RC2) AS RC,
       r.TP_Bez,
       CASE WHEN r.TP_Bez THEN (SELECT OcU_Obec()) ELSE a.CObce_Obec END AS CObce_Obec,
       CASE WHEN r.TP_Bez IS NOT TRUE THEN a.CisDomu END AS CisDomu,
       CASE WHEN r.TP_Bez IS NOT TRUE THEN a.Adresa END AS Adresa,
       CASE WHEN r.TP_Bez IS NOT TRUE THEN a.TrPor END AS TrPor,
       CASE WHEN r.TP_Bez THEN '' ELSE a.NazUlica END AS NazUlica,
       CASE WHEN r.TP_Bez IS NOT TRUE THEN a.CisOrien END AS CisOrien,
       CASE WHEN r.TP_Bez IS NOT TRUE THEN a.CisOrienZn END AS CisOrienZn,
       CASE WHEN r.TP_Bez THEN '' ELSE a.NazCObce END AS NazCObce,
       CASE WHEN r.TP_Bez IS NOT TRUE THEN a.IdCObce END AS IdCObce,
       CASE WHEN r.TP_Bez IS NOT TRUE THEN a.IdUlice END AS IdUlice,
       CASE WHEN r.TP_Bez IS NOT TRUE THEN r.CisByt END AS CisByt,
       CASE WHEN r.TP_Bez IS NOT TRUE THEN udf_StrToInt(coalesce(btrim(r.CisByt), '')) END AS CisBytI,
       CASE WHEN r.TP_Bez IS NOT TRUE THEN r.IdAdresa END AS IdAdresa,
       CASE WHEN r.TP_Bez IS NOT TRUE THEN a.PSC END AS PSC,
       CASE WHEN r.TP_Bez IS NOT TRUE THEN a.PCD END AS PCD,
       a.Obec, a.Okres,
       o.Priezv, o.Meno, o.TitulPred, o.TitulZa, o.Rodeny, o.DatNar,
       coalesce(o.Svojpravny, true) AS Svojpravny,
       coalesce(o.Trest, 0::smallint) AS Trest,
       -- a citizen unless recorded otherwise; a foreigner unless recorded a citizen
       coalesce(o.ObcanSR, r.Karta = 'TP') AS ObcanSR,
       coalesce(o.ObcanEU, false) AS ObcanEU,
       r.Volby, r.VolbyEP, r.PrveVolbyEP,
       coalesce(a.Okrsok, 0::smallint) AS Okrsok,
       r.Karta,
       coalesce(r.NevoliEP, false) AS NevoliEP
  FROM (SELECT 'TP'::text AS Karta, t.RC1, t.RC2, t.TP_Bez, t.IdAdresa, t.CisByt,
               -- a citizen votes in every election, in European ones since 2004
               true AS Volby, true AS VolbyEP, '2004'::char(4) AS PrveVolbyEP, t.NevoliEP
          FROM TP t
        UNION ALL
        SELECT 'cTP', c.RC1, c.RC2, c.TP_Bez, c.IdAdresa, c.CisByt, c.Volby, c.VolbyEP, c.PrveVolbyEP, false
          FROM cTP c) r
  LEFT JOIN Osoby o ON o.RC1 = r.RC1 AND o.RC2 = r.RC2
  LEFT JOIN v_Adresy a ON a.IdAdresa = r.IdAdresa
 WHERE r.Karta = 'cTP' OR o.ObcanSR;

-- Citizens with permanent residence.
CREATE VIEW v_Volici_SR AS
SELECT Pr_Meno, RC1, RC2, RC, TP_Bez, CObce_Obec, CisDomu, Adresa, TrPor, NazUlica, CisOrien,
       CisOrienZn, NazCObce, IdCObce, IdUlice, CisByt, CisBytI, IdAdresa, PSC, PCD, Obec, Okres,
       Priezv, Meno, TitulPred, TitulZa, Rodeny, DatNar, Svojpravny, Trest, ObcanSR, ObcanEU,
       Okrsok, Karta, NevoliEP
  FROM system.volici
 WHERE Karta = 'TP';

CREATE VIEW v_Volici_Cudz AS
SELECT Pr_Meno, RC1, RC2, RC, TP_Bez, CObce_Obec, CisDomu, Adresa, TrPor, NazUlica, CisOrien,
       CisOrienZn, NazCObce, IdCObce, IdUlice, CisByt, CisBytI, IdAdresa, PSC, PCD, Obec, Okres,
       Priezv, Meno, TitulPred, TitulZa, Rodeny, DatNar, Svojpravny, Trest, ObcanSR, ObcanEU,
       Volby, VolbyEP, PrveVolbyEP, Okrsok, Karta
  FROM system.volici
 WHERE Karta = 'cTP';

-- Municipal elections: the citizens and the foreigners who asked to vote.
CREATE VIEW v_Volici_Komun AS
SELECT Pr_Meno, RC1, RC2, RC, TP_Bez, CObce_Obec, CisDomu, Adresa, TrPor,
       NazUlica, CisOrien, CisOrienZn, NazCObce, IdCObce, IdUlice, CisByt,
       CisBytI, IdAdresa, Obec, Okres, PSC, PCD, Priezv, Meno, TitulPred,
       TitulZa, Rodeny, DatNar, Svojpravny, Trest, ObcanSR, ObcanEU, Okrsok,
       Karta
  FROM system.volici
 WHERE Volby;

-- European Parliament: the citizens (first elections 2004) and the foreigners
-- who asked to vote in Slovakia.
CREATE VIEW v_Volici_EU AS
SELECT Pr_Meno, RC1, RC2, RC, TP_Bez, CObce_Obec, CisDomu, Adresa, TrPor,
       NazUlica, CisOrien, CisOrienZn, NazCObce, IdCObce, IdUlice, CisByt,
       CisBytI, IdAdresa, Obec, Okres, PSC, PCD, Priezv, Meno, TitulPred,
       TitulZa, Rodeny, DatNar, Svojpravny, Trest, ObcanSR, ObcanEU, Okrsok,
       PrveVolbyEP, Karta, NevoliEP
  FROM system.volici
 WHERE VolbyEP;

-- Voter cards with the address copied at issue. The part of the municipality is
-- matched by name for its sort order, as for the archived residences.
-- ROWID is the card's key as text (kind of election, its date in ISO form,
-- birth number: "1/2024-03-09/700101/0001"): it stays while the card is
-- written again, where the row's physical place (ctid) moves with each write.
-- @begin v_VPreukaz
CREATE VIEW v_VPreukaz AS
SELECT CeleMeno(v.Priezv, v.Meno, v.TitulPred, v.TitulZa, 3) AS Pr_Meno,
       v.RC1, v.RC2,
       rpad(v.RC1, 6) || '/' || btrim(v.RC2) AS RC,
       CASE WHEN v.TP_Bez THEN v.TP_Obec
            WHEN coalesce(btrim(v.TP_Cast), '') <> '' THEN v.TP_Cast
            ELSE v.TP_Obec END AS CObce_Obec,
       CASE WHEN v.TP_Bez IS NOT TRUE THEN v.TP_CisDomu END AS CisDomu,
       CASE WHEN v.TP_Bez IS NOT TRUE
            THEN btrim(coalesce(btrim(v.TP_Ulica), '') || ' ' || coalesce(v.TP_CisOrien::text, '')
                       || coalesce(btrim(v.TP_CisOrienZn), '')) END AS Adresa,
       coalesce(c.TrPor, 0::smallint) AS TrPor,
       coalesce(v.TP_Bez, false) AS TP_Bez,
       v.TP_Obec,
       CASE WHEN v.TP_Bez IS NOT TRUE THEN v.TP_Ulica END AS Ulica,
       CASE WHEN v.TP_Bez IS NOT TRUE THEN v.TP_CisOrien END AS CisOrien,
       CASE WHEN v.TP_Bez IS NOT TRUE THEN v.TP_CisOrienZn END AS CisOrienZn,
       CASE WHEN v.TP_Bez IS NOT TRUE THEN v.TP_Cast END AS TP_Cast,
       CASE WHEN v.TP_Bez IS NOT TRUE THEN v.TP_CisByt END AS TP_CisByt,
       CASE WHEN v.TP_Bez IS NOT TRUE THEN udf_StrToInt(coalesce(btrim(v.TP_CisByt), '')) END AS TP_CisBytI,
       CASE WHEN v.TP_Bez IS NOT TRUE THEN v.TP_PSC END AS TP_PSC,
       CASE WHEN v.TP_Bez IS NOT TRUE THEN v.TP_PCD END AS TP_PCD,
       v.TP_Okres, v.Okrsok, v.DruhVolby, v.DatumVolby, v.CisloPreukazu, v.DatumVydania,
       v.Priezv, v.Meno, v.Rodeny, v.TitulPred, v.TitulZa, v.DatNar, v.ObcanSR,
       concat_ws('/', v.DruhVolby, to_char(v.DatumVolby, 'YYYY-MM-DD'), v.RC1, v.RC2) AS ROWID
  FROM VPreukaz v
  LEFT JOIN (SELECT coalesce(NazCObce, '') AS NazCObce, min(TrPor) AS TrPor
               FROM CastiObc GROUP BY 1) c ON c.NazCObce = coalesce(v.TP_Cast, '');
-- @end v_VPreukaz
