-- Referential rules of the electoral tables: a polling station stands at an
-- existing address; a rule's part of the municipality or street must exist,
-- cannot be deleted while a rule names it, and takes its code changes along.
-- Both texts are empty, so the server's own messages apply.
SELECT system.sp_createreferentialintegrity('Okrsky_Adresy', 'Adresy', 'Okrsky', 'IDADRESA', 1, 2, NULL, '', '');
SELECT system.sp_createreferentialintegrity('Okr_Def_CastiObc', 'CastiObc', 'Okr_Def', 'OKRS_DEF_IDCOBCE', 1, 2, NULL, '', '');
SELECT system.sp_createreferentialintegrity('Okr_Def_Ulice', 'Ulice', 'Okr_Def', 'OKRS_DEF_IDULICA', 1, 2, NULL, '', '');
