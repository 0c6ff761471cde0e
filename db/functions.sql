-- Server functions the program calls. Document tables are named without a
-- schema: they are the year's tables of the caller's search path.

create extension if not exists dblink schema public;

-- The number written with that many decimals: numformat(1.5, 3) = '1.500'.
create or replace function funkcije.numformat(broj numeric, decimala integer) returns text
language sql immutable as $$
  select round(broj, greatest(coalesce(decimala, 0), 0))::text
$$;

-- Articles by shown code, name pattern, barcode or scale-label prefix; "*"
-- (or null) leaves an argument unused, and an article matching any used
-- argument is returned once. Only active articles are sold. Each used
-- argument is looked up on its own, through its index, and unused ones cost
-- nothing; the lookups by key keep their plans for the session, the name
-- pattern is planned for the pattern given.
--
-- A name matches its pattern, without regard to ASCII letter case, as stored
-- or in plain letters (to_ascii). Letter case is folded for ASCII letters
-- only and to_ascii changes no ASCII character, so a name that matches as
-- stored also matches in plain letters: the search compares the plain,
-- upper-cased name with the plain, upper-cased pattern. A pattern from its
-- start is a range of the name index, one that matches anywhere a trigram
-- search.
create extension if not exists pg_trgm schema public;
create index if not exists artikli_naziv_ascii on public.artikli (upper(to_ascii(naziv)) text_pattern_ops);
create index if not exists artikli_naziv_ascii_trgm on public.artikli
  using gin (upper(to_ascii(naziv)) public.gin_trgm_ops);

create or replace function funkcije.art_search(p_sifra text, p_naziv text, p_barkod text, p_vaga text)
returns table (sifra varchar, naziv varchar, jm varchar, cena numeric, id varchar,
               tarifa varchar, stopa numeric)
language plpgsql stable as $$
declare
  kljucevi varchar[] := '{}';
  po_nazivu varchar[];
begin
  if coalesce(p_sifra, '*') <> '*' then
    kljucevi := kljucevi || array(select k.sifra from public.artikli k where k.orgsifra = p_sifra);
  end if;
  if coalesce(p_naziv, '*') <> '*' then
    execute format('select array(select k.sifra from public.artikli k where upper(to_ascii(k.naziv)) like %L)',
                   upper(to_ascii(p_naziv)))
      into po_nazivu;
    kljucevi := kljucevi || po_nazivu;
  end if;
  if coalesce(p_barkod, '*') <> '*' then
    kljucevi := kljucevi || array(select b.sifra from public.artikli_barkod b where b.barkod = p_barkod);
  end if;
  if coalesce(p_vaga, '*') <> '*' then
    kljucevi := kljucevi || array(select b.sifra from public.artikli_barkod b where b.barkod = p_vaga);
  end if;
  return query
    select a.orgsifra, a.naziv, a.jm, a.cena, a.sifra, a.tarifa, coalesce(t.stopa, 0)
      from public.artikli a
      left outer join public.tarife t on t.sifra = a.tarifa
     where a.status and a.sifra = any (kljucevi)
     order by a.orgsifra, a.sifra;
end $$;

-- Turns chosen open orders of one table into one receipt and returns its id.
-- Every listed id must be an open order ("258", not closed) of that table;
-- otherwise nothing is stored. A receipt without a waiter, or paid with less
-- than its amount, is refused. Cash is stored net of change, so the payments
-- add up to the receipt's amount. The orders' lines are copied under the
-- receipt, the orders are closed and linked to it, and the table's counters
-- fall by them (the table is free again when no open order is left).
-- An order left open at New Year stays in the year that stored it: the
-- orders are found in every year's schema, each closed where it stands, and
-- the receipt goes to the year schema on the search path (the caller puts
-- the earliest order's year there).
create or replace function funkcije.porudzbina(
  p_klijent text, p_objekat text, p_reon numeric, p_sto numeric, p_konobar text,
  p_tip text, p_partner text, p_isecak numeric, p_got numeric, p_cek numeric,
  p_kre numeric, p_ost numeric, p_lista text, p_fp boolean)
returns text
language plpgsql as $$
declare
  lista text[];
  nadjeno integer;
  ukupno numeric(14,2);
  magacin_por varchar;
  broj_rac integer;
  uplaceno numeric;
  visak numeric;
  racun text;
  sema text;
begin
  if p_tip is null or p_tip not in ('S', 'V', 'K', 'L') then
    raise exception 'Nepoznata vrsta računa: %', p_tip;
  end if;
  if p_konobar is null then
    raise exception 'Račun nema konobara.';
  end if;
  begin
    lista := p_lista::text[];
  exception when others then
    raise exception 'Neispravan spisak porudžbina: %', p_lista;
  end;
  select array_agg(distinct x) into lista from unnest(lista) x where x is not null;
  if lista is null then
    raise exception 'Nije izabrana nijedna porudžbina.';
  end if;

  -- One payment of a table at a time.
  perform 1 from public.stolovi where reon = p_reon and sifra = p_sto for update;

  for sema in select distinct o.sema from public.kasa_dok_godine o
               where o.kid = p_klijent and o.vd = '258' and not o.stt and o.dokid = any (lista) loop
    execute format('select 1 from %I.kasa_dok where kid = $1 and vd = ''258'' and not stt and dokid = any ($2) '
                   'for update', sema) using p_klijent, lista;
  end loop;
  select count(*), coalesce(sum(iznos), 0), min(magacin)
    into nadjeno, ukupno, magacin_por
    from public.kasa_dok_godine
   where kid = p_klijent and vd = '258' and not stt
     and reon = p_reon and sto = p_sto and dokid = any (lista);
  if nadjeno <> cardinality(lista) then
    raise exception 'Porudžbina nije otvorena na stolu % reona %.', p_sto, p_reon;
  end if;

  -- Receipt numbers run per firm and till.
  perform pg_advisory_xact_lock(hashtext('255|' || p_klijent || '|' || p_objekat));
  select coalesce(max(broj::integer), 0) + 1 into broj_rac
    from kasa_dok where kid = p_klijent and objekat = p_objekat and vd = '255';

  uplaceno := coalesce(p_got, 0) + coalesce(p_cek, 0) + coalesce(p_kre, 0) + coalesce(p_ost, 0);
  if uplaceno < ukupno then
    raise exception 'Uplata % je manja od iznosa računa %.',
      funkcije.numformat(uplaceno, 2), funkcije.numformat(ukupno, 2);
  end if;
  visak := uplaceno - ukupno;

  insert into kasa_dok (kid, objekat, vd, broj, magacin, tip, kasir, reon, sto, iznos,
                        pl_got, pl_cek, pl_kre, pl_ost, stt_fp, fp_ceka, partner, isecak)
  values (p_klijent, p_objekat, '255', lpad(broj_rac::text, 6, '0'), magacin_por, p_tip,
          p_konobar, p_reon, p_sto, ukupno, coalesce(p_got, 0) - visak, coalesce(p_cek, 0),
          coalesce(p_kre, 0), coalesce(p_ost, 0), false, case when coalesce(p_fp, false) then 1 else 0 end,
          coalesce(p_partner, ''), coalesce(p_isecak, 0))
  returning dokid into racun;

  insert into kasa_stav (kid, dokid, magacin, datum, sifra, tarifa, stopa, kol, cena, iznos,
                         stt_rob, pop_cena)
  select s.kid, racun, s.magacin, s.datum, s.sifra, s.tarifa, s.stopa, s.kol, s.cena, s.iznos, s.stt_rob, s.pop_cena
    from public.kasa_stav_godine s
    join public.kasa_dok_godine o on o.sema = s.sema and o.kid = s.kid and o.dokid = s.dokid
   where o.kid = p_klijent and o.vd = '258' and not o.stt and o.dokid = any (lista)
   order by s.sema, s.dokid, s.dokstav;

  for sema in select distinct o.sema from public.kasa_dok_godine o
               where o.kid = p_klijent and o.vd = '258' and not o.stt and o.dokid = any (lista) loop
    execute format('update %I.kasa_dok set stt = true, lnk_dokid = $1 '
                   'where kid = $2 and vd = ''258'' and not stt and dokid = any ($3)', sema)
      using racun, p_klijent, lista;
  end loop;

  update public.stolovi
     set porudzbina = porudzbina - nadjeno,
         iznos = iznos - ukupno,
         konobar = case when porudzbina - nadjeno <= 0 then '' else konobar end
   where reon = p_reon and sifra = p_sto;

  return racun;
end $$;

-- The id of a till's next open order ("258"): the till code, "258" and the
-- number after the highest stored header of that client and till, in six
-- digits. The number is held by this session until porudzbina_pusti or the
-- end of the session, so two workstations that share a till code never enter
-- lines under the same id; a number left without a header (an empty order, a
-- lost session) is given out again. Lines typed under such a number were
-- never stored as an order: they are removed while the number is held, so
-- they never turn up in the next order (of any table). Numbers start again
-- in a new year while orders of the last one may still be open: the number
-- goes past those too, so that an open order is known by its id alone.
create or replace function funkcije.porudzbina_broj(p_klijent text, p_objekat text) returns text
language plpgsql as $$
declare
  n bigint;
  id text;
begin
  select greatest(coalesce(max(broj::bigint), 0),
                  (select coalesce(max(o.broj::bigint), 0) from public.kasa_dok_godine o
                    where o.kid = p_klijent and o.objekat = p_objekat and o.vd = '258' and not o.stt
                      and o.broj ~ '^[0-9]{1,6}$')) + 1 into n
    from kasa_dok
   where kid = p_klijent and objekat = p_objekat and vd = '258' and broj ~ '^[0-9]{1,6}$';
  loop
    if n > 999999 then
      raise exception 'Nema slobodnog broja porudžbine za kasu %', p_objekat;
    end if;
    id := p_objekat || '258' || lpad(n::text, 6, '0');
    exit when pg_try_advisory_lock(258, hashtext(p_klijent || '|' || id));
    n := n + 1;
  end loop;
  if not exists (select 1 from kasa_dok where kid = p_klijent and dokid = id) then
    delete from kasa_stav where kid = p_klijent and dokid = id;
  end if;
  return id;
end $$;

-- Lets go of an order id porudzbina_broj gave this session; false when the
-- session did not hold it.
create or replace function funkcije.porudzbina_pusti(p_klijent text, p_dokid text) returns boolean
language plpgsql as $$
begin
  if not exists (select 1 from pg_locks
                  where locktype = 'advisory' and pid = pg_backend_pid() and classid = 258
                    and objid = hashtext(p_klijent || '|' || p_dokid)::oid and objsubid = 2) then
    return false;
  end if;
  return pg_advisory_unlock(258, hashtext(p_klijent || '|' || p_dokid));
end $$;

-- Synchronisation with the master database ---------------------------------

-- Connection text to the master from the settings row; each value is quoted
-- for the client library, so no setting can add keywords of its own.
create or replace function funkcije.master_veza() returns text
language plpgsql stable as $$
declare
  p root.postavka%rowtype;
  veza text := '';
  lozinka text;
begin
  select * into p from root.postavka limit 1;
  if not found or not coalesce(p.master_present, false) or trim(coalesce(p.master_db, '')) = '' then
    raise exception 'Matična baza nije podešena.';
  end if;
  if trim(coalesce(p.master_host, '')) <> '' then
    veza := veza || ' host=' || funkcije.veza_vrednost(trim(p.master_host));
  end if;
  veza := veza || ' port=' || coalesce(p.master_port, 5432)
               || ' dbname=' || funkcije.veza_vrednost(trim(p.master_db));
  if trim(coalesce(p.master_user, '')) <> '' then
    veza := veza || ' user=' || funkcije.veza_vrednost(trim(p.master_user));
  end if;
  -- The password as typed, blanks and all; older rows padded it with
  -- blanks to the column's 10 characters (an empty one as all blanks), and
  -- that padding is no part of it.
  lozinka := case when length(p.master_pass) = 10 and right(p.master_pass, 1) = ' '
                       and (left(p.master_pass, 1) <> ' ' or trim(p.master_pass) = '')
                  then rtrim(p.master_pass) else p.master_pass end;
  if coalesce(lozinka, '') <> '' then
    veza := veza || ' password=' || funkcije.veza_vrednost(lozinka);
  end if;
  return ltrim(veza);
end $$;

create or replace function funkcije.veza_vrednost(v text) returns text
language sql immutable strict as $$
  select '''' || replace(replace(v, '\', '\\'), '''', '\''') || ''''
$$;

-- Opens the link 'repl' to the master (closing one a failed run left open).
create or replace function funkcije.master_otvori() returns void
language plpgsql as $$
begin
  perform funkcije.master_zatvori();
  perform dblink_connect('repl', funkcije.master_veza());
end $$;

create or replace function funkcije.master_zatvori() returns void
language plpgsql as $$
begin
  if 'repl' = any (coalesce(dblink_get_connections(), '{}')) then
    perform dblink_disconnect('repl');
  end if;
end $$;

-- The schema version of the master as this server reaches it: through
-- `veza` (an open link's name or a connection text), or without it the way
-- the synchronisation's functions take (master_veza, the settings row as it
-- stands). A master that records no version gives 0. A master that cannot be
-- asked gives no version and the reason; the caller's transaction goes on.
create or replace function funkcije.master_verzija(veza text default null, out verzija integer, out razlog text)
language plpgsql as $$
declare
  ima boolean;
  detalj text;
begin
  veza := coalesce(veza, funkcije.master_veza());
  select m.ima into ima
    from dblink(veza, $q$select to_regprocedure('public.verzija_baze()') is not null$q$) as m(ima boolean);
  if not ima then
    verzija := 0;
    return;
  end if;
  select coalesce(m.v, 0) into verzija from dblink(veza, 'select public.verzija_baze()') as m(v integer);
exception when others then
  get stacked diagnostics detalj = pg_exception_detail;
  verzija := null;
  razlog := sqlerrm || coalesce(nullif(': ' || trim(detalj), ': '), '');
end $$;

-- Texts from a master that keeps them in the DOS code page are converted.
create or replace function funkcije.master_tekst(v text) returns text
language sql stable as $$
  select case when (select upper(trim(master_cp)) from root.postavka limit 1) = 'OEM'
              then funkcije.oem2ansi(v) else v end
$$;

-- Articles with prices, tax rates and barcodes from the master. Articles the
-- master no longer has are kept (old lines name them) but made inactive. A
-- master that holds no article at all is an error and changes nothing: it
-- would leave the till with nothing to sell. The argument is not used.
-- Returns the number of articles received.
create or replace function funkcije.repl_recv_artikala(p text) returns integer
language plpgsql as $$
declare
  broj integer;
begin
  perform funkcije.master_otvori();

  create temporary table repl_artikli on commit drop as
  select * from dblink('repl',
         'select sifra, orgsifra, naziv, jm, tarifa, cena, status, tip, stamp from artikli')
      as m(sifra varchar, orgsifra varchar, naziv varchar, jm varchar, tarifa varchar,
           cena numeric, status boolean, tip varchar, stamp timestamp);
  if not exists (select 1 from repl_artikli) then
    raise exception 'Matična baza nema nijedan artikal: ništa nije promenjeno.';
  end if;

  insert into public.tarife (sifra, naziv, stopa, fp_tarifa, stamp)
  select sifra, funkcije.master_tekst(naziv), stopa, fp_tarifa, stamp
    from dblink('repl', 'select sifra, naziv, stopa, fp_tarifa, stamp from tarife')
      as m(sifra varchar, naziv varchar, stopa numeric, fp_tarifa varchar, stamp timestamp)
  on conflict (sifra) do update
     set naziv = excluded.naziv, stopa = excluded.stopa, fp_tarifa = excluded.fp_tarifa,
         stamp = excluded.stamp;

  insert into public.artikli (sifra, orgsifra, naziv, jm, tarifa, cena, status, tip, stamp)
  select sifra, orgsifra, funkcije.master_tekst(naziv), jm, tarifa, cena, status,
         coalesce(tip, ''), stamp
    from repl_artikli
  on conflict (sifra) do update
     set orgsifra = excluded.orgsifra, naziv = excluded.naziv, jm = excluded.jm,
         tarifa = excluded.tarifa, cena = excluded.cena, status = excluded.status,
         tip = excluded.tip, stamp = excluded.stamp;
  get diagnostics broj = row_count;

  update public.artikli set status = false
   where status and sifra not in (select sifra from repl_artikli);

  delete from public.artikli_barkod;
  insert into public.artikli_barkod (sifra, barkod)
  select sifra, barkod
    from dblink('repl', 'select sifra, barkod from artikli_barkod')
      as m(sifra varchar, barkod varchar);

  drop table repl_artikli;
  perform funkcije.master_zatvori();
  return broj;
exception when others then
  perform funkcije.master_zatvori();
  raise;
end $$;

-- Buyers (partners) from the master. Returns the number received.
create or replace function funkcije.repl_recv_partnera() returns integer
language plpgsql as $$
declare
  broj integer;
begin
  perform funkcije.master_otvori();
  insert into public.partneri (sifra, pib, naziv, vlasnik, adresa, mesto, mb, sd, pdv_obv, stamp)
  select sifra, pib, funkcije.master_tekst(naziv), funkcije.master_tekst(vlasnik),
         funkcije.master_tekst(adresa), funkcije.master_tekst(mesto), mb, sd, pdv_obv, stamp
    from dblink('repl', 'select sifra, pib, naziv, vlasnik, adresa, mesto, mb, sd, pdv_obv, stamp from partneri')
      as m(sifra varchar, pib varchar, naziv varchar, vlasnik varchar, adresa varchar,
           mesto varchar, mb varchar, sd varchar, pdv_obv varchar, stamp timestamp)
  on conflict (sifra) do update
     set pib = excluded.pib, naziv = excluded.naziv, vlasnik = excluded.vlasnik,
         adresa = excluded.adresa, mesto = excluded.mesto, mb = excluded.mb, sd = excluded.sd,
         pdv_obv = excluded.pdv_obv, stamp = excluded.stamp;
  get diagnostics broj = row_count;
  perform funkcije.master_zatvori();
  return broj;
exception when others then
  perform funkcije.master_zatvori();
  raise;
end $$;

-- Users from the master. Users the master no longer has may not log in,
-- except the administrator "000000": the till always keeps him active, so the
-- settings stay within reach. A master that holds no user at all is an error
-- and changes nothing. Returns the number received.
create or replace function funkcije.repl_recv_korisnika() returns integer
language plpgsql as $$
declare
  broj integer;
begin
  perform funkcije.master_otvori();
  create temporary table repl_korisnici on commit drop as
  select * from dblink('repl',
         'select sifra, ime, prezime, username, jmbg, lkbr, uid, status, stamp from korisnik')
      as m(sifra varchar, ime varchar, prezime varchar, username varchar, jmbg varchar,
           lkbr varchar, uid numeric, status boolean, stamp timestamp);
  if not exists (select 1 from repl_korisnici) then
    raise exception 'Matična baza nema nijednog korisnika: ništa nije promenjeno.';
  end if;

  insert into public.korisnik (sifra, ime, prezime, username, jmbg, lkbr, uid, status, stamp)
  select sifra, funkcije.master_tekst(ime), funkcije.master_tekst(prezime), username, jmbg,
         lkbr, uid, status or sifra = '000000', stamp
    from repl_korisnici
  on conflict (sifra) do update
     set ime = excluded.ime, prezime = excluded.prezime, username = excluded.username,
         jmbg = excluded.jmbg, lkbr = excluded.lkbr, uid = excluded.uid,
         status = excluded.status, stamp = excluded.stamp;
  get diagnostics broj = row_count;

  update public.korisnik set status = false
   where status and sifra <> '000000' and sifra not in (select sifra from repl_korisnici);

  drop table repl_korisnici;
  perform funkcije.master_zatvori();
  return broj;
exception when others then
  perform funkcije.master_zatvori();
  raise;
end $$;

-- Sends the receipts waiting in replikacija (of firm p, or of every firm when
-- p is empty) to the master's replikacija, header and lines together, in one
-- master transaction. Each goes with this database's identity, its year
-- schema, its own identity and its history of changes: a receipt sent again
-- replaces its earlier copy when it continues that copy's history, one of the
-- same id of another year, database or identity does not. A copy that does
-- not continue the master's (sent before a restore from a backup brought an
-- older one back, and perhaps changed since) leaves the master's copy as it
-- is and is set aside there beside it with the reason, where the daily
-- settlement names it. The sent records are marked with the time of sending.
-- Returns their number.
create or replace function funkcije.repl_send_racuna(p text) returns integer
language plpgsql as $$
declare
  r record;
  dokument jsonb;
  stavke jsonb;
  vrednosti text;
  -- A copy in place of the one of its key (the master's, or the one set aside).
  zamena text := 'on conflict (kid, baza, sema, dokid, ident, odbijena) do update set owner_stamp = '
                 'excluded.owner_stamp, izmena = excluded.izmena, kopije = excluded.kopije, dokument = '
                 'excluded.dokument, stavke = excluded.stavke, primljeno = now(),';
  broj integer := 0;
  baza uuid := (select id from public.baza);
begin
  perform funkcije.master_otvori();
  perform dblink_exec('repl', 'begin');
  for r in select * from public.replikacija
            where not repl_stt and (coalesce(p, '') = '' or kid = p)
            order by owner_stamp, oid
            for update loop
    execute format('select to_jsonb(d) - ''oid'' from %I.kasa_dok d where kid = $1 and dokid = $2',
                   r.sema)
       into dokument using r.kid, r.dokid;
    if dokument is null then
      raise exception 'Račun % nije pronađen.', r.dokid;
    end if;
    execute format('select coalesce(jsonb_agg(to_jsonb(s) - ''oid'' order by s.dokstav), ''[]'') '
                   'from %I.kasa_stav s where kid = $1 and dokid = $2', r.sema)
       into stavke using r.kid, r.dokid;
    vrednosti := format('%L, %L, %L, %L, %L, %L, %L, %L, %L, %L',
      r.kid, baza, r.sema, r.dokid, dokument->>'ident', to_char(r.owner_stamp, 'YYYY-MM-DD HH24:MI:SS.US'),
      to_char(r.izmena, 'YYYY-MM-DD HH24:MI:SS.US'), r.kopije, dokument, stavke);
    if dblink_exec('repl', format(
         'insert into replikacija (kid, baza, sema, dokid, ident, owner_stamp, izmena, kopije, dokument, stavke) '
         'values (%s) %s preuzeto = false, proknjizeno = false, greska = null '
         'where replikacija.kopije <@ excluded.kopije', vrednosti, zamena)) = 'INSERT 0 0' then
      perform dblink_exec('repl', format(
        'insert into replikacija (kid, baza, sema, dokid, ident, owner_stamp, izmena, kopije, dokument, stavke, '
        'odbijena, greska) values (%s, true, %L) %s greska = excluded.greska',
        vrednosti, 'Matična baza ima izmenu ovog računa koju kasa nema (kasa vraćena iz rezervne kopije?): '
                   'ova izmena računa nije preuzeta.', zamena));
    end if;
    update public.replikacija set repl_stt = true, repl_stamp = now() where oid = r.oid;
    broj := broj + 1;
  end loop;
  perform dblink_exec('repl', 'commit');
  perform funkcije.master_zatvori();
  return broj;
exception when others then
  perform funkcije.master_zatvori();
  raise;
end $$;

-- The mirror fp_artikli belongs to one device: when the device named is
-- another than the one the mirror was programmed into, the mirror is emptied
-- (the new device holds none of its PLUs) and belongs to the new one. True
-- when it was emptied.
create or replace function funkcije.fp_ogledalo(p_uredjaj text) returns boolean
language plpgsql as $$
declare
  bio text;
begin
  perform pg_advisory_xact_lock(hashtext('fp_ogledalo'));
  select uredjaj into bio from public.fp_uredjaj;
  if bio is not distinct from p_uredjaj then
    return false;
  end if;
  insert into public.fp_uredjaj (uredjaj) values (p_uredjaj)
    on conflict (jedan) do update set uredjaj = excluded.uredjaj;
  -- A database made before the mirror kept its device: its rows stay.
  if bio is null then
    return false;
  end if;
  delete from public.fp_artikli;
  return true;
end $$;
