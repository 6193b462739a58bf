-- Residence tests used by the table rules, households, the legal representative
-- and the numbering of moving reports. Conventions as in 20-municipality.sql.

-- Is this the person's permanent address and flat? False for a residence without
-- an address (a temporary residence may then be anywhere), null when not found
-- or different. A null flat counts as empty.
CREATE FUNCTION udf_IdAdresaPP_TP(p_RC1 char(6), p_RC2 char(4), p_IdAdresa integer,
                                  p_CisByt char(3))
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN t.TP_Bez THEN false
                WHEN t.IdAdresa = p_IdAdresa
                 AND coalesce(t.CisByt, '') = coalesce(p_CisByt, '') THEN true
           END
      FROM TP t
     WHERE t.RC1 = p_RC1 AND t.RC2 = p_RC2
$$;

-- Is this the person's temporary address and flat? True or null.
CREATE FUNCTION udf_IdAdresaTP_PP(p_RC1 char(6), p_RC2 char(4), p_IdAdresa integer,
                                  p_CisByt char(3))
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN p.IdAdresa = p_IdAdresa
                 AND coalesce(p.CisByt, '') = coalesce(p_CisByt, '') THEN true
           END
      FROM PP p
     WHERE p.RC1 = p_RC1 AND p.RC2 = p_RC2
$$;

-- Has the person a permanent or temporary residence, by the flags of Osoby?
-- True or null. The answer of v_TP_PP (a row per residence, carrying the
-- person's flags) taken from the tables: the foreigner rules that ask must not
-- depend on the link to the code lists, which the view's addresses reach.
CREATE FUNCTION udf_TP_PP(p_RC1 char(6), p_RC2 char(4))
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN o.TP OR o.PP THEN true END
      FROM Osoby o
     WHERE o.RC1 = p_RC1 AND o.RC2 = p_RC2
       AND (EXISTS (SELECT FROM TP t WHERE t.RC1 = p_RC1 AND t.RC2 = p_RC2)
            OR EXISTS (SELECT FROM PP p WHERE p.RC1 = p_RC1 AND p.RC2 = p_RC2))
$$;

-- The representative's text from the person's name, the keys of the residence
-- rows found (all null: no residence, empty text), their TP_Bez flags and the
-- address. A residence without an address (TP_Bez) shows the municipality and
-- the post code only. Called by the print views, so open to their readers.
-- PL/pgSQL, one expression: a session prepares it once, where an SQL function
-- would be parsed again whenever a statement calling it is planned (most of a
-- clerk's read of one record is planning), and a printed list calls it per
-- row without running a query.
CREATE FUNCTION Zastupca_Text(p_Priezv char(36), p_Meno char(24), p_TitulPred char(10), p_TitulZa char(10),
                              p_TP_RC1 char(6), p_PP_RC1 char(6), p_cTP_RC1 char(6), p_TP_Bez boolean,
                              p_cTP_Bez boolean, p_NazUlica char(30), p_NazCObce char(40), p_CisDomu integer,
                              p_CisOrien integer, p_CisOrienZn char(1), p_PSC char(6), p_Obec char(50))
RETURNS bpchar
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
SET search_path = pg_catalog, public AS $$
BEGIN
    RETURN CASE WHEN p_TP_RC1 IS NULL AND p_PP_RC1 IS NULL AND p_cTP_RC1 IS NULL THEN ''
                ELSE btrim(CeleMeno(p_Priezv, p_Meno, p_TitulPred, p_TitulZa, 0)) || ', ' || btrim(
                     CASE WHEN coalesce(p_TP_Bez, p_cTP_Bez) IS NOT TRUE AND btrim(p_NazUlica) <> ''
                          THEN btrim(Ul_cDomu_cOrien(p_NazUlica, p_CisDomu, cOr_Zn(p_CisOrien, p_CisOrienZn)))
                               || CASE WHEN btrim(p_PSC) <> '' THEN ',' ELSE '' END || ' '
                               || coalesce(btrim(p_PSC), '') || '  ' || coalesce(btrim(p_Obec), '')
                          WHEN coalesce(p_TP_Bez, p_cTP_Bez) IS NOT TRUE AND btrim(p_NazCObce) <> ''
                          THEN btrim(p_NazCObce) || ' ' || coalesce(p_CisDomu::text, '')
                               || CASE WHEN btrim(p_PSC) <> '' THEN ',' ELSE '' END || ' '
                               || coalesce(btrim(p_PSC), '') || '  ' || coalesce(btrim(p_Obec), '')
                          -- neither street nor part; without an address no house number
                          ELSE coalesce(btrim(p_Obec), '') || ' '
                               || CASE WHEN coalesce(p_TP_Bez, p_cTP_Bez) THEN ''
                                       ELSE coalesce(p_CisDomu::text, '') END
                               || CASE WHEN btrim(p_PSC) <> '' THEN ',' ELSE '' END || coalesce(btrim(p_PSC), '')
                     END)
           END::bpchar;
END $$;
GRANT EXECUTE ON FUNCTION Zastupca_Text(char, char, char, char, char, char, char, boolean, boolean, char, char,
                                        integer, integer, char, char, char) TO PUBLIC;

-- The residence that stands for a person as a legal representative, by the
-- person's birth number: the permanent one; else the temporary one, unless
-- Osoby says permanent; else the foreigner's one, unless Osoby says any
-- residence (the one v_TP_PP_cTP_Dist lists). With consistent flags there is
-- one at most; otherwise this order decides. A row per person of Osoby, with
-- what Zastupca_Text needs but the municipality's name: each reader looks
-- that up through the link by IdObce itself, so that a printed list looks
-- each municipality up once (a lookup joined inside this view would go to the
-- link once per representative). udf_Zastupca and the print views read it.
CREATE VIEW system.zastupca AS
SELECT ro.RC1, ro.RC2, ro.Priezv, ro.Meno, ro.TitulPred, ro.TitulZa,
       rt.RC1 AS TP_RC1, rp.RC1 AS PP_RC1, rf.RC1 AS cTP_RC1, rt.TP_Bez, rf.TP_Bez AS cTP_Bez,
       ru.NazUlica, rc.NazCObce, ra.CisDomu, ra.CisOrien, ra.CisOrienZn, ra.PSC, ra.IdObce
  FROM Osoby ro
  LEFT JOIN TP rt ON rt.RC1 = ro.RC1 AND rt.RC2 = ro.RC2
  LEFT JOIN PP rp ON rp.RC1 = ro.RC1 AND rp.RC2 = ro.RC2
                 AND rt.RC1 IS NULL AND ro.TP IS NOT TRUE
  LEFT JOIN cTP rf ON rf.RC1 = ro.RC1 AND rf.RC2 = ro.RC2
                  AND rt.RC1 IS NULL AND rp.RC1 IS NULL
                  AND ro.TP IS NOT TRUE AND ro.PP IS NOT TRUE AND ro.ZP IS NOT TRUE
  LEFT JOIN Adresy ra ON ra.IdAdresa = coalesce(rt.IdAdresa, rp.IdAdresa, rf.IdAdresa)
  LEFT JOIN Ulice ru ON ru.IdUlica = ra.IdUlice
  LEFT JOIN CastiObc rc ON rc.IdCObce = ra.IdCObce;
-- The print views read it with their owner's rights; udf_Zastupca reads it with
-- its caller's, who may read every table behind it anyway.
GRANT SELECT ON system.zastupca TO PUBLIC;

-- Name and address of a legal representative, as printed on the forms:
-- "Ing. Ján Novák, PhD., Hlavná 1250/3a, 999 01  Horná Obec"; empty when the
-- person has no residence: the residence of system.zastupca, written by
-- Zastupca_Text. PL/pgSQL, so that a session plans the query once and not at
-- every call; the municipality's name is looked up by its key through the
-- link, not at all without an address.
CREATE FUNCTION udf_Zastupca(p_RC1 char(6), p_RC2 char(4))
RETURNS char(100)
LANGUAGE plpgsql STABLE PARALLEL RESTRICTED
SET search_path = pg_catalog, public AS $$
BEGIN
    RETURN coalesce(
        (SELECT Zastupca_Text(z.Priezv, z.Meno, z.TitulPred, z.TitulZa, z.TP_RC1, z.PP_RC1, z.cTP_RC1,
                              z.TP_Bez, z.cTP_Bez, z.NazUlica, z.NazCObce, z.CisDomu, z.CisOrien,
                              z.CisOrienZn, z.PSC, rob.NazPlS)
           FROM system.zastupca z
           LEFT JOIN LATERAL (SELECT ob.NazPlS FROM LinkToStatCis.Obce ob
                               WHERE ob.IdObce = z.IdObce AND z.IdObce IS NOT NULL LIMIT 1) rob ON true
          WHERE z.RC1 = p_RC1 AND z.RC2 = p_RC2),
        '');
END $$;

-- Oldest resident of a flat (earliest date of birth; then by name and birth
-- number, as the views' rows sort). A null flat counts as empty, so the houses
-- without flat numbers are found; residences without an address are never
-- found. Read from the tables, so that the address and the flat find the
-- residences through their address index: the views hide the address of an
-- addressless residence behind an expression, and a union of both kinds
-- compares smallint with integer ids and would be built whole.
CREATE FUNCTION udf_Najstarsi_TP(p_IdAdresa integer, p_CisByt char(3))
RETURNS char(80)
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT coalesce(
        (SELECT o.Pr_Meno
           FROM TP t
           LEFT JOIN (SELECT RC1, RC2, DatNar, CeleMeno(Priezv, Meno, TitulPred, TitulZa, 3) AS Pr_Meno
                        FROM Osoby) o ON o.RC1 = t.RC1 AND o.RC2 = t.RC2
          WHERE t.IdAdresa = p_IdAdresa AND t.TP_Bez IS NOT TRUE
            AND coalesce(t.CisByt, '') = coalesce(p_CisByt, '')
          ORDER BY o.DatNar, o.Pr_Meno, t.RC1, t.RC2
          LIMIT 1),
        '')
$$;

CREATE FUNCTION udf_Najstarsi_PP(p_IdAdresa integer, p_CisByt char(3))
RETURNS char(80)
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT coalesce(
        (SELECT o.Pr_Meno
           FROM PP p
           LEFT JOIN (SELECT RC1, RC2, DatNar, CeleMeno(Priezv, Meno, TitulPred, TitulZa, 3) AS Pr_Meno
                        FROM Osoby) o ON o.RC1 = p.RC1 AND o.RC2 = p.RC2
          WHERE p.IdAdresa = p_IdAdresa
            AND coalesce(p.CisByt, '') = coalesce(p_CisByt, '')
          ORDER BY o.DatNar, o.Pr_Meno, p.RC1, p.RC2
          LIMIT 1),
        '')
$$;

CREATE FUNCTION udf_Najstarsi_TP_PP(p_IdAdresa integer, p_CisByt char(3))
RETURNS char(80)
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT coalesce(
        (SELECT o.Pr_Meno
           FROM (SELECT t.RC1, t.RC2 FROM TP t
                  WHERE t.IdAdresa = p_IdAdresa AND t.TP_Bez IS NOT TRUE
                    AND coalesce(t.CisByt, '') = coalesce(p_CisByt, '')
                 UNION ALL
                 SELECT p.RC1, p.RC2 FROM PP p
                  WHERE p.IdAdresa = p_IdAdresa
                    AND coalesce(p.CisByt, '') = coalesce(p_CisByt, '')) r
           LEFT JOIN (SELECT RC1, RC2, DatNar, CeleMeno(Priezv, Meno, TitulPred, TitulZa, 3) AS Pr_Meno
                        FROM Osoby) o ON o.RC1 = r.RC1 AND o.RC2 = r.RC2
          ORDER BY o.DatNar, o.Pr_Meno, r.RC1, r.RC2
          LIMIT 1),
        '')
$$;

-- Arrivals and departures share one numbering per calendar year: one more than
-- the highest number of the year in the current and the archived records.
-- A registration takes its number and stores it in one transaction; the
-- year's numbering lock (advisory, class 21072, the year as key) is held until
-- that transaction ends and the highest numbers are read after it is granted,
-- so two registrations never get the same number while registrations of other
-- years go on. Each maximum is one step down an index on (year, number).
CREATE FUNCTION Get_New_Stahov_PorCis(p_Datum date)
RETURNS integer
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    y numeric := extract(year FROM p_Datum);
    n integer;
BEGIN
    PERFORM pg_advisory_xact_lock(21072, y::integer);
    SELECT greatest(0,
               (SELECT max(t.PorCis) FROM TP t WHERE extract(year FROM t.DatPrihl) = y),
               (SELECT max(v.PorCis_Prist) FROM VyradTP v WHERE extract(year FROM v.TP_DatPrihl) = y),
               (SELECT max(v.PorCis_Odst) FROM VyradTP v WHERE extract(year FROM v.TP_DatSkonc) = y),
               (SELECT max(u.PorCis) FROM VyradUM u WHERE extract(year FROM u.TP_DatPrihl) = y)) + 1
      INTO n;
    RETURN n;
END $$;
