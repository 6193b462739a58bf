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

-- Name and address of a legal representative, as printed on the forms:
-- "Ing. Ján Novák, PhD., Hlavná 1250/3a, 999 01  Horná Obec".
-- The residence is the one v_TP_PP_cTP_Dist lists for the person: the
-- permanent one; else the temporary one, unless Osoby says permanent; else the
-- foreigner's one, unless Osoby says any residence. With consistent flags there
-- is one at most; otherwise this order decides. Read from the tables, with the
-- municipality's name fetched by its code (v_TlacTP, v_TlacPP and v_TlacZP
-- join the same rows for all their persons at once).
CREATE FUNCTION udf_Zastupca(p_RC1 char(6), p_RC2 char(4))
RETURNS char(100)
LANGUAGE plpgsql STABLE PARALLEL RESTRICTED AS $$
DECLARE
    r      record;
    obec   text;
    psc    text;
    sep    text;
    adresa text;
BEGIN
    SELECT o.Priezv, o.Meno, o.TitulPred, o.TitulZa, a.IdObce, a.PSC,
           CASE WHEN bez.TP_Bez THEN NULL ELSE u.NazUlica END AS NazUlica,
           CASE WHEN bez.TP_Bez THEN NULL ELSE c.NazCObce END AS NazCObce,
           CASE WHEN bez.TP_Bez THEN NULL ELSE a.CisDomu END AS CisDomu,
           CASE WHEN bez.TP_Bez THEN NULL ELSE a.CisOrien END AS CisOrien,
           CASE WHEN bez.TP_Bez THEN NULL ELSE a.CisOrienZn END AS CisOrienZn
      INTO r
      FROM (SELECT p_RC1 AS RC1, p_RC2 AS RC2) k
      LEFT JOIN Osoby o ON o.RC1 = k.RC1 AND o.RC2 = k.RC2
      LEFT JOIN TP t ON t.RC1 = k.RC1 AND t.RC2 = k.RC2
      LEFT JOIN PP p ON p.RC1 = k.RC1 AND p.RC2 = k.RC2
                    AND t.RC1 IS NULL AND o.TP IS NOT TRUE
      LEFT JOIN cTP f ON f.RC1 = k.RC1 AND f.RC2 = k.RC2
                     AND t.RC1 IS NULL AND p.RC1 IS NULL
                     AND o.TP IS NOT TRUE AND o.PP IS NOT TRUE AND o.ZP IS NOT TRUE
      CROSS JOIN LATERAL (SELECT coalesce(t.TP_Bez, f.TP_Bez) AS TP_Bez) bez
      LEFT JOIN Adresy a ON a.IdAdresa = coalesce(t.IdAdresa, p.IdAdresa, f.IdAdresa)
      LEFT JOIN Ulice u ON u.IdUlica = a.IdUlice
      LEFT JOIN CastiObc c ON c.IdCObce = a.IdCObce
     WHERE t.RC1 IS NOT NULL OR p.RC1 IS NOT NULL OR f.RC1 IS NOT NULL;
    IF NOT FOUND THEN
        RETURN '';
    END IF;
    IF r.IdObce IS NOT NULL THEN
        obec := (SELECT ob.NazPlS FROM LinkToStatCis.Obce ob WHERE ob.IdObce = r.IdObce LIMIT 1);
    END IF;

    psc := coalesce(trim(r.PSC), '');
    sep := CASE WHEN psc <> '' THEN ',' ELSE '' END;
    IF trim(r.NazUlica) <> '' THEN
        adresa := trim(Ul_cDomu_cOrien(r.NazUlica, r.CisDomu, cOr_Zn(r.CisOrien, r.CisOrienZn)))
                  || sep || ' ' || psc || '  ' || coalesce(trim(obec), '');
    ELSIF trim(r.NazCObce) <> '' THEN
        adresa := trim(r.NazCObce) || ' ' || coalesce(r.CisDomu::text, '')
                  || sep || ' ' || psc || '  ' || coalesce(trim(obec), '');
    ELSE
        adresa := coalesce(trim(obec), '') || ' ' || coalesce(r.CisDomu::text, '')
                  || sep || psc;
    END IF;

    RETURN trim(CeleMeno(r.Priezv, r.Meno, r.TitulPred, r.TitulZa, 0)) || ', ' || trim(adresa);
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
LANGUAGE plpgsql AS $$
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
