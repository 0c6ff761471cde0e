// The entry points of the desktop's system libraries that the system calls by
// library and name, as a table of our own functions.
//
// Windows are those of this program, reached through WindowRegistry; programs
// are started and ended through StartedProcesses; log-off, restart and
// power-off go to Session(). Theme and file-system redirection calls have
// nothing to act on here and do nothing. Every function keeps the argument
// order and result convention of the entry point it stands for: a number, 0
// for "none" or failure, and no message of its own.
#pragma once

#include "didizev/window_registry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace didizev {

// One entry of the table: the library and entry-point names callers use.
struct EntryPoint {
    const char* library;
    const char* name;
};
std::span<const EntryPoint> EntryPoints();

using Number = std::int64_t;
using OptText = std::optional<std::string>;

// Window messages and their parameters that SENDMESSAGEA acts on.
inline constexpr Number kMsgSetText = 12;
inline constexpr Number kMsgSysCommand = 274;
inline constexpr Number kSysCommandClose = 61536;

// Show commands (SHOWWINDOW) and SETWINDOWPOS's flags and insert-after values.
inline constexpr Number kShowHide = 0;
inline constexpr Number kShowNormal = 1;
inline constexpr Number kShow = 5;
inline constexpr Number kPosNoSize = 0x1;
inline constexpr Number kPosNoMove = 0x2;
inline constexpr Number kPosNoZOrder = 0x4;
inline constexpr Number kPosShowWindow = 0x40;
inline constexpr Number kPosHideWindow = 0x80;
inline constexpr Handle kInsertTopmost = -1;
inline constexpr Handle kInsertNotTopmost = -2;

// EXITWINDOWSEX flags.
inline constexpr Number kExitLogOff = 0;
inline constexpr Number kExitReboot = 2;
inline constexpr Number kExitPowerOff = 8;

// SHELLEXECUTEA results: greater than 32 is success.
inline constexpr Number kShellStarted = 42;
inline constexpr Number kShellFileNotFound = 2;
inline constexpr Number kShellAccessDenied = 5;
inline constexpr Number kShellNoAssociation = 31;

// Kernel.
// Ends a process only when this program started it (process = its pid).
Number TERMINATEPROCESS(Handle process, Number exitCode);
Number GETPROCADDRESS(Handle module, const std::string& name);
// nullopt: the running program itself.
Number GETMODULEHANDLEA(const OptText& name);
Number GETCURRENTPROCESS();
Number WOW64ENABLEWOW64FSREDIRECTION(bool enable);

// User.
Handle FINDWINDOWA(const OptText& className, const OptText& title);
Handle SETFOCUS(Handle window);
Handle SETACTIVEWINDOW(Handle window);
Number SETFOREGROUNDWINDOW(Handle window);
// Screen coordinates, origin top-left, y downwards.
Number SETWINDOWPOS(Handle window, Handle insertAfter, Number x, Number y, Number width, Number height,
                    Number flags);
Number SHOWWINDOW(Handle window, Number command);
Number GETWINDOWLONGA(Handle window, Number index);
Number SETWINDOWLONGA(Handle window, Number index, Number value);
Handle SETPARENT(Handle child, Handle parent);
// rect: at least 16 bytes; receives left, top, right, bottom as signed 32-bit
// little-endian values. A shorter buffer is left as it is.
Number GETWINDOWRECT(Handle window, std::string& rect);
// point: at least 8 bytes; receives x, y as 32-bit little-endian values.
Number GETCURSORPOS(std::string& point);
Number EXITWINDOWSEX(Number flags, Number reason);
// The device context of a window's client area: the window's own handle.
Handle GETDC(Handle window);
Number SENDMESSAGEA(Handle window, Number message, Number wParam,
                    const std::variant<Number, std::string>& lParam);

// Shell. Only "open" (or no operation) is known. "osk.exe" names the on-screen
// keyboard program; any other file must be an absolute path, or a path in
// folder, of an executable. Parameters are split at blanks, a double-quoted
// part kept whole, and passed as the argument list.
Number SHELLEXECUTEA(Handle owner, const OptText& operation, const std::string& file,
                     const OptText& parameters, const OptText& folder, Number show);

// Theme: no visual themes here.
Handle OPENTHEMEDATA(Handle window, std::string& classList);
Number CLOSETHEMEDATA(Handle theme);
Handle GETWINDOWTHEME(Handle window);
Number SETWINDOWTHEME(Handle window, const std::string& subApp, const std::string& idList);

// Graphics. vertices: records of 16 bytes (x, y as signed 32-bit; red, green,
// blue, alpha as unsigned 16-bit; little-endian); mesh: 32-bit vertex indices,
// two per rectangle (modes 0 and 1) or three per triangle (mode 2). 0 when the
// records do not hold what the counts say.
Number GDIGRADIENTFILL(Handle dc, const std::string& vertices, Number vertexCount, const std::string& mesh,
                       Number meshCount, Number mode);

// Byte layouts of the records the entry points read and fill.
std::string LittleEndian32(std::uint32_t value);
std::uint32_t ReadLittleEndian32(std::string_view bytes, std::size_t offset);
std::string VertexRecord(const GradientVertex& v);
GradientVertex ReadVertexRecord(std::string_view bytes, std::size_t offset);

// The text at a client library's address, up to its zero byte; "" for null.
std::string XBPPGDEREF(const char* address);

}  // namespace didizev
