-- Persons and residences as the client lists them: the address view they are
-- built on, the persons, the permanent and temporary residents, the
-- foreigners, the residents of both kinds, and the residence flags computed
-- from the tables.
--
-- Texts have char semantics: trailing blanks carry no meaning and are not kept.
-- A residence without an address (TP_Bez) shows the office's municipality in
-- CObce_Obec and no address of its own; a missing TP_Bez counts as False.

-- Addresses with the names of their street, part of the municipality,
-- municipality, post office, district and cadastral area.
-- The code-list names are a lookup by their keys (LATERAL ... LIMIT 1, never
-- pulled up into a plain join): the keys travel with the remote query, so a
-- read of one address fetches one row of each code list, in one round trip,
-- instead of whole lists, and a read of many addresses caches the few
-- distinct keys (Memoize). The code lists are unique on these keys, so the
-- lookup finds what a join found.
CREATE VIEW v_Adresy AS
SELECT a.IdAdresa,
       a.IdObce,
       a.IdCObce,
       coalesce(c.NazCObce, '')::char(40) AS NazCObce,
       c.TrPor,
       a.CisDomu,
       a.IdUlice,
       coalesce(u.NazUlica, '')::char(30) AS NazUlica,
       a.CisOrien,
       a.CisOrienZn,
       a.PCD,
       a.PSC,
       CASE WHEN trim(u.NazUlica) <> ''
            THEN rtrim(trim(u.NazUlica) || ' ' || coalesce(a.CisOrien::text, '')
                       || coalesce(trim(a.CisOrienZn), ''))
            ELSE ''
       END AS Adresa,
       l.NazPlS AS Obec,
       l.DPOSTA AS Posta,
       l.Okres,
       CASE WHEN trim(c.NazCObce) <> '' THEN c.NazCObce::char(50) ELSE l.NazPlS END AS CObce_Obec,
       a.Okrsok,
       a.IdKU,
       l.KUNazov
  FROM Adresy a
  LEFT JOIN Ulice u ON u.IdUlica = a.IdUlice
  LEFT JOIN CastiObc c ON c.IdCObce = a.IdCObce
  -- the municipality with its district, the post office and the cadastral
  -- area in one remote query: each part is one row or none, and the full
  -- joins on true put what was found into one row
  LEFT JOIN LATERAL (
      SELECT ob.NazPlS, ob.Okres, po.DPOSTA, ku.KUNazov
        FROM (SELECT lo.NazPlS, okr.NazSkS AS Okres
                FROM LinkToStatCis.Obce lo
                LEFT JOIN LinkToStatCis.Okresy okr ON okr.IdOkres = lo.IdOkres
               WHERE lo.IdObce = a.IdObce) ob
        FULL JOIN (SELECT lp.DPOSTA FROM LinkToStatCis.POSTY lp WHERE lp.PSC = a.PSC) po ON true
        FULL JOIN (SELECT lk.NazSkS AS KUNazov FROM LinkToStatCis.KatUz lk WHERE lk.IdKU = a.IdKU) ku ON true
       LIMIT 1) l ON true;

CREATE VIEW v_RO_Osoby AS
SELECT o.RC1,
       o.RC2,
       o.TitulPred,
       o.Meno,
       o.Priezv,
       o.TitulZa,
       o.Rodeny,
       CeleMeno(o.Priezv, o.Meno, o.TitulPred, o.TitulZa, 3) AS Pr_Meno,
       o.DatNar,
       o.TP,
       o.PP,
       o.ZP
  FROM Osoby o;

-- Permanent residents. The birth number shows the first part as stored
-- (six characters wide) and the second part trimmed.
CREATE VIEW v_TP AS
SELECT o.Pr_Meno,
       t.RC1,
       t.RC2,
       rpad(t.RC1, 6) || '/' || trim(t.RC2) AS RC,
       t.TP_Bez,
       CASE WHEN t.TP_Bez THEN (SELECT OcU_Obec()) ELSE a.CObce_Obec END AS CObce_Obec,
       CASE WHEN t.TP_Bez THEN NULL ELSE a.CisDomu END AS CisDomu,
       CASE WHEN t.TP_Bez THEN NULL ELSE a.Adresa END AS Adresa,
       CASE WHEN t.TP_Bez THEN NULL ELSE a.TrPor END AS TrPor,
       CASE WHEN t.TP_Bez THEN NULL ELSE a.NazUlica END AS NazUlica,
       CASE WHEN t.TP_Bez THEN NULL ELSE a.CisOrien END AS CisOrien,
       CASE WHEN t.TP_Bez THEN NULL ELSE a.CisOrienZn END AS CisOrienZn,
       CASE WHEN t.TP_Bez THEN NULL ELSE a.NazCObce END AS NazCObce,
       CASE WHEN t.TP_Bez THEN NULL ELSE a.IdCObce END AS IdCObce,
       CASE WHEN t.TP_Bez THEN NULL ELSE a.IdUlice END AS IdUlice,
       CASE WHEN t.TP_Bez THEN NULL ELSE t.CisByt END AS CisByt,
       CASE WHEN t.TP_Bez THEN NULL ELSE udf_StrToInt(coalesce(t.CisByt, '')) END AS CisBytI,
       CASE WHEN t.TP_Bez THEN NULL ELSE t.IdAdresa END AS IdAdresa,
       a.Obec,
       a.PSC,
       o.Priezv,
       o.Meno,
       o.TitulPred,
       o.TitulZa,
       o.DatNar,
       a.IdKU,
       a.KUNazov,
       Vek(o.DatNar, current_date) AS Vek,
       o.TP,
       o.PP,
       o.ZP
  FROM TP t
  LEFT JOIN v_RO_Osoby o ON o.RC1 = t.RC1 AND o.RC2 = t.RC2
  LEFT JOIN v_Adresy a ON a.IdAdresa = t.IdAdresa;

-- Foreigners with permanent residence, shown like the permanent residents.
CREATE VIEW v_cTP AS
SELECT o.Pr_Meno,
       c.RC1,
       c.RC2,
       rpad(c.RC1, 6) || '/' || trim(c.RC2) AS RC,
       c.TP_Bez,
       CASE WHEN c.TP_Bez THEN (SELECT OcU_Obec()) ELSE a.CObce_Obec END AS CObce_Obec,
       CASE WHEN c.TP_Bez THEN NULL ELSE a.CisDomu END AS CisDomu,
       CASE WHEN c.TP_Bez THEN NULL ELSE a.Adresa END AS Adresa,
       CASE WHEN c.TP_Bez THEN NULL ELSE a.TrPor END AS TrPor,
       CASE WHEN c.TP_Bez THEN NULL ELSE a.NazUlica END AS NazUlica,
       CASE WHEN c.TP_Bez THEN NULL ELSE a.CisOrien END AS CisOrien,
       CASE WHEN c.TP_Bez THEN NULL ELSE a.CisOrienZn END AS CisOrienZn,
       CASE WHEN c.TP_Bez THEN NULL ELSE a.NazCObce END AS NazCObce,
       CASE WHEN c.TP_Bez THEN NULL ELSE a.IdCObce END AS IdCObce,
       CASE WHEN c.TP_Bez THEN NULL ELSE a.IdUlice END AS IdUlice,
       CASE WHEN c.TP_Bez THEN NULL ELSE c.CisByt END AS CisByt,
       CASE WHEN c.TP_Bez THEN NULL ELSE udf_StrToInt(coalesce(c.CisByt, '')) END AS CisBytI,
       CASE WHEN c.TP_Bez THEN NULL ELSE c.IdAdresa END AS IdAdresa,
       a.Obec,
       a.PSC,
       o.Priezv,
       o.Meno,
       o.TitulPred,
       o.TitulZa,
       o.Rodeny,
       o.DatNar,
       Vek(o.DatNar, current_date) AS Vek,
       c.Volby,
       c.VolbyEP,
       c.VolObvSt,
       c.ZiadostDna,
       c.PrveVolbyEP
  FROM cTP c
  LEFT JOIN v_RO_Osoby o ON o.RC1 = c.RC1 AND o.RC2 = c.RC2
  LEFT JOIN v_Adresy a ON a.IdAdresa = c.IdAdresa;

-- Temporary residents; Nepl marks a residence whose end date has passed.
CREATE VIEW v_PP AS
SELECT o.Pr_Meno,
       p.RC1,
       p.RC2,
       rpad(p.RC1, 6) || '/' || trim(p.RC2) AS RC,
       a.CObce_Obec,
       a.CisDomu,
       a.Adresa,
       a.TrPor,
       a.NazUlica,
       a.CisOrien,
       a.CisOrienZn,
       p.PP_Do,
       coalesce(p.PP_Do < current_date, false) AS Nepl,
       a.NazCObce,
       a.IdCObce,
       a.IdUlice,
       p.CisByt,
       udf_StrToInt(coalesce(p.CisByt, '')) AS CisBytI,
       p.IdAdresa,
       a.Obec,
       a.PSC,
       o.Priezv,
       o.Meno,
       o.TitulPred,
       o.TitulZa,
       o.DatNar,
       a.IdKU,
       a.KUNazov,
       Vek(o.DatNar, current_date) AS Vek,
       o.TP,
       o.PP,
       o.ZP
  FROM PP p
  LEFT JOIN v_RO_Osoby o ON o.RC1 = p.RC1 AND o.RC2 = p.RC2
  LEFT JOIN v_Adresy a ON a.IdAdresa = p.IdAdresa;

-- Every residence of either kind and of the foreigners (Druh 'TP', 'PP',
-- 'cTP'), shown as v_TP shows a permanent one: the unions of residents below
-- read their rows here, so that the person and the address (with its
-- code-list names) are joined once for all kinds rather than once per kind.
-- A filter on Druh drops the other kinds when the query is planned; a read of
-- one person finds each kind's row through its (RC1, RC2) index.
CREATE VIEW system.pobyty AS
SELECT r.Druh,
       o.Pr_Meno,
       r.RC1,
       r.RC2,
       rpad(r.RC1, 6) || '/' || trim(r.RC2) AS RC,
       r.TP_Bez,
       CASE WHEN r.TP_Bez THEN (SELECT OcU_Obec()) ELSE a.CObce_Obec END AS CObce_Obec,
       CASE WHEN r.TP_Bez THEN NULL ELSE a.CisDomu END AS CisDomu,
       CASE WHEN r.TP_Bez THEN NULL ELSE a.Adresa END AS Adresa,
       CASE WHEN r.TP_Bez THEN NULL ELSE a.TrPor END AS TrPor,
       CASE WHEN r.TP_Bez THEN NULL ELSE a.NazUlica END AS NazUlica,
       CASE WHEN r.TP_Bez THEN NULL ELSE a.CisOrien END AS CisOrien,
       CASE WHEN r.TP_Bez THEN NULL ELSE a.CisOrienZn END AS CisOrienZn,
       CASE WHEN r.TP_Bez THEN NULL ELSE a.NazCObce END AS NazCObce,
       CASE WHEN r.TP_Bez THEN NULL ELSE r.CisByt END AS CisByt,
       CASE WHEN r.TP_Bez THEN NULL ELSE udf_StrToInt(coalesce(r.CisByt, '')) END AS CisBytI,
       CASE WHEN r.TP_Bez THEN NULL ELSE r.IdAdresa END AS IdAdresa,
       a.Obec,
       a.PSC,
       o.Priezv,
       o.Meno,
       o.TitulPred,
       o.TitulZa,
       o.DatNar,
       Vek(o.DatNar, current_date) AS Vek,
       o.TP,
       o.PP,
       o.ZP
  FROM (SELECT 'TP'::text AS Druh, t.RC1, t.RC2, t.TP_Bez, t.IdAdresa::integer AS IdAdresa, t.CisByt
          FROM TP t
        UNION ALL
        -- a temporary residence always has its address
        SELECT 'PP', p.RC1, p.RC2, false, p.IdAdresa, p.CisByt
          FROM PP p
        UNION ALL
        SELECT 'cTP', c.RC1, c.RC2, c.TP_Bez, c.IdAdresa, c.CisByt
          FROM cTP c) r
  LEFT JOIN v_RO_Osoby o ON o.RC1 = r.RC1 AND o.RC2 = r.RC2
  LEFT JOIN v_Adresy a ON a.IdAdresa = r.IdAdresa;

-- Residents of both kinds: a person with both residences appears twice.
CREATE VIEW v_TP_PP AS
SELECT DISTINCT Pr_Meno, RC1, RC2, RC, CObce_Obec, CisDomu, Adresa, TrPor, NazUlica, CisOrien,
       CisOrienZn, NazCObce, CisByt, IdAdresa, Obec, PSC, Priezv, Meno, TitulPred,
       TitulZa, DatNar, TP, PP, ZP
  FROM system.pobyty
 WHERE Druh IN ('TP', 'PP');

-- Every person with the residence flags as the residence tables have them.
CREATE VIEW v_TP_PP_ZP_Je AS
SELECT o.RC1,
       o.RC2,
       o.Priezv,
       o.Meno,
       o.TitulPred,
       o.TitulZa,
       o.DatNar,
       o.OtecRC1,
       o.OtecRC2,
       o.MatkaRC1,
       o.MatkaRC2,
       o.ManzRC1,
       o.ManzRC2,
       EXISTS (SELECT FROM TP t WHERE t.RC1 = o.RC1 AND t.RC2 = o.RC2) AS TP_Je,
       EXISTS (SELECT FROM PP p WHERE p.RC1 = o.RC1 AND p.RC2 = o.RC2) AS PP_Je,
       EXISTS (SELECT FROM ZP z WHERE z.RC1 = o.RC1 AND z.RC2 = o.RC2) AS ZP_Je,
       EXISTS (SELECT FROM cTP c WHERE c.RC1 = o.RC1 AND c.RC2 = o.RC2) AS cTP_Je
  FROM Osoby o;
