// Small pieces shared by the drivers that talk to an outside program through
// files: the working folder where every file is written first, handing a
// file over into a shared folder, the bounded wait for an answer file, the
// device's article list into the device-article dialog, and the clock they
// report (the PC's, as they cannot read the device's).
#pragma once

#include "brimvel/fiscal/fpdriver.h"
#include "didizev/clock.h"
#include "didizev/decimal.h"
#include "didizev/value.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brimvel {

// What the drivers show (titled "Greska") when an exchange breaks down.
inline constexpr const char* kNotHandedText = "Zahtev nije predat fiskalnom programu.";
inline constexpr const char* kNoAnswerText = "Fiskalni program nije odgovorio.";

// SysApp:Path + "/Temp" ("./Temp" without a program folder).
std::string ExchangeWorkFolder();

// Makes the working folder (an existing one is no error); the error names
// the driver class's Create when it cannot be made.
std::optional<RunError> MakeWorkFolder(const std::string& className);

// Writes the text whole into the working folder, copies it into `folder`
// under "~" + name and renames it there, so the outside program never reads
// a half-written file; the working copy is deleted. False when any step
// failed.
bool HandOver(const std::string& name, const std::string& text, const std::string& folder);

// The file's whole content; nothing when it cannot be read.
std::optional<std::string> ReadExchangeFile(const std::string& path);

// What an answer file that exists but is empty means.
enum class EmptyAnswer {
  BeingWritten,  // looked at again until the wait ends
  Settled,       // still empty one pause later: the answer is the empty text
};

// Looks for the file up to `looks` times, pausing `pause` on the clock after
// each look that did not find it, and returns its content. A long wait shows
// the device-wait notice (devicewait.h).
std::optional<std::string> AwaitFile(didizev::Clock& clock, const std::string& path, int looks,
                                     std::chrono::milliseconds pause, EmptyAnswer empty = EmptyAnswer::BeingWritten);

// A value of a receipt line as the device takes it: a number with NTRIM, a
// text trimmed (the mirror keeps tax groups as text: "2", "Đ"), nil empty.
std::string FieldText(const didizev::Value& value);

// The text with the five characters XML gives a meaning (& < > " ') written
// as entities, fit for an attribute value in either quotes.
std::string XmlEscaped(std::string_view text);

// One article programmed into the device.
struct DeviceArticle {
  didizev::Decimal plu;
  std::string naziv;
  didizev::Decimal tarifa;
  didizev::Decimal cena;
};

// Empties the dialog's list and appends the articles ("naziv" padded or cut
// to 30), moving its bar from 0 to the article count; with `showBar` the bar
// is shown for the walk and hidden after it.
void FillArticleList(TFpArtikli* oForm, const std::vector<DeviceArticle>& articles, bool showBar);

// The date and time given, an empty one replaced by the PC's.
FpClock PcVreme(const didizev::Date& date, const std::string& time);

}  // namespace brimvel
