-- Payment: porudzbina turns chosen open orders of a table into one receipt.
begin;
select plan(25);
insert into root.godina (sifra) values (to_char(now(), 'YYYY')) on conflict do nothing;
do $$ begin perform set_config('search_path', 'public, root, funkcije, posl' || to_char(now(), 'YYYY'), true); end $$;

insert into stolovi (reon, sifra, naziv) values (9101, 1, 'S1'), (9101, 2, 'S2');

-- Orders as the order screen stores them: lines first, then the header.
insert into kasa_stav (kid, dokid, magacin, datum, sifra, tarifa, stopa, kol, cena, iznos, stt_rob) values
  ('9T4', '001258000001', '003', current_date, '000011', '1', 20, 2, 40, 80, true),
  ('9T4', '001258000001', '003', current_date, '000012', '1', 20, 1, 20, 20, true),
  ('9T4', '001258000002', '003', current_date, '000013', '2', 10, 1, 250, 250, true),
  ('9T4', '001258000003', '003', current_date, '000014', '1', 20, 1, 50, 50, true),
  ('9T4', '001258000004', '003', current_date, '000015', '1', 20, 1, 30, 30, true);
insert into kasa_dok (kid, objekat, vd, broj, magacin, tip, kasir, reon, sto, iznos, pl_ost, stt_fp) values
  ('9T4', '001', '258', '000001', '003', 'S', '01', 9101, 1, 100, 100, false),
  ('9T4', '001', '258', '000002', '003', 'S', '01', 9101, 1, 250, 250, false),
  ('9T4', '001', '258', '000003', '003', 'S', '01', 9101, 1, 50, 50, false),
  ('9T4', '001', '258', '000004', '003', 'S', '02', 9101, 2, 30, 30, false);

-- Two of the three orders, newest first as the hall lists them; cash 100 and
-- card 300 for 350: the change of 50 comes out of the cash.
select is(
  (select porudzbina('9T4', '001', 9101, 1, '01', 'S', '', 123, 100, 0, 300, 0,
                     '{"001258000002","001258000001"}', true)),
  '001255000001', 'the receipt id is till code, "255" and the next six-digit number');

select results_eq(
  $$select vd, tip, kasir, reon, sto, magacin, iznos, pl_got, pl_cek, pl_kre, pl_ost, stt_fp, fp_ceka, isecak,
            partner
      from kasa_dok where kid = '9T4' and dokid = '001255000001'$$,
  $$values ('255'::varchar, 'S'::varchar, '01'::varchar, 9101, 1, '003'::varchar, 350.00::numeric(14,2),
            50.00::numeric(14,2), 0.00::numeric(14,2), 300.00::numeric(14,2), 0.00::numeric(14,2),
            false, 1::smallint, 123::numeric(10), ''::varchar)$$,
  'the receipt holds the orders'' total and the payments, cash net of change; a fiscal one waits for the device');

select results_eq(
  $$select dokstav, sifra, kol, cena, iznos from kasa_stav where kid = '9T4' and dokid = '001255000001' order by dokstav$$,
  $$values (1, '000011'::varchar, 2.000::numeric(14,3), 40.00::numeric(14,2), 80.00::numeric(14,2)),
           (2, '000012', 1.000, 20.00, 20.00),
           (3, '000013', 1.000, 250.00, 250.00)$$,
  'the orders'' lines are copied under the receipt, numbered in order of order and line');

select results_eq(
  $$select broj, stt, lnk_dokid from kasa_dok where kid = '9T4' and vd = '258' order by broj$$,
  $$values ('000001'::varchar, true, '001255000001'::varchar), ('000002', true, '001255000001'),
           ('000003', false, ''), ('000004', false, '')$$,
  'the paid orders are closed and linked, the others stay open');

select is((select count(*)::int from kasa_stav where kid = '9T4' and dokid = '001258000001'), 2,
  'the orders keep their own lines');

select results_eq($$select porudzbina, iznos, konobar from stolovi where reon = 9101 and sifra = 1$$,
  $$values (1, 50.00::numeric(14,2), '01'::varchar)$$,
  'the table''s counters fall by the paid orders; with an order left it keeps its waiter');

-- Refusals store nothing.
create temporary table pre as
  select (select count(*) from kasa_dok where kid = '9T4') as dok,
         (select count(*) from kasa_stav where kid = '9T4') as stav,
         (select count(*) from kasa_dok where kid = '9T4' and stt) as zatvoreno,
         (select array_agg(porudzbina || ':' || iznos || ':' || konobar order by sifra)
            from stolovi where reon = 9101) as stolovi;

-- Each refusal: the call's arguments, the error and what the case shows.
select throws_ok('select porudzbina(' || poziv || ')', 'P0001', greska, opis)
  from (values
    ($$'9T4', '001', 9101, 1, '01', 'S', '', 0, 100, 0, 0, 0, '{"001258000001"}', true$$,
     'Porudžbina nije otvorena na stolu 1 reona 9101.', 'a second payment of the same order is refused'),
    ($$'9T4', '001', 9101, 1, '01', 'S', '', 0, 100, 0, 0, 0, '{"001258000003","001258000004"}', true$$,
     'Porudžbina nije otvorena na stolu 1 reona 9101.', 'an order of another table in the list is refused'),
    ($$'9T4', '001', 9101, 1, '01', 'S', '', 0, 100, 0, 0, 0, '{"001258999999"}', true$$,
     'Porudžbina nije otvorena na stolu 1 reona 9101.', 'an unknown id is refused'),
    ($$'9T5', '001', 9101, 1, '01', 'S', '', 0, 100, 0, 0, 0, '{"001258000003"}', true$$,
     'Porudžbina nije otvorena na stolu 1 reona 9101.', 'an order of another firm is refused'),
    ($$'9T4', '001', 9101, 1, '01', 'X', '', 0, 100, 0, 0, 0, '{"001258000003"}', true$$,
     'Nepoznata vrsta računa: X', 'an unknown receipt kind is refused'),
    ($$'9T4', '001', 9101, 1, '01', 'S', '', 0, 100, 0, 0, 0, '001258000003', true$$,
     'Neispravan spisak porudžbina: 001258000003', 'a list that is no array literal is refused'),
    ($$'9T4', '001', 9101, 1, '01', 'S', '', 0, 100, 0, 0, 0, '{}', true$$,
     'Nije izabrana nijedna porudžbina.', 'an empty list is refused'),
    ($$'9T4', '001', 9101, 1, '01', 'S', '', 0, 20, 0, 19.99, 0, '{"001258000003"}', true$$,
     'Uplata 39.99 je manja od iznosa računa 50.00.', 'payments short of the amount are refused'),
    ($$'9T4', '001', 9101, 1, '01', 'S', '', 0, 0, 0, 0, 0, '{"001258000003"}', true$$,
     'Uplata 0.00 je manja od iznosa računa 50.00.', 'a receipt without any payment is refused'),
    ($$'9T4', '001', 9101, 1, null, 'S', '', 0, 50, 0, 0, 0, '{"001258000003"}', true$$,
     'Račun nema konobara.', 'a receipt without a waiter is refused')
  ) as c(poziv, greska, opis);
select results_eq(
  $$select (select count(*) from kasa_dok where kid = '9T4'), (select count(*) from kasa_stav where kid = '9T4'),
           (select count(*) from kasa_dok where kid = '9T4' and stt),
           (select array_agg(porudzbina || ':' || iznos || ':' || konobar order by sifra) from stolovi where reon = 9101)$$,
  $$select dok, stav, zatvoreno, stolovi from pre$$,
  'the refused payments changed nothing');

-- The last order, paid by cheque with 10 over: the change comes out of the
-- drawer, so cash goes negative and the payments still add up to the total.
-- Amounts with decimals arrive as numeric literals.
select is(
  (select porudzbina('9T4', '001', 9101.0, 1, '01', 'S', '', 0, 0, 60.0, 0, 0, '{"001258000003"}', false)),
  '001255000002', 'the next receipt of the till takes the next number');
select results_eq(
  $$select iznos, pl_got, pl_cek, stt_fp, fp_ceka from kasa_dok where kid = '9T4' and dokid = '001255000002'$$,
  $$values (50.00::numeric(14,2), -10.00::numeric(14,2), 60.00::numeric(14,2), false, 0::smallint)$$,
  'change on a cheque overpayment is taken from the cash');
select results_eq($$select porudzbina, iznos, konobar from stolovi where reon = 9101 and sifra = 1$$,
  $$values (0, 0.00::numeric(14,2), ''::varchar)$$,
  'with no open order left the table is free');

-- House account: no payment but the amount as "other".
select is(
  (select porudzbina('9T4', '001', 9101, 2, '02', 'K', '', 0, 0, 0, 0, 30, '{"001258000004"}', false)),
  '001255000003', 'a house-account receipt');
select results_eq(
  $$select tip, pl_got, pl_ost from kasa_dok where kid = '9T4' and dokid = '001255000003'$$,
  $$values ('K'::varchar, 0.00::numeric(14,2), 30.00::numeric(14,2))$$,
  'a house-account receipt keeps its amount as other payment');

-- New Year: an order left open in last year's schema and one of this year on
-- the same table, paid together by a session pointed at last year (the
-- earliest order's). The receipt and every line go to last year's schema,
-- each order is closed where it stands, the table's counters fall once.
insert into root.godina (sifra) values (to_char(now() - interval '1 year', 'YYYY')) on conflict do nothing;
create temporary table godine as
  select 'posl' || to_char(now() - interval '1 year', 'YYYY') as lani, 'posl' || to_char(now(), 'YYYY') as sada;
do $$ begin perform set_config('search_path', 'public, root, funkcije, ' || (select lani from godine), true); end $$;
insert into kasa_stav (kid, dokid, magacin, datum, sifra, tarifa, stopa, kol, cena, iznos, stt_rob) values
  ('9T6', '001258000007', '003', current_date, '000011', '1', 20, 1, 40, 40, true),
  ('9T6', '001258000007', '003', current_date, '000012', '1', 20, 1, 20, 20, true);
insert into kasa_dok (kid, objekat, vd, broj, magacin, tip, kasir, reon, sto, iznos, pl_ost) values
  ('9T6', '001', '258', '000007', '003', 'S', '01', 9101, 1, 60, 60);
do $$ begin perform set_config('search_path', 'public, root, funkcije, ' || (select sada from godine), true); end $$;
insert into kasa_stav (kid, dokid, magacin, datum, sifra, tarifa, stopa, kol, cena, iznos, stt_rob) values
  ('9T6', '001258000008', '003', current_date, '000013', '2', 10, 1, 250, 250, true);
insert into kasa_dok (kid, objekat, vd, broj, magacin, tip, kasir, reon, sto, iznos, pl_ost) values
  ('9T6', '001', '258', '000008', '003', 'S', '01', 9101, 1, 250, 250);
do $$ begin perform set_config('search_path', 'public, root, funkcije, ' || (select lani from godine), true); end $$;
select is(
  (select porudzbina('9T6', '001', 9101, 1, '01', 'S', '', 0, 310, 0, 0, 0, '{"001258000008","001258000007"}', false)),
  '001255000001', 'the orders of two years are paid by one receipt');
select results_eq(
  $$select k.sema, k.vd, k.stt, k.lnk_dokid, (select string_agg(s.sifra, ',' order by s.dokstav) from kasa_stav_godine s
                                            where s.sema = k.sema and s.kid = k.kid and s.dokid = k.dokid)
      from kasa_dok_godine k where k.kid = '9T6' order by k.vd, k.dokid$$,
  $$select lani::varchar, '255'::varchar, false, ''::varchar, '000011,000012,000013'::text from godine
    union all select lani, '258', true, '001255000001', '000011,000012' from godine
    union all select sada, '258', true, '001255000001', '000013' from godine$$,
  'the receipt and its three lines stand in last year''s schema, each order is closed in its own');
select results_eq($$select porudzbina, iznos, konobar from stolovi where reon = 9101 and sifra = 1$$,
  $$values (0, 0.00::numeric(14,2), ''::varchar)$$,
  'the table''s counters fall by both orders once');

select * from finish();
rollback;
