// The stored fiscal daily reports' fixture, shared by the reports' own tests
// and the administration's, which opens them from its menu.
#pragma once

#include "brimvel/receipts/tests/receipts_db_fixture.h"

#include <string>
#include <vector>

namespace brimvel::testing {

class StoredReportsDbTest : public ReceiptsDbTest {
 protected:
  static std::vector<std::string> Items(const gui::ListBox& list) {
    std::vector<std::string> items;
    for (int i = 1; i <= list.ItemCount(); ++i) items.push_back(list.GetItem(i));
    return items;
  }
};

}  // namespace brimvel::testing
