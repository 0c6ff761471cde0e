// The browse window of the grids: rows of a data source shown in columns,
// with a heading (and optionally a footer) per column and a row cursor.
//
// The browse owns no rows. It asks its navigation functions for the number
// of rows and the current row, and each column for the value, picture and
// colours of a row by its number, so painting never moves the source's
// cursor. When the user moves the row cursor the browse moves the source
// there (GoToRow) before it runs ItemMarked; when the source moved, the
// owner calls RefreshAll, RefreshCurrent or Navigate.
//
// Rows are counted from 0 here; each source adds its own offset.
//
// A heading has a mark image in its top right corner and, along its bottom
// edge, a strip 6 pixels high: a click on the heading (or its mark) runs
// HeadingClicked with the modifier keys held at that moment, a click on the
// strip runs StripActivated.
#pragma once

#include <QImage>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "didizev/value.h"
#include <QWidget>  // window.h's inline members need the whole class

#include "platform/gui/secondtouch.h"
#include "platform/gui/window.h"

class QHeaderView;
class QTableView;

namespace vistel {

class BrowseView;
class BrowseModel;

// Colours of one painted row (nothing: as set by the column's pairs).
struct RowColours {
  std::optional<long> fg;
  std::optional<long> bg;
};

struct BrowseColumn {
  gui::PresParams pairs;  // ids above 100 (see columndef.h)
  std::string picture;
  std::string toolTip;
  // The cell value of a row.
  std::function<didizev::Value(long row)> data;
  // For bitmap columns: the bitmap picture number of a row's cell.
  std::function<long(long row)> image;
  std::function<RowColours(long row)> colour;
  // The heading's Cargo: the column's sort state.
  int cargo = 0;
};

// Navigation codes of Navigate.
inline constexpr int kNavigateTop = 5;
inline constexpr int kNavigateBottom = 6;

// Modifier keys held during a click.
struct ClickKeys {
  bool shift = false;
  bool ctrl = false;
};

class Browse : public gui::Window {
 public:
  Browse(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp = {},
         bool visible = true);
  ~Browse() override;
  std::string ClassName() const override { return "Browse"; }
  void Destroy() override;

  // ---- settings (applied by Create and Configure) ----
  bool HScroll = true;
  bool VScroll = true;
  bool SizeCols = true;
  // The least height of a row in pixels; 0: as the cell font needs.
  int RowHeight = 0;

  // ---- navigation of the source ----
  std::function<long()> RowCount;
  std::function<long()> CurrentRow;
  std::function<void(long row)> GoToRow;
  std::function<void()> GoTop;
  std::function<void()> GoBottom;

  // ---- columns ----
  void AddColumn(BrowseColumn column);
  void DelColumn(int column);  // from 1
  int ColCount() const { return static_cast<int>(columns_.size()); }
  BrowseColumn& GetColumn(int column) { return columns_.at(column - 1); }
  const BrowseColumn& GetColumn(int column) const { return columns_.at(column - 1); }
  // The heading's and the footer's cell text.
  std::string HeadingText(int column) const;
  std::string FooterText(int column) const;
  // False for a column that does not exist or has no such cell.
  bool SetHeadingText(int column, const std::string& text);
  bool SetFooterText(int column, const std::string& text);
  // The mark image of a heading: shown when `shown`.
  void SetMark(int column, const QImage& image, bool shown);
  bool MarkShown(int column) const;
  const QImage& Mark(int column) const;

  // Applies the columns and settings to the window.
  void Configure();
  // Reads the row count and the source's current row again and repaints;
  // an empty grid whose source is still empty is left as it is.
  void RefreshAll();
  // Repaints the current row.
  void RefreshCurrent();
  // kNavigateTop or kNavigateBottom: moves the source, then RefreshAll.
  void Navigate(int code);
  // The source has gained a row at its end: moves the source there (as
  // kNavigateBottom) and adds just that row to the view, repainting that
  // row and the one the cursor left (the rest only moves when the view
  // scrolls); when the source changed by more than that row, RefreshAll.
  void RowAppended();

  // The browse cursor's column (from 1; 0 without columns).
  int ColPos() const;
  void SetColPos(int column);
  // The row shown as current (from 0; -1 without rows).
  long RowPos() const;

  // ---- callbacks ----
  std::function<void()> ItemMarked;    // the user moved the row cursor
  std::function<void()> ItemSelected;  // a second touch on a row (gui::SecondTouch) or Enter
  // A click (a touch) on a row's cell, column from 1, once the cursor is there.
  std::function<void(int column)> ItemClicked;
  std::function<void(gui::Point pos)> ItemRbDown;
  std::function<void(int column, ClickKeys keys)> HeadingClicked;
  std::function<void(int column)> StripActivated;

  // The width that shows every column whole: the columns, the vertical
  // scroll bar and the grid's frame.
  double ColumnsWidth() const;

  // ---- Qt side, for the owner and tests ----
  QTableView* View() const;
  QHeaderView* FooterView() const;
  // The strip's lower-left corner on the desktop (y up) and its width.
  gui::Point StripDesktopPos(int column) const;
  double StripWidth(int column) const;

 protected:
  // While one lives, columns added or deleted reset the view once: at
  // Configure, or when the last batch goes. One by one, each column reset
  // the cells and the heading again.
  class ColumnBatch {
   public:
    explicit ColumnBatch(Browse& browse);
    ~ColumnBatch();
    ColumnBatch(const ColumnBatch&) = delete;
    ColumnBatch& operator=(const ColumnBatch&) = delete;

   private:
    Browse& browse_;
  };

  QWidget* MakeWidget(QWidget* parentClient) override;
  void AfterCreate() override;
  bool TakesFocus() const override { return true; }
  bool HandleKey(long key) override;

 private:
  friend class BrowseModel;
  friend class BrowseView;
  void ApplyColumns();
  void SyncCurrent();
  void UserMoved(long row);

  struct Cells {
    std::string heading, footer;
    bool hasFooter = false;
    QImage mark;
    bool markShown = false;
  };
  std::vector<BrowseColumn> columns_;
  std::vector<Cells> cells_;
  BrowseModel* model_ = nullptr;
  bool syncing_ = false;
  int columnBatches_ = 0;
  bool columnsPending_ = false;  // columns changed in a batch, view not reset yet
  gui::SecondTouch touches_;
  void ColumnsChanged();
};

}  // namespace vistel
