/*
 * Builds request frames, cuts replies out of the received bytes and checks them, and turns status
 * bytes into a sub-code and its text. Pack makes the request with a number from NextSeq. Scan
 * tells when the collected bytes can be judged, TakeReply then cuts out one frame without its SYN
 * bytes, and CheckReply reads that frame by position. The status of a reply with code 0 goes to
 * FirstReporting with the model's rows, and TextOf finds the words. No function keeps state
 * between calls, so the sequence number and leftover bytes are the caller's to hold.
 */
#include "brimvel/fiscal/drivers/framecodec.h"

#include <algorithm>

namespace brimvel::framed {
namespace {

// Goes through unsigned char so that 0xE0 counts as 224, not as a negative number where char is
// signed.
unsigned Byte(char c) { return static_cast<unsigned char>(c); }

// A byte of `s` by position from 0; nothing outside.
std::optional<char> At(std::string_view s, std::ptrdiff_t pos) {
  if (pos < 0 || static_cast<std::size_t>(pos) >= s.size()) return std::nullopt;
  return s[static_cast<std::size_t>(pos)];
}

}  // namespace

// 0x7E gives 0x7F, then comes 0x20. 0x1F gives 0x20 as well, so a counter may start one below the
// range.
int NextSeq(int seq) { return seq >= kFirstSeq - 1 && seq < kLastSeq ? seq + 1 : kFirstSeq; }

std::string CalcBCC(std::string_view counted) {
  unsigned sum = 0;
  for (char c : counted) sum += Byte(c);
  std::string bcc(4, '0');
  // Filled from the last digit back. A sum of 0x93 gives "0093"; a digit of 10 goes out as 0x3A,
  // not as "A". A request's sum fits: at most 223 counted bytes of 255 make 56865.
  for (int i = 3; i >= 0; --i, sum >>= 4) bcc[static_cast<std::size_t>(i)] = static_cast<char>(0x30 + (sum & 0xF));
  return bcc;
}

std::optional<std::string> Pack(int seq, int cmd, std::string_view data) {
  if (cmd < 0 || cmd > 255 || data.size() > kMaxData) return std::nullopt;
  std::string counted;
  // 219 data bytes give 255, the most LEN can hold. Pack(0x20, 0x4A, "") gives 01 24 20 4A 05 30
  // 30 39 33 03.
  counted += static_cast<char>(data.size() + 4 + 0x20);
  counted += static_cast<char>(seq);
  counted += static_cast<char>(cmd);
  counted += data;
  counted += kPostamble;
  return kStart + counted + CalcBCC(counted) + kEtx;
}

Arrival Scan(std::string_view received) {
  // Remembers nothing, so the caller passes everything received so far; no bytes mean Waiting.
  // Ended says only that an ETX came, not that the frame is right.
  if (received.find(kNak) != std::string_view::npos) return Arrival::Refused;
  if (received.find(kEtx) != std::string_view::npos) return Arrival::Ended;
  return Arrival::Waiting;
}

std::string TakeReply(std::string_view received, std::string* rest) {
  const std::size_t end = received.find(kEtx);
  const std::string_view whole = end == std::string_view::npos ? received : received.substr(0, end + 1);
  // Written before the reply is copied, so rest must not be the string that received looks into.
  // SYN bytes stay in it.
  if (rest != nullptr) *rest = end == std::string_view::npos ? std::string() : std::string(received.substr(end + 1));
  std::string reply;
  // CheckReply goes by position and sums the bytes, so a SYN left in would shift the fields and
  // add 22 to the sum.
  for (char c : whole)
    if (c != kSyn) reply += c;
  return reply;
}

Reply CheckReply(std::string_view frame) {
  const auto n = static_cast<std::ptrdiff_t>(frame.size());
  Reply r;
  if (auto s = At(frame, 2)) r.seq = static_cast<int>(Byte(*s));
  if (auto c = At(frame, 3)) r.cmd = static_cast<int>(Byte(*c));
  // Counted from the end: 04 at n - 13, the status from n - 12, 05 at n - 6, the check from n - 5,
  // ETX last. Without data n is 17 and 04 stands at position 4. In a short frame a position may be
  // negative; At then gives nothing, which equals no marker.
  const bool frameRight = At(frame, 0) == kStart && At(frame, n - 13) == kSeparator &&
                          At(frame, n - 6) == kPostamble && At(frame, n - 1) == kEtx;
  // Counted: LEN .. post-amble, i.e. positions 1 .. n-6; the check follows.
  const bool checkRight =
      n >= 6 && CalcBCC(frame.substr(1, static_cast<std::size_t>(std::max<std::ptrdiff_t>(n - 6, 0)))) ==
                    frame.substr(static_cast<std::size_t>(n - 5), 4);
  r.code = frameRight ? (checkRight ? 0 : kBadCheck) : (checkRight ? kBadFrame : kBadFrameAndCheck);
  if (r.code == 0) {
    // A reply too short to hold data has none.
    if (frame.size() >= kReplyOverhead) r.data = std::string(frame.substr(4, frame.size() - kReplyOverhead));
    // Code 0 means the separator was found at n - 13, so n - 12 lies inside the frame.
    r.status = std::string(frame.substr(static_cast<std::size_t>(n - 12), 6));
  }
  return r;
}

const std::vector<StatusRow>& Fp600StatusRows() {
  // Rows with false report a clear bit: 63 comes when bit 3 of byte 5 is 0. Nothing is reported
  // only when byte 5 has bits 1, 3, 4 and 5 set (0x3A) and the other tested bits are clear.
  static const std::vector<StatusRow> rows = {
      {0, 0, true, 10},  {0, 1, true, 11},  {0, 2, true, 12},  {0, 3, true, 13},  {0, 4, true, 14},
      {1, 0, true, 20},  {1, 1, true, 21},  {1, 4, true, 24},  {2, 0, true, 30},  {2, 2, true, 32},  {4, 0, true, 50},
      {4, 2, true, 52},  {4, 4, true, 54},  {5, 0, true, 60},  {5, 1, false, 61}, {5, 2, true, 62},
      {5, 3, false, 63}, {5, 4, false, 64}, {5, 5, false, 65},
  };
  return rows;
}

const std::vector<StatusRow>& GalebStatusRows() {
  static const std::vector<StatusRow> rows = [] {
    std::vector<StatusRow> r = Fp600StatusRows();
    // The FP600's table must keep its row 24, since the insertion needs it found. The rows are a
    // copy, so the FP600's own stay as they are.
    const auto ram = std::find_if(r.begin(), r.end(), [](const StatusRow& row) { return row.sub == 24; });
    r.insert(ram + 1, StatusRow{1, 5, true, 25});
    return r;
  }();
  return rows;
}

const std::vector<StatusRow>& Dp25StatusRows() {
  // 52 reports a clear bit here but a set one in the FP600's rows, so use the rows and texts of
  // the same model together.
  static const std::vector<StatusRow> rows = {
      {0, 0, true, 10},  {0, 1, true, 11},  {0, 2, true, 12},  {0, 3, true, 13},  {1, 0, true, 20},
      {1, 1, true, 21},  {2, 0, true, 30},  {4, 0, true, 50},  {4, 1, false, 51}, {4, 2, false, 52},
      {4, 4, true, 54},  {5, 0, true, 60},  {5, 1, false, 61}, {5, 3, false, 63}, {5, 4, false, 64},
  };
  return rows;
}

bool StatusBit(std::string_view status, int byte, int bit) {
  const auto b = At(status, byte);
  return b && bit >= 0 && bit < 8 && ((Byte(*b) >> bit) & 1U) != 0;
}

int FirstReporting(std::string_view status, const std::vector<StatusRow>& rows) {
  // A missing byte reads as clear bits, which can report: an empty status gives 61 with the
  // FP600's rows and 51 with the DP25's. Pass only the status of a reply with code 0.
  for (const StatusRow& row : rows)
    if (StatusBit(status, row.byte, row.bit) == row.whenSet) return row.sub;
  return 0;
}

const std::vector<CodeText>& Fp600ErrorTexts() {
  static const std::vector<CodeText> texts = {
      {11, "COM port je vec otvoren"},
      {12, "COM port se ne moze otvoriti"},
      {13, "COM port se ne moze inicirati"},
      {21, "COM port nije otvoren"},
      {22, "COM port se ne moze zatvoriti"},
      {31, "Uredjaj se ne odaziva"},
      {32, "Poslata poruka ka FP-u nije ispravna"},
      {41, "Ceksum primljene poruke nije ispravan"},
      {42, "Poruka je ostecena."},
      {43, "Poruka ostecena, Ceksum nije ispravan."},
      {51, "Fiskalni printer:"},
  };
  return texts;
}

const std::vector<CodeText>& Fp600SubTexts() {
  // Of the three row tables only the Galeb's reports 25, and none reports 31, 33, 34 or 53.
  static const std::vector<CodeText> texts = {
      {10, "Sintaksana greska"},
      {11, "Neispravna komanda"},
      {12, "Datum i vreme nisu zadati"},
      {13, "Displej nije povezan"},
      {14, "Neispravan mehanizam stampaca"},
      {20, "Preveliki iznos"},
      {21, "Komanda nije dozvoljena u zadatom fiskalnom modu"},
      {24, "Bitna promena na RAM memoriji"},
      {25, "Poklopac stampaca otvoren"},
      {30, "Nema papira"},
      {31, "Preostalo je malo papira"},
      {32, "Nema papira na kontrolnoj traci"},
      {33, "Otvoren fiskalni isecak"},
      {34, "Otvoren nefiskalni isecak"},
      {50, "Greska pri upisu podataka u FM"},
      {52, "Fiskalni modul ne postoji"},
      {53, "Preostalo je manje od 50 upisa u FM"},
      {54, "FM popunjena"},
      {60, "FM u rezimu READONLY"},
      {61, "FM formatirana"},
      {62, "Poslednji dnevni izvestaj nije uspesno izveden"},
      {63, "Stampac nije u fiskalnom modu"},
      {64, "Stampac nema zadate poreske stope"},
      {65, "Serijski broj i broj fiskalne memorije nisu programirani"},
  };
  return texts;
}

const std::vector<CodeText>& GalebErrorTexts() {
  static const std::vector<CodeText> texts = {
      {11, "COM port je već otvoren"},
      {12, "COM port se ne može otvoriti"},
      {13, "COM port se ne može inicirati"},
      {21, "COM port nije otvoren"},
      {22, "COM port se ne može zatvoriti"},
      {31, "Veza sa Vašim fiskalnim uređajem je u prekidu !\r\n\r\n"
           "Proverite sledeće:\r\n"
           "1. Da li je fiskalni printer uključen u struju\r\n"
           "2. Ako koristite USB adapter, da li je adekvatno povezan\r\n"
           "3. Da li su kablovi za povezivanje ispravno povezani\r\n"
           "4. Ako koristite GPS terminal, proverite da li je uključen u struju"},
      {32, "Poslata poruka ka Fiskalnom Printeru nije ispravna"},
      {41, "Čeksum primljene poruke nije ispravan"},
      {42, "Poruka je oštećena"},
      {43, "Poruka oštećena, Čeksum nije ispravan"},
      {51, "Fiskalni printer:"},
  };
  return texts;
}

const std::vector<CodeText>& Dp25ErrorTexts() {
  static const std::vector<CodeText> texts = {
      {11, "COM port je već otvoren."},
      {12, "COM port se nemože otvoriti."},
      {13, "COM port se nemože inicirati."},
      {21, "COM port nije otvoren."},
      {22, "COM port se nemože zatvoriti."},
      {31, "Uređaj se ne odaziva."},
      {32, "Poslata poruka ka FP-u nije ispravna."},
      {41, "Čeksum primljene poruke nije ispravan."},
      {42, "Poruka je oštećena."},
      {43, "Poruka oštećena, čeksum nije ispravan."},
      {51, "Fiskalni printer:"},
  };
  return texts;
}

const std::vector<CodeText>& Dp25SubTexts() {
  static const std::vector<CodeText> texts = {
      {10, "Sintaksna greska"},
      {11, "Neispravna komanda"},
      {12, "Datum i vreme nisu zadati"},
      {13, "Displej nije povezan"},
      {20, "Preveliki iznos"},
      {21, "Komanda nije dozvoljena u zadatom fiskalnom modu"},
      {30, "Nema papira"},
      {50, "Greska pri upisu podataka u FM"},
      {51, "PIB nije zadat"},
      {52, "IBFM nije zadat"},
      {54, "FM popunjena"},
      {60, "FM u rezimu READONLY"},
      {61, "FM nije formatirana"},
      {63, "Stampac nieje u fisklanom modu"},
      {64, "Poreske stope nisu zadate"},
  };
  return texts;
}

std::string TextOf(const std::vector<CodeText>& table, int code) {
  // Sub-codes differ by model, so a text may be absent: 14 is in Fp600SubTexts, but with
  // Dp25SubTexts it gives "".
  for (const CodeText& t : table)
    if (t.code == code) return t.text;
  return {};
}

}  // namespace brimvel::framed
