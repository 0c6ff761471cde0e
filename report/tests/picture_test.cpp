/*
 * Checks how a cell's text is printed under a picture, how pictures are told apart, and which date
 * pictures are accepted. FormatCell gives no value when the text does not suit a date picture,
 * while a null or blank cell prints as empty text.
 */
#include "report/picture.h"

#include <gtest/gtest.h>

namespace report {
namespace {

// Slashed dates are read day first, so 07/05/2024 is 7 May. Zones and fractions of a second are
// dropped without converting the hour, and a date without a time prints as midnight.
TEST(ReportPicture, FormatsDatesTimesNumbersAndText) {
  struct Case {
    Cell value;
    std::string picture, printed;
  } cases[] = {
      {"2024-05-07", "dd.MM.yyyy", "07.05.2024"},
      {"2024-05-07", "d.M.yy", "7.5.24"},
      {"2024-05-07 08:05:09", "dd.MM.yyyy hh:mm", "07.05.2024 08:05"},
      {"2024-05-07 18:05:09.123456", "HH:mm:ss", "18:05:09"},
      {"2024-05-07T23:59:59+02", "dd/MM/yyyy, h:m:s", "07/05/2024, 23:59:59"},
      {"2024-12-31 00:00:00-05:30", "yyyy-MM-dd HH", "2024-12-31 00"},
      {"2024-05-07", "dd.MM.yyyy hh:mm", "07.05.2024 00:00"},
      {"20240229", "dd.MM.yyyy", "29.02.2024"},
      {"07/05/2024", "dd.MM.yyyy", "07.05.2024"},
      {"07/05/2024 08:05:09.5 CEST", "dd.MM.yyyy hh:mm:ss", "07.05.2024 08:05:09"},
      {"07/05/2024 08:05:09 +04", "hh:mm", "08:05"},
      {"12:34:56", "hh:mm", "12:34"},
      {"12:34", "hh:mm:ss", "12:34:00"},
      {"        ", "dd.MM.yyyy", ""},
      {std::nullopt, "dd.MM.yyyy", ""},
      {"1234.5", "999,999.99", "  1,234.50"},
      {"20240517", "@R XXXX-XX-XX", "2024-05-17"},
      {"Kafana", "", "Kafana"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatCell(c.value, c.picture), c.printed) << *c.value << " | " << c.picture;
}

TEST(ReportPicture, ValuesThatAreNoDateUnderADatePictureAreRefused) {
  for (const char* value : {"2024-02-30", "2024-13-01", "17.05.2024", "2024-05-17 25:00", "2024-05-17 12:61",
                            "2024-05-17x", "infinity", "12:34", "1234", "30/02/2024", "05/07/24"}) {
    // "12:34" has no day to print, so it is tried under a picture of a date alone.
    const std::string picture = std::string(value) == "12:34" ? "dd.MM.yyyy" : "dd.MM.yyyy hh:mm";
    EXPECT_EQ(FormatCell(value, picture), std::nullopt) << value;
  }
}

TEST(ReportPicture, TellsDatePicturesFromOthersAndChecksTheirParts) {
  EXPECT_EQ(KindOf("dd.MM.yyyy hh:mm"), PictureKind::DateTime);
  EXPECT_EQ(KindOf("999,999.99"), PictureKind::Number);
  EXPECT_EQ(KindOf("@R XXXX-XX-XX"), PictureKind::Text);
  EXPECT_EQ(KindOf(""), PictureKind::None);
  EXPECT_EQ(CheckDatePicture("d.M.yy H:m:s"), "");
  // The length of a run decides: "yy" and "yyyy" pass, but "y" and "yyy" do not.
  for (const char* bad : {"ddd.MM", "dd.MMM", "yyy", "hhh:mm", "y"})
    EXPECT_NE(CheckDatePicture(bad), "") << bad;
  EXPECT_EQ(CheckDatePicture("dd.MMMM.yyyy"), "\"MMMM\" is not a date or time part");
}

}  // namespace
}  // namespace report
