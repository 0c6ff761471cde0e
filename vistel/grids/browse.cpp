#include "vistel/grids/browse.h"

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPixmap>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

#include "platform/gui/app.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/colour.h"
#include "platform/gui/dialog.h"
#include "platform/gui/font.h"
#include "platform/gui/keys.h"
#include "platform/gui/secondtouch.h"
#include "vistel/grids/columndef.h"
#include "vistel/grids/gridtext.h"

namespace vistel {
namespace {

constexpr int kStripHeight = 6;
constexpr int kMarkSize = 16;

QVariant Colour(std::optional<long> colour) {
  if (!colour) return {};
  const auto rgb = gui::ColourRgb(*colour);
  if (!rgb) return {};
  return QColor(rgb->r, rgb->g, rgb->b);
}

QVariant Alignment(std::optional<long> align) {
  const Qt::Alignment h = align == kAlignRight ? Qt::AlignRight : align == 1 ? Qt::AlignHCenter : Qt::AlignLeft;
  return QVariant::fromValue(h | Qt::AlignVCenter);
}

QVariant FontOf(std::optional<std::string> compound) {
  if (!compound) return {};
  return gui::ToQFont(*compound);
}

}  // namespace

// The cells (and headings) of the browse, or its footer row.
class BrowseModel : public QAbstractTableModel {
 public:
  BrowseModel(Browse* browse, bool footer, QObject* parent)
      : QAbstractTableModel(parent), browse_(browse), footer_(footer) {}

  void Reset() {
    beginResetModel();
    rows_ = SourceRows();
    columns_ = columnCount();
    endResetModel();
  }
  // The view shows no row, the source has none and the columns are those
  // the view knows: a reset would repaint the same empty grid.
  bool StaysEmpty() const { return rows_ == 0 && SourceRows() == 0 && columns_ == columnCount(); }
  // The source has one row more than the view shows: that row alone is
  // added. False (nothing done) when the source differs by more.
  bool AppendRow() {
    if (SourceRows() != rows_ + 1) return false;
    beginInsertRows({}, rows_, rows_);
    ++rows_;
    endInsertRows();
    return true;
  }
  // The browse is going: the model shows nothing from now on.
  void Detach() {
    beginResetModel();
    browse_ = nullptr;
    rows_ = 0;
    columns_ = 0;
    endResetModel();
  }
  void RowChanged(int row) {
    if (row >= 0 && row < rowCount()) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  }

  // The rows as the view last learnt them (Reset, AppendRow): the source
  // changes first and tells the view afterwards.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() || !browse_ ? 0 : browse_->ColCount();
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!browse_ || !index.isValid() || index.column() >= browse_->ColCount()) return {};
    const BrowseColumn& col = browse_->columns_[index.column()];
    const long row = index.row();
    switch (role) {
      case Qt::DisplayRole:
        if (col.image || !col.data) return {};
        return QString::fromStdString(CellText(col.data(row), col.picture));
      case Qt::DecorationRole:
        if (!col.image) return {};
        return QPixmap::fromImage(gui::Picture(gui::PictureKind::Bitmap, col.image(row)));
      case Qt::TextAlignmentRole:
        return Alignment(PairNumber(col.pairs, ColPp::CellAlign));
      case Qt::FontRole:
        return FontOf(PairText(col.pairs, ColPp::CellFont));
      case Qt::BackgroundRole: {
        const RowColours c = col.colour ? col.colour(row) : RowColours{};
        return Colour(c.bg ? c.bg : PairNumber(col.pairs, ColPp::CellBg));
      }
      case Qt::ForegroundRole: {
        const RowColours c = col.colour ? col.colour(row) : RowColours{};
        return Colour(c.fg ? c.fg : PairNumber(col.pairs, ColPp::CellFg));
      }
      default:
        return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (!browse_ || orientation != Qt::Horizontal || section < 0 || section >= browse_->ColCount()) return {};
    const BrowseColumn& col = browse_->columns_[section];
    const auto& cells = browse_->cells_[section];
    const auto id = [&](int heading, int footer) { return footer_ ? footer : heading; };
    switch (role) {
      case Qt::DisplayRole:
        return QString::fromStdString(footer_ ? cells.footer : cells.heading);
      case Qt::TextAlignmentRole:
        return Alignment(PairNumber(col.pairs, id(ColPp::HeadingAlign, ColPp::FooterAlign)));
      case Qt::FontRole:
        return FontOf(PairText(col.pairs, id(ColPp::HeadingFont, ColPp::FooterFont)));
      case Qt::BackgroundRole:
        return Colour(PairNumber(col.pairs, id(ColPp::HeadingBg, ColPp::FooterBg)));
      case Qt::ForegroundRole:
        return Colour(PairNumber(col.pairs, id(ColPp::HeadingFg, ColPp::FooterFg)));
      case Qt::ToolTipRole:
        if (footer_ || col.toolTip.empty()) return {};
        return QString::fromStdString(col.toolTip);
      default:
        return {};
    }
  }

 private:
  int SourceRows() const {
    if (footer_ || !browse_ || !browse_->RowCount) return 0;
    return static_cast<int>(std::max(0L, browse_->RowCount()));
  }

  Browse* browse_;
  bool footer_;
  int rows_ = 0;
  int columns_ = 0;
};

namespace {

// The heading row: sort marks drawn in the top right corners, the strip
// along the bottom edge, clicks reported with their modifier keys.
class BrowseHeader : public QHeaderView {
 public:
  void Detach() { browse_ = nullptr; }
  explicit BrowseHeader(Browse* browse, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), browse_(browse) {
    setSectionsClickable(true);
    setHighlightSections(false);
    connect(this, &QHeaderView::sectionClicked, this, [this](int section) {
      if (browse_ && browse_->HeadingClicked)
        browse_->HeadingClicked(section + 1, {(keys_ & Qt::ShiftModifier) != 0, (keys_ & Qt::ControlModifier) != 0});
    });
  }

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int section) const override {
    painter->save();
    QHeaderView::paintSection(painter, rect, section);
    painter->restore();
    if (browse_ && section < browse_->ColCount() && browse_->MarkShown(section + 1)) {
      const QImage& mark = browse_->Mark(section + 1);
      if (!mark.isNull()) {
        const QRect box(rect.right() - kMarkSize + 1, rect.top(), kMarkSize, kMarkSize);
        painter->drawImage(box.topLeft() + QPoint((kMarkSize - mark.width()) / 2, (kMarkSize - mark.height()) / 2),
                           mark);
      }
    }
  }

  // Sections are not drawn as selected (setHighlightSections(false)), so a
  // new row cursor changes nothing in the heading and nothing is repainted.
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override {
    if (highlightSections()) QHeaderView::selectionChanged(selected, deselected);
  }

  void mousePressEvent(QMouseEvent* e) override {
    strip_ = -1;
    if (e->button() == Qt::LeftButton && e->position().y() >= height() - kStripHeight) {
      strip_ = logicalIndexAt(e->position().toPoint());
      if (strip_ >= 0) return e->accept();
    }
    QHeaderView::mousePressEvent(e);
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    if (strip_ >= 0) {
      const int section = strip_;
      strip_ = -1;
      if (e->button() == Qt::LeftButton && logicalIndexAt(e->position().toPoint()) == section && browse_ &&
          browse_->StripActivated)
        browse_->StripActivated(section + 1);
      return e->accept();
    }
    keys_ = e->modifiers();
    QHeaderView::mouseReleaseEvent(e);
  }

 private:
  Browse* browse_;
  Qt::KeyboardModifiers keys_;
  int strip_ = -1;
};

}  // namespace

// The table with the footer row placed under its rows.
class BrowseView : public QTableView {
 public:
  BrowseView(Browse* browse, QWidget* parent) : QTableView(parent), browse_(browse) {
    setHorizontalHeader(new BrowseHeader(browse, this));
    footer_ = new QHeaderView(Qt::Horizontal, this);
    footer_->setSectionsClickable(false);
    footer_->hide();
    connect(horizontalHeader(), &QHeaderView::sectionResized, footer_,
            [this](int section, int, int size) { footer_->resizeSection(section, size); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_, [this] {
      footer_->setOffset(horizontalHeader()->offset());
    });
  }

  QHeaderView* Footer() const { return footer_; }

  // A press and its release on one cell: a click, also when the press was
  // the second of a double click (each touch counts).
  std::function<void(const QModelIndex& cell)> touched;
  // Every left press, with its row (-1: off the rows) and time, once the
  // cursor is there. The second press of a double click is one too: rows
  // are told apart by number, not by the view's own pressed index, which a
  // refresh of the rows between the two presses (the cursor moved by the
  // first) drops.
  std::function<void(int row, std::uint64_t ms)> rowPressed;

  // Adds the model's new last row. Qt answers any change of the row count
  // with a layout that repaints the whole viewport; here that layout runs at
  // once and only brings the geometry (the scroll range) up to date, and the
  // caller repaints the new row with NewRowShown once the cursor is there.
  bool AppendRow(BrowseModel& model) {
    executeDelayedItemsLayout();  // a layout already due repaints as usual
    quietLayout_ = true;
    const bool added = model.AppendRow();
    executeDelayedItemsLayout();
    quietLayout_ = false;
    return added;
  }
  // Repaints the band of the last row where it is now shown, the part right
  // of the columns and the grid lines included.
  void NewRowShown() {
    const int row = model()->rowCount() - 1;
    if (row >= 0) viewport()->update(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
  }

  void SetFooterHeight(int height) {
    footerHeight_ = height;
    footer_->setVisible(height > 0);
    updateGeometries();
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    Pressed(e);
    QTableView::mousePressEvent(e);
    if (e->button() == Qt::LeftButton && rowPressed) rowPressed(pressed_.y(), e->timestamp());
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const QPoint pressed = pressed_;
    pressed_ = QPoint(-1, -1);
    QTableView::mouseReleaseEvent(e);
    const QModelIndex at = indexAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton && at.isValid() && QPoint(at.column(), at.row()) == pressed && touched)
      touched(at);
  }

  void doItemsLayout() override {
    if (!quietLayout_) return QTableView::doItemsLayout();
    // A view scrolled to its end keeps its last row at the bottom edge; with
    // one row more it no longer is at the end, so the new range may move the
    // rows without a scroll: their pixels move along as a scroll moves them.
    const int top = verticalHeader()->offset();
    updateGeometries();
    if (const int moved = top - verticalHeader()->offset()) viewport()->scroll(0, moved);
  }

  void updateGeometries() override {
    // The table sets the margins for its headings; the footer takes the
    // bottom one.
    QTableView::updateGeometries();
    const QMargins m = viewportMargins();
    if (m.bottom() != footerHeight_) setViewportMargins(m.left(), m.top(), m.right(), footerHeight_);
    const QRect vp = viewport()->geometry();
    footer_->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), footerHeight_);
    footer_->setOffset(horizontalHeader()->offset());
  }

 private:
  // Cells by column and row: a refresh of the rows drops the view's indexes.
  void Pressed(QMouseEvent* e) {
    const QModelIndex at = e->button() == Qt::LeftButton ? indexAt(e->position().toPoint()) : QModelIndex();
    pressed_ = at.isValid() ? QPoint(at.column(), at.row()) : QPoint(-1, -1);
  }
  Browse* browse_;
  QHeaderView* footer_;
  int footerHeight_ = 0;
  QPoint pressed_{-1, -1};  // column, row of the press not yet released
  bool quietLayout_ = false;
};

Browse::Browse(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
               bool visible)
    : gui::Window(parent, owner, pos, size, std::move(pp), visible) {}

Browse::~Browse() { Destroy(); }

void Browse::Destroy() {
  if (auto* view = static_cast<BrowseView*>(View())) {
    // The widget goes later (deleteLater); nothing in it may reach this
    // object any more.
    QObject::disconnect(view, nullptr, nullptr, nullptr);
    QObject::disconnect(view->selectionModel(), nullptr, nullptr, nullptr);
    view->touched = nullptr;
    view->rowPressed = nullptr;
    static_cast<BrowseHeader*>(view->horizontalHeader())->Detach();
    static_cast<BrowseModel*>(view->Footer()->model())->Detach();
    model_->Detach();
  }
  model_ = nullptr;
  gui::Window::Destroy();
}

QTableView* Browse::View() const { return qobject_cast<QTableView*>(Widget()); }

QHeaderView* Browse::FooterView() const {
  auto* view = static_cast<BrowseView*>(View());
  return view ? view->Footer() : nullptr;
}

QWidget* Browse::MakeWidget(QWidget* parentClient) {
  auto* view = new BrowseView(this, parentClient);
  model_ = new BrowseModel(this, false, view);
  view->setModel(model_);
  view->Footer()->setModel(new BrowseModel(this, true, view));
  view->verticalHeader()->hide();
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                   [this](const QModelIndex& now) {
                     if (now.isValid()) UserMoved(now.row());
                   });
  // A row is chosen by a second touch: the first tells so.
  view->rowPressed = [this](int row, std::uint64_t ms) { gui::TouchToChoose(this, touches_, row, ms, ItemSelected); };
  view->touched = [this](const QModelIndex& at) {
    if (ItemClicked) ItemClicked(at.column() + 1);
  };
  QObject::connect(view, &QWidget::customContextMenuRequested, view, [this, view](const QPoint& at) {
    const QPoint p = view->viewport()->mapTo(view, at);
    if (ItemRbDown) ItemRbDown(FromQtPoint(p.x(), p.y()));
  });
  return view;
}

void Browse::AfterCreate() {
  ApplyColumns();
  SyncCurrent();
}

void Browse::AddColumn(BrowseColumn column) {
  Cells cells;
  cells.heading = PairText(column.pairs, ColPp::HeadingText).value_or("");
  cells.hasFooter = PairText(column.pairs, ColPp::FooterText).has_value();
  cells.footer = PairText(column.pairs, ColPp::FooterText).value_or("");
  columns_.push_back(std::move(column));
  cells_.push_back(std::move(cells));
  ColumnsChanged();
}

void Browse::ColumnsChanged() {
  if (columnBatches_ > 0) {
    columnsPending_ = true;
  } else if (model_) {
    model_->Reset();
  }
}

Browse::ColumnBatch::ColumnBatch(Browse& browse) : browse_(browse) { ++browse_.columnBatches_; }

Browse::ColumnBatch::~ColumnBatch() {
  if (--browse_.columnBatches_ > 0 || !browse_.columnsPending_) return;
  browse_.columnsPending_ = false;
  if (browse_.model_) browse_.model_->Reset();
}

void Browse::DelColumn(int column) {
  if (column < 1 || column > ColCount()) return;
  columns_.erase(columns_.begin() + (column - 1));
  cells_.erase(cells_.begin() + (column - 1));
  ColumnsChanged();
}

std::string Browse::HeadingText(int column) const {
  return column >= 1 && column <= ColCount() ? cells_[column - 1].heading : std::string();
}

std::string Browse::FooterText(int column) const {
  return column >= 1 && column <= ColCount() ? cells_[column - 1].footer : std::string();
}

bool Browse::SetHeadingText(int column, const std::string& text) {
  if (column < 1 || column > ColCount()) return false;
  cells_[column - 1].heading = text;
  if (auto* v = View()) v->horizontalHeader()->viewport()->update();
  return true;
}

bool Browse::SetFooterText(int column, const std::string& text) {
  if (column < 1 || column > ColCount()) return false;
  cells_[column - 1].footer = text;
  if (auto* v = static_cast<BrowseView*>(View())) v->Footer()->viewport()->update();
  return true;
}

void Browse::SetMark(int column, const QImage& image, bool shown) {
  if (column < 1 || column > ColCount()) return;
  cells_[column - 1].mark = image;
  cells_[column - 1].markShown = shown;
  if (auto* v = View()) v->horizontalHeader()->viewport()->update();
}

bool Browse::MarkShown(int column) const {
  return column >= 1 && column <= ColCount() && cells_[column - 1].markShown;
}

const QImage& Browse::Mark(int column) const {
  static const QImage none;
  return column >= 1 && column <= ColCount() ? cells_[column - 1].mark : none;
}

void Browse::ApplyColumns() {
  auto* view = static_cast<BrowseView*>(View());
  if (!view) return;
  model_->Reset();
  columnsPending_ = false;
  static_cast<BrowseModel*>(view->Footer()->model())->Reset();
  view->setHorizontalScrollBarPolicy(HScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  view->setVerticalScrollBarPolicy(VScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  auto* header = view->horizontalHeader();
  header->setSectionResizeMode(SizeCols ? QHeaderView::Interactive : QHeaderView::Fixed);
  view->Footer()->setSectionResizeMode(QHeaderView::Fixed);

  int headingHeight = 0, footerHeight = 0;
  bool anyFooter = false;
  for (int i = 0; i < ColCount(); ++i) {
    const BrowseColumn& col = columns_[i];
    headingHeight = std::max<int>(headingHeight, PairNumber(col.pairs, ColPp::HeadingHeight).value_or(0));
    if (cells_[i].hasFooter) {
      anyFooter = true;
      footerHeight = std::max<int>(footerHeight, PairNumber(col.pairs, ColPp::FooterHeight).value_or(0));
    }
    if (const auto chars = PairNumber(col.pairs, ColPp::Width)) {
      // Counted in the font the cells are drawn in: the column's own, else
      // the grid's (from its window), so that N characters fit whole.
      const auto cellFont = PairText(col.pairs, ColPp::CellFont);
      const QFontMetrics fm(cellFont && !cellFont->empty() ? gui::ToQFont(*cellFont) : view->font());
      header->resizeSection(i, static_cast<int>(*chars) * fm.averageCharWidth() + 8);
    }
    // A column is never narrower than its heading: a cut heading ("roj" for
    // "Broj") leaves the column unnamed.
    header->resizeSection(i, std::max(header->sectionSize(i), header->sectionSizeHint(i)));
    view->Footer()->resizeSection(i, header->sectionSize(i));
  }
  if (RowHeight > 0) {
    view->verticalHeader()->setMinimumSectionSize(RowHeight);
    view->verticalHeader()->setDefaultSectionSize(std::max(RowHeight, view->verticalHeader()->defaultSectionSize()));
  }
  // Never lower than the heading font needs, so the text stays readable.
  if (headingHeight > 0) header->setFixedHeight(std::max(headingHeight, header->sizeHint().height()));
  view->SetFooterHeight(anyFooter ? footerHeight : 0);

  // The row cursor's colours are those of the first column.
  if (!columns_.empty()) {
    QPalette pal = view->palette();
    const auto& p = columns_.front().pairs;
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
      if (const QVariant c = Colour(PairNumber(p, ColPp::CursorBg)); c.isValid())
        pal.setColor(group, QPalette::Highlight, c.value<QColor>());
      if (const QVariant c = Colour(PairNumber(p, ColPp::CursorFg)); c.isValid())
        pal.setColor(group, QPalette::HighlightedText, c.value<QColor>());
    }
    view->setPalette(pal);
  }
}

void Browse::Configure() {
  ApplyColumns();
  SyncCurrent();
}

void Browse::SyncCurrent() {
  auto* view = View();
  if (!view) return;
  syncing_ = true;
  const long row = CurrentRow ? CurrentRow() : -1;
  const int col = std::max(0, view->currentIndex().column());
  if (row >= 0 && row < model_->rowCount()) {
    const QModelIndex at = model_->index(static_cast<int>(row), col);
    view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(at);
  }
  syncing_ = false;
}

void Browse::RefreshAll() {
  if (!model_) return;
  // An empty grid that stays empty is left alone: a reset repaints its
  // rows' area and heading for nothing.
  if (model_->StaysEmpty()) return;
  model_->Reset();
  SyncCurrent();
}

void Browse::RefreshCurrent() {
  if (model_ && CurrentRow) model_->RowChanged(static_cast<int>(CurrentRow()));
}

void Browse::RowAppended() {
  if (!model_) return;
  if (GoBottom) GoBottom();
  auto* view = static_cast<BrowseView*>(View());  // there while the model is
  if (!view->AppendRow(*model_)) return RefreshAll();
  SyncCurrent();
  view->NewRowShown();
}

void Browse::Navigate(int code) {
  if (code == kNavigateTop && GoTop) GoTop();
  if (code == kNavigateBottom && GoBottom) GoBottom();
  RefreshAll();
}

int Browse::ColPos() const {
  const auto* view = View();
  if (!view || ColCount() == 0) return 0;
  return std::max(0, view->currentIndex().column()) + 1;
}

void Browse::SetColPos(int column) {
  auto* view = View();
  if (!view || column < 1 || column > ColCount()) return;
  syncing_ = true;
  const int row = std::max(0, view->currentIndex().row());
  view->selectionModel()->setCurrentIndex(model_->index(row, column - 1), QItemSelectionModel::NoUpdate);
  syncing_ = false;
}

long Browse::RowPos() const {
  const auto* view = View();
  return view && view->currentIndex().isValid() ? view->currentIndex().row() : -1;
}

void Browse::UserMoved(long row) {
  if (syncing_) return;
  if (GoToRow) GoToRow(row);
  if (ItemMarked) ItemMarked();
}

bool Browse::HandleKey(long key) {
  if (key == gui::Key::Enter && ItemSelected) {
    touches_.Forget();
    ItemSelected();
  }
  return gui::Window::HandleKey(key);
}

gui::Point Browse::StripDesktopPos(int column) const {
  const auto* view = View();
  if (!view || column < 1 || column > ColCount()) return {};
  const QHeaderView* header = view->horizontalHeader();
  const QPoint bottomLeft = header->mapToGlobal(QPoint(header->sectionViewportPosition(column - 1), header->height()));
  return {static_cast<double>(bottomLeft.x()), gui::AppDesktop()->ClientSize().height - bottomLeft.y()};
}

double Browse::ColumnsWidth() const {
  const auto* view = View();
  if (!view) return 0;
  const int scrollBar = VScroll ? view->verticalScrollBar()->sizeHint().width() : 0;
  return view->horizontalHeader()->length() + scrollBar + 2 * view->frameWidth();
}

double Browse::StripWidth(int column) const {
  const auto* view = View();
  if (!view || column < 1 || column > ColCount()) return 0;
  return view->horizontalHeader()->sectionSize(column - 1);
}

}  // namespace vistel
