-- Every text column of the code lists takes only Windows-1250 text, the
-- register's code page (refusal 2603 naming the column), also when a list is
-- filled from its CSV file.
SELECT system.chran_win1250();
