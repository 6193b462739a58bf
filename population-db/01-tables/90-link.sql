-- The link to the code-list database. The server is bound to the database
-- that "..\StatCis.add" names when the layer opens this dictionary; the
-- sixteen code-list tables are declared here, column for column, so this
-- database can be created before its code-list database exists.
SELECT system.sp_createlink('LinkToStatCis', '..\StatCis.add', TRUE, FALSE, FALSE,
                            'Public', current_setting('robyv.public_password'));

-- postgres_fdw would look for the remote table in a schema named like the
-- local one; the code lists live in the remote "public".
CREATE FOREIGN TABLE LinkToStatCis.PSC_OBCE (
    IdOkres char(3),
    NazPlS  char(50),
    PSC     char(6)
) SERVER linktostatcis OPTIONS (schema_name 'public', table_name 'psc_obce');

CREATE FOREIGN TABLE LinkToStatCis.IdO_BaKe (
    IdObce    char(6),
    NazPlS    char(50),
    IdObcePSC char(6)
) SERVER linktostatcis OPTIONS (schema_name 'public', table_name 'ido_bake');

CREATE FOREIGN TABLE LinkToStatCis.Kraje (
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
) SERVER linktostatcis OPTIONS (schema_name 'public', table_name 'kraje');

CREATE FOREIGN TABLE LinkToStatCis.Obce (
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
) SERVER linktostatcis OPTIONS (schema_name 'public', table_name 'obce');

CREATE FOREIGN TABLE LinkToStatCis.Oblasti (
    IdObl  char(1),
    DatZP  char(10),
    DatKP  char(10),
    DatZar char(10),
    DatAkt char(10),
    NazPlS char(24),
    NazPlA char(24),
    Akr    char(2),
    NUTS2  char(4)
) SERVER linktostatcis OPTIONS (schema_name 'public', table_name 'oblasti');

CREATE FOREIGN TABLE LinkToStatCis.Okresy (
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
) SERVER linktostatcis OPTIONS (schema_name 'public', table_name 'okresy');

CREATE FOREIGN TABLE LinkToStatCis.StOkresy (
    IdStOkr char(4),
    DatZP   char(10),
    DatKP   char(10),
    DatZar  char(10),
    DatAkt  char(10),
    NazPlS  char(40),
    NazSkS  char(24),
    NazPlA  char(40),
    NazSkA  char(24)
) SERVER linktostatcis OPTIONS (schema_name 'public', table_name 'stokresy');

CREATE FOREIGN TABLE LinkToStatCis.UzObv (
    IdUzObv char(3),
    DatZP   char(10),
    DatKP   char(10),
    DatZar  char(10),
    DatAkt  char(10),
    NazPlS  char(24),
    Pozn    char(50)
) SERVER linktostatcis OPTIONS (schema_name 'public', table_name 'uzobv');

CREATE FOREIGN TABLE LinkToStatCis.VelkObce (
    Id2303 char(1),
    Popis  char(30)
) SERVER linktostatcis OPTIONS (schema_name 'public', table_name 'velkobce');

CREATE FOREIGN TABLE LinkToStatCis.POSTY (
    PSC    char(6),
    DPOSTA char(37),
    POSTA  char(20)
) SERVER linktostatcis OPTIONS (schema_name 'public', table_name 'posty');

CREATE FOREIGN TABLE LinkToStatCis.IdObcPSC (
    IdObcePSC char(6),
    PSC       char(6)
) SERVER linktostatcis OPTIONS (schema_name 'public', table_name 'idobcpsc');

CREATE FOREIGN TABLE LinkToStatCis.KatUz (
    IdKU   char(6),
    DatZP  char(10),
    DatKP  char(10),
    DatZar char(10),
    DatAkt char(10),
    NazPlS char(30),
    NazSkS char(24),
    Id0041 char(4),
    IdObce char(6)
) SERVER linktostatcis OPTIONS (schema_name 'public', table_name 'katuz');

CREATE FOREIGN TABLE LinkToStatCis.PSC_ULICE (
    IdObcePSC char(6),
    Obec      char(50),
    Ulica     char(30),
    PSC       char(6)
) SERVER linktostatcis OPTIONS (schema_name 'public', table_name 'psc_ulice');

CREATE FOREIGN TABLE LinkToStatCis.StatyOSN (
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
) SERVER linktostatcis OPTIONS (schema_name 'public', table_name 'statyosn');

CREATE FOREIGN TABLE LinkToStatCis.cis0056 (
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
) SERVER linktostatcis OPTIONS (schema_name 'public', table_name 'cis0056');

CREATE FOREIGN TABLE LinkToStatCis.skoly (
    EduID  char(9),
    SNazov char(23),
    Nazov  char(120),
    Obec   char(25),
    Ulica  char(25),
    PSC    char(5),
    KodSko char(9),
    DruhSk char(3),
    IdObce char(6)
) SERVER linktostatcis OPTIONS (schema_name 'public', table_name 'skoly');
