/*
 * Keeps the menu's items as plain data and makes a fresh QMenu from them at each PopUp. A pick in
 * that QMenu and a direct call both end in Select, which checks the item, hides the menu and runs
 * the action.
 */
#include "platform/gui/menu.h"

#include "platform/gui/caption.h"
#include "platform/gui/window.h"

#include <QMenu>
#include <QWidget>

namespace gui {

Menu::Menu(std::string title) : Title(std::move(title)) {}
Menu::~Menu() = default;

int Menu::AddItem(const std::string& caption, std::function<void()> action) {
  items_.push_back({caption, std::move(action), 0, true});
  return ItemCount();
}

int Menu::AddSeparator() {
  items_.push_back({{}, {}, MenuStyle::Separator, true});
  return ItemCount();
}

void Menu::EnableItem(int item) {
  if (item >= 1 && item <= ItemCount()) items_[item - 1].enabled = true;
}

void Menu::DisableItem(int item) {
  if (item >= 1 && item <= ItemCount()) items_[item - 1].enabled = false;
}

bool Menu::IsItemEnabled(int item) const {
  return item >= 1 && item <= ItemCount() && items_[item - 1].enabled;
}

bool Menu::Select(int item) {
  if (!IsItemEnabled(item)) return false;
  const MenuItem& it = items_[item - 1];
  // Separators are stored as enabled, so they need a test of their own.
  if (it.style & MenuStyle::Separator || !it.action) return false;
  Hide();
  auto action = it.action;  // the action may change the menu
  action();
  return true;
}

void Menu::Build() {
  // Replaces the QMenu of the last PopUp; later changes to the items show only at the next one.
  menu_ = std::make_unique<QMenu>();
  menu_->setTitle(QString::fromStdString(Title));
  // Rows a finger can hit on the touch screen.
  menu_->setStyleSheet(QString("QMenu::item { min-height: %1px; padding: 0px 24px 0px 12px; }")
                           .arg(kTouchRowHeight));
  for (int i = 1; i <= ItemCount(); ++i) {
    const MenuItem& it = items_[i - 1];
    if (it.style & MenuStyle::Separator) {
      menu_->addSeparator();
      continue;
    }
    QAction* a = menu_->addAction(QString::fromStdString(ToQtCaption(it.caption)));
    a->setEnabled(it.enabled);
    // Queued, so the action runs after Qt has finished with the click and may itself open this
    // menu again, which destroys the old QMenu. With the QMenu as context, a pending call is
    // dropped when it goes.
    QObject::connect(a, &QAction::triggered, menu_.get(), [this, i] { Select(i); },
                     Qt::QueuedConnection);
  }
}

void Menu::PopUp(Window* at, Point pos) {
  if (ItemCount() == 0) return;  // an empty pop-up shows nothing and still takes the next touch
  Build();
  QPoint global(0, 0);
  if (at && at->Widget()) {
    QWidget* w = at->Widget();
    // Turns y-up into Qt's y-down: in a widget 100 high, y 0 is row 99.
    global = w->mapToGlobal(QPoint(Pixel(pos.x), w->height() - 1 - Pixel(pos.y)));
  }
  menu_->popup(global);
}

bool Menu::IsShown() const { return menu_ && menu_->isVisible(); }

void Menu::Hide() {
  if (menu_) menu_->hide();
}

}  // namespace gui
