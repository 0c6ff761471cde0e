// The kitchen slip and the order slip, byte for byte.
#include "brimvel/sales/slips.h"

#include <gtest/gtest.h>

namespace brimvel {
namespace {

didizev::Decimal D(const char* text) { return *didizev::Decimal::Parse(text); }

const std::string kDashes = "------------------------------\r\n";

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

TEST(SlipsTest, AKitchenQuantityTooWideForItsPictureIsWrittenWhole) {
  const std::string slip = KuhinjaSlip("001258000001", "01.01.2027 08:00:00", {{"Kafa", D("120")}});
  EXPECT_NE(slip.find("120.00 X Kafa                 \r\n"), std::string::npos) << slip;
}

}  // namespace
}  // namespace brimvel
