-- Line numbers, the counters of the hall's tables and the queue of receipts.
begin;
select plan(13);
insert into root.godina (sifra) values (to_char(now(), 'YYYY')) on conflict do nothing;
do $$ begin perform set_config('search_path', 'public, root, funkcije, posl' || to_char(now(), 'YYYY'), true); end $$;

-- Lines: numbered per document in the order entered, also within one insert.
insert into kasa_stav (kid, dokid, sifra, kol, cena, iznos) values
  ('9T2', 'A', '000001', 1, 1, 1), ('9T2', 'A', '000002', 1, 1, 1), ('9T2', 'A', '000003', 1, 1, 1);
select results_eq($$select sifra, dokstav from kasa_stav where kid = '9T2' and dokid = 'A' order by oid$$,
  $$values ('000001'::varchar, 1), ('000002', 2), ('000003', 3)$$,
  'a multi-row insert numbers its lines 1..n');
insert into kasa_stav (kid, dokid, sifra, kol, cena, iznos) values ('9T2', 'B', '000009', 1, 1, 1);
delete from kasa_stav where kid = '9T2' and dokid = 'A' and dokstav = 2;
insert into kasa_stav (kid, dokid, sifra, kol, cena, iznos) values ('9T2', 'A', '000004', 1, 1, 1);
select results_eq($$select dokid, dokstav from kasa_stav where kid = '9T2' and sifra in ('000004', '000009') order by dokid desc$$,
  $$values ('B'::varchar, 1), ('A', 4)$$,
  'a later line follows the highest number of its own document');
insert into kasa_stav (kid, dokid, sifra, kol, cena, iznos) values ('9T3', 'A', '000005', 1, 1, 1);
select is((select dokstav from kasa_stav where kid = '9T3'), 1, 'documents of another firm count apart');
select funkcije.posl_napravi('2031');
insert into posl2031.kasa_stav (kid, dokid, sifra, kol, cena, iznos) values ('9T2', 'A', '000006', 1, 1, 1);
insert into posl2031.kasa_stav (kid, dokid, sifra, kol, cena, iznos) values ('9T2', 'A', '000007', 1, 1, 1);
select results_eq($$select sifra, dokstav from posl2031.kasa_stav where kid = '9T2' order by oid$$,
  $$values ('000006'::varchar, 1), ('000007', 2)$$,
  'each year numbers the lines of its own table');

-- Tables of the hall.
insert into stolovi (reon, sifra, naziv) values (9001, 1, 'T1'), (9001, 2, 'T2');

insert into kasa_dok (kid, objekat, vd, broj, tip, kasir, reon, sto, iznos, pl_ost)
values ('9T2', '001', '258', '000001', 'S', '0123', 9001, 1, 100.50, 100.50);
select results_eq($$select porudzbina, iznos, konobar from stolovi where reon = 9001 and sifra = 1$$,
  $$values (1, 100.50::numeric(14,2), '0123'::varchar)$$,
  'an open order raises the counters and gives the free table its whole waiter code');

insert into kasa_dok (kid, objekat, vd, broj, tip, kasir, reon, sto, iznos, pl_ost)
values ('9T2', '001', '258', '000002', 'S', '02', 9001, 1, 20, 20);
select results_eq($$select porudzbina, iznos, konobar from stolovi where reon = 9001 and sifra = 1$$,
  $$values (2, 120.50::numeric(14,2), '0123'::varchar)$$,
  'a taken table keeps its waiter');

select results_eq($$select porudzbina, iznos, konobar from stolovi where reon = 9001 and sifra = 2$$,
  $$values (0, 0.00::numeric(14,2), ''::varchar)$$, 'other tables are left alone');

update kasa_dok set reon = 9001, sto = 2 where kid = '9T2' and broj = '000002';
delete from kasa_dok where kid = '9T2' and broj = '000001';
select results_eq($$select sifra, porudzbina, iznos from stolovi where reon = 9001 order by sifra$$,
  $$values (1, 2, 120.50::numeric(14,2)), (2, 0, 0.00)$$,
  'moving and deleting orders leaves the counters to the program');

insert into kasa_dok (kid, objekat, vd, broj, tip, kasir, reon, sto, iznos)
values ('9T2', '001', '255', '000001', 'S', '01', 9001, 1, 50),
       ('9T2', '001', '250', '000001', 'D', '01', null, null, 0);
select results_eq($$select porudzbina, iznos from stolovi where reon = 9001 and sifra = 1$$,
  $$values (2, 120.50::numeric(14,2))$$, 'receipts and daily reports do not count as orders');

insert into kasa_dok (kid, objekat, vd, broj, tip, kasir, reon, sto, iznos)
values ('9T2', '001', '258', '000003', 'S', '01', 9001, 77, 5);
select pass('an order for a table the hall does not know is stored all the same');

-- Receipts wait for the master.
select results_eq(
  $$select dokid, owner_stamp = now(), repl_stt, repl_stamp is null
      from replikacija where kid = '9T2'$$,
  $$values ('001255000001'::varchar, true, false, true)$$,
  'a receipt joins the queue for the master, unsent');
select is((select sema::text from replikacija where kid = '9T2'), 'posl' || to_char(now(), 'YYYY'),
  'the queue names the year schema that holds the receipt');

-- A sent receipt that changes waits to be sent again; an unchanged row, an
-- order or a daily report does not join the queue.
update replikacija set repl_stt = true, repl_stamp = now() where kid = '9T2';
create temporary table izmene (opis text, izmena text);
insert into izmene values
  ('nothing changed', $$update kasa_dok set iznos = iznos where kid = '9T2' and vd = '255'$$),
  ('an order changed', $$update kasa_dok set iznos = 7 where kid = '9T2' and vd = '258'$$),
  ('a daily report changed', $$update kasa_dok set iznos = 7 where kid = '9T2' and vd = '250'$$),
  ('the device settled it', $$update kasa_dok set stt_fp = true, fp_ceka = 0 where kid = '9T2' and vd = '255'$$),
  ('nothing changed again', $$update kasa_dok set stt_fp = true where kid = '9T2' and vd = '255'$$),
  ('its payment was corrected', $$update kasa_dok set pl_got = 30, pl_kre = 20 where kid = '9T2' and vd = '255'$$);
create temporary table cekaju (opis text, ceka boolean);
do $$
declare
  i record;
begin
  for i in select * from izmene loop
    update replikacija set repl_stt = true where kid = '9T2';
    execute i.izmena;
    insert into cekaju
    select i.opis, not repl_stt from replikacija where kid = '9T2';
  end loop;
end $$;
select results_eq($$select opis, ceka from cekaju$$,
  $$values ('nothing changed', false), ('an order changed', false), ('a daily report changed', false),
           ('the device settled it', true), ('nothing changed again', false), ('its payment was corrected', true)$$,
  'a receipt whose state or payment changes is sent again, nothing else is');

select * from finish();
rollback;
