-- Synchronisation with the master database of the same cluster, reached over
-- the server's own socket. What the test puts on the master it removes again.
begin;
select plan(40);
insert into root.godina (sifra) values (to_char(now(), 'YYYY')) on conflict do nothing;
do $$ begin perform set_config('search_path', 'public, root, funkcije, posl' || to_char(now(), 'YYYY'), true); end $$;

update root.postavka set master_present = true,
  master_host = split_part(current_setting('unix_socket_directories'), ',', 1),
  master_port = current_setting('port')::integer, master_db = 'master',
  master_user = '', master_pass = '', master_cp = 'ANSI';

create temporary table veza as
  select 'host=' || funkcije.veza_vrednost(split_part(current_setting('unix_socket_directories'), ',', 1))
         || ' port=' || current_setting('port') || ' dbname=''master''' as tekst;

do $do$ begin perform dblink_exec((select tekst from veza), $$
  insert into tarife (sifra, naziv, stopa, fp_tarifa, stamp) values ('97', 'Test', 20, '1', '2091-01-02 03:04:05');
  insert into artikli (sifra, orgsifra, naziv, jm, tarifa, cena, status, tip, stamp) values
    ('970001', '970101', 'Čaj', 'Kom', '97', 150, true, '', '2091-01-02 03:04:05'),
    ('970002', '970102', 'Gulaš', 'Kom', '97', 800, true, 'H', '2091-01-02 03:04:06');
  insert into artikli_barkod (sifra, barkod) values ('970001', '8600000970015');
  insert into partneri (sifra, pib, naziv, vlasnik, adresa, mesto, mb, sd, pdv_obv, stamp) values
    ('97001', '197000001', '¬ć d.o.o.', '', 'Ulica', 'Mesto', '', '', 'D', '2091-01-02 03:04:07');
  insert into korisnik (sifra, ime, prezime, username, uid, status, stamp) values
    ('97', 'Test', 'Konobar', 'test97', 4321, true, '2091-01-02 03:04:08');
$$); end $do$;

-- Articles.
insert into artikli (sifra, orgsifra, naziv, tarifa, cena) values ('970009', '970109', 'Staro', '97', 1);
insert into artikli_barkod (sifra, barkod) values ('970009', '8600000970091');
select cmp_ok(repl_recv_artikala(''), '>=', 2, 'articles are received');
select results_eq(
  $$select sifra, orgsifra, naziv, cena, status, tip, stamp from artikli where sifra like '97%' order by sifra$$,
  $$values ('970001'::varchar, '970101'::varchar, 'Čaj'::varchar, 150.00::numeric(14,2), true, ''::varchar, '2091-01-02 03:04:05'::timestamp),
           ('970002', '970102', 'Gulaš', 800.00, true, 'H', '2091-01-02 03:04:06'),
           ('970009', '970109', 'Staro', 1.00, false, '', (select stamp from artikli where sifra = '970009'))$$,
  'articles take the master''s data and time stamps; one the master lacks is kept inactive');
select results_eq($$select barkod from artikli_barkod where sifra like '97%' order by barkod$$,
  $$values ('8600000970015'::varchar)$$, 'barcodes are the master''s');
select results_eq($$select stopa, fp_tarifa from tarife where sifra = '97'$$,
  $$values (20.00::numeric(5,2), '1'::varchar)$$, 'tax rates are received');
select is((select max(stamp) from artikli), '2091-01-02 03:04:06'::timestamp,
  'the newest article time stamp is the master''s');
select is(dblink_get_connections(), null, 'no link is left open');

-- Partners, with the master's texts in the DOS code page.
update root.postavka set master_cp = 'OEM';
select cmp_ok(repl_recv_partnera(), '>=', 1, 'partners are received');
select results_eq($$select naziv, adresa, pdv_obv, stamp from partneri where sifra = '97001'$$,
  $$values ('ČŠ d.o.o.'::varchar, 'Ulica'::varchar, 'D'::varchar, '2091-01-02 03:04:07'::timestamp)$$,
  'partner texts are converted from the DOS code page');
update root.postavka set master_cp = 'ANSI';

-- Users.
insert into korisnik (sifra, ime, uid) values ('9X', 'Otišao', 7);
select cmp_ok(repl_recv_korisnika(), '>=', 1, 'users are received');
select results_eq($$select sifra, username, uid, status from korisnik where sifra in ('97', '9X') order by sifra$$,
  $$values ('97'::varchar, 'test97'::varchar, 4321::numeric(10), true), ('9X', '', 7, false)$$,
  'users take the master''s data; a user the master lacks may no longer log in');

-- The master's version, asked the way the functions reach it.
select results_eq($$select verzija, razlog from funkcije.master_verzija()$$,
  $$values (public.verzija_baze(), null::text)$$, 'the master''s version is read through the settings row');
select is((funkcije.master_verzija(replace((select tekst from veza), 'dbname=''master''', 'dbname=''template1'''))).verzija,
  0, 'a database that records no version gives 0');

-- Receipts.
insert into kasa_dok (kid, objekat, vd, broj, magacin, tip, kasir, iznos, pl_got)
values ('9S1', '001', '255', '000001', '003', 'S', '97', 150, 150);
insert into kasa_stav (kid, dokid, magacin, sifra, tarifa, stopa, kol, cena, iznos)
values ('9S1', '001255000001', '003', '970001', '97', 20, 1, 150, 150);
select is(repl_send_racuna('9S1'), 1, 'the firm''s waiting receipt is sent');
select results_eq($$select repl_stt, repl_stamp = now() from replikacija where kid = '9S1'$$,
  $$values (true, true)$$, 'the queue marks it sent, with the time of sending');
select results_eq(
  $$select * from dblink((select tekst from veza),
      'select dokument->>''dokid'', dokument->>''iznos'', jsonb_array_length(stavke), stavke->0->>''sifra'', dokument ? ''oid'',
              baza, sema
         from replikacija where kid = ''9S1''')
      as m(dokid text, iznos text, stavki int, sifra text, ima_oid boolean, baza uuid, sema text)$$,
  $$values ('001255000001', '150.00', 1, '970001', false, (select id from baza), 'posl' || to_char(now(), 'YYYY'))$$,
  'the master holds the receipt with its lines, by this database''s identity and the year''s schema');
select is(repl_send_racuna('9S1'), 0, 'nothing is sent twice');

-- A receipt's copy replaces the master's when it follows it, whatever the
-- till's clock did in between: summer time's end (02:50 summer, then 02:20
-- winter), a clock a day ahead set right. A copy that does not follow the
-- master's (a till restored from a backup sends the receipt as the backup
-- holds it) leaves the master's copy as it is and is set aside beside it,
-- with the reason.
create function pg_temp.na_matici(dokid text) returns text
language sql as $$
  select string_agg(pl, ', ' order by odbijena) from dblink((select tekst from veza), format(
    'select dokument->>''pl_got'' || ''/'' || (dokument->>''pl_kre''), odbijena, greska from replikacija '
    'where kid = ''9S2'' and dokid = %L', dokid)) as m(pl text, odbijena boolean, greska text)
$$;
-- A receipt paid cash sent by the clock `pre`, its payment corrected to card
-- and sent again by the clock `posle`: the number of sendings.
create function pg_temp.posle_sata(broj text, pre text, posle text) returns integer
language plpgsql as $$
declare
  n integer;
begin
  perform set_config('timezone', pre, true);
  insert into kasa_dok (kid, objekat, vd, broj, tip, iznos, pl_got) values ('9S2', '001', '255', broj, 'S', 10, 10);
  n := repl_send_racuna('9S2');
  perform set_config('timezone', posle, true);
  update kasa_dok set pl_got = 0, pl_kre = 10 where kid = '9S2' and dokid = '001255' || posle_sata.broj;
  return n + repl_send_racuna('9S2');
end $$;
select is(pg_temp.posle_sata('000011', 'UTC-2', 'UTC-1'), 2, 'summer time''s end: sent, and corrected an hour earlier');
select is(pg_temp.posle_sata('000012', 'UTC', 'UTC+24'), 2, 'a clock a day ahead: sent, and corrected once set right');
select results_eq($$values (pg_temp.na_matici('001255000011'), pg_temp.na_matici('001255000012'))$$,
  $$values ('0.00/10.00', '0.00/10.00')$$, 'the master holds each receipt''s last change');
update kasa_dok set pl_got = 10, pl_kre = 0 where kid = '9S2' and dokid = '001255000011';
update replikacija set kopije = kopije[1:1] where kid = '9S2' and dokid = '001255000011';
select is(repl_send_racuna('9S2'), 1, 'a restored till sends the receipt as the backup holds it');
select results_eq($$values (pg_temp.na_matici('001255000011'))$$, $$values ('0.00/10.00, 10.00/0.00')$$,
  'the master keeps its copy and sets the older aside beside it');
select is((select greska from dblink((select tekst from veza),
    'select greska from replikacija where kid = ''9S2'' and odbijena') as m(greska text)),
  'Matična baza ima izmenu ovog računa koju kasa nema (kasa vraćena iz rezervne kopije?): '
  'ova izmena računa nije preuzeta.', 'with the reason');
reset timezone;

-- Failures raise and leave the queue as it was.
insert into kasa_dok (kid, objekat, vd, broj, tip, iznos) values ('9S1', '001', '255', '000002', 'S', 10);
update root.postavka set master_db = 'nepostojeca';
select results_eq($$select verzija, razlog like '%nepostojeca%' from funkcije.master_verzija()$$,
  $$values (null::integer, true)$$, 'a master that cannot be reached gives the reason, not a version');
select throws_ok($$select repl_send_racuna('9S1')$$, '08001', null, 'an unreachable master raises');
select results_eq($$select dokid, repl_stt from replikacija where kid = '9S1' order by dokid$$,
  $$values ('001255000001'::varchar, true), ('001255000002', false)$$,
  'the receipt that was not sent still waits');
select is(dblink_get_connections(), null, 'the failed link is closed');
update root.postavka set master_present = false;
select is((funkcije.master_verzija()).razlog, 'Matična baza nije podešena.', 'nor does one the settings do not name');
select throws_ok($$select repl_recv_korisnika()$$, 'P0001', 'Matična baza nije podešena.',
  'without a master in the settings nothing is tried');

-- Connection values are quoted, so a setting cannot add keywords.
update root.postavka set master_present = true, master_host = 'h', master_port = 5433,
  master_db = 'b d', master_user = 'u', master_pass = 'p''w\ x';
select is(funkcije.master_veza(), $$host='h' port=5433 dbname='b d' user='u' password='p\'w\\ x'$$,
  'the connection text quotes every value');
update root.postavka set master_pass = ' pad ';
select is(funkcije.master_veza(), $$host='h' port=5433 dbname='b d' user='u' password=' pad '$$,
  'the password keeps its blanks');
update root.postavka set master_pass = 'pad       ';
select is(funkcije.master_veza(), $$host='h' port=5433 dbname='b d' user='u' password='pad'$$,
  'an older row padded to the full width is read without the padding');

do $do$ begin perform dblink_exec((select tekst from veza), $$
  delete from tarife where sifra = '97';
  delete from artikli where sifra like '97%';
  delete from artikli_barkod where sifra like '97%';
  delete from partneri where sifra = '97001';
  delete from korisnik where sifra = '97';
  delete from replikacija where kid in ('9S1', '9S2');
$$); end $do$;

-- A master that holds no users and no articles (as it is made, and as this
-- test leaves it), then one whose users lack the administrator: the till
-- keeps its users, its articles and an active administrator.
update root.postavka set master_host = split_part(current_setting('unix_socket_directories'), ',', 1),
  master_port = current_setting('port')::integer, master_db = 'master', master_user = '', master_pass = '';

select is((select n from dblink((select tekst from veza),
             'select (select count(*) from korisnik) + (select count(*) from artikli)') as m(n bigint)),
          0::bigint, 'the master holds no user and no article');

insert into korisnik (sifra, ime, uid, status) values ('000000', 'Admin', 9999, true)
  on conflict (sifra) do update set status = true;
insert into korisnik (sifra, ime, uid, status) values ('9Y', 'Ostaje', 8, true);
insert into artikli (sifra, orgsifra, naziv, tarifa, cena, status) values ('980001', '980101', 'Ostaje', '1', 5, true);

select throws_ok($$select repl_recv_korisnika()$$, 'P0001',
  'Matična baza nema nijednog korisnika: ništa nije promenjeno.', 'users from an empty master are refused');
select results_eq($$select sifra, status from korisnik where sifra in ('000000', '9Y') order by sifra$$,
  $$values ('000000'::varchar, true), ('9Y', true)$$, 'every local user stays active');
select throws_ok($$select repl_recv_artikala('')$$, 'P0001',
  'Matična baza nema nijedan artikal: ništa nije promenjeno.', 'articles from an empty master are refused');
select is((select status from artikli where sifra = '980001'), true, 'the local articles stay active');
select is(dblink_get_connections(), null, 'no link is left open');

-- A master with users but without the administrator, or with him inactive.
do $do$ begin perform dblink_exec((select tekst from veza), $$
  insert into korisnik (sifra, ime, prezime, username, uid, status) values ('96', 'Novi', 'Konobar', 'test96', 96, true);
$$); end $do$;
select is(repl_recv_korisnika(), 1, 'the master''s one user is received');
select results_eq($$select sifra, status from korisnik where sifra in ('000000', '96', '9Y') order by sifra$$,
  $$values ('000000'::varchar, true), ('96', true), ('9Y', false)$$,
  'a user the master lacks is made inactive, the administrator never');
do $do$ begin perform dblink_exec((select tekst from veza), $$
  insert into korisnik (sifra, ime, prezime, username, uid, status) values ('000000', 'Admin', '', 'admin', 1, false);
$$); end $do$;
do $$ begin perform repl_recv_korisnika(); end $$;
select is((select status from korisnik where sifra = '000000'), true,
  'the administrator stays active whatever the master says');

do $do$ begin perform dblink_exec((select tekst from veza), $$
  delete from korisnik where sifra in ('96', '000000');
$$); end $do$;

select * from finish();
rollback;
