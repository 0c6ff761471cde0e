/*
 * Builds request frames and takes reply frames apart; it touches no port and keeps no state but
 * constant tables. A command and its parameters become bytes to send in PosNetMsgPack. Received
 * bytes go through PosNetFindFrame, then PosNetCheckOk, and only then into fields by
 * PosNetMsgFields or PosNetMsgUnPack, since those two cut at fixed offsets and check neither marks
 * nor checksum. The remaining functions turn error codes into texts and unit codes into texts and
 * back.
 */
#include "brimvel/fiscal/drivers/fpposnet_frame.h"

#include "brimvel/fiscal/drivers/fpposnet_text.h"
#include "didizev/text.h"

#include <map>
#include <utility>

namespace brimvel {

namespace {

constexpr char kLf = 0x0A, kTab = 0x09, kUs = 0x1F;

// The answer 0 marks an unknown code; PosNetMsgPack then drops that parameter whole, value
// included.
char SeparatorByte(char code) {
  switch (code) {
    case '*': return kLf;
    case '^': return kUs;
    case '@': return kTab;
    default: return 0;
  }
}

}  // namespace

// For "*u" without fields: 0xFF ^ 0x2A = 0xD5, then 0xD5 ^ 0x75 = 0xA0, so the frame carries "A0".
unsigned char PosNetCheckSum(std::string_view bytes) {
  unsigned char sum = 0xFF;
  for (char c : bytes) sum ^= static_cast<unsigned char>(c);
  return sum;
}

std::string PosNetMsgPack(std::string_view code, const PosNetParams& params) {
  std::string body(code);
  for (const PosNetParam& p : params) {
    const char sep = SeparatorByte(p.sep);
    if (sep == 0) continue;
    // Without the cast, bytes from 0x80 up, Cyrillic letters among them, would compare as negative
    // where char is signed and be blanked. Only values are filtered; the command code goes in as
    // given.
    for (char c : p.value) body += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    body += sep;
  }
  return std::string{kPosNetEsc, 'P'} + body + PosNetDecToHex(PosNetCheckSum(body)) + std::string(kPosNetEnd);
}

std::optional<std::string> PosNetFindFrame(std::string_view received) {
  const std::size_t end = received.find(kPosNetEnd);
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view head = received.substr(0, end);
  // Searching backwards from the end mark skips a frame that broke off before a whole one: of ESC
  // "P*" ESC "P*uA0" ESC "\" the second is taken.
  const std::size_t start = head.rfind(std::string_view("\x1BP"));
  // Without a start mark everything from the first byte is returned, so a reply that lost its
  // beginning goes on to PosNetCheckOk instead of looking like one still on its way.
  const std::size_t from = start == std::string_view::npos ? 0 : start;
  return std::string(received.substr(from, end + kPosNetEnd.size() - from));
}

bool PosNetCheckOk(std::string_view reply) {
  // Six bytes are the two marks and the checksum digits. A shorter reply would make size() - 6
  // wrap round to a huge unsigned length.
  if (reply.size() < 6) return false;
  const std::string_view body = reply.substr(2, reply.size() - 6);
  // The digits are compared as text and PosNetDecToHex writes upper case, so lower-case digits do
  // not match.
  return PosNetDecToHex(PosNetCheckSum(body)) == reply.substr(reply.size() - 4, 2);
}

std::vector<PosNetField> PosNetMsgFields(std::string_view reply) {
  std::vector<PosNetField> fields;
  if (reply.size() < 6) return fields;
  std::string current;
  // Offset 4 skips ESC "P" and the code, while the length size() - 6 leaves off only the end mark,
  // so the loop still walks over the checksum digits. No separator follows them, so they stay in
  // current and never become a field.
  for (char c : reply.substr(4, reply.size() - 6)) {
    if (c != kTab && c != kUs && c != kLf) {
      current += c;
      continue;
    }
    // The exchange empties current for the next field. Two separators in a row give an empty
    // field, which keeps the later fields in their places.
    fields.push_back({std::exchange(current, {}), c != kLf});
  }
  return fields;
}

didizev::Array PosNetMsgUnPack(std::string_view reply) {
  didizev::Array fields;
  for (PosNetField& f : PosNetMsgFields(reply))
    fields.emplace_back(f.number ? didizev::Value(didizev::Val(f.text)) : didizev::Value(std::move(f.text)));
  return fields;
}

std::string PosNetReplyCode(std::string_view reply) {
  return reply.size() >= 4 ? std::string(reply.substr(2, 2)) : std::string();
}

std::string PosNetErrText(int nError) {
  switch (nError) {
    case 11: return "COM port je već otvoren.";
    case 12: return "COM port se nemože otvoriti.";
    case 13: return "COM port se nemože inicirati.";
    case 21: return "COM port nije otvoren.";
    case 22: return "COM port se nemože zatvoriti.";
    case 31: return "Uređaj se ne odaziva.";
    case 41: return "Čeksum primljene poruke nije ispravan.";
    default: return "Nepoznata greška";
  }
}

std::string PosNetErrMsg(const didizev::Decimal& code) {
  static const std::map<int, const char*> texts = {
      {1, "Operacija nedozvoljena u fiskalnom modu"},
      {2, "Greska u ceksumu"},
      {3, "Pogresan broj parametara"},
      {4, "Parametar sa pogresnom vrednoscu"},
      {5, "Nedozvoljena operacija sa RTC"},
      {6, "Nedozvoljena operacija sa fiskalnim modulom"},
      {7, "Operacija nije dozvoljena u nefiskalnom modu"},
      {8, "Dnevni totalizatori nisu na nuli"},
      {9, "Uredjaj u statusu Read Only"},
      {10, "Poklopac otvoren"},
      {11, "Podignuta rucica na stampacu"},
      {12, "Papir potrosen"},
      {13, "Greska u mehanizmu"},
      {14, "Ostecen mehanizam ili greska u napajanju"},
      {15, "Baterija ostecena"},
      {20, "Artikal nepostoji"},
      {27, "Nije podrzano"},
      {30, "Statistika sloga nije jednaka nuli"},
      {31, "Pokusaj brisanja poslednjeg artikla u memoriji"},
      {32, "Pogresan datum"},
      {33, "Datum raniji od poslednjeg sloga u memoriji"},
      {34, "Stampa izvedena posle izvestaja"},
      {35, "Pogresna promena vremena +/- 1 sat"},
      {42, "Blokada, fiskalni modul sa greskom"},
      {53, "Prepunjeni statisticki podaci artikla"},
      {54, "Nekorektni podaci artikla u transakciji"},
      {55, "Kes prostor premali"},
      {56, "Preveliki broj stavki u racunu"},
      {57, "Transakcioni mod ukljucen"},
      {58, "Transakcioni mod iskljucen"},
      {59, "Zatvaranje racuna sa greskom"},
      {60, "Rang iznosa prekoracen"},
      {61, "Iznos premali"},
      {62, "Pogresan format kolicine"},
      {64, "Totalizatori prepunjeni"},
      {65, "Pogresan parametar u stornu stavke"},
      {70, "Pokusaj prodaje sa nezadatom poreskom stopom"},
      {80, "Nekorektni datumi ili brojevi u opsegu izvestaja"},
      {84, "Nema izvestaja u zadatom periodu"},
      {85, "Nije zadat ID stampaca"},
      {86, "Test izdrzljivosti nije izveden"},
      {87, "Finalni test uredjaja nije izveden"},
      {92, "Zadati datum stariji od poslednje promene"},
      {93, "Pokusaj zadavanja istih poreskih stopa"},
      {94, "Pogresan iznos poreza"},
      {95, "promena poreskih stopa preko limita "},
      {100, "Zaglavlje nepostoji"},
      {101, "Greska u programiranju (prazno ili preveliko zaglavlje)"},
      {102, "Dnevni izvestaj uz gresku"},
      {103, "Nekorektna duzina PIB-a"},
      {110, "Greska pri dodavanju artikla u bazu"},
      {112, "Nekorektan naziv artikla"},
      {113, "Dupli naziv artikla u bazi"},
      {114, "Pogresna cena, nula ili prevelika"},
      {115, "Pogresna jedinica mere"},
      {116, "Pogresan iznos poreza"},
      {125, "Slog dodat u bazu gresaka, Fatalna greska"},
      {130, "Pogresna sirina u bitima"},
      {131, "Nekorektan graficki tip"},
      {132, "Nekorektan graficki broj linije"},
      {133, "Pogresan broj linije"},
      {134, "Pogresna duzina poodatka"},
      {135, "Pogresan podatak, van okvira 0-9, A-F"},
      {140, "Isti autorizacioni kod"},
      {141, "Pogresan autorizacioni kod"},
      {142, "Neautorizovan stampac"},
      {150, "Zaglavlje osteceno u RAM-u"},
      {151, "Konfiguracioni poodaci osteceni"},
      {152, "Baza ostecena"},
      {156, "Pogresan datum"},
      {250, "Zabranjeno u demo modu"},
      {254, "Funkcija zabranjena"},
      {255, "Komanda neprepoznata ili trenutno van funkcije"},
  };
  // The range is checked before the conversion to int, and a fraction is turned away rather than
  // cut: 12.5 must not show the text of error 12. A whole code in range but without a row gets the
  // same unknown text.
  if (code != code.Int() || code < didizev::Decimal(0) || code > didizev::Decimal(255)) return "Nepoznata greska";
  const auto it = texts.find(static_cast<int>(code.ToInt64()));
  return it == texts.end() ? "Nepoznata greska" : it->second;
}

std::string PosNetDeviceErrorText(std::string_view command, const didizev::Decimal& code) {
  return "Komanda    :" + std::string(command) + "\r\nKod greske :" + code.ToString() +
         "\r\nOpis greske:" + PosNetErrMsg(code);
}

std::string PosNetUnreadText(std::string_view command) {
  return "Komanda    :" + std::string(command) + "\r\nOdgovor uređaja na komandu nije moguće pročitati." +
         "\r\nNije poznato da li je uređaj izvršio komandu.";
}

// Blanks around the unit and its case do not count: " KG " gives 2. The 0 for an unlisted text is
// also the code of "KOM" in PosNetUnitText, so a caller cannot tell the two apart.
int PosNetUnitCode(std::string_view unit) {
  static const std::map<std::string, int> codes = {{"g", 1}, {"kg", 2}, {"t", 3},  {"l", 4},
                                                   {"m", 5}, {"m2", 6}, {"m3", 7}};
  const auto it = codes.find(didizev::Lower(didizev::AllTrim(unit)));
  return it == codes.end() ? 0 : it->second;
}

std::string PosNetUnitText(const didizev::Decimal& code) {
  // The position is the unit code, so the order must follow the map in PosNetUnitCode: 6 is "m2"
  // there and "M2 " here.
  static const char* texts[] = {"KOM", "G  ", "KG ", "T  ", "L  ", "M  ", "M2 ", "M3 "};
  if (code != code.Int() || code < didizev::Decimal(0) || code > didizev::Decimal(7)) return texts[0];
  return texts[code.ToInt64()];
}

}  // namespace brimvel
