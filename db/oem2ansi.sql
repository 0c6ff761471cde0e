-- oem2ansi(text): text written in the DOS Latin-2 code page (852) but stored
-- as if it were Windows-1250 is turned into the letters it stands for. Bytes
-- whose 852 glyph has no place in 1250 (box drawing) are kept as they are.
create or replace function funkcije.oem2ansi(tekst text) returns text
language sql immutable strict as $$
  select translate(tekst,
    '€‚„…†‡‰Š‹ŚŤŽŹ‘’“”•–—™š›śťžź ˇ˘Ł¤Ą¦§¨©Ş«¬­®Żµ¶·¸˝ľĆÇĎĐŃŇÓÔŐÖ×ŘÝŢŕáâăäĺćçčéęëěíîďđńňóôőö÷řůúüý˙',
    'ÇéäůćçëŐőîŹÄĆĹĺôöĽľŚÖÜŤťŁ×čáíóúĄąŽžĘę¬źČş«»ÁÂĚŞŻżĂă¤đĐĎËďŇÍÎěŢŮÓßÔŃńňŠšŔÚŕŰýÝţ´­˝˛ˇ˘§÷¸°¨˙Řř ')
$$;
