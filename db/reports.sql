-- The report templates every till starts with (table izvestaji): the
-- receipt reprints and invoices "RACUN" (kinds S, V, P and the receipt kinds
-- K, L, T), the takings recapitulation "PAZAR" 1, and the sales "PRODAJA" P
-- (sales of a day) and S (the outflow of an outlet or warehouse up to a day,
-- read from the master database). The format is the report engine's JSON
-- (report/README.md); the receipt templates share their page, firm
-- header, line table and totals, put together here from the parts below.
--
-- Every value reaches the statements as a bound parameter. DOKLISTA, the
-- quoted ids of the chosen receipts ('1','2'), and SEMALISTA, the quoted year
-- schema of each in the same order ('posl2026','posl2027'), are taken apart
-- in SQL into pairs, never written into the statement: receipt numbers start
-- again each year, so a list over the year's end reads each receipt in its
-- own year's schema. One receipt (DOKID) is read in the year schema on the
-- search path, which the caller sets to the receipt's.

create temporary table izv_deo (ime text primary key, deo jsonb not null);

insert into izv_deo values
('strana', $j${"width": 210, "height": 297, "margins": {"left": 15, "top": 12, "right": 15, "bottom": 12}}$j$),
('strana_polozena', $j${"width": 297, "height": 210, "margins": {"left": 15, "top": 12, "right": 15, "bottom": 12}}$j$),

-- The seller, top left, after the firm's logo.
('firma', $j$[
  {"x": 0,  "y": 0,  "width": 25, "height": 20, "image": "firma.logo"},
  {"x": 27, "y": 0,  "width": 66, "height": 6, "font": {"size": 12, "bold": true}, "text": "{firma.kli_naziv}"},
  {"x": 27, "y": 6,  "width": 66, "height": 5, "font": {"size": 9}, "text": "{firma.kli_adresa}, {firma.kli_mesto}"},
  {"x": 27, "y": 11, "width": 66, "height": 5, "font": {"size": 9}, "text": "PIB {firma.kli_pib}   MB {firma.kli_mb}"},
  {"x": 27, "y": 16, "width": 66, "height": 5, "font": {"size": 9}, "text": "Tekući račun {firma.kli_tekuci}"},
  {"x": 130, "y": 34, "width": 50, "height": 5, "align": "right", "text": "Strana {page}"}]$j$),

-- The buyer, top right: as typed in the buyer's form, or the partner of the
-- receipt. Dataset "kupac" gives its lines whole, each empty when what it
-- shows is missing, so a document without a buyer prints no buyer block.
('kupac', $j$[
  {"x": 95, "y": 0,  "width": 85, "height": 5, "text": "{kupac.naziv}"},
  {"x": 95, "y": 5,  "width": 85, "height": 5, "text": "{kupac.vlasnik}"},
  {"x": 95, "y": 10, "width": 85, "height": 5, "text": "{kupac.adresa}"},
  {"x": 95, "y": 15, "width": 85, "height": 5, "text": "{kupac.pib}"},
  {"x": 95, "y": 20, "width": 85, "height": 5, "text": "{kupac.isecak}"}]$j$),

('dokument', $j$[
  {"x": 0, "y": 34, "width": 130, "height": 5, "text": "{dok.vrsta}   {dok.vreme}   {dok.kasir}"}]$j$),

('prenos', $j${"height": 8, "items": [
  {"x": 100, "y": 2, "width": 80, "height": 5, "align": "right", "font": {"size": 9},
   "text": "Prenos {sum(iznos)|9,999,999.99}"}]}$j$),

-- The totals, with the firm's stamp.
('porez', $j$[
  {"x": 50,  "y": 2,  "width": 40, "height": 20, "image": "firma.pecat"},
  {"x": 0,   "y": 3,  "width": 48, "height": 5, "text": "Broj stavki: {count()}"},
  {"x": 100, "y": 3,  "width": 50, "height": 5, "text": "Osnovica:"},
  {"x": 150, "y": 3,  "width": 30, "height": 5, "align": "right", "text": "{porez.osnovica|9,999,999.99}"},
  {"x": 100, "y": 8,  "width": 50, "height": 5, "text": "PDV:"},
  {"x": 150, "y": 8,  "width": 30, "height": 5, "align": "right", "text": "{porez.pdv|9,999,999.99}"},
  {"x": 100, "y": 14, "width": 50, "height": 6, "font": {"bold": true}, "text": "UKUPNO:"},
  {"x": 150, "y": 14, "width": 30, "height": 6, "align": "right", "font": {"bold": true},
   "text": "{sum(iznos)|9,999,999.99}"}]$j$);

-- The columns of the tables the reports print: where each stands, its
-- heading and what it shows.
create temporary table izv_kolona (
  tabela text, rb integer, x numeric, sirina numeric, desno boolean, naslov text, polje text,
  primary key (tabela, rb));

insert into izv_kolona values
('stavke', 1,   0, 10, true,  'R.br.',    '{rb}'),
('stavke', 2,  12, 18, false, 'Šifra',    '{sifra}'),
('stavke', 3,  32, 68, false, 'Naziv',    '{naziv}'),
('stavke', 4, 100, 10, false, 'JM',       '{jm}'),
('stavke', 5, 110, 22, true,  'Količina', '{kol|99,999.999}'),
('stavke', 6, 132, 24, true,  'Cena',     '{cena|9,999,999.99}'),
('stavke', 7, 156, 24, true,  'Iznos',    '{iznos|9,999,999.99}'),
('racuni',  1,   0, 28, false, 'Račun',     '{oznaka}'),
('racuni',  2,  28, 28, false, 'Vreme',     '{vreme}'),
('racuni',  3,  56, 25, false, 'Vrsta',     '{vrsta}'),
('racuni',  4,  81, 21, true,  'Gotovina',  '{pl_got|999,999.99}'),
('racuni',  5, 102, 21, true,  'Ček',       '{pl_cek|999,999.99}'),
('racuni',  6, 123, 21, true,  'Kartica',   '{pl_kre|999,999.99}'),
('racuni',  7, 144, 21, true,  'Vaučer',    '{vaucer|999,999.99}'),
('racuni',  8, 165, 21, true,  'Virman',    '{virman|999,999.99}'),
('racuni',  9, 186, 21, true,  'Rač. kuće', '{kuce|999,999.99}'),
('racuni', 10, 207, 21, true,  'T. obrok',  '{obrok|999,999.99}'),
('racuni', 11, 228, 18, true,  'Ostalo',    '{ostalo|999,999.99}'),
('racuni', 12, 246, 21, true,  'Iznos',     '{iznos|9,999,999.99}'),
('prodaja', 1,   0, 20, false, 'Šifra',    '{sifra}'),
('prodaja', 2,  22, 78, false, 'Naziv',    '{naziv}'),
('prodaja', 3, 100, 10, false, 'JM',       '{jm}'),
('prodaja', 4, 110, 22, true,  'Količina', '{kol|99,999.999}'),
('prodaja', 5, 132, 24, true,  'Cena',     '{cena|9,999,999.99}'),
('prodaja', 6, 156, 24, true,  'Iznos',    '{iznos|9,999,999.99}');

-- One item per column of table $1, $3 points high, at height $2 of its band:
-- the headings in bold, or (without a height) the fields of a detail line.
create function pg_temp.izv_kolone(text, numeric, numeric) returns jsonb
language sql as $$
  select jsonb_agg(jsonb_build_object(
           'x', x, 'y', coalesce($2, 0), 'width', sirina, 'height', 5,
           'align', case when desno then 'right' else 'left' end,
           'font', jsonb_build_object('size', $3, 'bold', $2 is not null),
           'text', case when $2 is null then polje else naslov end) order by rb)
    from izv_kolona where tabela = $1
$$;

-- The detail band over dataset $1, one line a row, in the columns of table $1.
create function pg_temp.izv_red(text, numeric) returns jsonb
language sql as $$
  select jsonb_build_object('dataset', $1, 'height', 5, 'items', pg_temp.izv_kolone($1, null, $2))
$$;

-- Statements; #FILTER# stands for the receipt or the list of receipts, #DOK#
-- and #STAV# for the headers and lines they are read from, each row with its
-- year schema (sema).
create temporary table izv_sql (ime text primary key, upit text not null);

insert into izv_sql values
-- Older versions stored the settings' texts padded to the columns' widths.
('firma',
 'select rtrim(p.kli_naziv) as kli_naziv, rtrim(p.kli_adresa) as kli_adresa, rtrim(p.kli_mesto) as kli_mesto, '
 'rtrim(p.kli_pib) as kli_pib, rtrim(p.kli_mb) as kli_mb, rtrim(p.kli_tekuci) as kli_tekuci, '
 '(select logo from postavka_img limit 1) as logo, (select pecat from postavka_img limit 1) as pecat '
 'from postavka p'),
('dok',
 'select d.objekat || ''-'' || d.vd || ''-'' || d.broj as oznaka, to_char(d.datum, ''DD.MM.YYYY HH24:MI'') as vreme, '
 'coalesce(t.naziv, d.tip) as vrsta, trim(coalesce(k.ime, '''') || '' '' || coalesce(k.prezime, '''')) as kasir, '
 'd.pl_ost, case when d.fp_ceka > 0 then '' (čeka potvrdu fiskalnog uređaja)'' else '''' end as stanje '
 'from kasa_dok d left join tipovi t on t.sifra = d.tip left join korisnik k on k.sifra = d.kasir '
 'where d.kid = :KLIJENT and d.dokid = :DOKID'),
('dok_lista',
 'select to_char(min(d.datum), ''DD.MM.YYYY'') || '' - '' || to_char(max(d.datum), ''DD.MM.YYYY'') as vreme, '
 '''Računi '' || string_agg(d.objekat || ''-'' || d.vd || ''-'' || d.broj, '', '' order by d.sema, d.dokid) as vrsta, '
 ''''' as kasir, '
 'case when bool_or(d.fp_ceka > 0) then '' (čeka potvrdu fiskalnog uređaja)'' else '''' end as stanje '
 'from #DOK# d where d.kid = :KLIJENT and #FILTER#'),
-- The buyer's lines from his parts (#KUPAC#), as dataset "kupac" prints them.
('kupac',
 'select ''Kupac: '' || nullif(k.naziv, '''') as naziv, nullif(k.vlasnik, '''') as vlasnik, '
 'nullif(concat_ws('', '', nullif(k.adresa, ''''), nullif(k.mesto, '''')), '''') as adresa, '
 'nullif(concat_ws(''   '', ''PIB '' || nullif(k.pib, ''''), ''MB '' || nullif(k.mb, '''')), '''') as pib, '
 '''Fiskalni isečak '' || nullif(k.isecak, '''') as isecak '
 'from (#KUPAC#) k'),
('kupac_partner',
 'select p.naziv, p.vlasnik, p.adresa, p.mesto, p.pib, p.mb, null::text as isecak '
 'from #DOK# d join partneri p on p.sifra = d.partner where d.kid = :KLIJENT and #FILTER# order by d.sema, d.dokid'),
('kupac_unet',
 'select cast(:NAZIV as text) as naziv, cast(:VLASNIK as text) as vlasnik, cast(:ADRESA as text) as adresa, '
 'cast(:MESTO as text) as mesto, cast(:PIB as text) as pib, null::text as mb, '
 'trim(cast(:ISECAK as text)) as isecak'),
-- The lines, with the article's own code.
('stavke',
 'select row_number() over (order by s.sema, s.dokid, s.dokstav) as rb, coalesce(a.orgsifra, s.sifra) as sifra, '
 'coalesce(a.naziv, s.sifra) as naziv, '
 'coalesce(a.jm, '''') as jm, s.kol, s.cena, s.iznos '
 'from #STAV# s left join artikli a on a.sifra = s.sifra '
 'where s.kid = :KLIJENT and #FILTER# order by s.sema, s.dokid, s.dokstav'),
-- The tax as the receipt and the fiscal device reckon it: for each receipt
-- and each rate its lines were sold at (the rate stored on the line, whatever
-- the tax class's rate is today), the tax in the rate's total, rounded once.
('porez',
 'select sum(x.iznos) - sum(x.pdv) as osnovica, sum(x.pdv) as pdv from ('
 'select sum(s.iznos) as iznos, round(sum(s.iznos) * s.stopa / (100 + s.stopa), 2) as pdv '
 'from #STAV# s '
 'where s.kid = :KLIJENT and #FILTER# group by s.sema, s.dokid, s.stopa) x');

-- The list's receipts as pairs (year schema, id), DOKLISTA and SEMALISTA
-- read side by side.
create function pg_temp.izv_parovi() returns text
language sql as $$
  select 'select * from unnest(string_to_array(replace(:SEMALISTA, '''''''', ''''), '',''), '
         'string_to_array(replace(:DOKLISTA, '''''''', ''''), '',''))'
$$;

-- The filters: one receipt, or the receipts of the list. Each gives its
-- condition on the headers (d) and on the lines (s), and where they are read:
-- one receipt from the year schema on the search path (its sema left empty),
-- a list from every year's, each receipt by its year schema and id.
create temporary table izv_filter (
  ime text primary key, d text not null, s text not null, dok text not null, stav text not null);
insert into izv_filter values
('racun', 'd.dokid = :DOKID', 's.dokid = :DOKID',
          '(select null::varchar as sema, t.* from kasa_dok t)', '(select null::varchar as sema, t.* from kasa_stav t)'),
('lista', '(d.sema, d.dokid) in (' || pg_temp.izv_parovi() || ')', '(s.sema, s.dokid) in (' || pg_temp.izv_parovi() || ')',
          'kasa_dok_godine', 'kasa_stav_godine');

create function pg_temp.izv_deo(text) returns jsonb
language sql as $$ select deo from izv_deo where ime = $1 $$;

-- A statement with its filter, as a dataset.
create function pg_temp.izv_upit(text, text) returns jsonb
language sql as $$ select jsonb_build_object('sql', replace(upit, '#FILTER#', $2)) from izv_sql where ime = $1 $$;

-- Statement $1 over filter $2: its condition on the headers (alias $3 'd')
-- or on the lines ('s'), and the tables it reads them from.
create function pg_temp.izv_izvor(text, text, text) returns text
language sql as $$
  select replace(replace(replace(i.upit, '#FILTER#', case $3 when 'd' then f.d else f.s end),
                         '#DOK#', f.dok), '#STAV#', f.stav)
    from izv_sql i, izv_filter f where i.ime = $1 and f.ime = $2
$$;

-- A receipt template: the shared parts with its title, buyer and statements.
-- A receipt that still waits for the fiscal device says so in the title.
create function pg_temp.izv_racun(text, jsonb, jsonb) returns text
language sql as $$
  select jsonb_pretty(jsonb_build_object(
    'page', pg_temp.izv_deo('strana'),
    'datasets', $3,
    'bands', jsonb_build_object(
      'pageHeader', jsonb_build_object('height', 48, 'items',
        pg_temp.izv_deo('firma') || $2 || jsonb_build_array(jsonb_build_object(
          'x', 0, 'y', 25, 'width', 180, 'height', 8, 'align', 'center',
          'font', jsonb_build_object('size', 14, 'bold', true), 'text', $1 || '{dok.stanje}'))
        || pg_temp.izv_deo('dokument') || pg_temp.izv_kolone('stavke', 42, 9)),
      'detail', pg_temp.izv_red('stavke', 9),
      'pageFooter', pg_temp.izv_deo('prenos'),
      'summary', jsonb_build_object('height', 22, 'items', pg_temp.izv_deo('porez')))))
$$;

-- The datasets of a receipt template: filter $1, heading statement $2 and
-- the buyer's source $3 (kupac_partner or kupac_unet; null: no buyer).
create function pg_temp.izv_datasets(text, text, text) returns jsonb
language sql as $$
  select jsonb_build_object(
      'firma', pg_temp.izv_upit('firma', ''),
      'dok', jsonb_build_object('sql', pg_temp.izv_izvor($2, $1, 'd')),
      'stavke', jsonb_build_object('sql', pg_temp.izv_izvor('stavke', $1, 's')),
      'porez', jsonb_build_object('sql', pg_temp.izv_izvor('porez', $1, 's')))
    || case when $3 is null then '{}'::jsonb
            else jsonb_build_object('kupac', jsonb_build_object('sql',
                   replace((select upit from izv_sql where ime = 'kupac'), '#KUPAC#', pg_temp.izv_izvor($3, $1, 'd'))))
       end
$$;

insert into root.izvestaji (sifra, tip, naziv, sadrzaj) values
('RACUN', 'S', 'Račun',
 pg_temp.izv_racun('RAČUN {dok.oznaka}', pg_temp.izv_deo('kupac'), pg_temp.izv_datasets('racun', 'dok', 'kupac_unet'))),
('RACUN', 'V', 'Faktura',
 pg_temp.izv_racun('FAKTURA {dok.oznaka}',
                   pg_temp.izv_deo('kupac') || $j$[
                     {"x": 95, "y": 20, "width": 85, "height": 5, "font": {"bold": true},
                      "text": "Virmanom: {dok.pl_ost|9,999,999.99}"}]$j$,
                   pg_temp.izv_datasets('racun', 'dok', 'kupac_partner'))),
('RACUN', 'P', 'Zbirni račun',
 pg_temp.izv_racun('ZBIRNI RAČUN', pg_temp.izv_deo('kupac'),
                   pg_temp.izv_datasets('lista', 'dok_lista', 'kupac_partner')));

insert into root.izvestaji (sifra, tip, naziv, sadrzaj)
select 'RACUN', v.tip, v.naziv,
       pg_temp.izv_racun('RAČUN {dok.oznaka}', '[]', pg_temp.izv_datasets('racun', 'dok', null))
  from (values ('K', 'Račun na teret kuće'), ('L', 'Račun za topli obrok'), ('T', 'Storno račun')) v(tip, naziv);

-- The takings of the chosen receipts, one line per receipt, with the
-- period of the review's filter, on a landscape page. The rest of a payment
-- (pl_ost) goes under the heading of what it is by the receipt's kind:
-- vouchers of cash receipts, bank transfers, house accounts, meal vouchers,
-- and any other kind under "Ostalo"; the payment columns add up to "Iznos".
insert into root.izvestaji (sifra, tip, naziv, sadrzaj) values
('PAZAR', '1', 'Rekapitulacija pazara', jsonb_pretty(jsonb_build_object(
  'page', pg_temp.izv_deo('strana_polozena'),
  'datasets', jsonb_build_object(
    'firma', pg_temp.izv_upit('firma', ''),
    'racuni', jsonb_build_object('sql',
      'select d.objekat || ''-'' || d.vd || ''-'' || d.broj as oznaka, '
      'to_char(d.datum, ''DD.MM.YYYY HH24:MI'') as vreme, '
      'coalesce(t.naziv, d.tip) as vrsta, d.pl_got, d.pl_cek, d.pl_kre, '
      'case when d.tip = ''S'' then d.pl_ost else 0 end as vaucer, '
      'case when d.tip = ''V'' then d.pl_ost else 0 end as virman, '
      'case when d.tip = ''K'' then d.pl_ost else 0 end as kuce, '
      'case when d.tip = ''L'' then d.pl_ost else 0 end as obrok, '
      'case when coalesce(d.tip, '''') in (''S'', ''V'', ''K'', ''L'') then 0 else d.pl_ost end as ostalo, d.iznos '
      'from kasa_dok_godine d left join tipovi t on t.sifra = d.tip '
      'where d.kid = :KLIJENT and ' || (select d from izv_filter where ime = 'lista') ||
      ' order by d.datum, d.sema, d.dokid')),
  'bands', jsonb_build_object(
    'pageHeader', jsonb_build_object('height', 30, 'items', $j$[
      {"x": 0, "y": 0, "width": 200, "height": 6, "font": {"size": 12, "bold": true}, "text": "{firma.kli_naziv}"},
      {"x": 217, "y": 0, "width": 50, "height": 5, "align": "right", "text": "Strana {page}"},
      {"x": 0, "y": 8, "width": 267, "height": 8, "align": "center", "font": {"size": 14, "bold": true},
       "text": "REKAPITULACIJA PAZARA"},
      {"x": 0, "y": 16, "width": 267, "height": 5, "align": "center", "text": "Period {:STAMPOD} - {:STAMPDO}"}
      ]$j$::jsonb || pg_temp.izv_kolone('racuni', 24, 8)),
    'detail', pg_temp.izv_red('racuni', 8),
    'pageFooter', pg_temp.izv_deo('prenos'),
    -- The count, and the sum of every amount column under it.
    'summary', jsonb_build_object('height', 12, 'items',
      $j$[{"x": 0, "y": 3, "width": 56, "height": 6, "font": {"size": 8, "bold": true},
           "text": "Ukupno računa: {count()}"}]$j$::jsonb
      || (select jsonb_agg(k || jsonb_build_object('y', 3, 'height', 6, 'font', '{"size": 8, "bold": true}'::jsonb,
                                                  'text', regexp_replace(k->>'text', '^[{](\w+)', '{sum(\1)')))
            from jsonb_array_elements(pg_temp.izv_kolone('racuni', null, 8)) k
           where k->>'align' = 'right'))))));

-- Sales by article: of the day on the till (P), or out of an outlet or a
-- warehouse up to the day on the master database (S), whose receipt tables
-- have the till's names; $3 ties a line to its header (on the master by the
-- till database, the year schema and the receipt's own identity as well as
-- the id), $4 is where they are read: on the till every year's schema, a
-- receipt taken by the day it was made, not by the year that stored it (a
-- table of 31.12 paid after midnight, sales of a program running through
-- it). A line's magacin is the outlet it was sold in; a header's objekat
-- is the till's code, which tills of other outlets may share, so it never
-- chooses the outlet.
create function pg_temp.izv_prodaja(text, text, text, text default 'kasa_stav s join kasa_dok d') returns text
language sql as $$
  select jsonb_pretty(jsonb_build_object(
    'page', pg_temp.izv_deo('strana'),
    'datasets', jsonb_build_object(
      'dan', jsonb_build_object('sql', 'select to_char(cast(:DATUM as date), ''DD.MM.YYYY'') as dan'),
      'prodaja', jsonb_build_object('sql',
        'select s.sifra, coalesce(a.naziv, s.sifra) as naziv, coalesce(a.jm, '''') as jm, sum(s.kol) as kol, '
        'round(sum(s.iznos) / nullif(sum(s.kol), 0), 2) as cena, sum(s.iznos) as iznos '
        'from ' || $4 || ' on ' || $3 || ' '
        'left join artikli a on a.sifra = s.sifra '
        'where s.kid = :KLIJENT and d.vd = ''255'' and ' || $2 ||
        ' group by s.sifra, a.naziv, a.jm order by s.sifra')),
    'bands', jsonb_build_object(
      'pageHeader', jsonb_build_object('height', 24, 'items',
        jsonb_build_array(
          jsonb_build_object('x', 130, 'y', 0, 'width', 50, 'height', 5, 'align', 'right', 'text', 'Strana {page}'),
          jsonb_build_object('x', 0, 'y', 7, 'width', 180, 'height', 8, 'align', 'center',
                             'font', jsonb_build_object('size', 14, 'bold', true), 'text', $1))
        || pg_temp.izv_kolone('prodaja', 18, 9)),
      'detail', pg_temp.izv_red('prodaja', 9),
      'pageFooter', pg_temp.izv_deo('prenos'),
      'summary', $j${"height": 12, "items": [
        {"x": 0,   "y": 3, "width": 80, "height": 6, "font": {"bold": true}, "text": "Artikala: {count()}"},
        {"x": 100, "y": 3, "width": 50, "height": 6, "font": {"bold": true}, "text": "UKUPNO:"},
        {"x": 150, "y": 3, "width": 30, "height": 6, "align": "right", "font": {"bold": true},
         "text": "{sum(iznos)|9,999,999.99}"}]}$j$::jsonb)))
$$;

insert into root.izvestaji (sifra, tip, naziv, sadrzaj) values
('PRODAJA', 'P', 'Prodaja na dan',
 pg_temp.izv_prodaja('PRODAJA NA DAN {dan.dan}',
                     'd.datum >= cast(:DATUM as date) and d.datum < cast(:DATUM as date) + 1',
                     'd.sema = s.sema and d.kid = s.kid and d.dokid = s.dokid',
                     'kasa_stav_godine s join kasa_dok_godine d')),
('PRODAJA', 'S', 'Stanje na dan',
 pg_temp.izv_prodaja('IZLAZ DO DANA {dan.dan}, OBJEKAT {:OBJEKAT}',
                     's.magacin = :OBJEKAT and d.datum < cast(:DATUM as date) + 1',
                     'd.kid = s.kid and d.baza = s.baza and d.sema = s.sema and d.dokid = s.dokid and d.ident = s.ident'));

drop function pg_temp.izv_prodaja(text, text, text, text);
drop function pg_temp.izv_datasets(text, text, text);
drop function pg_temp.izv_racun(text, jsonb, jsonb);
drop function pg_temp.izv_red(text, numeric);
drop function pg_temp.izv_kolone(text, numeric, numeric);
drop function pg_temp.izv_izvor(text, text, text);
drop function pg_temp.izv_upit(text, text);
drop function pg_temp.izv_parovi();
drop function pg_temp.izv_deo(text);
drop table izv_filter;
drop table izv_sql;
drop table izv_kolona;
drop table izv_deo;
