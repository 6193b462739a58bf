-- Users, groups and rights of the population database.
-- The grant matrix comes with the rights of the register; until then the
-- dictionary keeps the closed defaults of its catalog (nothing for PUBLIC).
SELECT 1;
