-- Removal records (deceased persons, ended permanent, temporary and foreign
-- residences) and school attendance.
-- Each removal row repeats the whole person as it was, so it stays readable
-- after the living records change or go. The first 46 columns are the same in
-- all four removal tables.

------------------------------------------------------------------------------
-- VyradUM: deceased persons
------------------------------------------------------------------------------
CREATE TABLE VyradUM (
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
    DatUmr         date NOT NULL,
    MiestoUmr      char(50),
    Svojpravny     boolean,
    Trest          smallint DEFAULT 0 CHECK (Trest BETWEEN 0 AND 2),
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
    Zastupca       char(100),
    TP_DatPrihl    date,
    TP_Bez         boolean,
    TP_Obec        char(50),
    TP_Cast        char(40),
    TP_Ulica       char(30),
    TP_CisDomu     integer,
    TP_CisOrien    integer,
    TP_CisOrienZn  char(1),
    TP_CisByt      char(3),
    TP_PSC         char(6),
    TP_PCD         char(10),
    TP_Okres       char(30),
    PrveTP         boolean,
    PrveTPIdx      smallint,
    PrTP_Obec      char(50),
    PrTP_Cast      char(40),
    PrTP_Ulica     char(30),
    PrTP_CisDomu   char(5),
    PrTP_CisOrien  char(5),
    PrTP_CisByt    char(3),
    PrTP_Okres     char(30),
    PrTP_Stat      char(70),
    PrTP_PSC       char(6),
    PrTP_Zahr      boolean,
    DatZmeny       date,
    TP_Pozn        char(100),
    Vzdel          smallint CHECK (Vzdel BETWEEN 0 AND 4),
    Dovod          smallint CHECK (Dovod BETWEEN 0 AND 9),
    PorCis         integer CHECK (PorCis >= 0),
    Adopcia        boolean,
    Suhlas         text,
    ZaznamO        text,
    PoznI          text,
    NevoliEP       boolean,
    CONSTRAINT vyradum_idx_rc PRIMARY KEY (RC1, RC2)
);
CREATE INDEX vyradum_idx_prmeno ON VyradUM (Priezv, Meno);
CREATE INDEX vyradum_idx_datumr ON VyradUM (DatUmr);
-- Not a tag: the year's highest moving-report number, for Get_New_Stahov_PorCis.
CREATE INDEX ix_vyradum_rok_porcis ON VyradUM ((extract(year FROM TP_DatPrihl)), PorCis);

SELECT system.sp_modifytableproperty('VyradUM', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'VyradUMfail');
SELECT system.sp_modifytableproperty('VyradUM', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'VyradUMfail');
SELECT system.sp_modifytableproperty('VyradUM', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'VyradUMfail');
SELECT system.sp_modifytableproperty('VyradUM', 'Table_Primary_Key', 'IDX_RC', 'APPEND_FAIL', 'VyradUMfail');
SELECT system.sp_modifytableproperty('VyradUM', 'Table_Default_Index', 'Idx_PrMeno', 'APPEND_FAIL', 'VyradUMfail');

COMMENT ON COLUMN VyradUM.Trest IS 'Vo výkone trestu 0, 1, 2...';
COMMENT ON COLUMN VyradUM.ObcanSR IS 'Obean SR A/N...';
COMMENT ON COLUMN VyradUM.Adopcia IS 'Vyradene z dovodu adopcie';

-- A correction without a change date gets today's; a new birth number takes
-- the person's school attendance records with it. The row is updated in place,
-- so a removal row with empty key parts can be corrected too.
-- Shared by the four removal tables: a correction keeps its change date
-- and carries a new birth number into the school records.
-- @begin tr_RA_Vyrad_fn
CREATE FUNCTION tr_RA_Vyrad_InsteadOfUpdate_fn() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    NEW.DatZmeny := coalesce(NEW.DatZmeny, current_date);
    IF NEW.RC1 <> OLD.RC1 OR NEW.RC2 <> OLD.RC2 THEN
        UPDATE PSD SET RC1 = NEW.RC1, RC2 = NEW.RC2
         WHERE RC1 = OLD.RC1 AND RC2 = OLD.RC2;
    END IF;
    RETURN NEW;
END $$;
-- @end tr_RA_Vyrad_fn
-- @begin tr_RA_VyradUM_InsteadOfUpdate
CREATE TRIGGER tr_RA_VyradUM_InsteadOfUpdate BEFORE UPDATE ON VyradUM
    FOR EACH ROW EXECUTE FUNCTION tr_RA_Vyrad_InsteadOfUpdate_fn();
-- @end tr_RA_VyradUM_InsteadOfUpdate

-- Shared by the four removal tables: school records go with the last record of a person.
-- @begin tr_RA_Vyrad_fn
CREATE FUNCTION tr_RA_Vyrad_AfterDelete_fn() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, public AS $$
BEGIN
    PERFORM sp_DeletePSD(OLD.RC1, OLD.RC2);
    RETURN NULL;
END $$;
-- @end tr_RA_Vyrad_fn
-- @begin tr_RA_VyradUM_AfterDelete
CREATE TRIGGER tr_RA_VyradUM_AfterDelete AFTER DELETE ON VyradUM
    FOR EACH ROW EXECUTE FUNCTION tr_RA_Vyrad_AfterDelete_fn();
-- @end tr_RA_VyradUM_AfterDelete

------------------------------------------------------------------------------
-- VyradTP: ended permanent residences
------------------------------------------------------------------------------
CREATE TABLE VyradTP (
    RC1            char(6) NOT NULL,
    RC2            char(4) NOT NULL,
    TitulPred      char(10),
    TitulZa        char(10),
    Priezv         char(36),
    Meno           char(24),
    Rodeny         char(36),
    DatNar         date NOT NULL,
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
    Trest          smallint DEFAULT 0 CHECK (Trest BETWEEN 0 AND 2),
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
    Zastupca       char(100),
    TP_DatPrihl    date NOT NULL,
    TP_DatSkonc    date NOT NULL,
    TP_Bez         boolean,
    TP_Obec        char(50),
    TP_Cast        char(40),
    TP_Ulica       char(30),
    TP_CisDomu     integer,
    TP_CisOrien    integer,
    TP_CisOrienZn  char(1),
    TP_CisByt      char(3),
    TP_PSC         char(6),
    TP_PCD         char(10),
    TP_Okres       char(30),
    PrveTP         boolean,
    PrveTPIdx      smallint,
    PrTP_Obec      char(50),
    PrTP_Cast      char(40),
    PrTP_Ulica     char(30),
    PrTP_CisDomu   char(5),
    PrTP_CisOrien  char(5),
    PrTP_CisByt    char(3),
    PrTP_Okres     char(30),
    PrTP_Stat      char(70),
    PrTP_PSC       char(6),
    PrTP_Zahr      boolean,
    NvTP_Obec      char(50),
    NvTP_Cast      char(40),
    NvTP_Ulica     char(30),
    NvTP_CisDomu   char(5),
    NvTP_CisOrien  char(5),
    NvTP_CisByt    char(3),
    NvTP_Okres     char(30),
    NvTP_Stat      char(70),
    NvTP_PSC       char(6),
    NvTP_Zahr      boolean,
    DatZmeny       date,
    TP_Pozn        char(100),
    Vzdel_Prist    smallint CHECK (Vzdel_Prist BETWEEN 0 AND 4),
    Dovod_Prist    smallint CHECK (Dovod_Prist BETWEEN 0 AND 9),
    PorCis_Prist   integer CHECK (PorCis_Prist >= 0),
    Vzdel_Odst     smallint CHECK (Vzdel_Odst BETWEEN 0 AND 4),
    Dovod_Odst     smallint CHECK (Dovod_Odst BETWEEN 0 AND 9),
    PorCis_Odst    integer CHECK (PorCis_Odst >= 0),
    Adopcia        boolean,
    Suhlas         text,
    ZaznamO        text,
    PoznI          text,
    NevoliEP       boolean,
    CONSTRAINT vyradtp_idx_rc_datprihl PRIMARY KEY (RC1, RC2, TP_DatPrihl)
);
CREATE INDEX vyradtp_idx_prmeno ON VyradTP (Priezv, Meno);
CREATE INDEX vyradtp_idx_datskonc ON VyradTP (TP_DatSkonc);
-- Not tags: the year's highest arrival and departure numbers, for Get_New_Stahov_PorCis.
CREATE INDEX ix_vyradtp_rok_porcis_prist ON VyradTP ((extract(year FROM TP_DatPrihl)), PorCis_Prist);
CREATE INDEX ix_vyradtp_rok_porcis_odst ON VyradTP ((extract(year FROM TP_DatSkonc)), PorCis_Odst);

SELECT system.sp_modifytableproperty('VyradTP', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'VyradTPfail');
SELECT system.sp_modifytableproperty('VyradTP', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'VyradTPfail');
SELECT system.sp_modifytableproperty('VyradTP', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'VyradTPfail');
SELECT system.sp_modifytableproperty('VyradTP', 'Table_Primary_Key', 'IDX_RC_DATPRIHL', 'APPEND_FAIL', 'VyradTPfail');
SELECT system.sp_modifytableproperty('VyradTP', 'Table_Default_Index', 'IDX_PRMENO', 'APPEND_FAIL', 'VyradTPfail');

COMMENT ON COLUMN VyradTP.Trest IS 'Vo výkone trestu 0, 1, 2...';
COMMENT ON COLUMN VyradTP.ObcanSR IS 'Obean SR A/N...';
COMMENT ON COLUMN VyradTP.Vzdel_Prist IS 'Kód vzdelanie pri pris?ahovaní';
COMMENT ON COLUMN VyradTP.Dovod_Prist IS 'Dôvod s?ahovania pri pris?ahovaní';
COMMENT ON COLUMN VyradTP.PorCis_Prist IS 'Poradové eíslo hlásenia pri pri?ahovaní';
COMMENT ON COLUMN VyradTP.Vzdel_Odst IS 'Kód vzdelania pri ods?ahovaní';
COMMENT ON COLUMN VyradTP.Dovod_Odst IS 'Dôvod s?ahovania pri ods?ahovaní';
COMMENT ON COLUMN VyradTP.PorCis_Odst IS 'Poradové eíslo hlásenia pri ods?ahovaní';
COMMENT ON COLUMN VyradTP.Adopcia IS 'Vyradene z dovodu adopcie...';

-- @begin tr_RA_VyradTP_InsteadOfUpdate
CREATE TRIGGER tr_RA_VyradTP_InsteadOfUpdate BEFORE UPDATE ON VyradTP
    FOR EACH ROW EXECUTE FUNCTION tr_RA_Vyrad_InsteadOfUpdate_fn();
-- @end tr_RA_VyradTP_InsteadOfUpdate

-- @begin tr_RA_VyradTP_AfterDelete
CREATE TRIGGER tr_RA_VyradTP_AfterDelete AFTER DELETE ON VyradTP
    FOR EACH ROW EXECUTE FUNCTION tr_RA_Vyrad_AfterDelete_fn();
-- @end tr_RA_VyradTP_AfterDelete

------------------------------------------------------------------------------
-- VyradPP: ended temporary residences
------------------------------------------------------------------------------
CREATE TABLE VyradPP (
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
    Trest          smallint DEFAULT 0 CHECK (Trest BETWEEN 0 AND 2),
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
    Zastupca       char(100),
    PP_DatPrihl    date,
    PP_Do          date,
    PP_DatSkonc    date NOT NULL,
    PP_Obec        char(50),
    PP_Cast        char(40),
    PP_Ulica       char(30),
    PP_CisDomu     integer,
    PP_CisOrien    integer,
    PP_CisOrienZn  char(1),
    PP_CisByt      char(3),
    PP_Okres       char(30),
    PP_PSC         char(6),
    PP_PCD         char(10),
    TP_Obec        char(50),
    TP_Cast        char(40),
    TP_Ulica       char(30),
    TP_CisDomu     char(5),
    TP_CisOrien    char(5),
    TP_CisByt      char(3),
    TP_Okres       char(30),
    TP_Stat        char(70),
    TP_PSC         char(6),
    TP_Zahr        boolean,
    DatZmeny       date,
    PP_Pozn        char(100),
    Adopcia        boolean,
    Suhlas         text,
    ZaznamO        text,
    PoznI          text,
    -- the key columns may be null; nulls count as equal, one such row per key
    CONSTRAINT vyradpp_idx_rc_datprihl UNIQUE NULLS NOT DISTINCT (RC1, RC2, PP_DatPrihl)
);
CREATE INDEX vyradpp_idx_prmeno ON VyradPP (Priezv, Meno);
CREATE INDEX vyradpp_idx_datskonc ON VyradPP (PP_DatSkonc);

SELECT system.sp_modifytableproperty('VyradPP', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'VyradPPfail');
SELECT system.sp_modifytableproperty('VyradPP', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'VyradPPfail');
SELECT system.sp_modifytableproperty('VyradPP', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'VyradPPfail');
SELECT system.sp_modifytableproperty('VyradPP', 'Table_Primary_Key', 'IDX_RC_DATPRIHL', 'APPEND_FAIL', 'VyradPPfail');
SELECT system.sp_modifytableproperty('VyradPP', 'Table_Default_Index', 'idx_PrMeno', 'APPEND_FAIL', 'VyradPPfail');

COMMENT ON COLUMN VyradPP.Trest IS 'Vo výkone trestu...';
COMMENT ON COLUMN VyradPP.ObcanSR IS 'Obean SR...';
COMMENT ON COLUMN VyradPP.Adopcia IS 'Vyradene z dovodu adopcie...';

-- @begin tr_RA_VyradPP_InsteadOfUpdate
CREATE TRIGGER tr_RA_VyradPP_InsteadOfUpdate BEFORE UPDATE ON VyradPP
    FOR EACH ROW EXECUTE FUNCTION tr_RA_Vyrad_InsteadOfUpdate_fn();
-- @end tr_RA_VyradPP_InsteadOfUpdate

-- @begin tr_RA_VyradPP_AfterDelete
CREATE TRIGGER tr_RA_VyradPP_AfterDelete AFTER DELETE ON VyradPP
    FOR EACH ROW EXECUTE FUNCTION tr_RA_Vyrad_AfterDelete_fn();
-- @end tr_RA_VyradPP_AfterDelete

------------------------------------------------------------------------------
-- VyradZP: ended residences abroad
------------------------------------------------------------------------------
CREATE TABLE VyradZP (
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
    Trest          smallint DEFAULT 0 CHECK (Trest BETWEEN 0 AND 2),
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
    Zastupca       char(100),
    ZP_PobytOd     date,
    ZP_PobytDo     date,
    ZP_DatSkonc    date NOT NULL,
    ZP_Obec        char(50),
    ZP_Stat        char(70),
    TP_Obec        char(50),
    TP_Cast        char(40),
    TP_Ulica       char(30),
    TP_CisDomu     integer,
    TP_CisOrien    integer,
    TP_CisOrienZn  char(1),
    TP_CisByt      char(3),
    TP_PSC         char(6),
    TP_PCD         char(10),
    TP_Stat        char(70),
    TP_Okres       char(30),
    TP_Bez         boolean,
    DatZmeny       date,
    ZP_Pozn        char(100),
    Adopcia        boolean,
    PoznI          text,
    -- the key columns may be null; nulls count as equal, one such row per key
    CONSTRAINT vyradzp_idx_rc_pobytod UNIQUE NULLS NOT DISTINCT (RC1, RC2, ZP_PobytOd)
);
CREATE INDEX vyradzp_idx_prmeno ON VyradZP (Priezv, Meno);
CREATE INDEX vyradzp_idx_datskonc ON VyradZP (ZP_DatSkonc);

SELECT system.sp_modifytableproperty('VyradZP', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'VyradZPfail');
SELECT system.sp_modifytableproperty('VyradZP', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'VyradZPfail');
SELECT system.sp_modifytableproperty('VyradZP', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'VyradZPfail');
SELECT system.sp_modifytableproperty('VyradZP', 'Table_Primary_Key', 'IDX_RC_POBYTOD', 'APPEND_FAIL', 'VyradZPfail');
SELECT system.sp_modifytableproperty('VyradZP', 'Table_Default_Index', 'IDX_PRMENO', 'APPEND_FAIL', 'VyradZPfail');

COMMENT ON COLUMN VyradZP.Trest IS 'Vo výkone trestu...';
COMMENT ON COLUMN VyradZP.ObcanSR IS 'Obean SR...';
COMMENT ON COLUMN VyradZP.TP_Obec IS 'Trvaly pobyt - nazov obce';
COMMENT ON COLUMN VyradZP.TP_Cast IS 'Trvaly pobyt - Cast obce';
COMMENT ON COLUMN VyradZP.TP_Ulica IS 'Trvaly pobyt - nazov ulice';
COMMENT ON COLUMN VyradZP.TP_CisDomu IS 'Trvaly pobyt - supisne cislo';
COMMENT ON COLUMN VyradZP.TP_CisOrien IS 'Trvaly pobyt - orientacne cislo';
COMMENT ON COLUMN VyradZP.TP_CisOrienZn IS 'Trvaly pobyt - znak orientacneho cisla';
COMMENT ON COLUMN VyradZP.TP_CisByt IS 'Trvaly pobyt - cislo bytu';
COMMENT ON COLUMN VyradZP.TP_PSC IS 'Trvaly pobyt - PSC';
COMMENT ON COLUMN VyradZP.TP_PCD IS 'Trvaly pobyt - index domu';
COMMENT ON COLUMN VyradZP.TP_Stat IS 'Trvaly pobyt - Stat';
COMMENT ON COLUMN VyradZP.TP_Okres IS 'Trvaly pobyt - nazov okresu';
COMMENT ON COLUMN VyradZP.TP_Bez IS 'Trvaly pobyt bez adresy';
COMMENT ON COLUMN VyradZP.Adopcia IS 'Vyradene z dovodu adopcie...';

-- @begin tr_RA_VyradZP_InsteadOfUpdate
CREATE TRIGGER tr_RA_VyradZP_InsteadOfUpdate BEFORE UPDATE ON VyradZP
    FOR EACH ROW EXECUTE FUNCTION tr_RA_Vyrad_InsteadOfUpdate_fn();
-- @end tr_RA_VyradZP_InsteadOfUpdate

-- @begin tr_RA_VyradZP_AfterDelete
CREATE TRIGGER tr_RA_VyradZP_AfterDelete AFTER DELETE ON VyradZP
    FOR EACH ROW EXECUTE FUNCTION tr_RA_Vyrad_AfterDelete_fn();
-- @end tr_RA_VyradZP_AfterDelete

------------------------------------------------------------------------------
-- PSD: school attendance; lives as long as Osoby or a removal table holds
-- the birth number
------------------------------------------------------------------------------
-- @begin PSD
CREATE TABLE PSD (
    RC1      char(6) NOT NULL,
    RC2      char(4) NOT NULL,
    ObdOd    date NOT NULL,
    Druh     smallint NOT NULL DEFAULT 0 CHECK (Druh BETWEEN 0 AND 3),
    Rucne    boolean,
    KodSko   char(9),
    Nazov    char(120),
    Obec     char(50),
    Ulica    char(50),
    PSC      char(6),
    Stat     char(70),
    Zahr     boolean DEFAULT false,
    Poznamka varchar(120),
    CONSTRAINT psd_psdid PRIMARY KEY (RC1, RC2, ObdOd)
);

SELECT system.sp_modifytableproperty('PSD', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'PSDfail');
SELECT system.sp_modifytableproperty('PSD', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'PSDfail');
SELECT system.sp_modifytableproperty('PSD', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'PSDfail');
SELECT system.sp_modifytableproperty('PSD', 'Table_Primary_Key', 'PSDID', 'APPEND_FAIL', 'PSDfail');
SELECT system.sp_modifytableproperty('PSD', 'Table_Default_Index', 'psdID', 'APPEND_FAIL', 'PSDfail');
SELECT system.sp_modifytableproperty('PSD', 'Table_Memo_Block_Size', '8', 'APPEND_FAIL', 'PSDfail');
-- @end PSD
