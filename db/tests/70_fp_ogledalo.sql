-- The device-article mirror belongs to the device it was programmed into.
begin;
select plan(5);

delete from fp_uredjaj;
delete from fp_artikli;
insert into fp_artikli (naziv, plu, cena) values ('Kafa', 1, 120), ('Sok', 2, 95);

select is(fp_ogledalo('FpTest|1||'), false, 'a mirror made before it kept its device stays');
select is((select count(*)::int from fp_artikli), 2, 'its rows are kept');
select is(fp_ogledalo('FpTest|1||'), false, 'the same device again keeps the mirror');
select is(fp_ogledalo('Fp600|3||'), true, 'another device empties the mirror');
select is((select count(*)::int from fp_artikli), 0,
  'no PLU programmed into the old device is sold on the new one');

select * from finish();
rollback;
