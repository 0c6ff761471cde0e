// The gathering of the fiscal code's notices into one box: their order, the
// box's kind, and a question that comes between them.
#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"

#include <gtest/gtest.h>

namespace brimvel::testing {
namespace {

using OneBoxTest = FiscalTest;

TEST_F(OneBoxTest, NoticesShowAsOneBoxInTheOrderTheyCame) {
  {
    OneBox box(nullptr);
    PlainBox("(31) Uredjaj se ne odaziva", "Greska [Fp600:48]");
    MYMSGBOX(nullptr, kBoxError, "Fiskalni račun nije izdat !");
    box.Add("Porudžbine su sačuvane.");
    EXPECT_TRUE(boxes.boxes.empty());
  }
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].kind, gui::BoxKind::Error);
  EXPECT_EQ(boxes.boxes[0].title, kTitleError);
  EXPECT_EQ(boxes.boxes[0].text,
            "(31) Uredjaj se ne odaziva\r\n\r\nFiskalni račun nije izdat !\r\n\r\nPorudžbine su sačuvane.");

  // Nothing gathered, no box; a plain box alone is a warning.
  boxes.boxes.clear();
  { OneBox box(nullptr); }
  EXPECT_TRUE(boxes.boxes.empty());
  {
    OneBox box(nullptr);
    PlainBox("Korektura placanja sa automatskim zatvaranjem.", "Paznja");
  }
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].kind, gui::BoxKind::Warning);
}

TEST_F(OneBoxTest, AQuestionComesAfterWhatLedToIt) {
  boxes.answers = {1, 2};  // the notice's "Ok", then "Odustani"
  {
    OneBox box(nullptr);
    PlainBox("(51) Fiskalni printer:\r\n(30) Nema papira");
    EXPECT_EQ(ALERTBOX(nullptr, "Paznja !", "Nema papira !", {"Ok", "Odustani"}), 2);
    MYMSGBOX(nullptr, kBoxError, "Fiskalni račun nije izdat !");
  }
  ASSERT_EQ(boxes.boxes.size(), 3u);
  EXPECT_EQ(boxes.boxes[0].text, "(51) Fiskalni printer:\r\n(30) Nema papira");
  EXPECT_EQ(boxes.boxes[1].text, "Nema papira !");
  EXPECT_EQ(boxes.boxes[2].text, "Fiskalni račun nije izdat !");
}

}  // namespace
}  // namespace brimvel::testing
