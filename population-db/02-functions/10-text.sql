-- Text forms of names, birth numbers, address lines and numbers, shared by the
-- views, procedures and table rules. None reads a table: IMMUTABLE single
-- expressions, so the planner inlines them into the views that call them per row.
-- Results have char semantics: trailing blanks carry no meaning, so none is kept.
-- Short inputs are declared integer: PostgreSQL does not pass an integer literal
-- or column to a smallint parameter without a cast.

CREATE FUNCTION Titul(TitulPred char(10), TitulZa char(10))
RETURNS char(21)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT trim(coalesce(trim(TitulPred), '') || ' ' || coalesce(trim(TitulZa), ''))
$$;

-- Six blanks keep the slash in its column when the first part is missing.
CREATE FUNCTION RC(RC1 char(6), RC2 char(4))
RETURNS char(11)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT coalesce(trim(RC1), '      ') || '/' || coalesce(trim(RC2), '')
$$;

-- A null name counts as empty, like a null title.
CREATE FUNCTION CeleMeno(Priezv char(36), Meno char(24), TitulPred char(10),
                         TitulZa char(10), TvarMena integer)
RETURNS char(90)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE TvarMena
        WHEN 0 THEN trim(coalesce(trim(TitulPred), '') || ' ' || coalesce(trim(Meno), '')
                         || ' ' || coalesce(trim(Priezv), '')
                         || CASE WHEN trim(TitulZa) <> '' THEN ', ' || trim(TitulZa) ELSE '' END)
        WHEN 1 THEN trim(coalesce(trim(TitulPred), '') || ' ' || coalesce(trim(Priezv), '')
                         || ' ' || coalesce(trim(Meno), '')
                         || CASE WHEN trim(TitulZa) <> '' THEN ', ' || trim(TitulZa) ELSE '' END)
        WHEN 2 THEN trim(coalesce(trim(Meno), '') || ' ' || coalesce(trim(Priezv), '')
                         || CASE WHEN Titul(TitulPred, TitulZa) <> ''
                                 THEN ', ' || Titul(TitulPred, TitulZa) ELSE '' END)
        WHEN 3 THEN trim(coalesce(trim(Priezv), '') || ' ' || coalesce(trim(Meno), '')
                         || CASE WHEN Titul(TitulPred, TitulZa) <> ''
                                 THEN ', ' || Titul(TitulPred, TitulZa) ELSE '' END)
        ELSE 'Neplatný kód (' || coalesce(TvarMena::text, '') || ') pre funkciu "CeleMeno"'
    END
$$;

-- Empty without an orientation number: a letter alone means nothing.
CREATE FUNCTION cOr_Zn(cOrien integer, cOrienZn char(1))
RETURNS char(6)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN cOrien IS NULL THEN ''
                ELSE cOrien::text || coalesce(trim(cOrienZn), '') END
$$;

CREATE FUNCTION Ul_cOr(Ulica char(30), cOrien char(6))
RETURNS char(37)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT trim(coalesce(trim(Ulica), '') || ' ' || coalesce(trim(cOrien), ''))
$$;

-- Hlavná 1250/3a; the slash only between two numbers.
CREATE FUNCTION Ul_cDomu_cOrien(Ulica char(30), cDomu integer, cOrien char(6))
RETURNS char(42)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT trim(coalesce(trim(Ulica), '') || ' ' || coalesce(cDomu::text, '')
                || CASE WHEN cDomu IS NOT NULL AND trim(cOrien) <> '' THEN '/' ELSE '' END
                || coalesce(trim(cOrien), ''))
$$;

-- As Ul_cDomu_cOrien, with the part of the municipality (or the municipality)
-- standing in for a missing street.
CREATE FUNCTION UlCOb_cDomu_cOrien(CObce_Obec char(50), Ulica char(30), cDomu integer,
                                   cOrien integer, cOrienZn char(1))
RETURNS char(62)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT trim(CASE WHEN trim(Ulica) <> '' THEN trim(Ulica)
                     ELSE coalesce(trim(CObce_Obec), '') END
                || ' ' || coalesce(cDomu::text, '')
                || CASE WHEN cDomu IS NOT NULL AND cOrien IS NOT NULL THEN '/' ELSE '' END
                || cOr_Zn(cOrien, cOrienZn))
$$;

-- "Obec" and the municipality's name are joined without a blank.
CREATE FUNCTION CastObce_Obec(Obec char(50), CastObce char(50))
RETURNS char(50)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN trim(CastObce) <> '' THEN trim(CastObce)
                WHEN trim(Obec) <> '' THEN 'Obec' || trim(Obec)
                ELSE 'Názov obce / easti obce' END
$$;

-- Completed years; by month*100+day, so one born on 29 February becomes a year
-- older on 1 March in a common year.
CREATE FUNCTION Vek(DatOd date, DatDo date)
RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT (extract(year FROM DatDo) - extract(year FROM DatOd))::integer
         - CASE WHEN extract(month FROM DatOd) * 100 + extract(day FROM DatOd)
                   > extract(month FROM DatDo) * 100 + extract(day FROM DatDo)
                THEN 1 ELSE 0 END
$$;

-- Leading digits as a number (12a -> 12, A5 -> 0); the views sort flats by it.
CREATE FUNCTION udf_StrToInt(CharInput char(10))
RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT coalesce(substring(trim(CharInput) FROM '^[0-9]+')::integer, 0)
$$;
