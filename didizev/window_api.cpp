/*
 * Translates window, shell and theme calls into the form the entry points take: some functions
 * hand their arguments straight on, others fix values, pack numbers into little-endian records or
 * decode them again. Positions switch between y upwards and y downwards by way of the desktop
 * height, which is read from the registry at each conversion. Nothing is kept here between calls.
 */
#include "didizev/window_api.h"

#include "didizev/text.h"

#include <algorithm>

namespace didizev {

namespace {

std::int32_t DesktopHeight() { return WindowRegistry::Instance().DesktopSize().height; }

// Clamping comes before the multiplication so that the product fits 16 bits: 300 becomes 255 and
// then 65280, -5 becomes 0.
std::uint16_t Channel(int intensity) { return static_cast<std::uint16_t>(std::clamp(intensity, 0, 255) * 256); }

GradientVertex Vertex(std::int32_t x, std::int32_t y, Rgb c) {
    return {x, y, Channel(c.red), Channel(c.green), Channel(c.blue), 0};
}

}  // namespace

Number APITERMINATEPROCESS(Handle process, Number exitCode) { return TERMINATEPROCESS(process, exitCode); }
Number APISHELLEXECUTE(Handle owner, const OptText& operation, const std::string& file, const OptText& parameters,
                       const OptText& folder, Number show) {
    return SHELLEXECUTEA(owner, operation, file, parameters, folder, show);
}
Handle APIGETDC(Handle window) { return GETDC(window); }
Number APISENDMESSAGE(Handle window, Number message, Number wParam, const std::variant<Number, std::string>& lParam) {
    return SENDMESSAGEA(window, message, wParam, lParam);
}
Handle APIGETWINDOWTHEME(Handle window) { return GETWINDOWTHEME(window); }
Handle APISETPARENT(Handle child, Handle parent) { return SETPARENT(child, parent); }
Number APICLOSETHEMEDATA(Handle theme) { return CLOSETHEMEDATA(theme); }
Handle APIFINDWINDOW(const OptText& className, const OptText& title) { return FINDWINDOWA(className, title); }
Handle APISETFOCUS(Handle window) { return SETFOCUS(window); }
Handle APISETACTIVEWINDOW(Handle window) { return SETACTIVEWINDOW(window); }
Number APISETFOREGROUNDWINDOW(Handle window) { return SETFOREGROUNDWINDOW(window); }
Number APIGETWINDOWLONG(Handle window, Number index) { return GETWINDOWLONGA(window, index); }
Number APISETWINDOWLONG(Handle window, Number index, Number value) { return SETWINDOWLONGA(window, index, value); }

Number APISETWINDOWTITLE(Handle window, const std::string& text) {
    return SENDMESSAGEA(window, kMsgSetText, 0, text);
}
Number APIDESTROYWINDOW(Handle window) { return SENDMESSAGEA(window, kMsgSysCommand, kSysCommandClose, Number{0}); }
Number APISHOWWINDOW(Handle window, Number command) { return SHOWWINDOW(window, command); }
Number APIHIDEWINDOW(Handle window) { return SHOWWINDOW(window, kShowHide); }

Number APIOSKSHOW(const OptText& folder) {
    const bool redirected = GETPROCADDRESS(GETMODULEHANDLEA("kernel32"), "IsWow64Process") > 0;
    // Redirection is off only around the launch. The start result waits in a variable so that
    // redirection is on again before the return; above 32 it means success.
    if (redirected) WOW64ENABLEWOW64FSREDIRECTION(false);
    Number started = APISHELLEXECUTE(0, "open", "osk.exe", "", folder, kShowNormal);
    if (redirected) WOW64ENABLEWOW64FSREDIRECTION(true);
    return started;
}

GradientCall GradientRecords(ScreenPoint from, ScreenPoint to, std::optional<Number> mode, Rgb first, Rgb second,
                             std::optional<Rgb> third) {
    GradientCall call;
    call.mode = mode.value_or(kGradientVertical);
    call.vertices = VertexRecord(Vertex(from.x, from.y, first));
    call.mesh = LittleEndian32(0) + LittleEndian32(1);
    if (!third) {
        call.vertices += VertexRecord(Vertex(to.x, to.y, second));
    } else {
        // Doubling puts the point to in the middle of the side between these two corners: {100,
        // 50} gives {200, 0} and {0, 100}, whose midpoint is {100, 50} again.
        call.vertices += VertexRecord(Vertex(2 * to.x, 0, second));
        call.vertices += VertexRecord(Vertex(0, 2 * to.y, *third));
        call.mesh += LittleEndian32(2);
    }
    call.vertexCount = static_cast<Number>(call.vertices.size() / 16);
    // An index takes 4 bytes, so a triangle needs 12 and a rectangle 8. Three colours with mode 2
    // give 12 / 12 = 1; two colours with mode 2 give 8 / 12 = 0, so no triangle.
    call.meshCount = static_cast<Number>(call.mesh.size() / (call.mode > 1 ? 12 : 8));
    return call;
}

void APIFILLGRADIENT(Handle window, ScreenPoint from, ScreenPoint to, std::optional<Number> mode, Rgb first,
                     Rgb second, std::optional<Rgb> third) {
    GradientCall c = GradientRecords(from, to, mode, first, second, third);
    GDIGRADIENTFILL(APIGETDC(window), c.vertices, c.vertexCount, c.mesh, c.meshCount, c.mode);
}

Number APISETWINDOWPOS(Handle window, Number x, Number y, Number width, Number height, Handle insertAfter,
                       Number flags) {
    // The top edge lies at y + height in GUI terms: on a desktop 1080 high, y 100 and height 300
    // give 1080 - 400 = 680. Height counts here whatever flags say, so a call that keeps the size
    // still needs the real height.
    return SETWINDOWPOS(window, insertAfter, x, DesktopHeight() - (y + height), width, height, flags);
}

ScreenRect APIGETWINDOWRECT(Handle window) {
    std::string buffer(16, '\0');
    GETWINDOWRECT(window, buffer);
    // The cast restores the sign: 4294967286 becomes -10, a window partly off the left or top
    // edge.
    auto at = [&](std::size_t i) { return static_cast<std::int32_t>(ReadLittleEndian32(buffer, i)); };
    return {at(0), at(4), at(8), at(12)};
}

ScreenSize APIGETWINDOWSIZE(Handle window) {
    ScreenRect r = APIGETWINDOWRECT(window);
    return {r.right - r.left, r.bottom - r.top};
}

ScreenPoint APIGETWINDOWPOS(Handle window) {
    ScreenRect r = APIGETWINDOWRECT(window);
    // APISETWINDOWPOS does not take this y as it is: bottom 980 on a desktop 1080 high must first
    // become 1080 - 980 = 100.
    return {r.left, r.bottom};
}

Number APISETWINDOWTHEME(Handle window, const OptText& subApp, const OptText& idList) {
    // The zero byte becomes part of the string's content, so an absent name arrives as a single
    // zero byte.
    return SETWINDOWTHEME(window, subApp.value_or("") + '\0', idList.value_or("") + '\0');
}

Handle APIOPENTHEMEDATA(Handle window) {
    std::string classList;
    return OPENTHEMEDATA(window, classList);
}

GuiPoint APIGETCURSORPOS() {
    std::string buffer(8, ' ');
    GETCURSORPOS(buffer);
    // Signed: a screen left of or above the main one gives negative values.
    auto at = [&](std::size_t i) { return static_cast<std::int32_t>(ReadLittleEndian32(buffer, i)); };
    return {at(0), DesktopHeight() - at(4)};
}

Number APIEXITWINDOWS(const OptText& mode) {
    // Only an absent mode falls back to LOGOFF; a mode of blanks trims to nothing, matches no
    // branch and gives 0.
    const std::string m = Upper(AllTrim(mode.value_or("LOGOFF")));
    if (m == "LOGOFF") return EXITWINDOWSEX(kExitLogOff, 0);
    if (m == "REBOOT") return EXITWINDOWSEX(kExitReboot, 0);
    if (m == "POWEROFF") return EXITWINDOWSEX(kExitPowerOff, 0);
    return 0;
}

std::size_t APIFINDCHILD(const std::vector<std::string>& childClassNames, std::string_view className) {
    const std::string want = Upper(className);
    for (std::size_t i = 0; i < childClassNames.size(); ++i)
        if (Upper(childClassNames[i]) == want) return i;
    // The size stands for "not found", so a caller must compare before using the result as an
    // index.
    return childClassNames.size();
}

}  // namespace didizev
