-- The municipality's own settings (the single OcU row), the electoral district
-- of an address, and what the building card shows of a building.
-- Readers are STABLE. Those over tables are single SQL queries; those over views
-- are PL/pgSQL, because the views are created after the functions and a SQL body
-- is resolved at creation. Those that need a name from the code lists read their
-- own rows first and then fetch the one code-list row by its key (PL/pgSQL, two
-- steps), so that the key travels with the remote query: a join with a linked
-- table, as v_Adresy makes it, fetches the whole list on every call. The code
-- lists are unique on their keys, so the lookup finds what the join found.
-- Readers of the code lists stay PARALLEL RESTRICTED: the link must not be used
-- from a parallel worker.
-- Parameters carry the prefix p_ so that they never resolve to a column.

CREATE FUNCTION OcU_IdAdresa()
RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT coalesce((SELECT u.IdAdresa FROM OcU u LIMIT 1), 0)
$$;

CREATE FUNCTION OcU_Mensiny()
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT coalesce((SELECT u.Mensiny FROM OcU u LIMIT 1), false)
$$;

CREATE FUNCTION Obec_Men()
RETURNS char(50)
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT coalesce((SELECT u.NazovMen FROM OcU u LIMIT 1), '')
$$;

-- Obec and Okres of the office's address, as v_Adresy shows them.
CREATE FUNCTION OcU_Obec()
RETURNS char(50)
LANGUAGE plpgsql STABLE PARALLEL RESTRICTED
SET search_path = pg_catalog, public AS $$
DECLARE
    v_IdObce char(6);
BEGIN
    SELECT a.IdObce INTO v_IdObce FROM Adresy a WHERE a.IdAdresa = OcU_IdAdresa() LIMIT 1;
    IF NOT FOUND THEN
        RETURN NULL;
    END IF;
    RETURN (SELECT o.NazPlS FROM LinkToStatCis.Obce o WHERE o.IdObce = v_IdObce LIMIT 1);
END $$;

CREATE FUNCTION OcU_Okres()
RETURNS char(24)
LANGUAGE plpgsql STABLE PARALLEL RESTRICTED
SET search_path = pg_catalog, public AS $$
DECLARE
    v_IdObce char(6);
BEGIN
    SELECT a.IdObce INTO v_IdObce FROM Adresy a WHERE a.IdAdresa = OcU_IdAdresa() LIMIT 1;
    IF NOT FOUND THEN
        RETURN NULL;
    END IF;
    RETURN (SELECT ok.NazSkS
              FROM LinkToStatCis.Obce o
              JOIN LinkToStatCis.Okresy ok ON ok.IdOkres = o.IdOkres
             WHERE o.IdObce = v_IdObce
             LIMIT 1);
END $$;

-- By the municipality code, from the valid code-list rows.
CREATE FUNCTION AktObec()
RETURNS char(50)
LANGUAGE plpgsql STABLE PARALLEL RESTRICTED
SET search_path = pg_catalog, public AS $$
BEGIN
    RETURN (SELECT o.Obec FROM v_StatCis_Obce o
             WHERE o.idObce = (SELECT u.KodObce FROM OcU u LIMIT 1) LIMIT 1);
END $$;

CREATE FUNCTION AktOkres()
RETURNS char(24)
LANGUAGE plpgsql STABLE PARALLEL RESTRICTED
SET search_path = pg_catalog, public AS $$
BEGIN
    RETURN (SELECT o.Okres FROM v_StatCis_Obce o
             WHERE o.idObce = (SELECT u.KodObce FROM OcU u LIMIT 1) LIMIT 1);
END $$;

-- Mode 0: one district; mode 1: the last matching rule of Okr_Def in the order
-- of Pc (null when none matches); any other mode: the district entered stays.
-- A rule with IdentUl 1 ranges over orientation numbers; one without a lower
-- bound also covers the street's addresses that have no orientation number.
CREATE FUNCTION udf_Okrsok(p_IdCObce char(4), p_CisDomu integer, p_IdUlica char(4),
                           p_CisOrien integer, p_Okrsok integer)
RETURNS smallint
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE (SELECT u.OkrskyDef FROM OcU u LIMIT 1)
        WHEN 0 THEN 1::smallint
        WHEN 1 THEN
            (SELECT r.Okrsok
               FROM Okr_Def r
              WHERE CASE r.IdentUl
                    WHEN 0 THEN r.IdCObce = p_IdCObce
                            AND p_CisDomu BETWEEN r.CisDomu_Od AND r.CisDomu_Do
                            AND ((p_CisDomu % 2 = 0 AND r.CisDomu_P)
                                 OR (p_CisDomu % 2 <> 0 AND r.CisDomu_N))
                    WHEN 1 THEN r.IdUlica = p_IdUlica
                            AND CASE WHEN p_CisOrien IS NULL THEN r.CisDomu_Od IS NULL
                                     ELSE (r.CisDomu_Od IS NULL OR r.CisDomu_Od <= p_CisOrien)
                                          AND r.CisDomu_Do >= p_CisOrien
                                          AND ((p_CisOrien % 2 = 0 AND r.CisDomu_P)
                                               OR (p_CisOrien % 2 <> 0 AND r.CisDomu_N))
                                END
                    WHEN 2 THEN r.IdUlica = p_IdUlica
                            AND p_CisDomu BETWEEN r.CisDomu_Od AND r.CisDomu_Do
                            AND ((p_CisDomu % 2 = 0 AND r.CisDomu_P)
                                 OR (p_CisDomu % 2 <> 0 AND r.CisDomu_N))
                    END
              ORDER BY r.Pc DESC
              LIMIT 1)
        ELSE p_Okrsok::smallint
    END
$$;

-- Entrances of a building: its orientation numbers with their letters, in text
-- order (1, 10, 2a); the house number is compared as trimmed text. The rows are
-- those of v_Adresy_WithKU, whose cadastral area is not needed here.
CREATE FUNCTION Vchody(p_IdCObce char(4), p_CisDomu char(5))
RETURNS char(40)
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT coalesce(
        (SELECT string_agg(a.CisOrien::text || coalesce(btrim(a.CisOrienZn), ''), ', '
                           ORDER BY a.CisOrien::text, coalesce(btrim(a.CisOrienZn), ''))
           FROM Adresy a
          WHERE a.IdCObce = p_IdCObce
            AND coalesce(a.CisDomu::text, '') = btrim(p_CisDomu)
            AND a.CisOrien IS NOT NULL),
        '')
$$;

-- The street and the cadastral area of a building are those of its first
-- address by orientation number and letter (the address id decides a tie, as
-- in v_Karta_Budovy).
CREATE FUNCTION Budova_Ulica(p_IdCObce char(4), p_CisDomu integer)
RETURNS char(30)
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT coalesce(
        (SELECT coalesce(u.NazUlica, '')::char(30)
           FROM Adresy a
           LEFT JOIN Ulice u ON u.IdUlica = a.IdUlice
          WHERE a.IdCObce = p_IdCObce AND a.CisDomu = p_CisDomu
          ORDER BY a.CisOrien, a.CisOrienZn, a.IdAdresa
          LIMIT 1),
        '')
$$;

CREATE FUNCTION Budova_KatUz(p_IdCObce char(4), p_CisDomu integer)
RETURNS char(30)
LANGUAGE plpgsql STABLE PARALLEL RESTRICTED
SET search_path = pg_catalog, public AS $$
DECLARE
    v_IdKU char(6);
BEGIN
    SELECT a.IdKU INTO v_IdKU
      FROM Adresy a
     WHERE a.IdCObce = p_IdCObce AND a.CisDomu = p_CisDomu
     ORDER BY a.CisOrien, a.CisOrienZn, a.IdAdresa
     LIMIT 1;
    IF v_IdKU IS NULL THEN
        RETURN '';
    END IF;
    RETURN coalesce((SELECT k.NazSkS FROM LinkToStatCis.KatUz k WHERE k.IdKU = v_IdKU LIMIT 1), '');
END $$;
