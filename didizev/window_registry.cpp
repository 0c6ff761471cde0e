/*
 * Maps handles to windows behind one mutex, which each lookup or change holds to its end,
 * including while it calls a window or the screen. Searches walk the map by rising handle, and
 * since new handles only grow, that is the order of registration. Windows are kept as plain
 * pointers that the registry does not own, so a window must unregister before it is destroyed.
 */
#include "didizev/window_registry.h"

namespace didizev {

WindowRegistry& WindowRegistry::Instance() {
    static WindowRegistry registry;
    return registry;
}

Handle WindowRegistry::Register(BridgeWindow* window) {
    std::lock_guard lock(mutex_);
    Handle h = next_;
    next_ += 2;  // even numbers, never 0: they read like handles
    // Handles run 65552, 65554 and so on. Unregister does not give a number back, so a stale
    // handle finds nothing instead of a newer window.
    windows_[h].window = window;
    return h;
}

void WindowRegistry::Unregister(Handle handle) {
    std::lock_guard lock(mutex_);
    windows_.erase(handle);
    // Without this, a later SetParent on a child would return the handle of a window that is gone.
    for (auto& [h, e] : windows_)
        if (e.parent == handle) e.parent = 0;
}

BridgeWindow* WindowRegistry::FindLocked(Handle handle) {
    auto it = windows_.find(handle);
    return it == windows_.end() ? nullptr : it->second.window;
}

template <typename Pred>
Handle WindowRegistry::FirstLocked(Pred pred) {
    for (auto& [h, e] : windows_)
        if (pred(*e.window)) return h;
    return 0;
}

Handle WindowRegistry::Find(const std::optional<std::string>& className,
                            const std::optional<std::string>& title) {
    std::lock_guard lock(mutex_);
    // Both comparisons are exact, letter case included. With neither criterion given, the window
    // registered first is the result.
    return FirstLocked([&](const BridgeWindow& w) {
        return (!className || w.ClassName() == *className) && (!title || w.Title() == *title);
    });
}

Handle WindowRegistry::Focused() {
    std::lock_guard lock(mutex_);
    return FirstLocked([](const BridgeWindow& w) { return w.HasFocus(); });
}

Handle WindowRegistry::Active() {
    std::lock_guard lock(mutex_);
    return FirstLocked([](const BridgeWindow& w) { return w.IsActive(); });
}

std::int32_t WindowRegistry::Long(Handle handle, int index) {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(handle);
    if (it == windows_.end()) return 0;
    // Looked up with find, so that reading an unset index adds no slot.
    auto v = it->second.longs.find(index);
    return v == it->second.longs.end() ? 0 : v->second;
}

std::int32_t WindowRegistry::SetLong(Handle handle, int index, std::int32_t value) {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(handle);
    if (it == windows_.end()) return 0;
    // A missing slot is created as 0, so the first store returns 0, just as an unknown handle
    // does.
    std::int32_t& slot = it->second.longs[index];
    std::int32_t old = slot;
    slot = value;
    return old;
}

Handle WindowRegistry::SetParent(Handle child, Handle parent) {
    std::lock_guard lock(mutex_);
    auto c = windows_.find(child);
    if (c == windows_.end()) return 0;
    auto p = windows_.find(parent);
    Handle old = c->second.parent;
    // An unknown parent, 0 included, makes the child a top-level window: 0 is recorded and the
    // window is given null.
    c->second.parent = p == windows_.end() ? 0 : parent;
    c->second.window->SetParentWindow(p == windows_.end() ? nullptr : p->second.window);
    return old;
}

std::shared_ptr<BridgeScreen> WindowRegistry::SetScreen(std::shared_ptr<BridgeScreen> screen) {
    std::lock_guard lock(mutex_);
    std::swap(screen_, screen);
    return screen;
}

ScreenPoint WindowRegistry::CursorPos() {
    std::lock_guard lock(mutex_);
    return screen_ ? screen_->CursorPos() : ScreenPoint{};
}

ScreenSize WindowRegistry::DesktopSize() {
    std::lock_guard lock(mutex_);
    // With no screen set the height is 0, and GUI conversions then merely negate y.
    return screen_ ? screen_->DesktopSize() : ScreenSize{};
}

}  // namespace didizev
