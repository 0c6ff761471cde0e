-- The year schema, the settings row and the values the database fills in.
begin;
select plan(21);

insert into root.godina (sifra) values ('2091');
select is(
  (select array_agg(table_name::text order by table_name) from information_schema.tables
    where table_schema = 'posl2091'),
  array['fp_report', 'fp_report_racuni', 'kasa_dok', 'kasa_report', 'kasa_stav'],
  'a new year row makes its schema with the year''s tables');
select is(
  (select count(*)::int from information_schema.triggers where event_object_schema = 'posl2091'),
  7, 'the year''s tables get their triggers');
select lives_ok($$select funkcije.posl_napravi('2091')$$, 'making an existing year again changes nothing');
select throws_ok($$insert into root.godina (sifra) values ('20;1')$$, '23514', null,
  'a year that is not four digits is refused');
select throws_ok($$select funkcije.posl_napravi('1; drop schema root')$$, 'P0001',
  'Neispravna godina: 1; drop schema root', 'the schema maker takes only four digits');

select is((select count(*)::int from root.postavka), 1, 'the settings table has its one row');
delete from root.postavka;
insert into root.postavka default values;
select results_eq(
  $$select kli_sifra, obj_sifra, pos_sifra from root.postavka$$,
  $$values ('***'::varchar, '***'::varchar, '***'::varchar)$$,
  'a new settings row starts with the three codes unset');

-- Tables the program addresses by row id carry an identity oid.
select is(
  (select array_agg(c.table_schema || '.' || c.table_name order by c.table_schema, c.table_name)
     from information_schema.columns c
    where c.column_name = 'oid' and c.is_identity = 'YES'
      and c.table_schema || '.' || c.table_name in (
        'public.kasa_stav', 'posl2091.kasa_stav', 'posl2091.kasa_dok', 'public.fp_artikli',
        'public.artikli', 'public.stolovi', 'root.izvestaji')),
  array['posl2091.kasa_dok', 'posl2091.kasa_stav', 'public.artikli', 'public.fp_artikli',
        'public.stolovi', 'root.izvestaji'],
  'row ids are identity columns named oid');

set local search_path to public, root, funkcije, posl2091;

insert into kasa_dok (kid, objekat, vd, broj, magacin, tip, kasir, reon, sto, iznos)
values ('9T1', '007', '258', '000042', '003', 'S', '01', null, null, 10);
select results_eq(
  $$select dokid, stt, datum = now(), lnk_dokid from kasa_dok where kid = '9T1'$$,
  $$values ('007258000042'::varchar, false, true, ''::varchar)$$,
  'a document gets id objekat||vd||broj, the insert''s time, the open state and no link');
select throws_ok(
  $$insert into kasa_dok (kid, objekat, vd, broj) values ('9T1', '007', '258', '000042')$$,
  '23505', null, 'a second document with the same id is refused');
insert into kasa_dok (kid, objekat, vd, broj, dokid) values ('9T1', '007', '250', '000001', 'X1');
select is((select count(*)::int from kasa_dok where kid = '9T1' and dokid = 'X1'), 1,
  'an id given by the caller is kept');

insert into kasa_stav (kid, dokid, sifra, kol, cena, iznos) values ('9T1', '007258000042', '000001', 1, 2, 2);
select results_eq(
  $$select pop_cena, datum, stt_rob from kasa_stav where kid = '9T1'$$,
  $$values (0.00::numeric(14,2), current_date, true)$$,
  'a line starts without discount price, dated today, counted in stock');

insert into fp_report (tip, korisnik, got, cek, kre, iznos) values ('FD', '000000', 1, 2, 3, 6);
select lives_ok($$
  insert into fp_report(tip,korisnik,got,cek,kre,iznos)
  select 'FD' as tip, '000000' as korisnik, sum(pl_got) as got, sum(pl_cek+pl_ost) as cek, sum(pl_kre) as kre, sum(iznos) as iznos
  from kasa_dok
  where kid='9T9' and vd='255' and (datum>'01.01.1970 00:00:00' and datum<=now()) and stt_fp=true;$$,
  'a fiscal daily mark over a period without receipts is stored');
select results_eq(
  $$select vreme = now(), t0 + t1 + t2 + t3 + t4 + t5 + t6 + t7 + t8 + t9 from fp_report$$,
  $$values (true, 0.00::numeric), (true, 0.00)$$,
  'a report mark gets the time of the insert and zero tax amounts');
insert into fp_report (tip, korisnik, objekat) values ('NP', '0001', '007');
select results_eq(
  $$select objekat from fp_report order by oid$$,
  $$values (''::varchar), (''), ('007')$$,
  'a report mark keeps the till whose receipts it closed, none when not given');

insert into kasa_report (kid, dokid, datum, vreme, broj, iznos, gotovina, cek, kartica,
                         t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, stamp)
values ('9T1', '007250000001', '2091-03-05', '14:07:09', 12, 100, 100, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, now());
set local datestyle to sql, dmy;
select is((select (datum || ' ' || vreme)::timestamp from kasa_report),
  '2091-03-05 14:07:09'::timestamp, 'date and time of a daily report read as one time stamp');

insert into root.qbrwcolor (sifra, pan_bg, hdr_bg, hdr_fg, fut_bg, fut_fg, dat_bg, dat_ex, dat_fg, sel_bg, sel_fg)
values ('T', '{1,2,3}', '{0,0,0}', '{0,0,0}', '{0,0,0}', '{0,0,0}', '{0,0,0}', '{0,0,0}', '{0,0,0}', '{0,0,0}', '{255,255,255}');
select results_eq($$select pan_bg::text, sel_fg::text from qbrwcolor where sifra = 'T'$$,
  $$values ('{1,2,3}', '{255,255,255}')$$, 'grid colours read as {r,g,b} texts');

select is(
  (select string_agg(column_name, ',' order by ordinal_position) from information_schema.columns
    where table_schema = 'root' and table_name = 'moduli' and column_name like 'Comm%'),
  'CommType,CommSpeed,CommPort,CommIp,CommFile', 'driver defaults keep their mixed-case names');

-- The catalogues a fresh database starts with, read as the settings read them.
select ok(
  (select bool_and(x) from (values
     (exists (select 1 from (select naziv, klasa, "CommType", "CommSpeed", "CommPort", "CommIp", "CommFile"
                               from moduli where tip='FP' order by sifra) m where klasa = 'FpTest')),
     (exists (select 1 from (select naziv, klasa from moduli where tip='NF' order by sifra) m where klasa = 'NfNoPrinter')),
     (exists (select 1 from (select naziv, naziv as sifra from comm_type order by sifra) t where naziv = 'COM')),
     (exists (select 1 from (select brzina::bpchar, brzina as sifra from comm_speed order by sifra) t where sifra = 9600))) v(x)),
  'the settings find the simulated device, no slip printer, port kinds and speeds');
select is((select array_agg(sifra::text order by sifra) from qbrwcolor where sifra in ('BLUE', 'GRAY', 'RED')),
  array['BLUE', 'GRAY', 'RED'], 'the grids'' colour schemas exist');

select is(current_setting('search_path'), 'public, root, funkcije, posl2091', 'search path as the program sets it');

select * from finish();
rollback;
