-- Events of a person as such: birth, death, marriage or divorce, adoption,
-- loss of citizenship; and the maintenance pass over the person table.
--
-- An event is one statement (SELECT * FROM sp_RA_...(...)), so it does all of
-- its writes or none of them, whatever fails inside: a refusal of its own, of
-- a table rule or of a procedure it calls. The refusal itself, with its
-- SQLSTATE ('R' and the code), message and detail, is what the caller gets;
-- there is no separate error table.
--
-- An event that decides from the person's residences locks the person's
-- Osoby row first, so that two desks never archive or register the same
-- person at once on stale counts.

-- @begin odmietni_dlhy_vstup
-- Refusal 2605 for a procedure's text input that does not fit its column.
-- The server's own 22001 names only the type (character(36)); the procedures
-- catch it and hand their text inputs here, in the order of their
-- declaration. The input is found by its name (p_ and the column's name) and
-- the column's length, preferring the length that the error names. Returns
-- when no input is too long, and the caller raises the error it caught.
CREATE OR REPLACE FUNCTION system.odmietni_dlhy_vstup(procedura text, chyba text, hodnoty text[])
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog AS $$
DECLARE
    hranica integer := substring(chyba FROM '\((\d+)\)')::integer;
    v record;
BEGIN
    WITH vstupy AS (
        SELECT a.nazov, row_number() OVER (ORDER BY a.n) AS k
          FROM pg_proc p,
               unnest(p.proargnames, coalesce(p.proallargtypes, p.proargtypes::oid[]),
                      coalesce(p.proargmodes, array_fill('i'::"char", ARRAY[p.pronargs])))
                   WITH ORDINALITY a(nazov, typ, mod, n)
         WHERE p.proname = lower(procedura) AND p.pronamespace = 'public'::regnamespace
           AND a.mod IN ('i', 'b') AND a.typ IN ('bpchar'::regtype, 'varchar'::regtype))
    SELECT s.nazov, d.dlzka INTO v
      FROM vstupy s
      LEFT JOIN LATERAL (
          SELECT max(t.atttypmod - 4) AS dlzka
            FROM pg_attribute t
            JOIN pg_class c ON c.oid = t.attrelid
           WHERE c.relnamespace = 'public'::regnamespace AND c.relkind = 'r'
             AND t.attname = substr(s.nazov, 3) AND t.attnum > 0 AND NOT t.attisdropped
             AND t.atttypmod > 4
             AND (hranica IS NULL OR t.atttypmod - 4 = hranica)) d ON true
     WHERE char_length(hodnoty[s.k]) > coalesce(d.dlzka, hranica)
     ORDER BY d.dlzka IS NULL, s.k
     LIMIT 1;
    IF FOUND THEN
        v.dlzka := coalesce(v.dlzka, hranica);
        RAISE EXCEPTION USING ERRCODE = 'R2605',
            MESSAGE = format('Údaj %s je dlhší ako %s znakov', v.nazov, v.dlzka),
            COLUMN = v.nazov, DATATYPE = format('character(%s)', v.dlzka);
    END IF;
END $$;
GRANT EXECUTE ON FUNCTION system.odmietni_dlhy_vstup(text, text, text[]) TO PUBLIC;
-- @end odmietni_dlhy_vstup

-- Birth registration: the newborn citizen and the first permanent residence,
-- with the moving-report number and the residence flags.
-- @begin sp_RA_Narodenie
CREATE FUNCTION sp_RA_Narodenie(
    p_RC1 char(6), p_RC2 char(4), p_Priezv char(36), p_Meno char(24), p_Rodeny char(36),
    p_DatNar date, p_ZahrNar boolean, p_StatNar char(70), p_OkresNar char(24),
    p_MiestoNar char(50), p_Narodnost char(20), p_Pohlavie char(1), p_RodStav char(1),
    p_StatObc char(70),
    p_OtecRC1 char(6), p_OtecRC2 char(4), p_OtecPriezv char(36), p_OtecMeno char(24),
    p_OtecRodeny char(36), p_OtecTitulPred char(10), p_OtecTitulZa char(10),
    p_MatkaRC1 char(6), p_MatkaRC2 char(4), p_MatkaPriezv char(36), p_MatkaMeno char(24),
    p_MatkaRodena char(36), p_MatkaTitulPred char(10), p_MatkaTitulZa char(10),
    p_KodZastupca integer, p_IdAdresa integer, p_TP_Bez boolean, p_DatPrihl date,
    p_CisByt char(3), p_PrveTP boolean, p_Vzdel integer, p_Dovod integer,
    p_SetPorCis boolean, p_PorCis integer, p_Suhlas text, p_ZaznamO text, p_PoznI text)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    rc    text := format('%s/%s', trim(p_RC1), trim(p_RC2));
    prve  boolean := coalesce(p_PrveTP, false);
BEGIN
    -- the birth number has no row to lock yet: hold the number itself
    PERFORM system.ra_zamok_rc(p_RC1, p_RC2);

    IF EXISTS (SELECT FROM Osoby o WHERE o.RC1 = p_RC1 AND o.RC2 = p_RC2) THEN
        RAISE EXCEPTION USING ERRCODE = 'R2511',
            MESSAGE = format('Rodné eíslo %s už existuje v tabu3ke Osoby', rc);
    END IF;
    IF EXISTS (SELECT FROM TP t WHERE t.RC1 = p_RC1 AND t.RC2 = p_RC2) THEN
        RAISE EXCEPTION USING ERRCODE = 'R2512',
            MESSAGE = format('Rodné eíslo %s už existuje v tabu3ke TP', rc);
    END IF;
    -- also for a residence without an address, which carries the office's id
    IF NOT EXISTS (SELECT FROM Adresy a WHERE a.IdAdresa = p_IdAdresa) THEN
        RAISE EXCEPTION USING ERRCODE = 'R2513',
            MESSAGE = 'Neplatný interný identifikaený kód adresy: ' || coalesce(p_IdAdresa::text, '');
    END IF;

    INSERT INTO Osoby (RC1, RC2, Priezv, Meno, Rodeny, DatNar, ZahrNar, StatNar, OkresNar,
                       MiestoNar, Narodnost, Pohlavie, RodStav, StatObc,
                       ObcanSR, ObcanEU, Trest, Svojpravny,
                       OtecRC1, OtecRC2, OtecPriezv, OtecMeno, OtecRodeny,
                       OtecTitulPred, OtecTitulZa,
                       MatkaRC1, MatkaRC2, MatkaPriezv, MatkaMeno, MatkaRodena,
                       MatkaTitulPred, MatkaTitulZa, KodZastupca)
    VALUES (p_RC1, p_RC2, p_Priezv, p_Meno, p_Rodeny, p_DatNar, p_ZahrNar, p_StatNar, p_OkresNar,
            p_MiestoNar, p_Narodnost, p_Pohlavie, p_RodStav, p_StatObc,
            true, false, 0, true,
            p_OtecRC1, p_OtecRC2, p_OtecPriezv, p_OtecMeno, p_OtecRodeny,
            p_OtecTitulPred, p_OtecTitulZa,
            p_MatkaRC1, p_MatkaRC2, p_MatkaPriezv, p_MatkaMeno, p_MatkaRodena,
            p_MatkaTitulPred, p_MatkaTitulZa, p_KodZastupca);

    INSERT INTO TP (RC1, RC2, DatPrihl, IdAdresa, TP_Bez, CisByt, PrveTP, PrveTPIdx,
                    Vzdel, Dovod, PorCis, Suhlas, ZaznamO, PoznI)
    VALUES (p_RC1, p_RC2, p_DatPrihl, p_IdAdresa, p_TP_Bez, p_CisByt,
            prve, CASE WHEN prve THEN 0 END,
            p_Vzdel, p_Dovod,
            CASE WHEN p_SetPorCis THEN Get_New_Stahov_PorCis(p_DatPrihl) ELSE p_PorCis END,
            p_Suhlas, p_ZaznamO, p_PoznI);

    PERFORM sp_RA_Pobyty(p_RC1, p_RC2);
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_RA_Narodenie', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_Priezv, p_Meno, p_Rodeny, p_StatNar, p_OkresNar, p_MiestoNar,
              p_Narodnost, p_Pohlavie, p_RodStav, p_StatObc, p_OtecRC1, p_OtecRC2,
              p_OtecPriezv, p_OtecMeno, p_OtecRodeny, p_OtecTitulPred, p_OtecTitulZa,
              p_MatkaRC1, p_MatkaRC2, p_MatkaPriezv, p_MatkaMeno, p_MatkaRodena,
              p_MatkaTitulPred, p_MatkaTitulZa, p_CisByt]::text[]);
    RAISE;
END $$;
-- @end sp_RA_Narodenie

-- Archives and deletes every residence of a person, stay abroad first (it
-- needs the permanent residence to be read), then temporary, then permanent:
-- into VyradUM for a death, else into VyradTP. Deleting the last residence
-- takes the person out of Osoby (the residence rules do that).
CREATE FUNCTION system.ra_vyrad_pobyty(p_RC1 char(6), p_RC2 char(4), p_DatSkonc date,
                                p_StrataObc boolean, p_Adopcia boolean, p_Umrtie boolean)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    -- Residence rows first, then Osoby: the order single statements take.
    PERFORM system.lock_person(p_RC1, p_RC2);

    IF EXISTS (SELECT FROM ZP z WHERE z.RC1 = p_RC1 AND z.RC2 = p_RC2) THEN
        PERFORM sp_ZP_VyradZP(p_RC1, p_RC2, p_DatSkonc, p_StrataObc, p_Adopcia);
        DELETE FROM ZP z WHERE z.RC1 = p_RC1 AND z.RC2 = p_RC2;
    END IF;
    IF EXISTS (SELECT FROM PP p WHERE p.RC1 = p_RC1 AND p.RC2 = p_RC2) THEN
        PERFORM sp_PP_VyradPP(p_RC1, p_RC2, p_DatSkonc, true, p_StrataObc, p_Adopcia);
        DELETE FROM PP p WHERE p.RC1 = p_RC1 AND p.RC2 = p_RC2;
    END IF;
    IF EXISTS (SELECT FROM TP t WHERE t.RC1 = p_RC1 AND t.RC2 = p_RC2) THEN
        IF p_Umrtie THEN
            PERFORM sp_TP_VyradUM(p_RC1, p_RC2);
        ELSE
            PERFORM sp_TP_VyradTP(p_RC1, p_RC2,
                                  NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                                  NULL, NULL, NULL, NULL,
                                  p_DatSkonc, p_StrataObc, p_Adopcia);
        END IF;
        DELETE FROM TP t WHERE t.RC1 = p_RC1 AND t.RC2 = p_RC2;
    END IF;
END $$;
-- a building block: it runs with its caller's rights (see the removals)
GRANT EXECUTE ON FUNCTION system.ra_vyrad_pobyty TO PUBLIC;

-- Death: the date and place of death, a spouse still married to the person
-- widowed, and every residence archived (the permanent one as the deceased's
-- record). Without a date of death nothing happens. A foreigner keeps the
-- cTP row: only the date of death and the spouse change.
-- @begin sp_RA_Umrtie
CREATE OR REPLACE FUNCTION sp_RA_Umrtie(p_RC1 char(6), p_RC2 char(4), p_DatUmr date, p_MiestoUmr char(50))
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    IF p_DatUmr IS NULL THEN
        RETURN;
    END IF;

    UPDATE Osoby o SET DatUmr = p_DatUmr, MiestoUmr = p_MiestoUmr
     WHERE o.RC1 = p_RC1 AND o.RC2 = p_RC2;
    UPDATE Osoby o SET RodStav = '4', DatZmRodStav = p_DatUmr
     WHERE o.ManzRC1 = p_RC1 AND o.ManzRC2 = p_RC2 AND o.RodStav = '2';

    PERFORM system.ra_vyrad_pobyty(p_RC1, p_RC2, p_DatUmr, false, false, true);
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_RA_Umrtie', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_MiestoUmr]::text[]);
    RAISE;
END $$;
-- @end sp_RA_Umrtie

-- Marriage or divorce: the person's names, marital status and spouse as
-- given; the spouse's own row is not touched.
CREATE FUNCTION sp_RA_Sobas_Rozvod(
    p_RC1 char(6), p_RC2 char(4), p_Priezv char(36), p_Meno char(24), p_Rodeny char(36),
    p_TitulPred char(10), p_TitulZa char(10), p_RodStav char(1), p_DatZmRodStav date,
    p_ManzRC1 char(6), p_ManzRC2 char(4), p_ManzPriezv char(36), p_ManzMeno char(24),
    p_ManzRodeny char(36), p_ManzTitulPred char(10), p_ManzTitulZa char(10))
RETURNS void
LANGUAGE sql
SET search_path = pg_catalog, public AS $$
    UPDATE Osoby o
       SET Priezv = p_Priezv, Meno = p_Meno, Rodeny = p_Rodeny,
           TitulPred = p_TitulPred, TitulZa = p_TitulZa,
           RodStav = p_RodStav, DatZmRodStav = p_DatZmRodStav,
           ManzRC1 = p_ManzRC1, ManzRC2 = p_ManzRC2, ManzPriezv = p_ManzPriezv,
           ManzMeno = p_ManzMeno, ManzRodeny = p_ManzRodeny,
           ManzTitulPred = p_ManzTitulPred, ManzTitulZa = p_ManzTitulZa
     WHERE o.RC1 = p_RC1 AND o.RC2 = p_RC2
$$;

-- Adoption: the person's records under this birth number end on p_DatSkonc,
-- marked as ended by adoption.
CREATE FUNCTION sp_RA_Adopcia(p_RC1 char(6), p_RC2 char(4), p_DatSkonc date)
RETURNS void
LANGUAGE sql
SET search_path = pg_catalog, public AS $$
    SELECT system.ra_vyrad_pobyty(p_RC1, p_RC2, p_DatSkonc, false, true, false)
$$;

-- Loss of Slovak citizenship: the records end on p_DatSkonc and are archived
-- as of a non-citizen.
CREATE FUNCTION sp_RA_Obcianstvo(p_RC1 char(6), p_RC2 char(4), p_DatSkonc date)
RETURNS void
LANGUAGE sql
SET search_path = pg_catalog, public AS $$
    SELECT system.ra_vyrad_pobyty(p_RC1, p_RC2, p_DatSkonc, true, false, false)
$$;

-- Maintenance of the person table: the residence flags set to what the
-- residence tables hold and the names trimmed (only where something differs,
-- so untouched rows keep their DatZmeny), then the persons without any
-- residence removed. Runs inside the caller's transaction.
-- @begin sp_Udrzba_Osoby
CREATE FUNCTION sp_Udrzba_Osoby()
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    UPDATE Osoby o
       SET TP = v.TP_Je, PP = v.PP_Je, ZP = v.ZP_Je, cTP = v.cTP_Je,
           Priezv = trim(o.Priezv), Meno = trim(o.Meno)
      FROM v_TP_PP_ZP_Je v
     WHERE v.RC1 = o.RC1 AND v.RC2 = o.RC2
       AND (o.TP IS DISTINCT FROM v.TP_Je OR o.PP IS DISTINCT FROM v.PP_Je
            OR o.ZP IS DISTINCT FROM v.ZP_Je OR o.cTP IS DISTINCT FROM v.cTP_Je
            OR o.Priezv::text <> trim(o.Priezv) OR o.Meno::text <> trim(o.Meno));

    DELETE FROM Osoby o
     WHERE NOT o.TP AND NOT o.PP AND NOT o.ZP AND NOT o.cTP;
END $$;
-- @end sp_Udrzba_Osoby
