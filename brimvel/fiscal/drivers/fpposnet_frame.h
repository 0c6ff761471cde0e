// The PosNet printer's frames: ESC "P", a two-character command code, fields
// each ended by a separator byte, two upper-case hexadecimal checksum digits
// and ESC "\". The checksum starts at 0xFF and is XOR-ed with every byte from
// the command code to the last separator. A field ended by TAB or US is a
// number, one ended by LF a text. A reply "#Z" is the device's error reply:
// the refused command's code, then the device's error code.
//
// Also here: the driver's and the device's error texts and the unit codes.
#pragma once

#include "didizev/decimal.h"
#include "didizev/value.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brimvel {

inline constexpr char kPosNetEsc = 0x1B;
inline constexpr std::string_view kPosNetEnd = "\x1B\\";

// One parameter: its value as the device takes it and its separator code:
// "*" a text (LF), "^" a number (US), "@" a number (TAB). A pair with any
// other code leaves no trace in the frame.
struct PosNetParam {
  std::string value;
  char sep = '*';
};
using PosNetParams = std::vector<PosNetParam>;

// The checksum of the bytes: 0xFF XOR-ed with each byte.
unsigned char PosNetCheckSum(std::string_view bytes);

// A request frame. Bytes below 0x20 inside a value become blanks, so that no
// value can end a field or the frame early.
std::string PosNetMsgPack(std::string_view code, const PosNetParams& params);

// The reply frame found in what arrived: from the last ESC "P" before the
// first end mark up to and including the end mark; nothing while no end mark
// has come. Bytes before the frame and after its end mark are not part of it.
std::optional<std::string> PosNetFindFrame(std::string_view received);

// Whether the reply's checksum digits match its code and fields.
bool PosNetCheckOk(std::string_view reply);

// The reply's fields: numbers (TAB, US) and texts (LF); the checksum digits
// form no field.
didizev::Array PosNetMsgUnPack(std::string_view reply);
// The same fields as the reply wrote them, each with whether it ends as a
// number.
struct PosNetField {
  std::string text;
  bool number = false;
};
std::vector<PosNetField> PosNetMsgFields(std::string_view reply);

// The reply's two-character code ("#Z" for the device's error reply).
std::string PosNetReplyCode(std::string_view reply);

// The driver's own error texts (port and exchange), by nError.
std::string PosNetErrText(int nError);
// The device's error texts, by the code of its error reply.
std::string PosNetErrMsg(const didizev::Decimal& code);
// The device error box: the refused command, the code and its text.
std::string PosNetDeviceErrorText(std::string_view command, const didizev::Decimal& code);
// The box for an error reply whose code could not be read: the command, and
// that it is not known whether the device carried it out.
std::string PosNetUnreadText(std::string_view command);

// Unit code of a unit text ("kg" 2 ...; any other text 0), and the unit text
// (three characters) the article commands give back for a code.
int PosNetUnitCode(std::string_view unit);
std::string PosNetUnitText(const didizev::Decimal& code);

}  // namespace brimvel
