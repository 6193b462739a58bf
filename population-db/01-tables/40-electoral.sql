-- Electoral districts, voter cards and the rules that give addresses their
-- district.
-- A key column whose not-null rule carries a message cannot be a PRIMARY KEY
-- (its implied NOT NULL would answer first, in the server's words): its tag is
-- a UNIQUE constraint and the not-null rule a CHECK that reports the message.
-- Text bounds compare in byte order, independent of the database collation.

------------------------------------------------------------------------------
-- Okrsky: electoral districts and their polling stations
------------------------------------------------------------------------------
CREATE TABLE Okrsky (
    Okrsok     smallint
        CONSTRAINT okrsky_okrsok_notnull
            CHECK (system.field_rule(Okrsok IS NOT NULL, 'Neplatné eíslo okrsku', '23502'))
        CONSTRAINT okrsky_okrsok_check
            CHECK (system.field_rule(Okrsok IS NULL OR Okrsok BETWEEN 1 AND 99, 'Neplatné eíslo okrsku')),
    NazVolM    char(60)
        CONSTRAINT okrsky_nazvolm_notnull
            CHECK (system.field_rule(NazVolM IS NOT NULL, 'Neplatný názov volebnej miestnosti', '23502')),
    NazVolMMen char(60),
    IdAdresa   smallint NOT NULL,
    CONSTRAINT okrsky_okrsok UNIQUE NULLS NOT DISTINCT (Okrsok)
);
CREATE INDEX okrsky_idadresa ON Okrsky (IdAdresa);

SELECT system.sp_modifytableproperty('Okrsky', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'Okrskyfail');
SELECT system.sp_modifytableproperty('Okrsky', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'Okrskyfail');
SELECT system.sp_modifytableproperty('Okrsky', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'Okrskyfail');
SELECT system.sp_modifytableproperty('Okrsky', 'Table_Primary_Key', 'OKRSOK', 'APPEND_FAIL', 'Okrskyfail');
SELECT system.sp_modifytableproperty('Okrsky', 'Table_Default_Index', 'Okrsok', 'APPEND_FAIL', 'Okrskyfail');
SELECT system.sp_modifytableproperty('Okrsky', 'Table_Memo_Block_Size', '8', 'APPEND_FAIL', 'Okrskyfail');

COMMENT ON COLUMN Okrsky.Okrsok IS 'Eíslo volebného okrsku';
COMMENT ON COLUMN Okrsky.NazVolM IS 'Názov volebnej miestnosti';
COMMENT ON COLUMN Okrsky.NazVolMMen IS 'Nazov volebnej miestnosti v jazyku narodnostnych mensin';
COMMENT ON COLUMN Okrsky.IdAdresa IS 'Eíselný kód adresy volebnej miestnosti';

------------------------------------------------------------------------------
-- VPreukaz: issued voter cards, one per kind of election, date and person
------------------------------------------------------------------------------
CREATE TABLE VPreukaz (
    DruhVolby     smallint
        CONSTRAINT vpreukaz_druhvolby_notnull
            CHECK (system.field_rule(DruhVolby IS NOT NULL, 'Neplatné eíslo druhu volieb/referenda', '23502'))
        CONSTRAINT vpreukaz_druhvolby_check
            CHECK (system.field_rule(DruhVolby IS NULL OR DruhVolby BETWEEN 1 AND 7,
                                     'Neplatné eíslo druhu volieb/referenda')),
    DatumVolby    date NOT NULL,
    RC1           char(6) NOT NULL,
    RC2           char(4) NOT NULL,
    TitulPred     char(10),
    TitulZa       char(10),
    Priezv        char(36),
    Meno          char(24),
    Rodeny        char(36),
    DatNar        date,
    ObcanSR       boolean,
    TP_Bez        boolean,
    TP_Obec       char(50) NOT NULL,
    TP_Cast       char(40),
    TP_Ulica      char(30),
    TP_CisDomu    integer,
    TP_CisOrien   integer,
    TP_CisOrienZn char(1),
    TP_CisByt     char(3),
    TP_PSC        char(6),
    TP_PCD        char(10),
    TP_Okres      char(30),
    Okrsok        smallint NOT NULL,
    CisloPreukazu char(10),
    DatumVydania  date NOT NULL,
    CONSTRAINT vpreukaz_idx_vpreukaz_unique UNIQUE NULLS NOT DISTINCT (DruhVolby, DatumVolby, RC1, RC2)
);

SELECT system.sp_modifytableproperty('VPreukaz', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'VPreukazfail');
SELECT system.sp_modifytableproperty('VPreukaz', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'VPreukazfail');
SELECT system.sp_modifytableproperty('VPreukaz', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'VPreukazfail');
SELECT system.sp_modifytableproperty('VPreukaz', 'Table_Primary_Key', 'IDX_VPREUKAZ_UNIQUE', 'APPEND_FAIL', 'VPreukazfail');
SELECT system.sp_modifytableproperty('VPreukaz', 'Table_Default_Index', 'IDX_VPreukaz_Unique', 'APPEND_FAIL', 'VPreukazfail');
SELECT system.sp_modifytableproperty('VPreukaz', 'Table_Memo_Block_Size', '8', 'APPEND_FAIL', 'VPreukazfail');

COMMENT ON COLUMN VPreukaz.DruhVolby IS 'Druh volieb /1-NR SR, 4-PREZIDENT, 5-EP, 6-REFERENDUM/';
COMMENT ON COLUMN VPreukaz.DatumVolby IS 'Dátum volieb, referenda...';
COMMENT ON COLUMN VPreukaz.ObcanSR IS 'Obcan SR: Ano/Nie';

------------------------------------------------------------------------------
-- Okr_Def: numbered rules that assign an electoral district to an address
------------------------------------------------------------------------------
CREATE TABLE Okr_Def (
    Pc         char(2)
        CONSTRAINT okr_def_pc_notnull
            CHECK (system.field_rule(Pc IS NOT NULL, 'Neplatné poradové eíslo pravidla', '23502'))
        CONSTRAINT okr_def_pc_check
            CHECK (system.field_rule(Pc IS NULL OR Pc COLLATE "C" BETWEEN '01' AND '99',
                                     'Neplatné poradové eíslo pravidla')),
    IdentUl    smallint DEFAULT 0
        CONSTRAINT okr_def_identul_notnull
            CHECK (system.field_rule(IdentUl IS NOT NULL, 'Zadajte platný kód pre idntifikátor', '23502'))
        CONSTRAINT okr_def_identul_check
            CHECK (system.field_rule(IdentUl IS NULL OR IdentUl BETWEEN 0 AND 2,
                                     'Zadajte platný kód pre idntifikátor')),
    IdCObce    char(4),
    IdUlica    char(4),
    CisDomu_Od integer
        CONSTRAINT okr_def_cisdomu_od_check
            CHECK (system.field_rule(CisDomu_Od IS NULL OR CisDomu_Od BETWEEN 0 AND 99999,
                                     'Zadajte platné eíslo domu')),
    CisDomu_Do integer
        CONSTRAINT okr_def_cisdomu_do_check
            CHECK (system.field_rule(CisDomu_Do IS NULL OR CisDomu_Do BETWEEN 0 AND 99999,
                                     'Zadajte platné eíslo domu')),
    CisDomu_P  boolean,
    CisDomu_N  boolean,
    Okrsok     smallint DEFAULT 1
        CONSTRAINT okr_def_okrsok_notnull
            CHECK (system.field_rule(Okrsok IS NOT NULL, 'Neplatné eíslo okrsku', '23502'))
        CONSTRAINT okr_def_okrsok_check
            CHECK (system.field_rule(Okrsok IS NULL OR Okrsok BETWEEN 1 AND 99, 'Neplatné eíslo okrsku')),
    CONSTRAINT okr_def_okrs_def_primary UNIQUE NULLS NOT DISTINCT (Pc)
);
CREATE INDEX okr_def_okrs_def_idcobce ON Okr_Def (IdCObce);
CREATE INDEX okr_def_okrs_def_idulica ON Okr_Def (IdUlica);

SELECT system.sp_modifytableproperty('Okr_Def', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'Okr_Deffail');
SELECT system.sp_modifytableproperty('Okr_Def', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'Okr_Deffail');
SELECT system.sp_modifytableproperty('Okr_Def', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'Okr_Deffail');
SELECT system.sp_modifytableproperty('Okr_Def', 'Table_Primary_Key', 'OKRS_DEF_PRIMARY', 'APPEND_FAIL', 'Okr_Deffail');
SELECT system.sp_modifytableproperty('Okr_Def', 'Table_Default_Index', 'OKRS_DEF_PRIMARY', 'APPEND_FAIL', 'Okr_Deffail');

COMMENT ON COLUMN Okr_Def.Pc IS 'Poradové eíslo pravidla pre pridelenie eísla okrsku k adrese';
COMMENT ON COLUMN Okr_Def.IdentUl IS '0 - easti obce, 1 - ulice';
COMMENT ON COLUMN Okr_Def.CisDomu_Od IS 'Dolná hranica pre eíslo domu';
COMMENT ON COLUMN Okr_Def.CisDomu_Do IS 'Horná hranica pre eíslo domu';
COMMENT ON COLUMN Okr_Def.CisDomu_P IS 'Zahrnú? párne eísla domov';
COMMENT ON COLUMN Okr_Def.CisDomu_N IS 'Zahrnú? nepárne eísla domov';
COMMENT ON COLUMN Okr_Def.Okrsok IS 'Eíslo okrsku';

-- Changed rules do not recompute stored districts; they only mark that
-- maintenance is due. The update goes through the OcU update trigger.
CREATE FUNCTION Okr_Def_AfterInsert_fn() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    UPDATE OcU SET Udrzba = true;
    RETURN NULL;
END $$;
CREATE TRIGGER Okr_Def_AfterInsert AFTER INSERT ON Okr_Def
    FOR EACH ROW EXECUTE FUNCTION Okr_Def_AfterInsert_fn();

CREATE FUNCTION Okr_Def_AfterUpdate_fn() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    UPDATE OcU SET Udrzba = true;
    RETURN NULL;
END $$;
CREATE TRIGGER Okr_Def_AfterUpdate AFTER UPDATE ON Okr_Def
    FOR EACH ROW EXECUTE FUNCTION Okr_Def_AfterUpdate_fn();

CREATE FUNCTION Okr_Def_AfterDelete_fn() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    UPDATE OcU SET Udrzba = true;
    RETURN NULL;
END $$;
CREATE TRIGGER Okr_Def_AfterDelete AFTER DELETE ON Okr_Def
    FOR EACH ROW EXECUTE FUNCTION Okr_Def_AfterDelete_fn();
