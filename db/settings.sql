-- The settings of a till: one row, in schema root. Shared by the till and the
-- master database (a master may itself be a till whose settings are read).

create schema if not exists root;

-- One row, made here with the three codes unset ("***"); the program only
-- updates it.
create table root.postavka (
  kli_sifra      varchar(3)   default '***',
  kli_naziv      varchar(40)  default '',
  kli_adresa     varchar(40)  default '',
  kli_mesto      varchar(40)  default '',
  kli_pib        varchar(20)  default '',
  kli_mb         varchar(10)  default '',
  kli_sd         varchar(10)  default '',
  kli_obveznik   boolean      default false,
  kli_tekuci     varchar(20)  default '',
  obj_sifra      varchar(3)   default '***',
  obj_naziv      varchar(40)  default '',
  obj_adresa     varchar(40)  default '',
  obj_mesto      varchar(40)  default '',
  obj_maska      varchar(6)   default '',
  pos_sifra      varchar(3)   default '***',
  pos_cp_latin   boolean      default true,
  pos_driver     varchar(20),
  pos_type       varchar(10),
  pos_file       varchar(100) default '',
  pos_ip         varchar(15)  default '',
  pos_port       integer      default 1,
  pos_speed      integer      default 9600,
  nfp_driver     varchar(20),
  nfp_type       varchar(10),
  nfp_port       integer      default 1,
  nfp_speed      integer      default 9600,
  master_present boolean      default false,
  master_search  boolean      default false,
  master_persist boolean      default false,
  master_host    varchar(40)  default '',
  master_db      varchar(40)  default '',
  master_user    varchar(10)  default '',
  master_pass    varchar(10)  default '',
  master_verzija varchar(10)  default '',
  master_cp      varchar(4)   default 'ANSI',
  stamp          timestamp    default now(),
  -- Port of the master server for the synchronisation functions, which reach
  -- the master themselves; 5432 is the server default.
  master_port    integer      default 5432,
  -- The operator and password with which the framed fiscal printers open a
  -- receipt (command 48).
  pos_operator   varchar(20)  default '6;6953,9',
  -- The same for the DP25 printers: operator 1, its one-digit password, till 1.
  pos_dp25_operator varchar(20) default '1;0,1'
);
insert into root.postavka default values;
