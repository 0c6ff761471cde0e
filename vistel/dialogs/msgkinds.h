#pragma once
// Kinds of the message box and the question box: title, icon picture and the
// event type of the system log entry, and the text rules shared by both boxes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistel {

inline constexpr int kMsgInfo = 150;
inline constexpr int kMsgWarning = 151;
inline constexpr int kMsgError = 152;
inline constexpr int kMsgQuestionIcon = 153;

// Event types of a log entry: the values of the original application log.
inline constexpr int kEventError = 1;
inline constexpr int kEventWarning = 2;
inline constexpr int kEventInformation = 4;

struct MsgKind {
  int kind;           // 150, 151 or 152
  const char* title;  // title bar text
  int icon;           // picture number of the icon
  int eventType;      // event type of the log entry
};

// No kind, or a number outside 150..152, is information (150).
const MsgKind& MsgKindOf(std::optional<int> kind);

inline constexpr const char* kQuestionTitle = "Upitnik";

// A ";" in the caller's text is a line break: it becomes CR LF.
std::string BreakLines(std::string_view text);

// The text cut at every CR LF pair (which belongs to no line): the pieces
// before a break lose their surrounding blanks, the last piece keeps them; a
// text ending in a break ends with one empty line, an empty text is one empty
// line.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace vistel
