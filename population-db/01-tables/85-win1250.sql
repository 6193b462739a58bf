-- Every text column of the register's tables takes only Windows-1250 text,
-- the register's code page (refusal 2603 naming the column).
-- @begin win1250_checks
SELECT system.chran_win1250();
-- @end win1250_checks
