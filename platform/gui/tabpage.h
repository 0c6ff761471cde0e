// Tab pages: pages of one parent lying on top of each other, each with a tab
// along its top edge. The tab of a page sits PreOffset percent of the page's
// width from its left edge and ends PostOffset percent from its right edge,
// so sibling pages give their tabs different offsets and all tabs show. A
// minimized page shows only its tab; Maximize brings a page forward with its
// children. A click on a minimized page's tab runs TabActivate (the forms
// then maximize it and minimize the others); a form's own LbClick is set
// before Create.
#pragma once

#include "platform/gui/window.h"

#include <functional>
#include <string>

namespace gui {

class TabPage : public Window {
 public:
  TabPage(Window* parent, Window* owner, Point pos, Size size, PresParams pp = {},
          bool visible = true);
  std::string ClassName() const override { return "TabPage"; }

  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }
  double PreOffset = 0;   // percent
  double PostOffset = 80; // percent
  int TabHeight = 24;
  // The client area below the tab, where children go.
  Size ClientSize() const override;
  double PlacementHeight() const override { return size_.height; }

  void Minimize();
  void Maximize();
  bool IsMinimized() const { return minimized_; }

  std::function<void()> TabActivate;

  void PaintQt(QPainter& painter, const Rect& dirty) override;
  // The tab's rectangle, y-up inside the page.
  Rect TabRect() const;

 protected:
  QWidget* MakeWidget(QWidget* parentClient) override;
  void AfterCreate() override;
  void OnResized(Size oldSize, Size newSize) override;

 private:
  // The page takes the pointer only on its own tab and below the tab row, so
  // a click on a sibling's tab reaches that sibling even when this page lies
  // in front.
  void UpdateMask();
  std::string caption_;
  bool minimized_ = false;
};

}  // namespace gui
