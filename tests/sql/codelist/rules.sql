-- Keys and field rules of the code lists, on real inserts.
SELECT plan(12);

-- Obce: one row per municipality code; names may repeat.
INSERT INTO Obce (IdObce, NazPlS) VALUES ('500011', 'Nová Ves');
SELECT throws_ok(
    $$INSERT INTO Obce (IdObce, NazPlS) VALUES ('500011', 'Iná obec')$$,
    '23505', 'duplicate key value violates unique constraint "obce_idobce"',
    'a second Obce row with the same IdObce is refused by the IDOBCE key');
SELECT lives_ok(
    $$INSERT INTO Obce (IdObce, NazPlS) VALUES ('500020', 'Nová Ves')$$,
    'a second Obce row with the same NazPlS is accepted');
-- a unique tag admits one row without a key, not more
SELECT lives_ok($$INSERT INTO Obce (NazPlS) VALUES ('bez kódu')$$, 'one Obce row without a code is accepted');
SELECT throws_ok(
    $$INSERT INTO Obce (NazPlS) VALUES ('bez kódu 2')$$,
    '23505', 'duplicate key value violates unique constraint "obce_idobce"',
    'a second Obce row without a code is refused');

-- KatUz.IdKU lies in "600010".."999999", compared as text; no message of
-- its own, so the server's text names the rule.
SELECT throws_ok(
    format('INSERT INTO KatUz (IdKU) VALUES (%L)', v),
    '23514', 'new row for relation "katuz" violates check constraint "katuz_idku_check"',
    format('KatUz.IdKU %s is refused', v))
  FROM unnest(ARRAY['600009', '6', '1', 'A00000']) AS v;
SELECT lives_ok(format('INSERT INTO KatUz (IdKU) VALUES (%L)', v), format('KatUz.IdKU %s is accepted', v))
  FROM unnest(ARRAY['600010', '999999']) AS v;

-- IdObcPSC: a code may have several postal codes, each pair once.
INSERT INTO IdObcPSC VALUES ('529346', '81101');
SELECT lives_ok(
    $$INSERT INTO IdObcPSC VALUES ('529346', '82101')$$,
    'one IdObcePSC takes a second postal code');
SELECT throws_ok(
    $$INSERT INTO IdObcPSC VALUES ('529346', '81101')$$,
    '23505', 'duplicate key value violates unique constraint "idobcpsc_idobce_psc"',
    'the same IdObcePSC and PSC pair is refused the second time');

SELECT * FROM finish();
