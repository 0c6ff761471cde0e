// The search text read into the quantity and the article search's arguments.
#include "brimvel/sales/artsearch.h"

#include <gtest/gtest.h>

namespace brimvel {
namespace {

// One typed text with the quantity and the four arguments it must give.
struct Case {
  const char* typed;
  bool master;
  const char* kol;
  const char* sifra;
  const char* naziv;
  const char* barkod;
  const char* vaga;
};

// Covers the code kinds at their length limits: six digits are still an article code, seven fit
// nothing unless they begin with 2, eight and thirteen are barcodes. A thirteen-digit label fills
// both barkod and vaga, and its weight wins over the typed 5.
TEST(ArtSearchTest, TypedTextGivesQuantityAndArguments) {
  const Case cases[] = {
      {"3*123", false, "3", "000123", "*", "*", "*"},
      {"0,5*123", false, "0.5", "000123", "*", "*", "*"},
      {"0.5*123", false, "0.5", "000123", "*", "*", "*"},
      {"*123", false, "1", "000123", "*", "*", "*"},
      {"123", false, "1", "000123", "*", "*", "*"},
      {"  123456 ", false, "1", "123456", "*", "*", "*"},
      {"1234567", false, "1", "*", "*", "*", "*"},
      {"kafa", false, "1", "*", "KAFA%", "*", "*"},
      {"kafa", true, "1", "*", "%KAFA%", "*", "*"},
      {"2*kafa", false, "2", "*", "KAFA%", "*", "*"},
      {"šljiva", false, "1", "*", "ŠLJIVA%", "*", "*"},
      {"8600000900017", false, "1", "*", "*", "8600000900017", "*"},
      {"86000009", false, "1", "*", "*", "86000009", "*"},
      {"2001234012345", false, "1.234", "*", "*", "2001234012345", "2001234"},
      {"5*2001234012345", false, "1.234", "*", "*", "2001234012345", "2001234"},
      {"2123456", false, "0", "*", "*", "*", "2123456"},
      // A quantity typed on the keypad before a touch on the article panel.
      {"3*@123", false, "3", "000123", "*", "*", "*"},
      {"@123", false, "1", "000123", "*", "*", "*"},
      {"3@123", false, "3", "000123", "*", "*", "*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const ArtSearch s = ParseArtSearch(c.typed, c.master);
    // Parse's result is dereferenced unchecked, so each kol in the table must be a valid number
    // with a decimal point.
    EXPECT_EQ(s.kol, *didizev::Decimal::Parse(c.kol));
    EXPECT_EQ(s.sifra, c.sifra);
    EXPECT_EQ(s.naziv, c.naziv);
    EXPECT_EQ(s.barkod, c.barkod);
    EXPECT_EQ(s.vaga, c.vaga);
  }
}

TEST(ArtSearchTest, OnlyQuantitiesAboveZeroGoOnALine) {
  // "0,0004" rounds to zero, "2123456" has no weight digits, and "x" reads as 0.
  for (const char* typed : {"0*123", "-2*123", "0,0004*123", "2123456", "x*123"}) {
    SCOPED_TRACE(typed);
    EXPECT_FALSE(QuantityAccepted(ParseArtSearch(typed, false).kol));
  }
  // One thousandth is the least that passes: typed as "0,001", or as the weight digits 00001 of
  // the label, whose final 5 is not part of the weight.
  for (const char* typed : {"0,001*123", "123", "2001234000015"}) {
    SCOPED_TRACE(typed);
    EXPECT_TRUE(QuantityAccepted(ParseArtSearch(typed, false).kol));
  }
}

}  // namespace
}  // namespace brimvel
