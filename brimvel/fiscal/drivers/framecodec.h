// The framed request/reply protocol of the serial fiscal printers (FP600, the
// GP Galeb models, Galeb, DP25), as pure functions over bytes: no port, no
// clock, no boxes. The drivers' exchange (framedriver.h) runs them over the
// serial layer; each model brings its differences as data (FramedModel).
//
// Request, n data bytes (0..219), n + 10 bytes in all:
//   01  LEN  SEQ  CMD  DATA...  05  BCC(4)  03
//   LEN = n + 0x24 (LEN, SEQ, CMD, the post-amble 05, the data, plus 0x20)
//   SEQ = 0x20..0x7F, raised before every request, 0x20 again after 0x7F
//   BCC = the sum of the bytes LEN..05 as four hex digits, most significant
//         first, each digit d sent as the byte 0x30 + d
// Reply, L bytes, read by position from both ends:
//   01  LEN  SEQ  CMD  DATA(L-17)  04  STATUS(6)  05  BCC(4)  03
//   BCC over LEN..05 (the separator 04 and the six status bytes included).
// While it works the device may send SYN (16) bytes anywhere; they carry
// nothing and are dropped. A NAK (15) refuses the request.
//
// Outcome codes (the drivers' nError): 31 no reply in time, 32 NAK, 41 block
// check wrong, 42 frame marker wrong, 43 both, 51 the status bytes report a
// device error (with a sub-code: ten times (status byte + 1) plus the bit).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brimvel::framed {

inline constexpr char kStart = 0x01;
inline constexpr char kEtx = 0x03;
inline constexpr char kSeparator = 0x04;
inline constexpr char kPostamble = 0x05;
inline constexpr char kNak = 0x15;
inline constexpr char kSyn = 0x16;

inline constexpr int kFirstSeq = 0x20;
inline constexpr int kLastSeq = 0x7F;
inline constexpr std::size_t kMaxData = 219;
// The frame around the data of a reply: 13 bytes before the separator's end
// markers, 17 in all.
inline constexpr std::size_t kReplyOverhead = 17;

inline constexpr int kNoReply = 31;
inline constexpr int kRefused = 32;
inline constexpr int kBadCheck = 41;
inline constexpr int kBadFrame = 42;
inline constexpr int kBadFrameAndCheck = 43;
inline constexpr int kDeviceError = 51;

// The sequence number after `seq`: one more, 0x20 after 0x7F (and for
// anything outside the range).
int NextSeq(int seq);

// The four block-check bytes of the counted bytes.
std::string CalcBCC(std::string_view counted);

// The request frame; nothing when cmd is not 0..255 or the data is longer
// than 219 bytes (LEN would not fit one byte). Data bytes pass unchanged.
std::optional<std::string> Pack(int seq, int cmd, std::string_view data);

// What the bytes received so far say. Refused wins over Ended: a NAK anywhere
// refuses the request even when an ETX has arrived too.
enum class Arrival { Waiting, Refused, Ended };
Arrival Scan(std::string_view received);

// The bytes up to and including the first ETX, SYN bytes removed; `rest` gets
// what followed that ETX.
std::string TakeReply(std::string_view received, std::string* rest = nullptr);

// A reply taken apart. code 0 (frame and check right), 41, 42 or 43; data and
// status only with code 0. seq and cmd as the frame carried them (-1 when the
// reply is too short to hold them).
struct Reply {
  int code = kBadFrameAndCheck;
  int seq = -1;
  int cmd = -1;
  std::string data;
  std::string status;  // six bytes
};
Reply CheckReply(std::string_view frame);

// ---- status bytes ----

// One reporting bit: status byte 0..5, bit 0..7 (0 the least significant),
// whether it reports when set or when clear, and the sub-code it gives.
struct StatusRow {
  int byte;
  int bit;
  bool whenSet;
  int sub;
};
// The FP600's rows, in the order they are tested.
const std::vector<StatusRow>& Fp600StatusRows();

// The Galeb's rows: the FP600's, with the printer cover (byte 1, bit 5, 25)
// after the RAM change.
const std::vector<StatusRow>& GalebStatusRows();

// The DP25's rows: a set of its own, with the identification numbers (byte 4,
// bits 1 and 2) required to be set.
const std::vector<StatusRow>& Dp25StatusRows();

// Bit `bit` of status byte `byte`; a byte the status does not hold is 0.
bool StatusBit(std::string_view status, int byte, int bit);
// The sub-code of the first row that reports; 0 when none does.
int FirstReporting(std::string_view status, const std::vector<StatusRow>& rows);

// ---- texts ----

// A code and its text, for the error and sub-code tables of a model.
struct CodeText {
  int code;
  const char* text;
};
// The FP600's messages of nError (51 is built from the sub-code) and of the
// sub-codes.
const std::vector<CodeText>& Fp600ErrorTexts();
const std::vector<CodeText>& Fp600SubTexts();
// The Galeb's messages of nError, with Serbian letters and, for a silent
// device, the list of things to check.
const std::vector<CodeText>& GalebErrorTexts();
// The DP25's messages of nError and of its sub-codes.
const std::vector<CodeText>& Dp25ErrorTexts();
const std::vector<CodeText>& Dp25SubTexts();
// The table's text of a code; "" when it has none.
std::string TextOf(const std::vector<CodeText>& table, int code);

}  // namespace brimvel::framed
