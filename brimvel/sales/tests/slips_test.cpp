// The kitchen slip and the order slip, byte for byte.
#include "brimvel/sales/slips.h"

#include <gtest/gtest.h>

namespace brimvel {
namespace {

// The parse result is dereferenced without a check, so each literal passed in has to be a valid
// decimal.
didizev::Decimal D(const char* text) { return *didizev::Decimal::Parse(text); }

// As a std::string it also lets the expected slips be joined with +, which two bare literals would
// not allow.
const std::string kDashes = "------------------------------\r\n";

// The quantity takes 5 places and " X " takes 3, which leaves 22 of the 30 for the name. Names are
// trimmed and their inner blanks reduced to one before the cut. Padding counts characters, not
// bytes: "Ćevapi sa lukom" is 15 characters and gets 7 blanks, though its first letter takes two
// bytes.
TEST(SlipsTest, KitchenSlipListsSummedQuantitiesWithNamesCutTo22) {
  const std::string slip = KuhinjaSlip("001258001234", "13.12.2026 17:05:09",
                                       {{"  Ćevapi  sa   lukom ", D("3")},
                                        {"Pljeskavica punjena sa kajmakom i slaninom", D("1.5")}});
  EXPECT_EQ(slip,
            "    SPECIFIKACIJA KUHINJE     \r\n"
            "        001-258-001234        \r\n" +
                kDashes +
                "     13.12.2026 17:05:09      \r\n" +
                kDashes +
                " 3.00 X Ćevapi sa lukom       \r\n"
                " 1.50 X Pljeskavica punjena sa\r\n" +
                kDashes);
}

TEST(SlipsTest, OrderSlipShowsEveryLineAndTheTotal) {
  const std::string slip = PorudzbinaSlip(
      "001258001234", "Petar Petrović", "13.12.2026 17:05:09",
      {{1, "Ćevapi  sa   lukom", D("2"), D("450.00"), D("900.00")},
       {3, "Pljeskavica punjena sa kajmakom i slaninom", D("1.5"), D("1234.50"), D("1851.75")}},
      D("2751.75"));
  // An article takes two lines of 30: number and name (3 + 27), then quantity, "x", price and
  // amount (9 + 1 + 9 + 11). Line number 3 is printed as given, not renumbered to 2.
  EXPECT_EQ(slip,
            "      P O R U DZ B I N A      \r\n"
            "        001-258-001234        \r\n"
            "        Petar Petrović        \r\n" +
                kDashes +
                "     13.12.2026 17:05:09      \r\n" +
                kDashes +
                " 1 Ćevapi sa lukom            \r\n"
                "    2.000x   450.00     900.00\r\n"
                " 3 Pljeskavica punjena sa kajm\r\n"
                "    1.500x 1,234.50   1,851.75\r\n" +
                kDashes +
                "   IZNOS:             2,751.75\r\n"
                "\r\n"
                "          H V A L A           \r\n");
}

// True when every control byte (below 0x20, DEL) belongs to a CR LF line end.
bool OnlyLineEnds(const std::string& slip) {
  for (std::size_t i = 0; i < slip.size(); ++i) {
    // Without the cast, bytes of UTF-8 letters would be negative where char is signed and would
    // count as control bytes.
    if (static_cast<unsigned char>(slip[i]) >= 0x20 && slip[i] != '\x7F') continue;
    // Stepping over the LF here means that an LF met by the loop itself has no CR before it and
    // fails.
    if (slip[i] == '\r' && i + 1 < slip.size() && slip[i + 1] == '\n') ++i;
    else return false;
  }
  return true;
}

TEST(SlipsTest, NamesBringNoControlBytesOrLineEnds) {
  // ESC "p" opens the drawer, GS "V" cuts the paper, CR LF would add a line;
  // DEL is a control byte too.
  const std::string name = "Sok\x1bp0\x19\x1dV0\r\nGratis\x7F" "2";
  const std::string kuhinja = KuhinjaSlip("001258000001", "01.01.2027 08:00:00", {{name, D("1")}});
  const std::string porudzbina =
      PorudzbinaSlip("001258000001", "Ana\r\n\x1bp", "01.01.2027 08:00:00", {{1, name, D("1"), D("2"), D("2")}}, D("2"));
  EXPECT_TRUE(OnlyLineEnds(kuhinja)) << kuhinja;
  EXPECT_TRUE(OnlyLineEnds(porudzbina)) << porudzbina;
  // The two control bytes between "p0" and "V0" leave a single blank, as does the CR LF before
  // "Gratis".
  EXPECT_NE(kuhinja.find("\r\n 1.00 X Sok p0 V0 Gratis 2    \r\n"), std::string::npos) << kuhinja;
  // In the waiter's name CR, LF and ESC each become a blank and all three stay; the 7 characters
  // are then centred with 11 blanks before and 12 after.
  EXPECT_NE(porudzbina.find("\r\n           Ana   p            \r\n"), std::string::npos) << porudzbina;
  EXPECT_NE(porudzbina.find("\r\n 1 Sok p0 V0 Gratis 2         \r\n"), std::string::npos) << porudzbina;
}

// 120.00 needs six places where the other slips use five, so the name moves one place to the right
// and no digit is lost.
TEST(SlipsTest, AKitchenQuantityTooWideForItsPictureIsWrittenWhole) {
  const std::string slip = KuhinjaSlip("001258000001", "01.01.2027 08:00:00", {{"Kafa", D("120")}});
  EXPECT_NE(slip.find("120.00 X Kafa                 \r\n"), std::string::npos) << slip;
}

}  // namespace
}  // namespace brimvel
