-- The residence triggers: TP normalisation and refusals, PP, ZP and cTP
-- refusals, the person's flags following the residences, moving the
-- residences without an address with the office.
SELECT plan(31);

-- A small municipality: the office, one part, one street, three addresses (ids 1..3).
INSERT INTO OcU (KodObce) VALUES ('999999');
INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0001', 'Stred');
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0001', 'Hlavná', '0001');
INSERT INTO Adresy (IdObce, IdCObce, CisDomu, IdUlice, CisOrien)
VALUES ('999999', '0001', 10, '0001', 3), ('999999', '0001', 11, '0001', 5), ('999999', '0001', 12, NULL, NULL);

CREATE PROCEDURE pg_temp.osoba(p_rc1 char(6), p_rc2 char(4), p_obcan boolean DEFAULT true)
LANGUAGE sql AS $$
    INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR) VALUES (p_rc1, p_rc2, 'Priezvisko', 'Meno', p_obcan)
$$;
CREATE FUNCTION pg_temp.flags(p_rc1 char(6), p_rc2 char(4)) RETURNS text
LANGUAGE sql AS $$
    SELECT coalesce((SELECT format('TP=%s PP=%s ZP=%s cTP=%s', TP, PP, ZP, cTP)
                       FROM Osoby WHERE RC1 = p_rc1 AND RC2 = p_rc2), 'no person')
$$;

-- PrveTPIdx: 0 or 1 for a first residence (anything but 1 is 0), otherwise
-- null; missing flags are False. The same on insert and on update.
CALL pg_temp.osoba('700101', '0001');
CREATE TEMP TABLE idx_cases (n int, prvetp boolean, idx smallint, want_prvetp boolean, want_idx smallint);
INSERT INTO idx_cases VALUES (1, true, 7, true, 0), (2, true, NULL, true, 0), (3, true, 1, true, 1),
                             (4, true, 0, true, 0), (5, false, 1, false, NULL), (6, NULL, 1, false, NULL);
-- One row per case, written and read back.
CREATE FUNCTION pg_temp.try_idx(p_update boolean) RETURNS TABLE (n int, tp_bez boolean, prvetp boolean, prvetpidx smallint)
LANGUAGE plpgsql AS $$
DECLARE c record;
BEGIN
    FOR c IN SELECT * FROM idx_cases ORDER BY 1 LOOP
        DELETE FROM TP WHERE RC1 = '700101';   -- takes the person away with it
        IF NOT EXISTS (SELECT FROM Osoby WHERE RC1 = '700101') THEN
            CALL pg_temp.osoba('700101', '0001');
        END IF;
        IF p_update THEN
            INSERT INTO TP (RC1, RC2, IdAdresa) VALUES ('700101', '0001', 1);
            UPDATE TP SET PrveTP = c.prvetp, PrveTPIdx = c.idx, TP_Bez = NULL WHERE RC1 = '700101';
        ELSE
            INSERT INTO TP (RC1, RC2, IdAdresa, PrveTP, PrveTPIdx) VALUES ('700101', '0001', 1, c.prvetp, c.idx);
        END IF;
        RETURN QUERY SELECT c.n, t.TP_Bez, t.PrveTP, t.PrveTPIdx FROM TP t WHERE t.RC1 = '700101';
    END LOOP;
END $$;
SELECT results_eq($$SELECT * FROM pg_temp.try_idx(false)$$,
                  $$SELECT n, false, want_prvetp, want_idx FROM idx_cases ORDER BY n$$,
                  'PrveTPIdx and the flags normalised on insert');
SELECT results_eq($$SELECT * FROM pg_temp.try_idx(true)$$,
                  $$SELECT n, false, want_prvetp, want_idx FROM idx_cases ORDER BY n$$,
                  'PrveTPIdx and the flags normalised on update');

-- DatZmeny of TP is the date of the update, whatever the client sends.
UPDATE TP SET DatZmeny = '2001-01-01', Pozn = 'x' WHERE RC1 = '700101';
SELECT is((SELECT DatZmeny FROM TP WHERE RC1 = '700101'), current_date, 'TP.DatZmeny set on update');
DELETE FROM TP;

-- TP and PP of one person at one address and flat: refused both ways; a null
-- flat equals an empty one; a residence without an address never collides.
CALL pg_temp.osoba('700202', '0002');
CREATE FUNCTION pg_temp.tp_then_pp(tp_flat char(3), pp_flat char(3), tp_bez boolean) RETURNS text
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO TP (RC1, RC2, IdAdresa, CisByt, TP_Bez) VALUES ('700202', '0002', 1, tp_flat, tp_bez);
    INSERT INTO PP (RC1, RC2, IdAdresa, CisByt, DatPrihl, PP_Do) VALUES ('700202', '0002', 1, pp_flat, '2024-01-01', '2030-01-01');
    RAISE EXCEPTION USING ERRCODE = 'P0001', MESSAGE = 'accepted';
EXCEPTION WHEN OTHERS THEN
    RETURN SQLSTATE || ' ' || SQLERRM;
END $$;
CREATE FUNCTION pg_temp.pp_then_tp(pp_flat char(3), tp_flat char(3), tp_bez boolean) RETURNS text
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO PP (RC1, RC2, IdAdresa, CisByt, DatPrihl, PP_Do) VALUES ('700202', '0002', 1, pp_flat, '2024-01-01', '2030-01-01');
    INSERT INTO TP (RC1, RC2, IdAdresa, CisByt, TP_Bez) VALUES ('700202', '0002', 1, tp_flat, tp_bez);
    RAISE EXCEPTION USING ERRCODE = 'P0001', MESSAGE = 'accepted';
EXCEPTION WHEN OTHERS THEN
    RETURN SQLSTATE || ' ' || SQLERRM;
END $$;
SELECT results_eq(
    $$SELECT flat1, flat2, tp_bez, pg_temp.tp_then_pp(flat1, flat2, tp_bez), pg_temp.pp_then_tp(flat2, flat1, tp_bez)
        FROM (VALUES ('2', '2', false), (NULL, '', false), ('', NULL, false), (NULL, NULL, NULL),
                     ('2', '3', false), ('2', '2', true)) v(flat1, flat2, tp_bez)$$,
    $$VALUES ('2', '2', false,
              'R2513 Obean na aktuálnej adrese je prihlásený na trvalý pobyt',
              'R2513 Obean na aktuálnej adrese je prihlásený na prechodný pobyt'),
             (NULL, '', false,
              'R2513 Obean na aktuálnej adrese je prihlásený na trvalý pobyt',
              'R2513 Obean na aktuálnej adrese je prihlásený na prechodný pobyt'),
             ('', NULL, false,
              'R2513 Obean na aktuálnej adrese je prihlásený na trvalý pobyt',
              'R2513 Obean na aktuálnej adrese je prihlásený na prechodný pobyt'),
             (NULL, NULL, NULL,
              'R2513 Obean na aktuálnej adrese je prihlásený na trvalý pobyt',
              'R2513 Obean na aktuálnej adrese je prihlásený na prechodný pobyt'),
             ('2', '3', false, 'P0001 accepted', 'P0001 accepted'),
             ('2', '2', true, 'P0001 accepted', 'P0001 accepted')$$,
    'TP (flat, TP_Bez) against PP (flat) at one address, in both orders');

-- The same refusals on update, and another address is fine.
INSERT INTO TP (RC1, RC2, IdAdresa, CisByt) VALUES ('700202', '0002', 1, '1');
INSERT INTO PP (RC1, RC2, IdAdresa, CisByt, DatPrihl, PP_Do) VALUES ('700202', '0002', 2, '1', '2024-01-01', '2030-01-01');
SELECT throws_ok($$UPDATE PP SET IdAdresa = 1 WHERE RC1 = '700202'$$, 'R2513',
                 'Obean na aktuálnej adrese je prihlásený na trvalý pobyt', 'PP moved onto the TP address');
SELECT throws_ok($$UPDATE TP SET IdAdresa = 2 WHERE RC1 = '700202'$$, 'R2513',
                 'Obean na aktuálnej adrese je prihlásený na prechodný pobyt', 'TP moved onto the PP address');
SELECT lives_ok($$UPDATE TP SET IdAdresa = 2, TP_Bez = true WHERE RC1 = '700202'$$,
                'TP without an address may carry the PP address id');
SELECT lives_ok($$UPDATE PP SET CisByt = NULL, IdAdresa = 2 WHERE RC1 = '700202'$$,
                'and PP stays free beside a TP without an address');

-- A registered foreigner gets no TP; a person with TP or PP gets no cTP.
CALL pg_temp.osoba('600101', '5555', false);
INSERT INTO cTP (RC1, RC2, IdAdresa) VALUES ('600101', '5555', 3);
SELECT throws_ok($$INSERT INTO TP (RC1, RC2, IdAdresa) VALUES ('600101', '5555', 1)$$, 'R2543',
                 'Osoba je evidovaná ako cudzinec', 'TP for a registered foreigner');
SELECT sp_RA_Pobyty('700202', '0002');
SELECT throws_ok($$INSERT INTO cTP (RC1, RC2, IdAdresa) VALUES ('700202', '0002', 3)$$, 'R2553',
                 'Obean je prihlásený na trvalý alebo prechodný pobyt', 'cTP for a person with TP and PP');
SELECT throws_ok($$UPDATE cTP SET RC1 = '700202', RC2 = '0002'$$, 'R2553',
                 'Obean je prihlásený na trvalý alebo prechodný pobyt', 'cTP moved onto a person with TP and PP');
UPDATE cTP SET TP_Bez = NULL, IdAdresa = 1;
SELECT is((SELECT TP_Bez FROM cTP), false, 'cTP.TP_Bez read as False');

-- A stay abroad needs a permanent residence.
SELECT throws_ok($$INSERT INTO ZP (RC1, RC2, Stat) VALUES ('7003', '03', 'Rakúsko')$$, 'R2522',
                 'Obean s RE 7003/03 nie je prihlásený na TP v obci', 'ZP without TP');
INSERT INTO ZP (RC1, RC2, Stat) VALUES ('700202', '0002', 'Rakúsko');
SELECT throws_ok($$UPDATE ZP SET RC1 = '700101', RC2 = '0001'$$, 'R2522',
                 'Obean s RE 700101/0001 nie je prihlásený na TP v obci', 'ZP moved to a person without TP');
SELECT throws_ok($$INSERT INTO ZP (Stat) VALUES ('Rakúsko')$$, 'R2522',
                 'Obean s RE / nie je prihlásený na TP v obci', 'ZP without a birth number');

-- The person's flags follow each residence; the last one takes the person away.
CALL pg_temp.osoba('800101', '1234');
INSERT INTO PSD (RC1, RC2, ObdOd) VALUES ('800101', '1234', '2010-09-01');
INSERT INTO TP (RC1, RC2, IdAdresa) VALUES ('800101', '1234', 1);
SELECT is(pg_temp.flags('800101', '1234'), 'TP= PP= ZP= cTP=',
          'inserting TP leaves the flags to the registering procedure');
INSERT INTO PP (RC1, RC2, IdAdresa, DatPrihl, PP_Do) VALUES ('800101', '1234', 2, '2024-01-01', '2030-01-01');
SELECT is(pg_temp.flags('800101', '1234'), 'TP=t PP=t ZP=f cTP=f', 'after PP is inserted');
INSERT INTO ZP (RC1, RC2, Stat) VALUES ('800101', '1234', 'Rakúsko');
SELECT is(pg_temp.flags('800101', '1234'), 'TP=t PP=t ZP=t cTP=f', 'after ZP is inserted');
DELETE FROM ZP WHERE RC1 = '800101';
SELECT is(pg_temp.flags('800101', '1234'), 'TP=t PP=t ZP=f cTP=f', 'after ZP is deleted');
DELETE FROM TP WHERE RC1 = '800101';
SELECT is(pg_temp.flags('800101', '1234'), 'TP=f PP=t ZP=f cTP=f', 'after TP is deleted');
UPDATE Osoby SET DatZmeny = NULL WHERE RC1 = '800101';
SELECT is((SELECT DatZmeny FROM Osoby WHERE RC1 = '800101'), current_date,
          'the flags go through the person''s update rule');
DELETE FROM PP WHERE RC1 = '800101';
SELECT is(pg_temp.flags('800101', '1234'), 'no person', 'deleting the last residence deletes the person');
SELECT is((SELECT count(*) FROM PSD WHERE RC1 = '800101'), 0::bigint, 'and the person''s school records');

-- A PP row given to another person: both persons' flags follow.
CALL pg_temp.osoba('800202', '0002');
CALL pg_temp.osoba('800303', '0003');
INSERT INTO PP (RC1, RC2, IdAdresa, DatPrihl, PP_Do) VALUES ('800202', '0002', 2, '2024-01-01', '2030-01-01'),
                                                           ('800303', '0003', 2, '2024-01-01', '2030-01-01');
INSERT INTO TP (RC1, RC2, IdAdresa) VALUES ('800202', '0002', 3), ('800303', '0003', 1);
DELETE FROM PP WHERE RC1 = '800303';
UPDATE PP SET RC1 = '800303', RC2 = '0003' WHERE RC1 = '800202';
SELECT results_eq($$SELECT pg_temp.flags('800202', '0002'), pg_temp.flags('800303', '0003')$$,
                  $$VALUES ('TP=t PP=f ZP=f cTP=f', 'TP=t PP=t ZP=f cTP=f')$$,
                  'moving a PP row updates the former and the new holder');

-- A foreigner leaves with the cTP row.
SELECT sp_RA_Pobyty('600101', '5555');
SELECT is(pg_temp.flags('600101', '5555'), 'TP=f PP=f ZP=f cTP=t', 'foreigner''s flags');
DELETE FROM cTP;
SELECT is(pg_temp.flags('600101', '5555'), 'no person', 'deleting cTP deletes the foreigner');

-- Flags are checked by the person's rules: a person of unknown citizenship
-- with a permanent residence is refused when they are written.
CALL pg_temp.osoba('700101', '0001', NULL);
INSERT INTO TP (RC1, RC2, IdAdresa) VALUES ('700101', '0001', 3);
SELECT throws_ok($$SELECT sp_RA_Pobyty('700101', '0001')$$, 'R2522',
                 'Rodné eíslo 700101/0001 už existuje v tabu3ke TP', 'recomputing the flags goes through the person rules');
SELECT lives_ok($$SELECT sp_RA_Pobyty('999999', '9999')$$, 'recomputing for an unknown person does nothing');

-- The office moves: residences without an address follow it, the others stay;
-- a foreigner without an address stays where he is.
CALL pg_temp.osoba('910101', '0001');
CALL pg_temp.osoba('910202', '0002');
CALL pg_temp.osoba('920101', '0001', false);
INSERT INTO TP (RC1, RC2, IdAdresa, TP_Bez) VALUES ('910101', '0001', 1, true), ('910202', '0002', 2, false);
INSERT INTO cTP (RC1, RC2, IdAdresa, TP_Bez) VALUES ('920101', '0001', 1, true);
SET session_replication_role = replica;
UPDATE TP SET DatZmeny = NULL;
SET session_replication_role = DEFAULT;
UPDATE OcU SET IdAdresa = 3;
SELECT results_eq(
    $$SELECT 'TP', RC1, IdAdresa, DatZmeny FROM TP WHERE RC1 LIKE '91%'
      UNION ALL SELECT 'cTP', RC1, IdAdresa, NULL FROM cTP ORDER BY 2$$,
    $$VALUES ('TP', '910101'::char(6), 3::smallint, current_date), ('TP', '910202', 2::smallint, NULL),
             ('cTP', '920101', 1::smallint, NULL)$$,
    'the office moves to address 3: the TP without an address follows, stamped; the rest stays');
SELECT lives_ok($$SELECT sp_RA_IdTPBez(NULL, NULL); SELECT sp_RA_IdTPBez(0, NULL); SELECT sp_RA_IdTPBez(2, 2)$$,
                'equal ids, both missing or missing and 0, change nothing');
SELECT is((SELECT IdAdresa FROM TP WHERE RC1 = '910101'), 3::smallint, 'so the residence stays at 3');

SELECT * FROM finish();
