// The boxes through which the fiscal code talks to the user: the system's
// message box (kinds 150 information, 151 warning, 152 error), its question
// box with two buttons, the alert box, and the plain box of the runtime in
// which drivers show their own notices (not logged).
//
// They go through the window layer's Answerer (gui/msgbox.h), so tests answer
// and record them without a window.
#pragma once

#include <string>
#include <vector>

namespace gui {
class Window;
}

namespace brimvel {

inline constexpr int kBoxInfo = 150;
inline constexpr int kBoxWarning = 151;
inline constexpr int kBoxError = 152;

// Titles of the message box by kind; any other kind shows as 150.
inline constexpr const char* kTitleInfo = "Obaveštenje";
inline constexpr const char* kTitleWarning = "Upozorenje";
inline constexpr const char* kTitleError = "Greška";
inline constexpr const char* kTitleQuestion = "Upitnik";

void MYMSGBOX(gui::Window* parent, int kind, const std::string& text);
// 1 or 2 for the button chosen, 0 when closed otherwise (Esc).
int MYMSGALERT(gui::Window* parent, const std::string& text, const std::vector<std::string>& buttons);
// The number of the button chosen (from 1), 0 without a choice.
int ALERTBOX(gui::Window* parent, const std::string& title, const std::string& text,
             const std::vector<std::string>& buttons, long sysIcon = 12);
// A text, a title and "Ok".
void PlainBox(const std::string& text, const std::string& title = {});

}  // namespace brimvel
