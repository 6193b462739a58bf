-- Field rules of the municipality and address tables: each validation message
-- reaches the client as the error text, the other rules refuse with the
-- server's own text, and the bounds themselves are admitted.
SELECT plan(39);

-- mode 2 keeps the district entered with an address
INSERT INTO OcU (KodObce, OkrskyDef) VALUES ('500011', 2);
INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0001', 'Dolná');
INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0001', 'Hlavná', '0001');
INSERT INTO Adresy (IdObce, CisDomu) VALUES ('500011', 1);

SELECT throws_ok(sql, code, msg, descr) FROM (VALUES
    -- rules with their own message
    ($$INSERT INTO OcU (KodObce) VALUES (NULL)$$, '23502', '''Zadajte platný kód obce''',
     'OcU.KodObce missing'),
    ($$UPDATE OcU SET KodObce = NULL$$, '23502', '''Zadajte platný kód obce''',
     'OcU.KodObce cleared'),
    ($$UPDATE OcU SET OkrskyDef = 4$$, '23514', 'Nesprávny kód priradenia eísla okrsku',
     'OcU.OkrskyDef above 3'),
    ($$UPDATE OcU SET OkrskyDef = -1$$, '23514', 'Nesprávny kód priradenia eísla okrsku',
     'OcU.OkrskyDef below 0'),
    ($$INSERT INTO CastiObc (IdCObce) VALUES (NULL)$$, '23502', 'Neplatný identifikaený kód easti obce',
     'CastiObc.IdCObce missing'),
    ($$INSERT INTO CastiObc (IdCObce) VALUES ('0000')$$, '23514', 'Neplatný identifikaený kód easti obce',
     'CastiObc.IdCObce below 0001'),
    ($$INSERT INTO CastiObc (IdCObce) VALUES ('A001')$$, '23514', 'Neplatný identifikaený kód easti obce',
     'CastiObc.IdCObce above 9999'),
    ($$UPDATE CastiObc SET IdCObce = NULL$$, '23502', 'Neplatný identifikaený kód easti obce',
     'CastiObc.IdCObce cleared'),
    ($$INSERT INTO Adresy (IdObce, Okrsok) VALUES ('500011', 100)$$, '23514', 'Nesprávne eíslo okrsku',
     'Adresy.Okrsok above 99'),
    ($$UPDATE Adresy SET Okrsok = -1$$, '23514', 'Nesprávne eíslo okrsku',
     'Adresy.Okrsok below 0'),
    ($$ALTER TABLE Adresy DISABLE TRIGGER Adresy_InsteadOfInsert;
       INSERT INTO Adresy (IdAdresa, IdObce) VALUES (NULL, '500011')$$, '23502', 'Neplatný interný kód adresy...',
     'Adresy.IdAdresa missing (rules off, as in a bulk copy)'),
    -- rules without a message
    ($$UPDATE OcU SET Obyv512_Od = '2011'$$, '23514', NULL, 'OcU.Obyv512_Od below 2012'),
    ($$UPDATE OcU SET Obyv512Deti_Od = '2011'$$, '23514', NULL, 'OcU.Obyv512Deti_Od below 2012'),
    ($$UPDATE OcU SET SkoNazT = 2$$, '23514', NULL, 'OcU.SkoNazT above 1'),
    ($$UPDATE OcU SET SkoNazT = -1$$, '23514', NULL, 'OcU.SkoNazT below 0'),
    ($$UPDATE OcU SET SkoNazT = NULL$$, '23502', NULL, 'OcU.SkoNazT required'),
    ($$UPDATE OcU SET SkoCis = NULL$$, '23502', NULL, 'OcU.SkoCis required'),
    ($$INSERT INTO Ulice (IdUlica, IdCObce) VALUES ('0000', '0001')$$, '23514', NULL, 'Ulice.IdUlica below 0001'),
    ($$INSERT INTO Ulice (IdUlica, IdCObce) VALUES ('X001', '0001')$$, '23514', NULL, 'Ulice.IdUlica above 9999'),
    ($$INSERT INTO Ulice (IdUlica, IdCObce) VALUES (NULL, '0001')$$, '23502', NULL, 'Ulice.IdUlica required'),
    ($$INSERT INTO Ulice (IdUlica, IdCObce) VALUES ('0009', NULL)$$, '23502', NULL, 'Ulice.IdCObce required'),
    ($$UPDATE CastiObc SET TrPor = NULL$$, '23502', NULL, 'CastiObc.TrPor required'),
    ($$INSERT INTO Budovy (IdObce, CisDomu) VALUES ('500011', NULL)$$, '23502', NULL, 'Budovy.CisDomu required'),
    ($$INSERT INTO Adresy (IdObce) VALUES (NULL)$$, '23502', NULL, 'Adresy.IdObce required'),
    ($$INSERT INTO Adresy (IdObce, CisDomu) VALUES ('500011', 100000)$$, '23514', NULL, 'Adresy.CisDomu above 99999'),
    ($$INSERT INTO Adresy (IdObce, CisOrien) VALUES ('500011', 100000)$$, '23514', NULL, 'Adresy.CisOrien above 99999'),
    ($$INSERT INTO Adresy (IdObce, IdKU) VALUES ('500011', '600009')$$, '23514', NULL, 'Adresy.IdKU below 600010'),
    ($$INSERT INTO Adresy (IdObce, IdKU) VALUES ('500011', 'A00000')$$, '23514', NULL, 'Adresy.IdKU above 999999')
) AS t(sql, code, msg, descr);

-- the bounds themselves, and NULL where only a bound applies
SELECT lives_ok(sql, descr) FROM (VALUES
    ($$UPDATE OcU SET OkrskyDef = 3$$, 'OcU.OkrskyDef 3'),
    ($$UPDATE OcU SET OkrskyDef = NULL, Obyv512_Od = '2012', Obyv512Deti_Od = NULL$$,
     'OcU.OkrskyDef and the years may be empty; 2012 is allowed'),
    ($$UPDATE OcU SET OkrskyDef = 2, SkoNazT = 1$$, 'OcU.SkoNazT 1'),
    ($$INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('9999', 'Koniec')$$, 'CastiObc.IdCObce 9999'),
    ($$INSERT INTO Ulice (IdUlica, IdCObce) VALUES ('9999', '0001')$$, 'Ulice.IdUlica 9999'),
    ($$INSERT INTO Adresy (IdObce, Okrsok) VALUES ('500011', 99), ('500011', 0), ('500011', NULL)$$,
     'Adresy.Okrsok 99, 0 and empty'),
    ($$INSERT INTO Adresy (IdObce, CisDomu, CisOrien) VALUES ('500011', 99999, 99999), ('500011', -5, -5)$$,
     'Adresy.CisDomu and CisOrien up to 99999, no lower bound'),
    ($$INSERT INTO Adresy (IdObce, IdKU) VALUES ('500011', '600010'), ('500011', '999999'), ('500011', NULL)$$,
     'Adresy.IdKU 600010, 999999 and empty'),
    ($$INSERT INTO Budovy (CisDomu) VALUES (1)$$, 'Budovy needs only its house number')
) AS t(sql, descr);

-- the client's IdAdresa is replaced even when it would break the rule
SELECT lives_ok($$INSERT INTO Adresy (IdAdresa, IdObce) VALUES (NULL, '500011')$$,
                'Adresy.IdAdresa given as NULL is assigned by the insert rule');

SELECT results_eq($$SELECT OkrskyDef, SkoNazT, Obyv512_Od FROM OcU$$,
                  $$VALUES (2::smallint, 1::smallint, '2012'::char(4))$$,
                  'refused writes left the municipality row as it was');

SELECT * FROM finish();
