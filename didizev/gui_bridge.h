// The windows of the window layer as the entry-point bridge reaches them.
//
// A form that other code finds by handle (the report preview, a dialog whose
// title is set by handle) holds a GuiBridgeWindow for as long as it lives:
// the window is registered on construction and unregistered on destruction.
// The desktop's size and the mouse cursor come from Qt.
//
// Calls that arrive off the GUI thread (the report runner brings its preview
// forward from its own thread) are queued to the GUI thread; what they read
// there is the class name and title the window had when last seen on it.
#pragma once

#include "didizev/window_registry.h"
#include "platform/gui/window.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace didizev {

class GuiBridgeWindow : public BridgeWindow {
public:
    explicit GuiBridgeWindow(gui::Window* window);
    ~GuiBridgeWindow() override;
    GuiBridgeWindow(const GuiBridgeWindow&) = delete;
    GuiBridgeWindow& operator=(const GuiBridgeWindow&) = delete;

    Handle handle() const { return handle_; }
    gui::Window* window() const { return window_; }

    std::string ClassName() const override;
    std::string Title() const override;
    void SetTitle(const std::string& title) override;
    ScreenRect Frame() const override;
    void SetFrame(std::optional<ScreenPoint> topLeft, std::optional<ScreenSize> size) override;
    void SetStaysOnTop(bool onTop) override;
    bool IsVisible() const override;
    void Show(int command) override;
    void Close() override;
    bool HasFocus() const override;
    void Focus() override;
    bool IsActive() const override;
    void Activate() override;
    // The window layer moves no window to another parent: SETPARENT only
    // records the parent.
    void SetParentWindow(BridgeWindow*) override {}
    // The fill is kept for the form's paint code, and the window repainted.
    void FillGradient(const std::vector<GradientVertex>& vertices, const std::vector<std::uint32_t>& indices,
                      int mode) override;

    struct Gradient {
        std::vector<GradientVertex> vertices;
        std::vector<std::uint32_t> indices;
        int mode = kGradientVertical;
    };
    std::optional<Gradient> LastGradient() const;

private:
    void Remember() const;

    gui::Window* window_;
    Handle handle_ = 0;
    mutable std::mutex mutex_;
    mutable std::string className_, title_;
    std::optional<Gradient> gradient_;
};

// The desktop and cursor of the running Qt application; zeros without one.
class QtBridgeScreen : public BridgeScreen {
public:
    ScreenPoint CursorPos() const override;
    ScreenSize DesktopSize() const override;
};

}  // namespace didizev
