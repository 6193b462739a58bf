-- Lookups: one row about a person, an address, the current user or the size of
-- the register, called as SELECT * FROM name(...). They open no transaction, so
-- they run inside whatever the caller holds, and every error reaches the caller.
--
-- The person lookups take Silent: a missing record gives no row, and unless
-- Silent is True a refusal with the register's code as well (a null Silent
-- refuses). Each reads its row in one statement, so the row cannot vanish
-- between finding and reading it.
--
-- Parameters carry the prefix p_ so that they never resolve to a column; the
-- output columns are PL/pgSQL variables too, so every column is qualified.
-- RETURN QUERY wants the result types exactly: literals and nulls are cast.
-- A residence without an address (TP_Bez) joins no address: its address
-- columns stay null unless a rule below says what stands in for them.

CREATE FUNCTION GetObcan(p_RC1 char(6), p_RC2 char(4), p_Silent boolean)
RETURNS TABLE (
    Priezv char(36), Meno char(24), Rodeny char(36), TitulPred char(10), TitulZa char(10),
    DatNar date, ZahrNar boolean, StatNar char(70), OkresNar char(24), MiestoNar char(50),
    DatUmr date, MiestoUmr char(50), Narodnost char(20), Pohlavie char(1), RodStav char(1),
    ObcanSR boolean, ObcanEU boolean, StatObc char(70), Svojpravny boolean, Trest smallint,
    COP char(10), VydalOP char(20),
    ManzRC1 char(6), ManzRC2 char(4), ManzPriezv char(36), ManzMeno char(24),
    ManzRodeny char(36), ManzTitulPred char(10), ManzTitulZa char(10), DatZmRodStav date,
    OtecRC1 char(6), OtecRC2 char(4), OtecPriezv char(36), OtecMeno char(24),
    OtecRodeny char(36), OtecTitulPred char(10), OtecTitulZa char(10),
    MatkaRC1 char(6), MatkaRC2 char(4), MatkaPriezv char(36), MatkaMeno char(24),
    MatkaRodena char(36), MatkaTitulPred char(10), MatkaTitulZa char(10),
    KodZastupca smallint, Zastupca char(100), DatZmeny date)
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public AS $$
BEGIN
    -- the representative is shown by name and address when a parent is
    -- named by code, else the stored text
    RETURN QUERY
    SELECT o.Priezv, o.Meno, o.Rodeny, o.TitulPred, o.TitulZa,
           o.DatNar, o.ZahrNar, o.StatNar, o.OkresNar, o.MiestoNar,
           o.DatUmr, o.MiestoUmr, o.Narodnost, o.Pohlavie, o.RodStav,
           o.ObcanSR, o.ObcanEU, o.StatObc, o.Svojpravny, o.Trest,
           o.COP, o.VydalOP,
           o.ManzRC1, o.ManzRC2, o.ManzPriezv, o.ManzMeno,
           o.ManzRodeny, o.ManzTitulPred, o.ManzTitulZa, o.DatZmRodStav,
           o.OtecRC1, o.OtecRC2, o.OtecPriezv, o.OtecMeno,
           o.OtecRodeny, o.OtecTitulPred, o.OtecTitulZa,
           o.MatkaRC1, o.MatkaRC2, o.MatkaPriezv, o.MatkaMeno,
           o.MatkaRodena, o.MatkaTitulPred, o.MatkaTitulZa,
           o.KodZastupca,
           CASE o.KodZastupca
               WHEN 1 THEN udf_Zastupca(o.OtecRC1, o.OtecRC2)
               WHEN 2 THEN udf_Zastupca(o.MatkaRC1, o.MatkaRC2)
               ELSE o.Zastupca
           END,
           o.DatZmeny
      FROM Osoby o
     WHERE o.RC1 = p_RC1 AND o.RC2 = p_RC2;
    IF NOT FOUND AND p_Silent IS NOT TRUE THEN
        PERFORM system.odmietni_osobu('R2501', p_RC1, p_RC2, 'v databáze nenájdená');
    END IF;
END $$;

-- Permanent residence. Without an address the office's municipality and
-- district stand in, by the municipality code.
CREATE FUNCTION GetObcanTP(p_RC1 char(6), p_RC2 char(4), p_Silent boolean)
RETURNS TABLE (
    TP_Je boolean, TP_IdAdresa smallint, TP_Bez boolean, TP_Obec char(50), TP_NazCObce char(40),
    TP_CisDomu integer, TP_NazUlica char(30), TP_CisOrien integer, TP_CisOrienZn char(1),
    TP_CisByt char(3), TP_PCD char(10), TP_PSC char(6), TP_Okres char(24), TP_DatPrihl date,
    TP_Stat char(70), TP_Zahr boolean, PrveTP boolean, PrveTPIdx smallint,
    PrTP_Obec char(50), PrTP_Cast char(40), PrTP_CisDomu char(5), PrTP_Ulica char(30),
    PrTP_CisOrien char(5), PrTP_CisByt char(3), PrTP_Okres char(30), PrTP_Stat char(70),
    PrTP_PSC char(6), PrTP_Zahr boolean, TP_Pozn char(100), Vzdel smallint, Dovod smallint,
    PorCis integer, Suhlas text, ZaznamO text, PoznI text, NevoliEP boolean)
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public AS $$
BEGIN
    RETURN QUERY
    SELECT true, t.IdAdresa, t.TP_Bez,
           CASE WHEN t.TP_Bez THEN AktObec() ELSE a.Obec END,
           a.NazCObce, a.CisDomu, a.NazUlica, a.CisOrien, a.CisOrienZn,
           CASE WHEN t.TP_Bez THEN NULL ELSE t.CisByt END,
           a.PCD, a.PSC,
           CASE WHEN t.TP_Bez THEN AktOkres() ELSE a.Okres END,
           t.DatPrihl, 'Slovenská republika'::char(70), false, t.PrveTP, t.PrveTPIdx,
           t.PrTP_Obec, t.PrTP_Cast, t.PrTP_CisDomu, t.PrTP_Ulica,
           t.PrTP_CisOrien, t.PrTP_CisByt, t.PrTP_Okres, t.PrTP_Stat,
           t.PrTP_PSC, t.PrTP_Zahr, t.Pozn, t.Vzdel, t.Dovod,
           t.PorCis, t.Suhlas, t.ZaznamO, t.PoznI, t.NevoliEP
      FROM TP t
      LEFT JOIN v_Adresy a ON a.IdAdresa = t.IdAdresa AND t.TP_Bez IS NOT TRUE
     WHERE t.RC1 = p_RC1 AND t.RC2 = p_RC2;
    IF NOT FOUND AND p_Silent IS NOT TRUE THEN
        PERFORM system.odmietni_osobu('R2502', p_RC1, p_RC2, 'nie je prihlásená na trvalý pobyt v obci');
    END IF;
END $$;

-- Temporary residence, with the copy of the permanent address kept in the row.
CREATE FUNCTION GetObcanPP(p_RC1 char(6), p_RC2 char(4), p_Silent boolean)
RETURNS TABLE (
    PP_Je boolean, PP_IdAdresa smallint, PP_Obec char(50), PP_NazCObce char(40),
    PP_CisDomu integer, PP_NazUlica char(30), PP_CisOrien integer, PP_CisOrienZn char(1),
    PP_CisByt char(3), PP_PCD char(10), PP_PSC char(6), PP_Okres char(30), PP_DatPrihl date,
    PP_Do date, TP_Je boolean, TP_Obec char(50), TP_NazCObce char(40), TP_CisDomu char(5),
    TP_NazUlica char(30), TP_CisOrienAll char(6), TP_CisByt char(3), TP_PSC char(6),
    TP_Okres char(30), TP_Stat char(70), TP_Zahr boolean, PP_Pozn char(100),
    Suhlas text, ZaznamO text, PoznI text)
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public AS $$
BEGIN
    RETURN QUERY
    SELECT true, p.IdAdresa::smallint, a.Obec, a.NazCObce,
           a.CisDomu, a.NazUlica, a.CisOrien, a.CisOrienZn,
           p.CisByt, a.PCD, a.PSC, a.Okres::char(30), p.DatPrihl,
           p.PP_Do,
           CASE WHEN EXISTS (SELECT FROM TP t WHERE t.RC1 = p.RC1 AND t.RC2 = p.RC2) THEN true END,
           p.TP_Obec, p.TP_Cast, p.TP_CisDomu,
           p.TP_Ulica, p.TP_CisOrien::char(6), p.TP_CisByt, p.TP_PSC,
           p.TP_Okres, p.TP_Stat, p.TP_Zahr, p.Pozn,
           p.Suhlas, p.ZaznamO, p.PoznI
      FROM PP p
      LEFT JOIN v_Adresy a ON a.IdAdresa = p.IdAdresa
     WHERE p.RC1 = p_RC1 AND p.RC2 = p_RC2;
    IF NOT FOUND AND p_Silent IS NOT TRUE THEN
        PERFORM system.odmietni_osobu('R2502', p_RC1, p_RC2, 'nie je prihlásená na prechodný pobyt v obci');
    END IF;
END $$;

-- Stay abroad, with the permanent residence it belongs to; the permanent
-- residence is asked for first. Without an address the office's municipality
-- stands in; the district is that of the residence's address id (the office's
-- address for one without an address). TP_Je is left null.
CREATE FUNCTION GetObcanZP(p_RC1 char(6), p_RC2 char(4), p_Silent boolean)
RETURNS TABLE (
    TP_Je boolean, ZP_Je boolean, ZP_Obec char(50), ZP_Stat char(70), ZP_PobytOd date,
    ZP_PobytDo date, ZP_Pozn char(100), TP_Obec char(50), TP_NazCObce char(40),
    TP_CisDomu integer, TP_NazUlica char(30), TP_CisOrien integer, TP_CisOrienZn char(1),
    TP_CisByt char(3), TP_PSC char(6), TP_PCD char(10), TP_Okres char(30), TP_Stat char(70),
    TP_Bez boolean, TP_Zahr boolean, PoznI text)
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public AS $$
DECLARE
    v_TP boolean;
BEGIN
    RETURN QUERY
    SELECT NULL::boolean, true, z.Obec, z.Stat, z.PobytOd,
           z.PobytDo, z.Pozn,
           CASE WHEN t.TP_Bez THEN OcU_Obec() ELSE a.Obec END,
           CASE WHEN t.TP_Bez THEN NULL ELSE a.NazCObce END,
           CASE WHEN t.TP_Bez THEN NULL ELSE a.CisDomu END,
           CASE WHEN t.TP_Bez THEN NULL ELSE a.NazUlica END,
           CASE WHEN t.TP_Bez THEN NULL ELSE a.CisOrien END,
           CASE WHEN t.TP_Bez THEN NULL ELSE a.CisOrienZn END,
           CASE WHEN t.TP_Bez THEN NULL ELSE t.CisByt END,
           CASE WHEN t.TP_Bez THEN NULL ELSE a.PSC END,
           CASE WHEN t.TP_Bez THEN NULL ELSE a.PCD END,
           a.Okres::char(30), 'Slovenská republika'::char(70),
           t.TP_Bez, false, z.PoznI
      FROM TP t
      JOIN ZP z ON z.RC1 = t.RC1 AND z.RC2 = t.RC2
      LEFT JOIN v_Adresy a ON a.IdAdresa = t.IdAdresa
     WHERE t.RC1 = p_RC1 AND t.RC2 = p_RC2;
    IF FOUND OR p_Silent THEN
        RETURN;
    END IF;

    v_TP := EXISTS (SELECT FROM TP t WHERE t.RC1 = p_RC1 AND t.RC2 = p_RC2);
    IF NOT v_TP THEN
        PERFORM system.odmietni_osobu('R2502', p_RC1, p_RC2, 'nie je prihlásená na trvalý pobyt v obci');
    END IF;
    PERFORM system.odmietni_osobu('R2503', p_RC1, p_RC2, 'nemá ohlásený prechodný pobyt v zahranieí');
END $$;

-- Foreigner with permanent residence: as GetObcanTP, with the voter data of
-- the foreigner's row. TP_Je is left null.
CREATE FUNCTION GetObcanCTP(p_RC1 char(6), p_RC2 char(4), p_Silent boolean)
RETURNS TABLE (
    TP_Je boolean, TP_IdAdresa smallint, TP_Bez boolean, TP_Obec char(50), TP_NazCObce char(40),
    TP_CisDomu integer, TP_NazUlica char(30), TP_CisOrien integer, TP_CisOrienZn char(1),
    TP_CisByt char(3), TP_PCD char(10), TP_PSC char(6), TP_Okres char(24), Volby boolean,
    VolbyEP boolean, VolObvSt char(70), ZiadostDna date, PrveVolbyEP char(4))
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public AS $$
BEGIN
    RETURN QUERY
    SELECT NULL::boolean, c.IdAdresa, c.TP_Bez,
           CASE WHEN c.TP_Bez THEN AktObec() ELSE a.Obec END,
           a.NazCObce, a.CisDomu, a.NazUlica, a.CisOrien, a.CisOrienZn,
           CASE WHEN c.TP_Bez THEN NULL ELSE c.CisByt END,
           a.PCD, a.PSC,
           CASE WHEN c.TP_Bez THEN AktOkres() ELSE a.Okres END,
           c.Volby, c.VolbyEP, c.VolObvSt, c.ZiadostDna, c.PrveVolbyEP
      FROM cTP c
      LEFT JOIN v_Adresy a ON a.IdAdresa = c.IdAdresa AND c.TP_Bez IS NOT TRUE
     WHERE c.RC1 = p_RC1 AND c.RC2 = p_RC2;
    IF NOT FOUND AND p_Silent IS NOT TRUE THEN
        PERFORM system.odmietni_osobu('R2502', p_RC1, p_RC2, 'nie je prihlásená na trvalý pobyt v obci');
    END IF;
END $$;

-- Name and address for tax purposes, always one row; DBT names the table the
-- data came from (empty when none). A current person comes from Osoby and the
-- residence its flags name (permanent, else temporary, else foreigner's); a
-- flag without its row leaves the address null and DBT empty. A person no
-- longer in Osoby comes from the death record, else from the latest ended
-- permanent residence, with the address moved to. Numbers as trimmed text,
-- empty when null; the orientation number carries its letter.
CREATE FUNCTION GetDanovnik(p_RC1 char(6), p_RC2 char(4), p_UpdAdr boolean)
RETURNS TABLE (
    Priezv char(36), Meno char(24), TitulPred char(10), TitulZa char(10), DatNar date,
    DatUmr date, TP_Bez boolean, TP_Obec char(50), TP_NazCObce char(40), TP_CisDomu char(5),
    TP_NazUlica char(30), TP_CisOrien char(5), TP_CisByt char(3), TP_PSC char(6),
    TP_Stat char(70), TP_Zahr boolean, DBT char(10))
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public AS $$
DECLARE
    o record;
BEGIN
    SELECT s.Priezv, s.Meno, s.TitulPred, s.TitulZa, s.DatNar, s.DatUmr,
           coalesce(s.TP, false) AS TP, coalesce(s.PP, false) AS PP, coalesce(s.cTP, false) AS cTP
      INTO o
      FROM Osoby s
     WHERE s.RC1 = p_RC1 AND s.RC2 = p_RC2;
    IF FOUND THEN
        Priezv := o.Priezv; Meno := o.Meno; TitulPred := o.TitulPred; TitulZa := o.TitulZa;
        DatNar := o.DatNar; DatUmr := o.DatUmr;
        DBT := '';
        IF p_UpdAdr = false THEN
            DBT := 'Osoby';
        ELSIF o.TP THEN
            SELECT t.TP_Bez, a.Obec, a.NazCObce, coalesce(a.CisDomu::text, ''), a.NazUlica,
                   coalesce(a.CisOrien::text, '') || coalesce(trim(a.CisOrienZn), ''),
                   t.CisByt, a.PSC, 'Slovenská republika', false, 'TP'
              INTO TP_Bez, TP_Obec, TP_NazCObce, TP_CisDomu, TP_NazUlica,
                   TP_CisOrien, TP_CisByt, TP_PSC, TP_Stat, TP_Zahr, DBT
              FROM TP t
              LEFT JOIN v_Adresy a ON a.IdAdresa = t.IdAdresa
             WHERE t.RC1 = p_RC1 AND t.RC2 = p_RC2;
        ELSIF o.PP THEN
            SELECT false, p.TP_Obec, p.TP_Cast, p.TP_CisDomu, p.TP_Ulica,
                   p.TP_CisOrien, p.TP_CisByt, p.TP_PSC, p.TP_Stat, p.TP_Zahr, 'PP'
              INTO TP_Bez, TP_Obec, TP_NazCObce, TP_CisDomu, TP_NazUlica,
                   TP_CisOrien, TP_CisByt, TP_PSC, TP_Stat, TP_Zahr, DBT
              FROM PP p
             WHERE p.RC1 = p_RC1 AND p.RC2 = p_RC2;
        ELSIF o.cTP THEN
            SELECT c.TP_Bez, a.Obec, a.NazCObce, coalesce(a.CisDomu::text, ''), a.NazUlica,
                   coalesce(a.CisOrien::text, '') || coalesce(trim(a.CisOrienZn), ''),
                   c.CisByt, a.PSC, 'Slovenská republika', false, 'cTP'
              INTO TP_Bez, TP_Obec, TP_NazCObce, TP_CisDomu, TP_NazUlica,
                   TP_CisOrien, TP_CisByt, TP_PSC, TP_Stat, TP_Zahr, DBT
              FROM cTP c
              LEFT JOIN v_Adresy a ON a.IdAdresa = c.IdAdresa
             WHERE c.RC1 = p_RC1 AND c.RC2 = p_RC2;
        END IF;
        -- a flag without its row found nothing: the address stays null
        DBT := coalesce(DBT, '');
        RETURN NEXT;
        RETURN;
    END IF;

    SELECT u.Priezv, u.Meno, u.TitulPred, u.TitulZa, u.DatNar, u.DatUmr,
           u.TP_Bez, u.TP_Obec, u.TP_Cast, coalesce(u.TP_CisDomu::text, ''), u.TP_Ulica,
           coalesce(u.TP_CisOrien::text, '') || coalesce(trim(u.TP_CisOrienZn), ''),
           u.TP_CisByt, u.TP_PSC, 'Slovenská republika', false, 'VyradUM'
      INTO Priezv, Meno, TitulPred, TitulZa, DatNar, DatUmr,
           TP_Bez, TP_Obec, TP_NazCObce, TP_CisDomu, TP_NazUlica,
           TP_CisOrien, TP_CisByt, TP_PSC, TP_Stat, TP_Zahr, DBT
      FROM VyradUM u
     WHERE u.RC1 = p_RC1 AND u.RC2 = p_RC2;
    IF FOUND THEN
        RETURN NEXT;
        RETURN;
    END IF;

    -- two ended residences of one day: the later registration is the latest
    SELECT v.Priezv, v.Meno, v.TitulPred, v.TitulZa, v.DatNar, v.DatUmr,
           false, v.NvTP_Obec, v.NvTP_Cast, v.NvTP_CisDomu, v.NvTP_Ulica,
           v.NvTP_CisOrien, v.NvTP_CisByt, v.NvTP_PSC, v.NvTP_Stat, v.NvTP_Zahr, 'VyradTP'
      INTO Priezv, Meno, TitulPred, TitulZa, DatNar, DatUmr,
           TP_Bez, TP_Obec, TP_NazCObce, TP_CisDomu, TP_NazUlica,
           TP_CisOrien, TP_CisByt, TP_PSC, TP_Stat, TP_Zahr, DBT
      FROM VyradTP v
     WHERE v.RC1 = p_RC1 AND v.RC2 = p_RC2
     ORDER BY v.TP_DatSkonc DESC, v.TP_DatPrihl DESC
     LIMIT 1;
    IF NOT FOUND THEN
        DBT := '';
    END IF;
    RETURN NEXT;
END $$;

-- An address as the forms print it; no row for an unknown id.
CREATE FUNCTION GetAdresa(p_IdAdresa integer)
RETURNS TABLE (
    Obec char(50), "cast" char(40), Ulica char(30), CisDomu integer, CisOrien integer,
    CisOrienZn char(1), PSC char(6), Okres char(30), Stat char(70))
LANGUAGE sql STABLE AS $$
    SELECT a.Obec, a.NazCObce, a.NazUlica, a.CisDomu, a.CisOrien,
           a.CisOrienZn, a.PSC, a.Okres::char(30), 'Slovenská republika'::char(70)
      FROM v_Adresy a
     WHERE a.IdAdresa = p_IdAdresa
$$;

-- The user of the connection (the login, whatever role is set) and its
-- groups. The administrator has every right; a user whose logins are disabled
-- has none; a user the dictionary does not list, none either.
CREATE FUNCTION GetUser()
RETURNS TABLE (
    UserName char(50), IsAdmin boolean, IsBackup boolean, IsPublic boolean, IsPower boolean)
LANGUAGE sql STABLE AS $$
    SELECT session_user::char(50),
           coalesce(s.admin OR (u.Logins_Disabled IS NOT TRUE AND u.IsAdmin), false),
           coalesce(s.admin OR (u.Logins_Disabled IS NOT TRUE AND u.IsBackup), false),
           coalesce(s.admin OR (u.Logins_Disabled IS NOT TRUE AND u.IsPublic), false),
           coalesce(s.admin OR (u.Logins_Disabled IS NOT TRUE AND u.IsPower), false)
      FROM (SELECT upper(session_user) = 'ADSSYS' AS admin) s
      LEFT JOIN v_Users u ON u.Name = session_user AND NOT s.admin
$$;

-- Size of the register: permanent and temporary residents, inhabitants (a
-- temporary resident only without permanent residence) and foreigners.
CREATE FUNCTION GetPocty()
RETURNS TABLE (TP integer, PP integer, TPP integer, cTP integer)
LANGUAGE sql STABLE AS $$
    SELECT (SELECT count(*) FROM TP)::integer,
           (SELECT count(*) FROM PP)::integer,
           (SELECT count(*) FROM v_TP_PP_Dist)::integer,
           (SELECT count(*) FROM cTP)::integer
$$;
