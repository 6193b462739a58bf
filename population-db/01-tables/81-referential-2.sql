-- Referential rules of the persons and residences: a residence needs its
-- person and its address, a stay abroad needs the permanent residence; a
-- change of birth number cascades from Osoby to TP, PP, cTP and on to ZP.

SELECT system.sp_createreferentialintegrity('TP_Osoby', 'Osoby', 'TP', 'IDX_RC', 1, 2, NULL,
    '', 'TP_Osoby: Chyba pri kaskad. aktualizacii');
SELECT system.sp_createreferentialintegrity('PP_Osoby', 'Osoby', 'PP', 'IDX_RC', 1, 2, NULL,
    'PP_Osoby: Chyba (Primary Key Violation)', 'PP_Osoby: Chyba pri kaskad. aktualizacii');
SELECT system.sp_createreferentialintegrity('ZP_TP', 'TP', 'ZP', 'IDX_RC', 1, 2, NULL,
    'TP_ZP: Chyba (Primary Key Violation)', 'TP_ZP: Chyba pri kaskad. aktualizacii');
SELECT system.sp_createreferentialintegrity('TP_Adresy', 'Adresy', 'TP', 'IDADRESA', 1, 2, NULL, '', '');
SELECT system.sp_createreferentialintegrity('PP_Adresy', 'Adresy', 'PP', 'IDADRESA', 1, 2, NULL, '', '');
SELECT system.sp_createreferentialintegrity('cTP_Adresy', 'Adresy', 'cTP', 'IDADRESA', 1, 2, NULL, '', '');
SELECT system.sp_createreferentialintegrity('cTP_Osoby', 'Osoby', 'cTP', 'IDX_RC', 1, 2, NULL, '', '');
