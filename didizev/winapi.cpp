/*
 * Answers a set of Windows API calls on a POSIX system: window calls act on the bridge windows in
 * WindowRegistry, process calls on StartedProcesses and shutdown calls on Session. Results come
 * back as numbers in the Windows style. Structures cross as byte strings with little-endian
 * fields, packed and unpacked by helpers here. A device context is simply the window handle, so
 * what GETDC returns can be passed to GDIGRADIENTFILL.
 */
#include "didizev/winapi.h"

#include "didizev/processes.h"
#include "didizev/session.h"
#include "didizev/text.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include <unistd.h>

namespace didizev {

namespace {

// GETPROCADDRESS builds an address from the position in this table, so reordering entries changes
// the numbers it gives out.
constexpr std::array<EntryPoint, 25> kEntryPoints = {{
    {"Kernel32.dll", "TerminateProcess"},
    {"Kernel32.dll", "GetProcAddress"},
    {"Kernel32.dll", "GetModuleHandleA"},
    {"Kernel32.dll", "GetCurrentProcess"},
    {"Kernel32.dll", "Wow64EnableWow64FsRedirection"},
    {"User32.dll", "FindWindowA"},
    {"User32.dll", "SetFocus"},
    {"User32.dll", "SetActiveWindow"},
    {"User32.dll", "SetForegroundWindow"},
    {"User32.dll", "SetWindowPos"},
    {"User32.dll", "ShowWindow"},
    {"User32.dll", "GetWindowLongA"},
    {"User32.dll", "SetWindowLongA"},
    {"User32.dll", "SetParent"},
    {"User32.dll", "GetWindowRect"},
    {"User32.dll", "GetCursorPos"},
    {"User32.dll", "ExitWindowsEx"},
    {"User32.dll", "GetDC"},
    {"User32.dll", "SendMessageA"},
    {"Shell32.dll", "ShellExecuteA"},
    {"UxTheme.dll", "OpenThemeData"},
    {"UxTheme.dll", "CloseThemeData"},
    {"UxTheme.dll", "GetWindowTheme"},
    {"UxTheme.dll", "SetWindowTheme"},
    {"Gdi32.dll", "GdiGradientFill"},
}};

// The position here determines the module handle. A library named in kEntryPoints must also be
// listed here, or its entries cannot be found through a handle of its own.
constexpr std::array<const char*, 5> kLibraries = {"Kernel32.dll", "User32.dll", "Shell32.dll", "UxTheme.dll",
                                                   "Gdi32.dll"};

// Module handles and entry addresses are made-up numbers that only these
// functions read back: never 0, never a real address.
constexpr Number kProgramModule = 0x400000;
constexpr Number kModuleBase = 0x70000000;
// Far larger than the number of entries, so an address (handle plus position) never runs into the
// next module's handle.
constexpr Number kModuleStep = 0x10000;

WindowRegistry& Windows() { return WindowRegistry::Instance(); }

void PutLE16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

std::uint16_t ReadLE16(std::string_view b, std::size_t at) {
    // The casts to unsigned char keep bytes above 0x7F from being sign-extended into the high
    // half. The caller must make sure that at + 1 is inside the buffer.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

// Windows command-line words: blanks separate, double quotes group.
std::vector<std::string> SplitParameters(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            // A quote starts a word even if nothing follows, so "" yields an empty argument: a "b
            // c" "" gives three words, the last one empty.
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no blank after it to end it. An unclosed quote also ends here, with its
    // blanks kept in the word.
    if (inWord) words.push_back(word);
    return words;
}

}  // namespace

std::span<const EntryPoint> EntryPoints() { return kEntryPoints; }

std::string LittleEndian32(std::uint32_t v) {
    std::string out;
    // The low byte goes first: 0x12345678 becomes the bytes 78 56 34 12.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

std::uint32_t ReadLittleEndian32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    // Starts at the highest byte and shifts it up as lower ones arrive. There is no bounds check,
    // so four bytes must exist from at onwards.
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

std::string VertexRecord(const GradientVertex& v) {
    // The record is 16 bytes: x at 0, y at 4, then the four 16-bit channels at 8, 10, 12 and 14.
    // ReadVertexRecord relies on the same offsets.
    std::string out = LittleEndian32(static_cast<std::uint32_t>(v.x)) + LittleEndian32(static_cast<std::uint32_t>(v.y));
    PutLE16(out, v.red);
    PutLE16(out, v.green);
    PutLE16(out, v.blue);
    PutLE16(out, v.alpha);
    return out;
}

GradientVertex ReadVertexRecord(std::string_view b, std::size_t at) {
    return {static_cast<std::int32_t>(ReadLittleEndian32(b, at)),
            static_cast<std::int32_t>(ReadLittleEndian32(b, at + 4)),
            ReadLE16(b, at + 8),
            ReadLE16(b, at + 10),
            ReadLE16(b, at + 12),
            ReadLE16(b, at + 14)};
}

Number TERMINATEPROCESS(Handle process, Number /*exitCode: a signal carries none*/) {
    return StartedProcesses::Instance().Terminate(static_cast<long>(process)) ? 1 : 0;
}

Number GETMODULEHANDLEA(const OptText& name) {
    if (!name) return kProgramModule;
    std::string want = Upper(*name);
    // The suffix is optional and case is ignored: "user32" becomes "USER32.DLL", the second
    // library, with handle 0x70020000.
    if (!want.ends_with(".DLL")) want += ".DLL";
    for (std::size_t i = 0; i < kLibraries.size(); ++i)
        if (Upper(kLibraries[i]) == want) return kModuleBase + static_cast<Number>(i + 1) * kModuleStep;
    return 0;
}

Number GETPROCADDRESS(Handle module, const std::string& name) {
    for (std::size_t i = 0; i < kEntryPoints.size(); ++i)
        if (GETMODULEHANDLEA(kEntryPoints[i].library) == module && name == kEntryPoints[i].name)
            return module + static_cast<Number>(i + 1);
    return 0;
}

// This is the real process id, not the constant pseudo-handle that Windows returns.
Number GETCURRENTPROCESS() { return getpid(); }

Number WOW64ENABLEWOW64FSREDIRECTION(bool) { return 1; }

Handle FINDWINDOWA(const OptText& className, const OptText& title) { return Windows().Find(className, title); }

Handle SETFOCUS(Handle window) {
    // Read before Focus runs, as the caller expects the window that had the focus earlier.
    // SETACTIVEWINDOW keeps the same order.
    Handle had = Windows().Focused();
    if (!Windows().With(window, [](BridgeWindow& w) { w.Focus(); })) return 0;
    return had;
}

Handle SETACTIVEWINDOW(Handle window) {
    Handle was = Windows().Active();
    if (!Windows().With(window, [](BridgeWindow& w) { w.Activate(); })) return 0;
    return was;
}

Number SETFOREGROUNDWINDOW(Handle window) {
    return Windows().With(window, [](BridgeWindow& w) { w.Activate(); }) ? 1 : 0;
}

Number SETWINDOWPOS(Handle window, Handle insertAfter, Number x, Number y, Number width, Number height,
                    Number flags) {
    return Windows().With(window, [&](BridgeWindow& w) {
        // The stacking changes only for the two topmost markers; any other insertAfter value is
        // ignored.
        if (!(flags & kPosNoZOrder) && (insertAfter == kInsertTopmost || insertAfter == kInsertNotTopmost))
            w.SetStaysOnTop(insertAfter == kInsertTopmost);
        std::optional<ScreenPoint> pos;
        std::optional<ScreenSize> size;
        if (!(flags & kPosNoMove)) pos = ScreenPoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
        if (!(flags & kPosNoSize))
            size = ScreenSize{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
        // A part left empty tells SetFrame not to change it; with both the no-move and no-size
        // flags the frame is not touched at all.
        if (pos || size) w.SetFrame(pos, size);
        if (flags & kPosShowWindow) w.Show(kShow);
        // Comes after the show step, so hiding wins when both flags are set.
        if (flags & kPosHideWindow) w.Show(kShowHide);
    }) ? 1 : 0;
}

Number SHOWWINDOW(Handle window, Number command) {
    bool wasVisible = false;
    Windows().With(window, [&](BridgeWindow& w) {
        wasVisible = w.IsVisible();
        w.Show(static_cast<int>(command));
    });
    // Reports the earlier visibility, not success: 0 means the window was hidden or does not
    // exist.
    return wasVisible ? 1 : 0;
}

Number GETWINDOWLONGA(Handle window, Number index) { return Windows().Long(window, static_cast<int>(index)); }

Number SETWINDOWLONGA(Handle window, Number index, Number value) {
    return Windows().SetLong(window, static_cast<int>(index), static_cast<std::int32_t>(value));
}

Handle SETPARENT(Handle child, Handle parent) { return Windows().SetParent(child, parent); }

Number GETWINDOWRECT(Handle window, std::string& rect) {
    ScreenRect r;
    if (!Windows().With(window, [&](BridgeWindow& w) { r = w.Frame(); })) return 0;
    // The buffer is not enlarged; the caller must pass at least 16 bytes, and anything beyond them
    // is kept. Negative coordinates are written in two's complement, so -1 becomes FF FF FF FF.
    if (rect.size() < 16) return 0;
    rect.replace(0, 16, LittleEndian32(r.left) + LittleEndian32(r.top) + LittleEndian32(r.right) +
                            LittleEndian32(r.bottom));
    return 1;
}

Number GETCURSORPOS(std::string& point) {
    if (point.size() < 8) return 0;
    ScreenPoint p = Windows().CursorPos();
    point.replace(0, 8, LittleEndian32(p.x) + LittleEndian32(p.y));
    return 1;
}

Number EXITWINDOWSEX(Number flags, Number /*reason*/) {
    constexpr Number kForce = 0x4 | 0x10;  // force bits: logind decides how sessions end
    // With the force bits masked out, a forced request takes the same branch as a plain one. A
    // remainder matching none of the three cases gives 0.
    switch (flags & ~kForce) {
        case kExitLogOff: return Session().LogOff() ? 1 : 0;
        case kExitReboot: return Session().Reboot() ? 1 : 0;
        case kExitPowerOff: return Session().PowerOff() ? 1 : 0;
        default: return 0;
    }
}

Handle GETDC(Handle window) {
    // The empty action makes With a pure existence test.
    return Windows().With(window, [](BridgeWindow&) {}) ? window : 0;
}

Number SENDMESSAGEA(Handle window, Number message, Number wParam, const std::variant<Number, std::string>& lParam) {
    Number result = 0;
    Windows().With(window, [&](BridgeWindow& w) {
        if (message == kMsgSetText) {
            const std::string* text = std::get_if<std::string>(&lParam);
            // An lParam that holds a number instead of text clears the title.
            w.SetTitle(text ? *text : std::string());
            result = 1;
        } else if (message == kMsgSysCommand && wParam == kSysCommandClose) {
            w.Close();
        }
    });
    // Stays 0 for a close request, for other messages and for an unknown window.
    return result;
}

Number SHELLEXECUTEA(Handle, const OptText& operation, const std::string& file, const OptText& parameters,
                     const OptText& folder, Number) {
    // A missing or empty operation counts as "open"; other verbs are refused before the file is
    // looked at.
    if (operation && !operation->empty() && Upper(*operation) != "OPEN") return kShellNoAssociation;
    namespace fs = std::filesystem;
    fs::path path = Upper(file) == "OSK.EXE" ? fs::path(KeyboardProgram()) : fs::path(file);
    if (path.is_relative()) {
        // A relative name is resolved only against the given folder, with no search path: "app" in
        // "/opt/x" becomes "/opt/x/app".
        if (!folder || folder->empty()) return kShellFileNotFound;
        path = fs::path(*folder) / path;
    }
    std::error_code ec;
    // With ec, a file system error counts as file not found and does not throw.
    if (!fs::is_regular_file(path, ec)) return kShellFileNotFound;
    if (access(path.c_str(), X_OK) != 0) return kShellAccessDenied;
    std::optional<long> pid = StartedProcesses::Instance().Start(
        path.string(), SplitParameters(parameters.value_or("")), folder.value_or(""));
    return pid ? kShellStarted : kShellAccessDenied;
}

Handle OPENTHEMEDATA(Handle, std::string&) { return 0; }
Number CLOSETHEMEDATA(Handle) { return 0; }
Handle GETWINDOWTHEME(Handle) { return 0; }
// Zero is the success code here, whereas the zero handles above mean that there is no theme.
Number SETWINDOWTHEME(Handle, const std::string&, const std::string&) { return 0; }

Number GDIGRADIENTFILL(Handle dc, const std::string& vertices, Number vertexCount, const std::string& mesh,
                       Number meshCount, Number mode) {
    if (mode < kGradientHorizontal || mode > kGradientTriangle) return 0;
    const Number perMesh = mode == kGradientTriangle ? 3 : 2;
    // Negative counts are rejected before the casts, which would turn them into huge sizes. Two
    // vertices need 32 bytes, and one rectangle with its two corner indices needs 8.
    if (vertexCount < 0 || meshCount < 0 || static_cast<std::size_t>(vertexCount) * 16 > vertices.size() ||
        static_cast<std::size_t>(meshCount * perMesh) * 4 > mesh.size())
        return 0;
    std::vector<GradientVertex> v;
    for (Number i = 0; i < vertexCount; ++i) v.push_back(ReadVertexRecord(vertices, static_cast<std::size_t>(i) * 16));
    std::vector<std::uint32_t> indices;
    for (Number i = 0; i < meshCount * perMesh; ++i) {
        indices.push_back(ReadLittleEndian32(mesh, static_cast<std::size_t>(i) * 4));
        // Each index must name one of the vertices read above; a single bad one cancels the whole
        // fill before anything is drawn.
        if (indices.back() >= static_cast<std::uint32_t>(vertexCount)) return 0;
    }
    return Windows().With(dc, [&](BridgeWindow& w) { w.FillGradient(v, indices, static_cast<int>(mode)); }) ? 1 : 0;
}

// Building a std::string from a null pointer is undefined, so null is turned into an empty text.
std::string XBPPGDEREF(const char* address) { return address ? std::string(address) : std::string(); }

}  // namespace didizev
