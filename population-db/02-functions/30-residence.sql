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
CREATE FUNCTION udf_Zastupca(p_RC1 char(6), p_RC2 char(4))
RETURNS char(100)
LANGUAGE plpgsql STABLE PARALLEL RESTRICTED AS $$
DECLARE
    r      record;
    psc    text;
    sep    text;
    adresa text;
BEGIN
    SELECT v.Priezv, v.Meno, v.TitulPred, v.TitulZa, v.NazUlica, v.NazCObce,
           v.CisDomu, v.CisOrien, v.CisOrienZn, v.PSC, v.Obec
      INTO r
      FROM v_TP_PP_cTP_Dist v
     WHERE v.RC1 = p_RC1 AND v.RC2 = p_RC2
     LIMIT 1;
    IF NOT FOUND THEN
        RETURN '';
    END IF;

    psc := coalesce(trim(r.PSC), '');
    sep := CASE WHEN psc <> '' THEN ',' ELSE '' END;
    IF trim(r.NazUlica) <> '' THEN
        adresa := trim(Ul_cDomu_cOrien(r.NazUlica, r.CisDomu, cOr_Zn(r.CisOrien, r.CisOrienZn)))
                  || sep || ' ' || psc || '  ' || coalesce(trim(r.Obec), '');
    ELSIF trim(r.NazCObce) <> '' THEN
        adresa := trim(r.NazCObce) || ' ' || coalesce(r.CisDomu::text, '')
                  || sep || ' ' || psc || '  ' || coalesce(trim(r.Obec), '');
    ELSE
        adresa := coalesce(trim(r.Obec), '') || ' ' || coalesce(r.CisDomu::text, '')
                  || sep || psc;
    END IF;

    RETURN trim(CeleMeno(r.Priezv, r.Meno, r.TitulPred, r.TitulZa, 0)) || ', ' || trim(adresa);
END $$;

-- Oldest resident of a flat (earliest date of birth). A null flat counts as
-- empty, so the houses without flat numbers are found; residences without an
-- address have a null IdAdresa in the views and never match.
CREATE FUNCTION udf_Najstarsi_TP(p_IdAdresa integer, p_CisByt char(3))
RETURNS char(80)
LANGUAGE plpgsql STABLE PARALLEL RESTRICTED AS $$
BEGIN
    RETURN coalesce(
        (SELECT v.Pr_Meno FROM v_TP v
          WHERE v.IdAdresa = p_IdAdresa
            AND coalesce(v.CisByt, '') = coalesce(p_CisByt, '')
          ORDER BY v.DatNar, v.Pr_Meno, v.RC1, v.RC2
          LIMIT 1),
        '');
END $$;

CREATE FUNCTION udf_Najstarsi_PP(p_IdAdresa integer, p_CisByt char(3))
RETURNS char(80)
LANGUAGE plpgsql STABLE PARALLEL RESTRICTED AS $$
BEGIN
    RETURN coalesce(
        (SELECT v.Pr_Meno FROM v_PP v
          WHERE v.IdAdresa = p_IdAdresa
            AND coalesce(v.CisByt, '') = coalesce(p_CisByt, '')
          ORDER BY v.DatNar, v.Pr_Meno, v.RC1, v.RC2
          LIMIT 1),
        '');
END $$;

CREATE FUNCTION udf_Najstarsi_TP_PP(p_IdAdresa integer, p_CisByt char(3))
RETURNS char(80)
LANGUAGE plpgsql STABLE PARALLEL RESTRICTED AS $$
BEGIN
    RETURN coalesce(
        (SELECT v.Pr_Meno FROM v_TP_PP v
          WHERE v.IdAdresa = p_IdAdresa
            AND coalesce(v.CisByt, '') = coalesce(p_CisByt, '')
          ORDER BY v.DatNar, v.Pr_Meno, v.RC1, v.RC2
          LIMIT 1),
        '');
END $$;

-- Arrivals and departures share one numbering per calendar year: one more than
-- the highest number of the year in the current and the archived records.
CREATE FUNCTION Get_New_Stahov_PorCis(p_Datum date)
RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    WITH y AS (
        SELECT make_date(extract(year FROM p_Datum)::integer, 1, 1) AS od,
               make_date(extract(year FROM p_Datum)::integer + 1, 1, 1) AS pred
    )
    SELECT greatest(0,
               (SELECT max(t.PorCis) FROM TP t, y
                 WHERE t.DatPrihl >= y.od AND t.DatPrihl < y.pred),
               (SELECT max(v.PorCis_Prist) FROM VyradTP v, y
                 WHERE v.TP_DatPrihl >= y.od AND v.TP_DatPrihl < y.pred),
               (SELECT max(v.PorCis_Odst) FROM VyradTP v, y
                 WHERE v.TP_DatSkonc >= y.od AND v.TP_DatSkonc < y.pred),
               (SELECT max(u.PorCis) FROM VyradUM u, y
                 WHERE u.TP_DatPrihl >= y.od AND u.TP_DatPrihl < y.pred)) + 1
$$;
