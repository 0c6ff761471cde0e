-- The version of the schema this folder makes, for the till database and the
-- master alike. The program compares it with its own (kSchemaVersion in
-- brimvel/shell/schemaversion.h) at start and before the daily settlement
-- sends anything: an existing database is never upgraded, so one made by
-- another version of db/ is refused rather than failing half-way through a
-- day. Raise both numbers together with every change to the schema that a
-- database made before it cannot take (a column, a table, a constraint, a
-- function the program calls).
create or replace function public.verzija_baze() returns integer
language sql immutable as $$ select 8 $$;
