-- Numbering of open orders: the next number after the stored headers of one
-- client and till, held per session so that two workstations with the same
-- till code never share an order id.
-- The year is made before the test's transaction: the second workstation
-- below reads the views of every year, which making a year remakes.
insert into root.godina (sifra) values (to_char(now(), 'YYYY')) on conflict do nothing;
begin;
select plan(17);
do $$ begin perform set_config('search_path', 'public, root, funkcije, posl' || to_char(now(), 'YYYY'), true); end $$;

select is(porudzbina_broj('9N1', '001'), '001258000001', 'a till without headers starts at 1');
select ok(porudzbina_pusti('9N1', '001258000001'), 'the held number is let go');
select ok(not porudzbina_pusti('9N1', '001258000001'), 'a number not held is not let go twice');

insert into kasa_dok (kid, objekat, vd, broj, magacin, tip, kasir, reon, sto, iznos, pl_ost) values
  ('9N1', '001', '258', '001233', '003', 'S', '01', 1, 1, 10, 10),
  ('9N1', '001', '255', '005000', '003', 'S', '01', 1, 1, 10, 10),
  ('9N1', '002', '258', '007000', '003', 'S', '01', 1, 1, 10, 10),
  ('9N2', '001', '258', '009000', '003', 'S', '01', 1, 1, 10, 10);
insert into kasa_stav (kid, dokid, sifra, kol, cena, iznos) values ('9N1', '001258001234', '000001', 1, 10, 10);

insert into kasa_stav (kid, dokid, sifra, kol, cena, iznos) values ('9N2', '001258001234', '000002', 1, 10, 10);
select is(porudzbina_broj('9N1', '001'), '001258001234',
          'other kinds, tills and clients do not count, nor lines without a header');
select is((select count(*)::integer from kasa_stav where kid = '9N1' and dokid = '001258001234'), 0,
          'lines left under a number given out again are removed');
select is((select count(*)::integer from kasa_stav where kid = '9N2' and dokid = '001258001234'), 1,
          'another client''s lines under the same id stay');

-- A second workstation with the same till code, through its own session.
create temporary table veza as
  select 'host=' || funkcije.veza_vrednost(split_part(current_setting('unix_socket_directories'), ',', 1))
         || ' port=' || current_setting('port') || ' dbname=' || current_database() as tekst;
select dblink_connect('druga', (select tekst from veza));
select dblink_exec('druga', 'set search_path to public, root, funkcije, posl_obrazac');

-- (The other session sees no header of this test's transaction: client 9N3 has none.)
select is(porudzbina_broj('9N3', '001'), '001258000001', 'this workstation takes the first number');
select is((select b from dblink('druga', $$select porudzbina_broj('9N3', '001')$$) as t(b text)),
          '001258000002', 'while one workstation holds a number the other gets the next one');
-- Lines typed under both held numbers; the first workstation leaves its
-- order unstored and starts again.
insert into kasa_stav (kid, dokid, sifra, kol, cena, iznos) values
  ('9N3', '001258000001', '000001', 1, 10, 10),
  ('9N3', '001258000002', '000002', 2, 10, 20);
select ok(porudzbina_pusti('9N3', '001258000001'), 'the first workstation lets its unstored order go');
select is(porudzbina_broj('9N3', '001'), '001258000001', 'and takes the same number again');
select is((select string_agg(dokid || ' ' || sifra, ', ' order by dokid) from kasa_stav where kid = '9N3'),
          '001258000002 000002', 'with its lines gone, while the other workstation''s held order keeps its lines');
select ok(porudzbina_pusti('9N3', '001258000001'), 'the first workstation lets its number go');
select is((select b from dblink('druga', $$select porudzbina_broj('9N3', '001')$$) as t(b text)),
          '001258000001', 'a number let go without a header is given out again');
select dblink_disconnect('druga');
select ok(porudzbina_pusti('9N1', '001258001234'), 'the number of the stored run is let go');

update kasa_dok set broj = '999999' where kid = '9N1' and objekat = '001' and broj = '001233';
select throws_ok($$select porudzbina_broj('9N1', '001')$$, 'P0001',
                 'Nema slobodnog broja porudžbine za kasu 001', 'numbers above 999999 are refused');

-- New Year: numbers start again in the new schema, but not under an order of
-- last year that is still open; a closed one does not count.
insert into root.godina (sifra) values (to_char(now() - interval '1 year', 'YYYY')) on conflict do nothing;
do $$ begin
  execute format('insert into %I.kasa_dok (kid, objekat, vd, broj, magacin, tip, kasir, reon, sto, iznos, stt) values '
                 '(''9N4'', ''001'', ''258'', ''000041'', ''003'', ''S'', ''01'', 1, 1, 10, false), '
                 '(''9N4'', ''001'', ''258'', ''000090'', ''003'', ''S'', ''01'', 1, 1, 10, true), '
                 '(''9N5'', ''001'', ''258'', ''000070'', ''003'', ''S'', ''01'', 1, 1, 10, false)',
                 'posl' || to_char(now() - interval '1 year', 'YYYY'));
end $$;
select is(porudzbina_broj('9N4', '001'), '001258000042', 'the new year''s number goes past last year''s open order');
select ok(porudzbina_pusti('9N4', '001258000042'), 'and is let go');

select * from finish();
rollback;
