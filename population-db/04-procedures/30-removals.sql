-- Removal records: the archive of ended residences and of the deceased.
--
-- Every removal row starts with the same 46 person columns (the removed-person
-- block). The block lives here once: as the type system.ra_vyrad_osoba (in the tables'
-- column order), built either from the inputs of the upserts, from the inputs
-- of the direct removals, or from the person as GetObcan reads it. One writer,
-- system.ra_vyrad_zapis, merges a finished row into whichever removal table it
-- belongs to.
--
-- The building blocks (system.ra_*) live in schema system: the register's
-- rights name only its own procedures, and a building block runs with the
-- rights of whoever calls it, so every user may call them (granted at the end).
--
-- None of these procedures opens a transaction; they run inside the caller's
-- statement and their errors reach the caller unchanged. A PostgreSQL error
-- carries its SQLSTATE, message and detail to the client: that is the record
-- of a failure, there is no separate error table.

------------------------------------------------------------------------------
-- Shared pieces
------------------------------------------------------------------------------

-- @begin ra_zamok_rc
-- One birth number at a time: whoever writes a removal row or decides from
-- them (sp_DeletePSD), or registers a person not yet in Osoby, holds this
-- lock until the end of the transaction.
-- Birth numbers share 1024 locks: a bulk delete of thousands of removal rows
-- holds at most that many, where one lock per number ran the server's lock
-- table out of memory. Tried first; a wait that gives up is refusal 2601.
CREATE OR REPLACE FUNCTION system.ra_zamok_rc(p_RC1 char(6), p_RC2 char(4))
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    k integer := hashtext(format('%s/%s', p_RC1, p_RC2)) & 1023;
BEGIN
    IF pg_try_advisory_xact_lock(hashtext('robyv.rc'), k) THEN
        RETURN;
    END IF;
    BEGIN
        PERFORM pg_advisory_xact_lock(hashtext('robyv.rc'), k);
    EXCEPTION WHEN lock_not_available THEN
        PERFORM system.ra_odmietni_cakanie(p_RC1, p_RC2);
    END;
END $$;
-- @end ra_zamok_rc

-- The removed-person block, in the removal tables' column order.
CREATE TYPE system.ra_vyrad_osoba AS (
    RC1            char(6),
    RC2            char(4),
    TitulPred      char(10),
    TitulZa        char(10),
    Priezv         char(36),
    Meno           char(24),
    Rodeny         char(36),
    DatNar         date,
    ZahrNar        boolean,
    StatNar        char(70),
    OkresNar       char(24),
    MiestoNar      char(50),
    Narodnost      char(20),
    Pohlavie       char(1),
    RodStav        char(1),
    DatUmr         date,
    MiestoUmr      char(50),
    Svojpravny     boolean,
    Trest          smallint,
    ObcanSR        boolean,
    COP            char(10),
    VydalOP        char(20),
    ManzRC1        char(6),
    ManzRC2        char(4),
    ManzPriezv     char(36),
    ManzMeno       char(24),
    ManzRodeny     char(36),
    ManzTitulPred  char(10),
    ManzTitulZa    char(10),
    DatZmRodStav   date,
    OtecRC1        char(6),
    OtecRC2        char(4),
    OtecPriezv     char(36),
    OtecMeno       char(24),
    OtecRodeny     char(36),
    OtecTitulPred  char(10),
    OtecTitulZa    char(10),
    MatkaRC1       char(6),
    MatkaRC2       char(4),
    MatkaPriezv    char(36),
    MatkaMeno      char(24),
    MatkaRodena    char(36),
    MatkaTitulPred char(10),
    MatkaTitulZa   char(10),
    KodZastupca    smallint,
    Zastupca       char(100)
);

-- The block from the inputs of the upserts, which name the titles after the
-- names: the only place where that order is mapped.
CREATE FUNCTION system.ra_vyrad_osoba(
    p_RC1 char(6), p_RC2 char(4), p_Priezv char(36), p_Meno char(24), p_Rodeny char(36),
    p_TitulPred char(10), p_TitulZa char(10), p_DatNar date, p_ZahrNar boolean,
    p_StatNar char(70), p_OkresNar char(24), p_MiestoNar char(50), p_Narodnost char(20),
    p_Pohlavie char(1), p_RodStav char(1), p_DatUmr date, p_MiestoUmr char(50),
    p_Svojpravny boolean, p_Trest integer, p_ObcanSR boolean, p_COP char(10), p_VydalOP char(20),
    p_ManzRC1 char(6), p_ManzRC2 char(4), p_ManzPriezv char(36), p_ManzMeno char(24),
    p_ManzRodeny char(36), p_ManzTitulPred char(10), p_ManzTitulZa char(10), p_DatZmRodStav date,
    p_OtecRC1 char(6), p_OtecRC2 char(4), p_OtecPriezv char(36), p_OtecMeno char(24),
    p_OtecRodeny char(36), p_OtecTitulPred char(10), p_OtecTitulZa char(10),
    p_MatkaRC1 char(6), p_MatkaRC2 char(4), p_MatkaPriezv char(36), p_MatkaMeno char(24),
    p_MatkaRodena char(36), p_MatkaTitulPred char(10), p_MatkaTitulZa char(10),
    p_KodZastupca integer, p_Zastupca char(100))
RETURNS system.ra_vyrad_osoba
LANGUAGE sql IMMUTABLE AS $$
    SELECT ROW(p_RC1, p_RC2, p_TitulPred, p_TitulZa, p_Priezv, p_Meno, p_Rodeny,
               p_DatNar, p_ZahrNar, p_StatNar, p_OkresNar, p_MiestoNar, p_Narodnost,
               p_Pohlavie, p_RodStav, p_DatUmr, p_MiestoUmr, p_Svojpravny, p_Trest,
               p_ObcanSR, p_COP, p_VydalOP,
               p_ManzRC1, p_ManzRC2, p_ManzPriezv, p_ManzMeno, p_ManzRodeny,
               p_ManzTitulPred, p_ManzTitulZa, p_DatZmRodStav,
               p_OtecRC1, p_OtecRC2, p_OtecPriezv, p_OtecMeno, p_OtecRodeny,
               p_OtecTitulPred, p_OtecTitulZa,
               p_MatkaRC1, p_MatkaRC2, p_MatkaPriezv, p_MatkaMeno, p_MatkaRodena,
               p_MatkaTitulPred, p_MatkaTitulZa,
               p_KodZastupca, p_Zastupca)::system.ra_vyrad_osoba
$$;

-- The block of a person as the register holds it now (GetObcan, not silent:
-- a missing person fails with 2501), with the representative resolved and,
-- after a loss of citizenship, ObcanSR False. Also the person's DatZmeny,
-- which the archive keeps.
CREATE FUNCTION system.ra_vyrad_obcan(p_RC1 char(6), p_RC2 char(4), p_StrataObc boolean,
                               OUT osoba system.ra_vyrad_osoba, OUT DatZmeny date)
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public AS $$
DECLARE
    g_row record;
BEGIN
    SELECT ROW(p_RC1, p_RC2, g.TitulPred, g.TitulZa, g.Priezv, g.Meno, g.Rodeny,
               g.DatNar, g.ZahrNar, g.StatNar, g.OkresNar, g.MiestoNar, g.Narodnost,
               g.Pohlavie, g.RodStav, g.DatUmr, g.MiestoUmr, g.Svojpravny, g.Trest,
               CASE WHEN p_StrataObc THEN false ELSE g.ObcanSR END, g.COP, g.VydalOP,
               g.ManzRC1, g.ManzRC2, g.ManzPriezv, g.ManzMeno, g.ManzRodeny,
               g.ManzTitulPred, g.ManzTitulZa, g.DatZmRodStav,
               g.OtecRC1, g.OtecRC2, g.OtecPriezv, g.OtecMeno, g.OtecRodeny,
               g.OtecTitulPred, g.OtecTitulZa,
               g.MatkaRC1, g.MatkaRC2, g.MatkaPriezv, g.MatkaMeno, g.MatkaRodena,
               g.MatkaTitulPred, g.MatkaTitulZa,
               g.KodZastupca, g.Zastupca)::system.ra_vyrad_osoba AS osoba,
           g.DatZmeny AS zmena
      INTO g_row
      FROM GetObcan(p_RC1, p_RC2, false) g;
    osoba := g_row.osoba;
    DatZmeny := g_row.zmena;
END $$;

-- Merges one finished removal row into its table (the table whose row type
-- p_row has): the row kept under the key (p_RC1, p_RC2[, p_Datum]) takes every
-- column of p_row, key included, so a key can be corrected; without one, p_row
-- is inserted, and should its own key exist by then, that row is overwritten.
-- A null key part matches a null column. Column and key names come from the
-- catalog, the values only as parameters. The table is found from the row
-- type by key (pg_type.typrelid): pg_class has no index on its row type.
CREATE FUNCTION system.ra_vyrad_zapis(p_row anyelement, p_RC1 char(6), p_RC2 char(4), p_Datum date DEFAULT NULL)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    tab     regclass;
    kluc    name;
    stlpce  text;
    podm    text;
    n       bigint;
BEGIN
    SELECT c.oid, k.conname,
           (SELECT string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum)
              FROM pg_attribute a
             WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped),
           (SELECT string_agg(CASE WHEN (ARRAY[p_RC1::text, p_RC2::text, p_Datum::text])[i::integer] IS NULL
                                   THEN format('%I IS NULL', a.attname)
                                   ELSE format('%I = $%s', a.attname, i + 1) END,
                              ' AND ' ORDER BY i)
              FROM unnest(k.conkey) WITH ORDINALITY AS u(attnum, i)
              JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = u.attnum)
      INTO tab, kluc, stlpce, podm
      FROM pg_type ty
      JOIN pg_class c ON c.oid = ty.typrelid
      JOIN pg_constraint k ON k.conrelid = c.oid AND k.contype IN ('p', 'u')
     WHERE ty.oid = pg_typeof(p_row)::oid;

    PERFORM system.ra_zamok_rc((p_row).RC1, (p_row).RC2);
    EXECUTE format('UPDATE %s SET (%s) = ROW(($1).*) WHERE %s', tab, stlpce, podm)
      USING p_row, p_RC1, p_RC2, p_Datum;
    GET DIAGNOSTICS n = ROW_COUNT;
    IF n = 0 THEN
        EXECUTE format('INSERT INTO %s SELECT ($1).* ON CONFLICT ON CONSTRAINT %I DO UPDATE SET (%s) = ROW(EXCLUDED.*)',
                       tab, kluc, stlpce)
          USING p_row;
    END IF;
END $$;

------------------------------------------------------------------------------
-- Upserts: one removal row from its columns, merged on the _Orig key (each
-- part falling back to the row's own key part when null).
------------------------------------------------------------------------------

-- @begin sp_RA_UPSERT_VyradUM
CREATE OR REPLACE FUNCTION sp_RA_UPSERT_VyradUM(
    p_RC1 char(6), p_RC2 char(4), p_Priezv char(36), p_Meno char(24), p_Rodeny char(36),
    p_TitulPred char(10), p_TitulZa char(10), p_DatNar date, p_ZahrNar boolean,
    p_StatNar char(70), p_OkresNar char(24), p_MiestoNar char(50), p_Narodnost char(20),
    p_Pohlavie char(1), p_RodStav char(1), p_DatUmr date, p_MiestoUmr char(50),
    p_Svojpravny boolean, p_Trest integer, p_ObcanSR boolean, p_COP char(10), p_VydalOP char(20),
    p_ManzRC1 char(6), p_ManzRC2 char(4), p_ManzPriezv char(36), p_ManzMeno char(24),
    p_ManzRodeny char(36), p_ManzTitulPred char(10), p_ManzTitulZa char(10), p_DatZmRodStav date,
    p_OtecRC1 char(6), p_OtecRC2 char(4), p_OtecPriezv char(36), p_OtecMeno char(24),
    p_OtecRodeny char(36), p_OtecTitulPred char(10), p_OtecTitulZa char(10),
    p_MatkaRC1 char(6), p_MatkaRC2 char(4), p_MatkaPriezv char(36), p_MatkaMeno char(24),
    p_MatkaRodena char(36), p_MatkaTitulPred char(10), p_MatkaTitulZa char(10),
    p_KodZastupca integer, p_Zastupca char(100),
    p_TP_DatPrihl date, p_TP_Bez boolean, p_TP_Obec char(50), p_TP_Cast char(40),
    p_TP_Ulica char(30), p_TP_CisDomu integer, p_TP_CisOrien integer, p_TP_CisOrienZn char(1),
    p_TP_CisByt char(3), p_TP_Okres char(30), p_TP_PSC char(6), p_TP_PCD char(10),
    p_PrveTP boolean, p_PrveTPIdx integer,
    p_PrTP_Obec char(50), p_PrTP_Cast char(40), p_PrTP_Ulica char(30), p_PrTP_CisDomu char(5),
    p_PrTP_CisOrien char(5), p_PrTP_CisByt char(3), p_PrTP_Okres char(30), p_PrTP_Stat char(70),
    p_PrTP_PSC char(6), p_PrTP_Zahr boolean,
    p_DatZmeny date, p_TP_Pozn char(100), p_Vzdel integer, p_Dovod integer, p_PorCis integer,
    p_Adopcia boolean, p_Suhlas text, p_ZaznamO text, p_PoznI text, p_NevoliEP boolean,
    p_RC1_Orig char(6), p_RC2_Orig char(4))
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    r VyradUM;
BEGIN
    -- the block is the first 46 inputs, passed through unchanged
    SELECT (o).*,
           p_TP_DatPrihl, p_TP_Bez, p_TP_Obec, p_TP_Cast, p_TP_Ulica, p_TP_CisDomu, p_TP_CisOrien,
           p_TP_CisOrienZn, p_TP_CisByt, p_TP_PSC, p_TP_PCD, p_TP_Okres, p_PrveTP, p_PrveTPIdx,
           p_PrTP_Obec, p_PrTP_Cast, p_PrTP_Ulica, p_PrTP_CisDomu, p_PrTP_CisOrien, p_PrTP_CisByt,
           p_PrTP_Okres, p_PrTP_Stat, p_PrTP_PSC, p_PrTP_Zahr,
           p_DatZmeny, p_TP_Pozn, p_Vzdel, p_Dovod, p_PorCis,
           p_Adopcia, p_Suhlas, p_ZaznamO, p_PoznI, p_NevoliEP
      INTO r
      FROM system.ra_vyrad_osoba($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16,
                          $17, $18, $19, $20, $21, $22, $23, $24, $25, $26, $27, $28, $29, $30,
                          $31, $32, $33, $34, $35, $36, $37, $38, $39, $40, $41, $42, $43, $44,
                          $45, $46) o;
    PERFORM system.ra_vyrad_zapis(r, coalesce(p_RC1_Orig, p_RC1), coalesce(p_RC2_Orig, p_RC2));
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_RA_UPSERT_VyradUM', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_Priezv, p_Meno, p_Rodeny, p_TitulPred, p_TitulZa, p_StatNar,
              p_OkresNar, p_MiestoNar, p_Narodnost, p_Pohlavie, p_RodStav, p_MiestoUmr, p_COP,
              p_VydalOP, p_ManzRC1, p_ManzRC2, p_ManzPriezv, p_ManzMeno, p_ManzRodeny,
              p_ManzTitulPred, p_ManzTitulZa, p_OtecRC1, p_OtecRC2, p_OtecPriezv, p_OtecMeno,
              p_OtecRodeny, p_OtecTitulPred, p_OtecTitulZa, p_MatkaRC1, p_MatkaRC2,
              p_MatkaPriezv, p_MatkaMeno, p_MatkaRodena, p_MatkaTitulPred, p_MatkaTitulZa,
              p_Zastupca, p_TP_Obec, p_TP_Cast, p_TP_Ulica, p_TP_CisOrienZn, p_TP_CisByt,
              p_TP_Okres, p_TP_PSC, p_TP_PCD, p_PrTP_Obec, p_PrTP_Cast, p_PrTP_Ulica,
              p_PrTP_CisDomu, p_PrTP_CisOrien, p_PrTP_CisByt, p_PrTP_Okres, p_PrTP_Stat,
              p_PrTP_PSC, p_TP_Pozn, p_RC1_Orig, p_RC2_Orig]::text[]);
    RAISE;
END $$;
-- @end sp_RA_UPSERT_VyradUM

-- @begin sp_RA_UPSERT_VyradTP
CREATE OR REPLACE FUNCTION sp_RA_UPSERT_VyradTP(
    p_RC1 char(6), p_RC2 char(4), p_Priezv char(36), p_Meno char(24), p_Rodeny char(36),
    p_TitulPred char(10), p_TitulZa char(10), p_DatNar date, p_ZahrNar boolean,
    p_StatNar char(70), p_OkresNar char(24), p_MiestoNar char(50), p_Narodnost char(20),
    p_Pohlavie char(1), p_RodStav char(1), p_DatUmr date, p_MiestoUmr char(50),
    p_Svojpravny boolean, p_Trest integer, p_ObcanSR boolean, p_COP char(10), p_VydalOP char(20),
    p_ManzRC1 char(6), p_ManzRC2 char(4), p_ManzPriezv char(36), p_ManzMeno char(24),
    p_ManzRodeny char(36), p_ManzTitulPred char(10), p_ManzTitulZa char(10), p_DatZmRodStav date,
    p_OtecRC1 char(6), p_OtecRC2 char(4), p_OtecPriezv char(36), p_OtecMeno char(24),
    p_OtecRodeny char(36), p_OtecTitulPred char(10), p_OtecTitulZa char(10),
    p_MatkaRC1 char(6), p_MatkaRC2 char(4), p_MatkaPriezv char(36), p_MatkaMeno char(24),
    p_MatkaRodena char(36), p_MatkaTitulPred char(10), p_MatkaTitulZa char(10),
    p_KodZastupca integer, p_Zastupca char(100),
    p_TP_DatPrihl date, p_TP_DatSkonc date, p_TP_Bez boolean, p_TP_Obec char(50), p_TP_Cast char(40),
    p_TP_Ulica char(30), p_TP_CisDomu integer, p_TP_CisOrien integer, p_TP_CisOrienZn char(1),
    p_TP_CisByt char(3), p_TP_Okres char(30), p_TP_PSC char(6), p_TP_PCD char(10),
    p_PrveTP boolean, p_PrveTPIdx integer,
    p_PrTP_Obec char(50), p_PrTP_Cast char(40), p_PrTP_Ulica char(30), p_PrTP_CisDomu char(5),
    p_PrTP_CisOrien char(5), p_PrTP_CisByt char(3), p_PrTP_Okres char(30), p_PrTP_Stat char(70),
    p_PrTP_PSC char(6), p_PrTP_Zahr boolean,
    p_NvTP_Obec char(50), p_NvTP_Cast char(40), p_NvTP_Ulica char(30), p_NvTP_CisDomu char(5),
    p_NvTP_CisOrien char(5), p_NvTP_CisByt char(3), p_NvTP_Okres char(30), p_NvTP_Stat char(70),
    p_NvTP_PSC char(6), p_NvTP_Zahr boolean,
    p_DatZmeny date, p_TP_Pozn char(100),
    p_Vzdel_Prist integer, p_Dovod_Prist integer, p_PorCis_Prist integer,
    p_Vzdel_Odst integer, p_Dovod_Odst integer, p_PorCis_Odst integer,
    p_Adopcia boolean, p_Suhlas text, p_ZaznamO text, p_PoznI text, p_NevoliEP boolean,
    p_RC1_Orig char(6), p_RC2_Orig char(4), p_Datum_Orig date)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    r VyradTP;
BEGIN
    SELECT (o).*,
           p_TP_DatPrihl, p_TP_DatSkonc, p_TP_Bez, p_TP_Obec, p_TP_Cast, p_TP_Ulica, p_TP_CisDomu,
           p_TP_CisOrien, p_TP_CisOrienZn, p_TP_CisByt, p_TP_PSC, p_TP_PCD, p_TP_Okres,
           p_PrveTP, p_PrveTPIdx,
           p_PrTP_Obec, p_PrTP_Cast, p_PrTP_Ulica, p_PrTP_CisDomu, p_PrTP_CisOrien, p_PrTP_CisByt,
           p_PrTP_Okres, p_PrTP_Stat, p_PrTP_PSC, p_PrTP_Zahr,
           p_NvTP_Obec, p_NvTP_Cast, p_NvTP_Ulica, p_NvTP_CisDomu, p_NvTP_CisOrien, p_NvTP_CisByt,
           p_NvTP_Okres, p_NvTP_Stat, p_NvTP_PSC, p_NvTP_Zahr,
           p_DatZmeny, p_TP_Pozn, p_Vzdel_Prist, p_Dovod_Prist, p_PorCis_Prist,
           p_Vzdel_Odst, p_Dovod_Odst, p_PorCis_Odst,
           p_Adopcia, p_Suhlas, p_ZaznamO, p_PoznI, p_NevoliEP
      INTO r
      FROM system.ra_vyrad_osoba($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16,
                          $17, $18, $19, $20, $21, $22, $23, $24, $25, $26, $27, $28, $29, $30,
                          $31, $32, $33, $34, $35, $36, $37, $38, $39, $40, $41, $42, $43, $44,
                          $45, $46) o;
    PERFORM system.ra_vyrad_zapis(r, coalesce(p_RC1_Orig, p_RC1), coalesce(p_RC2_Orig, p_RC2),
                           coalesce(p_Datum_Orig, p_TP_DatPrihl));
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_RA_UPSERT_VyradTP', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_Priezv, p_Meno, p_Rodeny, p_TitulPred, p_TitulZa, p_StatNar,
              p_OkresNar, p_MiestoNar, p_Narodnost, p_Pohlavie, p_RodStav, p_MiestoUmr, p_COP,
              p_VydalOP, p_ManzRC1, p_ManzRC2, p_ManzPriezv, p_ManzMeno, p_ManzRodeny,
              p_ManzTitulPred, p_ManzTitulZa, p_OtecRC1, p_OtecRC2, p_OtecPriezv, p_OtecMeno,
              p_OtecRodeny, p_OtecTitulPred, p_OtecTitulZa, p_MatkaRC1, p_MatkaRC2,
              p_MatkaPriezv, p_MatkaMeno, p_MatkaRodena, p_MatkaTitulPred, p_MatkaTitulZa,
              p_Zastupca, p_TP_Obec, p_TP_Cast, p_TP_Ulica, p_TP_CisOrienZn, p_TP_CisByt,
              p_TP_Okres, p_TP_PSC, p_TP_PCD, p_PrTP_Obec, p_PrTP_Cast, p_PrTP_Ulica,
              p_PrTP_CisDomu, p_PrTP_CisOrien, p_PrTP_CisByt, p_PrTP_Okres, p_PrTP_Stat,
              p_PrTP_PSC, p_NvTP_Obec, p_NvTP_Cast, p_NvTP_Ulica, p_NvTP_CisDomu,
              p_NvTP_CisOrien, p_NvTP_CisByt, p_NvTP_Okres, p_NvTP_Stat, p_NvTP_PSC, p_TP_Pozn,
              p_RC1_Orig, p_RC2_Orig]::text[]);
    RAISE;
END $$;
-- @end sp_RA_UPSERT_VyradTP

-- @begin sp_RA_UPSERT_VyradPP
CREATE OR REPLACE FUNCTION sp_RA_UPSERT_VyradPP(
    p_RC1 char(6), p_RC2 char(4), p_Priezv char(36), p_Meno char(24), p_Rodeny char(36),
    p_TitulPred char(10), p_TitulZa char(10), p_DatNar date, p_ZahrNar boolean,
    p_StatNar char(70), p_OkresNar char(24), p_MiestoNar char(50), p_Narodnost char(20),
    p_Pohlavie char(1), p_RodStav char(1), p_DatUmr date, p_MiestoUmr char(50),
    p_Svojpravny boolean, p_Trest integer, p_ObcanSR boolean, p_COP char(10), p_VydalOP char(20),
    p_ManzRC1 char(6), p_ManzRC2 char(4), p_ManzPriezv char(36), p_ManzMeno char(24),
    p_ManzRodeny char(36), p_ManzTitulPred char(10), p_ManzTitulZa char(10), p_DatZmRodStav date,
    p_OtecRC1 char(6), p_OtecRC2 char(4), p_OtecPriezv char(36), p_OtecMeno char(24),
    p_OtecRodeny char(36), p_OtecTitulPred char(10), p_OtecTitulZa char(10),
    p_MatkaRC1 char(6), p_MatkaRC2 char(4), p_MatkaPriezv char(36), p_MatkaMeno char(24),
    p_MatkaRodena char(36), p_MatkaTitulPred char(10), p_MatkaTitulZa char(10),
    p_KodZastupca integer, p_Zastupca char(100),
    p_PP_DatPrihl date, p_PP_Do date, p_PP_DatSkonc date, p_PP_Obec char(50), p_PP_Cast char(40),
    p_PP_Ulica char(30), p_PP_CisDomu integer, p_PP_CisOrien integer, p_PP_CisOrienZn char(1),
    p_PP_CisByt char(3), p_PP_Okres char(30), p_PP_PSC char(6), p_PP_PCD char(10),
    p_TP_Obec char(50), p_TP_Cast char(40), p_TP_Ulica char(30), p_TP_CisDomu char(5),
    p_TP_CisOrien char(5), p_TP_CisByt char(3), p_TP_Okres char(30), p_TP_Stat char(70),
    p_TP_PSC char(6), p_TP_Zahr boolean,
    p_DatZmeny date, p_PP_Pozn char(100), p_Adopcia boolean,
    p_Suhlas text, p_ZaznamO text, p_PoznI text,
    p_RC1_Orig char(6), p_RC2_Orig char(4), p_Datum_Orig date)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    r VyradPP;
BEGIN
    SELECT (o).*,
           p_PP_DatPrihl, p_PP_Do, p_PP_DatSkonc, p_PP_Obec, p_PP_Cast, p_PP_Ulica, p_PP_CisDomu,
           p_PP_CisOrien, p_PP_CisOrienZn, p_PP_CisByt, p_PP_Okres, p_PP_PSC, p_PP_PCD,
           p_TP_Obec, p_TP_Cast, p_TP_Ulica, p_TP_CisDomu, p_TP_CisOrien, p_TP_CisByt,
           p_TP_Okres, p_TP_Stat, p_TP_PSC, p_TP_Zahr,
           p_DatZmeny, p_PP_Pozn, p_Adopcia, p_Suhlas, p_ZaznamO, p_PoznI
      INTO r
      FROM system.ra_vyrad_osoba($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16,
                          $17, $18, $19, $20, $21, $22, $23, $24, $25, $26, $27, $28, $29, $30,
                          $31, $32, $33, $34, $35, $36, $37, $38, $39, $40, $41, $42, $43, $44,
                          $45, $46) o;
    PERFORM system.ra_vyrad_zapis(r, coalesce(p_RC1_Orig, p_RC1), coalesce(p_RC2_Orig, p_RC2),
                           coalesce(p_Datum_Orig, p_PP_DatPrihl));
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_RA_UPSERT_VyradPP', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_Priezv, p_Meno, p_Rodeny, p_TitulPred, p_TitulZa, p_StatNar,
              p_OkresNar, p_MiestoNar, p_Narodnost, p_Pohlavie, p_RodStav, p_MiestoUmr, p_COP,
              p_VydalOP, p_ManzRC1, p_ManzRC2, p_ManzPriezv, p_ManzMeno, p_ManzRodeny,
              p_ManzTitulPred, p_ManzTitulZa, p_OtecRC1, p_OtecRC2, p_OtecPriezv, p_OtecMeno,
              p_OtecRodeny, p_OtecTitulPred, p_OtecTitulZa, p_MatkaRC1, p_MatkaRC2,
              p_MatkaPriezv, p_MatkaMeno, p_MatkaRodena, p_MatkaTitulPred, p_MatkaTitulZa,
              p_Zastupca, p_PP_Obec, p_PP_Cast, p_PP_Ulica, p_PP_CisOrienZn, p_PP_CisByt,
              p_PP_Okres, p_PP_PSC, p_PP_PCD, p_TP_Obec, p_TP_Cast, p_TP_Ulica, p_TP_CisDomu,
              p_TP_CisOrien, p_TP_CisByt, p_TP_Okres, p_TP_Stat, p_TP_PSC, p_PP_Pozn,
              p_RC1_Orig, p_RC2_Orig]::text[]);
    RAISE;
END $$;
-- @end sp_RA_UPSERT_VyradPP

-- @begin sp_RA_UPSERT_VyradZP
CREATE OR REPLACE FUNCTION sp_RA_UPSERT_VyradZP(
    p_RC1 char(6), p_RC2 char(4), p_Priezv char(36), p_Meno char(24), p_Rodeny char(36),
    p_TitulPred char(10), p_TitulZa char(10), p_DatNar date, p_ZahrNar boolean,
    p_StatNar char(70), p_OkresNar char(24), p_MiestoNar char(50), p_Narodnost char(20),
    p_Pohlavie char(1), p_RodStav char(1), p_DatUmr date, p_MiestoUmr char(50),
    p_Svojpravny boolean, p_Trest integer, p_ObcanSR boolean, p_COP char(10), p_VydalOP char(20),
    p_ManzRC1 char(6), p_ManzRC2 char(4), p_ManzPriezv char(36), p_ManzMeno char(24),
    p_ManzRodeny char(36), p_ManzTitulPred char(10), p_ManzTitulZa char(10), p_DatZmRodStav date,
    p_OtecRC1 char(6), p_OtecRC2 char(4), p_OtecPriezv char(36), p_OtecMeno char(24),
    p_OtecRodeny char(36), p_OtecTitulPred char(10), p_OtecTitulZa char(10),
    p_MatkaRC1 char(6), p_MatkaRC2 char(4), p_MatkaPriezv char(36), p_MatkaMeno char(24),
    p_MatkaRodena char(36), p_MatkaTitulPred char(10), p_MatkaTitulZa char(10),
    p_KodZastupca integer, p_Zastupca char(100),
    p_ZP_PobytOd date, p_ZP_PobytDo date, p_ZP_DatSkonc date, p_ZP_Obec char(50), p_ZP_Stat char(70),
    p_TP_Obec char(50), p_TP_Cast char(40), p_TP_Ulica char(30), p_TP_CisDomu integer,
    p_TP_CisOrien integer, p_TP_CisOrienZn char(1), p_TP_CisByt char(3), p_TP_PSC char(6),
    p_TP_PCD char(10), p_TP_Stat char(70), p_TP_Okres char(30), p_TP_Bez boolean,
    p_DatZmeny date, p_ZP_Pozn char(100), p_Adopcia boolean, p_PoznI text,
    p_RC1_Orig char(6), p_RC2_Orig char(4), p_Datum_Orig date)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    r VyradZP;
BEGIN
    SELECT (o).*,
           p_ZP_PobytOd, p_ZP_PobytDo, p_ZP_DatSkonc, p_ZP_Obec, p_ZP_Stat,
           p_TP_Obec, p_TP_Cast, p_TP_Ulica, p_TP_CisDomu, p_TP_CisOrien, p_TP_CisOrienZn,
           p_TP_CisByt, p_TP_PSC, p_TP_PCD, p_TP_Stat, p_TP_Okres, p_TP_Bez,
           p_DatZmeny, p_ZP_Pozn, p_Adopcia, p_PoznI
      INTO r
      FROM system.ra_vyrad_osoba($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16,
                          $17, $18, $19, $20, $21, $22, $23, $24, $25, $26, $27, $28, $29, $30,
                          $31, $32, $33, $34, $35, $36, $37, $38, $39, $40, $41, $42, $43, $44,
                          $45, $46) o;
    PERFORM system.ra_vyrad_zapis(r, coalesce(p_RC1_Orig, p_RC1), coalesce(p_RC2_Orig, p_RC2),
                           coalesce(p_Datum_Orig, p_ZP_PobytOd));
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_RA_UPSERT_VyradZP', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_Priezv, p_Meno, p_Rodeny, p_TitulPred, p_TitulZa, p_StatNar,
              p_OkresNar, p_MiestoNar, p_Narodnost, p_Pohlavie, p_RodStav, p_MiestoUmr, p_COP,
              p_VydalOP, p_ManzRC1, p_ManzRC2, p_ManzPriezv, p_ManzMeno, p_ManzRodeny,
              p_ManzTitulPred, p_ManzTitulZa, p_OtecRC1, p_OtecRC2, p_OtecPriezv, p_OtecMeno,
              p_OtecRodeny, p_OtecTitulPred, p_OtecTitulZa, p_MatkaRC1, p_MatkaRC2,
              p_MatkaPriezv, p_MatkaMeno, p_MatkaRodena, p_MatkaTitulPred, p_MatkaTitulZa,
              p_Zastupca, p_ZP_Obec, p_ZP_Stat, p_TP_Obec, p_TP_Cast, p_TP_Ulica,
              p_TP_CisOrienZn, p_TP_CisByt, p_TP_PSC, p_TP_PCD, p_TP_Stat, p_TP_Okres,
              p_ZP_Pozn, p_RC1_Orig, p_RC2_Orig]::text[]);
    RAISE;
END $$;
-- @end sp_RA_UPSERT_VyradZP

------------------------------------------------------------------------------
-- Builders: archive a live residence of a person as the register holds it
-- now. They never delete the live row; the calling event does. They report
-- nothing of their own: a missing person or residence fails in the lookups
-- (2501, 2502, 2503).
------------------------------------------------------------------------------

-- A deceased person with the permanent residence held at death (the person's
-- DatUmr must be set by then: VyradUM requires it).
CREATE FUNCTION sp_TP_VyradUM(p_RC1 char(6), p_RC2 char(4))
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    p record;
    r VyradUM;
BEGIN
    SELECT * INTO STRICT p FROM system.ra_vyrad_obcan(p_RC1, p_RC2, false);
    SELECT (p.osoba).*,
           t.TP_DatPrihl, t.TP_Bez, t.TP_Obec, t.TP_NazCObce, t.TP_NazUlica, t.TP_CisDomu,
           t.TP_CisOrien, t.TP_CisOrienZn, t.TP_CisByt, t.TP_PSC, t.TP_PCD, t.TP_Okres,
           t.PrveTP, t.PrveTPIdx,
           t.PrTP_Obec, t.PrTP_Cast, t.PrTP_Ulica, t.PrTP_CisDomu, t.PrTP_CisOrien, t.PrTP_CisByt,
           t.PrTP_Okres, t.PrTP_Stat, t.PrTP_PSC, t.PrTP_Zahr,
           p.DatZmeny, t.TP_Pozn, t.Vzdel, t.Dovod, t.PorCis,
           false, t.Suhlas, t.ZaznamO, t.PoznI, t.NevoliEP
      INTO r
      FROM GetObcanTP(p_RC1, p_RC2, false) t;
    PERFORM system.ra_vyrad_zapis(r, p_RC1, p_RC2);
END $$;

-- An ended permanent residence: the end date, the new residence, the codes of
-- the departure (its report number the next free one of the end date's year
-- when asked for) and the reason (loss of citizenship, adoption).
-- @begin sp_TP_VyradTP
CREATE OR REPLACE FUNCTION sp_TP_VyradTP(
    p_RC1 char(6), p_RC2 char(4),
    p_NvTP_Obec char(50), p_NvTP_Cast char(40), p_NvTP_Ulica char(30), p_NvTP_CisDomu char(5),
    p_NvTP_CisOrien char(5), p_NvTP_CisByt char(3), p_NvTP_Okres char(30), p_NvTP_Stat char(70),
    p_NvTP_PSC char(6), p_NvTP_Zahr boolean,
    p_Vzdel_Odst integer, p_Dovod_Odst integer, p_SetPorCis_Odst boolean, p_PorCis_Odst integer,
    p_DatSkonc date, p_StrataObc boolean, p_Adopcia boolean)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    p record;
    r VyradTP;
BEGIN
    SELECT * INTO STRICT p FROM system.ra_vyrad_obcan(p_RC1, p_RC2, p_StrataObc);
    SELECT (p.osoba).*,
           t.TP_DatPrihl, p_DatSkonc, t.TP_Bez, t.TP_Obec, t.TP_NazCObce, t.TP_NazUlica,
           t.TP_CisDomu, t.TP_CisOrien, t.TP_CisOrienZn, t.TP_CisByt, t.TP_PSC, t.TP_PCD,
           t.TP_Okres, t.PrveTP, t.PrveTPIdx,
           t.PrTP_Obec, t.PrTP_Cast, t.PrTP_Ulica, t.PrTP_CisDomu, t.PrTP_CisOrien, t.PrTP_CisByt,
           t.PrTP_Okres, t.PrTP_Stat, t.PrTP_PSC, t.PrTP_Zahr,
           p_NvTP_Obec, p_NvTP_Cast, p_NvTP_Ulica, p_NvTP_CisDomu, p_NvTP_CisOrien, p_NvTP_CisByt,
           p_NvTP_Okres, p_NvTP_Stat, p_NvTP_PSC, p_NvTP_Zahr,
           p.DatZmeny, t.TP_Pozn, t.Vzdel, t.Dovod, t.PorCis,
           p_Vzdel_Odst, p_Dovod_Odst,
           CASE WHEN p_SetPorCis_Odst THEN Get_New_Stahov_PorCis(p_DatSkonc) ELSE p_PorCis_Odst END,
           p_Adopcia, t.Suhlas, t.ZaznamO, t.PoznI, t.NevoliEP
      INTO r
      FROM GetObcanTP(p_RC1, p_RC2, false) t;
    PERFORM system.ra_vyrad_zapis(r, p_RC1, p_RC2, r.TP_DatPrihl);
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_TP_VyradTP', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_NvTP_Obec, p_NvTP_Cast, p_NvTP_Ulica, p_NvTP_CisDomu,
              p_NvTP_CisOrien, p_NvTP_CisByt, p_NvTP_Okres, p_NvTP_Stat, p_NvTP_PSC]::text[]);
    RAISE;
END $$;
-- @end sp_TP_VyradTP

-- An ended temporary residence. It ends on p_Datum, unless it had already run
-- out (its planned end before today) and p_AjNepl is False: then on its
-- planned end.
CREATE FUNCTION sp_PP_VyradPP(p_RC1 char(6), p_RC2 char(4), p_Datum date, p_AjNepl boolean,
                              p_StrataObc boolean, p_Adopcia boolean)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    p record;
    r VyradPP;
BEGIN
    SELECT * INTO STRICT p FROM system.ra_vyrad_obcan(p_RC1, p_RC2, p_StrataObc);
    SELECT (p.osoba).*,
           t.PP_DatPrihl, t.PP_Do,
           CASE WHEN p_AjNepl IS FALSE AND t.PP_Do < current_date THEN t.PP_Do ELSE p_Datum END,
           t.PP_Obec, t.PP_NazCObce, t.PP_NazUlica, t.PP_CisDomu, t.PP_CisOrien, t.PP_CisOrienZn,
           t.PP_CisByt, t.PP_Okres, t.PP_PSC, t.PP_PCD,
           t.TP_Obec, t.TP_NazCObce, t.TP_NazUlica, t.TP_CisDomu, left(t.TP_CisOrienAll, 5),
           t.TP_CisByt, t.TP_Okres, t.TP_Stat, t.TP_PSC, t.TP_Zahr,
           p.DatZmeny, t.PP_Pozn, p_Adopcia, t.Suhlas, t.ZaznamO, t.PoznI
      INTO r
      FROM GetObcanPP(p_RC1, p_RC2, false) t;
    PERFORM system.ra_vyrad_zapis(r, p_RC1, p_RC2, r.PP_DatPrihl);
END $$;

-- An ended stay abroad, with the permanent residence it belonged to (which
-- must still exist: archive the stay first).
CREATE FUNCTION sp_ZP_VyradZP(p_RC1 char(6), p_RC2 char(4), p_DatSkonc date,
                              p_StrataObc boolean, p_Adopcia boolean)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    p record;
    r VyradZP;
BEGIN
    SELECT * INTO STRICT p FROM system.ra_vyrad_obcan(p_RC1, p_RC2, p_StrataObc);
    SELECT (p.osoba).*,
           t.ZP_PobytOd, t.ZP_PobytDo, p_DatSkonc, t.ZP_Obec, t.ZP_Stat,
           t.TP_Obec, t.TP_NazCObce, t.TP_NazUlica, t.TP_CisDomu, t.TP_CisOrien, t.TP_CisOrienZn,
           t.TP_CisByt, t.TP_PSC, t.TP_PCD, t.TP_Stat, t.TP_Okres, t.TP_Bez,
           p.DatZmeny, t.ZP_Pozn, p_Adopcia, t.PoznI
      INTO r
      FROM GetObcanZP(p_RC1, p_RC2, false) t;
    PERFORM system.ra_vyrad_zapis(r, p_RC1, p_RC2, r.ZP_PobytOd);
END $$;

------------------------------------------------------------------------------
-- Direct removals: the client passes the person, the live residence is read,
-- archived and deleted. Columns these do not know (ObcanSR, Adopcia, the
-- memos and a few more by kind) keep what an archived row under the same key
-- holds, and stay empty in a new one.
------------------------------------------------------------------------------

-- The block from the inputs of the direct removals: the date of death after
-- the birth date, the sentence as a flag (True 1, False 0), no ObcanSR.
CREATE FUNCTION system.ra_vyrad_osoba_priamo(
    p_RC1 char(6), p_RC2 char(4), p_Priezv char(36), p_Meno char(24), p_Rodeny char(36),
    p_TitulPred char(10), p_TitulZa char(10), p_DatNar date, p_DatUmr date, p_MiestoUmr char(50),
    p_ZahrNar boolean, p_StatNar char(70), p_OkresNar char(24), p_MiestoNar char(50),
    p_Narodnost char(20), p_Pohlavie char(1), p_RodStav char(1), p_Svojpravny boolean,
    p_Trest boolean, p_COP char(10), p_VydalOP char(20),
    p_ManzRC1 char(6), p_ManzRC2 char(4), p_ManzPriezv char(36), p_ManzMeno char(24),
    p_ManzRodeny char(36), p_ManzTitulPred char(10), p_ManzTitulZa char(10), p_DatZmRodStav date,
    p_OtecRC1 char(6), p_OtecRC2 char(4), p_OtecPriezv char(36), p_OtecMeno char(24),
    p_OtecRodeny char(36), p_OtecTitulPred char(10), p_OtecTitulZa char(10),
    p_MatkaRC1 char(6), p_MatkaRC2 char(4), p_MatkaPriezv char(36), p_MatkaMeno char(24),
    p_MatkaRodena char(36), p_MatkaTitulPred char(10), p_MatkaTitulZa char(10),
    p_KodZastupca integer, p_Zastupca char(100))
RETURNS system.ra_vyrad_osoba
LANGUAGE sql IMMUTABLE AS $$
    SELECT system.ra_vyrad_osoba(p_RC1, p_RC2, p_Priezv, p_Meno, p_Rodeny, p_TitulPred, p_TitulZa,
                          p_DatNar, p_ZahrNar, p_StatNar, p_OkresNar, p_MiestoNar, p_Narodnost,
                          p_Pohlavie, p_RodStav, p_DatUmr, p_MiestoUmr, p_Svojpravny,
                          CASE WHEN p_Trest THEN 1 WHEN NOT p_Trest THEN 0 END, NULL,
                          p_COP, p_VydalOP,
                          p_ManzRC1, p_ManzRC2, p_ManzPriezv, p_ManzMeno, p_ManzRodeny,
                          p_ManzTitulPred, p_ManzTitulZa, p_DatZmRodStav,
                          p_OtecRC1, p_OtecRC2, p_OtecPriezv, p_OtecMeno, p_OtecRodeny,
                          p_OtecTitulPred, p_OtecTitulZa,
                          p_MatkaRC1, p_MatkaRC2, p_MatkaPriezv, p_MatkaMeno, p_MatkaRodena,
                          p_MatkaTitulPred, p_MatkaTitulZa, p_KodZastupca, p_Zastupca)
$$;

-- @begin sp_RA_VyradZP
CREATE OR REPLACE FUNCTION sp_RA_VyradZP(
    p_RC1 char(6), p_RC2 char(4), p_Priezv char(36), p_Meno char(24), p_Rodeny char(36),
    p_TitulPred char(10), p_TitulZa char(10), p_DatNar date, p_DatUmr date, p_MiestoUmr char(50),
    p_ZahrNar boolean, p_StatNar char(70), p_OkresNar char(24), p_MiestoNar char(50),
    p_Narodnost char(20), p_Pohlavie char(1), p_RodStav char(1), p_Svojpravny boolean,
    p_Trest boolean, p_COP char(10), p_VydalOP char(20),
    p_ManzRC1 char(6), p_ManzRC2 char(4), p_ManzPriezv char(36), p_ManzMeno char(24),
    p_ManzRodeny char(36), p_ManzTitulPred char(10), p_ManzTitulZa char(10), p_DatZmRodStav date,
    p_OtecRC1 char(6), p_OtecRC2 char(4), p_OtecPriezv char(36), p_OtecMeno char(24),
    p_OtecRodeny char(36), p_OtecTitulPred char(10), p_OtecTitulZa char(10),
    p_MatkaRC1 char(6), p_MatkaRC2 char(4), p_MatkaPriezv char(36), p_MatkaMeno char(24),
    p_MatkaRodena char(36), p_MatkaTitulPred char(10), p_MatkaTitulZa char(10),
    p_KodZastupca integer, p_Zastupca char(100), p_DatSkonc date)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    z ZP;
    o system.ra_vyrad_osoba;
    r VyradZP;
BEGIN
    SELECT * INTO z FROM ZP WHERE ZP.RC1 = p_RC1 AND ZP.RC2 = p_RC2 FOR UPDATE;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    SELECT * INTO r FROM VyradZP v
     WHERE v.RC1 = p_RC1 AND v.RC2 = p_RC2 AND v.ZP_PobytOd IS NOT DISTINCT FROM z.PobytOd FOR UPDATE;
    o := system.ra_vyrad_osoba_priamo($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15,
                               $16, $17, $18, $19, $20, $21, $22, $23, $24, $25, $26, $27, $28,
                               $29, $30, $31, $32, $33, $34, $35, $36, $37, $38, $39, $40, $41,
                               $42, $43, $44, $45);
    o.ObcanSR := r.ObcanSR;
    SELECT (o).*,
           z.PobytOd, z.PobytDo, p_DatSkonc, z.Obec, z.Stat,
           r.TP_Obec, r.TP_Cast, r.TP_Ulica, r.TP_CisDomu, r.TP_CisOrien, r.TP_CisOrienZn,
           r.TP_CisByt, r.TP_PSC, r.TP_PCD, r.TP_Stat, r.TP_Okres, r.TP_Bez,
           z.DatZmeny, z.Pozn, r.Adopcia, r.PoznI
      INTO r;
    PERFORM system.ra_vyrad_zapis(r, p_RC1, p_RC2, z.PobytOd);
    DELETE FROM ZP WHERE ZP.RC1 = p_RC1 AND ZP.RC2 = p_RC2;
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_RA_VyradZP', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_Priezv, p_Meno, p_Rodeny, p_TitulPred, p_TitulZa, p_MiestoUmr,
              p_StatNar, p_OkresNar, p_MiestoNar, p_Narodnost, p_Pohlavie, p_RodStav, p_COP,
              p_VydalOP, p_ManzRC1, p_ManzRC2, p_ManzPriezv, p_ManzMeno, p_ManzRodeny,
              p_ManzTitulPred, p_ManzTitulZa, p_OtecRC1, p_OtecRC2, p_OtecPriezv, p_OtecMeno,
              p_OtecRodeny, p_OtecTitulPred, p_OtecTitulZa, p_MatkaRC1, p_MatkaRC2,
              p_MatkaPriezv, p_MatkaMeno, p_MatkaRodena, p_MatkaTitulPred, p_MatkaTitulZa,
              p_Zastupca]::text[]);
    RAISE;
END $$;
-- @end sp_RA_VyradZP

-- @begin sp_RA_VyradPP
CREATE OR REPLACE FUNCTION sp_RA_VyradPP(
    p_RC1 char(6), p_RC2 char(4), p_Priezv char(36), p_Meno char(24), p_Rodeny char(36),
    p_TitulPred char(10), p_TitulZa char(10), p_DatNar date, p_DatUmr date, p_MiestoUmr char(50),
    p_ZahrNar boolean, p_StatNar char(70), p_OkresNar char(24), p_MiestoNar char(50),
    p_Narodnost char(20), p_Pohlavie char(1), p_RodStav char(1), p_Svojpravny boolean,
    p_Trest boolean, p_COP char(10), p_VydalOP char(20),
    p_ManzRC1 char(6), p_ManzRC2 char(4), p_ManzPriezv char(36), p_ManzMeno char(24),
    p_ManzRodeny char(36), p_ManzTitulPred char(10), p_ManzTitulZa char(10), p_DatZmRodStav date,
    p_OtecRC1 char(6), p_OtecRC2 char(4), p_OtecPriezv char(36), p_OtecMeno char(24),
    p_OtecRodeny char(36), p_OtecTitulPred char(10), p_OtecTitulZa char(10),
    p_MatkaRC1 char(6), p_MatkaRC2 char(4), p_MatkaPriezv char(36), p_MatkaMeno char(24),
    p_MatkaRodena char(36), p_MatkaTitulPred char(10), p_MatkaTitulZa char(10),
    p_KodZastupca integer, p_Zastupca char(100), p_DatSkonc date)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    p record;
    o system.ra_vyrad_osoba;
    r VyradPP;
BEGIN
    SELECT t.DatPrihl, t.PP_Do, t.CisByt, t.TP_Obec, t.TP_Cast, t.TP_Ulica, t.TP_CisDomu,
           t.TP_CisOrien, t.TP_CisByt, t.TP_Okres, t.TP_Stat, t.TP_PSC, t.TP_Zahr, t.DatZmeny, t.Pozn,
           a.Obec, a.NazCObce, a.NazUlica, a.CisDomu, a.CisOrien, a.CisOrienZn, a.PSC, a.PCD
      INTO p
      FROM PP t
      LEFT JOIN v_Adresy a ON a.IdAdresa = t.IdAdresa
     WHERE t.RC1 = p_RC1 AND t.RC2 = p_RC2
       FOR UPDATE OF t;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    SELECT * INTO r FROM VyradPP v
     WHERE v.RC1 = p_RC1 AND v.RC2 = p_RC2 AND v.PP_DatPrihl = p.DatPrihl FOR UPDATE;
    o := system.ra_vyrad_osoba_priamo($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15,
                               $16, $17, $18, $19, $20, $21, $22, $23, $24, $25, $26, $27, $28,
                               $29, $30, $31, $32, $33, $34, $35, $36, $37, $38, $39, $40, $41,
                               $42, $43, $44, $45);
    o.ObcanSR := r.ObcanSR;
    SELECT (o).*,
           p.DatPrihl, p.PP_Do, p_DatSkonc, p.Obec, p.NazCObce, p.NazUlica, p.CisDomu, p.CisOrien,
           p.CisOrienZn, p.CisByt, r.PP_Okres, p.PSC, p.PCD,
           p.TP_Obec, p.TP_Cast, p.TP_Ulica, p.TP_CisDomu, p.TP_CisOrien, p.TP_CisByt,
           p.TP_Okres, p.TP_Stat, p.TP_PSC, p.TP_Zahr,
           p.DatZmeny, p.Pozn, r.Adopcia, r.Suhlas, r.ZaznamO, r.PoznI
      INTO r;
    PERFORM system.ra_vyrad_zapis(r, p_RC1, p_RC2, p.DatPrihl);
    DELETE FROM PP WHERE PP.RC1 = p_RC1 AND PP.RC2 = p_RC2;
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_RA_VyradPP', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_Priezv, p_Meno, p_Rodeny, p_TitulPred, p_TitulZa, p_MiestoUmr,
              p_StatNar, p_OkresNar, p_MiestoNar, p_Narodnost, p_Pohlavie, p_RodStav, p_COP,
              p_VydalOP, p_ManzRC1, p_ManzRC2, p_ManzPriezv, p_ManzMeno, p_ManzRodeny,
              p_ManzTitulPred, p_ManzTitulZa, p_OtecRC1, p_OtecRC2, p_OtecPriezv, p_OtecMeno,
              p_OtecRodeny, p_OtecTitulPred, p_OtecTitulZa, p_MatkaRC1, p_MatkaRC2,
              p_MatkaPriezv, p_MatkaMeno, p_MatkaRodena, p_MatkaTitulPred, p_MatkaTitulZa,
              p_Zastupca]::text[]);
    RAISE;
END $$;
-- @end sp_RA_VyradPP

-- A residence without an address is archived at the office's municipality.
-- @begin sp_RA_VyradUM
CREATE OR REPLACE FUNCTION sp_RA_VyradUM(
    p_RC1 char(6), p_RC2 char(4), p_Priezv char(36), p_Meno char(24), p_Rodeny char(36),
    p_TitulPred char(10), p_TitulZa char(10), p_DatNar date, p_DatUmr date, p_MiestoUmr char(50),
    p_ZahrNar boolean, p_StatNar char(70), p_OkresNar char(24), p_MiestoNar char(50),
    p_Narodnost char(20), p_Pohlavie char(1), p_RodStav char(1), p_Svojpravny boolean,
    p_Trest boolean, p_COP char(10), p_VydalOP char(20),
    p_ManzRC1 char(6), p_ManzRC2 char(4), p_ManzPriezv char(36), p_ManzMeno char(24),
    p_ManzRodeny char(36), p_ManzTitulPred char(10), p_ManzTitulZa char(10), p_DatZmRodStav date,
    p_OtecRC1 char(6), p_OtecRC2 char(4), p_OtecPriezv char(36), p_OtecMeno char(24),
    p_OtecRodeny char(36), p_OtecTitulPred char(10), p_OtecTitulZa char(10),
    p_MatkaRC1 char(6), p_MatkaRC2 char(4), p_MatkaPriezv char(36), p_MatkaMeno char(24),
    p_MatkaRodena char(36), p_MatkaTitulPred char(10), p_MatkaTitulZa char(10),
    p_KodZastupca integer, p_Zastupca char(100))
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    t record;
    o system.ra_vyrad_osoba;
    r VyradUM;
BEGIN
    SELECT p.TP_Bez, p.DatPrihl, p.PrveTP, p.PrTP_Obec, p.PrTP_Cast, p.PrTP_Ulica, p.PrTP_CisDomu,
           p.PrTP_CisOrien, p.PrTP_CisByt, p.PrTP_Okres, p.PrTP_Stat, p.PrTP_PSC, p.PrTP_Zahr,
           p.DatZmeny, p.Pozn, p.Vzdel, p.Dovod, p.PorCis,
           CASE WHEN p.TP_Bez THEN OcU_Obec() ELSE a.Obec END AS Obec,
           a.NazCObce, a.NazUlica, a.CisDomu, a.CisOrien, a.CisOrienZn,
           CASE WHEN p.TP_Bez THEN NULL ELSE p.CisByt END AS CisByt, a.PSC, a.PCD
      INTO t
      FROM TP p
      LEFT JOIN v_Adresy a ON a.IdAdresa = p.IdAdresa AND p.TP_Bez IS NOT TRUE
     WHERE p.RC1 = p_RC1 AND p.RC2 = p_RC2
       FOR UPDATE OF p;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    SELECT * INTO r FROM VyradUM v WHERE v.RC1 = p_RC1 AND v.RC2 = p_RC2 FOR UPDATE;
    o := system.ra_vyrad_osoba_priamo($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15,
                               $16, $17, $18, $19, $20, $21, $22, $23, $24, $25, $26, $27, $28,
                               $29, $30, $31, $32, $33, $34, $35, $36, $37, $38, $39, $40, $41,
                               $42, $43, $44, $45);
    o.ObcanSR := r.ObcanSR;
    SELECT (o).*,
           t.DatPrihl, t.TP_Bez, t.Obec, t.NazCObce, t.NazUlica, t.CisDomu, t.CisOrien,
           t.CisOrienZn, t.CisByt, t.PSC, t.PCD, r.TP_Okres, t.PrveTP, r.PrveTPIdx,
           t.PrTP_Obec, t.PrTP_Cast, t.PrTP_Ulica, t.PrTP_CisDomu, t.PrTP_CisOrien, t.PrTP_CisByt,
           t.PrTP_Okres, t.PrTP_Stat, t.PrTP_PSC, t.PrTP_Zahr,
           t.DatZmeny, t.Pozn, t.Vzdel, t.Dovod, t.PorCis,
           r.Adopcia, r.Suhlas, r.ZaznamO, r.PoznI, r.NevoliEP
      INTO r;
    PERFORM system.ra_vyrad_zapis(r, p_RC1, p_RC2);
    DELETE FROM TP WHERE TP.RC1 = p_RC1 AND TP.RC2 = p_RC2;
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_RA_VyradUM', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_Priezv, p_Meno, p_Rodeny, p_TitulPred, p_TitulZa, p_MiestoUmr,
              p_StatNar, p_OkresNar, p_MiestoNar, p_Narodnost, p_Pohlavie, p_RodStav, p_COP,
              p_VydalOP, p_ManzRC1, p_ManzRC2, p_ManzPriezv, p_ManzMeno, p_ManzRodeny,
              p_ManzTitulPred, p_ManzTitulZa, p_OtecRC1, p_OtecRC2, p_OtecPriezv, p_OtecMeno,
              p_OtecRodeny, p_OtecTitulPred, p_OtecTitulZa, p_MatkaRC1, p_MatkaRC2,
              p_MatkaPriezv, p_MatkaMeno, p_MatkaRodena, p_MatkaTitulPred, p_MatkaTitulZa,
              p_Zastupca]::text[]);
    RAISE;
END $$;
-- @end sp_RA_VyradUM

-- An ended permanent residence with its new residence, as the builder
-- archives it (no departure codes, no adoption); the live row stays.
CREATE FUNCTION sp_RA_VyradTP(
    p_RC1 char(6), p_RC2 char(4),
    p_NvTP_Obec char(50), p_NvTP_Cast char(40), p_NvTP_Ulica char(30), p_NvTP_CisDomu char(5),
    p_NvTP_CisOrien char(5), p_NvTP_CisByt char(3), p_NvTP_Okres char(30), p_NvTP_Stat char(70),
    p_NvTP_PSC char(6), p_NvTP_Zahr boolean, p_DatSkonc date)
RETURNS void
LANGUAGE sql
SET search_path = pg_catalog, public AS $$
    SELECT sp_TP_VyradTP(p_RC1, p_RC2, p_NvTP_Obec, p_NvTP_Cast, p_NvTP_Ulica, p_NvTP_CisDomu,
                         p_NvTP_CisOrien, p_NvTP_CisByt, p_NvTP_Okres, p_NvTP_Stat, p_NvTP_PSC,
                         p_NvTP_Zahr, NULL, NULL, false, NULL, p_DatSkonc, false, false)
$$;

------------------------------------------------------------------------------
-- School attendance clean-up
------------------------------------------------------------------------------

-- A person's PSD rows go once neither Osoby nor any removal table holds the
-- birth number. Called by the delete triggers of Osoby and the removal tables;
-- runs inside the caller's transaction, after any writer of the same birth
-- number's removal rows has finished.
-- @begin sp_DeletePSD
CREATE FUNCTION sp_DeletePSD(RC1 char(6), RC2 char(4))
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    PERFORM system.ra_zamok_rc(sp_DeletePSD.RC1, sp_DeletePSD.RC2);
    DELETE FROM PSD p
     WHERE p.RC1 = sp_DeletePSD.RC1 AND p.RC2 = sp_DeletePSD.RC2
       AND NOT EXISTS (SELECT FROM Osoby t   WHERE t.RC1 = sp_DeletePSD.RC1 AND t.RC2 = sp_DeletePSD.RC2)
       AND NOT EXISTS (SELECT FROM VyradUM t WHERE t.RC1 = sp_DeletePSD.RC1 AND t.RC2 = sp_DeletePSD.RC2)
       AND NOT EXISTS (SELECT FROM VyradTP t WHERE t.RC1 = sp_DeletePSD.RC1 AND t.RC2 = sp_DeletePSD.RC2)
       AND NOT EXISTS (SELECT FROM VyradPP t WHERE t.RC1 = sp_DeletePSD.RC1 AND t.RC2 = sp_DeletePSD.RC2)
       AND NOT EXISTS (SELECT FROM VyradZP t WHERE t.RC1 = sp_DeletePSD.RC1 AND t.RC2 = sp_DeletePSD.RC2);
END $$;
-- @end sp_DeletePSD

------------------------------------------------------------------------------
-- Lookups of one removal row: every column but the key, person first. With
-- no such row, no row, and unless Silent is True a refusal (2501).
------------------------------------------------------------------------------

CREATE FUNCTION GetVyradUM(p_RC1 char(6), p_RC2 char(4), p_Silent boolean)
RETURNS TABLE (
    Priezv char(36), Meno char(24), Rodeny char(36), TitulPred char(10), TitulZa char(10),
    DatNar date, ZahrNar boolean, StatNar char(70), OkresNar char(24), MiestoNar char(50),
    DatUmr date, MiestoUmr char(50), Narodnost char(20), Pohlavie char(1), RodStav char(1),
    Svojpravny boolean, Trest smallint, ObcanSR boolean, COP char(10), VydalOP char(20),
    ManzRC1 char(6), ManzRC2 char(4), ManzPriezv char(36), ManzMeno char(24),
    ManzRodeny char(36), ManzTitulPred char(10), ManzTitulZa char(10), DatZmRodStav date,
    OtecRC1 char(6), OtecRC2 char(4), OtecPriezv char(36), OtecMeno char(24),
    OtecRodeny char(36), OtecTitulPred char(10), OtecTitulZa char(10),
    MatkaRC1 char(6), MatkaRC2 char(4), MatkaPriezv char(36), MatkaMeno char(24),
    MatkaRodena char(36), MatkaTitulPred char(10), MatkaTitulZa char(10),
    KodZastupca smallint, Zastupca char(100),
    TP_DatPrihl date, TP_Bez boolean, TP_Obec char(50), TP_Cast char(40), TP_Ulica char(30),
    TP_CisDomu integer, TP_CisOrien integer, TP_CisOrienZn char(1), TP_CisByt char(3),
    TP_PSC char(6), TP_PCD char(10), TP_Okres char(30), PrveTP boolean, PrveTPIdx smallint,
    PrTP_Obec char(50), PrTP_Cast char(40), PrTP_Ulica char(30), PrTP_CisDomu char(5),
    PrTP_CisOrien char(5), PrTP_CisByt char(3), PrTP_Okres char(30), PrTP_Stat char(70),
    PrTP_PSC char(6), PrTP_Zahr boolean,
    DatZmeny date, TP_Pozn char(100), Vzdel smallint, Dovod smallint, PorCis integer,
    Adopcia boolean, Suhlas text, ZaznamO text, PoznI text, NevoliEP boolean)
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public AS $$
BEGIN
    RETURN QUERY
    SELECT v.Priezv, v.Meno, v.Rodeny, v.TitulPred, v.TitulZa,
           v.DatNar, v.ZahrNar, v.StatNar, v.OkresNar, v.MiestoNar,
           v.DatUmr, v.MiestoUmr, v.Narodnost, v.Pohlavie, v.RodStav,
           v.Svojpravny, v.Trest, v.ObcanSR, v.COP, v.VydalOP,
           v.ManzRC1, v.ManzRC2, v.ManzPriezv, v.ManzMeno,
           v.ManzRodeny, v.ManzTitulPred, v.ManzTitulZa, v.DatZmRodStav,
           v.OtecRC1, v.OtecRC2, v.OtecPriezv, v.OtecMeno,
           v.OtecRodeny, v.OtecTitulPred, v.OtecTitulZa,
           v.MatkaRC1, v.MatkaRC2, v.MatkaPriezv, v.MatkaMeno,
           v.MatkaRodena, v.MatkaTitulPred, v.MatkaTitulZa,
           v.KodZastupca, v.Zastupca,
           v.TP_DatPrihl, v.TP_Bez, v.TP_Obec, v.TP_Cast, v.TP_Ulica,
           v.TP_CisDomu, v.TP_CisOrien, v.TP_CisOrienZn, v.TP_CisByt,
           v.TP_PSC, v.TP_PCD, v.TP_Okres, v.PrveTP, v.PrveTPIdx,
           v.PrTP_Obec, v.PrTP_Cast, v.PrTP_Ulica, v.PrTP_CisDomu,
           v.PrTP_CisOrien, v.PrTP_CisByt, v.PrTP_Okres, v.PrTP_Stat,
           v.PrTP_PSC, v.PrTP_Zahr,
           v.DatZmeny, v.TP_Pozn, v.Vzdel, v.Dovod, v.PorCis,
           v.Adopcia, v.Suhlas, v.ZaznamO, v.PoznI, v.NevoliEP
      FROM VyradUM v
     WHERE v.RC1 = p_RC1 AND v.RC2 = p_RC2;
    IF NOT FOUND AND p_Silent IS NOT TRUE THEN
        PERFORM system.odmietni_osobu('R2501', p_RC1, p_RC2, 'v tabu3ke nenájdená');
    END IF;
END $$;

CREATE FUNCTION GetVyradTP(p_RC1 char(6), p_RC2 char(4), p_TP_DatPrihl date, p_Silent boolean)
RETURNS TABLE (
    Priezv char(36), Meno char(24), Rodeny char(36), TitulPred char(10), TitulZa char(10),
    DatNar date, ZahrNar boolean, StatNar char(70), OkresNar char(24), MiestoNar char(50),
    DatUmr date, MiestoUmr char(50), Narodnost char(20), Pohlavie char(1), RodStav char(1),
    Svojpravny boolean, Trest smallint, ObcanSR boolean, COP char(10), VydalOP char(20),
    ManzRC1 char(6), ManzRC2 char(4), ManzPriezv char(36), ManzMeno char(24),
    ManzRodeny char(36), ManzTitulPred char(10), ManzTitulZa char(10), DatZmRodStav date,
    OtecRC1 char(6), OtecRC2 char(4), OtecPriezv char(36), OtecMeno char(24),
    OtecRodeny char(36), OtecTitulPred char(10), OtecTitulZa char(10),
    MatkaRC1 char(6), MatkaRC2 char(4), MatkaPriezv char(36), MatkaMeno char(24),
    MatkaRodena char(36), MatkaTitulPred char(10), MatkaTitulZa char(10),
    KodZastupca smallint, Zastupca char(100),
    TP_DatSkonc date, TP_Bez boolean, TP_Obec char(50), TP_Cast char(40), TP_Ulica char(30),
    TP_CisDomu integer, TP_CisOrien integer, TP_CisOrienZn char(1), TP_CisByt char(3),
    TP_PSC char(6), TP_PCD char(10), TP_Okres char(30), PrveTP boolean, PrveTPIdx smallint,
    PrTP_Obec char(50), PrTP_Cast char(40), PrTP_Ulica char(30), PrTP_CisDomu char(5),
    PrTP_CisOrien char(5), PrTP_CisByt char(3), PrTP_Okres char(30), PrTP_Stat char(70),
    PrTP_PSC char(6), PrTP_Zahr boolean,
    NvTP_Obec char(50), NvTP_Cast char(40), NvTP_Ulica char(30), NvTP_CisDomu char(5),
    NvTP_CisOrien char(5), NvTP_CisByt char(3), NvTP_Okres char(30), NvTP_Stat char(70),
    NvTP_PSC char(6), NvTP_Zahr boolean,
    DatZmeny date, TP_Pozn char(100),
    Vzdel_Prist smallint, Dovod_Prist smallint, PorCis_Prist integer,
    Vzdel_Odst smallint, Dovod_Odst smallint, PorCis_Odst integer,
    Adopcia boolean, Suhlas text, ZaznamO text, PoznI text, NevoliEP boolean)
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public AS $$
BEGIN
    RETURN QUERY
    SELECT v.Priezv, v.Meno, v.Rodeny, v.TitulPred, v.TitulZa,
           v.DatNar, v.ZahrNar, v.StatNar, v.OkresNar, v.MiestoNar,
           v.DatUmr, v.MiestoUmr, v.Narodnost, v.Pohlavie, v.RodStav,
           v.Svojpravny, v.Trest, v.ObcanSR, v.COP, v.VydalOP,
           v.ManzRC1, v.ManzRC2, v.ManzPriezv, v.ManzMeno,
           v.ManzRodeny, v.ManzTitulPred, v.ManzTitulZa, v.DatZmRodStav,
           v.OtecRC1, v.OtecRC2, v.OtecPriezv, v.OtecMeno,
           v.OtecRodeny, v.OtecTitulPred, v.OtecTitulZa,
           v.MatkaRC1, v.MatkaRC2, v.MatkaPriezv, v.MatkaMeno,
           v.MatkaRodena, v.MatkaTitulPred, v.MatkaTitulZa,
           v.KodZastupca, v.Zastupca,
           v.TP_DatSkonc, v.TP_Bez, v.TP_Obec, v.TP_Cast, v.TP_Ulica,
           v.TP_CisDomu, v.TP_CisOrien, v.TP_CisOrienZn, v.TP_CisByt,
           v.TP_PSC, v.TP_PCD, v.TP_Okres, v.PrveTP, v.PrveTPIdx,
           v.PrTP_Obec, v.PrTP_Cast, v.PrTP_Ulica, v.PrTP_CisDomu,
           v.PrTP_CisOrien, v.PrTP_CisByt, v.PrTP_Okres, v.PrTP_Stat,
           v.PrTP_PSC, v.PrTP_Zahr,
           v.NvTP_Obec, v.NvTP_Cast, v.NvTP_Ulica, v.NvTP_CisDomu,
           v.NvTP_CisOrien, v.NvTP_CisByt, v.NvTP_Okres, v.NvTP_Stat,
           v.NvTP_PSC, v.NvTP_Zahr,
           v.DatZmeny, v.TP_Pozn,
           v.Vzdel_Prist, v.Dovod_Prist, v.PorCis_Prist,
           v.Vzdel_Odst, v.Dovod_Odst, v.PorCis_Odst,
           v.Adopcia, v.Suhlas, v.ZaznamO, v.PoznI, v.NevoliEP
      FROM VyradTP v
     WHERE v.RC1 = p_RC1 AND v.RC2 = p_RC2 AND v.TP_DatPrihl = p_TP_DatPrihl;
    IF NOT FOUND AND p_Silent IS NOT TRUE THEN
        PERFORM system.odmietni_osobu('R2501', p_RC1, p_RC2, 'v tabu3ke nenájdená');
    END IF;
END $$;

CREATE FUNCTION GetVyradPP(p_RC1 char(6), p_RC2 char(4), p_PP_DatPrihl date, p_Silent boolean)
RETURNS TABLE (
    Priezv char(36), Meno char(24), Rodeny char(36), TitulPred char(10), TitulZa char(10),
    DatNar date, ZahrNar boolean, StatNar char(70), OkresNar char(24), MiestoNar char(50),
    DatUmr date, MiestoUmr char(50), Narodnost char(20), Pohlavie char(1), RodStav char(1),
    Svojpravny boolean, Trest smallint, ObcanSR boolean, COP char(10), VydalOP char(20),
    ManzRC1 char(6), ManzRC2 char(4), ManzPriezv char(36), ManzMeno char(24),
    ManzRodeny char(36), ManzTitulPred char(10), ManzTitulZa char(10), DatZmRodStav date,
    OtecRC1 char(6), OtecRC2 char(4), OtecPriezv char(36), OtecMeno char(24),
    OtecRodeny char(36), OtecTitulPred char(10), OtecTitulZa char(10),
    MatkaRC1 char(6), MatkaRC2 char(4), MatkaPriezv char(36), MatkaMeno char(24),
    MatkaRodena char(36), MatkaTitulPred char(10), MatkaTitulZa char(10),
    KodZastupca smallint, Zastupca char(100),
    PP_Do date, PP_DatSkonc date, PP_Obec char(50), PP_Cast char(40), PP_Ulica char(30),
    PP_CisDomu integer, PP_CisOrien integer, PP_CisOrienZn char(1), PP_CisByt char(3),
    PP_PSC char(6), PP_PCD char(10), PP_Okres char(30),
    TP_Obec char(50), TP_Cast char(40), TP_Ulica char(30), TP_CisDomu char(5),
    TP_CisOrien char(5), TP_CisByt char(3), TP_Okres char(30), TP_Stat char(70),
    TP_PSC char(6), TP_Zahr boolean,
    DatZmeny date, PP_Pozn char(100), Adopcia boolean, Suhlas text, ZaznamO text, PoznI text)
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public AS $$
BEGIN
    RETURN QUERY
    SELECT v.Priezv, v.Meno, v.Rodeny, v.TitulPred, v.TitulZa,
           v.DatNar, v.ZahrNar, v.StatNar, v.OkresNar, v.MiestoNar,
           v.DatUmr, v.MiestoUmr, v.Narodnost, v.Pohlavie, v.RodStav,
           v.Svojpravny, v.Trest, v.ObcanSR, v.COP, v.VydalOP,
           v.ManzRC1, v.ManzRC2, v.ManzPriezv, v.ManzMeno,
           v.ManzRodeny, v.ManzTitulPred, v.ManzTitulZa, v.DatZmRodStav,
           v.OtecRC1, v.OtecRC2, v.OtecPriezv, v.OtecMeno,
           v.OtecRodeny, v.OtecTitulPred, v.OtecTitulZa,
           v.MatkaRC1, v.MatkaRC2, v.MatkaPriezv, v.MatkaMeno,
           v.MatkaRodena, v.MatkaTitulPred, v.MatkaTitulZa,
           v.KodZastupca, v.Zastupca,
           v.PP_Do, v.PP_DatSkonc, v.PP_Obec, v.PP_Cast, v.PP_Ulica,
           v.PP_CisDomu, v.PP_CisOrien, v.PP_CisOrienZn, v.PP_CisByt,
           v.PP_PSC, v.PP_PCD, v.PP_Okres,
           v.TP_Obec, v.TP_Cast, v.TP_Ulica, v.TP_CisDomu,
           v.TP_CisOrien, v.TP_CisByt, v.TP_Okres, v.TP_Stat,
           v.TP_PSC, v.TP_Zahr,
           v.DatZmeny, v.PP_Pozn, v.Adopcia, v.Suhlas, v.ZaznamO, v.PoznI
      FROM VyradPP v
     WHERE v.RC1 = p_RC1 AND v.RC2 = p_RC2 AND v.PP_DatPrihl = p_PP_DatPrihl;
    IF NOT FOUND AND p_Silent IS NOT TRUE THEN
        PERFORM system.odmietni_osobu('R2501', p_RC1, p_RC2, 'v tabu3ke nenájdená');
    END IF;
END $$;

-- TP_Zahr is always False: a stay abroad belongs to a permanent residence here.
CREATE FUNCTION GetVyradZP(p_RC1 char(6), p_RC2 char(4), p_ZP_PobytOd date, p_Silent boolean)
RETURNS TABLE (
    Priezv char(36), Meno char(24), Rodeny char(36), TitulPred char(10), TitulZa char(10),
    DatNar date, ZahrNar boolean, StatNar char(70), OkresNar char(24), MiestoNar char(50),
    DatUmr date, MiestoUmr char(50), Narodnost char(20), Pohlavie char(1), RodStav char(1),
    Svojpravny boolean, Trest smallint, ObcanSR boolean, COP char(10), VydalOP char(20),
    ManzRC1 char(6), ManzRC2 char(4), ManzPriezv char(36), ManzMeno char(24),
    ManzRodeny char(36), ManzTitulPred char(10), ManzTitulZa char(10), DatZmRodStav date,
    OtecRC1 char(6), OtecRC2 char(4), OtecPriezv char(36), OtecMeno char(24),
    OtecRodeny char(36), OtecTitulPred char(10), OtecTitulZa char(10),
    MatkaRC1 char(6), MatkaRC2 char(4), MatkaPriezv char(36), MatkaMeno char(24),
    MatkaRodena char(36), MatkaTitulPred char(10), MatkaTitulZa char(10),
    KodZastupca smallint, Zastupca char(100),
    ZP_PobytDo date, ZP_DatSkonc date, ZP_Obec char(50), ZP_Stat char(70),
    DatZmeny date, ZP_Pozn char(100),
    TP_Obec char(50), TP_Cast char(40), TP_CisDomu integer, TP_Ulica char(30),
    TP_CisOrien integer, TP_CisOrienZn char(1), TP_CisByt char(3), TP_PSC char(6),
    TP_PCD char(10), TP_Okres char(30), TP_Stat char(70), TP_Bez boolean, TP_Zahr boolean,
    Adopcia boolean, PoznI text)
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public AS $$
BEGIN
    RETURN QUERY
    SELECT v.Priezv, v.Meno, v.Rodeny, v.TitulPred, v.TitulZa,
           v.DatNar, v.ZahrNar, v.StatNar, v.OkresNar, v.MiestoNar,
           v.DatUmr, v.MiestoUmr, v.Narodnost, v.Pohlavie, v.RodStav,
           v.Svojpravny, v.Trest, v.ObcanSR, v.COP, v.VydalOP,
           v.ManzRC1, v.ManzRC2, v.ManzPriezv, v.ManzMeno,
           v.ManzRodeny, v.ManzTitulPred, v.ManzTitulZa, v.DatZmRodStav,
           v.OtecRC1, v.OtecRC2, v.OtecPriezv, v.OtecMeno,
           v.OtecRodeny, v.OtecTitulPred, v.OtecTitulZa,
           v.MatkaRC1, v.MatkaRC2, v.MatkaPriezv, v.MatkaMeno,
           v.MatkaRodena, v.MatkaTitulPred, v.MatkaTitulZa,
           v.KodZastupca, v.Zastupca,
           v.ZP_PobytDo, v.ZP_DatSkonc, v.ZP_Obec, v.ZP_Stat,
           v.DatZmeny, v.ZP_Pozn,
           v.TP_Obec, v.TP_Cast, v.TP_CisDomu, v.TP_Ulica,
           v.TP_CisOrien, v.TP_CisOrienZn, v.TP_CisByt, v.TP_PSC,
           v.TP_PCD, v.TP_Okres, v.TP_Stat, v.TP_Bez, false,
           v.Adopcia, v.PoznI
      FROM VyradZP v
     WHERE v.RC1 = p_RC1 AND v.RC2 = p_RC2 AND v.ZP_PobytOd = p_ZP_PobytOd;
    IF NOT FOUND AND p_Silent IS NOT TRUE THEN
        PERFORM system.odmietni_osobu('R2501', p_RC1, p_RC2, 'v tabu3ke nenájdená');
    END IF;
END $$;

GRANT EXECUTE ON FUNCTION system.ra_zamok_rc, system.ra_vyrad_osoba, system.ra_vyrad_osoba_priamo,
    system.ra_vyrad_obcan, system.ra_vyrad_zapis TO PUBLIC;
