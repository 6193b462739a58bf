-- The sixteen statistical code lists, in creation order. Every column is a
-- fixed-width text column and may be null: the lists are filled from the
-- state's CSV files as they come. A unique tag admits one null key at most
-- (NULLS NOT DISTINCT), so a list cannot fill up with keyless rows; the tag
-- that is a table's primary key is therefore a named unique constraint
-- rather than a PRIMARY KEY, which would forbid the null altogether.
-- Text bounds compare byte-wise (COLLATE "C"), whatever the database's
-- sk-SK collation would say about the characters around digits.

CREATE TABLE PSC_OBCE (
    IdOkres char(3),
    NazPlS  char(50),
    PSC     char(6)
);
SELECT system.sp_modifytableproperty('PSC_OBCE', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'PSC_OBCEfail');
SELECT system.sp_modifytableproperty('PSC_OBCE', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'PSC_OBCEfail');
SELECT system.sp_modifytableproperty('PSC_OBCE', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'PSC_OBCEfail');


CREATE TABLE IdO_BaKe (
    IdObce    char(6),
    NazPlS    char(50),
    IdObcePSC char(6)
);
CREATE UNIQUE INDEX ido_bake_idobce ON IdO_BaKe (IdObce) NULLS NOT DISTINCT;
CREATE INDEX ido_bake_nazobce ON IdO_BaKe (NazPlS);
SELECT system.sp_modifytableproperty('IdO_BaKe', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'IdO_BaKefail');
SELECT system.sp_modifytableproperty('IdO_BaKe', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'IdO_BaKefail');
SELECT system.sp_modifytableproperty('IdO_BaKe', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'IdO_BaKefail');


CREATE TABLE Kraje (
    IdKraj  char(1),
    DatZP   char(10),
    DatKP   char(10),
    DatZar  char(10),
    DatAkt  char(10),
    NazKraj char(30),
    NazSkS  char(24),
    NazPlA  char(30),
    NazSkA  char(24),
    Akr     char(2),
    IdObl   char(1),
    NUTS3   char(5)
);
CREATE UNIQUE INDEX kraje_idkraj ON Kraje (IdKraj) NULLS NOT DISTINCT;
SELECT system.sp_modifytableproperty('Kraje', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'Krajefail');
SELECT system.sp_modifytableproperty('Kraje', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'Krajefail');
SELECT system.sp_modifytableproperty('Kraje', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'Krajefail');


CREATE TABLE Obce (
    IdObce    char(6),
    DatZP     char(10),
    DatKP     char(10),
    DatZar    char(10),
    DatAkt    char(10),
    NazPlS    char(50),
    NazSkS    char(24),
    NazPlA    char(50),
    NazPlN    char(50),
    IdOkres   char(3),
    IdStOkr   char(4),
    IdKraj    char(1),
    IdObl     char(1),
    IdUzObv   char(3),
    IdMatr    char(6),
    Mesto1    char(1),
    NUTS5     char(12),
    Id2302    char(1),
    Id2303    char(1),
    Id2301    char(1),
    Id0021    char(1),
    PSC       char(6),
    IdObcePSC char(6)
);
ALTER TABLE Obce ADD CONSTRAINT obce_idobce UNIQUE NULLS NOT DISTINCT (IdObce);
CREATE INDEX obce_nazobce ON Obce (NazPlS);
SELECT system.sp_modifytableproperty('Obce', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'Obcefail');
SELECT system.sp_modifytableproperty('Obce', 'Table_Primary_Key', 'IDOBCE', 'APPEND_FAIL', 'Obcefail');
SELECT system.sp_modifytableproperty('Obce', 'Table_Default_Index', 'NAZOBCE', 'APPEND_FAIL', 'Obcefail');
SELECT system.sp_modifytableproperty('Obce', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'Obcefail');
SELECT system.sp_modifytableproperty('Obce', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'Obcefail');
COMMENT ON COLUMN Obce.PSC IS 'Poštové smerovacie èíslo';
COMMENT ON COLUMN Obce.IdObcePSC IS 'Kod obce pre urcenie PSC, v mestskych castiach BA a KE kde je viac post, je to kod BA alebo KE, v ostatnych pripadoch je to kod obce...';


CREATE TABLE Oblasti (
    IdObl  char(1),
    DatZP  char(10),
    DatKP  char(10),
    DatZar char(10),
    DatAkt char(10),
    NazPlS char(24),
    NazPlA char(24),
    Akr    char(2),
    NUTS2  char(4)
);
CREATE UNIQUE INDEX oblasti_idobl ON Oblasti (IdObl) NULLS NOT DISTINCT;
SELECT system.sp_modifytableproperty('Oblasti', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'Oblastifail');
SELECT system.sp_modifytableproperty('Oblasti', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'Oblastifail');
SELECT system.sp_modifytableproperty('Oblasti', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'Oblastifail');


CREATE TABLE Okresy (
    IdOkres char(3),
    DatZP   char(10),
    DatKP   char(10),
    DatZar  char(10),
    DatAkt  char(10),
    NazPlS  char(30),
    NazSkS  char(24),
    NazPlA  char(30),
    NazSkA  char(24),
    Akr     char(2),
    NUTS4   char(6)
);
ALTER TABLE Okresy ADD CONSTRAINT okresy_idokres UNIQUE NULLS NOT DISTINCT (IdOkres);
SELECT system.sp_modifytableproperty('Okresy', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'Okresyfail');
SELECT system.sp_modifytableproperty('Okresy', 'Table_Primary_Key', 'IDOKRES', 'APPEND_FAIL', 'Okresyfail');
SELECT system.sp_modifytableproperty('Okresy', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'Okresyfail');
SELECT system.sp_modifytableproperty('Okresy', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'Okresyfail');


CREATE TABLE StOkresy (
    IdStOkr char(4),
    DatZP   char(10),
    DatKP   char(10),
    DatZar  char(10),
    DatAkt  char(10),
    NazPlS  char(40),
    NazSkS  char(24),
    NazPlA  char(40),
    NazSkA  char(24)
);
CREATE UNIQUE INDEX stokresy_idstokr ON StOkresy (IdStOkr) NULLS NOT DISTINCT;
SELECT system.sp_modifytableproperty('StOkresy', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'StOkresyfail');
SELECT system.sp_modifytableproperty('StOkresy', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'StOkresyfail');
SELECT system.sp_modifytableproperty('StOkresy', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'StOkresyfail');


CREATE TABLE UzObv (
    IdUzObv char(3),
    DatZP   char(10),
    DatKP   char(10),
    DatZar  char(10),
    DatAkt  char(10),
    NazPlS  char(24),
    Pozn    char(50)
);
CREATE UNIQUE INDEX uzobv_iduzobv ON UzObv (IdUzObv) NULLS NOT DISTINCT;
SELECT system.sp_modifytableproperty('UzObv', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'UzObvfail');
SELECT system.sp_modifytableproperty('UzObv', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'UzObvfail');
SELECT system.sp_modifytableproperty('UzObv', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'UzObvfail');


CREATE TABLE VelkObce (
    Id2303 char(1),
    Popis  char(30)
);
CREATE UNIQUE INDEX velkobce_id2303 ON VelkObce (Id2303) NULLS NOT DISTINCT;
SELECT system.sp_modifytableproperty('VelkObce', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'VelkObcefail');
SELECT system.sp_modifytableproperty('VelkObce', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'VelkObcefail');
SELECT system.sp_modifytableproperty('VelkObce', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'VelkObcefail');


CREATE TABLE POSTY (
    PSC    char(6),
    DPOSTA char(37),
    POSTA  char(20)
);
CREATE UNIQUE INDEX posty_psc ON POSTY (PSC) NULLS NOT DISTINCT;
SELECT system.sp_modifytableproperty('POSTY', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'POSTYfail');
SELECT system.sp_modifytableproperty('POSTY', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'POSTYfail');
SELECT system.sp_modifytableproperty('POSTY', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'POSTYfail');


CREATE TABLE IdObcPSC (
    IdObcePSC char(6),
    PSC       char(6)
);
ALTER TABLE IdObcPSC ADD CONSTRAINT idobcpsc_idobce_psc UNIQUE NULLS NOT DISTINCT (IdObcePSC, PSC);
SELECT system.sp_modifytableproperty('IdObcPSC', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'IdObcPSCfail');
SELECT system.sp_modifytableproperty('IdObcPSC', 'Table_Primary_Key', 'IDOBCE_PSC', 'APPEND_FAIL', 'IdObcPSCfail');
SELECT system.sp_modifytableproperty('IdObcPSC', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'IdObcPSCfail');
SELECT system.sp_modifytableproperty('IdObcPSC', 'Table_Memo_Block_Size', '8', 'APPEND_FAIL', 'IdObcPSCfail');
SELECT system.sp_modifytableproperty('IdObcPSC', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'IdObcPSCfail');


CREATE TABLE KatUz (
    IdKU   char(6) CONSTRAINT katuz_idku_check CHECK (IdKU COLLATE "C" BETWEEN '600010' AND '999999'),
    DatZP  char(10),
    DatKP  char(10),
    DatZar char(10),
    DatAkt char(10),
    NazPlS char(30),
    NazSkS char(24),
    Id0041 char(4),
    IdObce char(6)
);
CREATE UNIQUE INDEX katuz_idku ON KatUz (IdKU) NULLS NOT DISTINCT;
SELECT system.sp_modifytableproperty('KatUz', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'KatUzfail');
SELECT system.sp_modifytableproperty('KatUz', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'KatUzfail');
SELECT system.sp_modifytableproperty('KatUz', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'KatUzfail');
COMMENT ON COLUMN KatUz.IdKU IS 'Èíslo katastrálneho územia';
COMMENT ON COLUMN KatUz.IdObce IS 'Kód obce';


CREATE TABLE PSC_ULICE (
    IdObcePSC char(6),
    Obec      char(50),
    Ulica     char(30),
    PSC       char(6)
);
SELECT system.sp_modifytableproperty('PSC_ULICE', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'PSC_ULICEfail');
SELECT system.sp_modifytableproperty('PSC_ULICE', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'PSC_ULICEfail');
SELECT system.sp_modifytableproperty('PSC_ULICE', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'PSC_ULICEfail');


CREATE TABLE StatyOSN (
    IdStat char(3),
    DatZP  char(10),
    DatKP  char(10),
    DatZar char(10),
    DatAkt char(10),
    NazPlS char(70),
    NazSkS char(24),
    NazPlA char(70),
    NazSkA char(24),
    Pozn   char(2)
);
CREATE UNIQUE INDEX statyosn_idx_idstat ON StatyOSN (IdStat) NULLS NOT DISTINCT;
CREATE INDEX statyosn_idx_nazstat ON StatyOSN (NazSkS);
SELECT system.sp_modifytableproperty('StatyOSN', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'StatyOSNfail');
SELECT system.sp_modifytableproperty('StatyOSN', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'StatyOSNfail');
SELECT system.sp_modifytableproperty('StatyOSN', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'StatyOSNfail');


CREATE TABLE cis0056 (
    KODPOL  char(3),
    DATZP   char(10),
    DATKP   char(10),
    DATZAR  char(10),
    DATAKT  char(10),
    NazPlS  char(144),
    NazSkS  char(24),
    NazPlA  char(144),
    NazSkA  char(24),
    NazPlN  char(144),
    NazSkN  char(24),
    Pozn    char(255),
    NazVyst char(255)
);
ALTER TABLE cis0056 ADD CONSTRAINT cis0056_idx_kodpol UNIQUE NULLS NOT DISTINCT (KODPOL);
CREATE INDEX cis0056_idx_nazpls ON cis0056 (NazPlS);
SELECT system.sp_modifytableproperty('cis0056', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'cis0056fail');
SELECT system.sp_modifytableproperty('cis0056', 'Table_Primary_Key', 'IDX_KODPOL', 'APPEND_FAIL', 'cis0056fail');
SELECT system.sp_modifytableproperty('cis0056', 'Table_Default_Index', 'IDX_NazPlS', 'APPEND_FAIL', 'cis0056fail');
SELECT system.sp_modifytableproperty('cis0056', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'cis0056fail');
SELECT system.sp_modifytableproperty('cis0056', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'cis0056fail');


CREATE TABLE skoly (
    EduID  char(9),
    SNazov char(23),
    Nazov  char(120),
    Obec   char(25),
    Ulica  char(25),
    PSC    char(5),
    KodSko char(9),
    DruhSk char(3),
    IdObce char(6)
);
ALTER TABLE skoly ADD CONSTRAINT skoly_kodsko UNIQUE NULLS NOT DISTINCT (KodSko);
SELECT system.sp_modifytableproperty('skoly', 'Table_Auto_Create', 'True', 'APPEND_FAIL', 'skolyfail');
SELECT system.sp_modifytableproperty('skoly', 'Table_Primary_Key', 'KODSKO', 'APPEND_FAIL', 'skolyfail');
SELECT system.sp_modifytableproperty('skoly', 'Table_Default_Index', 'KodSko', 'APPEND_FAIL', 'skolyfail');
SELECT system.sp_modifytableproperty('skoly', 'Table_Permission_Level', '2', 'APPEND_FAIL', 'skolyfail');
SELECT system.sp_modifytableproperty('skoly', 'Triggers_Disabled', 'False', 'APPEND_FAIL', 'skolyfail');
