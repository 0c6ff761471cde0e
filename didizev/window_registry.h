// Handles for the windows of this program, as the entry-point bridge
// (winapi.h) addresses them: a window registers itself and gets a number;
// entry points find it by that number or by its class name and title.
//
// The registry may be used from any thread (the report runner looks up and
// brings forward its preview from its own thread); a BridgeWindow that is
// called off the GUI thread must hand the work to its GUI thread itself.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace didizev {

using Handle = std::int64_t;

// Screen coordinates: origin at the top-left corner of the desktop, y downwards.
struct ScreenRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};
struct ScreenPoint {
    std::int32_t x = 0, y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};
struct ScreenSize {
    std::int32_t width = 0, height = 0;
    friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

// One corner of a gradient: a position in the window's client area and its
// colour channels (0..65280, colour intensity × 256).
struct GradientVertex {
    std::int32_t x = 0, y = 0;
    std::uint16_t red = 0, green = 0, blue = 0, alpha = 0;
    friend bool operator==(const GradientVertex&, const GradientVertex&) = default;
};

// Gradient modes: colour changing left to right, top to bottom, or a triangle.
inline constexpr int kGradientHorizontal = 0;
inline constexpr int kGradientVertical = 1;
inline constexpr int kGradientTriangle = 2;

// What the bridge can do to a window of this program.
class BridgeWindow {
public:
    virtual ~BridgeWindow() = default;
    virtual std::string ClassName() const = 0;
    virtual std::string Title() const = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual ScreenRect Frame() const = 0;
    // Either part may be left out: a move keeps the size, a resize the place.
    virtual void SetFrame(std::optional<ScreenPoint> topLeft, std::optional<ScreenSize> size) = 0;
    virtual void SetStaysOnTop(bool onTop) = 0;
    virtual bool IsVisible() const = 0;
    // Show commands: 0 hide, 2/6/7 minimise, 3 maximise, any other shows normally.
    virtual void Show(int command) = 0;
    // As if the user used the close box: the window may refuse.
    virtual void Close() = 0;
    virtual bool HasFocus() const = 0;
    virtual void Focus() = 0;
    virtual bool IsActive() const = 0;
    virtual void Activate() = 0;  // raise and activate
    // parent null: a top-level window again.
    virtual void SetParentWindow(BridgeWindow* parent) = 0;
    // indices: vertex indices, two per rectangle or three per triangle.
    virtual void FillGradient(const std::vector<GradientVertex>& vertices,
                              const std::vector<std::uint32_t>& indices, int mode) = 0;
};

// The desktop as the bridge sees it.
class BridgeScreen {
public:
    virtual ~BridgeScreen() = default;
    virtual ScreenPoint CursorPos() const = 0;
    virtual ScreenSize DesktopSize() const = 0;
};

class WindowRegistry {
public:
    // The process-wide registry the entry points use.
    static WindowRegistry& Instance();

    Handle Register(BridgeWindow* window);
    void Unregister(Handle handle);

    // Runs f on the registered window, under the registry's lock so that the
    // window cannot unregister meanwhile; false when the handle is unknown.
    template <typename F>
    bool With(Handle handle, F&& f) {
        std::lock_guard lock(mutex_);
        BridgeWindow* w = FindLocked(handle);
        if (!w) return false;
        f(*w);
        return true;
    }

    // First window (in registration order) whose class name and title match;
    // a missing criterion matches any window. 0 when none.
    Handle Find(const std::optional<std::string>& className,
                const std::optional<std::string>& title);
    Handle Focused();
    Handle Active();

    // Values stored by SETWINDOWLONGA, 0 until set.
    std::int32_t Long(Handle handle, int index);
    std::int32_t SetLong(Handle handle, int index, std::int32_t value);
    // The parent recorded by SETPARENT; returns the previous one.
    Handle SetParent(Handle child, Handle parent);

    // Returns the screen used so far.
    std::shared_ptr<BridgeScreen> SetScreen(std::shared_ptr<BridgeScreen> screen);
    ScreenPoint CursorPos();
    ScreenSize DesktopSize();

private:
    struct Entry {
        BridgeWindow* window = nullptr;
        Handle parent = 0;
        std::map<int, std::int32_t> longs;
    };
    BridgeWindow* FindLocked(Handle handle);
    template <typename Pred>
    Handle FirstLocked(Pred pred);

    std::recursive_mutex mutex_;  // a window may unregister from inside a call
    std::map<Handle, Entry> windows_;
    Handle next_ = 0x10010;
    std::shared_ptr<BridgeScreen> screen_;
};

}  // namespace didizev
