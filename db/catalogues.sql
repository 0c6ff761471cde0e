-- Catalogues every till database starts with: the drivers the settings offer,
-- port kinds and speeds, receipt kinds and the grids' colour schemas.

insert into root.moduli (sifra, naziv, klasa, tip, "CommType", "CommSpeed", "CommPort", "CommIp", "CommFile") values
  ('01', 'Simulacija (bez uređaja)', 'FpTest',        'FP', 'FILE', 0,     0,    '',          ''),
  ('02', 'FP600',                    'Fp600',         'FP', 'COM',  9600,  1,    '',          ''),
  ('03', 'GP Galeb',                 'GpGaleb',       'FP', 'COM',  9600,  1,    '',          ''),
  ('04', 'GP Galeb 550',             'GpGaleb550',    'FP', 'COM',  9600,  1,    '',          ''),
  ('05', 'GP Galeb 350',             'GpGaleb350',    'FP', 'COM',  9600,  1,    '',          ''),
  ('06', 'DP25',                     'FpDp25',        'FP', 'COM',  9600,  1,    '',          ''),
  ('07', 'Galeb',                    'FpGaleb',       'FP', 'COM',  9600,  1,    '',          ''),
  ('08', 'Galeb Plus',               'FpGalebPlus',   'FP', 'COM',  9600,  1,    '',          ''),
  ('09', 'HCP',                      'FpHcp',         'FP', 'COM',  9600,  1,    '',          ''),
  ('10', 'HCP P2DS',                 'FpHcpP2DS',     'FP', 'COM',  9600,  1,    '',          ''),
  ('11', 'HCP Prima',                'FpHcpPrima',    'FP', 'COM',  9600,  1,    '',          ''),
  ('12', 'HCP Secunda',              'FpHcpSecunda',  'FP', 'COM',  9600,  1,    '',          ''),
  ('13', 'HCP mrežni',               'FpHcpBest',     'FP', 'TCP',  0,     3535, 'localhost', ''),
  ('14', 'PosNet',                   'FpPosNet',      'FP', 'COM',  9600,  1,    '',          ''),
  ('15', 'ComTrade',                 'FpComTrade',    'FP', 'FILE', 0,     0,    '',          ''),
  ('16', 'Colibri',                  'FpColibri',     'FP', 'FILE', 0,     0,    '',          ''),
  ('17', 'Razmena preko foldera',    'FpVorn',        'FP', 'FILE', 0,     0,    '',          ''),
  ('51', 'Bez štampača',             'NfNoPrinter',   'NF', '',     0,     0,    '',          ''),
  ('52', 'Prikaz na ekranu',         'NFTEST',        'NF', '',     0,     0,    '',          ''),
  ('53', 'Štampač na portu',         'NFEPSON',       'NF', '',     0,     0,    '',          ''),
  ('54', 'Štampač sa sečenjem',      'NFTMU200',      'NF', '',     0,     0,    '',          ''),
  ('55', 'Serijski štampač LP50',    'NFLP50',        'NF', '',     0,     0,    '',          ''),
  ('56', 'Serijski štampač EP50',    'NFEP50',        'NF', '',     0,     0,    '',          ''),
  ('57', 'Štampač po imenu',         'NFPARTNER',     'NF', '',     0,     0,    '',          '');

insert into root.comm_type (naziv) values ('COM'), ('LPT'), ('TCP'), ('FILE');
insert into root.comm_speed (brzina) values (1200), (2400), (4800), (9600), (19200), (38400), (57600), (115200);

insert into root.tipovi (sifra, naziv) values
  ('S', 'Gotovinski'), ('V', 'Virmanski'), ('K', 'Kuće'), ('L', 'Topli obrok'), ('T', 'Storno');

insert into root.qbrwcolor (sifra, pan_bg, hdr_bg, hdr_fg, fut_bg, fut_fg, dat_bg, dat_ex, dat_fg, sel_bg, sel_fg) values
  ('RED',  '{255,235,235}', '{170,30,30}',  '{255,255,255}', '{170,30,30}',  '{255,255,255}', '{255,255,255}', '{255,240,240}', '{0,0,0}', '{200,60,60}',   '{255,255,255}'),
  ('BLUE', '{235,240,255}', '{0,60,116}',   '{255,255,255}', '{0,60,116}',   '{255,255,255}', '{255,255,255}', '{235,242,255}', '{0,0,0}', '{60,110,190}',  '{255,255,255}'),
  ('GRAY', '{192,192,192}', '{128,128,128}','{255,255,255}', '{128,128,128}','{255,255,255}', '{255,255,255}', '{240,240,240}', '{0,0,0}', '{173,181,206}', '{0,0,0}');
