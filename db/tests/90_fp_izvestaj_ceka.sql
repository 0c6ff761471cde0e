-- A daily report on its way to the fiscal device is written down, one per
-- till, and what the device did not tell stays null.
begin;
select plan(2);

delete from fp_izvestaj_ceka where kid = 'T9Q';
insert into fp_izvestaj_ceka (kid, objekat, izvestaj, promet, placanja)
  values ('T9Q', '001', 41, 1620, '{1620,0,0}');
select throws_ok(
  $$insert into fp_izvestaj_ceka (kid, objekat, izvestaj) values ('T9Q', '001', 42)$$, '23505', null,
  'a till keeps one report request at a time');
insert into fp_izvestaj_ceka (kid, objekat) values ('T9Q', '002');
select results_eq(
  $$select objekat::text, izvestaj, promet, placanja, grupe from fp_izvestaj_ceka where kid = 'T9Q' order by objekat$$,
  $$values ('001', 41::bigint, 1620.00::numeric, '{1620.00,0.00,0.00}'::numeric[], null::numeric[]),
           ('002', null, null, null, null)$$,
  'each till''s request keeps the day read before it, null where the device told nothing');

select * from finish();
rollback;
