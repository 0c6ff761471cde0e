// Placement and anchoring for the windows of the window layer.
//
// A window's children are placed in its client area (for the desktop: the
// screen), so a parent's extent is its ClientSize; everything else is the
// window's own members.
#pragma once

#include "didizev/placement.h"
#include "platform/gui/window.h"

namespace didizev {

struct GuiGeometry {
    static gui::Point Pos(const gui::Window& w) { return w.CurrentPos(); }
    static gui::Size Size(const gui::Window& w) { return w.CurrentSize(); }
    static gui::Size ParentSize(const gui::Window& w) { return w.ClientSize(); }
    static void Move(gui::Window& w, double x, double y) { w.SetPos({x, y}); }
    static void Resize(gui::Window& w, double width, double height) { w.SetSize({width, height}); }
    static gui::Window* Parent(const gui::Window& w) { return w.Parent(); }
    static gui::Window* Owner(const gui::Window& w) { return w.Owner(); }
    static void Invalidate(gui::Window& w, double x1, double y1, double x2, double y2) {
        w.InvalidateRect(gui::Rect{x1, y1, x2, y2});
    }
};

using GuiAnchorList = AnchorList<gui::Window>;
using GuiAnchorTable = AnchorTable<gui::Window>;

inline Offset ABSPOS(const gui::Window& w, const gui::Window* stop) {
    return placement_detail::AbsPos<GuiGeometry>(w, stop);
}
inline void CENTERTOPARENT(gui::Window& win) { placement_detail::CenterToParent<GuiGeometry>(win); }
inline void CENTERTOOWNER(gui::Window& win) { placement_detail::CenterToOwner<GuiGeometry>(win); }
inline GuiAnchorTable ANCHORING(const GuiAnchorList& list) { return placement_detail::Anchoring<GuiGeometry>(list); }
inline void ONRESIZE(const GuiAnchorTable& table) { placement_detail::OnResize<GuiGeometry>(table); }
inline void ONRESIZEOLD(gui::Window& parent, const std::vector<AnchoredControl<gui::Window>>& controls) {
    placement_detail::OnResizeOld<GuiGeometry>(parent, controls);
}

}  // namespace didizev
