-- Article search by code, name pattern, barcode and scale prefix; small
-- text functions.
begin;
select plan(14);

insert into tarife (sifra, naziv, stopa, fp_tarifa) values ('T1', 'Opšta', 20, '1');
insert into artikli (sifra, orgsifra, naziv, jm, tarifa, cena, status, tip) values
  ('900001', '900101', 'Šljivovica 0,03', 'Kom', 'T1', 180, true, ''),
  ('900002', '900102', 'Šopska salata',   'Kom', 'T1', 390, true, 'H'),
  ('900003', '900103', 'Pršuta',          'kg',  'T9', 3200, true, 'H'),
  ('900004', '900104', 'Stari sok',       'Kom', 'T1', 99, false, '');
insert into artikli_barkod (sifra, barkod) values ('900001', '8600000900017'), ('900003', '2900003'),
  ('900004', '8600000900048');

select results_eq(
  $$select * from art_search('900101', '*', '*', '*')$$,
  $$values ('900101'::varchar, 'Šljivovica 0,03'::varchar, 'Kom'::varchar, 180.00::numeric,
            '900001'::varchar, 'T1'::varchar, 20.00::numeric)$$,
  'by shown code: sifra is the shown code, id the internal key, with the rate of the tax group');

create temporary table slucaj (opis text, sifra text, naziv text, barkod text, vaga text, ocekivano text[]);
insert into slucaj values
  ('name from its start, any case',           '*', 'ŠOP%', '*', '*', '{900102}'),
  ('name anywhere',                           '*', '%SALATA%', '*', '*', '{900102}'),
  ('name typed without diacritics',           '*', 'SLJ%', '*', '*', '{900101}'),
  ('name pattern matching several',           '*', 'Š%', '*', '*', '{900101,900102}'),
  ('barcode',                                 '*', '*', '8600000900017', '*', '{900101}'),
  ('scale prefix, with the label as barcode', '*', '*', '2900003012345', '2900003', '{900103}'),
  ('inactive article is not sold',            '900104', '*', '8600000900048', '*', '{}'),
  ('unknown code',                            '999999', '*', '*', '*', '{}'),
  ('all arguments unused',                    '*', '*', '*', '*', '{}'),
  ('null counts as unused',                   null, null, null, null, '{}');

select is(
  (select coalesce(array_agg(a.sifra::text order by a.sifra), '{}')
     from art_search(s.sifra, s.naziv, s.barkod, s.vaga) a where a.id like '9000%'),
  s.ocekivano, s.opis)
  from slucaj s order by s.opis;

select results_eq($$select stopa from art_search('900103', '*', '*', '*')$$, $$values (0::numeric)$$,
  'an article whose tax group is unknown has rate 0');

select results_eq(
  $$values (numformat(1.5, 3), numformat(2, 0), numformat(-0.125, 2), numformat(12.3456, 2))$$,
  $$values ('1.500', '2', '-0.13', '12.35')$$,
  'numformat writes the number with the given decimals, rounding half away from zero');

select is(oem2ansi('ćŃ¬Ź¦çĐź†§ Beograd'), 'ŠĐČĆŽšđčćž Beograd',
  'oem2ansi turns DOS Latin-2 letters into their own, leaving ASCII');

select * from finish();
rollback;
