// The final-bill slip, byte for byte.
#include "brimvel/hall/obracun.h"

#include <gtest/gtest.h>

namespace brimvel {
namespace {

// Dereferences the parse result unchecked, so each literal passed here has to be a valid decimal.
didizev::Decimal D(const char* text) { return *didizev::Decimal::Parse(text); }

TEST(ObracunText, FourLinesTwoOrders) {
  Obracun o;
  // Twelve digits, printed in groups of 3, 3 and 6: 001-255-000123.
  o.dokId = "001255000123";
  // The orders add up to 1,334.40 but the total expected below is 181,514.50, the sum of the line
  // amounts: orders are listed, not totalled.
  o.orders = {{"000141", "12:05:09", D("1234.5")}, {"000142", "12:30:00", D("99.9")}};
  o.lines = {{D("1"), "Espresso", D("2"), D("120"), D("240")},
             {D("2"), "Čaj od nane sa medom i limunom, veliki", D("1"), D("1234.5"), D("1234.5")},
             {D("3"), "Voda", D("0.5"), D("80"), D("40")},
             {D("10"), "Kisela voda", D("12"), D("15000"), D("180000")}};
  o.datum = "13.12.2026";
  o.vreme = "16:45:00";
  // Nine characters centred in 30 leave 21 blanks: 10 go before the name and the odd one after it.
  o.konobar = "Ana Jović";

  const std::string expected =
      "KONACNI OBRACUN 001-255-000123\r\n"
      "------------------------------\r\n"
      "  000141 12:05:09   1,234.50\r\n"
      "  000142 12:30:00      99.90\r\n"
      "------------------------------\r\n"
      "     13.12.2026 16:45:00      \r\n"
      "------------------------------\r\n"
      " 1 Espresso\r\n"
      "    2.000x   120.00=    240.00\r\n"
      " 2 Čaj od nane sa medom i limu\r\n"
      "    1.000x 1,234.50=  1,234.50\r\n"
      " 3 Voda\r\n"
      "    0.500x    80.00=     40.00\r\n"
      "10 Kisela voda\r\n"
      "   12.000x15,000.00=180,000.00\r\n"
      "------------------------------\r\n"
      "   SVEGA:           181,514.50\r\n"
      "\r\n"
      "          Ana Jović           \r\n"
      "\r\n"
      "  DOBILI STE KONACNI OBRACUN  \r\n"
      "   Sacekajte fiskalni racun   \r\n";
  EXPECT_EQ(ObracunText(o), expected);
}

TEST(ObracunText, NamesBringNoControlBytesOrLineEnds) {
  Obracun o;
  o.dokId = "001255000123";
  // Each control byte becomes one blank, so CR LF inside the name leaves two.
  o.lines = {{D("1"), "Sok\x1bp0\r\nGratis", D("1"), D("2"), D("2")}};
  o.konobar = "Ana\x1dV0";
  const std::string text = ObracunText(o);
  EXPECT_NE(text.find("\r\n 1 Sok p0  Gratis\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n            Ana V0            \r\n"), std::string::npos) << text;
  // A byte below 0x20 may only be half of a CR LF pair: a CR is checked with the byte after it,
  // anything else with the byte before. The cast keeps UTF-8 bytes from counting as negative where
  // char is signed.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) < 0x20)
      EXPECT_TRUE(text.compare(text[i] == '\r' ? i : i - 1, 2, "\r\n") == 0) << i;
}

TEST(ObracunText, ReceiptWithoutLinesTotalsZero) {
  Obracun o;
  o.dokId = "017255000001";
  o.datum = "01.02.2027";
  o.vreme = "09:00:00";
  o.konobar = "Ivan Ivić";
  const std::string text = ObracunText(o);
  // The rule under the date and the one closing the item list meet when there are no items.
  EXPECT_NE(text.find("------------------------------\r\n------------------------------\r\n"
                      "   SVEGA:                 0.00\r\n"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace brimvel
