// Window, shell and theme functions in the system's own terms, written on the
// entry points of winapi.h.
//
// Two coordinate systems meet here: the entry points use screen coordinates
// (origin top-left, y downwards), the window layer GUI coordinates (origin at
// the desktop's bottom-left, y upwards). With H the desktop's height, a GUI y
// and a screen y of the same point add up to H.
#pragma once

#include "didizev/winapi.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace didizev {

// Hand their arguments on unchanged.
Number APITERMINATEPROCESS(Handle process, Number exitCode);
Number APISHELLEXECUTE(Handle owner, const OptText& operation, const std::string& file, const OptText& parameters,
                       const OptText& folder, Number show);
Handle APIGETDC(Handle window);
Number APISENDMESSAGE(Handle window, Number message, Number wParam, const std::variant<Number, std::string>& lParam);
Handle APIGETWINDOWTHEME(Handle window);
Handle APISETPARENT(Handle child, Handle parent);
Number APICLOSETHEMEDATA(Handle theme);
Handle APIFINDWINDOW(const OptText& className, const OptText& title);
Handle APISETFOCUS(Handle window);
Handle APISETACTIVEWINDOW(Handle window);
Number APISETFOREGROUNDWINDOW(Handle window);
Number APIGETWINDOWLONG(Handle window, Number index);
Number APISETWINDOWLONG(Handle window, Number index, Number value);

// Fix some arguments.
Number APISETWINDOWTITLE(Handle window, const std::string& text);
// Closes the window as if its close box were used; the window may refuse.
Number APIDESTROYWINDOW(Handle window);
Number APISHOWWINDOW(Handle window, Number command = kShow);
Number APIHIDEWINDOW(Handle window);

// Starts the on-screen keyboard program with folder as its working folder.
Number APIOSKSHOW(const OptText& folder);

struct Rgb {
    int red = 0, green = 0, blue = 0;
};

// The records APIFILLGRADIENT hands to GDIGRADIENTFILL.
struct GradientCall {
    std::string vertices;
    Number vertexCount = 0;
    std::string mesh;
    Number meshCount = 0;
    Number mode = kGradientVertical;
};

// Two colours: a rectangle from one point to the other. A third colour: a
// triangle with corners from, {2 × to.x, 0} and {0, 2 × to.y}. Points are in
// the window's client area, origin top-left. A count that does not come out
// whole (a triangle's colours with a rectangle mode) is cut to whole records.
GradientCall GradientRecords(ScreenPoint from, ScreenPoint to, std::optional<Number> mode, Rgb first, Rgb second,
                             std::optional<Rgb> third);
void APIFILLGRADIENT(Handle window, ScreenPoint from, ScreenPoint to, std::optional<Number> mode, Rgb first,
                     Rgb second, std::optional<Rgb> third = std::nullopt);

// A point in GUI coordinates.
struct GuiPoint {
    std::int32_t x = 0, y = 0;
    friend bool operator==(const GuiPoint&, const GuiPoint&) = default;
};

// x, y: GUI coordinates of the window's bottom-left corner.
Number APISETWINDOWPOS(Handle window, Number x, Number y, Number width, Number height, Handle insertAfter,
                       Number flags);
// {left, bottom} in screen coordinates; {0, 0} for an unknown window.
ScreenPoint APIGETWINDOWPOS(Handle window);
ScreenSize APIGETWINDOWSIZE(Handle window);
ScreenRect APIGETWINDOWRECT(Handle window);
Number APISETWINDOWTHEME(Handle window, const OptText& subApp = std::nullopt, const OptText& idList = std::nullopt);
Handle APIOPENTHEMEDATA(Handle window);
// The mouse cursor, y in GUI coordinates.
GuiPoint APIGETCURSORPOS();
// "LOGOFF", "REBOOT" or "POWEROFF", blanks and letter case ignored; no mode
// means "LOGOFF". Any other mode does nothing and gives 0.
Number APIEXITWINDOWS(const OptText& mode = std::nullopt);

// The first of children whose class name matches className in any letter
// case; children.size() when none does.
std::size_t APIFINDCHILD(const std::vector<std::string>& childClassNames, std::string_view className);

}  // namespace didizev
