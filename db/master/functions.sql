-- Functions of the master database that the tills call. Each records its
-- call in poziv; posting needs a login of the session first.

create or replace function funkcije.poziv_zapisi(funkcija text, argumenti text) returns void
language sql as $$
  insert into public.poziv (funkcija, argumenti) values (funkcija, coalesce(argumenti, ''))
$$;

create or replace function funkcije.lozinka_hash(username text, lozinka text) returns bytea
language sql immutable as $$
  select sha256(convert_to(username || ':' || lozinka, 'UTF8'))
$$;

-- The account the daily settlement posts with.
insert into public.operater (username, lozinka)
values ('Replicator', funkcije.lozinka_hash('Replicator', 'Kvartol518'))
on conflict do nothing;

-- Logs the session in as an account of operater; a wrong name or password is
-- refused.
create or replace function funkcije.login(username text, lozinka text) returns boolean
language plpgsql as $$
begin
  perform funkcije.poziv_zapisi('login', username);
  if not exists (select 1 from public.operater o
                  where o.username = login.username
                    and o.lozinka = funkcije.lozinka_hash(login.username, login.lozinka)) then
    raise exception 'Neispravna prijava: %', username;
  end if;
  perform set_config('pos.operater', username, false);
  return true;
end $$;

create or replace function funkcije.logout() returns boolean
language plpgsql as $$
begin
  perform funkcije.poziv_zapisi('logout', current_setting('pos.operater', true));
  perform set_config('pos.operater', '', false);
  return true;
end $$;

create or replace function funkcije.prijavljen() returns void
language plpgsql as $$
begin
  if coalesce(current_setting('pos.operater', true), '') = '' then
    raise exception 'Prijava nije izvršena.';
  end if;
end $$;

-- The insert of a till's rows (a JSON array) into the table of the same
-- form: every column the table has but those named, so that the copy keeps
-- all the till holds of a receipt. A column a till of an older schema did not
-- send takes its default when it may not be null.
create or replace function funkcije.repl_unos(tabela regclass, bez text[]) returns text
language sql stable as $$
  select format('insert into %s (%s) select %s from jsonb_populate_recordset(null::%s, $1) p',
                tabela, string_agg(quote_ident(a.attname), ', ' order by a.attnum),
                string_agg(case when a.attnotnull and d.adbin is not null
                                then format('coalesce(p.%I, %s)', a.attname, pg_get_expr(d.adbin, d.adrelid))
                                else format('p.%I', a.attname) end, ', ' order by a.attnum),
                tabela)
    from pg_attribute a
    left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum
   where a.attrelid = tabela and a.attnum > 0 and not a.attisdropped and a.attname <> all (bez)
$$;

-- Takes over one receipt received in replikacija (the whole rows as the till
-- holds them) under its key (firm, till database, year schema, id, its own
-- identity): it replaces its earlier copy in kasa_dok and kasa_stav, so a
-- receipt the till sent again (settled by its fiscal device, its payment
-- corrected) reads here as it now reads at the till, pending included; a
-- receipt of the same id from another year, till database or identity is
-- another receipt. A copy replaced stays on the posting document that took it
-- in, and so does each of its lines of the same number and warehouse as
-- before; a line that now names another warehouse waits for its day's
-- posting. A header or a line that does not name the
-- row's receipt is refused.
create or replace function funkcije.repl_preuzmi(r public.replikacija) returns void
language plpgsql as $$
declare
  kljuc jsonb := jsonb_build_object('baza', r.baza, 'sema', r.sema, 'ident', r.ident);
  bio_nalog bigint;
  bile_stavke jsonb;
begin
  if jsonb_typeof(r.dokument) is distinct from 'object' or r.dokument->>'kid' is distinct from r.kid
     or r.dokument->>'dokid' is distinct from r.dokid then
    raise exception 'Zaglavlje nije zaglavlje računa %.', r.dokid;
  end if;
  if jsonb_typeof(r.stavke) is distinct from 'array' then
    raise exception 'Stavke računa % nisu niz stavki.', r.dokid;
  end if;
  if exists (select 1 from jsonb_array_elements(r.stavke) s
              where jsonb_typeof(s) is distinct from 'object' or s->>'kid' is distinct from r.kid
                 or s->>'dokid' is distinct from r.dokid) then
    raise exception 'Stavke nisu stavke računa %.', r.dokid;
  end if;
  select coalesce(jsonb_object_agg(concat_ws('|', dokstav, magacin), nalog), '{}') into bile_stavke
    from public.kasa_stav
   where kid = r.kid and baza = r.baza and sema = r.sema and dokid = r.dokid and ident = r.ident
     and nalog is not null;
  delete from public.kasa_stav
   where kid = r.kid and baza = r.baza and sema = r.sema and dokid = r.dokid and ident = r.ident;
  delete from public.kasa_dok
   where kid = r.kid and baza = r.baza and sema = r.sema and dokid = r.dokid and ident = r.ident
  returning nalog into bio_nalog;
  -- A till older than the pending state sends receipts without it: settled
  -- (the column's default).
  execute funkcije.repl_unos('public.kasa_dok', '{oid}')
    using jsonb_build_array(r.dokument || kljuc || jsonb_build_object('nalog', bio_nalog));
  execute funkcije.repl_unos('public.kasa_stav', '{oid}')
    using (select coalesce(jsonb_agg(s || kljuc || jsonb_build_object('nalog', bile_stavke->concat_ws('|',
                             s->>'dokstav', s->>'magacin'))), '[]')
             from jsonb_array_elements(r.stavke) s);
end $$;

-- Why the master could not take a receipt, in the owner's words first and the
-- server's own after them; the master's own reasons are already the owner's.
create or replace function funkcije.repl_razlog(stanje text, poruka text) returns text
language sql immutable as $$
  select case
           when stanje = 'P0001' then poruka
           else case
                  when stanje = '22003' then 'Iznos ili količina veći od onoga što matična baza prima'
                  when stanje = '22001' then 'Tekst duži od onoga što matična baza prima'
                  when stanje = '23505' then 'Dve stavke ili dva računa pod istim brojem'
                  when stanje = '23502' then 'Nedostaje podatak bez kog matična baza ne prima račun'
                  when stanje = '23514' then 'Podatak van granica koje matična baza dozvoljava'
                  when stanje in ('22P02', '22007', '22008') then 'Podatak pogrešnog oblika'
                  when stanje like '22%' then 'Podatak koji matična baza ne prima'
                  else 'Matična baza nije mogla da preuzme račun'
                end || ' (' || poruka || ')'
         end
$$;

-- Takes over the receipts received in replikacija, each on its own: a row
-- the master cannot take (a header or lines of another shape, a figure past
-- its column, an id that collides) stays untaken with the reason in greska,
-- and every other row, of every till, is taken all the same; each intake
-- tries it again. Returns the number taken over.
create or replace function funkcije.repl_recv(tabela text) returns integer
language plpgsql as $$
declare
  r public.replikacija%rowtype;
  n integer := 0;
begin
  perform funkcije.poziv_zapisi('repl_recv', tabela);
  if tabela is distinct from 'replikacija' then
    raise exception 'Nepoznata tabela prijema: %', tabela;
  end if;
  for r in select * from public.replikacija where not preuzeto and not odbijena order by owner_stamp, oid
           for update loop
    begin
      perform funkcije.repl_preuzmi(r);
      update public.replikacija set preuzeto = true, greska = null where oid = r.oid;
      n := n + 1;
    exception when others then
      update public.replikacija set greska = funkcije.repl_razlog(sqlstate, sqlerrm) where oid = r.oid;
    end;
  end loop;
  return n;
end $$;

-- Posts the receipts taken over. Returns the number posted.
create or replace function funkcije.kasa_knjizi(tabela text) returns integer
language plpgsql as $$
declare
  n integer;
begin
  perform funkcije.poziv_zapisi('kasa_knjizi', tabela);
  perform funkcije.prijavljen();
  if tabela is distinct from 'replikacija' then
    raise exception 'Nepoznata tabela knjiženja: %', tabela;
  end if;
  update public.replikacija set proknjizeno = true where preuzeto and not proknjizeno;
  get diagnostics n = row_count;
  return n;
end $$;

-- Ties to the daily posting document what its warehouse or outlet took out
-- on its delivery date and no document holds yet: the firm's receipts of
-- that outlet (the header's magacin) and the lines of the firm's receipts of
-- that day that gave out its goods (a line's magacin, or its receipt's
-- outlet when it names none). Returns the number of receipts it took in,
-- whole or by their lines.
create or replace function funkcije.rnalog_ugost(klijent text, dokid text) returns integer
language plpgsql as $$
declare
  d public.dokument%rowtype;
  n integer;
begin
  perform funkcije.poziv_zapisi('rnalog_ugost', klijent || ',' || dokid);
  perform funkcije.prijavljen();
  select * into d from public.dokument
   where dokument.dokid::text = rnalog_ugost.dokid and kid = klijent;
  if not found then
    raise exception 'Dokument % ne postoji.', dokid;
  end if;
  with racuni as (
    update public.kasa_dok k set nalog = d.dokid
     where k.kid = klijent and k.magacin = d.objekat and k.vd = '255'
       and k.datum::date = d.otp_datum and k.nalog is null
    returning k.kid, k.baza, k.sema, k.dokid, k.ident),
  stavke as (
    update public.kasa_stav s set nalog = d.dokid
      from public.kasa_dok k
     where k.kid = klijent and k.vd = '255' and k.datum::date = d.otp_datum
       and s.kid = k.kid and s.baza = k.baza and s.sema = k.sema and s.dokid = k.dokid and s.ident = k.ident
       and coalesce(nullif(s.magacin, ''), k.magacin) = d.objekat and s.nalog is null
    returning s.kid, s.baza, s.sema, s.dokid, s.ident)
  select count(*) into n from (select * from racuni union select * from stavke) t;
  return n;
end $$;

-- The firm's taken-over receipts that a posting document has yet to take in,
-- whole or by some of their lines, each by the warehouse or outlet and the
-- day whose document would take it: the daily settlement posts those days
-- and counts what is left.
create or replace function funkcije.rnalog_otvoreni(klijent text)
returns table (objekat varchar, dan date, baza uuid, sema varchar, dokid varchar, ident uuid)
language sql stable as $$
  select k.magacin, k.datum::date, k.baza, k.sema, k.dokid, k.ident
    from public.kasa_dok k
   where k.kid = klijent and k.vd = '255' and k.nalog is null
  union
  select coalesce(nullif(s.magacin, ''), k.magacin), k.datum::date, k.baza, k.sema, k.dokid, k.ident
    from public.kasa_stav s
    join public.kasa_dok k
      on s.kid = k.kid and s.baza = k.baza and s.sema = k.sema and s.dokid = k.dokid and s.ident = k.ident
   where k.kid = klijent and k.vd = '255' and s.nalog is null
$$;
