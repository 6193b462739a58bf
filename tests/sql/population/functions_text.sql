-- Text forms of names, birth numbers, address lines and numbers.
-- Results are compared as text; leading blanks survive that cast, padding does not.
SELECT plan(79);

SELECT is(CeleMeno(p, m, tp, tz, f)::text, want,
          format('CeleMeno(%L, %L, %L, %L, %s)', p, m, tp, tz, f))
  FROM (VALUES
    ('Novák', 'Ján', 'Ing.', 'PhD.', 0, 'Ing. Ján Novák, PhD.'),
    ('Novák', 'Ján', 'Ing.', 'PhD.', 1, 'Ing. Novák Ján, PhD.'),
    ('Novák', 'Ján', 'Ing.', 'PhD.', 2, 'Ján Novák, Ing. PhD.'),
    ('Novák', 'Ján', 'Ing.', 'PhD.', 3, 'Novák Ján, Ing. PhD.'),
    ('Novák', 'Ján', NULL,   NULL,   0, 'Ján Novák'),
    ('Novák', 'Ján', NULL,   NULL,   1, 'Novák Ján'),
    ('Novák', 'Ján', NULL,   NULL,   2, 'Ján Novák'),
    ('Novák', 'Ján', NULL,   NULL,   3, 'Novák Ján'),
    ('Novák', 'Ján', '   ',  '',     0, 'Ján Novák'),
    ('Novák', 'Ján', '   ',  '',     3, 'Novák Ján'),
    ('Novák', 'Ján', 'Ing.', NULL,   0, 'Ing. Ján Novák'),
    ('Novák', 'Ján', 'Ing.', NULL,   3, 'Novák Ján, Ing.'),
    ('Novák', 'Ján', NULL,   'PhD.', 0, 'Ján Novák, PhD.'),
    ('Novák', 'Ján', NULL,   'PhD.', 1, 'Novák Ján, PhD.'),
    ('Novák', 'Ján', NULL,   'PhD.', 2, 'Ján Novák, PhD.'),
    (' Novák  ', '  Ján', ' Ing. ', ' PhD. ', 1, 'Ing. Novák Ján, PhD.'),
    -- a missing name counts as empty, like a missing title
    ('Novák', NULL,  NULL,   NULL,   3, 'Novák'),
    (NULL,    'Ján', NULL,   NULL,   0, 'Ján'),
    ('Novák', 'Ján', 'Ing.', 'PhD.', 4,    'Neplatný kód (4) pre funkciu "CeleMeno"'),
    ('Novák', 'Ján', 'Ing.', 'PhD.', -1,   'Neplatný kód (-1) pre funkciu "CeleMeno"'),
    ('Novák', 'Ján', 'Ing.', 'PhD.', NULL, 'Neplatný kód () pre funkciu "CeleMeno"')
  ) AS c(p, m, tp, tz, f, want);

SELECT is(RC(a, b)::text, want, format('RC(%L, %L)', a, b))
  FROM (VALUES
    ('123456', '7890', '123456/7890'),
    ('123456', '789 ', '123456/789'),
    (NULL,     '7890', '      /7890'),
    ('123456', NULL,   '123456/'),
    (' 12345', ' 789', '12345/789')
  ) AS c(a, b, want);

SELECT is(Titul(a, b)::text, want, format('Titul(%L, %L)', a, b))
  FROM (VALUES
    ('Ing.',  'PhD.',   'Ing. PhD.'),
    ('Ing.',  NULL,     'Ing.'),
    (NULL,    ' PhD. ', 'PhD.'),
    ('  ',    '',       ''),
    (NULL,    NULL,     '')
  ) AS c(a, b, want);

SELECT is(cOr_Zn(n, z)::text, want, format('cOr_Zn(%s, %L)', n, z))
  FROM (VALUES
    (3,     'a',  '3a'),
    (3,     NULL, '3'),
    (3,     ' ',  '3'),
    (12345, 'b',  '12345b'),
    (NULL,  'a',  '')
  ) AS c(n, z, want);

SELECT is(Ul_cOr(u, o)::text, want, format('Ul_cOr(%L, %L)', u, o))
  FROM (VALUES
    ('Hlavná',   '3a',   'Hlavná 3a'),
    (' Hlavná ', ' 3a ', 'Hlavná 3a'),
    ('Hlavná',   NULL,   'Hlavná'),
    (NULL,       '3a',   '3a'),
    (NULL,       NULL,   '')
  ) AS c(u, o, want);

SELECT is(Ul_cDomu_cOrien(u, d, o)::text, want, format('Ul_cDomu_cOrien(%L, %s, %L)', u, d, o))
  FROM (VALUES
    ('Hlavná', 1250, '3a',  'Hlavná 1250/3a'),
    ('Hlavná', 1250, NULL,  'Hlavná 1250'),
    ('Hlavná', 1250, '  ',  'Hlavná 1250'),
    ('Hlavná', NULL, '3a',  'Hlavná 3a'),
    ('Hlavná', NULL, NULL,  'Hlavná'),
    (NULL,     1250, '3a',  '1250/3a'),
    ('',       7,    NULL,  '7')
  ) AS c(u, d, o, want);

SELECT is(UlCOb_cDomu_cOrien(co, u, d, o, z)::text, want,
          format('UlCOb_cDomu_cOrien(%L, %L, %s, %s, %L)', co, u, d, o, z))
  FROM (VALUES
    ('Dolná', 'Hlavná', 1250, 3,    'a',  'Hlavná 1250/3a'),
    ('Dolná', NULL,     12,   NULL, NULL, 'Dolná 12'),
    ('Dolná', '   ',    12,   3,    NULL, 'Dolná 12/3'),
    ('Dolná', 'Hlavná', NULL, 3,    'a',  'Hlavná 3a'),
    ('Dolná', 'Hlavná', 12,   NULL, 'a',  'Hlavná 12'),
    (NULL,    NULL,     12,   NULL, NULL, '12'),
    (NULL,    NULL,     NULL, NULL, NULL, '')
  ) AS c(co, u, d, o, z, want);

SELECT is(CastObce_Obec(o, c)::text, want, format('CastObce_Obec(%L, %L)', o, c))
  FROM (VALUES
    ('Horná Obec',   'Dolná',   'Dolná'),
    (' Horná Obec ', ' Dolná ', 'Dolná'),
    ('Horná Obec',   '  ',      'ObecHorná Obec'),
    ('Horná Obec',   NULL,      'ObecHorná Obec'),
    ('  ',           '',        'Názov obce / easti obce'),
    (NULL,           NULL,      'Názov obce / easti obce')
  ) AS c(o, c, want);

SELECT is(Vek(od, do_), want, format('Vek(%s, %s)', od, do_))
  FROM (VALUES
    (date '2000-03-01', date '2024-02-29', 23),
    (date '2000-03-01', date '2024-03-01', 24),
    (date '2000-02-29', date '2023-02-28', 22),
    (date '2000-02-29', date '2023-03-01', 23),
    (date '2000-02-29', date '2024-02-29', 24),
    (date '2000-12-31', date '2001-12-30', 0),
    (date '2000-12-31', date '2001-12-31', 1),
    (NULL,              date '2024-01-01', NULL)
  ) AS c(od, do_, want);

SELECT is(udf_StrToInt(s), want, format('udf_StrToInt(%L)', s))
  FROM (VALUES
    ('12a',  12),
    ('3/1',  3),
    (' 42 ', 42),
    ('007',  7),
    ('1 2',  1),
    ('A5',   0),
    ('-5',   0),
    ('',     0),
    ('   ',  0),
    (NULL,   0)
  ) AS c(s, want);

SELECT * FROM finish();
