-- A small demo restaurant to sell in at once: settings with the simulated
-- fiscal device and no slip printer, two zones with their tables, an
-- administrator (password 9999) and three waiters (1111, 2222, 3333), VAT
-- rates, articles on the article panel and a few partners. The driver lists
-- and grid colours come with every database (catalogues.sql).

set search_path to public, root, funkcije;

insert into root.godina (sifra)
select to_char(now(), 'YYYY')
 where not exists (select 1 from root.godina where sifra = to_char(now(), 'YYYY'));

update root.postavka set
  kli_sifra = '001', kli_naziv = 'Ugostiteljstvo Lipa d.o.o.', kli_adresa = 'Cara Dušana 12',
  kli_mesto = 'Novi Sad', kli_pib = '100000001', kli_mb = '20000001', kli_sd = '5610',
  kli_obveznik = true, kli_tekuci = '160-0000000000001-00',
  obj_sifra = '001', obj_naziv = 'Restoran Lipa', obj_adresa = 'Cara Dušana 12',
  obj_mesto = 'Novi Sad', obj_maska = '001XX',
  pos_sifra = '001', pos_cp_latin = true, pos_driver = 'FpTest', pos_type = 'FILE',
  pos_file = '', pos_ip = '', pos_port = 0, pos_speed = 0,
  nfp_driver = 'NfNoPrinter', nfp_type = 'LPT', nfp_port = 1, nfp_speed = 9600,
  master_present = false, master_search = false, master_persist = false,
  master_verzija = '2.000     ', master_cp = 'ANSI', stamp = now();

insert into public.korisnik (sifra, ime, prezime, username, jmbg, lkbr, uid, status) values
  ('000000', 'Admin',  'Sistema',  'admin',  '', '', 9999, true),
  ('01',     'Marko',  'Petrović', 'marko',  '', '', 1111, true),
  ('02',     'Jelena', 'Ilić',     'jelena', '', '', 2222, true),
  ('03',     'Stefan', 'Đorđević', 'stefan', '', '', 3333, true);

insert into public.tarife (sifra, naziv, stopa, fp_tarifa) values
  ('1', 'Opšta stopa PDV', 20, '1'),
  ('2', 'Posebna stopa PDV', 10, '2'),
  ('3', 'Oslobođeno PDV', 0, '0');

insert into public.partneri (sifra, pib, naziv, vlasnik, adresa, mesto, mb, sd, pdv_obv) values
  ('00101', '100000101', 'Tehnomarket d.o.o.',   'Ana Kovač',    'Bulevar oslobođenja 5', 'Novi Sad', '20000101', '4741', 'D'),
  ('00102', '100000102', 'Građevina Sever a.d.', 'Nikola Babić', 'Futoška 40',            'Novi Sad', '20000102', '4120', 'D'),
  ('00103', '100000103', 'Knjigovodstvo Zbir',   'Vesna Lukić',  'Zmaj Jovina 3',         'Novi Sad', '20000103', '6920', 'N'),
  ('00104', '100000104', 'Opština Primer',       '',             'Trg slobode 1',         'Novi Sad', '20000104', '8411', 'N');

-- Articles: internal key, shown code, name, unit, tax rate, price, kind
-- ('H' kitchen), and their place on the article panel (group, category,
-- position).
create temporary table demo_artikli (
  sifra varchar(6), orgsifra varchar(6), naziv varchar(40), jm varchar(3), tarifa varchar(2),
  cena numeric(14,2), tip varchar(1), grupa varchar(2), kategorija varchar(2), mesto varchar(2)
);
insert into demo_artikli values
  ('000001', '000101', 'Proja sa sirom',        'Kom', '1',  220, 'H', '11', '11', '11'),
  ('000002', '000102', 'Pršuta',                'kg',  '1', 3200, 'H', '11', '11', '12'),
  ('000003', '000103', 'Kajmak',                'kg',  '1', 1800, 'H', '11', '11', '13'),
  ('000004', '000104', 'Sremska kobasica',      'Kom', '1',  480, 'H', '11', '11', '14'),
  ('000005', '000105', 'Pohovani kačkavalj',    'Kom', '1',  520, 'H', '11', '11', '15'),
  ('000006', '000106', 'Riblja čorba',          'Kom', '1',  390, 'H', '11', '11', '21'),
  ('000007', '000111', 'Karađorđeva šnicla',    'Kom', '1', 1150, 'H', '11', '12', '11'),
  ('000008', '000112', 'Sarma',                 'Kom', '1',  790, 'H', '11', '12', '12'),
  ('000009', '000113', 'Pasulj sa kobasicom',   'Kom', '1',  620, 'H', '11', '12', '13'),
  ('000010', '000114', 'Bečka šnicla',          'Kom', '1', 1050, 'H', '11', '12', '14'),
  ('000011', '000115', 'Pastrmka na žaru',      'Kom', '1', 1250, 'H', '11', '12', '15'),
  ('000012', '000116', 'Punjene paprike',       'Kom', '1',  760, 'H', '11', '12', '21'),
  ('000013', '000121', 'Ćevapi 10 kom',         'Kom', '1',  890, 'H', '11', '13', '11'),
  ('000014', '000122', 'Pljeskavica',           'Kom', '1',  820, 'H', '11', '13', '12'),
  ('000015', '000123', 'Vešalica',              'Kom', '1',  950, 'H', '11', '13', '13'),
  ('000016', '000124', 'Mešano meso',           'kg',  '1', 2900, 'H', '11', '13', '14'),
  ('000017', '000125', 'Piletina na žaru',      'Kom', '1',  780, 'H', '11', '13', '15'),
  ('000018', '000131', 'Šopska salata',         'Kom', '1',  390, 'H', '11', '14', '11'),
  ('000019', '000132', 'Srpska salata',         'Kom', '1',  350, 'H', '11', '14', '12'),
  ('000020', '000133', 'Kupus salata',          'Kom', '1',  250, 'H', '11', '14', '13'),
  ('000021', '000134', 'Urnebes',               'Kom', '1',  320, 'H', '11', '14', '14'),
  ('000022', '000141', 'Palačinke sa eurokremom','Kom', '1', 350, 'H', '11', '15', '11'),
  ('000023', '000142', 'Baklava',               'Kom', '1',  280, 'H', '11', '15', '12'),
  ('000024', '000143', 'Tufahija',              'Kom', '1',  300, 'H', '11', '15', '13'),
  ('000025', '000144', 'Krempita',              'Kom', '1',  290, 'H', '11', '15', '14'),
  ('000026', '000201', 'Kola 0,25',             'Kom', '1',  250, '',  '12', '11', '11'),
  ('000027', '000202', 'Oranžada 0,25',         'Kom', '1',  250, '',  '12', '11', '12'),
  ('000028', '000203', 'Sok od pomorandže',     'Kom', '1',  280, '',  '12', '11', '13'),
  ('000029', '000204', 'Sok od jabuke',         'Kom', '1',  260, '',  '12', '11', '14'),
  ('000030', '000205', 'Limunada',              'Kom', '1',  290, '',  '12', '11', '15'),
  ('000031', '000206', 'Ceđena pomorandža',     'Kom', '1',  390, '',  '12', '11', '21'),
  ('000032', '000211', 'Kisela voda 0,33',      'Kom', '1',  190, '',  '12', '12', '11'),
  ('000033', '000212', 'Negazirana voda 0,33',  'Kom', '1',  180, '',  '12', '12', '12'),
  ('000034', '000213', 'Kisela voda 1l',        'Kom', '1',  320, '',  '12', '12', '13'),
  ('000035', '000214', 'Negazirana voda 1l',    'Kom', '1',  300, '',  '12', '12', '14'),
  ('000036', '000301', 'Točeno pivo 0,5',       'Kom', '1',  290, '',  '13', '11', '11'),
  ('000037', '000302', 'Točeno pivo 0,3',       'Kom', '1',  220, '',  '13', '11', '12'),
  ('000038', '000303', 'Flaširano pivo 0,33',   'Kom', '1',  260, '',  '13', '11', '13'),
  ('000039', '000304', 'Tamno pivo 0,5',        'Kom', '1',  340, '',  '13', '11', '14'),
  ('000040', '000311', 'Belo vino 0,2',         'Kom', '1',  320, '',  '13', '12', '11'),
  ('000041', '000312', 'Crno vino 0,2',         'Kom', '1',  340, '',  '13', '12', '12'),
  ('000042', '000313', 'Rose 0,2',              'Kom', '1',  330, '',  '13', '12', '13'),
  ('000043', '000314', 'Bermet 0,1',            'Kom', '1',  280, '',  '13', '12', '14'),
  ('000044', '000315', 'Belo vino 0,75 flaša',  'Kom', '1', 1900, '',  '13', '12', '15'),
  ('000045', '000321', 'Šljivovica 0,03',       'Kom', '1',  180, '',  '13', '13', '11'),
  ('000046', '000322', 'Viljamovka 0,03',       'Kom', '1',  220, '',  '13', '13', '12'),
  ('000047', '000323', 'Kajsijevača 0,03',      'Kom', '1',  210, '',  '13', '13', '13'),
  ('000048', '000324', 'Loza 0,03',             'Kom', '1',  170, '',  '13', '13', '14'),
  ('000049', '000325', 'Vinjak 0,03',           'Kom', '1',  160, '',  '13', '13', '15'),
  ('000050', '000326', 'Viski 0,03',            'Kom', '1',  350, '',  '13', '13', '21'),
  ('000051', '000401', 'Espreso',               'Kom', '1',  180, '',  '14', '11', '11'),
  ('000052', '000402', 'Espreso sa mlekom',     'Kom', '1',  200, '',  '14', '11', '12'),
  ('000053', '000403', 'Kapućino',              'Kom', '1',  230, '',  '14', '11', '13'),
  ('000054', '000404', 'Domaća kafa',           'Kom', '1',  160, '',  '14', '11', '14'),
  ('000055', '000405', 'Nes kafa',              'Kom', '1',  250, '',  '14', '11', '15'),
  ('000056', '000411', 'Čaj od nane',           'Kom', '1',  170, '',  '14', '12', '11'),
  ('000057', '000412', 'Čaj od kamilice',       'Kom', '1',  170, '',  '14', '12', '12'),
  ('000058', '000413', 'Zeleni čaj',            'Kom', '1',  190, '',  '14', '12', '13'),
  ('000059', '000414', 'Topla čokolada',        'Kom', '1',  260, '',  '14', '12', '14'),
  ('000060', '000415', 'Kuvano vino',           'Kom', '2',  280, '',  '14', '12', '15');

insert into public.artikli (sifra, orgsifra, naziv, jm, tarifa, cena, status, tip)
select sifra, orgsifra, naziv, jm, tarifa, cena, true, tip from demo_artikli order by sifra;

insert into public.grupa (sifra, naziv) values
  ('11', 'Hrana'), ('12', 'Bezalkoholna pića'), ('13', 'Alkoholna pića'), ('14', 'Topli napici');

insert into public.grupa_kat (grupa, sifra, naziv) values
  ('11', '11', 'Predjela'), ('11', '12', 'Glavna jela'), ('11', '13', 'Roštilj'),
  ('11', '14', 'Salate'), ('11', '15', 'Deserti'),
  ('12', '11', 'Sokovi'), ('12', '12', 'Voda'),
  ('13', '11', 'Pivo'), ('13', '12', 'Vino'), ('13', '13', 'Rakije i žestina'),
  ('14', '11', 'Kafa'), ('14', '12', 'Čajevi i ostalo');

insert into public.grupa_sif (grupa, kategorija, sifra, artikal)
select grupa, kategorija, mesto, sifra from demo_artikli order by sifra;

drop table demo_artikli;

-- Bottled drinks carry barcodes; articles sold by weight carry the
-- seven-character prefix of their scale labels.
insert into public.artikli_barkod (sifra, barkod) values
  ('000026', '8601234000013'), ('000027', '8601234000020'),
  ('000032', '8601234000037'), ('000033', '8601234000044'),
  ('000038', '8601234000051'),
  ('000002', '2000002'), ('000003', '2000003'), ('000016', '2000016');

insert into public.reoni (sifra, naziv, slika) values (1, 'Sala', 0), (2, 'Bašta', 0);

-- Buttons placed on the 512 x 384 picture area of their zone.
insert into public.stolovi (reon, sifra, naziv, pozicija, velicina) values
  (1, 1, 'Sto 1', '{20,280}',  '{100,70}'),
  (1, 2, 'Sto 2', '{140,280}', '{100,70}'),
  (1, 3, 'Sto 3', '{260,280}', '{100,70}'),
  (1, 4, 'Sto 4', '{380,280}', '{100,70}'),
  (1, 5, 'Sto 5', '{20,160}',  '{100,70}'),
  (1, 6, 'Sto 6', '{140,160}', '{100,70}'),
  (1, 7, 'Sto 7', '{260,160}', '{100,70}'),
  (1, 8, 'Šank',  '{20,30}',   '{460,70}'),
  (2, 1, 'Bašta 1', '{20,260}',  '{110,80}'),
  (2, 2, 'Bašta 2', '{200,260}', '{110,80}'),
  (2, 3, 'Bašta 3', '{380,260}', '{110,80}'),
  (2, 4, 'Bašta 4', '{20,80}',   '{110,80}'),
  (2, 5, 'Bašta 5', '{200,80}',  '{110,80}');
