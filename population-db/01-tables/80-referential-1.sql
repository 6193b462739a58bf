-- Referential rules of the municipality and address tables. A change of a
-- parent's key is carried into its children; a parent with children stays.
SELECT system.sp_createreferentialintegrity('Adresy_OcU', 'OcU', 'Adresy', 'IDOBCE', 1, 2, NULL,
    '', '');
SELECT system.sp_createreferentialintegrity('Ulice_CastiObc', 'CastiObc', 'Ulice', 'IDCOBCE', 1, 2, NULL,
    'Ulice_CastiObc: Chyba (Primary Key Violation)',
    'Ulice_CastiObc: Chyba pri kaskad. aktualizacii');
SELECT system.sp_createreferentialintegrity('Adresy_CastiObc', 'CastiObc', 'Adresy', 'IDCOBCE', 1, 2, NULL,
    'Adresy_CastiObc: Chyba (Primary Key Violation)',
    'Adresy_CastiObc: Chyba pri kaskad. aktualizacii');
SELECT system.sp_createreferentialintegrity('Adresy_Ulice', 'Ulice', 'Adresy', 'IDULICE', 1, 2, NULL,
    'Adresy_Ulice: Chyba (Primary Key Violation)',
    'Adresy_Ulice: Chyba pri kaskad. aktualizacii');
