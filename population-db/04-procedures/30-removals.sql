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

-- Merges one finished removal row into its table (the table whose row type
-- p_row has): the row kept under the key (p_RC1, p_RC2[, p_Datum]) takes every
-- column of p_row, key included, so a key can be corrected; without one, p_row
-- is inserted, and should its own key exist by then, that row is overwritten.
-- A null key part matches a null column. The values go only as parameters.
-- Each table has its own static statements, so that a session plans them
-- once (a statement built per call is planned per call, and a removal row has
-- up to 94 columns): the column lists and keys are written into the function
-- from the catalog here, when the database is created. A change of a removal
-- table's columns or key must create the function again.
-- @begin ra_vyrad_zapis
DO $gen$
DECLARE
    t record;
    vetvy text := '';
BEGIN
    FOR t IN
        SELECT c.oid::regclass AS tab, k.conname,
               (SELECT string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum)
                  FROM pg_attribute a
                 WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped) AS stlpce,
               kl.rovne, kl.dane, kl.podm
          FROM pg_class c
          JOIN pg_constraint k ON k.conrelid = c.oid AND k.contype IN ('p', 'u')
          -- the key by its parts; a column that may be null matches a null
          -- part too, in a statement of its own, so that the usual one (every
          -- part given) finds the row through the key's index
          CROSS JOIN LATERAL (
              SELECT string_agg(format('v.%I = %s', a.attname, p.nazov), ' AND ' ORDER BY u.i) AS rovne,
                     string_agg(format('%s IS NOT NULL', p.nazov), ' AND ' ORDER BY u.i)
                         FILTER (WHERE NOT a.attnotnull) AS dane,
                     string_agg(CASE WHEN a.attnotnull THEN format('v.%I = %s', a.attname, p.nazov)
                                     ELSE format('(v.%1$I = %2$s OR (%2$s IS NULL AND v.%1$I IS NULL))',
                                                 a.attname, p.nazov) END,
                                ' AND ' ORDER BY u.i) AS podm
                FROM unnest(k.conkey) WITH ORDINALITY AS u(attnum, i)
                JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = u.attnum
                JOIN (VALUES (1, 'p_RC1'), (2, 'p_RC2'), (3, 'p_Datum')) p(i, nazov) ON p.i = u.i) kl
         WHERE c.relnamespace = 'public'::regnamespace
           AND c.relname IN ('vyradum', 'vyradtp', 'vyradpp', 'vyradzp')
         ORDER BY c.relname
    LOOP
        vetvy := vetvy || format($v$
    %1$sIF pg_typeof(p_row) = %2$L::regtype THEN%7$s
        UPDATE %3$s v SET (%4$s) = ROW((p_row).*)
         WHERE %5$s;%8$s
        IF NOT FOUND THEN
            INSERT INTO %3$s SELECT (p_row).*
            ON CONFLICT ON CONSTRAINT %6$I DO UPDATE SET (%4$s) = ROW(EXCLUDED.*);
        END IF;$v$,
            CASE WHEN vetvy = '' THEN '' ELSE 'ELS' END, t.tab::text, t.tab::text, t.stlpce, t.rovne, t.conname,
            CASE WHEN t.dane IS NOT NULL THEN format('
        IF %s THEN', t.dane) ELSE '' END,
            CASE WHEN t.dane IS NOT NULL THEN format('
        ELSE
        UPDATE %s v SET (%s) = ROW((p_row).*)
         WHERE %s;
        END IF;', t.tab, t.stlpce, t.podm) ELSE '' END);
    END LOOP;
    EXECUTE format($f$
CREATE OR REPLACE FUNCTION system.ra_vyrad_zapis(p_row anyelement, p_RC1 char(6), p_RC2 char(4), p_Datum date DEFAULT NULL)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    PERFORM system.ra_zamok_rc((p_row).RC1, (p_row).RC2);%s
    ELSE
        RAISE EXCEPTION USING ERRCODE = '42804',
            MESSAGE = format('Riadok typu %%s nepatrí do žiadnej tabuľky vyradených', pg_typeof(p_row));
    END IF;
END $$
$f$, vetvy);
END $gen$;
-- @end ra_vyrad_zapis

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
-- Each builder reads what the lookups GetObcan and GetObcanTP (PP, ZP) show,
-- but the names from the code lists (the residence's municipality and
-- district, the representative's municipality) in one query through the
-- link: every query there costs several round trips to the code-list server,
-- whether it fetches one row or three, and the lookups make one each.
------------------------------------------------------------------------------

-- @begin sp_TP_VyradTP
-- An address of the register as v_Adresy shows it, without what comes from
-- the code lists (the municipality's code instead); no row for an unknown id.
-- PL/pgSQL, so that a session plans the query once.
CREATE OR REPLACE FUNCTION system.ra_adresa(p_IdAdresa integer)
RETURNS TABLE (IdObce char(6), NazCObce char(40), NazUlica char(30), CisDomu integer,
               CisOrien integer, CisOrienZn char(1), PSC char(6), PCD char(10))
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public AS $$
BEGIN
    RETURN QUERY
    SELECT a.IdObce, coalesce(c.NazCObce, '')::char(40), coalesce(u.NazUlica, '')::char(30), a.CisDomu,
           a.CisOrien, a.CisOrienZn, a.PSC, a.PCD
      FROM Adresy a
      LEFT JOIN Ulice u ON u.IdUlica = a.IdUlice
      LEFT JOIN CastiObc c ON c.IdCObce = a.IdCObce
     WHERE a.IdAdresa = p_IdAdresa;
END $$;

-- The block of a person as the register holds it now (GetObcan, not silent:
-- a missing person fails with 2501), with the representative resolved as
-- udf_Zastupca writes it and, after a loss of citizenship, ObcanSR False.
-- Also the person's DatZmeny, which the archive keeps, and the names of up to
-- two municipalities the caller's residence needs, by code: name, district
-- and whether the code list holds the code as valid (as v_StatCis_Obce lists
-- them). These come with the representative's municipality in one query
-- through the link, none when no code is asked for.
CREATE OR REPLACE FUNCTION system.ra_vyrad_obcan(p_RC1 char(6), p_RC2 char(4), p_StrataObc boolean,
                                                 p_IdObce1 char(6), p_IdObce2 char(6),
                                                 OUT osoba system.ra_vyrad_osoba, OUT DatZmeny date,
                                                 OUT Obec1 char(50), OUT Okres1 char(24), OUT Platna1 boolean,
                                                 OUT Obec2 char(50), OUT Okres2 char(24))
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public AS $$
DECLARE
    o Osoby;
    z system.zastupca;
    z_obec char(50);
BEGIN
    SELECT * INTO o FROM Osoby x WHERE x.RC1 = p_RC1 AND x.RC2 = p_RC2;
    IF NOT FOUND THEN
        PERFORM FROM GetObcan(p_RC1, p_RC2, false);
    END IF;
    -- a parent named by code represents with name and address
    IF o.KodZastupca IN (1, 2) THEN
        SELECT * INTO z FROM system.zastupca x
         WHERE x.RC1 = CASE o.KodZastupca WHEN 1 THEN o.OtecRC1 ELSE o.MatkaRC1 END
           AND x.RC2 = CASE o.KodZastupca WHEN 1 THEN o.OtecRC2 ELSE o.MatkaRC2 END;
    END IF;
    IF coalesce(z.IdObce, p_IdObce1, p_IdObce2) IS NOT NULL THEN
        SELECT max(n.NazPlS) FILTER (WHERE n.IdObce = z.IdObce),
               max(n.NazPlS) FILTER (WHERE n.IdObce = p_IdObce1), max(n.NazSkS) FILTER (WHERE n.IdObce = p_IdObce1),
               bool_or(n.Platna) FILTER (WHERE n.IdObce = p_IdObce1),
               max(n.NazPlS) FILTER (WHERE n.IdObce = p_IdObce2), max(n.NazSkS) FILTER (WHERE n.IdObce = p_IdObce2)
          INTO z_obec, Obec1, Okres1, Platna1, Obec2, Okres2
          FROM (SELECT ob.IdObce, ob.NazPlS, ok.NazSkS,
                       btrim(ob.IdObce) <> '999999' AND (ob.DatKP IS NULL OR ob.DatKP = '') AS Platna
                  FROM LinkToStatCis.Obce ob
                  LEFT JOIN LinkToStatCis.Okresy ok ON ok.IdOkres = ob.IdOkres
                 WHERE ob.IdObce IN (z.IdObce, p_IdObce1, p_IdObce2)) n;
    END IF;
    osoba := ROW(p_RC1, p_RC2, o.TitulPred, o.TitulZa, o.Priezv, o.Meno, o.Rodeny,
                 o.DatNar, o.ZahrNar, o.StatNar, o.OkresNar, o.MiestoNar, o.Narodnost,
                 o.Pohlavie, o.RodStav, o.DatUmr, o.MiestoUmr, o.Svojpravny, o.Trest,
                 CASE WHEN p_StrataObc THEN false ELSE o.ObcanSR END, o.COP, o.VydalOP,
                 o.ManzRC1, o.ManzRC2, o.ManzPriezv, o.ManzMeno, o.ManzRodeny,
                 o.ManzTitulPred, o.ManzTitulZa, o.DatZmRodStav,
                 o.OtecRC1, o.OtecRC2, o.OtecPriezv, o.OtecMeno, o.OtecRodeny,
                 o.OtecTitulPred, o.OtecTitulZa,
                 o.MatkaRC1, o.MatkaRC2, o.MatkaPriezv, o.MatkaMeno, o.MatkaRodena,
                 o.MatkaTitulPred, o.MatkaTitulZa,
                 o.KodZastupca,
                 CASE WHEN o.KodZastupca IN (1, 2)
                      THEN coalesce(Zastupca_Text(z.Priezv, z.Meno, z.TitulPred, z.TitulZa, z.TP_RC1, z.PP_RC1,
                                                  z.cTP_RC1, z.TP_Bez, z.cTP_Bez, z.NazUlica, z.NazCObce,
                                                  z.CisDomu, z.CisOrien, z.CisOrienZn, z.PSC, z_obec), '')
                      ELSE o.Zastupca END)::system.ra_vyrad_osoba;
    DatZmeny := o.DatZmeny;
END $$;

-- The permanent residence as GetObcanTP shows it (not silent: 2502), for the
-- builders of VyradUM and VyradTP: the row itself and its address's columns,
-- after the person's block as system.ra_vyrad_obcan builds it (so that a
-- missing person fails first). Without an address (TP_Bez) the office's
-- municipality and district stand in, by the municipality code (AktObec,
-- AktOkres), and the address columns stay null.
CREATE OR REPLACE FUNCTION system.ra_vyrad_tp_zdroj(p_RC1 char(6), p_RC2 char(4), p_StrataObc boolean,
    OUT osoba system.ra_vyrad_osoba, OUT DatZmeny date, OUT pobyt TP,
    OUT Obec char(50), OUT NazCObce char(40), OUT NazUlica char(30), OUT CisDomu integer, OUT CisOrien integer,
    OUT CisOrienZn char(1), OUT CisByt char(3), OUT PSC char(6), OUT PCD char(10), OUT Okres char(24))
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public AS $$
DECLARE
    je boolean;
    a record;
    p record;
BEGIN
    SELECT * INTO pobyt FROM TP t WHERE t.RC1 = p_RC1 AND t.RC2 = p_RC2;
    je := FOUND;
    SELECT * INTO a FROM system.ra_adresa(CASE WHEN pobyt.TP_Bez IS NOT TRUE THEN pobyt.IdAdresa END);
    SELECT * INTO p
      FROM system.ra_vyrad_obcan(p_RC1, p_RC2, p_StrataObc,
                                 CASE WHEN pobyt.TP_Bez THEN (SELECT u.KodObce FROM OcU u LIMIT 1) ELSE a.IdObce END,
                                 NULL);
    IF NOT je THEN
        PERFORM FROM GetObcanTP(p_RC1, p_RC2, false);
    END IF;
    osoba := p.osoba;
    DatZmeny := p.DatZmeny;
    IF pobyt.TP_Bez THEN
        Obec := CASE WHEN p.Platna1 THEN p.Obec1 END;
        Okres := CASE WHEN p.Platna1 THEN p.Okres1 END;
    ELSE
        Obec := p.Obec1;
        Okres := p.Okres1;
        CisByt := pobyt.CisByt;
    END IF;
    NazCObce := a.NazCObce;
    NazUlica := a.NazUlica;
    CisDomu := a.CisDomu;
    CisOrien := a.CisOrien;
    CisOrienZn := a.CisOrienZn;
    PSC := a.PSC;
    PCD := a.PCD;
END $$;
GRANT EXECUTE ON FUNCTION system.ra_adresa(integer), system.ra_vyrad_obcan(char, char, boolean, char, char),
    system.ra_vyrad_tp_zdroj(char, char, boolean) TO PUBLIC;

-- An ended permanent residence: the end date, the new residence, the codes of
-- the departure (its report number the next free one of the end date's year
-- when asked for) and the reason (loss of citizenship, adoption).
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
    s record;
    r VyradTP;
BEGIN
    SELECT * INTO STRICT s FROM system.ra_vyrad_tp_zdroj(p_RC1, p_RC2, p_StrataObc);
    SELECT (s.osoba).*,
           (s.pobyt).DatPrihl, p_DatSkonc, (s.pobyt).TP_Bez, s.Obec, s.NazCObce, s.NazUlica,
           s.CisDomu, s.CisOrien, s.CisOrienZn, s.CisByt, s.PSC, s.PCD,
           s.Okres, (s.pobyt).PrveTP, (s.pobyt).PrveTPIdx,
           (s.pobyt).PrTP_Obec, (s.pobyt).PrTP_Cast, (s.pobyt).PrTP_Ulica, (s.pobyt).PrTP_CisDomu,
           (s.pobyt).PrTP_CisOrien, (s.pobyt).PrTP_CisByt, (s.pobyt).PrTP_Okres, (s.pobyt).PrTP_Stat,
           (s.pobyt).PrTP_PSC, (s.pobyt).PrTP_Zahr,
           p_NvTP_Obec, p_NvTP_Cast, p_NvTP_Ulica, p_NvTP_CisDomu, p_NvTP_CisOrien, p_NvTP_CisByt,
           p_NvTP_Okres, p_NvTP_Stat, p_NvTP_PSC, p_NvTP_Zahr,
           s.DatZmeny, (s.pobyt).Pozn, (s.pobyt).Vzdel, (s.pobyt).Dovod, (s.pobyt).PorCis,
           p_Vzdel_Odst, p_Dovod_Odst,
           CASE WHEN p_SetPorCis_Odst THEN Get_New_Stahov_PorCis(p_DatSkonc) ELSE p_PorCis_Odst END,
           p_Adopcia, (s.pobyt).Suhlas, (s.pobyt).ZaznamO, (s.pobyt).PoznI, (s.pobyt).NevoliEP
      INTO r;
    PERFORM system.ra_vyrad_zapis(r, p_RC1, p_RC2, r.TP_DatPrihl);
EXCEPTION WHEN string_data_right_truncation THEN
    PERFORM system.odmietni_dlhy_vstup('sp_TP_VyradTP', SQLERRM,
        ARRAY[p_RC1, p_RC2, p_NvTP_Obec, p_NvTP_Cast, p_NvTP_Ulica, p_NvTP_CisDomu,
              p_NvTP_CisOrien, p_NvTP_CisByt, p_NvTP_Okres, p_NvTP_Stat, p_NvTP_PSC]::text[]);
    RAISE;
END $$;
-- @end sp_TP_VyradTP

-- @begin ra_vyrad_builders
-- A deceased person with the permanent residence held at death (the person's
-- DatUmr must be set by then: VyradUM requires it).
CREATE OR REPLACE FUNCTION sp_TP_VyradUM(p_RC1 char(6), p_RC2 char(4))
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    s record;
    r VyradUM;
BEGIN
    SELECT * INTO STRICT s FROM system.ra_vyrad_tp_zdroj(p_RC1, p_RC2, false);
    SELECT (s.osoba).*,
           (s.pobyt).DatPrihl, (s.pobyt).TP_Bez, s.Obec, s.NazCObce, s.NazUlica, s.CisDomu,
           s.CisOrien, s.CisOrienZn, s.CisByt, s.PSC, s.PCD, s.Okres,
           (s.pobyt).PrveTP, (s.pobyt).PrveTPIdx,
           (s.pobyt).PrTP_Obec, (s.pobyt).PrTP_Cast, (s.pobyt).PrTP_Ulica, (s.pobyt).PrTP_CisDomu,
           (s.pobyt).PrTP_CisOrien, (s.pobyt).PrTP_CisByt, (s.pobyt).PrTP_Okres, (s.pobyt).PrTP_Stat,
           (s.pobyt).PrTP_PSC, (s.pobyt).PrTP_Zahr,
           s.DatZmeny, (s.pobyt).Pozn, (s.pobyt).Vzdel, (s.pobyt).Dovod, (s.pobyt).PorCis,
           false, (s.pobyt).Suhlas, (s.pobyt).ZaznamO, (s.pobyt).PoznI, (s.pobyt).NevoliEP
      INTO r;
    PERFORM system.ra_vyrad_zapis(r, p_RC1, p_RC2);
END $$;

-- An ended temporary residence. It ends on p_Datum, unless it had already run
-- out (its planned end before today) and p_AjNepl is False: then on its
-- planned end. The residence and its address as GetObcanPP shows them (not
-- silent: 2502, after a missing person's 2501).
CREATE OR REPLACE FUNCTION sp_PP_VyradPP(p_RC1 char(6), p_RC2 char(4), p_Datum date, p_AjNepl boolean,
                              p_StrataObc boolean, p_Adopcia boolean)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    t PP;
    je boolean;
    a record;
    p record;
    r VyradPP;
BEGIN
    SELECT * INTO t FROM PP x WHERE x.RC1 = p_RC1 AND x.RC2 = p_RC2;
    je := FOUND;
    SELECT * INTO a FROM system.ra_adresa(t.IdAdresa);
    SELECT * INTO STRICT p FROM system.ra_vyrad_obcan(p_RC1, p_RC2, p_StrataObc, a.IdObce, NULL);
    IF NOT je THEN
        PERFORM FROM GetObcanPP(p_RC1, p_RC2, false);
    END IF;
    SELECT (p.osoba).*,
           t.DatPrihl, t.PP_Do,
           CASE WHEN p_AjNepl IS FALSE AND t.PP_Do < current_date THEN t.PP_Do ELSE p_Datum END,
           p.Obec1, a.NazCObce, a.NazUlica, a.CisDomu, a.CisOrien, a.CisOrienZn,
           t.CisByt, p.Okres1, a.PSC, a.PCD,
           t.TP_Obec, t.TP_Cast, t.TP_Ulica, t.TP_CisDomu, left(t.TP_CisOrien::char(6), 5),
           t.TP_CisByt, t.TP_Okres, t.TP_Stat, t.TP_PSC, t.TP_Zahr,
           p.DatZmeny, t.Pozn, p_Adopcia, t.Suhlas, t.ZaznamO, t.PoznI
      INTO r;
    PERFORM system.ra_vyrad_zapis(r, p_RC1, p_RC2, r.PP_DatPrihl);
END $$;

-- An ended stay abroad, with the permanent residence it belongs to (which
-- must still exist: archive the stay first), as GetObcanZP shows them (not
-- silent: 2502 without the permanent residence, 2503 without the stay). A
-- residence without an address shows the municipality of the office's
-- address; the district is that of the residence's address id either way.
CREATE OR REPLACE FUNCTION sp_ZP_VyradZP(p_RC1 char(6), p_RC2 char(4), p_DatSkonc date,
                              p_StrataObc boolean, p_Adopcia boolean)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    t TP;
    z ZP;
    a record;
    p record;
    r VyradZP;
BEGIN
    SELECT * INTO t FROM TP x WHERE x.RC1 = p_RC1 AND x.RC2 = p_RC2;
    SELECT * INTO z FROM ZP x WHERE x.RC1 = p_RC1 AND x.RC2 = p_RC2;
    SELECT * INTO a FROM system.ra_adresa(t.IdAdresa);
    SELECT * INTO STRICT p
      FROM system.ra_vyrad_obcan(p_RC1, p_RC2, p_StrataObc, a.IdObce,
                                 CASE WHEN t.TP_Bez THEN (SELECT x.IdObce FROM Adresy x
                                                           WHERE x.IdAdresa = OcU_IdAdresa() LIMIT 1) END);
    IF t.RC1 IS NULL OR z.RC1 IS NULL THEN
        PERFORM FROM GetObcanZP(p_RC1, p_RC2, false);
    END IF;
    SELECT (p.osoba).*,
           z.PobytOd, z.PobytDo, p_DatSkonc, z.Obec, z.Stat,
           CASE WHEN t.TP_Bez THEN p.Obec2 ELSE p.Obec1 END,
           CASE WHEN t.TP_Bez THEN NULL ELSE a.NazCObce END,
           CASE WHEN t.TP_Bez THEN NULL ELSE a.NazUlica END,
           CASE WHEN t.TP_Bez THEN NULL ELSE a.CisDomu END,
           CASE WHEN t.TP_Bez THEN NULL ELSE a.CisOrien END,
           CASE WHEN t.TP_Bez THEN NULL ELSE a.CisOrienZn END,
           CASE WHEN t.TP_Bez THEN NULL ELSE t.CisByt END,
           CASE WHEN t.TP_Bez THEN NULL ELSE a.PSC END,
           CASE WHEN t.TP_Bez THEN NULL ELSE a.PCD END,
           'Slovenská republika', p.Okres1, t.TP_Bez,
           p.DatZmeny, z.Pozn, p_Adopcia, z.PoznI
      INTO r;
    PERFORM system.ra_vyrad_zapis(r, p_RC1, p_RC2, r.ZP_PobytOd);
END $$;
-- @end ra_vyrad_builders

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
    system.ra_vyrad_zapis TO PUBLIC;
