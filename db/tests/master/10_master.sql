-- The master database as the daily settlement and the settings fetch use it.
begin;
select plan(39);

-- Firm, outlet with its warehouse, document kinds.
insert into klijenti (sifra, pib, naziv, adresa, mesto, mb, sd, pdv_obv) values
  ('9M1', '100000001', 'Firma', 'Ulica 1', 'Mesto', '20000001', '5610', 'D');
insert into partneri (sifra, pib, naziv, adresa, mesto, mb, sd, pdv_obv) values
  ('009M1', '100000001', 'ćŃ¬Ź¦ d.o.o.', 'Ulica 1', 'Mesto', '20000001', '5610', 'N');
insert into magacini (klijent, sifra, naziv, adresa, mesto, partner, tip_a, maska, pripada, status, vrsta, oj, konto) values
  ('9M1', '01',  'Objekat',  'Adresa 1', 'Mesto', '009M1', 'L', '9M101', '',   true, '2', 'OJ1', '1340'),
  ('9M1', '011', 'Kasa 1',   '',         '',      '',      '',  '',      '01', true, '3', '',    ''),
  ('9M1', '012', 'Kasa 2',   '',         '',      '',      '',  '',      '01', false,'3', '',    ''),
  ('9M1', '02',  'Magacin',  '',         '',      '',      '',  '',      '01', true, '1', 'OJ2', '1320');
insert into vd_vid (sifra, vid, tip, vrsta, osnov, klasa, entitet) values
  ('955', '2', 'DN', 'P', 'O', 'K', 'UGOST'), ('955', '1', 'DM', 'P', 'O', 'K', 'MAG')
on conflict (sifra, vid) do update
  set tip = excluded.tip, vrsta = excluded.vrsta, osnov = excluded.osnov, klasa = excluded.klasa,
      entitet = excluded.entitet;

-- Settings fetch, schema version 2.000: the active till, its firm and outlet.
select results_eq(
  $$select k.sifra as kli_sifra, k.pib as kli_pib, Oem2Ansi(k.naziv) as kli_naziv, Oem2Ansi(k.adresa) as kli_adresa, Oem2Ansi(k.mesto) as kli_mesto, k.mb as kli_mb, k.sd as kli_sd, case when k.pdv_obv='D' then true else false end as kli_obveznik,
    m.sifra as obj_sifra, Oem2Ansi(m.naziv) as obj_naziv, Oem2Ansi(m.adresa) as obj_adresa, Oem2Ansi(m.mesto) as obj_mesto, m.maska as obj_maska
    from (select * from magacini where klijent='9M1' and sifra='011' and status=true) p
    left outer join klijenti k on k.sifra=p.klijent
    left outer join magacini m on m.klijent=p.klijent and m.sifra=p.pripada;$$,
  $$values ('9M1'::varchar, '100000001'::varchar, 'Firma', 'Ulica 1', 'Mesto', '20000001'::varchar, '5610'::varchar, true,
            '01'::varchar, 'Objekat', 'Adresa 1', 'Mesto', '9M101'::varchar)$$,
  'version 2.000: the till finds its firm and outlet');
select is_empty(
  $$select 1 from (select * from magacini where klijent='9M1' and sifra='012' and status=true) p$$,
  'version 2.000: an inactive till finds nothing');

-- Version 1.500, with OEM conversion of the names.
select results_eq(
  $$select substr(k.sifra,3,3)::char(3) as kli_sifra, Oem2Ansi(k.naziv) as kli_naziv, case when k.pdv_obv='D' then true else false end as kli_obveznik,
    case p.tip_a when 'G' then 'XXXXX' when 'F' then substr(p.partner,3,3)||'XX' when 'L' then substr(p.partner,3,3)||p.sifra end::char(6) as obj_maska
    from (select * from magacini where partner='00'||'9M1' and sifra=substr('011',1,2)) p
    left outer join partneri k on k.sifra=p.partner;$$,
  $$values ('9M1'::char(3), 'ŠĐČĆŽ d.o.o.', false, '9M101'::char(6))$$,
  'version 1.500: the outlet by partner and the first two characters of the till code');

-- Version 0.000: the master is a till; its own firm and outlet are copied.
update postavka set kli_sifra = '9M0', kli_naziv = 'Glavna', obj_sifra = '001', obj_maska = '9M0XX';
select results_eq(
  $$select kli_sifra, kli_pib, kli_naziv, kli_adresa, kli_mesto, kli_mb, kli_sd, kli_obveznik,
    obj_sifra, obj_naziv, obj_adresa, obj_mesto, obj_maska
    from postavka;$$,
  $$values ('9M0'::varchar, ''::varchar, 'Glavna'::varchar, ''::varchar, ''::varchar, ''::varchar, ''::varchar, false,
            '001'::varchar, ''::varchar, ''::varchar, ''::varchar, '9M0XX'::varchar)$$,
  'version 0.000: the master till''s own settings row');

-- Login.
select throws_ok($$select login('Replicator', 'pogresno')$$, 'P0001', 'Neispravna prijava: Replicator',
  'a wrong password is refused');
select throws_ok($$select kasa_knjizi('replikacija')$$, 'P0001', 'Prijava nije izvršena.',
  'posting needs a login');

-- Receipts as a till sends them: whole rows of its document tables.
create temporary table d (like posl_obrazac.kasa_dok including defaults including identity);
create temporary table s (like posl_obrazac.kasa_stav including defaults including identity);
insert into d (kid, objekat, vd, broj, dokid, magacin, tip, kasir, datum, iznos, pl_got, pl_kre, stt_fp) values
  ('9M1', '011', '255', '000001', '011255000001', '01', 'S', '01', '2091-03-05 10:00', 350, 50, 300, true),
  ('9M1', '011', '255', '000002', '011255000002', '01', 'S', '01', '2091-03-06 11:00', 50, 50, 0, false);
insert into s (kid, dokid, dokstav, sifra, kol, cena, iznos) values
  ('9M1', '011255000001', 1, '000011', 2, 40, 80), ('9M1', '011255000001', 2, '000013', 1, 270, 270),
  ('9M1', '011255000002', 1, '000014', 1, 50, 50);
insert into replikacija (kid, baza, sema, dokid, owner_stamp, dokument, stavke)
select d.kid, 'a0000000-0000-0000-0000-000000000001', 'posl2091', d.dokid, d.datum, to_jsonb(d) - 'oid',
       (select jsonb_agg(to_jsonb(s) - 'oid' order by s.dokstav) from s where s.dokid = d.dokid)
  from d;
delete from poziv;

-- The settlement's calls, in its order.
select is(repl_recv('replikacija'), 2, 'repl_recv takes over the received receipts');
select results_eq(
  $$select dokid, iznos, pl_got, pl_kre, datum from kasa_dok where kid = '9M1' order by dokid$$,
  $$values ('011255000001'::varchar, 350.00::numeric(14,2), 50.00::numeric(14,2), 300.00::numeric(14,2), '2091-03-05 10:00'::timestamptz),
           ('011255000002', 50.00, 50.00, 0.00, '2091-03-06 11:00')$$,
  'the receipts'' headers are stored');
select is((select count(*)::int from kasa_stav where kid = '9M1'), 3, 'with their lines');
select is(login('Replicator', 'Kvartol518'), true, 'the posting account logs in');
select is(kasa_knjizi('replikacija'), 2, 'kasa_knjizi posts what was taken over');
select is(logout(), true, 'logout');
select throws_ok($$select rnalog_ugost('9M1', '1')$$, 'P0001', 'Prijava nije izvršena.',
  'after logout posting is refused again');

-- A daily document as the settlement makes it, then its posting.
do $$ begin perform login('Replicator', 'Kvartol518'); end $$;
create temporary table nov (dokid bigint);
with novi as (
insert into dokument (kid,objekat,vd,datum,oj,vid,dok_tip,dok_vrsta,dok_osnov,dok_klasa,konto,entitet,sifra,rac_datum,rac_valuta,otp_datum,stt)
select m.klijent as kid, m.sifra as objekat, v.sifra as vd, '2091-03-05' as datum, m.oj, v.vid, v.tip, v.vrsta, v.osnov, v.klasa, m.konto, v.entitet, m.sifra, '2091-03-05' as rac_datum, '2091-03-05' as rac_valuta, '2091-03-05' as otp_datum, 'N' as stt
from (select * from magacini where klijent='9M1' and sifra='01') m
left outer join vd_vid v on v.sifra='955' and v.vid=m.vrsta
returning dokid)
insert into nov select dokid from novi;
select results_eq(
  $$select d.kid, d.objekat, d.vd, d.oj, d.vid, d.dok_tip, d.konto, d.entitet, d.otp_datum, d.stt
      from dokument d join nov using (dokid)$$,
  $$values ('9M1'::varchar, '01'::varchar, '955'::varchar, 'OJ1'::varchar, '2'::varchar, 'DN'::varchar,
            '1340'::varchar, 'UGOST'::varchar, '2091-03-05'::date, 'N'::varchar)$$,
  'the daily document takes the outlet''s and the document kind''s data');
select is(
  (select dokid from dokument where kid='9M1' and objekat='01' and vd='955' and otp_datum='2091-03-05'),
  (select dokid from nov), 'the document query finds it again by firm, outlet, kind and date');
select is((select rnalog_ugost('9M1', (select dokid::text from nov))), 1,
  'rnalog_ugost ties the outlet''s receipts of that date to the document');
do $$ begin perform logout(); end $$;

select is(
  (select array_agg(funkcija || '(' || argumenti || ')' order by oid) from poziv),
  array['repl_recv(replikacija)', 'login(Replicator)', 'kasa_knjizi(replikacija)', 'logout(Replicator)',
        'login(Replicator)', 'rnalog_ugost(9M1,' || (select dokid from nov) || ')', 'logout(Replicator)'],
  'every call is recorded in order, without passwords');
-- Receipts sent again: one its device confirmed (paid by card, as it
-- printed), one still waiting for its device. Each replaces its copy, which
-- stays on the document that took it in.
update replikacija set preuzeto = false,
  dokument = dokument || '{"stt_fp": true, "fp_ceka": 0, "pl_got": 0, "pl_kre": 350}'
 where dokid = '011255000001';
update replikacija set preuzeto = false, dokument = dokument || '{"stt_fp": false, "fp_ceka": 2}'
 where dokid = '011255000002';
select is(repl_recv('replikacija'), 2, 'receipts sent again are taken over again');
select results_eq(
  $$select dokid, stt_fp, fp_ceka, pl_got, pl_kre, nalog is not distinct from (select dokid from nov)
      from kasa_dok where kid = '9M1' order by dokid$$,
  $$values ('011255000001'::varchar, true, 0::smallint, 0.00::numeric(14,2), 350.00::numeric(14,2), true),
           ('011255000002', false, 2::smallint, 50.00, 0.00, false)$$,
  'the copies read as the till holds them, pending included, on their documents');

-- Receipt numbers start again each business year and in a till database
-- made new: receipt 011255000001 of the next year's schema and of another
-- till database are receipts of their own, beside the first one.
insert into replikacija (kid, baza, sema, dokid, owner_stamp, dokument, stavke)
select '9M1', n.baza, n.sema, dokid, n.datum,
       dokument || jsonb_build_object('datum', n.datum, 'iznos', n.iznos, 'pl_got', n.iznos, 'pl_kre', 0),
       jsonb_build_array(stavke->0 || jsonb_build_object('kol', 1, 'cena', n.iznos, 'iznos', n.iznos))
  from replikacija,
       (values ('a0000000-0000-0000-0000-000000000001'::uuid, 'posl2092', '2092-01-02 09:00'::timestamp, 1150),
               ('b0000000-0000-0000-0000-000000000002', 'posl2091', '2091-03-07 12:00', 480)) n(baza, sema, datum, iznos)
 where dokid = '011255000001';
select is(repl_recv('replikacija'), 2, 'a receipt of the same id from another year or till database is taken over');
select results_eq(
  $$select baza::text, sema, dokid, iznos, nalog is not distinct from (select dokid from nov)
      from kasa_dok where kid = '9M1' order by datum$$,
  $$values ('a0000000-0000-0000-0000-000000000001', 'posl2091'::varchar, '011255000001'::varchar, 350.00::numeric(14,2), true),
           ('a0000000-0000-0000-0000-000000000001', 'posl2091', '011255000002', 50.00, false),
           ('b0000000-0000-0000-0000-000000000002', 'posl2091', '011255000001', 480.00, false),
           ('a0000000-0000-0000-0000-000000000001', 'posl2092', '011255000001', 1150.00, false)$$,
  'each lands beside the first, which keeps its document; none is on one yet');
select results_eq(
  $$select sema, sum(iznos) from kasa_stav where kid = '9M1' and dokid = '011255000001' group by baza, sema
     order by 2$$,
  $$values ('posl2091'::varchar, 350.00::numeric), ('posl2091', 480.00), ('posl2092', 1150.00)$$,
  'each with its own lines');

-- The new year's first day gets its document and its receipt alone; sent
-- again with its payment corrected, that receipt is replaced in place and
-- stays on it.
do $$ begin perform login('Replicator', 'Kvartol518'); end $$;
with n as (insert into dokument (kid, objekat, vd, otp_datum) values ('9M1', '01', '955', '2092-01-02')
           returning dokid)
insert into nov select dokid from n;
select is(rnalog_ugost('9M1', (select max(dokid)::text from nov)), 1,
  'rnalog_ugost ties the new year''s receipt to its own day''s document');
do $$ begin perform logout(); end $$;
update replikacija set preuzeto = false, dokument = dokument || '{"pl_got": 150, "pl_kre": 1000}'
 where sema = 'posl2092';
select is(repl_recv('replikacija'), 1, 'the corrected receipt is taken over again');
select results_eq(
  $$select count(*)::int, sum(iznos), sum(pl_kre),
           (select nalog from kasa_dok where sema = 'posl2092') = (select max(dokid) from nov)
      from kasa_dok where kid = '9M1'$$,
  $$values (4, 2030.00::numeric, 1350.00::numeric, true)$$,
  'the master''s takings are every receipt''s; the corrected one replaced in place, on its document');

-- What no document took in yet, by the place and day whose document would:
-- a line gives out goods from the warehouse it names (from its receipt's
-- outlet when it names none), and the lines of a receipt sent again stayed
-- where they were posted.
select results_eq(
  $$select objekat, dan, baza::text, dokid from rnalog_otvoreni('9M1') order by dan$$,
  $$values ('01'::varchar, '2091-03-06'::date, 'a0000000-0000-0000-0000-000000000001', '011255000002'::varchar),
           ('01', '2091-03-07', 'b0000000-0000-0000-0000-000000000002', '011255000001')$$,
  'the receipts no document holds yet, whole or by their lines');
update kasa_stav set magacin = '02' where kid = '9M1' and baza = 'b0000000-0000-0000-0000-000000000002';
do $$ begin perform login('Replicator', 'Kvartol518'); end $$;
with n as (insert into dokument (kid, objekat, vd, otp_datum) values ('9M1', '02', '955', '2091-03-07')
           returning dokid)
insert into nov select dokid from n;
select is(rnalog_ugost('9M1', (select max(dokid)::text from nov)), 1,
  'the warehouse''s document takes in the receipt whose line gave out its goods');
select is(rnalog_ugost('9M1', (select max(dokid)::text from nov)), 0, 'once');
do $$ begin perform logout(); end $$;
select results_eq(
  $$select (select s.nalog = (select max(dokid) from nov) from kasa_stav s
             where s.kid = '9M1' and s.baza = 'b0000000-0000-0000-0000-000000000002'),
           (select k.nalog is null from kasa_dok k
             where k.kid = '9M1' and k.baza = 'b0000000-0000-0000-0000-000000000002'),
           (select count(*)::int from rnalog_otvoreni('9M1') where objekat = '01')$$,
  $$values (true, true, 2)$$,
  'the line is on the warehouse''s document, the receipt waits for its outlet''s');

-- A row the master cannot take holds back no other: it stays untaken with
-- the reason, and is taken once a good copy of it comes.
insert into replikacija (kid, baza, sema, dokid, owner_stamp, dokument, stavke)
select '9M2', baza, sema, '011255000001', owner_stamp, dokument || '{"kid": "9M2"}',
       case when baza = 'b0000000-0000-0000-0000-000000000002' then '{"sifra": "000011"}'
            else (select jsonb_agg(s || '{"kid": "9M2"}') from jsonb_array_elements(stavke) s) end
  from replikacija where kid = '9M1' and dokid = '011255000001' and sema = 'posl2091';
select is(repl_recv('replikacija'), 1, 'the good row is taken, the bad one is not');
select results_eq(
  $$select baza::text, preuzeto, greska from replikacija where kid = '9M2' order by baza$$,
  $$values ('a0000000-0000-0000-0000-000000000001', true, null::text),
           ('b0000000-0000-0000-0000-000000000002', false, 'Stavke računa 011255000001 nisu niz stavki.')$$,
  'the bad row waits with its reason');
update replikacija set stavke = '[]' where kid = '9M2' and not preuzeto;
select is(repl_recv('replikacija'), 1, 'a good copy of it is taken by the next intake');
select results_eq($$select count(*)::int, bool_and(preuzeto and greska is null) from replikacija where kid = '9M2'$$,
  $$values (2, true)$$, 'and its reason is gone');

-- What is open is the firm's own: another firm's receipts waiting for their
-- documents are neither counted nor posted by this firm's settlement.
select set_eq(
  $$select baza::text, dokid from rnalog_otvoreni('9M2')$$,
  $$values ('a0000000-0000-0000-0000-000000000001', '011255000001'::varchar),
           ('b0000000-0000-0000-0000-000000000002', '011255000001')$$,
  'a firm''s open receipts are its own');
select is_empty($$select * from rnalog_otvoreni('9M3')$$,
  'a firm with nothing to post has nothing open while others do');

-- The reason is the owner's first, the server's own after it; the master's
-- own reasons are the owner's already.
update replikacija set preuzeto = false, dokument = dokument || '{"iznos": 12345678901234}'
 where kid = '9M2' and baza = 'a0000000-0000-0000-0000-000000000001';
update replikacija set preuzeto = false, stavke = '{}'
 where kid = '9M2' and baza = 'b0000000-0000-0000-0000-000000000002';
select is(repl_recv('replikacija'), 0, 'neither is taken');
select results_eq($$select greska from replikacija where kid = '9M2' order by baza$$,
  $$values ('Iznos ili količina veći od onoga što matična baza prima (numeric field overflow)'),
           ('Stavke računa 011255000001 nisu niz stavki.')$$,
  'each reason is in the owner''s words');

select is(oem2ansi('¬ć'), 'ČŠ', 'the master converts DOS texts too');

-- The master's copy takes every step of a receipt the till's table takes.
select set_eq(
  $$select conname, pg_get_constraintdef(oid) from pg_constraint where conrelid = 'public.kasa_dok'::regclass
     and contype = 'c'$$,
  $$select conname, pg_get_constraintdef(oid) from pg_constraint where conrelid = 'posl_obrazac.kasa_dok'::regclass
     and contype = 'c'$$,
  'the master''s receipts are checked as the till''s');

select * from finish();
rollback;
