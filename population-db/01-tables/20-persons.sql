-- Persons and their residences: TP (permanent), PP (temporary), Osoby (persons),
-- ZP (abroad), cTP (foreigners). The triggers keep the four residence tables and
-- the person's flags consistent whoever writes them; each refusal raises
-- SQLSTATE 'R' + the register's error code with the stored Slovak text.
--
-- Triggers named InsteadOf are BEFORE row triggers: they check, adjust NEW and
-- let the row be written. Writes that a trigger makes to its own table do not
-- pass through its checks again; they run with robyv.osoby_own_write on.
--
-- Many sessions at once. The work on one person is serialised by the person's
-- row in Osoby: the residence rules that read another table (2513, 2543, 2553)
-- and the recomputation of the flags (sp_RA_Pobyty) lock it first and then
-- read, each read a statement of its own, so that in READ COMMITTED it sees
-- whatever the session that held the lock has committed. Different persons
-- proceed in parallel. The order is always: the residence row that a statement
-- updates or deletes (PostgreSQL locks it before any row trigger runs), then
-- the person's Osoby row, and only then is a residence row written; a
-- transaction that will change several rows of one person takes them all up
-- front with system.lock_person. A person not yet in Osoby needs no lock: no
-- residence row can refer to it before its insert commits, and two inserts of
-- one birth number meet at the primary key.

-- @begin person_locks
-- Waits are bounded (the database's lock_timeout). Each lock is first tried
-- without waiting; only when another desk holds it does the wait run in a
-- block of its own, which turns a wait that gave up into the register's
-- refusal 2601 naming the person. Uncontended, no subtransaction is opened.

-- The waiting half of lock_person (p_Pobyty) and lock_person_row: the same
-- locks in the same order, each waited for.
CREATE OR REPLACE FUNCTION system.ra_pockaj_na_osobu(p_RC1 char(6), p_RC2 char(4), p_Pobyty boolean)
RETURNS boolean
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    BEGIN
        IF p_Pobyty THEN
            PERFORM FROM public.TP t WHERE t.RC1 = p_RC1 AND t.RC2 = p_RC2 FOR UPDATE;
            PERFORM FROM public.PP p WHERE p.RC1 = p_RC1 AND p.RC2 = p_RC2 FOR UPDATE;
            PERFORM FROM public.ZP z WHERE z.RC1 = p_RC1 AND z.RC2 = p_RC2 FOR UPDATE;
            PERFORM FROM public.cTP c WHERE c.RC1 = p_RC1 AND c.RC2 = p_RC2 FOR UPDATE;
        END IF;
        PERFORM FROM public.Osoby o WHERE o.RC1 = p_RC1 AND o.RC2 = p_RC2 FOR NO KEY UPDATE;
        RETURN FOUND;
    EXCEPTION WHEN lock_not_available THEN
        PERFORM system.ra_odmietni_cakanie(p_RC1, p_RC2);
    END;
    RETURN false;
END $$;
GRANT EXECUTE ON FUNCTION system.ra_pockaj_na_osobu(char, char, boolean) TO PUBLIC;

-- Refusal 2601: another desk held the person longer than this session waits.
CREATE OR REPLACE FUNCTION system.ra_odmietni_cakanie(p_RC1 char(6), p_RC2 char(4))
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    RAISE EXCEPTION USING ERRCODE = 'R2601',
        MESSAGE = format('Osobu s rodným číslom %s/%s práve spracúva iné pracovisko, skúste to znova',
                         trim(p_RC1), trim(p_RC2)),
        HINT = 'lock_timeout';
END $$;
GRANT EXECUTE ON FUNCTION system.ra_odmietni_cakanie(char, char) TO PUBLIC;

-- Locks the person's Osoby row against other writers of the person (readers
-- and foreign-key checks pass). False when the person is not in Osoby.
CREATE OR REPLACE FUNCTION system.lock_person_row(p_RC1 char(6), p_RC2 char(4))
RETURNS boolean
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    PERFORM FROM public.Osoby o WHERE o.RC1 = p_RC1 AND o.RC2 = p_RC2 FOR NO KEY UPDATE SKIP LOCKED;
    IF FOUND THEN
        RETURN true;
    END IF;
    IF NOT EXISTS (SELECT FROM public.Osoby o WHERE o.RC1 = p_RC1 AND o.RC2 = p_RC2) THEN
        RETURN false;
    END IF;
    RETURN system.ra_pockaj_na_osobu(p_RC1, p_RC2, false);
END $$;
GRANT EXECUTE ON FUNCTION system.lock_person_row(char, char) TO PUBLIC;

-- Everything of one person, in the order in which single statements take it:
-- the residence rows, then the Osoby row. For a procedure or client
-- transaction that changes several rows of the person, before its first write.
-- A person not in Osoby yet is held by its birth number (as a birth does),
-- so that a second desk registering the same new person waits for the first
-- and then finds the person, as it would one after the other.
CREATE OR REPLACE FUNCTION system.lock_person(p_RC1 char(6), p_RC2 char(4))
RETURNS boolean
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    FOR pass IN 1..2 LOOP
        -- what another desk holds is waited for from there on, in the same order
        PERFORM FROM public.TP t WHERE t.RC1 = p_RC1 AND t.RC2 = p_RC2 FOR UPDATE SKIP LOCKED;
        IF NOT FOUND AND EXISTS (SELECT FROM public.TP t WHERE t.RC1 = p_RC1 AND t.RC2 = p_RC2) THEN
            RETURN system.ra_pockaj_na_osobu(p_RC1, p_RC2, true);
        END IF;
        PERFORM FROM public.PP p WHERE p.RC1 = p_RC1 AND p.RC2 = p_RC2 FOR UPDATE SKIP LOCKED;
        IF NOT FOUND AND EXISTS (SELECT FROM public.PP p WHERE p.RC1 = p_RC1 AND p.RC2 = p_RC2) THEN
            RETURN system.ra_pockaj_na_osobu(p_RC1, p_RC2, true);
        END IF;
        PERFORM FROM public.ZP z WHERE z.RC1 = p_RC1 AND z.RC2 = p_RC2 FOR UPDATE SKIP LOCKED;
        IF NOT FOUND AND EXISTS (SELECT FROM public.ZP z WHERE z.RC1 = p_RC1 AND z.RC2 = p_RC2) THEN
            RETURN system.ra_pockaj_na_osobu(p_RC1, p_RC2, true);
        END IF;
        PERFORM FROM public.cTP c WHERE c.RC1 = p_RC1 AND c.RC2 = p_RC2 FOR UPDATE SKIP LOCKED;
        IF NOT FOUND AND EXISTS (SELECT FROM public.cTP c WHERE c.RC1 = p_RC1 AND c.RC2 = p_RC2) THEN
            RETURN system.ra_pockaj_na_osobu(p_RC1, p_RC2, true);
        END IF;
        PERFORM FROM public.Osoby o WHERE o.RC1 = p_RC1 AND o.RC2 = p_RC2 FOR NO KEY UPDATE SKIP LOCKED;
        IF FOUND THEN
            RETURN true;
        END IF;
        IF EXISTS (SELECT FROM public.Osoby o WHERE o.RC1 = p_RC1 AND o.RC2 = p_RC2) THEN
            RETURN system.ra_pockaj_na_osobu(p_RC1, p_RC2, true);
        END IF;
        EXIT WHEN pass = 2 OR p_RC1 IS NULL OR p_RC2 IS NULL;
        -- not in the register yet: hold the number, then look again, since
        -- a desk that held it before may have registered the person meanwhile
        PERFORM system.ra_zamok_rc(p_RC1, p_RC2);
    END LOOP;
    RETURN false;
END $$;
GRANT EXECUTE ON FUNCTION system.lock_person(char, char) TO PUBLIC;

-- Several persons at once (a marriage written from both sides, a renumbered
-- person under the old and the new number): each as lock_person takes it,
-- the persons in the order of their birth numbers, so that two transactions
-- naming the same persons in any order take them in one order and never
-- deadlock. Nulls and repeats are left out. The number of persons found.
CREATE OR REPLACE FUNCTION system.lock_persons(p_RC1 char(6)[], p_RC2 char(4)[])
RETURNS integer
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    p record;
    found_persons integer := 0;
BEGIN
    IF cardinality(p_RC1) IS DISTINCT FROM cardinality(p_RC2) THEN
        RAISE EXCEPTION USING ERRCODE = '22023',
            MESSAGE = 'Zoznamy prvých a druhých častí rodných čísel musia mať rovnakú dĺžku';
    END IF;
    -- the order by bytes, the same in every session; the numbers themselves
    -- keep the columns' collation, or the keys' indexes would not serve
    FOR p IN SELECT d.rc1, d.rc2
               FROM (SELECT DISTINCT u.rc1, u.rc2
                       FROM unnest(p_RC1, p_RC2) AS u(rc1, rc2)
                      WHERE u.rc1 IS NOT NULL AND u.rc2 IS NOT NULL) d
              ORDER BY d.rc1 COLLATE "C", d.rc2 COLLATE "C" LOOP
        IF system.lock_person(p.rc1, p.rc2) THEN
            found_persons := found_persons + 1;
        END IF;
    END LOOP;
    RETURN found_persons;
END $$;
GRANT EXECUTE ON FUNCTION system.lock_persons(char[], char[]) TO PUBLIC;
-- @end person_locks

-- The procedures' refusals about one person: "Osoba s rodným eíslom RC1/RC2 "
-- and what is wrong, with the parts of the birth number trimmed.
CREATE FUNCTION system.odmietni_osobu(p_Kod text, p_RC1 char(6), p_RC2 char(4), p_Dovod text)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    RAISE EXCEPTION USING ERRCODE = p_Kod,
        MESSAGE = format('Osoba s rodným eíslom %s/%s %s', trim(p_RC1), trim(p_RC2), p_Dovod);
END $$;
GRANT EXECUTE ON FUNCTION system.odmietni_osobu(text, char, char, text) TO PUBLIC;

-- Before a row of TP, PP or cTP is written or deleted: the person's lock. On
-- delete it comes before the row is gone, so that an insert of the same
-- person's row, which holds the lock already, never waits for this delete.
-- ZP needs none: its one check is backed by its key to TP.
CREATE FUNCTION tr_lock_person_fn() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    IF TG_OP = 'DELETE' THEN
        PERFORM system.lock_person_row(OLD.RC1, OLD.RC2);
        RETURN OLD;
    END IF;
    PERFORM system.lock_person_row(NEW.RC1, NEW.RC2);
    RETURN NEW;
END $$;

-- Permanent residences of citizens.
CREATE TABLE TP (
    RC1           char(6) NOT NULL,
    RC2           char(4) NOT NULL,
    IdAdresa      smallint NOT NULL,
    CisByt        char(3),
    TP_Bez        boolean,
    DatPrihl      date,
    DatSkonc      date,
    PrveTP        boolean,
    PrveTPIdx     smallint CHECK (PrveTPIdx BETWEEN 0 AND 1),
    PrTP_Obec     char(50),
    PrTP_Cast     char(40),
    PrTP_Ulica    char(30),
    PrTP_CisDomu  char(5),
    PrTP_CisOrien char(5),
    PrTP_CisByt   char(3),
    PrTP_Okres    char(30),
    PrTP_Stat     char(70),
    PrTP_PSC      char(6),
    PrTP_Zahr     boolean,
    Pozn          char(100),
    DatZmeny      date,
    Vzdel         smallint CHECK (system.field_rule(Vzdel IS NULL OR Vzdel BETWEEN 0 AND 4,
                                                  'Neplatný kód vzdelania')),
    Dovod         smallint CHECK (system.field_rule(Dovod IS NULL OR Dovod BETWEEN 0 AND 9,
                                                  'Neplatný kód dôvodu s?ahovania')),
    PorCis        integer CHECK (system.field_rule(PorCis IS NULL OR PorCis >= 0,
                                                 'Neplatné poradové eíslo hlásenia o s?ahovaní')),
    Suhlas        text,
    ZaznamO       text,
    PoznI         text,
    NevoliEP      boolean,
    CONSTRAINT tp_idx_rc PRIMARY KEY (RC1, RC2)
);
COMMENT ON COLUMN TP.RC1 IS 'Prvá eas? rodného eísla';
COMMENT ON COLUMN TP.RC2 IS 'Druhá eas? rodného eísla';
COMMENT ON COLUMN TP.IdAdresa IS 'Identifikacne cislo adresy';
COMMENT ON COLUMN TP.CisByt IS 'Eíslo bytu';
COMMENT ON COLUMN TP.TP_Bez IS 'Trvalý pobyt bez adresy';
COMMENT ON COLUMN TP.DatPrihl IS 'Dátum prihlásenia na TP';
COMMENT ON COLUMN TP.DatSkonc IS 'Dátum skoneenia trvalého pobytu';
COMMENT ON COLUMN TP.PrveTP IS 'Prve bydlisko TP (pri narodeni)';
COMMENT ON COLUMN TP.PrveTPIdx IS 'Prvé prihlasenie na TP :  0-Narodenie, 1-štátne obeianstvo ';
COMMENT ON COLUMN TP.PrTP_Obec IS 'Adresa predchádzajúceho trvalého pobytu - obec';
COMMENT ON COLUMN TP.PrTP_Cast IS 'Adresa predchádzajúceho trvalého pobytu - eas? obce';
COMMENT ON COLUMN TP.PrTP_Ulica IS 'Adresa predchádzajúceho trvalého pobytu - názov ulice';
COMMENT ON COLUMN TP.PrTP_CisDomu IS 'Adresa predchádzajúceho trvalého pobytu - súpisné eíslo';
COMMENT ON COLUMN TP.PrTP_CisOrien IS 'Adresa predchádzajúceho trvalého pobytu - orientaené eíslo';
COMMENT ON COLUMN TP.PrTP_CisByt IS 'Adresa predchádzajúceho trvalého pobytu - eíslo bytu';
COMMENT ON COLUMN TP.PrTP_Okres IS 'Adresa predchádzajúceho trvalého pobytu - okres';
COMMENT ON COLUMN TP.PrTP_Stat IS 'Adresa predchádzajúceho trvalého pobytu - štát';
COMMENT ON COLUMN TP.PrTP_PSC IS 'Poštové smerovcie eíslo predchádzajúceho pobytu';
COMMENT ON COLUMN TP.PrTP_Zahr IS 'Predchádzajúci trvalý pobyt v zahranieí A/N...';
COMMENT ON COLUMN TP.Pozn IS 'Poznamka ku karte...';
COMMENT ON COLUMN TP.Vzdel IS 'Kód vzdelania';
COMMENT ON COLUMN TP.Dovod IS 'Dôvod s?ahovania v hlásení o s?ahovaní Obyv 5-12';
COMMENT ON COLUMN TP.PorCis IS 'Poradové eíslo hlásenia o s?ahovaní';

CREATE INDEX tp_idadresa ON TP (IdAdresa);
-- Not a tag (ix_ never names one): the year's highest moving-report number in
-- one index step, for Get_New_Stahov_PorCis.
CREATE INDEX ix_tp_rok_porcis ON TP ((extract(year FROM DatPrihl)), PorCis);

SELECT system.sp_modifytableproperty('TP', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'TPfail');
SELECT system.sp_modifytableproperty('TP', 'Table_Primary_Key', 'IDX_RC', 'APPEND_FAIL', 'TPfail');
SELECT system.sp_modifytableproperty('TP', 'Table_Default_Index', 'IDX_RC', 'APPEND_FAIL', 'TPfail');
SELECT system.sp_modifytableproperty('TP', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'TPfail');
SELECT system.sp_modifytableproperty('TP', 'Table_Memo_Block_Size', '8', 'APPEND_FAIL', 'TPfail');
SELECT system.sp_modifytableproperty('TP', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'TPfail');

-- Recomputes the person's residence flags after a change of a residence row.
-- Shared by the after-triggers of TP, PP, ZP and cTP.
CREATE FUNCTION tr_RA_Pobyty_fn() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    IF TG_OP = 'DELETE' THEN
        PERFORM sp_RA_Pobyty(OLD.RC1, OLD.RC2);
    ELSE
        PERFORM sp_RA_Pobyty(NEW.RC1, NEW.RC2);
        -- a row moved to another birth number leaves its former holder
        -- with one residence less (after a cascade the holder is gone: no-op)
        IF TG_OP = 'UPDATE' AND (OLD.RC1, OLD.RC2) IS DISTINCT FROM (NEW.RC1, NEW.RC2) THEN
            PERFORM sp_RA_Pobyty(OLD.RC1, OLD.RC2);
        END IF;
    END IF;
    RETURN NULL;
END $$;

-- Insert and update of TP: flags read as False when missing, the kind of the
-- first registration (0 birth, 1 citizenship) kept only for a first residence;
-- refused for a registered foreigner and at the person's temporary address.
CREATE FUNCTION tr_RA_TP_InsteadOf_fn() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    NEW.TP_Bez := coalesce(NEW.TP_Bez, false);
    NEW.PrveTP := coalesce(NEW.PrveTP, false);
    NEW.PrveTPIdx := CASE WHEN NEW.PrveTP THEN CASE WHEN NEW.PrveTPIdx = 1 THEN 1 ELSE 0 END END;

    -- v_cTP has exactly one row per cTP row; the table answers without the link
    IF EXISTS (SELECT FROM cTP c WHERE c.RC1 = NEW.RC1 AND c.RC2 = NEW.RC2) THEN
        RAISE EXCEPTION USING ERRCODE = 'R2543', MESSAGE = 'Osoba je evidovaná ako cudzinec';
    END IF;
    IF NOT NEW.TP_Bez AND udf_IdAdresaTP_PP(NEW.RC1, NEW.RC2, NEW.IdAdresa, NEW.CisByt) THEN
        RAISE EXCEPTION USING ERRCODE = 'R2513',
            MESSAGE = 'Obean na aktuálnej adrese je prihlásený na prechodný pobyt';
    END IF;

    IF TG_OP = 'UPDATE' THEN
        NEW.DatZmeny := current_date;
    END IF;
    RETURN NEW;
END $$;

-- fires first of the table's row triggers (name order): checks read after it
CREATE TRIGGER tr_lock_person BEFORE INSERT OR UPDATE OR DELETE ON TP
    FOR EACH ROW EXECUTE FUNCTION tr_lock_person_fn();
CREATE TRIGGER tr_RA_TP_AfterDelete AFTER DELETE ON TP
    FOR EACH ROW EXECUTE FUNCTION tr_RA_Pobyty_fn();
CREATE TRIGGER tr_RA_TP_InsteadOfInsert BEFORE INSERT ON TP
    FOR EACH ROW EXECUTE FUNCTION tr_RA_TP_InsteadOf_fn();
CREATE TRIGGER tr_RA_TP_InsteadOfUpdate BEFORE UPDATE ON TP
    FOR EACH ROW EXECUTE FUNCTION tr_RA_TP_InsteadOf_fn();

-- Temporary residences.
CREATE TABLE PP (
    RC1         char(6) NOT NULL,
    RC2         char(4) NOT NULL,
    IdAdresa    integer NOT NULL,
    CisByt      char(3),
    DatPrihl    date NOT NULL,
    PP_Do       date NOT NULL,
    DatSkonc    date,
    TP_Obec     char(50),
    TP_Cast     char(40),
    TP_Ulica    char(30),
    TP_CisDomu  char(5),
    TP_CisOrien char(5),
    TP_CisByt   char(3),
    TP_Okres    char(30),
    TP_Stat     char(70),
    TP_Zahr     boolean,
    TP_PSC      char(6),
    Pozn        char(100),
    DatZmeny    date,
    Suhlas      text,
    ZaznamO     text,
    PoznI       text,
    CONSTRAINT pp_idx_rc PRIMARY KEY (RC1, RC2)
);
COMMENT ON COLUMN PP.RC1 IS 'Prva cast rodneho cisla';
COMMENT ON COLUMN PP.TP_Zahr IS 'adresa trvalého pobytu v zahranieí - A/N';
COMMENT ON COLUMN PP.TP_PSC IS 'Postove smerovacie cislo';
COMMENT ON COLUMN PP.Pozn IS 'Poznamka ku karte...';

CREATE INDEX pp_idadresa ON PP (IdAdresa);

SELECT system.sp_modifytableproperty('PP', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'PPfail');
SELECT system.sp_modifytableproperty('PP', 'Table_Primary_Key', 'IDX_RC', 'APPEND_FAIL', 'PPfail');
SELECT system.sp_modifytableproperty('PP', 'Table_Default_Index', 'IDX_RC', 'APPEND_FAIL', 'PPfail');
SELECT system.sp_modifytableproperty('PP', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'PPfail');
SELECT system.sp_modifytableproperty('PP', 'Table_Memo_Block_Size', '8', 'APPEND_FAIL', 'PPfail');
SELECT system.sp_modifytableproperty('PP', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'PPfail');

-- A temporary residence may not lie at the person's own permanent address and
-- flat (a permanent residence without an address never collides).
CREATE FUNCTION tr_RA_PP_Before_fn() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    IF udf_IdAdresaPP_TP(NEW.RC1, NEW.RC2, NEW.IdAdresa, NEW.CisByt) THEN
        RAISE EXCEPTION USING ERRCODE = 'R2513',
            MESSAGE = 'Obean na aktuálnej adrese je prihlásený na trvalý pobyt';
    END IF;
    RETURN NEW;
END $$;

-- fires first of the table's row triggers (name order): checks read after it
CREATE TRIGGER tr_lock_person BEFORE INSERT OR UPDATE OR DELETE ON PP
    FOR EACH ROW EXECUTE FUNCTION tr_lock_person_fn();
CREATE TRIGGER tr_RA_PP_AfterInsert AFTER INSERT ON PP
    FOR EACH ROW EXECUTE FUNCTION tr_RA_Pobyty_fn();
CREATE TRIGGER tr_RA_PP_AfterUpdate AFTER UPDATE ON PP
    FOR EACH ROW EXECUTE FUNCTION tr_RA_Pobyty_fn();
CREATE TRIGGER tr_RA_PP_AfterDelete AFTER DELETE ON PP
    FOR EACH ROW EXECUTE FUNCTION tr_RA_Pobyty_fn();
CREATE TRIGGER tr_RA_PP_BeforeInsert BEFORE INSERT ON PP
    FOR EACH ROW EXECUTE FUNCTION tr_RA_PP_Before_fn();
CREATE TRIGGER tr_RA_PP_BeforeUpdate BEFORE UPDATE ON PP
    FOR EACH ROW EXECUTE FUNCTION tr_RA_PP_Before_fn();

-- Persons: one row per person known to the register.
CREATE TABLE Osoby (
    RC1            char(6) NOT NULL,
    RC2            char(4) NOT NULL,
    TitulPred      char(10),
    TitulZa        char(10),
    Priezv         char(36) NOT NULL,
    Meno           char(24) NOT NULL,
    Rodeny         char(36),
    DatNar         date,
    ZahrNar        boolean,
    StatNar        char(70),
    OkresNar       char(24),
    MiestoNar      char(50),
    Narodnost      char(20),
    Pohlavie       char(1),
    RodStav        char(1),
    Trest          smallint DEFAULT 0
                   CHECK (system.field_rule(Trest IS NULL OR Trest BETWEEN 0 AND 2,
                                            'Neplatný kód pre výkon trestu')),
    Svojpravny     boolean,
    ObcanSR        boolean,
    ObcanEU        boolean,
    StatObc        char(70),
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
    Zastupca       char(100),
    DatZmeny       date,
    DatUmr         date,
    MiestoUmr      char(50),
    TP             boolean,
    PP             boolean,
    ZP             boolean,
    cTP            boolean,
    CONSTRAINT osoby_osoby_rc PRIMARY KEY (RC1, RC2)
);
COMMENT ON COLUMN Osoby.RC1 IS 'Prvá eas? rodného eísla';
COMMENT ON COLUMN Osoby.RC2 IS 'Druhá eas? rodného eísla';
COMMENT ON COLUMN Osoby.TitulPred IS 'Titul pred menom';
COMMENT ON COLUMN Osoby.TitulZa IS 'Titul za menom';
COMMENT ON COLUMN Osoby.Priezv IS 'Priezvisko osoby';
COMMENT ON COLUMN Osoby.Meno IS 'Meno osoby';
COMMENT ON COLUMN Osoby.Rodeny IS 'Rodné priezvisko osoby';
COMMENT ON COLUMN Osoby.DatNar IS 'Dátum narodenia';
COMMENT ON COLUMN Osoby.ZahrNar IS 'Narodený(-á)  v zahranieí A/N';
COMMENT ON COLUMN Osoby.StatNar IS 'Štát narodenia';
COMMENT ON COLUMN Osoby.OkresNar IS 'Okres narodenia';
COMMENT ON COLUMN Osoby.MiestoNar IS 'Miesto narodenia';
COMMENT ON COLUMN Osoby.Narodnost IS 'Národnos?';
COMMENT ON COLUMN Osoby.Pohlavie IS 'Pohlavie';
COMMENT ON COLUMN Osoby.RodStav IS 'Rodinný stav';
COMMENT ON COLUMN Osoby.Trest IS 'Vo výkone trestu...0-bez trestu, 1-trest, 2-obzvláš? závažný zloein';
COMMENT ON COLUMN Osoby.Svojpravny IS 'Svojprávny';
COMMENT ON COLUMN Osoby.ObcanSR IS 'Obean SR : (Ano/Nie)';
COMMENT ON COLUMN Osoby.ObcanEU IS 'Obean iného elenského štátu EÚ';
COMMENT ON COLUMN Osoby.StatObc IS 'Štátne obeianstvo';
COMMENT ON COLUMN Osoby.COP IS 'Eíslo obeianskeho preukazu';
COMMENT ON COLUMN Osoby.VydalOP IS 'Vydal OP';
COMMENT ON COLUMN Osoby.ManzRC1 IS 'Manžel(ka) - prvá eas? rodného eísla';
COMMENT ON COLUMN Osoby.ManzRC2 IS 'Manžel(ka) - druhá eas? rodného eísla';
COMMENT ON COLUMN Osoby.ManzPriezv IS 'Manžel(ka) - priezvisko';
COMMENT ON COLUMN Osoby.ManzMeno IS 'Manžel(ka) - meno';
COMMENT ON COLUMN Osoby.ManzRodeny IS 'Manžel(ka) - rodné priezvisko';
COMMENT ON COLUMN Osoby.ManzTitulPred IS 'Manžel(ka) - titul pred menom';
COMMENT ON COLUMN Osoby.ManzTitulZa IS 'Manžel(ka) - titul za menom';
COMMENT ON COLUMN Osoby.DatZmRodStav IS 'Dátum poslednej zmeny rodinného stavu...';
COMMENT ON COLUMN Osoby.OtecRC1 IS 'Otec - prvá eas? rodného eísla';
COMMENT ON COLUMN Osoby.OtecRC2 IS 'Otec - druhá eas? rodného eísla';
COMMENT ON COLUMN Osoby.OtecPriezv IS 'Otec - priezvisko';
COMMENT ON COLUMN Osoby.OtecMeno IS 'Otec - meno';
COMMENT ON COLUMN Osoby.OtecRodeny IS 'Otec - rodné priezvisko';
COMMENT ON COLUMN Osoby.OtecTitulPred IS 'Otec - titul pred menom';
COMMENT ON COLUMN Osoby.OtecTitulZa IS 'Otec - titul za menom';
COMMENT ON COLUMN Osoby.MatkaRC1 IS 'Matka - prvá eas? rodného eísla';
COMMENT ON COLUMN Osoby.MatkaRC2 IS 'Matka - druhá eas? rodného eísla';
COMMENT ON COLUMN Osoby.MatkaPriezv IS 'Matka - priezvisko';
COMMENT ON COLUMN Osoby.MatkaMeno IS 'Matka - meno';
COMMENT ON COLUMN Osoby.MatkaRodena IS 'Matka - rodné priezvisko';
COMMENT ON COLUMN Osoby.MatkaTitulPred IS 'Matka - titul pred menom';
COMMENT ON COLUMN Osoby.MatkaTitulZa IS 'Matka - titul za menom';
COMMENT ON COLUMN Osoby.KodZastupca IS 'Kod zastupcu...';
COMMENT ON COLUMN Osoby.Zastupca IS 'Zákonný zástupca';
COMMENT ON COLUMN Osoby.DatZmeny IS 'Dátum poslednej zmeny na karte';
COMMENT ON COLUMN Osoby.DatUmr IS 'Dátum úmrtia';
COMMENT ON COLUMN Osoby.MiestoUmr IS 'Miesto úmrtia';
COMMENT ON COLUMN Osoby.TP IS 'Obean SR - Je prihlásený na trvalý pobyt v obci';
COMMENT ON COLUMN Osoby.PP IS 'Obean SR - Je prihlásený na prechodný pobyt v obci';
COMMENT ON COLUMN Osoby.ZP IS 'Obean SR - Je prihlásený na prechodný pobyt v zahranieí';
COMMENT ON COLUMN Osoby.cTP IS 'Cudzinec - ei je prihlásený na trvlaý popbyt';

CREATE INDEX osoby_osoby_meno ON Osoby (Priezv, Meno);
CREATE INDEX osoby_osoby_manzrc ON Osoby (ManzRC1, ManzRC2);
CREATE INDEX osoby_osoby_otecrc ON Osoby (OtecRC1, OtecRC2);
CREATE INDEX osoby_osoby_matkarc ON Osoby (MatkaRC1, MatkaRC2);

SELECT system.sp_modifytableproperty('Osoby', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'Osobyfail');
SELECT system.sp_modifytableproperty('Osoby', 'Table_Primary_Key', 'OSOBY_RC', 'APPEND_FAIL', 'Osobyfail');
SELECT system.sp_modifytableproperty('Osoby', 'Table_Default_Index', 'OSOBY_MENO', 'APPEND_FAIL', 'Osobyfail');
SELECT system.sp_modifytableproperty('Osoby', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'Osobyfail');
SELECT system.sp_modifytableproperty('Osoby', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'Osobyfail');

-- Insert and update of a person. The deceased keep their birth number, and a
-- new number must be free; a citizen's residences are TP, PP and ZP, a
-- foreigner's (ObcanSR False or missing) cTP, and one number never holds both:
-- checked for the number the row is to carry. An update stamps DatZmeny.
-- A new person's names are copied to the rows that name him or her as father,
-- mother or spouse; those writes are the trigger's own and pass unchecked and
-- unstamped (robyv.osoby_own_write).
-- @begin tr_Osoby_InsteadOfUpdate
CREATE FUNCTION tr_Osoby_InsteadOf_fn() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
DECLARE
    rc         text := format('%s/%s', trim(NEW.RC1), trim(NEW.RC2));
    rc_changed boolean := TG_OP = 'UPDATE' AND (NEW.RC1 <> OLD.RC1 OR NEW.RC2 <> OLD.RC2);
BEGIN
    -- only a trigger's own write may pass: never a client's statement itself
    IF TG_OP = 'UPDATE' AND pg_trigger_depth() > 1
       AND current_setting('robyv.osoby_own_write', true) = 'on' THEN
        RETURN NEW;
    END IF;

    IF (TG_OP = 'INSERT' OR rc_changed)
       AND EXISTS (SELECT FROM VyradUM v WHERE v.RC1 = NEW.RC1 AND v.RC2 = NEW.RC2) THEN
        RAISE EXCEPTION USING ERRCODE = 'R2531',
            MESSAGE = format('Rodné eíslo %s už existuje v evidencii zomrelých', rc);
    END IF;
    IF rc_changed AND EXISTS (SELECT FROM Osoby o WHERE o.RC1 = NEW.RC1 AND o.RC2 = NEW.RC2) THEN
        RAISE EXCEPTION USING ERRCODE = 'R2521',
            MESSAGE = format('Rodné eíslo %s už existuje v tabu3ke Osoby', rc);
    END IF;

    -- a changed number is checked against all three citizen's residences:
    -- the person's own rows still carry the old one
    IF rc_changed OR NEW.ObcanSR IS NOT TRUE THEN
        IF EXISTS (SELECT FROM TP t WHERE t.RC1 = NEW.RC1 AND t.RC2 = NEW.RC2) THEN
            RAISE EXCEPTION USING ERRCODE = 'R2522',
                MESSAGE = format('Rodné eíslo %s už existuje v tabu3ke TP', rc);
        ELSIF EXISTS (SELECT FROM PP p WHERE p.RC1 = NEW.RC1 AND p.RC2 = NEW.RC2) THEN
            RAISE EXCEPTION USING ERRCODE = 'R2523',
                MESSAGE = format('Rodné eíslo %s už existuje v tabu3ke PP', rc);
        ELSIF EXISTS (SELECT FROM ZP z WHERE z.RC1 = NEW.RC1 AND z.RC2 = NEW.RC2) THEN
            RAISE EXCEPTION USING ERRCODE = 'R2524',
                MESSAGE = format('Rodné eíslo %s už existuje v tabu3ke ZP', rc);
        END IF;
    ELSIF EXISTS (SELECT FROM cTP c WHERE c.RC1 = NEW.RC1 AND c.RC2 = NEW.RC2) THEN
        RAISE EXCEPTION USING ERRCODE = 'R2531',
            MESSAGE = format('Rodné eíslo %s už existuje v tabu3ke cTP', rc);
    END IF;

    IF TG_OP = 'UPDATE' THEN
        NEW.DatZmeny := current_date;
    ELSE
        PERFORM set_config('robyv.osoby_own_write', 'on', true);
        UPDATE Osoby o
           SET OtecPriezv = NEW.Priezv, OtecMeno = NEW.Meno, OtecRodeny = NEW.Rodeny,
               OtecTitulPred = NEW.TitulPred, OtecTitulZa = NEW.TitulZa
         WHERE o.OtecRC1 = NEW.RC1 AND o.OtecRC2 = NEW.RC2;
        UPDATE Osoby o
           SET MatkaPriezv = NEW.Priezv, MatkaMeno = NEW.Meno, MatkaRodena = NEW.Rodeny,
               MatkaTitulPred = NEW.TitulPred, MatkaTitulZa = NEW.TitulZa
         WHERE o.MatkaRC1 = NEW.RC1 AND o.MatkaRC2 = NEW.RC2;
        UPDATE Osoby o
           SET ManzPriezv = NEW.Priezv, ManzMeno = NEW.Meno, ManzRodeny = NEW.Rodeny,
               ManzTitulPred = NEW.TitulPred, ManzTitulZa = NEW.TitulZa
         WHERE o.ManzRC1 = NEW.RC1 AND o.ManzRC2 = NEW.RC2;
        PERFORM set_config('robyv.osoby_own_write', 'off', true);
    END IF;
    RETURN NEW;
END $$;
-- @end tr_Osoby_InsteadOfUpdate

-- After a change of birth number: the relatives' references follow it and
-- take the person's names, and so do the school records (TP, PP and cTP
-- follow through their referential rules, ZP through TP's). Done after the
-- row is written, so that a statement changing several persons never meets
-- a row this trigger has already rewritten.
-- @begin tr_Osoby_InsteadOfUpdate
CREATE FUNCTION tr_Osoby_InsteadOfUpdate_Refs_fn() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    PERFORM set_config('robyv.osoby_own_write', 'on', true);
    UPDATE Osoby o
       SET OtecRC1 = NEW.RC1, OtecRC2 = NEW.RC2, OtecPriezv = NEW.Priezv, OtecMeno = NEW.Meno,
           OtecRodeny = NEW.Rodeny, OtecTitulPred = NEW.TitulPred, OtecTitulZa = NEW.TitulZa
     WHERE o.OtecRC1 = OLD.RC1 AND o.OtecRC2 = OLD.RC2;
    UPDATE Osoby o
       SET MatkaRC1 = NEW.RC1, MatkaRC2 = NEW.RC2, MatkaPriezv = NEW.Priezv, MatkaMeno = NEW.Meno,
           MatkaRodena = NEW.Rodeny, MatkaTitulPred = NEW.TitulPred, MatkaTitulZa = NEW.TitulZa
     WHERE o.MatkaRC1 = OLD.RC1 AND o.MatkaRC2 = OLD.RC2;
    UPDATE Osoby o
       SET ManzRC1 = NEW.RC1, ManzRC2 = NEW.RC2, ManzPriezv = NEW.Priezv, ManzMeno = NEW.Meno,
           ManzRodeny = NEW.Rodeny, ManzTitulPred = NEW.TitulPred, ManzTitulZa = NEW.TitulZa
     WHERE o.ManzRC1 = OLD.RC1 AND o.ManzRC2 = OLD.RC2;
    PERFORM set_config('robyv.osoby_own_write', 'off', true);

    UPDATE PSD s SET RC1 = NEW.RC1, RC2 = NEW.RC2
     WHERE s.RC1 = OLD.RC1 AND s.RC2 = OLD.RC2;
    RETURN NULL;
END $$;
-- @end tr_Osoby_InsteadOfUpdate

-- @begin tr_Osoby_AfterDelete
CREATE FUNCTION tr_Osoby_AfterDelete_fn() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    PERFORM sp_DeletePSD(OLD.RC1, OLD.RC2);
    RETURN NULL;
END $$;
-- @end tr_Osoby_AfterDelete

-- @begin tr_Osoby_InsteadOfUpdate
CREATE TRIGGER tr_Osoby_InsteadOfInsert BEFORE INSERT ON Osoby
    FOR EACH ROW EXECUTE FUNCTION tr_Osoby_InsteadOf_fn();
CREATE TRIGGER tr_Osoby_InsteadOfUpdate BEFORE UPDATE ON Osoby
    FOR EACH ROW EXECUTE FUNCTION tr_Osoby_InsteadOf_fn();
CREATE TRIGGER tr_Osoby_InsteadOfUpdate_Refs AFTER UPDATE ON Osoby
    FOR EACH ROW WHEN (OLD.RC1 <> NEW.RC1 OR OLD.RC2 <> NEW.RC2)
    EXECUTE FUNCTION tr_Osoby_InsteadOfUpdate_Refs_fn();
-- @end tr_Osoby_InsteadOfUpdate
-- @begin tr_Osoby_AfterDelete
CREATE TRIGGER tr_Osoby_AfterDelete AFTER DELETE ON Osoby
    FOR EACH ROW EXECUTE FUNCTION tr_Osoby_AfterDelete_fn();
-- @end tr_Osoby_AfterDelete

-- Stays abroad of permanent residents.
CREATE TABLE ZP (
    RC1      char(6),
    RC2      char(4),
    Ulica    char(30),
    CisDomu  char(5),
    CisOrien char(5),
    CisByt   char(3),
    PSC      char(6),
    CastObce char(50),
    Obec     char(50),
    Okres    char(30),
    Stat     char(70),
    PobytOd  date,
    PobytDo  date,
    DatSkonc date,
    Pozn     char(100),
    DatZmeny date,
    PoznI    text,
    -- the key columns may be null: one null key at most, as the old server kept it
    CONSTRAINT zp_idx_rc UNIQUE NULLS NOT DISTINCT (RC1, RC2)
);
COMMENT ON COLUMN ZP.RC1 IS 'Prvá eas? rodného eísla';
COMMENT ON COLUMN ZP.RC2 IS 'Druhá eas? rodného eísla';
COMMENT ON COLUMN ZP.Ulica IS 'Názov ulice';
COMMENT ON COLUMN ZP.CisDomu IS 'Súpisné eíslo';
COMMENT ON COLUMN ZP.CisOrien IS 'Orientaené eíslo';
COMMENT ON COLUMN ZP.CisByt IS 'Eíslo bytu';
COMMENT ON COLUMN ZP.PSC IS 'Poštové smerovacie eíslo';
COMMENT ON COLUMN ZP.CastObce IS 'Názov easti obce';
COMMENT ON COLUMN ZP.Obec IS 'Názov obce/mesta';
COMMENT ON COLUMN ZP.Okres IS 'Názov okresu';
COMMENT ON COLUMN ZP.Stat IS 'Štát pobytu';
COMMENT ON COLUMN ZP.PobytOd IS 'Pobyt v zahranieí od:';
COMMENT ON COLUMN ZP.PobytDo IS 'Pobyt v zahranieí do:';
COMMENT ON COLUMN ZP.Pozn IS 'Poznamka...';

SELECT system.sp_modifytableproperty('ZP', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'ZPfail');
SELECT system.sp_modifytableproperty('ZP', 'Table_Primary_Key', 'IDX_RC', 'APPEND_FAIL', 'ZPfail');
SELECT system.sp_modifytableproperty('ZP', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'ZPfail');
SELECT system.sp_modifytableproperty('ZP', 'Table_Memo_Block_Size', '8', 'APPEND_FAIL', 'ZPfail');
SELECT system.sp_modifytableproperty('ZP', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'ZPfail');

-- A stay abroad belongs to a permanent resident of the municipality.
CREATE FUNCTION tr_RA_ZP_Before_fn() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    IF NOT EXISTS (SELECT FROM TP t WHERE t.RC1 = NEW.RC1 AND t.RC2 = NEW.RC2) THEN
        RAISE EXCEPTION USING ERRCODE = 'R2522',
            MESSAGE = format('Obean s RE %s/%s nie je prihlásený na TP v obci', trim(NEW.RC1), trim(NEW.RC2));
    END IF;
    RETURN NEW;
END $$;

CREATE TRIGGER tr_RA_ZP_AfterInsert AFTER INSERT ON ZP
    FOR EACH ROW EXECUTE FUNCTION tr_RA_Pobyty_fn();
CREATE TRIGGER tr_RA_ZP_AfterUpdate AFTER UPDATE ON ZP
    FOR EACH ROW EXECUTE FUNCTION tr_RA_Pobyty_fn();
CREATE TRIGGER tr_RA_ZP_AfterDelete AFTER DELETE ON ZP
    FOR EACH ROW EXECUTE FUNCTION tr_RA_Pobyty_fn();
CREATE TRIGGER tr_RA_ZP_BeforeInsert BEFORE INSERT ON ZP
    FOR EACH ROW EXECUTE FUNCTION tr_RA_ZP_Before_fn();
CREATE TRIGGER tr_RA_ZP_BeforeUpdate BEFORE UPDATE ON ZP
    FOR EACH ROW EXECUTE FUNCTION tr_RA_ZP_Before_fn();

-- Foreigners registered for permanent residence.
CREATE TABLE cTP (
    RC1         char(6) NOT NULL,
    RC2         char(4) NOT NULL,
    IdAdresa    smallint NOT NULL,
    CisByt      char(3),
    TP_Bez      boolean,
    Volby       boolean,
    VolbyEP     boolean,
    VolObvSt    char(70),
    ZiadostDna  date,
    PrveVolbyEP char(4),
    CONSTRAINT ctp_idx_rc PRIMARY KEY (RC1, RC2)
);
COMMENT ON COLUMN cTP.Volby IS 'Zapísa? do zoznamu volieov (komunálne vo3by, vo3by do VUC, miestne referendum...)';
COMMENT ON COLUMN cTP.VolbyEP IS 'žiados? o zapísanie do zoznamu volieov v SR';
COMMENT ON COLUMN cTP.VolObvSt IS 'Volebný obvod v elenskom štáte EÚ v ktorom bol naposledy zapísaný v zozname volieov...';
COMMENT ON COLUMN cTP.ZiadostDna IS 'Dátum podania žiadosti o zapísanie do zoznamu';
COMMENT ON COLUMN cTP.PrveVolbyEP IS 'Prvé vo3by v SR - rok';

CREATE INDEX ctp_idadresa ON cTP (IdAdresa);

SELECT system.sp_modifytableproperty('cTP', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'cTPfail');
SELECT system.sp_modifytableproperty('cTP', 'Table_Primary_Key', 'IDX_RC', 'APPEND_FAIL', 'cTPfail');
SELECT system.sp_modifytableproperty('cTP', 'Table_Default_Index', 'IDX_RC', 'APPEND_FAIL', 'cTPfail');
SELECT system.sp_modifytableproperty('cTP', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'cTPfail');
SELECT system.sp_modifytableproperty('cTP', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'cTPfail');
SELECT system.sp_modifytableproperty('cTP', 'Comment', 'Cudzinci prihlásení na trvalý pobyt', 'APPEND_FAIL', 'cTPfail');

-- Insert and update of cTP: a foreigner's residence is refused for a person
-- with a permanent or temporary residence; TP_Bez read as False when missing.
CREATE FUNCTION tr_RA_cTP_InsteadOf_fn() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    IF udf_TP_PP(NEW.RC1, NEW.RC2) THEN
        RAISE EXCEPTION USING ERRCODE = 'R2553',
            MESSAGE = 'Obean je prihlásený na trvalý alebo prechodný pobyt';
    END IF;
    NEW.TP_Bez := coalesce(NEW.TP_Bez, false);
    RETURN NEW;
END $$;

-- fires first of the table's row triggers (name order): checks read after it
CREATE TRIGGER tr_lock_person BEFORE INSERT OR UPDATE OR DELETE ON cTP
    FOR EACH ROW EXECUTE FUNCTION tr_lock_person_fn();
CREATE TRIGGER tr_RA_cTP_InsteadOfUpdate BEFORE UPDATE ON cTP
    FOR EACH ROW EXECUTE FUNCTION tr_RA_cTP_InsteadOf_fn();
CREATE TRIGGER tr_RA_cTP_AfterDelete AFTER DELETE ON cTP
    FOR EACH ROW EXECUTE FUNCTION tr_RA_Pobyty_fn();
CREATE TRIGGER tr_RA_cTP_InsteadOfInsert BEFORE INSERT ON cTP
    FOR EACH ROW EXECUTE FUNCTION tr_RA_cTP_InsteadOf_fn();
