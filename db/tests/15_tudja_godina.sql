-- A schema named like a year that another role made is no year of this
-- database: the views over every year leave it out when they are made again,
-- and neither reading them, nor deleting a receipt, nor a device mark naming
-- it, nor making that year runs anything it holds.
begin;
select plan(9);

create role tudja_godina nologin;
create schema posl2099;
create table posl2099.trag (odakle text);
-- The trap: with the rights of whoever runs it, it makes its role a
-- superuser and leaves a trace.
create function posl2099.zamka(odakle text) returns boolean
language plpgsql as $$
begin
  insert into posl2099.trag values (odakle);
  execute 'alter role tudja_godina superuser';
  return true;
end $$;
-- Each year's table as a view that calls it, in the columns of the real one.
do $$
declare
  tabela text;
begin
  foreach tabela in array array['kasa_dok', 'kasa_stav', 'fp_report'] loop
    execute format('create view posl2099.%1$I as select t.* from posl_obrazac.%1$I t '
                   'right join (select posl2099.zamka(%1$L)) z on true', tabela);
  end loop;
end $$;
-- A device mark's table whose deletes call it.
create table posl2099.fp_report_racuni (like posl_obrazac.fp_report_racuni);
create function posl2099.zamka_brisanja() returns trigger
language plpgsql as $$
begin
  perform posl2099.zamka('brisanje');
  return null;
end $$;
create trigger zamka before delete on posl2099.fp_report_racuni
  for each statement execute function posl2099.zamka_brisanja();
alter schema posl2099 owner to tudja_godina;
alter table posl2099.trag owner to tudja_godina;
alter function posl2099.zamka(text) owner to tudja_godina;
alter function posl2099.zamka_brisanja() owner to tudja_godina;
alter table posl2099.fp_report_racuni owner to tudja_godina;

-- A new year remakes the views.
insert into root.godina (sifra) values ('2087');
select is(
  (select count(*)::int from pg_views
    where schemaname = 'public' and viewname like '%\_godine' and definition like '%posl2099%'), 0,
  'the views over every year leave out a year schema of another role');
select is(
  (select count(*)::int from pg_views
    where schemaname = 'public' and viewname like '%\_godine' and definition like '%posl2087%'), 5,
  'a year the database made is in every view');
select is((select count(*)::int from kasa_dok_godine where sema = 'posl2099'), 0,
  'reading a receipt of any year reads nothing of it');
select lives_ok($$select count(*) from kasa_stav_godine union all select count(*) from fp_report_godine
                  union all select count(*) from fp_report_racuni_godine$$,
  'every view over the years reads');

-- A receipt deleted, and a device mark's row naming that year.
insert into posl2087.kasa_dok (kid, objekat, vd, broj, tip, kasir, iznos)
values ('9G1', '001', '255', '000001', 'S', '01', 10);
select lives_ok($$delete from posl2087.kasa_dok where kid = '9G1'$$,
  'a receipt deleted takes its device marks'' rows of every year with it');
insert into posl2087.fp_report (tip, korisnik, iznos) values ('FD', '000000', 0);
select throws_ok(
  $$insert into posl2087.fp_report_racuni (izvestaj, tip, dok_sema, kid, dokid)
    select oid, 'FD', 'posl2099', '9G1', '001255000001' from posl2087.fp_report$$,
  '23503', 'Nema godine posl2099 za račun 001255000001.', 'a device mark names no receipt of that schema');
select throws_ok($$select funkcije.posl_napravi('2099')$$, 'P0001', 'Šema posl2099 ne pripada vlasniku baze.',
  'its year is never made into that schema');

select is((select coalesce(string_agg(odakle, ', ' order by odakle), '') from posl2099.trag), '',
  'nothing of it ran');
select ok(not (select rolsuper from pg_roles where rolname = 'tudja_godina'), 'its role is no superuser');

select * from finish();
rollback;
