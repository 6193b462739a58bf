-- Every view of the population database has the columns of its definition,
-- by name and in order: the clients read them by position as well as by name.
SELECT plan(113);

SELECT views_are('public', ARRAY[
    'v_statcis_kraje', 'v_statcis_okresy', 'v_statcis_obce', 'v_statcis_obce_detail',
    'v_statcis_katuz', 'v_statcis_katuz_idku', 'v_statcis_posty', 'v_statcis_idobcpsc',
    'v_statcis_statyosn', 'v_adresy', 'v_adresy_idadr', 'v_adresy_withku', 'v_adresy_exist',
    'v_adresy_pocty', 'v_ulice_cobce', 'v_casti_obce', 'v_okrsky', 'v_okrsky_men',
    'v_karta_budovy', 'v_ocu', 'v_ro_osoby', 'v_tp', 'v_ctp', 'v_pp', 'v_zp', 'v_pp_hromadne',
    'v_rc_pobyt', 'v_tp_pp', 'v_tp_pp_notp_bez', 'v_tp_pp_dist', 'v_tp_pp_ctp_dist',
    'v_tp_pp_zp_je', 'v_vyradtp', 'v_vyradum', 'v_vyradpp', 'v_vyradzp', 'v_users', 'v_tlactp',
    'v_tlacpp', 'v_tlaczp', 'v_tlacvyradum', 'v_tlacvyradtp', 'v_tlacvyradpp', 'v_tlacvyradzp',
    'v_tlaczozn_tp', 'v_tlaczozn_pp', 'v_tlaczozn_tpp', 'v_tlaczozn_tpp_dist', 'v_obyv512_tp',
    'v_tlacobyv512_all', 'v_hlasenie', 'v_volici_sr', 'v_volici_cudz', 'v_volici_komun',
    'v_volici_eu', 'v_vpreukaz'
], 'the fifty-six views and no other');

SELECT is((SELECT array_agg(c.column_name::text ORDER BY c.ordinal_position)
             FROM information_schema.columns c
            WHERE c.table_schema = 'public' AND c.table_name = v.name),
          string_to_array(v.cols, ', '),
          v.name || ': columns in order')
  FROM (VALUES
    ('v_statcis_kraje', 'idkraj, nazkraj, akr'),
    ('v_statcis_okresy', 'idokres, nazsks, akr, idkraj, nazkraj'),
    ('v_statcis_obce', 'idobce, obec, psc, idokres, okres'),
    ('v_statcis_obce_detail', 'idobce, obec, nazpln, psc, idokres, okres, idkraj, kraj, statut, id2303,'
        ' idmatr, popis, dposta'),
    ('v_statcis_katuz', 'idku, nazsks, idobce, obec, idokres, okres'),
    ('v_statcis_katuz_idku', 'idku, idobce'),
    ('v_statcis_posty', 'psc, dposta'),
    ('v_statcis_idobcpsc', 'idobcepsc, psc'),
    ('v_statcis_statyosn', 'idstat, nazpls, nazsks, pozn, datzp'),
    ('v_adresy', 'idadresa, idobce, idcobce, nazcobce, trpor, cisdomu, idulice, nazulica,'
        ' cisorien, cisorienzn, pcd, psc, adresa, obec, posta, okres, cobce_obec, okrsok,'
        ' idku, kunazov'),
    ('v_adresy_idadr', 'idadresa, pcd, idcobce, idulice, csup, corien, corienzn, idobce'),
    ('v_adresy_withku', 'idcobce, cisdomu, csup, corien, corienzn, idku, kunazov'),
    ('v_adresy_exist', 'idadresa, idobce, idcobce, pcd, nazcobce, cisdomu, idulice, nazulica, cisorien,'
        ' cisorienzn, psc, obec'),
    ('v_adresy_pocty', 'idadresa, idobce, obec, idcobce, nazcobce, trpor, cisdomu, idulice, nazulica,'
        ' cisorien, cisorienzn, pcd, psc, pocettp, pocetpp'),
    ('v_ulice_cobce', 'idulica, nazulica, lenaco, nazcobce'),
    ('v_casti_obce', 'idcobce, nazcobce, trpor, cku, nazsks, lenaku, mensiny, nazcobcemen'),
    ('v_okrsky', 'okrsok, nazvolm, nazvolmmen, cobce_obec, cisdomu, adresa, trpor, nazulica,'
        ' cisorien, cisorienzn, nazcobce, idcobce, idulice, obec, psc, pcd, okres,'
        ' idadresa'),
    ('v_okrsky_men', 'okrsok, nazvolm, nazvolm_men, cisdomu, idulice, nazulica, nazulica_men,'
        ' cisorien, cisorienzn, idcobce, nazcobce, nazcobce_men, obec, obec_men, psc,'
        ' pcd, idadresa'),
    ('v_karta_budovy', 'idokres, okres, idkraj, kraj, obec, nazcobce, idobce, idcobce, cisdomu,'
        ' nazulica, cisorien, drstavby, vlastnikr1, vlastnikr2, vlastnikr3, d_ozn,'
        ' kunazov, parcely, c_rozhod, d_rozhod, v_rozhod, zm_cisdomu, cisdomuprev,'
        ' c_kolaud, d_kolaud, v_kolaud, pozn'),
    ('v_ocu', 'kodobce, vobci, okrskydef, obyv512_od, obyv512deti_od, mensiny, nazovmen,'
        ' vobcimen, starosta, vybavuje, skocis, skonazt, kodskoz, skocudzb, zs, adrexist,'
        ' idadresa, idcobce, nazcobce, cisdomu, idulice, nazulica, cisorien, cisorienzn,'
        ' psc, posta, pcd, bytcislo, obec, idokres, okres, idkraj, kraj, statut, id2303,'
        ' idmatr, popis, obecpsc'),
    ('v_ro_osoby', 'rc1, rc2, titulpred, meno, priezv, titulza, rodeny, pr_meno, datnar, tp, pp,'
        ' zp'),
    ('v_tp', 'pr_meno, rc1, rc2, rc, tp_bez, cobce_obec, cisdomu, adresa, trpor, nazulica,'
        ' cisorien, cisorienzn, nazcobce, idcobce, idulice, cisbyt, cisbyti, idadresa,'
        ' obec, psc, priezv, meno, titulpred, titulza, datnar, idku, kunazov, vek, tp,'
        ' pp, zp'),
    ('v_ctp', 'pr_meno, rc1, rc2, rc, tp_bez, cobce_obec, cisdomu, adresa, trpor, nazulica,'
        ' cisorien, cisorienzn, nazcobce, idcobce, idulice, cisbyt, cisbyti, idadresa,'
        ' obec, psc, priezv, meno, titulpred, titulza, rodeny, datnar, vek, volby,'
        ' volbyep, volobvst, ziadostdna, prvevolbyep'),
    ('v_pp', 'pr_meno, rc1, rc2, rc, cobce_obec, cisdomu, adresa, trpor, nazulica, cisorien,'
        ' cisorienzn, pp_do, nepl, nazcobce, idcobce, idulice, cisbyt, cisbyti, idadresa,'
        ' obec, psc, priezv, meno, titulpred, titulza, datnar, idku, kunazov, vek, tp,'
        ' pp, zp'),
    ('v_zp', 'pr_meno, rc1, rc2, rc, obec, stat, pobytod, pobytdo, tp, nepl, pp, zp,'
        ' titulpred, meno, priezv, titulza, vek'),
    ('v_pp_hromadne', 'pr_meno, rc1, rc2, rc, cobce_obec, cisdomu, trpor, nazulica, cisorien,'
        ' cisorienzn, datprihl, pp_do, nepl, castul_cdomu, titulpred, meno, priezv,'
        ' titulza'),
    ('v_rc_pobyt', 'rc1, rc2, pobyt'),
    ('v_tp_pp', 'pr_meno, rc1, rc2, rc, cobce_obec, cisdomu, adresa, trpor, nazulica, cisorien,'
        ' cisorienzn, nazcobce, cisbyt, idadresa, obec, psc, priezv, meno, titulpred,'
        ' titulza, datnar, tp, pp, zp'),
    ('v_tp_pp_notp_bez', 'pr_meno, rc1, rc2, rc, cobce_obec, cisdomu, adresa, trpor, nazulica, cisorien,'
        ' cisorienzn, nazcobce, cisbyt, cisbyti, idadresa, obec, psc, priezv, meno,'
        ' titulpred, titulza, datnar, tp, pp, zp'),
    ('v_tp_pp_dist', 'pr_meno, rc1, rc2, rc, cobce_obec, cisdomu, adresa, trpor, nazulica, cisorien,'
        ' cisorienzn, nazcobce, obec, psc, priezv, meno, titulpred, titulza, tp, pp, zp'),
    ('v_tp_pp_ctp_dist', 'pr_meno, rc1, rc2, rc, cobce_obec, cisdomu, adresa, trpor, nazulica, cisorien,'
        ' cisorienzn, cisbyt, cisbyti, nazcobce, obec, psc, priezv, meno, titulpred,'
        ' titulza, vek, tp, pp, zp'),
    ('v_tp_pp_zp_je', 'rc1, rc2, priezv, meno, titulpred, titulza, datnar, otecrc1, otecrc2, matkarc1,'
        ' matkarc2, manzrc1, manzrc2, tp_je, pp_je, zp_je, ctp_je'),
    ('v_vyradtp', 'pr_meno, rc1, rc2, rc, cobce_obec, cisdomu, adresa, trpor, ulica, cisorien,'
        ' cisorienzn, cisbyt, cisbyti, datprihl, datskonc, vek, nvtp_obec, nvtp_cast,'
        ' nvtp_cisdomu, nvtp_ulica, nvtp_cisorien'),
    ('v_vyradum', 'pr_meno, rc1, rc2, rc, cobce_obec, cisdomu, adresa, trpor, ulica, cisorien,'
        ' cisorienzn, cisbyt, cisbyti, vek, datprihl, datskonc'),
    ('v_vyradpp', 'pr_meno, rc1, rc2, rc, cobce_obec, cisdomu, adresa, trpor, ulica, cisorien,'
        ' cisorienzn, cisbyt, cisbyti, vek, datprihl, datskonc'),
    ('v_vyradzp', 'pr_meno, rc1, rc2, rc, obec, stat, vek, datprihl, datskonc'),
    ('v_users', 'name, logins_disabled, isadmin, isbackup, ispower, ispublic'),
    ('v_tlactp', 'priezv, meno, rodeny, titulpred, titulza, titul, datnar, miestonar, okresnar,'
        ' statnar, zahrnar, pohlavie, rodstav, narodnost, cop, vydalop, kodzastupca,'
        ' zastupca, datumr, miestoumr, rc1, rc2, rc, tp_bez, obec, nazcobce, cisdomu,'
        ' nazulica, cisorien, cisbyt, pcd, psc, okres, stat, zahr, datprihl,'
        ' obyvdatprihl, datskonc, potvrddatskonc, prvetp, prtp_obec, prtp_cast,'
        ' prtp_ulica, prtp_cisdomu, prtp_cisorien, prtp_cisbyt, prtp_okres, prtp_stat,'
        ' prtp_psc, prtp_zahr, nvtp_obec, nvtp_cast, nvtp_ulica, nvtp_cisdomu,'
        ' nvtp_cisorien, nvtp_cisbyt, nvtp_okres, nvtp_stat, nvtp_zahr, vzdel, dovod,'
        ' porcis, mm, yyyy, suhlas, zaznamo'),
    ('v_tlacpp', 'priezv, meno, rodeny, titulpred, titulza, titul, datnar, miestonar, okresnar,'
        ' statnar, pohlavie, rodstav, narodnost, cop, vydalop, kodzastupca, zastupca,'
        ' datumr, miestoumr, rc1, rc2, rc, obec, nazcobce, cisdomu, nazulica, cisorien,'
        ' cisbyt, pcd, okres, stat, zahr, datprihl, pp_do, datskonc, potvrddatskonc,'
        ' tp_obec, tp_cast, tp_ulica, tp_cisdomu, tp_cisorien, tp_cisbyt, tp_okres,'
        ' tp_stat, tp_psc, tp_zahr, suhlas, zaznamo'),
    ('v_tlaczp', 'priezv, meno, rodeny, titulpred, titulza, titul, datnar, miestonar, okresnar,'
        ' statnar, pohlavie, rodstav, narodnost, cop, vydalop, kodzastupca, zastupca,'
        ' datumr, miestoumr, rc1, rc2, rc, obec, nazcobce, cisdomu, nazulica, cisorien,'
        ' cisbyt, pcd, okres, stat, zahr, datprihl, pp_do, datskonc, potvrddatskonc,'
        ' tp_obec, tp_cast, tp_ulica, tp_cisdomu, tp_cisorien, tp_cisbyt, tp_okres,'
        ' tp_stat, tp_psc, tp_zahr, suhlas, zaznamo'),
    ('v_tlacvyradum', 'priezv, meno, rodeny, titulpred, titulza, titul, datnar, miestonar, zahrnar,'
        ' okresnar, statnar, pohlavie, rodstav, narodnost, cop, vydalop, kodzastupca,'
        ' zastupca, datumr, miestoumr, rc1, rc2, rc, obec, nazcobce, cisdomu, nazulica,'
        ' cisorien, cisbyt, pcd, okres, stat, zahr, datprihl, obyvdatprihl, datskonc,'
        ' potvrddatskonc, prvetp, prvetpidx, prtp_obec, prtp_cast, prtp_ulica,'
        ' prtp_cisdomu, prtp_cisorien, prtp_cisbyt, prtp_okres, prtp_stat, prtp_psc,'
        ' prtp_zahr, vzdel, dovod, porcis, mm, yyyy, suhlas, zaznamo'),
    ('v_tlacvyradtp', 'priezv, meno, rodeny, titulpred, titulza, titul, datnar, miestonar, zahrnar,'
        ' okresnar, statnar, pohlavie, obcansr, rodstav, narodnost, cop, vydalop,'
        ' kodzastupca, zastupca, datumr, miestoumr, rc1, rc2, rc, obec, nazcobce,'
        ' cisdomu, nazulica, cisorien, cisbyt, pcd, psc, okres, stat, zahr, datprihl,'
        ' obyvdatprihl, datskonc, potvrddatskonc, prvetp, prvetpidx, prtp_obec,'
        ' prtp_cast, prtp_ulica, prtp_cisdomu, prtp_cisorien, prtp_cisbyt, prtp_okres,'
        ' prtp_stat, prtp_psc, prtp_zahr, nvtp_obec, nvtp_cast, nvtp_ulica, nvtp_cisdomu,'
        ' nvtp_cisorien, nvtp_cisbyt, nvtp_okres, nvtp_stat, nvtp_zahr, vzdel, dovod,'
        ' porcis, mm, yyyy, adopcia, suhlas, zaznamo'),
    ('v_tlacvyradpp', 'priezv, meno, rodeny, titulpred, titulza, titul, datnar, miestonar, okresnar,'
        ' statnar, pohlavie, rodstav, narodnost, cop, vydalop, kodzastupca, zastupca,'
        ' datumr, miestoumr, rc1, rc2, rc, obec, nazcobce, cisdomu, nazulica, cisorien,'
        ' cisbyt, pcd, okres, stat, zahr, datprihl, pp_do, datskonc, potvrddatskonc,'
        ' tp_obec, tp_cast, tp_ulica, tp_cisdomu, tp_cisorien, tp_cisbyt, tp_okres,'
        ' tp_stat, tp_psc, tp_zahr, suhlas, zaznamo'),
    ('v_tlacvyradzp', 'priezv, meno, rodeny, titulpred, titulza, titul, datnar, miestonar, okresnar,'
        ' statnar, pohlavie, rodstav, narodnost, cop, vydalop, kodzastupca, zastupca,'
        ' datumr, miestoumr, rc1, rc2, rc, obec, nazcobce, cisdomu, nazulica, cisorien,'
        ' cisbyt, pcd, okres, stat, zahr, datprihl, pp_do, zp_datskonc, potvrddatskonc,'
        ' tp_obec, tp_cast, tp_ulica, tp_cisdomu, tp_cisorien, tp_cisbyt, tp_okres,'
        ' tp_stat, tp_psc, tp_zahr, suhlas, zaznamo'),
    ('v_tlaczozn_tp', 'priezv, meno, rodeny, titulpred, titulza, datnar, miestonar, okresnar, statnar,'
        ' narodnost, pohlavie, rodstav, datzmrodstav, trest, svojpravny, cop, vydalop,'
        ' vek, rc1, rc2, idcobce, nazcobce, trpor, cisdomu, nazulica, cisorien,'
        ' cisorienzn, cisbyt, cisbyti, pcd, psc, obec, idku, kunazov, datprihl, datskonc,'
        ' tp_bez, tp, pp'),
    ('v_tlaczozn_pp', 'priezv, meno, rodeny, titulpred, titulza, datnar, miestonar, okresnar, statnar,'
        ' narodnost, pohlavie, rodstav, datzmrodstav, trest, svojpravny, cop, vydalop,'
        ' vek, rc1, rc2, idcobce, nazcobce, trpor, cisdomu, nazulica, cisorien,'
        ' cisorienzn, cisbyt, cisbyti, pcd, psc, obec, idku, kunazov, datprihl, datskonc,'
        ' nepl, tp, pp'),
    ('v_tlaczozn_tpp', 'priezv, meno, rodeny, titulpred, titulza, datnar, miestonar, okresnar, statnar,'
        ' narodnost, pohlavie, rodstav, datzmrodstav, trest, svojpravny, cop, vydalop,'
        ' vek, rc1, rc2, idcobce, nazcobce, trpor, cisdomu, nazulica, cisorien,'
        ' cisorienzn, cisbyt, cisbyti, pcd, psc, obec, idku, kunazov, datprihl, datskonc,'
        ' tp, pp, pobyt'),
    ('v_tlaczozn_tpp_dist', 'priezv, meno, rodeny, titulpred, titulza, datnar, miestonar, okresnar, statnar,'
        ' narodnost, pohlavie, rodstav, datzmrodstav, trest, svojpravny, cop, vydalop,'
        ' vek, rc1, rc2, nazcobce, trpor, cisdomu, nazulica, cisorien, cisorienzn,'
        ' cisbyt, cisbyti, pcd, psc, obec, idku, kunazov, datprihl, datskonc, tp, pp'),
    ('v_obyv512_tp', 'priezv, meno, rodeny, titulpred, titulza, datnar, miestonar, okresnar, statnar,'
        ' zahrnar, pohlavie, rodstav, narodnost, rc1, rc2, rc, obyvdatprihl, prvetp,'
        ' prtp_obec, prtp_okres, prtp_stat, prtp_zahr, nvtp_obec, nvtp_okres, nvtp_stat,'
        ' nvtp_zahr, vzdel, dovod, porcis, kartoteka, mm, yyyy, datprihl'),
    ('v_tlacobyv512_all', 'priezv, meno, titulpred, titulza, datnar, miestonar, okresnar, statnar,'
        ' zahrnar, pohlavie, rodstav, narodnost, rc1, rc2, rc, obyvdatprihl, prvetp,'
        ' prtp_obec, prtp_okres, prtp_stat, prtp_zahr, nvtp_obec, nvtp_okres, nvtp_stat,'
        ' nvtp_zahr, vzdel, dovod, porcis, kartoteka, mm, yyyy, datprihl'),
    ('v_hlasenie', 'priezv, meno, rodeny, titulpred, titulza, datnar, zahrnar, miestonar, okresnar,'
        ' statnar, vek, rc1, rc2, prvetp, prvetpidx, nazcobce, cisdomu, nazulica,'
        ' cisorien, cisbyt, obec, okres, datprihl, datskonc, prtp_obec, prtp_cast,'
        ' prtp_ulica, prtp_cisdomu, prtp_cisorien, prtp_cisbyt, prtp_okres, prtp_stat,'
        ' prtp_psc, prtp_zahr, tabulka'),
    ('v_volici_sr', 'pr_meno, rc1, rc2, rc, tp_bez, cobce_obec, cisdomu, adresa, trpor, nazulica,'
        ' cisorien, cisorienzn, nazcobce, idcobce, idulice, cisbyt, cisbyti, idadresa,'
        ' psc, pcd, obec, okres, priezv, meno, titulpred, titulza, rodeny, datnar,'
        ' svojpravny, trest, obcansr, obcaneu, okrsok, karta, nevoliep'),
    ('v_volici_cudz', 'pr_meno, rc1, rc2, rc, tp_bez, cobce_obec, cisdomu, adresa, trpor, nazulica,'
        ' cisorien, cisorienzn, nazcobce, idcobce, idulice, cisbyt, cisbyti, idadresa,'
        ' psc, pcd, obec, okres, priezv, meno, titulpred, titulza, rodeny, datnar,'
        ' svojpravny, trest, obcansr, obcaneu, volby, volbyep, prvevolbyep, okrsok,'
        ' karta'),
    ('v_volici_komun', 'pr_meno, rc1, rc2, rc, tp_bez, cobce_obec, cisdomu, adresa, trpor, nazulica,'
        ' cisorien, cisorienzn, nazcobce, idcobce, idulice, cisbyt, cisbyti, idadresa,'
        ' obec, okres, psc, pcd, priezv, meno, titulpred, titulza, rodeny, datnar,'
        ' svojpravny, trest, obcansr, obcaneu, okrsok, karta'),
    ('v_volici_eu', 'pr_meno, rc1, rc2, rc, tp_bez, cobce_obec, cisdomu, adresa, trpor, nazulica,'
        ' cisorien, cisorienzn, nazcobce, idcobce, idulice, cisbyt, cisbyti, idadresa,'
        ' obec, okres, psc, pcd, priezv, meno, titulpred, titulza, rodeny, datnar,'
        ' svojpravny, trest, obcansr, obcaneu, okrsok, prvevolbyep, karta, nevoliep'),
    ('v_vpreukaz', 'pr_meno, rc1, rc2, rc, cobce_obec, cisdomu, adresa, trpor, tp_bez, tp_obec,'
        ' ulica, cisorien, cisorienzn, tp_cast, tp_cisbyt, tp_cisbyti, tp_psc, tp_pcd,'
        ' tp_okres, okrsok, druhvolby, datumvolby, cislopreukazu, datumvydania, priezv,'
        ' meno, rodeny, titulpred, titulza, datnar, obcansr, rowid')
  ) AS v(name, cols);

-- ... and the types they have: the clients bind their fields by type, so a
-- view written anew must keep each column's type and length.
SELECT is((SELECT string_agg(format_type(a.atttypid, a.atttypmod), ', ' ORDER BY a.attnum)
             FROM pg_attribute a
            WHERE a.attrelid = ('public.' || v.name)::regclass AND a.attnum > 0 AND NOT a.attisdropped),
          v.types,
          v.name || ': column types in order')
  FROM (VALUES
    ('v_adresy', 'integer, character(6), character(4), character(40), smallint, integer, character(4), character(30), integer, character(1), character(10), character(6), text, character(50), character(37), character(24), character(50), smallint, character(6), character(24)'),
    ('v_adresy_exist', 'integer, character(6), character(4), text, text, text, character(4), text, text, text, character(6), character(50)'),
    ('v_adresy_idadr', 'integer, character(10), character(4), character(4), text, text, text, character(6)'),
    ('v_adresy_pocty', 'integer, character(6), character(50), character(4), character(40), smallint, integer, character(4), character(30), integer, character(1), character(10), character(6), integer, integer'),
    ('v_adresy_withku', 'character(4), integer, text, text, text, character(6), character(24)'),
    ('v_casti_obce', 'character(4), character(40), smallint, character(6), character(24), boolean, boolean, bpchar'),
    ('v_ctp', 'bpchar, character(6), character(4), text, boolean, bpchar, integer, text, smallint, bpchar, integer, bpchar, bpchar, bpchar, bpchar, bpchar, integer, smallint, character(50), character(6), character(36), character(24), character(10), character(10), character(36), date, integer, boolean, boolean, character(70), date, character(4)'),
    ('v_hlasenie', 'character(36), character(24), character(36), text, text, date, boolean, character(50), character(24), character(70), integer, character(6), character(4), boolean, smallint, bpchar, integer, bpchar, text, bpchar, character(50), bpchar, date, date, bpchar, character(40), character(30), character(5), character(5), character(3), character(30), character(70), character(6), boolean, text'),
    ('v_karta_budovy', 'character(3), character(24), character(1), character(24), character(50), character(40), character(6), character(4), integer, bpchar, text, character(40), character(40), character(40), character(40), date, bpchar, character(40), character(20), date, character(40), character(250), character(40), character(20), date, character(40), character(250)'),
    ('v_obyv512_tp', 'character(36), character(24), character(36), text, text, date, character(50), character(24), character(70), boolean, character(1), character(1), character(20), character(6), character(4), text, date, boolean, character(50), character(30), character(70), boolean, bpchar, character(24), text, boolean, smallint, smallint, integer, text, text, integer, date'),
    ('v_ocu', 'character(6), character(50), smallint, bpchar, bpchar, boolean, character(50), character(50), character(50), character(50), boolean, smallint, bpchar, boolean, bpchar, boolean, smallint, character(4), character(40), integer, character(4), character(30), integer, character(1), character(6), character(37), character(10), boolean, character(50), character(3), character(24), character(1), character(24), text, character(1), character(6), character(30), character(6)'),
    ('v_okrsky', 'smallint, character(60), character(60), character(50), integer, text, smallint, character(30), integer, character(1), character(40), character(4), character(4), character(50), character(6), character(10), character(24), smallint'),
    ('v_okrsky_men', 'smallint, character(60), character(60), integer, character(4), bpchar, bpchar, integer, character(1), character(4), bpchar, bpchar, bpchar, bpchar, character(6), character(10), smallint'),
    ('v_pp', 'bpchar, character(6), character(4), text, character(50), integer, text, smallint, character(30), integer, character(1), date, boolean, character(40), character(4), character(4), character(3), integer, integer, character(50), character(6), character(36), character(24), character(10), character(10), date, character(6), character(24), integer, boolean, boolean, boolean'),
    ('v_pp_hromadne', 'bpchar, character(6), character(4), text, character(50), integer, smallint, character(30), integer, character(1), date, date, boolean, bpchar, character(10), character(24), character(36), character(10)'),
    ('v_rc_pobyt', 'character(6), character(4), text'),
    ('v_ro_osoby', 'character(6), character(4), character(10), character(24), character(36), character(10), character(36), bpchar, date, boolean, boolean, boolean'),
    ('v_statcis_idobcpsc', 'character(6), character(6)'),
    ('v_statcis_katuz', 'character(6), character(24), character(6), character(24), character(3), character(24)'),
    ('v_statcis_katuz_idku', 'character(6), character(6)'),
    ('v_statcis_kraje', 'character(1), character(30), character(2)'),
    ('v_statcis_obce', 'character(6), character(50), character(6), character(3), character(24)'),
    ('v_statcis_obce_detail', 'character(6), character(50), character(50), character(6), character(3), character(24), character(1), character(24), text, character(1), character(6), character(30), character(37)'),
    ('v_statcis_okresy', 'character(3), character(24), character(2), character(1), character(30)'),
    ('v_statcis_posty', 'character(6), character(37)'),
    ('v_statcis_statyosn', 'character(3), character(70), character(24), character(2), character(10)'),
    ('v_tlacobyv512_all', 'character(36), character(24), text, text, date, character(50), character(24), character(70), boolean, character(1), character(1), character(20), character(6), character(4), text, date, boolean, character(50), character(30), bpchar, boolean, bpchar, bpchar, text, boolean, smallint, smallint, integer, text, text, integer, date'),
    ('v_tlacpp', 'character(36), character(24), character(36), text, text, bpchar, date, character(50), character(24), character(70), character(1), character(1), character(20), character(10), character(20), smallint, bpchar, date, character(50), character(6), character(4), text, character(50), character(40), integer, character(30), text, character(3), character(10), character(24), text, boolean, date, date, date, date, character(50), character(40), character(30), character(5), character(5), character(3), character(30), character(70), character(6), boolean, text, text'),
    ('v_tlactp', 'character(36), character(24), character(36), text, text, bpchar, date, character(50), character(24), character(70), boolean, character(1), character(1), character(20), character(10), character(20), smallint, bpchar, date, character(50), character(6), character(4), text, boolean, bpchar, bpchar, integer, bpchar, text, bpchar, bpchar, bpchar, character(24), text, boolean, date, date, date, date, boolean, character(50), character(40), character(30), character(5), character(5), character(3), character(30), character(70), character(6), boolean, bpchar, bpchar, bpchar, integer, text, bpchar, character(24), text, boolean, smallint, smallint, integer, text, integer, text, text'),
    ('v_tlacvyradpp', 'character(36), character(24), character(36), text, text, bpchar, date, character(50), character(24), character(70), character(1), character(1), character(20), character(10), character(20), smallint, character(100), date, character(50), character(6), character(4), text, character(50), character(40), integer, character(30), text, character(3), character(10), character(30), text, boolean, date, date, date, date, character(50), character(40), character(30), character(5), character(5), character(3), character(30), character(70), character(6), boolean, text, text'),
    ('v_tlacvyradtp', 'character(36), character(24), character(36), text, text, bpchar, date, character(50), boolean, character(24), character(70), character(1), boolean, character(1), character(20), character(10), character(20), smallint, character(100), date, character(50), character(6), character(4), text, character(50), character(40), integer, character(30), text, character(3), character(10), character(6), character(30), text, boolean, date, date, date, date, boolean, smallint, character(50), character(40), character(30), character(5), character(5), character(3), character(30), character(70), character(6), boolean, character(50), character(40), character(30), character(5), character(5), character(3), character(30), character(70), boolean, smallint, smallint, integer, text, integer, boolean, text, text'),
    ('v_tlacvyradum', 'character(36), character(24), character(36), text, text, bpchar, date, character(50), boolean, character(24), character(70), character(1), character(1), character(20), character(10), character(20), smallint, character(100), date, character(50), character(6), character(4), text, character(50), character(40), integer, character(30), text, character(3), character(10), character(30), text, boolean, date, date, date, date, boolean, smallint, character(50), character(40), character(30), character(5), character(5), character(3), character(30), character(70), character(6), boolean, smallint, smallint, integer, text, integer, text, text'),
    ('v_tlacvyradzp', 'character(36), character(24), character(36), text, text, bpchar, date, character(50), character(24), character(70), character(1), character(1), character(20), character(10), character(20), smallint, character(100), date, character(50), character(6), character(4), text, character(50), text, text, text, text, text, text, text, character(70), boolean, date, date, date, date, character(50), character(40), character(30), integer, text, character(3), character(30), character(70), character(6), boolean, text, text'),
    ('v_tlaczozn_pp', 'character(36), character(24), character(36), character(10), character(10), date, character(50), character(24), character(70), character(20), character(1), character(1), date, smallint, boolean, character(10), character(20), integer, character(6), character(4), character(4), character(40), smallint, integer, character(30), integer, character(1), character(3), integer, character(10), character(6), character(50), character(6), character(24), date, date, boolean, boolean, boolean'),
    ('v_tlaczozn_tp', 'character(36), character(24), character(36), character(10), character(10), date, character(50), character(24), character(70), character(20), character(1), character(1), date, smallint, boolean, character(10), character(20), integer, character(6), character(4), bpchar, bpchar, smallint, integer, bpchar, integer, bpchar, bpchar, integer, bpchar, bpchar, character(50), character(6), character(24), date, date, boolean, boolean, boolean'),
    ('v_tlaczozn_tpp', 'character(36), character(24), character(36), character(10), character(10), date, character(50), character(24), character(70), character(20), character(1), character(1), date, smallint, boolean, character(10), character(20), integer, character(6), character(4), bpchar, bpchar, smallint, integer, bpchar, integer, bpchar, bpchar, integer, bpchar, bpchar, character(50), character(6), character(24), date, date, boolean, boolean, text'),
    ('v_tlaczozn_tpp_dist', 'character(36), character(24), character(36), character(10), character(10), date, character(50), character(24), character(70), character(20), character(1), character(1), date, smallint, boolean, character(10), character(20), integer, character(6), character(4), bpchar, smallint, integer, bpchar, integer, bpchar, bpchar, integer, bpchar, bpchar, character(50), character(6), character(24), date, date, boolean, boolean'),
    ('v_tlaczp', 'character(36), character(24), character(36), text, text, bpchar, date, character(50), character(24), character(70), character(1), character(1), character(20), character(10), character(20), smallint, bpchar, date, character(50), character(6), character(4), text, character(50), text, text, text, text, text, text, text, character(70), boolean, date, date, date, date, bpchar, bpchar, bpchar, integer, text, bpchar, character(24), text, bpchar, boolean, text, text'),
    ('v_tp', 'bpchar, character(6), character(4), text, boolean, bpchar, integer, text, smallint, bpchar, integer, bpchar, bpchar, bpchar, bpchar, bpchar, integer, smallint, character(50), character(6), character(36), character(24), character(10), character(10), date, character(6), character(24), integer, boolean, boolean, boolean'),
    ('v_tp_pp', 'bpchar, character(6), character(4), text, bpchar, integer, text, smallint, bpchar, integer, bpchar, bpchar, bpchar, integer, character(50), character(6), character(36), character(24), character(10), character(10), date, boolean, boolean, boolean'),
    ('v_tp_pp_ctp_dist', 'bpchar, character(6), character(4), text, bpchar, integer, text, smallint, bpchar, integer, bpchar, bpchar, integer, bpchar, character(50), character(6), character(36), character(24), character(10), character(10), integer, boolean, boolean, boolean'),
    ('v_tp_pp_dist', 'bpchar, character(6), character(4), text, bpchar, integer, text, smallint, bpchar, integer, bpchar, bpchar, character(50), character(6), character(36), character(24), character(10), character(10), boolean, boolean, boolean'),
    ('v_tp_pp_notp_bez', 'bpchar, character(6), character(4), text, bpchar, integer, text, smallint, bpchar, integer, bpchar, bpchar, bpchar, integer, integer, character(50), character(6), character(36), character(24), character(10), character(10), date, boolean, boolean, boolean'),
    ('v_tp_pp_zp_je', 'character(6), character(4), character(36), character(24), character(10), character(10), date, character(6), character(4), character(6), character(4), character(6), character(4), boolean, boolean, boolean, boolean'),
    ('v_ulice_cobce', 'character(4), text, boolean, text'),
    ('v_users', 'text, boolean, boolean, boolean, boolean, boolean'),
    ('v_volici_cudz', 'bpchar, character(6), character(4), text, boolean, bpchar, integer, text, smallint, bpchar, integer, bpchar, bpchar, bpchar, bpchar, bpchar, integer, smallint, bpchar, bpchar, character(50), character(24), character(36), character(24), character(10), character(10), character(36), date, boolean, smallint, boolean, boolean, boolean, boolean, character(4), smallint, text'),
    ('v_volici_eu', 'bpchar, character(6), character(4), text, boolean, bpchar, integer, text, smallint, bpchar, integer, bpchar, bpchar, bpchar, bpchar, bpchar, integer, smallint, character(50), character(24), bpchar, bpchar, character(36), character(24), character(10), character(10), character(36), date, boolean, smallint, boolean, boolean, smallint, character(4), text, boolean'),
    ('v_volici_komun', 'bpchar, character(6), character(4), text, boolean, bpchar, integer, text, smallint, bpchar, integer, bpchar, bpchar, bpchar, bpchar, bpchar, integer, smallint, character(50), character(24), bpchar, bpchar, character(36), character(24), character(10), character(10), character(36), date, boolean, smallint, boolean, boolean, smallint, text'),
    ('v_volici_sr', 'bpchar, character(6), character(4), text, boolean, bpchar, integer, text, smallint, bpchar, integer, bpchar, bpchar, bpchar, bpchar, bpchar, integer, smallint, bpchar, bpchar, character(50), character(24), character(36), character(24), character(10), character(10), character(36), date, boolean, smallint, boolean, boolean, smallint, text, boolean'),
    ('v_vpreukaz', 'bpchar, character(6), character(4), text, bpchar, integer, text, smallint, boolean, character(50), bpchar, integer, bpchar, bpchar, bpchar, integer, bpchar, bpchar, character(30), smallint, smallint, date, character(10), date, character(36), character(24), character(36), character(10), character(10), date, boolean, text'),
    ('v_vyradpp', 'bpchar, character(6), character(4), text, bpchar, integer, text, smallint, character(30), integer, character(1), character(3), integer, integer, date, date'),
    ('v_vyradtp', 'bpchar, character(6), character(4), text, bpchar, integer, text, smallint, bpchar, integer, bpchar, bpchar, integer, date, date, integer, character(50), character(40), character(5), character(30), character(5)'),
    ('v_vyradum', 'bpchar, character(6), character(4), text, bpchar, integer, text, smallint, character(30), integer, character(1), character(3), integer, integer, date, date'),
    ('v_vyradzp', 'bpchar, character(6), character(4), text, character(50), character(70), integer, date, date'),
    ('v_zp', 'bpchar, character(6), character(4), text, character(50), character(70), date, date, boolean, boolean, boolean, boolean, character(10), character(24), character(36), character(10), integer')
  ) AS v(name, types);

SELECT * FROM finish();
