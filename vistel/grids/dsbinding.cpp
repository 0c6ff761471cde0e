/*
 * Connects a browse and a data set in both directions: the browse reads and moves the data set
 * through installed callbacks, and the data set's change codes come back as browse calls.
 */
#include "vistel/grids/dsbinding.h"

namespace vistel {

// The callbacks keep the address of the caller's shared_ptr, so that variable must outlive the
// browse's use of them.
void BindNavigation(Browse& browse, const std::shared_ptr<didizev::DataSet>* dataSet) {
  browse.RowCount = [dataSet] { return *dataSet ? (*dataSet)->RowCount() : 0L; };
  browse.CurrentRow = [dataSet] { return *dataSet ? (*dataSet)->RecNo() - 1 : -1L; };
  browse.GoToRow = [dataSet](long row) {
    if (*dataSet) (*dataSet)->GoTo(row + 1);
  };
  browse.GoTop = [dataSet] {
    if (*dataSet) (*dataSet)->GoTop();
  };
  browse.GoBottom = [dataSet] {
    if (*dataSet) (*dataSet)->GoBottom();
  };
}

void FollowChange(Browse& browse, const didizev::DataSet* dataSet, long code) {
  switch (code) {
    case didizev::kChangeAppend:
      browse.RowAppended();
      break;
    case didizev::kChangeUpdate:
    case didizev::kChangeRefreshCurrent:
      browse.RefreshCurrent();
      break;
    case didizev::kChangeDelete:
      // Equal numbers mean that the current record is the last one.
      if (dataSet && dataSet->RowCount() == dataSet->RecNo())
        browse.Navigate(kNavigateBottom);
      else
        browse.RefreshAll();
      break;
    case didizev::kChangeZap:
    case didizev::kChangeRefresh:
      browse.RefreshAll();
      break;
    default:
      break;
  }
}

}  // namespace vistel
