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
-- "Ing. Ján Novák, PhD., Hlavná 1250/3a, 999 01  Horná Obec", for every
-- person with a residence. The one place that builds this text: udf_Zastupca
-- reads one person's row of it; v_TlacTP, v_TlacPP and v_TlacZP join it by the
-- representative's birth number. A person without a residence has no row, and
-- the text is then empty.
-- The residence is the one v_TP_PP_cTP_Dist lists for the person: the
-- permanent one; else the temporary one, unless Osoby says permanent; else the
-- foreigner's one, unless Osoby says any residence. With consistent flags there
-- is one at most; otherwise this order decides. (The residence tables refer to
-- Osoby, so every residence has its person.)
-- A single SQL query, STABLE and not STRICT, so that the planner inlines it
-- and joins it like a view: by index for one person, at once for a whole
-- list. The municipality's name is looked up by its key through the link (the
-- few distinct keys of a list are cached), and not at all without an address.
-- Granted to everyone: it reads with the caller's own rights.
CREATE FUNCTION Zastupcovia()
RETURNS TABLE (RC1 char(6), RC2 char(4), Zastupca bpchar)
LANGUAGE sql STABLE PARALLEL RESTRICTED AS $$
    SELECT ro.RC1, ro.RC2,
           (btrim(CeleMeno(ro.Priezv, ro.Meno, ro.TitulPred, ro.TitulZa, 0)) || ', ' || btrim(
                CASE WHEN btrim(rx.NazUlica) <> ''
                     THEN btrim(Ul_cDomu_cOrien(rx.NazUlica, rx.CisDomu, cOr_Zn(rx.CisOrien, rx.CisOrienZn)))
                          || rx.Sep || ' ' || rx.PSC || '  ' || rx.Obec
                     WHEN btrim(rx.NazCObce) <> ''
                     THEN btrim(rx.NazCObce) || ' ' || coalesce(rx.CisDomu::text, '')
                          || rx.Sep || ' ' || rx.PSC || '  ' || rx.Obec
                     ELSE rx.Obec || ' ' || coalesce(rx.CisDomu::text, '') || rx.Sep || rx.PSC
                END))::bpchar
      FROM Osoby ro
      LEFT JOIN TP rt ON rt.RC1 = ro.RC1 AND rt.RC2 = ro.RC2
      LEFT JOIN PP rp ON rp.RC1 = ro.RC1 AND rp.RC2 = ro.RC2
                     AND rt.RC1 IS NULL AND ro.TP IS NOT TRUE
      LEFT JOIN cTP rf ON rf.RC1 = ro.RC1 AND rf.RC2 = ro.RC2
                      AND rt.RC1 IS NULL AND rp.RC1 IS NULL
                      AND ro.TP IS NOT TRUE AND ro.PP IS NOT TRUE AND ro.ZP IS NOT TRUE
      LEFT JOIN Adresy ra ON ra.IdAdresa = coalesce(rt.IdAdresa, rp.IdAdresa, rf.IdAdresa)
      LEFT JOIN Ulice ru ON ru.IdUlica = ra.IdUlice
      LEFT JOIN CastiObc rc ON rc.IdCObce = ra.IdCObce
      LEFT JOIN LATERAL (SELECT ob.NazPlS FROM LinkToStatCis.Obce ob
                          WHERE ob.IdObce = ra.IdObce AND ra.IdObce IS NOT NULL LIMIT 1) rob ON true
      CROSS JOIN LATERAL (
          SELECT CASE WHEN coalesce(rt.TP_Bez, rf.TP_Bez) THEN NULL ELSE ru.NazUlica END AS NazUlica,
                 CASE WHEN coalesce(rt.TP_Bez, rf.TP_Bez) THEN NULL ELSE rc.NazCObce END AS NazCObce,
                 CASE WHEN coalesce(rt.TP_Bez, rf.TP_Bez) THEN NULL ELSE ra.CisDomu END AS CisDomu,
                 CASE WHEN coalesce(rt.TP_Bez, rf.TP_Bez) THEN NULL ELSE ra.CisOrien END AS CisOrien,
                 CASE WHEN coalesce(rt.TP_Bez, rf.TP_Bez) THEN NULL ELSE ra.CisOrienZn END AS CisOrienZn,
                 coalesce(btrim(ra.PSC), '') AS PSC,
                 CASE WHEN btrim(ra.PSC) <> '' THEN ',' ELSE '' END AS Sep,
                 coalesce(btrim(rob.NazPlS), '') AS Obec) rx
     WHERE rt.RC1 IS NOT NULL OR rp.RC1 IS NOT NULL OR rf.RC1 IS NOT NULL
$$;
GRANT EXECUTE ON FUNCTION Zastupcovia() TO PUBLIC;

CREATE FUNCTION udf_Zastupca(p_RC1 char(6), p_RC2 char(4))
RETURNS char(100)
LANGUAGE sql STABLE PARALLEL RESTRICTED AS $$
    SELECT coalesce((SELECT z.Zastupca FROM Zastupcovia() z WHERE z.RC1 = p_RC1 AND z.RC2 = p_RC2), '')
$$;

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
