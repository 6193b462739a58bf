-- Administration: emptying the register, the municipality's code, the
-- electoral districts of all addresses, and voter cards. None opens a
-- transaction of its own: each is one statement, so it succeeds whole or
-- leaves nothing behind, and it runs inside whatever the caller holds.
-- Parameters carry the prefix p_ so that they never resolve to a column.
-- Short inputs are declared integer, so that a literal passes without a cast.

-- Empties all eighteen tables at once. One TRUNCATE takes every table's
-- exclusive lock and leaves all of them empty or, on any failure, none: the
-- end is the same as deleting through the tables' rules, as everything the
-- rules touch is emptied too. A failure answers OK False and passes the error
-- on as a warning with its own code and text; the register stays as it was.
-- @begin EmptyTables
CREATE FUNCTION EmptyTables()
RETURNS TABLE (OK boolean)
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    v_state   text;
    v_message text;
BEGIN
    BEGIN
        TRUNCATE PSD, VyradZP, VyradUM, VyradTP, VyradPP, VPreukaz, Okr_Def, Okrsky,
                 cTP, ZP, PP, Budovy, TP, Adresy, Ulice, CastiObc, OcU, Osoby;
    EXCEPTION WHEN OTHERS THEN
        GET STACKED DIAGNOSTICS v_state = RETURNED_SQLSTATE, v_message = MESSAGE_TEXT;
        RAISE WARNING USING ERRCODE = v_state, MESSAGE = v_message;
        OK := false;
        RETURN NEXT;
        RETURN;
    END;
    OK := true;
    RETURN NEXT;
END $$;
-- @end EmptyTables

-- Sets the municipality's code, making the single OcU row when there is none.
-- The table's rules complete the row and move the residences without an
-- address. The table lock keeps two sessions from both finding no row.
CREATE FUNCTION sp_UPSERT_OcU(p_IdObce char(6))
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    LOCK TABLE OcU IN SHARE ROW EXCLUSIVE MODE;
    UPDATE OcU u SET KodObce = p_IdObce;
    IF NOT FOUND THEN
        INSERT INTO OcU (KodObce) VALUES (p_IdObce);
    END IF;
END $$;

-- Recomputes the district of every address when the districts follow the
-- whole municipality (mode 0) or the rules (mode 1): clearing the district
-- lets the address rule compute it. Districts entered by hand stay. The mode
-- is held for the duration, so that it cannot change halfway through.
CREATE FUNCTION sp_Okrsky_Def()
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    v_Mode smallint;
BEGIN
    SELECT u.OkrskyDef INTO v_Mode FROM OcU u LIMIT 1 FOR SHARE;
    IF v_Mode < 2 THEN
        UPDATE Adresy a SET Okrsok = NULL;
    END IF;
END $$;

-- Merges one voter card on its former key (person, kind and date of election
-- as the client last saw them); without that card a new one is written from
-- the new values. The former key is locked first, so that two sessions
-- issuing the same card one after the other replace it rather than collide.
-- @begin sp_UPSERT_VPreukaz
CREATE OR REPLACE FUNCTION sp_UPSERT_VPreukaz(
    p_RC1 char(6), p_RC2 char(4), p_Priezv char(36), p_Meno char(24), p_Rodeny char(36),
    p_TitulPred char(10), p_TitulZa char(10), p_DatNar date, p_ObcanSR boolean,
    p_TP_Bez boolean, p_TP_Obec char(50), p_TP_Cast char(40), p_TP_CisDomu integer,
    p_TP_Ulica char(30), p_TP_CisOrien integer, p_TP_CisOrienZn char(1), p_TP_CisByt char(3),
    p_TP_PCD char(10), p_TP_PSC char(6), p_TP_Okres char(30), p_Okrsok integer,
    p_DatumVolby date, p_DruhVolby integer, p_CisloPreukazu char(10), p_DatumVydania date,
    p_RC1_Orig char(6), p_RC2_Orig char(4), p_DatumVolby_Orig date, p_DruhVolby_Orig integer)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    PERFORM pg_advisory_xact_lock(hashtextextended(
        format('VPreukaz %s/%s %s %s', p_RC1_Orig, p_RC2_Orig, p_DruhVolby_Orig, p_DatumVolby_Orig), 0));

    UPDATE VPreukaz v
       SET RC1 = p_RC1, RC2 = p_RC2, Priezv = p_Priezv, Meno = p_Meno, Rodeny = p_Rodeny,
           TitulPred = p_TitulPred, TitulZa = p_TitulZa, DatNar = p_DatNar, ObcanSR = p_ObcanSR,
           TP_Bez = p_TP_Bez, TP_Obec = p_TP_Obec, TP_Cast = p_TP_Cast, TP_CisDomu = p_TP_CisDomu,
           TP_Ulica = p_TP_Ulica, TP_CisOrien = p_TP_CisOrien, TP_CisOrienZn = p_TP_CisOrienZn,
           TP_CisByt = p_TP_CisByt, TP_PCD = p_TP_PCD, TP_PSC = p_TP_PSC, TP_Okres = p_TP_Okres,
           Okrsok = p_Okrsok, DatumVolby = p_DatumVolby, DruhVolby = p_DruhVolby,
           CisloPreukazu = p_CisloPreukazu, DatumVydania = p_DatumVydania
     WHERE v.RC1 = p_RC1_Orig AND v.RC2 = p_RC2_Orig
       AND v.DruhVolby = p_DruhVolby_Orig AND v.DatumVolby = p_DatumVolby_Orig;
    IF NOT FOUND THEN
        INSERT INTO VPreukaz (RC1, RC2, Priezv, Meno, Rodeny, TitulPred, TitulZa, DatNar, ObcanSR,
                              TP_Bez, TP_Obec, TP_Cast, TP_CisDomu, TP_Ulica, TP_CisOrien,
                              TP_CisOrienZn, TP_CisByt, TP_PCD, TP_PSC, TP_Okres, Okrsok,
                              DatumVolby, DruhVolby, CisloPreukazu, DatumVydania)
        VALUES (p_RC1, p_RC2, p_Priezv, p_Meno, p_Rodeny, p_TitulPred, p_TitulZa, p_DatNar, p_ObcanSR,
                p_TP_Bez, p_TP_Obec, p_TP_Cast, p_TP_CisDomu, p_TP_Ulica, p_TP_CisOrien,
                p_TP_CisOrienZn, p_TP_CisByt, p_TP_PCD, p_TP_PSC, p_TP_Okres, p_Okrsok,
                p_DatumVolby, p_DruhVolby, p_CisloPreukazu, p_DatumVydania);
    END IF;
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_UPSERT_VPreukaz', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_Priezv, p_Meno, p_Rodeny, p_TitulPred, p_TitulZa, p_TP_Obec,
              p_TP_Cast, p_TP_Ulica, p_TP_CisOrienZn, p_TP_CisByt, p_TP_PCD, p_TP_PSC,
              p_TP_Okres, p_CisloPreukazu, p_RC1_Orig, p_RC2_Orig]::text[]);
    RAISE;
END $$;
-- @end sp_UPSERT_VPreukaz

-- Issues a voter card from the register: a citizen's permanent residence or a
-- foreigner's one (ObcanSR False or missing). Only a flag that says False
-- refuses; a person the register does not know passes and fails when the card
-- is written, without a municipality. A residence without an address gives
-- the municipality and district by the municipality code, and the electoral
-- district of the office's address. The person's row is held until the card
-- is written, so that a move cannot slip in between.
-- @begin sp_VPreukaz
CREATE OR REPLACE FUNCTION sp_VPreukaz(p_RC1 char(6), p_RC2 char(4), p_DruhVolby integer,
                            p_DatumVolby date, p_CisloPreukazu char(10), p_DatumVydania date)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    o record;
    r record;
BEGIN
    SELECT s.Priezv, s.Meno, s.Rodeny, s.TitulPred, s.TitulZa, s.DatNar, s.ObcanSR,
           s.TP AS TP_Je, s.cTP AS cTP_Je
      INTO o
      FROM Osoby s
     WHERE s.RC1 = p_RC1 AND s.RC2 = p_RC2
       FOR SHARE;

    IF o.ObcanSR AND o.TP_Je = false THEN
        PERFORM system.odmietni_osobu('R2502', p_RC1, p_RC2, 'nie je prihlásená na trvalý pobyt v obci');
    ELSIF o.ObcanSR IS NOT TRUE AND o.cTP_Je = false THEN
        PERFORM system.odmietni_osobu('R2502', p_RC1, p_RC2, 'nie je evidovaná v evidencii cudzincov');
    END IF;

    SELECT b.TP_Bez,
           CASE WHEN b.TP_Bez THEN AktObec() ELSE a.Obec END AS Obec,
           CASE WHEN b.TP_Bez THEN NULL ELSE a.NazCObce END AS Cast_,
           CASE WHEN b.TP_Bez THEN NULL ELSE a.CisDomu END AS CisDomu,
           CASE WHEN b.TP_Bez THEN NULL ELSE a.NazUlica END AS Ulica,
           CASE WHEN b.TP_Bez THEN NULL ELSE a.CisOrien END AS CisOrien,
           CASE WHEN b.TP_Bez THEN NULL ELSE a.CisOrienZn END AS CisOrienZn,
           CASE WHEN b.TP_Bez THEN NULL ELSE b.CisByt END AS CisByt,
           CASE WHEN b.TP_Bez THEN NULL ELSE a.PCD END AS PCD,
           CASE WHEN b.TP_Bez THEN NULL ELSE a.PSC END AS PSC,
           CASE WHEN b.TP_Bez THEN AktOkres() ELSE a.Okres END AS Okres,
           coalesce(a.Okrsok, 0) AS Okrsok
      INTO r
      FROM (SELECT t.TP_Bez, t.IdAdresa::integer AS IdAdresa, t.CisByt
              FROM TP t
             WHERE o.ObcanSR AND t.RC1 = p_RC1 AND t.RC2 = p_RC2
            UNION ALL
            SELECT c.TP_Bez, c.IdAdresa, c.CisByt
              FROM cTP c
             WHERE o.ObcanSR IS NOT TRUE AND c.RC1 = p_RC1 AND c.RC2 = p_RC2) b
      LEFT JOIN v_Adresy a ON a.IdAdresa = b.IdAdresa;

    PERFORM sp_UPSERT_VPreukaz(
        p_RC1, p_RC2, o.Priezv, o.Meno, o.Rodeny, o.TitulPred, o.TitulZa, o.DatNar, o.ObcanSR,
        r.TP_Bez, r.Obec, r.Cast_, r.CisDomu, r.Ulica, r.CisOrien, r.CisOrienZn, r.CisByt,
        r.PCD, r.PSC, r.Okres, r.Okrsok,
        p_DatumVolby, p_DruhVolby, p_CisloPreukazu, p_DatumVydania,
        p_RC1, p_RC2, p_DatumVolby, p_DruhVolby);
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_VPreukaz', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_CisloPreukazu]::text[]);
    RAISE;
END $$;
-- @end sp_VPreukaz
