#include "brimvel/hall/orderlist.h"

#include "didizev/text.h"
#include "didizev/value.h"

namespace brimvel {
namespace {

// Walks the list from its first row, taking the rows `take` accepts, and
// puts the current row back.
template <typename Take>
ListedOrders Collect(didizev::DataSet& ds, Take take) {
  ListedOrders listed;
  if (ds.Empty()) return listed;
  const long current = ds.RecNo();
  for (ds.GoTop(); !ds.Eof(); ds.Skip()) {
    if (!take(ds)) continue;
    listed.ids.push_back(didizev::AllTrim(ds.Get("dokid").Text()));
    listed.total = listed.total + ds.Get("iznos").Number();
  }
  ds.GoTo(current);
  return listed;
}

bool Marked(const didizev::DataSet& ds) {
  const didizev::Value sel = ds.Get("sel");
  return sel.IsLogical() && sel.Logical();
}

}  // namespace

ListedOrders MarkedOrders(didizev::DataSet& ds) { return Collect(ds, Marked); }

ListedOrders PayableOrders(didizev::DataSet& ds) {
  ListedOrders listed = MarkedOrders(ds);
  if (listed.ids.empty()) listed = Collect(ds, [](const didizev::DataSet&) { return true; });
  return listed;
}

std::string IdArray(const std::vector<std::string>& ids) {
  std::string text = "{";
  for (const std::string& id : ids) {
    if (text.size() > 1) text += ",";
    text += '"';
    for (char c : id) {
      if (c == '"' || c == '\\') text += '\\';
      text += c;
    }
    text += '"';
  }
  return text + "}";
}

ListedOrders ReloadOrders(didizev::DataSet& ds) {
  ds.ReFresh();
  ListedOrders left = Collect(ds, [](const didizev::DataSet&) { return true; });
  ds.GoTop();
  return left;
}

}  // namespace brimvel
