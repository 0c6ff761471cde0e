-- The article search answers each used argument through its own index, and
-- gives exactly what a search over one combined condition gives: compared on
-- many random searches against that search, kept here as the reference.
begin;
select plan(6);

create function pg_temp.art_search_ref(p_sifra text, p_naziv text, p_barkod text, p_vaga text)
returns table (sifra varchar, naziv varchar, jm varchar, cena numeric, id varchar,
               tarifa varchar, stopa numeric)
language sql stable as $$
  select a.orgsifra, a.naziv, a.jm, a.cena, a.sifra, a.tarifa, coalesce(t.stopa, 0)
    from public.artikli a
    left outer join public.tarife t on t.sifra = a.tarifa
   where a.status
     and (   (coalesce(p_sifra, '*') <> '*' and a.orgsifra = p_sifra)
          or (coalesce(p_naziv, '*') <> '*'
              and (a.naziv ilike p_naziv or to_ascii(a.naziv) ilike to_ascii(p_naziv)))
          or (coalesce(p_barkod, '*') <> '*'
              and a.sifra in (select b.sifra from public.artikli_barkod b where b.barkod = p_barkod))
          or (coalesce(p_vaga, '*') <> '*'
              and a.sifra in (select b.sifra from public.artikli_barkod b where b.barkod = p_vaga)))
   order by a.orgsifra, a.sifra
$$;

select setseed(0.43);
insert into tarife (sifra, naziv, stopa, fp_tarifa) values ('Q1', 'Opšta', 20, '1'), ('Q2', 'Niža', 10, '2')
  on conflict (sifra) do nothing;

-- 5,000 articles: names of two or three words with and without Serbian
-- letters, shown codes that repeat now and then, one in ten inactive, tax
-- groups known and unknown; barcodes of 13 and 8 digits and scale prefixes.
create temporary table reci (n int, rec text);
insert into reci select row_number() over (), r from unnest(array[
  'Šljivovica', 'ćevapi', 'ČAJ', 'Đuveč', 'žuto', 'sok', 'Sok', 'PIVO', 'pivo', 'Kafa', 'kafa', 'Espreso',
  'sa', 'mlekom', 'domaći', 'Domaci', 'ljuta', 'Ajvar', 'salata', 'šopska', 'Pršuta', '0,5', '100%', 'a_b',
  'x', 'Čokolada', 'čokolada', 'Ćuretina', 'dž', 'Dž']) r;
insert into artikli (sifra, orgsifra, naziv, jm, tarifa, cena, status, tip)
select 'R' || lpad(to_hex(g), 5, '0'),
       lpad((900000 + (random() * 15000)::int)::text, 6, '0'),
       left(coalesce((select string_agg(rec, ' ' order by n) from reci
                       where n in ((random() * 29)::int + 1 + g * 0, (random() * 29)::int + 1,
                                   (random() * 29)::int + 1)), 'Artikal'), 40),
       'Kom', (array['Q1', 'Q2', 'Z9'])[(random() * 2)::int + 1], (random() * 1000)::numeric(14,2),
       random() > 0.1, ''
  from generate_series(1, 5000) g;
insert into artikli_barkod (sifra, barkod)
select sifra, case (oid % 3) when 0 then '86' || lpad(oid::text, 11, '0')
                              when 1 then '7' || lpad(oid::text, 7, '0')
                              else '2' || lpad(oid::text, 6, '0') end
  from artikli where sifra like 'R%' and random() < 0.5
on conflict do nothing;
analyze artikli;
analyze artikli_barkod;

-- Numbered, so that a search can pick one at random.
create temporary table ime as select row_number() over () as n, naziv from artikli where sifra like 'R%';
create temporary table kod as select row_number() over () as n, orgsifra from artikli where sifra like 'R%';
create temporary table bk as select row_number() over () as n, barkod from artikli_barkod where sifra like 'R%';
create temporary table vk as select row_number() over () as n, barkod from artikli_barkod
  where sifra like 'R%' and barkod like '2%';

-- Searches as the order entry screen sends them (a name pattern upper-cased,
-- typed with or without diacritics, from its start or anywhere), plus unused
-- and null arguments and several arguments at once.
create temporary table pretraga (sifra text, naziv text, barkod text, vaga text);
insert into pretraga
select case when k in (0, 5) then (select orgsifra from kod where n = 1 + (r1 * 4999)::int)
            when k = 6 then lpad((r1 * 999999)::int::text, 6, '0')
            else '*' end,
       case when k in (1, 5) then
              (select case when r3 < 0.3 then '%' else '' end
                      || upper(left(case when r4 < 0.3 then to_ascii(naziv) else naziv end, (r5 * 8)::int + 1))
                      || '%'
                 from ime where n = 1 + (r2 * 4999)::int)
            when k = 7 then null
            else '*' end,
       case when k in (2, 3) then (select barkod from bk where n = 1 + (r6 * ((select count(*) from bk) - 1))::int)
            when k = 6 then '8600000000000'
            else '*' end,
       case when k = 3 then (select left(barkod, 7) from vk where n = 1 + (r7 * ((select count(*) from vk) - 1))::int)
            when k = 4 then (select barkod from vk where n = 1 + (r7 * ((select count(*) from vk) - 1))::int)
            else '*' end
  from (select (random() * 7)::int as k, random() as r1, random() as r2, random() as r3, random() as r4,
               random() as r5, random() as r6, random() as r7
          from generate_series(1, 200)) s;

-- More name patterns, the part where the two searches are written most
-- differently: in any letter case, with and without diacritics, with a
-- single-character wildcard, from the start or anywhere.
insert into pretraga
select '*',
       (select case when r3 < 0.4 then '%' else '' end
               || overlay(x placing case when r6 < 0.3 then '_' else substr(x, 1, 1) end from 1 for 1) || '%'
          from (select case when r5 < 0.3 then lower(y) when r5 < 0.6 then upper(y) else y end as x
                  from (select left(case when r4 < 0.4 then to_ascii(naziv) else naziv end, (r1 * 11)::int + 1) as y
                          from ime where n = 1 + (r2 * 4999)::int) i) j),
       '*', '*'
  from (select random() as r1, random() as r2, random() as r3, random() as r4, random() as r5, random() as r6
          from generate_series(1, 400)) s;

select is(
  (select count(*) from pretraga p
    where array(select x::text from art_search(p.sifra, p.naziv, p.barkod, p.vaga) x)
          is distinct from array(select x::text from pg_temp.art_search_ref(p.sifra, p.naziv, p.barkod, p.vaga) x)),
  0::bigint,
  'every random search gives the rows, and their order, of the one-condition search');
select cmp_ok((select count(*) from pretraga p where exists (select 1 from art_search(p.sifra, p.naziv, p.barkod, p.vaga))),
  '>', 300::bigint, 'most random searches find something, so the comparison means something');

-- Each used argument is answered through an index, never by reading the
-- whole article table: a search for one article reads a handful of the
-- 5,000 rows. Sequential scans are priced out so that the plans do not hang
-- on the table's size; a search over one combined condition still reads
-- every row for a barcode.
set local enable_seqscan = off;
create function pg_temp.articles_read() returns bigint language sql as $$
  select pg_stat_get_xact_tuples_returned('public.artikli'::regclass)
         + pg_stat_get_xact_tuples_fetched('public.artikli'::regclass)
         + (select coalesce(sum(pg_stat_get_xact_tuples_fetched(indexrelid)), 0)
              from pg_index where indrelid = 'public.artikli'::regclass)
$$;
create function pg_temp.rows_read(q text) returns bigint language plpgsql as $$
declare
  before bigint := pg_temp.articles_read();
begin
  execute q;
  return pg_temp.articles_read() - before;
end $$;

select cmp_ok(pg_temp.rows_read(format('select * from art_search(%L, %L, %L, %L)', s, n, b, v)), '<', 50::bigint, opis)
  from (values ('by code', '900123', '*', '*', '*'),
               ('by name from its start', '*', 'GULAŠ%', '*', '*'),
               ('by name anywhere', '*', '%PALAČINKE%', '*', '*'),
               ('by barcode and scale prefix', '*', '*', '8600000001234', '2000123')) c(opis, s, n, b, v);

select * from finish();
rollback;
