-- The order of a till's receipts and report marks, and their times: the
-- clock goes back at summer time's end and when set right, the order of
-- events does not, and a receipt keeps the time it was made.
begin;
select plan(9);
insert into root.godina (sifra) values (to_char(now(), 'YYYY')) on conflict do nothing;
do $$ begin perform set_config('search_path', 'public, root, funkcije, posl' || to_char(now(), 'YYYY'), true); end $$;
set local timezone to 'Europe/Belgrade';

select col_type_is('posl_obrazac', 'kasa_dok', 'datum', 'timestamp with time zone', 'a receipt''s time has its zone');
select col_type_is('posl_obrazac', 'fp_report', 'vreme', 'timestamp with time zone', 'so has a mark''s');
select col_type_is('public', 'replikacija', 'owner_stamp', 'timestamp with time zone',
  'and the time the master''s days are read from');

-- Summer time's end: a daily mark at 02:50 summer time, then receipts of the
-- repeated hour, made an hour later at 02:10 and 02:40 winter time.
insert into fp_report (tip, korisnik, objekat, vreme) values ('ND', '000000', '981', '2026-10-25 02:50:00+02');
insert into kasa_dok (kid, objekat, vd, broj, tip, kasir, datum, iznos) values
  ('9R1', '981', '255', '000001', 'S', '01', '2026-10-25 02:10:00+01', 720),
  ('9R1', '981', '255', '000002', 'S', '01', '2026-10-25 02:40:00+01', 720);
select results_eq(
  $$select broj, to_char(datum at time zone 'UTC', 'HH24:MI') from kasa_dok where kid = '9R1' order by broj$$,
  $$values ('000001'::varchar, '01:10'), ('000002', '01:40')$$,
  'receipts of the repeated hour keep the times they were made');
select results_eq(
  $$select dokid, to_char(owner_stamp, 'YYYYMMDD') from replikacija where kid = '9R1' order by dokid$$,
  $$values ('981255000001'::varchar, '20261025'), ('981255000002', '20261025')$$,
  'and wait for the master under the day they were made');

-- A clock a day and an hour ahead set right: the mark it stamped lies in
-- the future of the receipt made after it.
insert into fp_report (tip, korisnik, objekat, vreme) values ('NP', '01', '981', now() + interval '25 hours');
insert into kasa_dok (kid, objekat, vd, broj, tip, kasir, iznos) values ('9R1', '981', '255', '000003', 'S', '01', 720);
select ok((select datum = now() from kasa_dok where kid = '9R1' and broj = '000003'),
  'a receipt made after the clock was set right keeps the time it was made');

select results_eq(
  $$select coalesce(broj, tip) from (
      select redosled, broj, null::varchar as tip from kasa_dok where kid = '9R1'
      union all select redosled, null, tip from fp_report where objekat = '981') d
    order by redosled$$,
  $$values ('ND'::varchar), ('000001'), ('000002'), ('NP'), ('000003')$$,
  'receipts and marks take their places in the order they were stored, whatever their times');

-- A mark and a receipt of one moment (one transaction's time): the order
-- still tells which came first.
insert into fp_report (tip, korisnik, objekat) values ('FD', '000000', '981');
insert into kasa_dok (kid, objekat, vd, broj, tip, kasir, iznos) values ('9R1', '981', '255', '000004', 'S', '01', 5);
select ok((select redosled from kasa_dok where kid = '9R1' and broj = '000004') >
          (select redosled from fp_report where objekat = '981' and tip = 'FD'),
  'a receipt stored after a mark at the same time follows it');

-- An order is no receipt: it takes no place among them.
insert into kasa_dok (kid, objekat, vd, broj, tip, kasir, iznos) values ('9R1', '981', '258', '000001', 'S', '01', 5);
select is((select redosled from kasa_dok where kid = '9R1' and vd = '258'), null, 'an order takes no place');

select * from finish();
rollback;
