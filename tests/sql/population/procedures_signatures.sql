-- The procedures the register client calls by name: each exists once, with
-- its inputs in order and its output columns, as the client expects them.
--
-- Written as data: each procedure with its inputs and outputs in the client's
-- own terms (name and type; widths are not kept by PostgreSQL for parameters
-- and are left out of the comparison). Blocks that many procedures share are
-- written once and named with @. Inputs are passed by position, so an input's
-- name is compared without the prefix p_ that keeps it apart from columns.
-- Types: Char -> bpchar, Logical -> bool, Integer -> int4, Date -> date,
-- Memo -> text; Short -> int4 as an input (a literal must pass without a cast)
-- and int2 as an output column. A procedure without outputs returns void; one
-- with outputs returns a set of rows (none when nothing is found).
SELECT plan(57);

CREATE TEMPORARY TABLE sig_block (tag text PRIMARY KEY, body text NOT NULL);
INSERT INTO sig_block VALUES
    ('@manz7', 'ManzRC1 Char(6), ManzRC2 Char(4), ManzPriezv Char(36), ManzMeno Char(24), ManzRodeny Char(36), '
               'ManzTitulPred Char(10), ManzTitulZa Char(10)'),
    ('@otec7', 'OtecRC1 Char(6), OtecRC2 Char(4), OtecPriezv Char(36), OtecMeno Char(24), OtecRodeny Char(36), '
               'OtecTitulPred Char(10), OtecTitulZa Char(10)'),
    ('@matka7', 'MatkaRC1 Char(6), MatkaRC2 Char(4), MatkaPriezv Char(36), MatkaMeno Char(24), '
                'MatkaRodena Char(36), MatkaTitulPred Char(10), MatkaTitulZa Char(10)'),
    -- a person as the person upsert takes it, without the birth number
    ('@osoba44', 'Priezv Char(36), Meno Char(24), Rodeny Char(36), TitulPred Char(10), TitulZa Char(10), '
                 'DatNar Date, ZahrNar Logical, StatNar Char(70), OkresNar Char(24), MiestoNar Char(50), '
                 'Narodnost Char(20), Pohlavie Char(1), RodStav Char(1), ObcanSR Logical, ObcanEU Logical, '
                 'StatObc Char(70), Svojpravny Logical, Trest Short, COP Char(10), VydalOP Char(20), '
                 '@manz7, DatZmRodStav Date, @otec7, @matka7, KodZastupca Short, Zastupca Char(100)'),
    ('@osoba46', 'RC1 Char(6), RC2 Char(4), @osoba44'),
    -- the person as every removal row starts
    ('@vyrad46', 'RC1 Char(6), RC2 Char(4), Priezv Char(36), Meno Char(24), Rodeny Char(36), TitulPred Char(10), '
                 'TitulZa Char(10), DatNar Date, ZahrNar Logical, StatNar Char(70), OkresNar Char(24), '
                 'MiestoNar Char(50), Narodnost Char(20), Pohlavie Char(1), RodStav Char(1), DatUmr Date, '
                 'MiestoUmr Char(50), Svojpravny Logical, Trest Short, ObcanSR Logical, COP Char(10), '
                 'VydalOP Char(20), @manz7, DatZmRodStav Date, @otec7, @matka7, KodZastupca Short, '
                 'Zastupca Char(100)'),
    -- the same without the key, as the removal lookups give it
    ('@vyrad44out', 'Priezv Char(36), Meno Char(24), Rodeny Char(36), TitulPred Char(10), TitulZa Char(10), '
                    'DatNar Date, ZahrNar Logical, StatNar Char(70), OkresNar Char(24), MiestoNar Char(50), '
                    'DatUmr Date, MiestoUmr Char(50), Narodnost Char(20), Pohlavie Char(1), RodStav Char(1), '
                    'Svojpravny Logical, Trest Short, ObcanSR Logical, COP Char(10), VydalOP Char(20), '
                    '@manz7, DatZmRodStav Date, @otec7, @matka7, KodZastupca Short, Zastupca Char(100)'),
    -- a person as the direct removals take it
    ('@vyrad45in', 'RC1 Char(6), RC2 Char(4), Priezv Char(36), Meno Char(24), Rodeny Char(36), TitulPred Char(10), '
                   'TitulZa Char(10), DatNar Date, DatUmr Date, MiestoUmr Char(50), ZahrNar Logical, '
                   'StatNar Char(70), OkresNar Char(24), MiestoNar Char(50), Narodnost Char(20), Pohlavie Char(1), '
                   'RodStav Char(1), Svojpravny Logical, Trest Logical, COP Char(10), VydalOP Char(20), @manz7, '
                   'DatZmRodStav Date, @otec7, @matka7, KodZastupca Short, Zastupca Char(100)'),
    ('@nvtp10', 'NvTP_Obec Char(50), NvTP_Cast Char(40), NvTP_Ulica Char(30), NvTP_CisDomu Char(5), '
                'NvTP_CisOrien Char(5), NvTP_CisByt Char(3), NvTP_Okres Char(30), NvTP_Stat Char(70), '
                'NvTP_PSC Char(6), NvTP_Zahr Logical'),
    -- the previous residence in the order of the removal rows ...
    ('@prtp10', 'PrTP_Obec Char(50), PrTP_Cast Char(40), PrTP_Ulica Char(30), PrTP_CisDomu Char(5), '
                'PrTP_CisOrien Char(5), PrTP_CisByt Char(3), PrTP_Okres Char(30), PrTP_Stat Char(70), '
                'PrTP_PSC Char(6), PrTP_Zahr Logical'),
    -- ... and in the order of the residence procedures
    ('@prtp10tp', 'PrTP_Zahr Logical, PrTP_Obec Char(50), PrTP_Cast Char(40), PrTP_CisDomu Char(5), '
                  'PrTP_Ulica Char(30), PrTP_CisOrien Char(5), PrTP_CisByt Char(3), PrTP_Okres Char(30), '
                  'PrTP_Stat Char(70), PrTP_PSC Char(6)'),
    -- the permanent address kept as text in a temporary residence
    ('@tptext10', 'TP_Obec Char(50), TP_Cast Char(40), TP_Ulica Char(30), TP_CisDomu Char(5), '
                  'TP_CisOrien Char(5), TP_CisByt Char(3), TP_Okres Char(30), TP_Stat Char(70), TP_PSC Char(6), '
                  'TP_Zahr Logical'),
    ('@tptext10pp', 'TP_Zahr Logical, TP_Obec Char(50), TP_Cast Char(40), TP_CisDomu Char(5), TP_Ulica Char(30), '
                    'TP_CisOrien Char(5), TP_CisByt Char(3), TP_Okres Char(30), TP_Stat Char(70), TP_PSC Char(6)'),
    -- the permanent residence of a deceased person, from TP_Bez to PrTP_Zahr
    ('@umtp', 'TP_Bez Logical, TP_Obec Char(50), TP_Cast Char(40), TP_Ulica Char(30), TP_CisDomu Integer, '
              'TP_CisOrien Integer, TP_CisOrienZn Char(1), TP_CisByt Char(3), TP_Okres Char(30), TP_PSC Char(6), '
              'TP_PCD Char(10), PrveTP Logical, PrveTPIdx Short, @prtp10'),
    ('@umtpout', 'TP_Bez Logical, TP_Obec Char(50), TP_Cast Char(40), TP_Ulica Char(30), TP_CisDomu Integer, '
                 'TP_CisOrien Integer, TP_CisOrienZn Char(1), TP_CisByt Char(3), TP_PSC Char(6), TP_PCD Char(10), '
                 'TP_Okres Char(30), PrveTP Logical, PrveTPIdx Short, @prtp10');

CREATE TEMPORARY TABLE sig_expected (name text PRIMARY KEY, inputs text NOT NULL, outputs text NOT NULL);
INSERT INTO sig_expected VALUES
    -- person and citizenship events
    ('sp_RA_Narodenie',
     'RC1 Char(6), RC2 Char(4), Priezv Char(36), Meno Char(24), Rodeny Char(36), DatNar Date, ZahrNar Logical, '
     'StatNar Char(70), OkresNar Char(24), MiestoNar Char(50), Narodnost Char(20), Pohlavie Char(1), '
     'RodStav Char(1), StatObc Char(70), @otec7, @matka7, KodZastupca Short, IdAdresa Short, TP_Bez Logical, '
     'DatPrihl Date, CisByt Char(3), PrveTP Logical, Vzdel Short, Dovod Short, SetPorCis Logical, '
     'PorCis Integer, Suhlas Memo, ZaznamO Memo, PoznI Memo', ''),
    ('sp_RA_Umrtie', 'RC1 Char(6), RC2 Char(4), DatUmr Date, MiestoUmr Char(50)', ''),
    ('sp_RA_Sobas_Rozvod',
     'RC1 Char(6), RC2 Char(4), Priezv Char(36), Meno Char(24), Rodeny Char(36), TitulPred Char(10), '
     'TitulZa Char(10), RodStav Char(1), DatZmRodStav Date, @manz7', ''),
    ('sp_RA_Adopcia', 'RC1 Char(6), RC2 Char(4), DatSkonc Date', ''),
    ('sp_RA_Obcianstvo', 'RC1 Char(6), RC2 Char(4), DatSkonc Date', ''),
    ('sp_RA_UPSERT_Osoby', '@osoba46, RC1_Orig Char(6), RC2_Orig Char(4)', ''),
    ('sp_Udrzba_Osoby', '', ''),
    ('sp_DeletePSD', 'RC1 Char(6), RC2 Char(4)', ''),
    -- permanent residence
    ('sp_RA_TP',
     '@osoba46, TP_Bez Logical, IdAdresa Short, CisByt Char(3), DatPrihl Date, PrveTP Logical, '
     'PrveTPIdx Short, @prtp10tp, TP_Pozn Char(100), Vzdel Short, Dovod Short, SetPorCis Logical, '
     'PorCis Integer, StahVObci Logical, Suhlas Memo, ZaznamO Memo, PoznI Memo, NevoliEP Logical, '
     'RC1_Orig Char(6), RC2_Orig Char(4)', ''),
    ('sp_RA_UPSERT_TP',
     'RC1 Char(6), RC2 Char(4), TP_Bez Logical, IdAdresa Short, CisByt Char(3), DatPrihl Date, '
     'PrveTP Logical, PrveTPIdx Short, @prtp10tp, TP_Pozn Char(100), Vzdel Short, Dovod Short, '
     'PorCis Integer, Suhlas Memo, ZaznamO Memo, PoznI Memo, NevoliEP Logical', ''),
    ('sp_RA_OdhlasenieTP',
     'RC1 Char(6), RC2 Char(4), NvTP_Obec Char(50), NvTP_Cast Char(40), NvTP_Ulica Char(30), '
     'NvTP_CisDomu Char(5), NvTP_CisOrien Char(5), NvTP_CisByt Char(3), NvTP_Okres Char(30), '
     'NvTP_Stat Char(70), NvTP_PSC Char(6), NvTP_Zahr Logical, Vzdel_Odst Short, Dovod_Odst Short, '
     'SetPorCis_Odst Logical, PorCis_Odst Integer, DatSkonc Date', ''),
    ('sp_RA_ZrusenieTP', 'RC1 Char(6), RC2 Char(4), DatSkonc Date', ''),
    ('sp_RA_TP_StahVObci',
     'RC1 Char(6), RC2 Char(4), TP_Bez Logical, IdAdresa Integer, CisByt Char(3), NvTP_DatPrihl Date', ''),
    ('sp_RA_IdTPBez', 'Id_Old Integer, Id_New Integer', ''),
    ('sp_RA_cTP',
     'RC1 Char(6), RC2 Char(4), Priezv Char(36), Meno Char(24), Rodeny Char(36), TitulPred Char(10), '
     'TitulZa Char(10), DatNar Date, ZahrNar Logical, StatNar Char(70), OkresNar Char(24), MiestoNar Char(50), '
     'Pohlavie Char(1), ObcanSR Logical, ObcanEU Logical, StatObc Char(70), COP Char(10), TP_Bez Logical, '
     'IdAdresa Short, CisByt Char(3), Volby Logical, VolbyEP Logical, VolObvSt Char(70), ZiadostDna Date, '
     'PrveVolbyEP Char(4), RC1_Orig Char(6), RC2_Orig Char(4)', ''),
    ('sp_RA_UPSERT_cTP',
     'RC1 Char(6), RC2 Char(4), TP_Bez Logical, IdAdresa Short, CisByt Char(3), Volby Logical, '
     'VolbyEP Logical, VolObvSt Char(70), ZiadostDna Date, PrveVolbyEP Char(4)', ''),
    ('sp_RA_Pobyty', 'RC1 Char(6), RC2 Char(4)', ''),
    -- temporary residence and residence abroad
    ('sp_RA_PP',
     '@osoba46, IdAdresa Short, CisByt Char(3), DatPrihl Date, PP_Do Date, @tptext10pp, PP_Pozn Char(100), '
     'PredlzPP Logical, Suhlas Memo, ZaznamO Memo, PoznI Memo, RC1_Orig Char(6), RC2_Orig Char(4)', ''),
    ('sp_RA_UPSERT_PP',
     'RC1 Char(6), RC2 Char(4), IdAdresa Short, CisByt Char(3), DatPrihl Date, PP_Do Date, @tptext10pp, '
     'PP_Pozn Char(100), Suhlas Memo, ZaznamO Memo, PoznI Memo', ''),
    ('sp_RA_OdhlaseniePP', 'RC1 Char(6), RC2 Char(4), Datum Date, AjNepl Logical', ''),
    ('sp_RA_PP_PrTP', 'RC1 Char(6), RC2 Char(4)', ''),
    ('sp_RA_PP_NvTP', 'RC1 Char(6), RC2 Char(4), @nvtp10', ''),
    ('sp_RA_ZP',
     'RC1 Char(6), RC2 Char(4), UpdOsoby Logical, @osoba44, PobytOd Date, PobytDo Date, Obec Char(50), '
     'Stat Char(70), ZP_Pozn Char(100), PoznI Memo, RC1_Orig Char(6), RC2_Orig Char(4)', ''),
    ('sp_RA_UPSERT_ZP',
     'RC1 Char(6), RC2 Char(4), PobytOd Date, PobytDo Date, Obec Char(50), Stat Char(70), ZP_Pozn Char(100), '
     'PoznI Memo', ''),
    ('sp_RA_OdhlasenieZP', 'RC1 Char(6), RC2 Char(4), DatSkonc Date', ''),
    -- removals
    ('sp_RA_UPSERT_VyradUM',
     '@vyrad46, TP_DatPrihl Date, @umtp, DatZmeny Date, TP_Pozn Char(100), Vzdel Short, Dovod Short, '
     'PorCis Integer, Adopcia Logical, Suhlas Memo, ZaznamO Memo, PoznI Memo, NevoliEP Logical, '
     'RC1_Orig Char(6), RC2_Orig Char(4)', ''),
    ('sp_RA_UPSERT_VyradTP',
     '@vyrad46, TP_DatPrihl Date, TP_DatSkonc Date, @umtp, @nvtp10, DatZmeny Date, TP_Pozn Char(100), '
     'Vzdel_Prist Short, Dovod_Prist Short, PorCis_Prist Integer, Vzdel_Odst Short, Dovod_Odst Short, '
     'PorCis_Odst Integer, Adopcia Logical, Suhlas Memo, ZaznamO Memo, PoznI Memo, NevoliEP Logical, '
     'RC1_Orig Char(6), RC2_Orig Char(4), Datum_Orig Date', ''),
    ('sp_RA_UPSERT_VyradPP',
     '@vyrad46, PP_DatPrihl Date, PP_Do Date, PP_DatSkonc Date, PP_Obec Char(50), PP_Cast Char(40), '
     'PP_Ulica Char(30), PP_CisDomu Integer, PP_CisOrien Integer, PP_CisOrienZn Char(1), PP_CisByt Char(3), '
     'PP_Okres Char(30), PP_PSC Char(6), PP_PCD Char(10), @tptext10, DatZmeny Date, PP_Pozn Char(100), '
     'Adopcia Logical, Suhlas Memo, ZaznamO Memo, PoznI Memo, RC1_Orig Char(6), RC2_Orig Char(4), '
     'Datum_Orig Date', ''),
    ('sp_RA_UPSERT_VyradZP',
     '@vyrad46, ZP_PobytOd Date, ZP_PobytDo Date, ZP_DatSkonc Date, ZP_Obec Char(50), ZP_Stat Char(70), '
     'TP_Obec Char(50), TP_Cast Char(40), TP_Ulica Char(30), TP_CisDomu Integer, TP_CisOrien Integer, '
     'TP_CisOrienZn Char(1), TP_CisByt Char(3), TP_PSC Char(6), TP_PCD Char(10), TP_Stat Char(70), '
     'TP_Okres Char(30), TP_Bez Logical, DatZmeny Date, ZP_Pozn Char(100), Adopcia Logical, PoznI Memo, '
     'RC1_Orig Char(6), RC2_Orig Char(4), Datum_Orig Date', ''),
    ('sp_TP_VyradUM', 'RC1 Char(6), RC2 Char(4)', ''),
    ('sp_TP_VyradTP',
     'RC1 Char(6), RC2 Char(4), @nvtp10, Vzdel_Odst Short, Dovod_Odst Short, SetPorCis_Odst Logical, '
     'PorCis_Odst Integer, DatSkonc Date, StrataObc Logical, Adopcia Logical', ''),
    ('sp_PP_VyradPP',
     'RC1 Char(6), RC2 Char(4), Datum Date, AjNepl Logical, StrataObc Logical, Adopcia Logical', ''),
    ('sp_ZP_VyradZP', 'RC1 Char(6), RC2 Char(4), DatSkonc Date, StrataObc Logical, Adopcia Logical', ''),
    ('sp_RA_VyradZP', '@vyrad45in, DatSkonc Date', ''),
    ('sp_RA_VyradPP', '@vyrad45in, DatSkonc Date', ''),
    ('sp_RA_VyradUM', '@vyrad45in', ''),
    ('sp_RA_VyradTP', 'RC1 Char(6), RC2 Char(4), @nvtp10, DatSkonc Date', ''),
    ('GetVyradUM', 'RC1 Char(6), RC2 Char(4), Silent Logical',
     '@vyrad44out, TP_DatPrihl Date, @umtpout, DatZmeny Date, TP_Pozn Char(100), Vzdel Short, Dovod Short, '
     'PorCis Integer, Adopcia Logical, Suhlas Memo, ZaznamO Memo, PoznI Memo, NevoliEP Logical'),
    ('GetVyradTP', 'RC1 Char(6), RC2 Char(4), TP_DatPrihl Date, Silent Logical',
     '@vyrad44out, TP_DatSkonc Date, @umtpout, @nvtp10, DatZmeny Date, TP_Pozn Char(100), '
     'Vzdel_Prist Short, Dovod_Prist Short, PorCis_Prist Integer, Vzdel_Odst Short, Dovod_Odst Short, '
     'PorCis_Odst Integer, Adopcia Logical, Suhlas Memo, ZaznamO Memo, PoznI Memo, NevoliEP Logical'),
    ('GetVyradPP', 'RC1 Char(6), RC2 Char(4), PP_DatPrihl Date, Silent Logical',
     '@vyrad44out, PP_Do Date, PP_DatSkonc Date, PP_Obec Char(50), PP_Cast Char(40), PP_Ulica Char(30), '
     'PP_CisDomu Integer, PP_CisOrien Integer, PP_CisOrienZn Char(1), PP_CisByt Char(3), PP_PSC Char(6), '
     'PP_PCD Char(10), PP_Okres Char(30), @tptext10, DatZmeny Date, PP_Pozn Char(100), Adopcia Logical, '
     'Suhlas Memo, ZaznamO Memo, PoznI Memo'),
    ('GetVyradZP', 'RC1 Char(6), RC2 Char(4), ZP_PobytOd Date, Silent Logical',
     '@vyrad44out, ZP_PobytDo Date, ZP_DatSkonc Date, ZP_Obec Char(50), ZP_Stat Char(70), DatZmeny Date, '
     'ZP_Pozn Char(100), TP_Obec Char(50), TP_Cast Char(40), TP_CisDomu Integer, TP_Ulica Char(30), '
     'TP_CisOrien Integer, TP_CisOrienZn Char(1), TP_CisByt Char(3), TP_PSC Char(6), TP_PCD Char(10), '
     'TP_Okres Char(30), TP_Stat Char(70), TP_Bez Logical, TP_Zahr Logical, Adopcia Logical, PoznI Memo'),
    -- lookups
    ('GetObcan', 'RC1 Char(6), RC2 Char(4), Silent Logical',
     'Priezv Char(36), Meno Char(24), Rodeny Char(36), TitulPred Char(10), TitulZa Char(10), DatNar Date, '
     'ZahrNar Logical, StatNar Char(70), OkresNar Char(24), MiestoNar Char(50), DatUmr Date, '
     'MiestoUmr Char(50), Narodnost Char(20), Pohlavie Char(1), RodStav Char(1), ObcanSR Logical, '
     'ObcanEU Logical, StatObc Char(70), Svojpravny Logical, Trest Short, COP Char(10), VydalOP Char(20), '
     '@manz7, DatZmRodStav Date, @otec7, @matka7, KodZastupca Short, Zastupca Char(100), DatZmeny Date'),
    ('GetObcanTP', 'RC1 Char(6), RC2 Char(4), Silent Logical',
     'TP_Je Logical, TP_IdAdresa Short, TP_Bez Logical, TP_Obec Char(50), TP_NazCObce Char(40), '
     'TP_CisDomu Integer, TP_NazUlica Char(30), TP_CisOrien Integer, TP_CisOrienZn Char(1), TP_CisByt Char(3), '
     'TP_PCD Char(10), TP_PSC Char(6), TP_Okres Char(24), TP_DatPrihl Date, TP_Stat Char(70), TP_Zahr Logical, '
     'PrveTP Logical, PrveTPIdx Short, PrTP_Obec Char(50), PrTP_Cast Char(40), PrTP_CisDomu Char(5), '
     'PrTP_Ulica Char(30), PrTP_CisOrien Char(5), PrTP_CisByt Char(3), PrTP_Okres Char(30), '
     'PrTP_Stat Char(70), PrTP_PSC Char(6), PrTP_Zahr Logical, TP_Pozn Char(100), Vzdel Short, Dovod Short, '
     'PorCis Integer, Suhlas Memo, ZaznamO Memo, PoznI Memo, NevoliEP Logical'),
    ('GetObcanPP', 'RC1 Char(6), RC2 Char(4), Silent Logical',
     'PP_Je Logical, PP_IdAdresa Short, PP_Obec Char(50), PP_NazCObce Char(40), PP_CisDomu Integer, '
     'PP_NazUlica Char(30), PP_CisOrien Integer, PP_CisOrienZn Char(1), PP_CisByt Char(3), PP_PCD Char(10), '
     'PP_PSC Char(6), PP_Okres Char(30), PP_DatPrihl Date, PP_Do Date, TP_Je Logical, TP_Obec Char(50), '
     'TP_NazCObce Char(40), TP_CisDomu Char(5), TP_NazUlica Char(30), TP_CisOrienAll Char(6), '
     'TP_CisByt Char(3), TP_PSC Char(6), TP_Okres Char(30), TP_Stat Char(70), TP_Zahr Logical, '
     'PP_Pozn Char(100), Suhlas Memo, ZaznamO Memo, PoznI Memo'),
    ('GetObcanZP', 'RC1 Char(6), RC2 Char(4), Silent Logical',
     'TP_Je Logical, ZP_Je Logical, ZP_Obec Char(50), ZP_Stat Char(70), ZP_PobytOd Date, ZP_PobytDo Date, '
     'ZP_Pozn Char(100), TP_Obec Char(50), TP_NazCObce Char(40), TP_CisDomu Integer, TP_NazUlica Char(30), '
     'TP_CisOrien Integer, TP_CisOrienZn Char(1), TP_CisByt Char(3), TP_PSC Char(6), TP_PCD Char(10), '
     'TP_Okres Char(30), TP_Stat Char(70), TP_Bez Logical, TP_Zahr Logical, PoznI Memo'),
    ('GetObcanCTP', 'RC1 Char(6), RC2 Char(4), Silent Logical',
     'TP_Je Logical, TP_IdAdresa Short, TP_Bez Logical, TP_Obec Char(50), TP_NazCObce Char(40), '
     'TP_CisDomu Integer, TP_NazUlica Char(30), TP_CisOrien Integer, TP_CisOrienZn Char(1), TP_CisByt Char(3), '
     'TP_PCD Char(10), TP_PSC Char(6), TP_Okres Char(24), Volby Logical, VolbyEP Logical, VolObvSt Char(70), '
     'ZiadostDna Date, PrveVolbyEP Char(4)'),
    ('GetDanovnik', 'RC1 Char(6), RC2 Char(4), UpdAdr Logical',
     'Priezv Char(36), Meno Char(24), TitulPred Char(10), TitulZa Char(10), DatNar Date, DatUmr Date, '
     'TP_Bez Logical, TP_Obec Char(50), TP_NazCObce Char(40), TP_CisDomu Char(5), TP_NazUlica Char(30), '
     'TP_CisOrien Char(5), TP_CisByt Char(3), TP_PSC Char(6), TP_Stat Char(70), TP_Zahr Logical, DBT Char(10)'),
    ('GetAdresa', 'IdAdresa Short',
     'Obec Char(50), Cast Char(40), Ulica Char(30), CisDomu Integer, CisOrien Integer, CisOrienZn Char(1), '
     'PSC Char(6), Okres Char(30), Stat Char(70)'),
    ('GetUser', '', 'UserName Char(50), IsAdmin Logical, IsBackup Logical, IsPublic Logical, IsPower Logical'),
    ('GetPocty', '', 'TP Integer, PP Integer, TPP Integer, cTP Integer'),
    -- administration
    ('sp_CreateNewUser',
     'UserName Char(50), Password Char(20), isEdit Logical, isPublic Logical, Disabled Logical', ''),
    ('sp_UpdateUser', 'UserName Char(50), isEdit Logical, isPublic Logical, Disabled Logical', ''),
    ('EmptyTables', '', 'OK Logical'),
    ('sp_UPSERT_OcU', 'IdObce Char(6)', ''),
    ('sp_Okrsky_Def', '', ''),
    ('sp_VPreukaz',
     'RC1 Char(6), RC2 Char(4), DruhVolby Short, DatumVolby Date, CisloPreukazu Char(10), DatumVydania Date', ''),
    ('sp_UPSERT_VPreukaz',
     'RC1 Char(6), RC2 Char(4), Priezv Char(36), Meno Char(24), Rodeny Char(36), TitulPred Char(10), '
     'TitulZa Char(10), DatNar Date, ObcanSR Logical, TP_Bez Logical, TP_Obec Char(50), TP_Cast Char(40), '
     'TP_CisDomu Integer, TP_Ulica Char(30), TP_CisOrien Integer, TP_CisOrienZn Char(1), TP_CisByt Char(3), '
     'TP_PCD Char(10), TP_PSC Char(6), TP_Okres Char(30), Okrsok Short, DatumVolby Date, DruhVolby Short, '
     'CisloPreukazu Char(10), DatumVydania Date, RC1_Orig Char(6), RC2_Orig Char(4), DatumVolby_Orig Date, '
     'DruhVolby_Orig Short', '');

-- Blocks are expanded until none is left (they nest one level).
CREATE FUNCTION pg_temp.expand(list text) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
    b record;
BEGIN
    WHILE list LIKE '%@%' LOOP
        FOR b IN SELECT * FROM sig_block ORDER BY length(tag) DESC LOOP
            list := replace(list, b.tag, b.body);
        END LOOP;
    END LOOP;
    RETURN list;
END $$;

-- "name type, ..." in the catalog's terms
CREATE FUNCTION pg_temp.expected_list(list text, is_input boolean) RETURNS text LANGUAGE sql AS $$
    SELECT coalesce(string_agg(lower(split_part(item, ' ', 1)) || ' ' ||
               CASE regexp_replace(split_part(item, ' ', 2), '\(.*$', '')
                   WHEN 'Char' THEN 'bpchar'
                   WHEN 'Logical' THEN 'bool'
                   WHEN 'Short' THEN CASE WHEN is_input THEN 'int4' ELSE 'int2' END
                   WHEN 'Integer' THEN 'int4'
                   WHEN 'Date' THEN 'date'
                   WHEN 'Memo' THEN 'text'
                   ELSE '?' || split_part(item, ' ', 2)
               END, ', ' ORDER BY n), '')
      FROM regexp_split_to_table(pg_temp.expand(list), ',\s*') WITH ORDINALITY AS i(item, n)
     WHERE item <> ''
$$;

CREATE FUNCTION pg_temp.signature(ins text, outs text, retset boolean, ret text) RETURNS text LANGUAGE sql AS $$
    SELECT format('(%s) -> %s', ins,
                  CASE WHEN outs = '' THEN ret
                       ELSE CASE WHEN retset THEN 'TABLE' ELSE 'ROW' END || '(' || outs || ')' END)
$$;

-- The catalog's form of every function of schema public, named as the client
-- names it: IN parameters without the prefix p_, TABLE or OUT columns.
CREATE TEMPORARY VIEW sig_catalog AS
SELECT p.oid, lower(p.proname) AS name,
       pg_temp.signature(
           coalesce((SELECT string_agg(lower(regexp_replace(a.name, '^p_', '', 'i')) || ' ' || t.typname,
                                       ', ' ORDER BY a.n)
                       FROM unnest(coalesce(p.proallargtypes, p.proargtypes::oid[]),
                                   coalesce(p.proargnames, array_fill(''::text, ARRAY[p.pronargs])),
                                   coalesce(p.proargmodes, array_fill('i'::"char", ARRAY[p.pronargs])))
                            WITH ORDINALITY AS a(type, name, mode, n)
                       JOIN pg_type t ON t.oid = a.type
                      WHERE a.mode IN ('i', 'b', 'v')), ''),
           coalesce((SELECT string_agg(lower(a.name) || ' ' || t.typname, ', ' ORDER BY a.n)
                       FROM unnest(p.proallargtypes, p.proargnames, p.proargmodes)
                            WITH ORDINALITY AS a(type, name, mode, n)
                       JOIN pg_type t ON t.oid = a.type
                      WHERE a.mode IN ('o', 't', 'b')), ''),
           p.proretset,
           (SELECT t.typname::text FROM pg_type t WHERE t.oid = p.prorettype)) AS signature
  FROM pg_proc p
 WHERE p.pronamespace = 'public'::regnamespace;

SELECT is((SELECT CASE count(*) WHEN 1 THEN min(c.signature) ELSE count(*) || ' functions' END
             FROM sig_catalog c WHERE c.name = lower(s.name)),
          pg_temp.signature(pg_temp.expected_list(s.inputs, true), pg_temp.expected_list(s.outputs, false), true, 'void'),
          s.name)
  FROM sig_expected s
 ORDER BY s.name;

SELECT * FROM finish();
