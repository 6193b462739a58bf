-- Municipality and address tables: OcU, Ulice, CastiObc, Budovy, Adresy.
--
-- Key columns whose not-null rule carries its own message (OcU.KodObce,
-- CastiObc.IdCObce, Adresy.IdAdresa) cannot be declared NOT NULL or PRIMARY KEY:
-- PostgreSQL would check NOT NULL before the CHECK and answer in its own words.
-- Their key is a UNIQUE NULLS NOT DISTINCT constraint named after the tag, and
-- the not-null rule lives in the CHECK that raises the message.
-- Unique tags treat NULL as a key value (NULLS NOT DISTINCT), as the tags always have.
-- Bounds on character codes compare byte-wise (COLLATE "C"), independent of the
-- database's linguistic collation.

------------------------------------------------------------------------------
-- OcU: the municipality that runs the register (one row)
------------------------------------------------------------------------------
-- @begin OcU
CREATE TABLE OcU (
    KodObce        char(6),
    vObci          char(50),
    Starosta       char(50),
    Vybavuje       char(50),
    AdresaOK       boolean  DEFAULT false,
    IdAdresa       smallint DEFAULT 0,
    OkrskyDef      smallint DEFAULT 0,
    Obyv512_Od     char(4)  DEFAULT '2012',
    Mensiny        boolean,
    NazovMen       char(50),
    vObciMen       char(50),
    BytCislo       boolean,
    Udrzba         boolean  DEFAULT true,
    SkoCis         boolean  NOT NULL DEFAULT true,
    SkoNazT        smallint NOT NULL DEFAULT 0,
    KodSkoZ        char(9),
    SkoCudzB       boolean  DEFAULT true,
    Obyv512Deti_Od char(4)  DEFAULT '2016',
    Version_Major  smallint,
    Version_Minor  smallint,
    CONSTRAINT ocu_kodobce_rule CHECK (
        system.field_rule(KodObce IS NOT NULL, '''Zadajte platný kód obce''', '23502')),
    CONSTRAINT ocu_okrskydef_rule CHECK (
        system.field_rule(OkrskyDef IS NULL OR OkrskyDef BETWEEN 0 AND 3,
                          'Nesprávny kód priradenia eísla okrsku')),
    CONSTRAINT ocu_obyv512_od_min CHECK (Obyv512_Od COLLATE "C" >= '2012'),
    CONSTRAINT ocu_skonazt_range CHECK (SkoNazT BETWEEN 0 AND 1),
    CONSTRAINT ocu_obyv512deti_od_min CHECK (Obyv512Deti_Od COLLATE "C" >= '2012')
);

ALTER TABLE OcU ADD CONSTRAINT ocu_kodobce UNIQUE NULLS NOT DISTINCT (KodObce);
CREATE INDEX ocu_idadresa ON OcU (IdAdresa);

SELECT system.sp_modifytableproperty('OcU', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'OcUfail');
SELECT system.sp_modifytableproperty('OcU', 'Table_Primary_Key', 'KODOBCE', 'APPEND_FAIL', 'OcUfail');
SELECT system.sp_modifytableproperty('OcU', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'OcUfail');
SELECT system.sp_modifytableproperty('OcU', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'OcUfail');
SELECT system.sp_modifytableproperty('OcU', 'Table_Memo_Block_Size', '8', 'APPEND_FAIL', 'OcUfail');

COMMENT ON COLUMN OcU.KodObce IS 'Kód obce';
COMMENT ON COLUMN OcU.vObci IS 'Sklooovaný tvar názvu obce';
COMMENT ON COLUMN OcU.AdresaOK IS 'Ci evidovat adresu OcU';
COMMENT ON COLUMN OcU.OkrskyDef IS 'Spôsob priradenia eísla okrsku - 0 .. 3';
COMMENT ON COLUMN OcU.Obyv512_Od IS 'Hlásenie o s?ahovaní od roku ....';
COMMENT ON COLUMN OcU.Mensiny IS 'Používa? jazyk národnostnej menšiny';
COMMENT ON COLUMN OcU.NazovMen IS 'Názov obce v jazyku národnostnej menšiny';
COMMENT ON COLUMN OcU.vObciMen IS 'Sklooovaný tvar názvu obce v jazyku národnostnej menšiny';
COMMENT ON COLUMN OcU.Udrzba IS 'Ci je potrebne spustit udrzbu suborov;';
COMMENT ON COLUMN OcU.SkoCis IS 'Skoly z ciselnika';
COMMENT ON COLUMN OcU.KodSkoZ IS 'Kod spadovej zakladnej skoly';
-- @end OcU

-- Stores the row itself: the maintenance flag is always raised on insert and the
-- version columns always come from the dictionary, whatever the client sent.
-- @begin OcU_triggers
CREATE FUNCTION OcU_InsteadOfInsert_fn() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    NEW.Udrzba := true;
    SELECT d.version_major, d.version_minor
      INTO NEW.Version_Major, NEW.Version_Minor
      FROM system.dictionary d;
    -- residences without an address follow the office's address
    PERFORM sp_RA_IdTPBez(0, NEW.IdAdresa);
    RETURN NEW;
END $$;

CREATE FUNCTION OcU_InsteadOfUpdate_fn() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    -- A new assignment mode invalidates the stored districts; otherwise the client
    -- may clear or raise the flag, and a NULL leaves it as it was. A NULL mode on
    -- either side counts as no change.
    NEW.Udrzba := CASE WHEN OLD.OkrskyDef <> NEW.OkrskyDef THEN true
                       ELSE coalesce(NEW.Udrzba, OLD.Udrzba) END;
    SELECT d.version_major, d.version_minor
      INTO NEW.Version_Major, NEW.Version_Minor
      FROM system.dictionary d;
    PERFORM sp_RA_IdTPBez(OLD.IdAdresa, NEW.IdAdresa);
    RETURN NEW;
END $$;

CREATE TRIGGER OcU_InsteadOfUpdate BEFORE UPDATE ON OcU
    FOR EACH ROW EXECUTE FUNCTION OcU_InsteadOfUpdate_fn();
CREATE TRIGGER OcU_InsteadOfInsert BEFORE INSERT ON OcU
    FOR EACH ROW EXECUTE FUNCTION OcU_InsteadOfInsert_fn();
-- @end OcU_triggers

------------------------------------------------------------------------------
-- Ulice: streets and squares
------------------------------------------------------------------------------
CREATE TABLE Ulice (
    IdUlica     char(4) NOT NULL DEFAULT '0001',
    NazUlica    char(30),
    HNazUlica   char(30),
    TypU        char(1),
    IdCObce     char(4) NOT NULL,
    LenACO      boolean DEFAULT true,
    NazUlicaMen char(30),
    CONSTRAINT ulice_idulica_range CHECK (IdUlica COLLATE "C" BETWEEN '0001' AND '9999')
);

ALTER TABLE Ulice ADD CONSTRAINT ulice_idulica PRIMARY KEY (IdUlica);
CREATE UNIQUE INDEX ulice_nazulica ON Ulice (NazUlica) NULLS NOT DISTINCT;
CREATE INDEX ulice_idcobce ON Ulice (IdCObce);

SELECT system.sp_modifytableproperty('Ulice', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'Ulicefail');
SELECT system.sp_modifytableproperty('Ulice', 'Table_Primary_Key', 'IDULICA', 'APPEND_FAIL', 'Ulicefail');
SELECT system.sp_modifytableproperty('Ulice', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'Ulicefail');
SELECT system.sp_modifytableproperty('Ulice', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'Ulicefail');
SELECT system.sp_modifytableproperty('Ulice', 'Table_Memo_Block_Size', '8', 'APPEND_FAIL', 'Ulicefail');

COMMENT ON COLUMN Ulice.IdUlica IS 'Kod ulice';
COMMENT ON COLUMN Ulice.NazUlica IS 'Nazov ulice';
COMMENT ON COLUMN Ulice.HNazUlica IS 'Historicky nazov ulice';
COMMENT ON COLUMN Ulice.TypU IS 'Typ verejneho priestranstva -ulica/namestie';
COMMENT ON COLUMN Ulice.IdCObce IS 'Kod casti obce';
COMMENT ON COLUMN Ulice.LenACO IS 'Len pre aktualnu cast obce...';
COMMENT ON COLUMN Ulice.NazUlicaMen IS 'Názov ulice v jazyku národnostnej menšiny...';

-- A street that lies only in its own part carries its addresses along when it
-- is declared so or moved to another part. Each address update passes through
-- the address rule, which recomputes the district and moves the building.
CREATE FUNCTION tr_RA_Ulice_AfterUpdate_fn() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    IF (OLD.LenACO IS DISTINCT FROM NEW.LenACO OR OLD.IdCObce IS DISTINCT FROM NEW.IdCObce)
       AND NEW.LenACO THEN
        UPDATE Adresy SET IdCObce = NEW.IdCObce WHERE IdUlice = NEW.IdUlica;
    END IF;
    RETURN NULL;
END $$;

-- An unnamed street gets the empty name, so the unique name tag admits only one.
CREATE FUNCTION Ulice_InsteadOfInsert_fn() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    NEW.NazUlica := coalesce(NEW.NazUlica, '');
    RETURN NEW;
END $$;

CREATE TRIGGER tr_RA_Ulice_AfterUpdate AFTER UPDATE ON Ulice
    FOR EACH ROW EXECUTE FUNCTION tr_RA_Ulice_AfterUpdate_fn();
CREATE TRIGGER Ulice_InsteadOfInsert BEFORE INSERT ON Ulice
    FOR EACH ROW EXECUTE FUNCTION Ulice_InsteadOfInsert_fn();

------------------------------------------------------------------------------
-- CastiObc: parts of the municipality
------------------------------------------------------------------------------
CREATE TABLE CastiObc (
    IdCObce     char(4)  DEFAULT '0001',
    NazCObce    char(40),
    TrPor       smallint NOT NULL DEFAULT 1,
    cKU         char(6),
    LenAKU      boolean  DEFAULT true,
    NazCObceMen char(40),
    CONSTRAINT castiobc_idcobce_rule CHECK (
        system.field_rule(IdCObce COLLATE "C" BETWEEN '0001' AND '9999',
                          'Neplatný identifikaený kód easti obce',
                          CASE WHEN IdCObce IS NULL THEN '23502' ELSE '23514' END))
);

ALTER TABLE CastiObc ADD CONSTRAINT castiobc_idcobce UNIQUE NULLS NOT DISTINCT (IdCObce);
CREATE UNIQUE INDEX castiobc_nazcobce ON CastiObc (NazCObce) NULLS NOT DISTINCT;

SELECT system.sp_modifytableproperty('CastiObc', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'CastiObcfail');
SELECT system.sp_modifytableproperty('CastiObc', 'Table_Primary_Key', 'IDCOBCE', 'APPEND_FAIL', 'CastiObcfail');
SELECT system.sp_modifytableproperty('CastiObc', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'CastiObcfail');
SELECT system.sp_modifytableproperty('CastiObc', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'CastiObcfail');
SELECT system.sp_modifytableproperty('CastiObc', 'Table_Memo_Block_Size', '8', 'APPEND_FAIL', 'CastiObcfail');

COMMENT ON COLUMN CastiObc.IdCObce IS 'Kód easti obce';
COMMENT ON COLUMN CastiObc.NazCObce IS 'Názov easti obce';
COMMENT ON COLUMN CastiObc.TrPor IS 'Poradie pri triedení pod3a súpisného eísla';
COMMENT ON COLUMN CastiObc.cKU IS 'Eíslo katastrálneho územia';
COMMENT ON COLUMN CastiObc.LenAKU IS 'Len aktualny kataster';
COMMENT ON COLUMN CastiObc.NazCObceMen IS 'Názov easti obce v jazyku národnostnej menšiny';

-- An unnamed part gets the empty name, so the unique name tag admits only one.
CREATE FUNCTION CastiObc_InsteadOfInsert_fn() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    NEW.NazCObce := coalesce(NEW.NazCObce, '');
    RETURN NEW;
END $$;

-- A part that lies in one cadastral area only passes that area on to its addresses.
CREATE FUNCTION CastiObc_AfterUpdate_fn() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    IF (OLD.LenAKU IS DISTINCT FROM NEW.LenAKU OR OLD.cKU IS DISTINCT FROM NEW.cKU)
       AND NEW.LenAKU THEN
        UPDATE Adresy SET IdKU = NEW.cKU WHERE IdCObce = NEW.IdCObce;
    END IF;
    RETURN NULL;
END $$;

CREATE TRIGGER CastiObc_InsteadOfInsert BEFORE INSERT ON CastiObc
    FOR EACH ROW EXECUTE FUNCTION CastiObc_InsteadOfInsert_fn();
CREATE TRIGGER CastiObc_AfterUpdate AFTER UPDATE ON CastiObc
    FOR EACH ROW EXECUTE FUNCTION CastiObc_AfterUpdate_fn();

------------------------------------------------------------------------------
-- Budovy: buildings, one row per house number; found by its triple
-- (IdObce, IdCObce, CisDomu), kept in step by the address triggers
------------------------------------------------------------------------------
CREATE TABLE Budovy (
    IdCisDomu   integer GENERATED BY DEFAULT AS IDENTITY,
    IdObce      char(6),
    IdCObce     char(4),
    CisDomu     integer NOT NULL,
    DrStavby    char(40),
    VlastnikR1  char(40),
    VlastnikR2  char(40),
    VlastnikR3  char(40),
    C_Rozhod    char(20),
    D_Rozhod    date,
    V_Rozhod    char(40),
    C_Kolaud    char(20),
    D_Kolaud    date,
    V_Kolaud    char(40),
    D_Ozn       date,
    Pozn        char(250),
    Zm_CisDomu  char(250),
    Parcely     char(40),
    CisDomuPrev char(40)
);

CREATE UNIQUE INDEX budovy_idcastio_cisdomu ON Budovy (IdObce, IdCObce, CisDomu) NULLS NOT DISTINCT;
CREATE INDEX budovy_idcobce ON Budovy (IdCObce);

SELECT system.sp_modifytableproperty('Budovy', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'Budovyfail');
SELECT system.sp_modifytableproperty('Budovy', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'Budovyfail');
SELECT system.sp_modifytableproperty('Budovy', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'Budovyfail');
SELECT system.sp_modifytableproperty('Budovy', 'Table_Memo_Block_Size', '8', 'APPEND_FAIL', 'Budovyfail');

COMMENT ON COLUMN Budovy.IdObce IS 'Kód obce';
COMMENT ON COLUMN Budovy.IdCObce IS 'Kód easti obce';
COMMENT ON COLUMN Budovy.CisDomu IS 'Súpisné eíslo';
COMMENT ON COLUMN Budovy.DrStavby IS 'Druh stavby';
COMMENT ON COLUMN Budovy.VlastnikR1 IS 'Vlastník (správca) stavby';
COMMENT ON COLUMN Budovy.VlastnikR2 IS 'Vlastnik (spravca) druhy riadok';
COMMENT ON COLUMN Budovy.VlastnikR3 IS 'Vlastnik (spravca) treti riadok';
COMMENT ON COLUMN Budovy.C_Rozhod IS 'Eíslo rozhodnutia o pridelení súpisného eísla';
COMMENT ON COLUMN Budovy.D_Rozhod IS 'Dátum vydania rozhodnutia';
COMMENT ON COLUMN Budovy.V_Rozhod IS 'Rozhodnutie vydalo';
COMMENT ON COLUMN Budovy.C_Kolaud IS 'Eíslo kolaudaeného rozhodnutia';
COMMENT ON COLUMN Budovy.D_Kolaud IS 'Dátum vydania kolaudaeného rozhodnutia';
COMMENT ON COLUMN Budovy.V_Kolaud IS 'Kolaudaené rozhodnutie vydalo (orgán)';
COMMENT ON COLUMN Budovy.D_Ozn IS 'Dátum odoslania oznámenia katastrálnemu úradu';
COMMENT ON COLUMN Budovy.Pozn IS 'Poznámky a iné údaje';
COMMENT ON COLUMN Budovy.Zm_CisDomu IS 'Zmeny súpisného eísla';
COMMENT ON COLUMN Budovy.Parcely IS 'Parcelné eísla stavby';

------------------------------------------------------------------------------
-- Adresy: addresses
------------------------------------------------------------------------------
CREATE TABLE Adresy (
    IdAdresa   integer,
    IdObce     char(6)  NOT NULL,
    IdCObce    char(4),
    CisDomu    integer,
    IdUlice    char(4),
    CisOrien   integer,
    CisOrienZn char(1),
    PSC        char(6),
    PCD        char(10),
    Okrsok     smallint DEFAULT 0,
    IdKU       char(6),
    CONSTRAINT adresy_idadresa_rule CHECK (
        system.field_rule(IdAdresa IS NOT NULL, 'Neplatný interný kód adresy...', '23502')),
    CONSTRAINT adresy_cisdomu_max CHECK (CisDomu <= 99999),
    CONSTRAINT adresy_cisorien_max CHECK (CisOrien <= 99999),
    CONSTRAINT adresy_okrsok_rule CHECK (
        system.field_rule(Okrsok IS NULL OR Okrsok BETWEEN 0 AND 99, 'Nesprávne eíslo okrsku')),
    CONSTRAINT adresy_idku_range CHECK (IdKU COLLATE "C" BETWEEN '600010' AND '999999')
);

ALTER TABLE Adresy ADD CONSTRAINT adresy_idadresa UNIQUE NULLS NOT DISTINCT (IdAdresa);
CREATE INDEX adresy_idcobce ON Adresy (IdCObce);
CREATE INDEX adresy_idulice ON Adresy (IdUlice);
CREATE INDEX adresy_okrsok ON Adresy (Okrsok);
CREATE INDEX adresy_idobce ON Adresy (IdObce);

SELECT system.sp_modifytableproperty('Adresy', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'Adresyfail');
SELECT system.sp_modifytableproperty('Adresy', 'Table_Primary_Key', 'IDADRESA', 'APPEND_FAIL', 'Adresyfail');
SELECT system.sp_modifytableproperty('Adresy', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'Adresyfail');
SELECT system.sp_modifytableproperty('Adresy', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'Adresyfail');
SELECT system.sp_modifytableproperty('Adresy', 'Table_Memo_Block_Size', '8', 'APPEND_FAIL', 'Adresyfail');

COMMENT ON COLUMN Adresy.IdAdresa IS 'Interný kód adresy...';
COMMENT ON COLUMN Adresy.IdObce IS 'Kód obce';
COMMENT ON COLUMN Adresy.PSC IS 'Poštové smerovacie eíslo';
COMMENT ON COLUMN Adresy.PCD IS 'Poeítaeové eíslo domu (index domu)';
COMMENT ON COLUMN Adresy.Okrsok IS 'Eíslo volebného okrsku';

-- The id is always the largest one plus one, whatever the client sent. The
-- function is volatile, so each row of a multi-row insert sees the rows stored
-- before it and the ids come out consecutive. Sessions inserting at once take
-- turns: the numbering lock (advisory, class 21057) is held until the
-- transaction ends, and the largest id is read after it is granted, so it
-- counts every id committed before.
CREATE FUNCTION Adresy_InsteadOfInsert_fn() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    PERFORM pg_advisory_xact_lock(21057, 0);
    SELECT coalesce(max(a.IdAdresa), 0) + 1 INTO NEW.IdAdresa FROM Adresy a;
    NEW.Okrsok := udf_Okrsok(NEW.IdCObce, NEW.CisDomu, NEW.IdUlice, NEW.CisOrien, NEW.Okrsok);
    RETURN NEW;
END $$;

-- A building goes with the last address of its house number. Statement level,
-- so that deleting many addresses costs one join rather than a lookup per row;
-- planned on each run (EXECUTE), as the number of deleted rows decides the join.
CREATE FUNCTION Adresy_AfterDelete_fn() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    EXECUTE $q$
        DELETE FROM Budovy b
         USING (SELECT DISTINCT o.IdObce, o.IdCObce, o.CisDomu
                  FROM deleted_rows o
                 WHERE NOT EXISTS (SELECT FROM Adresy a
                                    WHERE a.IdObce = o.IdObce AND a.IdCObce = o.IdCObce
                                      AND a.CisDomu = o.CisDomu)) d
         WHERE b.IdObce = d.IdObce AND b.IdCObce = d.IdCObce AND b.CisDomu = d.CisDomu
    $q$;
    RETURN NULL;
END $$;

-- Produces the row to store: the id stays, the district is recomputed. When the
-- address was the last one of its building and no building stands at the new
-- triple yet, the building moves with it, keeping its former house numbers.
-- Triples compare with "=": a triple with a NULL part matches no building.
CREATE FUNCTION Adresy_InsteadOfUpdate_fn() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    IF NEW.IdAdresa IS NULL THEN
        RAISE EXCEPTION USING ERRCODE = 'R2571', MESSAGE = 'Interny kod adresy nesmie byt NULL';
    END IF;
    NEW.IdAdresa := OLD.IdAdresa;
    NEW.Okrsok := udf_Okrsok(NEW.IdCObce, NEW.CisDomu, NEW.IdUlice, NEW.CisOrien, NEW.Okrsok);

    IF NEW.IdObce = OLD.IdObce AND NEW.IdCObce = OLD.IdCObce AND NEW.CisDomu = OLD.CisDomu THEN
        RETURN NEW;
    END IF;

    -- nothing to move, or a building already stands at the new triple
    IF NOT EXISTS (SELECT FROM Budovy b
                    WHERE b.IdObce = OLD.IdObce AND b.IdCObce = OLD.IdCObce AND b.CisDomu = OLD.CisDomu)
       OR EXISTS (SELECT FROM Budovy b
                   WHERE b.IdObce = NEW.IdObce AND b.IdCObce = NEW.IdCObce AND b.CisDomu = NEW.CisDomu)
    THEN
        RETURN NEW;
    END IF;
    -- other addresses still use the building. The row itself still carries the
    -- old triple here; rows of the same statement processed before it already
    -- carry their new one.
    IF EXISTS (SELECT FROM Adresy a
                WHERE a.IdObce = OLD.IdObce AND a.IdCObce = OLD.IdCObce AND a.CisDomu = OLD.CisDomu
                  AND a.IdAdresa <> OLD.IdAdresa)
    THEN
        RETURN NEW;
    END IF;

    IF NEW.CisDomu IS DISTINCT FROM OLD.CisDomu THEN
        -- former numbers, oldest first; when the list outgrows the column's
        -- 40 characters, the oldest numbers give way
        UPDATE Budovy b
           SET IdObce = NEW.IdObce, IdCObce = NEW.IdCObce, CisDomu = NEW.CisDomu,
               CisDomuPrev = regexp_replace(
                   coalesce(nullif(trim(b.CisDomuPrev), '') || ', ', '') || OLD.CisDomu::text,
                   '^(?=.{41}).*?, (?=.{1,40}$)', '')
         WHERE b.IdObce = OLD.IdObce AND b.IdCObce = OLD.IdCObce AND b.CisDomu = OLD.CisDomu;
    ELSE
        UPDATE Budovy b
           SET IdObce = NEW.IdObce, IdCObce = NEW.IdCObce
         WHERE b.IdObce = OLD.IdObce AND b.IdCObce = OLD.IdCObce AND b.CisDomu = OLD.CisDomu;
    END IF;
    RETURN NEW;
END $$;

CREATE TRIGGER Adresy_InsteadOfInsert BEFORE INSERT ON Adresy
    FOR EACH ROW EXECUTE FUNCTION Adresy_InsteadOfInsert_fn();
CREATE TRIGGER Adresy_AfterDelete AFTER DELETE ON Adresy
    REFERENCING OLD TABLE AS deleted_rows
    FOR EACH STATEMENT EXECUTE FUNCTION Adresy_AfterDelete_fn();
CREATE TRIGGER Adresy_InsteadOfUpdate BEFORE UPDATE ON Adresy
    FOR EACH ROW EXECUTE FUNCTION Adresy_InsteadOfUpdate_fn();
