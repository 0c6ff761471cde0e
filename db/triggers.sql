-- Values the database supplies by itself: the year schema, document ids and
-- time stamps, line numbers, the counters of the tables in the hall and the
-- queue of receipts for the master.

-- The year schemas of this database: named posl and four digits, and owned
-- by the database's owner or a superuser, roles that can run what they like
-- in every session here anyway. A schema of that name made by any other role
-- that may create schemas is none of them: its views and tables would run
-- its functions with the rights of whoever reads or deletes across years.
-- Functions that walk the years run on the system catalogue's names alone,
-- so nothing put on a caller's search path stands in for them.
create or replace function funkcije.godine_seme() returns setof name
language sql stable set search_path = pg_catalog, pg_temp as $$
  select n.nspname
    from pg_namespace n
    join pg_roles r on r.oid = n.nspowner
   where n.nspname ~ '^posl[0-9]{4}$'
     and (r.rolsuper or n.nspowner = (select d.datdba from pg_database d where d.datname = current_database()))
$$;

-- Makes schema posl<year> with the year's tables, copied from the pattern
-- tables of posl_obrazac, and their triggers. Safe to run again; a schema of
-- the year's name another role made is refused, never filled.
create or replace function funkcije.posl_napravi(godina text) returns void
language plpgsql set search_path = pg_catalog, pg_temp as $$
declare
  sema text := 'posl' || godina;
  tabela text;
begin
  if godina is null or godina !~ '^[0-9]{4}$' then
    raise exception 'Neispravna godina: %', godina;
  end if;
  if to_regnamespace(quote_ident(sema)) is null then
    execute format('create schema %I', sema);
  elsif sema not in (select funkcije.godine_seme()) then
    raise exception 'Šema % ne pripada vlasniku baze.', sema;
  end if;
  foreach tabela in array array['kasa_dok', 'kasa_stav', 'kasa_report', 'fp_report', 'fp_report_racuni'] loop
    if to_regclass(format('%I.%I', sema, tabela)) is null then
      execute format('create table %I.%I (like posl_obrazac.%I including all)',
                     sema, tabela, tabela);
      -- A mark's rows go with the mark they name; the receipt, of any year,
      -- is held by the triggers below.
      if tabela = 'fp_report_racuni' then
        execute format('alter table %1$I.fp_report_racuni '
                       'add foreign key (izvestaj) references %1$I.fp_report (oid) on delete cascade', sema);
      end if;
    end if;
  end loop;
  execute format('create or replace trigger kasa_dok_pre_unosa before insert on %I.kasa_dok '
                 'for each row execute function funkcije.kasa_dok_pre_unosa()', sema);
  execute format('create or replace trigger kasa_dok_posle_unosa after insert on %I.kasa_dok '
                 'for each row execute function funkcije.kasa_dok_posle_unosa()', sema);
  execute format('create or replace trigger kasa_dok_posle_izmene after update on %I.kasa_dok '
                 'for each row when (new.vd = ''255'' and old.* is distinct from new.*) '
                 'execute function funkcije.kasa_dok_posle_izmene()', sema);
  execute format('create or replace trigger kasa_dok_posle_brisanja after delete on %I.kasa_dok '
                 'for each row when (old.vd = ''255'') execute function funkcije.kasa_dok_posle_brisanja()', sema);
  execute format('create or replace trigger fp_report_racuni_pre_unosa before insert or update '
                 'on %I.fp_report_racuni for each row execute function funkcije.fp_report_racuni_pre_unosa()',
                 sema);
  -- A line comes without its number: it gets the next number of its
  -- document. Earlier rows of the same insert are visible here, so a
  -- multi-row insert numbers its rows 1..n in order; the lock keeps two tills
  -- from taking the same number. The function is written out for each year,
  -- so that it reads its own table with a plan made once per session instead
  -- of one made again for every line.
  execute format($f$
    create or replace function %1$I.kasa_stav_pre_unosa() returns trigger
    language plpgsql as $body$
    begin
      if new.dokstav is null then
        perform pg_advisory_xact_lock(hashtext(%2$L || '|' || new.kid || '|' || new.dokid));
        select coalesce(max(s.dokstav), 0) + 1 into new.dokstav
          from %1$I.kasa_stav s
         where s.kid = new.kid and s.dokid = new.dokid;
      end if;
      return new;
    end $body$ $f$, sema, sema);
  execute format('create or replace trigger kasa_stav_pre_unosa before insert on %1$I.kasa_stav '
                 'for each row execute function %1$I.kasa_stav_pre_unosa()', sema);
  perform funkcije.godine_pregled();
end $$;

-- The year schema is where a document is stored, not where it is found: the
-- documents, lines, daily reports and marks of every year, each with the schema
-- that holds it (sema), for whoever looks across the year's end (a receipt
-- still pending at New Year, a journal from 31.12 to 1.1, a cross-section
-- after the last mark of last year, a device mark after New Year taking last
-- year's receipts confirmed since). Made again with every year.
create or replace function funkcije.godine_pregled() returns void
language plpgsql set search_path = pg_catalog, pg_temp as $$
declare
  tabela text;
  delovi text;
begin
  -- One session remakes the views at a time, reading the schemas only once
  -- the one before it has committed: a list read before waiting would put
  -- back views without the year that session has just made.
  perform pg_advisory_xact_lock(hashtext('funkcije.godine_pregled'));
  foreach tabela in array array['kasa_dok', 'kasa_stav', 'kasa_report', 'fp_report', 'fp_report_racuni'] loop
    select string_agg(format('select %L::varchar as sema, t.* from %I.%I t', g.sema, g.sema, tabela),
                      ' union all ' order by g.sema)
      into delovi
      from funkcije.godine_seme() g(sema)
     where to_regclass(format('%I.%I', g.sema, tabela)) is not null;
    execute format('create or replace view public.%I as %s', tabela || '_godine',
                   coalesce(delovi, format('select null::varchar as sema, t.* from posl_obrazac.%I t where false',
                                           tabela)));
  end loop;
end $$;

select funkcije.godine_pregled();

create or replace function funkcije.godina_posle_unosa() returns trigger
language plpgsql as $$
begin
  perform funkcije.posl_napravi(new.sifra);
  return null;
end $$;

create or replace trigger godina_posle_unosa after insert on root.godina
  for each row execute function funkcije.godina_posle_unosa();

-- A document comes without id, time stamp and state: the id is till code,
-- kind and number as written, the time the insert's, the state open.
--
-- A receipt waits while a report mark of its till is being taken, and a mark
-- waits for the receipts being stored (funkcije.izvestaj_zakljucaj). The
-- receipt's place in the order (redosled) is drawn only once it holds the
-- lock, so a mark covers exactly the receipts committed before it and every
-- later receipt comes after it in the order, whatever its transaction's time.
-- A receipt keeps the time it was made, even when the clock has gone back
-- behind a mark.
create or replace function funkcije.kasa_dok_pre_unosa() returns trigger
language plpgsql as $$
begin
  if coalesce(new.dokid, '') = '' then
    new.dokid := new.objekat || new.vd || new.broj;
  end if;
  new.datum := coalesce(new.datum, now());
  new.stt := coalesce(new.stt, false);
  if new.vd = '255' then
    perform pg_advisory_xact_lock_shared(funkcije.izvestaj_kljuc(new.kid, new.objekat));
    new.redosled := nextval('public.redosled');
  end if;
  return new;
end $$;

-- The lock that orders a till's receipts and its report marks; the same one
-- numbers the till's receipts (funkcije.porudzbina).
create or replace function funkcije.izvestaj_kljuc(p_klijent text, p_objekat text) returns bigint
language sql immutable as $$
  select hashtext('255|' || p_klijent || '|' || p_objekat)::bigint
$$;

-- Taken by a report mark before it reads anything: waits (at most p_cekanje)
-- until the receipts of the till being stored are committed and holds new
-- ones back until the mark's transaction ends. The mark then reads, in READ
-- COMMITTED, every receipt committed before it.
create or replace function funkcije.izvestaj_zakljucaj(p_klijent text, p_objekat text, p_cekanje interval)
returns void
language plpgsql as $$
begin
  perform set_config('lock_timeout', (extract(epoch from p_cekanje) * 1000)::bigint::text || 'ms', true);
  perform pg_advisory_xact_lock(funkcije.izvestaj_kljuc(p_klijent, p_objekat));
  perform set_config('lock_timeout', '0', true);
end $$;

-- A stored open order raises its table's counters and gives a free table the
-- waiter; a receipt joins the queue for the master. Updates and deletes of
-- orders leave the counters alone: the program adjusts them itself when it
-- deletes or moves orders.
create or replace function funkcije.kasa_dok_posle_unosa() returns trigger
language plpgsql as $$
begin
  if new.vd = '258' and not new.stt then
    update public.stolovi
       set porudzbina = porudzbina + 1,
           iznos = iznos + new.iznos,
           konobar = case when konobar = '' then coalesce(new.kasir, '') else konobar end
     where reon = new.reon and sifra = new.sto;
  elsif new.vd = '255' then
    insert into public.replikacija (kid, dokid, sema, owner_stamp)
    values (new.kid, new.dokid, tg_table_schema, new.datum)
    on conflict (kid, dokid, sema) do nothing;
  end if;
  return null;
end $$;


-- A receipt that changes after it was sent (the device or the administrator
-- settled it, its payment was corrected) waits to be sent again: the master's
-- copy is replaced by the till's as it now stands. Each change adds its own
-- identity to the receipt's history, which orders its copies on the master
-- whatever the clock did.
create or replace function funkcije.kasa_dok_posle_izmene() returns trigger
language plpgsql as $$
begin
  insert into public.replikacija (kid, dokid, sema, owner_stamp)
  values (new.kid, new.dokid, tg_table_schema, new.datum)
  on conflict (kid, dokid, sema) do update
     set repl_stt = false, izmena = clock_timestamp(), kopije = replikacija.kopije || gen_random_uuid();
  return null;
end $$;

-- A device mark's row names a receipt of any year's schema (dok_sema), which
-- no foreign key can reach: the receipt must be there, and is locked against
-- deletion until the mark's transaction ends, as a foreign key would.
create or replace function funkcije.fp_report_racuni_pre_unosa() returns trigger
language plpgsql set search_path = pg_catalog, pg_temp as $$
declare
  nadjen boolean;
begin
  if new.dok_sema not in (select funkcije.godine_seme())
     or to_regclass(format('%I.kasa_dok', new.dok_sema)) is null then
    raise foreign_key_violation using message = format('Nema godine %s za račun %s.', new.dok_sema, new.dokid);
  end if;
  execute format('select true from %I.kasa_dok where kid = $1 and dokid = $2 for key share', new.dok_sema)
     into nadjen using new.kid, new.dokid;
  if nadjen is null then
    raise foreign_key_violation using message = format('Nema računa %s u %s.', new.dokid, new.dok_sema);
  end if;
  return new;
end $$;

-- A receipt deleted takes its rows in the device marks of every year with it.
create or replace function funkcije.kasa_dok_posle_brisanja() returns trigger
language plpgsql set search_path = pg_catalog, pg_temp as $$
declare
  sema text;
begin
  for sema in select g from funkcije.godine_seme() g where to_regclass(format('%I.fp_report_racuni', g)) is not null
  loop
    execute format('delete from %I.fp_report_racuni where dok_sema = $1 and kid = $2 and dokid = $3', sema)
      using tg_table_schema, old.kid, old.dokid;
  end loop;
  return null;
end $$;
