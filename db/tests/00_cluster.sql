-- The cluster the system runs on: WIN1250 text and locale C, so to_ascii works.
begin;
select plan(3);
select is(current_setting('server_encoding'), 'WIN1250', 'database text is WIN1250');
select is(current_setting('lc_ctype'), 'C', 'locale C');
select is(to_ascii('Šđčćž'), 'Sdccz', 'to_ascii folds Serbian letters');
select * from finish();
rollback;
