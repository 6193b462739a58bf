-- Lookup and list views: code lists, addresses, residents, archived residences
-- and users. The views of the persons (v_Adresy, v_RO_Osoby, v_TP, v_PP, v_cTP,
-- v_TP_PP, v_TP_PP_ZP_Je) come before these, in 20-persons.sql.
--
-- Shared forms:
--   RC          RC1 at its full width, "/", trimmed RC2
--   Pr_Meno     CeleMeno form 3
--   CisBytI     the flat number's leading digits, to sort flats numerically
--   "as text"   a number as text, empty when null
--   addressless a permanent residence with TP_Bez True: CObce_Obec carries the
--               municipality, the other address columns are null. TP_Bez null
--               counts as "has an address", as in the residence rules.
--   Nepl        the end date lies before today; False without an end date
-- Code-list tables are reached through the link; a row is valid while it has no
-- end date (DatKP null or blank). Views of the register's own rows look a name
-- up by its key (LATERAL ... LIMIT 1), as v_Adresy does, so that a read of one
-- row fetches one code-list row, not the whole list.


-- Code lists ----------------------------------------------------------------

CREATE VIEW v_StatCis_Kraje AS
SELECT k.idKraj, k.NazKraj, k.Akr
  FROM LinkToStatCis.Kraje k
 WHERE btrim(k.idKraj) <> '9'
   AND (k.DatKP IS NULL OR k.DatKP = '');

-- A district belongs to the region whose id is the first character of its own.
CREATE VIEW v_StatCis_Okresy AS
SELECT o.idOkres, o.NazSkS, o.Akr, k.IdKraj, k.NazKraj
  FROM LinkToStatCis.Okresy o
  LEFT JOIN LinkToStatCis.Kraje k ON k.IdKraj = left(o.IdOkres, 1)
 WHERE btrim(o.idOkres) <> '999'
   AND (o.DatKP IS NULL OR o.DatKP = '');

CREATE VIEW v_StatCis_Obce AS
SELECT ob.idObce, ob.NazPlS AS Obec, ob.PSC, ob.IdOkres, ok.NazSkS AS Okres
  FROM LinkToStatCis.Obce ob
  LEFT JOIN LinkToStatCis.Okresy ok ON ok.IdOkres = ob.IdOkres
 WHERE btrim(ob.idObce) <> '999999'
   AND (ob.DatKP IS NULL OR ob.DatKP = '');

CREATE VIEW v_StatCis_Obce_Detail AS
SELECT ob.IdObce, ob.NazPlS AS Obec, ob.NazPlN, ob.PSC, ob.IdOkres,
       ok.NazSkS AS Okres, ob.IdKraj, kr.NazSkS AS Kraj,
       CASE WHEN ob.Mesto1 = '1' THEN 'Mesto' ELSE 'Obec' END AS Statut,
       ob.Id2303, ob.IdMatr, vo.Popis, po.DPosta
  FROM LinkToStatCis.Obce ob
  LEFT JOIN LinkToStatCis.Okresy ok ON ok.IdOkres = ob.IdOkres
  LEFT JOIN LinkToStatCis.Kraje kr ON kr.IdKraj = ob.IdKraj
  LEFT JOIN LinkToStatCis.VelkObce vo ON vo.Id2303 = ob.Id2303
  LEFT JOIN LinkToStatCis.Posty po ON po.PSC = ob.PSC;

CREATE VIEW v_StatCis_KatUz AS
SELECT k.idKU, k.NazSkS, k.idObce, ob.NazSkS AS Obec, ob.IdOkres, ok.NazSkS AS Okres
  FROM LinkToStatCis.KatUz k
  LEFT JOIN (LinkToStatCis.Obce ob
             LEFT JOIN LinkToStatCis.Okresy ok ON ok.IdOkres = ob.IdOkres)
         ON ob.IdObce = k.IdObce
 WHERE btrim(k.idKU) NOT IN ('999999', '899999')
   AND (k.DatKP IS NULL OR k.DatKP = '');

CREATE VIEW v_StatCis_KatUz_idKU AS
SELECT k.idKU, k.IdObce
  FROM LinkToStatCis.KatUz k;

CREATE VIEW v_StatCis_Posty AS
SELECT p.PSC, p.DPOSTA
  FROM LinkToStatCis.Posty p;

CREATE VIEW v_StatCis_IdObcPSC AS
SELECT p.IdObcePSC, p.PSC
  FROM LinkToStatCis.IdObcPSC p;

CREATE VIEW v_StatCis_StatyOSN AS
SELECT s.idStat, s.NazPlS, s.NazSkS, s.Pozn, s.DatZP
  FROM LinkToStatCis.StatyOSN s
 WHERE s.DatKP IS NULL OR s.DatKP = '';


-- Addresses -----------------------------------------------------------------

CREATE VIEW v_Adresy_IdAdr AS
SELECT a.IdAdresa, a.PCD, a.IdCObce, a.IdUlice,
       coalesce(a.CisDomu::text, '') AS cSup,
       coalesce(a.CisOrien::text, '') AS cOrien,
       coalesce(btrim(a.CisOrienZn), '') AS cOrienZn,
       a.IdObce
  FROM Adresy a;

CREATE VIEW v_Adresy_WithKU AS
SELECT a.IdCObce, a.CisDomu,
       coalesce(a.CisDomu::text, '') AS cSup,
       coalesce(a.CisOrien::text, '') AS cOrien,
       coalesce(btrim(a.CisOrienZn), '') AS cOrienZn,
       a.IdKU,
       ku.NazSkS AS KUNazov
  FROM Adresy a
  LEFT JOIN LATERAL (SELECT k.NazSkS FROM LinkToStatCis.KatUz k
                      WHERE k.IdKU = a.IdKU LIMIT 1) ku ON true;

-- Everything as trimmed text, so that a new address compares field by field.
CREATE VIEW v_Adresy_exist AS
SELECT a.IdAdresa, a.IdObce, a.IdCObce,
       coalesce(btrim(a.PCD), '') AS PCD,
       coalesce(btrim(c.NazCObce), '') AS NazCObce,
       coalesce(a.CisDomu::text, '') AS CisDomu,
       a.IdUlice,
       coalesce(btrim(u.NazUlica), '') AS NazUlica,
       coalesce(a.CisOrien::text, '') AS CisOrien,
       coalesce(btrim(a.CisOrienZn), '') AS CisOrienZn,
       a.PSC,
       ob.NazPlS AS Obec
  FROM Adresy a
  LEFT JOIN Ulice u ON u.IdUlica = a.IdUlice
  LEFT JOIN CastiObc c ON c.IdCObce = a.IdCObce
  LEFT JOIN LATERAL (SELECT lo.NazPlS FROM LinkToStatCis.Obce lo
                      WHERE lo.IdObce = a.IdObce LIMIT 1) ob ON true;

-- Residents per address; the addressless ones are not at the office's address.
CREATE VIEW v_Adresy_Pocty AS
SELECT a.IdAdresa, a.IdObce, a.Obec, a.IdCObce, a.NazCObce, a.TrPor, a.CisDomu,
       a.IdUlice, a.NazUlica, a.CisOrien, a.CisOrienZn, a.PCD, a.PSC,
       coalesce(t.Pocet, 0) AS PocetTP,
       coalesce(p.Pocet, 0) AS PocetPP
  FROM v_Adresy a
  LEFT JOIN (SELECT TP.IdAdresa, count(*)::integer AS Pocet
               FROM TP
              WHERE TP.TP_Bez IS NOT TRUE
              GROUP BY TP.IdAdresa) t ON t.IdAdresa = a.IdAdresa
  LEFT JOIN (SELECT PP.IdAdresa, count(*)::integer AS Pocet
               FROM PP
              GROUP BY PP.IdAdresa) p ON p.IdAdresa = a.IdAdresa;

CREATE VIEW v_Ulice_CObce AS
SELECT u.IdUlica,
       coalesce(btrim(u.NazUlica), '') AS NazUlica,
       u.LenACO,
       coalesce(btrim(c.NazCObce), '') AS NazCObce
  FROM Ulice u
  LEFT JOIN CastiObc c ON c.IdCObce = u.IdCObce;

CREATE VIEW v_Casti_Obce AS
SELECT c.IdCObce, c.NazCObce, c.TrPor, c.cKU,
       ku.NazSkS,
       c.LenAKU,
       OcU_Mensiny() AS Mensiny,
       CASE WHEN OcU_Mensiny() THEN c.NazCObceMen ELSE '' END AS NazCObceMen
  FROM CastiObc c
  LEFT JOIN LATERAL (SELECT k.NazSkS FROM LinkToStatCis.KatUz k
                      WHERE k.IdKU = c.cKU LIMIT 1) ku ON true;

CREATE VIEW v_Okrsky AS
SELECT o.Okrsok, o.NazVolM, o.NazVolMMen,
       a.CObce_Obec, a.CisDomu, a.Adresa, a.TrPor, a.NazUlica, a.CisOrien, a.CisOrienZn,
       a.NazCObce, a.IdCObce, a.IdUlice, a.Obec, a.PSC, a.PCD, a.Okres,
       o.IdAdresa
  FROM Okrsky o
  LEFT JOIN v_Adresy a ON a.IdAdresa = o.IdAdresa;

-- Minority-language names fall back to the official ones when blank.
CREATE VIEW v_Okrsky_Men AS
SELECT o.Okrsok, o.NazVolM,
       CASE WHEN coalesce(btrim(o.NazVolMMen), '') <> '' THEN o.NazVolMMen ELSE o.NazVolM END AS NazVolM_Men,
       a.CisDomu, a.IdUlice,
       coalesce(u.NazUlica, '') AS NazUlica,
       CASE WHEN coalesce(btrim(u.NazUlicaMen), '') <> '' THEN u.NazUlicaMen
            ELSE coalesce(u.NazUlica, '') END AS NazUlica_Men,
       a.CisOrien, a.CisOrienZn, a.IdCObce,
       coalesce(c.NazCObce, '') AS NazCObce,
       CASE WHEN coalesce(btrim(c.NazCObceMen), '') <> '' THEN c.NazCObceMen
            ELSE coalesce(c.NazCObce, '') END AS NazCObce_Men,
       coalesce(ob.NazPlS, '') AS Obec,
       CASE WHEN btrim(m.NazovMen) <> '' THEN m.NazovMen
            ELSE coalesce(ob.NazPlS, '') END AS Obec_Men,
       a.PSC, a.PCD, o.IdAdresa
  FROM Okrsky o
  CROSS JOIN (SELECT coalesce(Obec_Men(), '') AS NazovMen) m
  LEFT JOIN Adresy a ON a.IdAdresa = o.IdAdresa
  LEFT JOIN Ulice u ON u.IdUlica = a.IdUlice
  LEFT JOIN CastiObc c ON c.IdCObce = a.IdCObce
  LEFT JOIN LATERAL (SELECT lo.NazPlS FROM LinkToStatCis.Obce lo
                      WHERE lo.IdObce = a.IdObce LIMIT 1) ob ON true;

-- The building card. The street and the cadastral area are those of the
-- building's first address (by orientation number and letter, as Budova_Ulica
-- and Budova_KatUz choose it), the entrances its orientation numbers in text
-- order (as Vchody lists them); computed here for all buildings at once rather
-- than by three lookups per building. The part's name comes from CastiObc
-- itself: the rows of v_Casti_Obce are its rows.
-- The municipality with its district and region and the first address's
-- cadastral area are one remote query, looked up by their keys once the first
-- address is chosen (as in v_Adresy): a card asks the link once, not once for
-- the municipality and once more for each address of the building, and a
-- list asks once per distinct pair of keys (Memoize).
CREATE VIEW v_Karta_Budovy AS
SELECT l.IdOkres, l.Okres, l.IdKraj, l.Kraj,
       l.NazPlS AS Obec,
       c.NazCObce,
       b.IdObce, b.IdCObce, b.CisDomu,
       coalesce(fa.NazUlica, '') AS NazUlica,
       coalesce(ve.Vchody, '') AS CisOrien,
       b.DrStavby, b.VlastnikR1, b.VlastnikR2, b.VlastnikR3, b.D_Ozn,
       coalesce(l.KUNazov, '') AS KUNazov,
       b.Parcely, b.C_Rozhod, b.D_Rozhod, b.V_Rozhod, b.Zm_CisDomu, b.CisDomuPrev,
       b.C_Kolaud, b.D_Kolaud, b.V_Kolaud, b.Pozn
  FROM Budovy b
  LEFT JOIN CastiObc c ON c.IdCObce = b.IdCObce
  LEFT JOIN (SELECT DISTINCT ON (a.IdCObce, a.CisDomu)
                    a.IdCObce, a.CisDomu, coalesce(u.NazUlica, '') AS NazUlica, a.IdAdresa
               FROM Adresy a
               LEFT JOIN Ulice u ON u.IdUlica = a.IdUlice
              ORDER BY a.IdCObce, a.CisDomu, a.CisOrien, a.CisOrienZn, a.IdAdresa) fa
         ON fa.IdCObce = b.IdCObce AND fa.CisDomu = b.CisDomu
  -- the first address's area by the address's own column, whose statistics
  -- let the lookups of a whole list be cached
  LEFT JOIN Adresy fk ON fk.IdAdresa = fa.IdAdresa
  -- each part is one row or none (the code lists are unique on these keys);
  -- the full join on true puts what was found into one row
  LEFT JOIN LATERAL (
      SELECT ob.NazPlS, ob.IdOkres, ob.Okres, ob.IdKraj, ob.Kraj, ku.KUNazov
        FROM (SELECT o.NazPlS, o.IdOkres, ok.NazSkS AS Okres, o.IdKraj, kr.NazSkS AS Kraj
                FROM LinkToStatCis.Obce o
                LEFT JOIN LinkToStatCis.Okresy ok ON ok.IdOkres = o.IdOkres
                LEFT JOIN LinkToStatCis.Kraje kr ON kr.IdKraj = o.IdKraj
               WHERE o.IdObce = b.IdObce) ob
        FULL JOIN (SELECT k.NazSkS AS KUNazov FROM LinkToStatCis.KatUz k WHERE k.IdKU = fk.IdKU) ku ON true
       LIMIT 1) l ON true
  LEFT JOIN (SELECT a.IdCObce, a.CisDomu,
                    string_agg(a.CisOrien::text || coalesce(btrim(a.CisOrienZn), ''), ', '
                               ORDER BY a.CisOrien::text, coalesce(btrim(a.CisOrienZn), '')) AS Vchody
               FROM Adresy a
              WHERE a.CisOrien IS NOT NULL
              GROUP BY a.IdCObce, a.CisDomu) ve
         ON ve.IdCObce = b.IdCObce AND ve.CisDomu = b.CisDomu;

-- The municipality's settings with their defaults, the office's address and
-- the municipality from the code lists.
-- @begin v_OcU
CREATE VIEW v_OcU AS
SELECT o.KodObce, o.vObci,
       coalesce(o.OkrskyDef, 0::smallint) AS OkrskyDef,
       coalesce(o.Obyv512_Od, '2012') AS Obyv512_Od,
       coalesce(o.Obyv512Deti_Od, '2016') AS Obyv512Deti_Od,
       coalesce(o.Mensiny, false) AS Mensiny,
       o.NazovMen, o.vObciMen, o.Starosta, o.Vybavuje,
       coalesce(o.SkoCis, false) AS SkoCis,
       coalesce(o.SkoNazT, 0::smallint) AS SkoNazT,
       coalesce(o.KodSkoZ, '') AS KodSkoZ,
       coalesce(o.SkoCudzB, false) AS SkoCudzB,
       CASE WHEN coalesce(o.SkoNazT, 0) = 0 THEN s.SNazov ELSE s.Nazov END AS ZS,
       a.IdAdresa IS NOT NULL AS AdrExist,
       o.IdAdresa,
       a.IdCObce, a.NazCObce, a.CisDomu, a.IdUlice, a.NazUlica, a.CisOrien, a.CisOrienZn,
       a.PSC, a.Posta, a.PCD,
       coalesce(o.BytCislo, false) AS BytCislo,
       d.Obec, d.IdOkres, d.Okres, d.IdKraj, d.Kraj, d.Statut, d.Id2303, d.IdMatr, d.Popis,
       d.PSC AS ObecPSC
  FROM OcU o
  LEFT JOIN v_Adresy a ON a.IdAdresa = o.IdAdresa
  -- by key, as in v_Adresy; a school code may repeat, so every match stays (OFFSET 0)
  LEFT JOIN LATERAL (SELECT * FROM v_StatCis_Obce_Detail od
                      WHERE od.IdObce = o.KodObce LIMIT 1) d ON true
  LEFT JOIN LATERAL (SELECT sk.SNazov, sk.Nazov FROM LinkToStatCis.skoly sk
                      WHERE sk.KodSko = o.KodSkoZ OFFSET 0) s ON true;
-- @end v_OcU


-- Residents -----------------------------------------------------------------

CREATE VIEW v_ZP AS
SELECT o.Pr_Meno, z.RC1, z.RC2,
       rpad(z.RC1, 6) || '/' || btrim(z.RC2) AS RC,
       z.Obec, z.Stat, z.PobytOd, z.PobytDo,
       o.TP,
       coalesce(z.PobytDo < current_date, false) AS Nepl,
       o.PP, o.ZP, o.TitulPred, o.Meno, o.Priezv, o.TitulZa,
       Vek(o.DatNar, current_date) AS Vek
  FROM ZP z
  LEFT JOIN v_RO_Osoby o ON o.RC1 = z.RC1 AND o.RC2 = z.RC2;

CREATE VIEW v_PP_Hromadne AS
SELECT o.Pr_Meno, p.RC1, p.RC2,
       rpad(p.RC1, 6) || '/' || btrim(p.RC2) AS RC,
       a.CObce_Obec, a.CisDomu, a.TrPor, a.NazUlica, a.CisOrien, a.CisOrienZn,
       p.DatPrihl, p.PP_Do,
       coalesce(p.PP_Do < current_date, false) AS Nepl,
       UlCOb_cDomu_cOrien(a.CObce_Obec, a.NazUlica, a.CisDomu, a.CisOrien, a.CisOrienZn) AS CastUl_cDomu,
       o.TitulPred, o.Meno, o.Priezv, o.TitulZa
  FROM PP p
  LEFT JOIN v_RO_Osoby o ON o.RC1 = p.RC1 AND o.RC2 = p.RC2
  LEFT JOIN v_Adresy a ON a.IdAdresa = p.IdAdresa;

CREATE VIEW v_RC_Pobyt AS
SELECT t.RC1, t.RC2, 'TP' AS Pobyt FROM TP t
UNION ALL
SELECT p.RC1, p.RC2, 'PP' AS Pobyt FROM PP p;

CREATE VIEW v_TP_PP_NoTP_Bez AS
SELECT DISTINCT Pr_Meno, RC1, RC2, RC, CObce_Obec, CisDomu, Adresa, TrPor, NazUlica,
       CisOrien, CisOrienZn, NazCObce, CisByt, CisBytI, IdAdresa, Obec, PSC,
       Priezv, Meno, TitulPred, TitulZa, DatNar, TP, PP, ZP
  FROM system.pobyty
 WHERE Druh = 'TP' AND TP_Bez IS NOT TRUE
    OR Druh = 'PP';

-- Every inhabitant once: a temporary resident only when without permanent residence.
CREATE VIEW v_TP_PP_Dist AS
SELECT DISTINCT Pr_Meno, RC1, RC2, RC, CObce_Obec, CisDomu, Adresa, TrPor, NazUlica,
       CisOrien, CisOrienZn, NazCObce, Obec, PSC,
       Priezv, Meno, TitulPred, TitulZa, TP, PP, ZP
  FROM system.pobyty
 WHERE Druh IN ('TP', 'PP')
   AND (Druh = 'TP' OR TP IS NOT TRUE);

-- As v_TP_PP_Dist, plus the foreigners who have no residence of a citizen.
CREATE VIEW v_TP_PP_cTP_Dist AS
SELECT DISTINCT Pr_Meno, RC1, RC2, RC, CObce_Obec, CisDomu, Adresa, TrPor, NazUlica,
       CisOrien, CisOrienZn, CisByt, CisBytI, NazCObce, Obec, PSC,
       Priezv, Meno, TitulPred, TitulZa, Vek, TP, PP, ZP
  FROM system.pobyty
 WHERE Druh = 'TP'
    OR Druh = 'PP' AND TP IS NOT TRUE
    OR Druh = 'cTP' AND TP IS NOT TRUE AND PP IS NOT TRUE AND ZP IS NOT TRUE;


-- Archived residences -------------------------------------------------------
-- The part of the municipality is matched by name (null counts as empty) for
-- its sort order, 0 when none matches. Names of parts are unique, but several
-- parts may have an empty name: one row per name, with the lowest sort order,
-- keeps every archived residence listed once.

CREATE VIEW v_VyradTP AS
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
       CASE WHEN v.TP_Bez IS NOT TRUE THEN v.TP_Ulica END AS Ulica,
       CASE WHEN v.TP_Bez IS NOT TRUE THEN v.TP_CisOrien END AS CisOrien,
       CASE WHEN v.TP_Bez IS NOT TRUE THEN v.TP_CisOrienZn END AS CisOrienZn,
       CASE WHEN v.TP_Bez IS NOT TRUE THEN v.TP_CisByt END AS CisByt,
       CASE WHEN v.TP_Bez IS NOT TRUE THEN udf_StrToInt(coalesce(btrim(v.TP_CisByt), '')) END AS CisBytI,
       v.TP_DatPrihl AS DatPrihl,
       v.TP_DatSkonc AS DatSkonc,
       Vek(v.DatNar, coalesce(v.DatUmr, current_date)) AS Vek,
       v.NvTP_Obec, v.NvTP_Cast, v.NvTP_CisDomu, v.NvTP_Ulica, v.NvTP_CisOrien
  FROM VyradTP v
  LEFT JOIN (SELECT coalesce(NazCObce, '') AS NazCObce, min(TrPor) AS TrPor
               FROM CastiObc GROUP BY 1) c ON c.NazCObce = coalesce(v.TP_Cast, '');

CREATE VIEW v_VyradUM AS
SELECT CeleMeno(v.Priezv, v.Meno, v.TitulPred, v.TitulZa, 3) AS Pr_Meno,
       v.RC1, v.RC2,
       rpad(v.RC1, 6) || '/' || btrim(v.RC2) AS RC,
       CASE WHEN v.TP_Bez THEN v.TP_Obec
            WHEN coalesce(btrim(v.TP_Cast), '') <> '' THEN v.TP_Cast
            ELSE v.TP_Obec END AS CObce_Obec,
       v.TP_CisDomu AS CisDomu,
       btrim(coalesce(btrim(v.TP_Ulica), '') || ' ' || coalesce(v.TP_CisOrien::text, '')
             || coalesce(btrim(v.TP_CisOrienZn), '')) AS Adresa,
       coalesce(c.TrPor, 0::smallint) AS TrPor,
       v.TP_Ulica AS Ulica,
       v.TP_CisOrien AS CisOrien,
       v.TP_CisOrienZn AS CisOrienZn,
       v.TP_CisByt AS CisByt,
       udf_StrToInt(coalesce(btrim(v.TP_CisByt), '')) AS CisBytI,
       Vek(v.DatNar, coalesce(v.DatUmr, current_date)) AS Vek,
       v.TP_DatPrihl AS DatPrihl,
       v.DatUmr AS DatSkonc
  FROM VyradUM v
  LEFT JOIN (SELECT coalesce(NazCObce, '') AS NazCObce, min(TrPor) AS TrPor
               FROM CastiObc GROUP BY 1) c ON c.NazCObce = coalesce(v.TP_Cast, '');

CREATE VIEW v_VyradPP AS
SELECT CeleMeno(v.Priezv, v.Meno, v.TitulPred, v.TitulZa, 3) AS Pr_Meno,
       v.RC1, v.RC2,
       rpad(v.RC1, 6) || '/' || btrim(v.RC2) AS RC,
       CASE WHEN coalesce(btrim(v.PP_Cast), '') <> '' THEN v.PP_Cast
            ELSE v.PP_Obec END AS CObce_Obec,
       v.PP_CisDomu AS CisDomu,
       btrim(coalesce(btrim(v.PP_Ulica), '') || ' ' || coalesce(v.PP_CisOrien::text, '')
             || coalesce(btrim(v.PP_CisOrienZn), '')) AS Adresa,
       coalesce(c.TrPor, 0::smallint) AS TrPor,
       v.PP_Ulica AS Ulica,
       v.PP_CisOrien AS CisOrien,
       v.PP_CisOrienZn AS CisOrienZn,
       v.PP_CisByt AS CisByt,
       udf_StrToInt(coalesce(btrim(v.PP_CisByt), '')) AS CisBytI,
       Vek(v.DatNar, coalesce(v.DatUmr, current_date)) AS Vek,
       v.PP_DatPrihl AS DatPrihl,
       v.PP_DatSkonc AS DatSkonc
  FROM VyradPP v
  LEFT JOIN (SELECT coalesce(NazCObce, '') AS NazCObce, min(TrPor) AS TrPor
               FROM CastiObc GROUP BY 1) c ON c.NazCObce = coalesce(v.PP_Cast, '');

CREATE VIEW v_VyradZP AS
SELECT CeleMeno(v.Priezv, v.Meno, v.TitulPred, v.TitulZa, 3) AS Pr_Meno,
       v.RC1, v.RC2,
       rpad(v.RC1, 6) || '/' || btrim(v.RC2) AS RC,
       v.ZP_Obec AS Obec,
       v.ZP_Stat AS Stat,
       Vek(v.DatNar, coalesce(v.DatUmr, current_date)) AS Vek,
       v.ZP_PobytOd AS DatPrihl,
       v.ZP_DatSkonc AS DatSkonc
  FROM VyradZP v;


-- Users ---------------------------------------------------------------------
-- Every user belongs to DB:Public (the PUBLIC pseudo-role). system.users has no
-- per-user lock flag yet, so Logins_Disabled is False.

CREATE VIEW v_Users AS
SELECT u.Name,
       u.logins_disabled AS Logins_Disabled,
       upper(u.Name) = 'ADSSYS' OR coalesce(g.IsAdmin, false) AS IsAdmin,
       upper(u.Name) = 'ADSSYS' OR coalesce(g.IsBackup, false) AS IsBackup,
       upper(u.Name) = 'ADSSYS' OR coalesce(g.IsPower, false) AS IsPower,
       true AS IsPublic
  FROM system.users u
  LEFT JOIN (SELECT m.user_name,
                    bool_or(m.group_name = 'DB:Admin') AS IsAdmin,
                    bool_or(m.group_name = 'DB:Backup') AS IsBackup,
                    bool_or(m.group_name = 'Power') AS IsPower
               FROM system.usergroupmembers m
              GROUP BY m.user_name) g ON g.user_name = u.Name;
