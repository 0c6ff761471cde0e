#include "platform/gui/listbox.h"

#include "platform/gui/dialog.h"
#include "platform/gui/keys.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace gui {

namespace {

// Rows a finger can hit: never lower than kTouchRowHeight, whatever the font.
class TouchRows : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(std::max(s.height(), kTouchRowHeight));
    return s;
  }
};

// Every press of the left button reaches `pressed` with its row and time,
// after the list marked the row. The second press of a quick double touch
// comes as a double click: here a press as any other, so the item view's own
// double click never chooses and a double touch chooses once.
class TouchList : public QListWidget {
 public:
  using QListWidget::QListWidget;
  std::function<void(int row, std::uint64_t ms)> pressed;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    QListWidget::mousePressEvent(e);
    if (e->button() == Qt::LeftButton && pressed) pressed(indexAt(e->position().toPoint()).row(), e->timestamp());
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }
};

// A combo box's list drops below its field, as the system's did, instead of
// opening over the field and what lies above it.
class DropDownStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == QStyle::SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};

}  // namespace

// ---- ListBox ----

ListBox::ListBox(Window* parent, Window* owner, Point pos, Size size, PresParams pp, bool visible)
    : Window(parent, owner, pos, size, std::move(pp), visible) {}

QWidget* ListBox::MakeWidget(QWidget* parentClient) {
  auto* l = new TouchList(parentClient);
  l->setItemDelegate(new TouchRows(l));
  // A list longer than its box scrolls: its bar as wide as a finger too.
  l->setStyleSheet(QString("QScrollBar:vertical { width: %1px; }").arg(kTouchRowHeight));
  QObject::connect(l, &QListWidget::currentRowChanged, l, [this, l](int row) {
    if (Window::Of(l) != this) return;
    selected_ = row + 1;
    if (ItemMarked) ItemMarked();
  });
  // An item is chosen by a second touch: the first tells so.
  l->pressed = [this, l](int row, std::uint64_t ms) {
    if (Window::Of(l) == this) TouchToChoose(this, touches_, row, ms, ItemSelected);
  };
  return l;
}

void ListBox::AfterCreate() {
  auto* l = qobject_cast<QListWidget*>(Widget());
  const QSignalBlocker quiet(l);
  for (const auto& item : items_) l->addItem(QString::fromStdString(item));
  l->setCurrentRow(selected_ - 1);
}

bool ListBox::HandleKey(long key) {
  const bool taken = Window::HandleKey(key);
  if (key == Key::Enter && ItemSelected) {
    touches_.Forget();
    ItemSelected();
    return true;
  }
  return taken;
}

int ListBox::AddItem(const std::string& text) {
  items_.push_back(text);
  if (auto* l = qobject_cast<QListWidget*>(Widget())) l->addItem(QString::fromStdString(text));
  return ItemCount();
}

void ListBox::Clear() {
  items_.clear();
  selected_ = 0;
  if (auto* l = qobject_cast<QListWidget*>(Widget())) {
    const QSignalBlocker quiet(l);
    l->clear();
  }
}

std::string ListBox::GetItem(int item) const {
  return item >= 1 && item <= ItemCount() ? items_[item - 1] : std::string();
}

std::vector<int> ListBox::GetData() const {
  if (selected_ < 1) return {};
  return {selected_};
}

void ListBox::SetData(int item) {
  selected_ = item >= 1 && item <= ItemCount() ? item : 0;
  if (auto* l = qobject_cast<QListWidget*>(Widget())) {
    const QSignalBlocker quiet(l);
    l->setCurrentRow(selected_ - 1);
  }
}

// ---- ComboBox ----

ComboBox::ComboBox(Window* parent, Window* owner, Point pos, Size size, PresParams pp, bool visible)
    : Window(parent, owner, pos, size, std::move(pp), visible) {}

QWidget* ComboBox::MakeWidget(QWidget* parentClient) {
  auto* c = new QComboBox(parentClient);
  c->setEditable(Editable);
  c->setInsertPolicy(QComboBox::NoInsert);
  auto* style = new DropDownStyle();
  style->setParent(c);
  c->setStyle(style);
  c->setItemDelegate(new TouchRows(c));  // the drop-down list's rows
  QObject::connect(c, &QComboBox::currentIndexChanged, c, [this, c](int index) {
    if (Window::Of(c) != this) return;
    selected_ = index + 1;
    if (ItemMarked) ItemMarked();
  });
  QObject::connect(c, &QComboBox::activated, c, [this, c] {
    if (Window::Of(c) == this && ItemSelected) ItemSelected();
  });
  return c;
}

void ComboBox::AfterCreate() {
  auto* c = qobject_cast<QComboBox*>(Widget());
  const QSignalBlocker quiet(c);
  for (const auto& item : items_) c->addItem(QString::fromStdString(item));
  c->setCurrentIndex(selected_ - 1);
  if (Editable) c->setEditText(QString::fromStdString(text_));
}

void ComboBox::ApplyGeometry() {
  if (!widget_ || IsTopLevel()) return Window::ApplyGeometry();
  const double field = std::min(size_.height, static_cast<double>(kComboFieldHeight));
  const QtBox box = ToQt({pos_.x, pos_.y + size_.height - field}, {size_.width, field}, parent_->PlacementHeight());
  widget_->setGeometry(box.left, box.top, box.width, box.height);
}

int ComboBox::AddItem(const std::string& text) {
  items_.push_back(text);
  if (auto* c = qobject_cast<QComboBox*>(Widget())) {
    const QSignalBlocker quiet(c);
    c->addItem(QString::fromStdString(text));
    c->setCurrentIndex(selected_ - 1);
  }
  return ItemCount();
}

void ComboBox::Clear() {
  items_.clear();
  selected_ = 0;
  if (auto* c = qobject_cast<QComboBox*>(Widget())) {
    const QSignalBlocker quiet(c);
    c->clear();
  }
}

std::string ComboBox::GetItem(int item) const {
  return item >= 1 && item <= ItemCount() ? items_[item - 1] : std::string();
}

std::string ComboBox::GetData() const {
  if (auto* c = qobject_cast<QComboBox*>(Widget())) return c->currentText().toStdString();
  return Editable ? text_ : GetItem(selected_);
}

void ComboBox::SetData(const std::string& text) {
  text_ = text;
  auto* c = qobject_cast<QComboBox*>(Widget());
  if (!c) return;
  const QSignalBlocker quiet(c);
  if (Editable) {
    c->setEditText(QString::fromStdString(text));
  } else {
    c->setCurrentIndex(c->findText(QString::fromStdString(text)));
    selected_ = c->currentIndex() + 1;
  }
}

int ComboBox::Selected() const { return selected_; }

void ComboBox::SetSelected(int item) {
  selected_ = item >= 1 && item <= ItemCount() ? item : 0;
  if (auto* c = qobject_cast<QComboBox*>(Widget())) {
    const QSignalBlocker quiet(c);
    c->setCurrentIndex(selected_ - 1);
  }
}

}  // namespace gui
