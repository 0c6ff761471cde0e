// The frame codec of the framed fiscal printers, byte for byte.
#include "brimvel/fiscal/drivers/framecodec.h"
#include "brimvel/fiscal/drivers/tests/framed_fake.h"

#include <gtest/gtest.h>

namespace brimvel::testing {
namespace {

using namespace framed;

TEST(FrameCodec, RequestFrames) {
  // Command 74 with "X" as an object's first request.
  EXPECT_EQ(Pack(0x20, 74, "X"), Bytes({0x01, 0x25, 0x20, 0x4A, 0x58, 0x05, 0x30, 0x30, 0x3E, 0x3C, 0x03}));
  // No data: ten bytes, LEN 0x24; 0x24 + 0x21 + 0x38 + 0x05 = 0x0082.
  EXPECT_EQ(Pack(0x21, 56, ""), Bytes({0x01, 0x24, 0x21, 0x38, 0x05, 0x30, 0x30, 0x38, 0x32, 0x03}));
  // Data bytes above 127 pass unchanged.
  const std::string high = Bytes({0x80, 0xFF, 0xC0});
  EXPECT_EQ(Pack(0x20, 107, high)->substr(4, 3), high);
  // 219 data bytes still frame; 220 do not, nor a command beyond one byte.
  EXPECT_EQ(Pack(0x20, 42, std::string(219, 'A'))->size(), 229u);
  EXPECT_FALSE(Pack(0x20, 42, std::string(220, 'A')));
  EXPECT_FALSE(Pack(0x20, 256, ""));
}

TEST(FrameCodec, BlockCheckDigitsAreNibblesAbove0x30) {
  EXPECT_EQ(CalcBCC(""), "0000");
  EXPECT_EQ(CalcBCC(Bytes({0xFF, 0xFF, 0xFF})), Bytes({0x30, 0x32, 0x3F, 0x3D}));  // 0x02FD
}

TEST(FrameCodec, SequenceRunsFrom0x20To0x7FAndWraps) {
  int seq = kFirstSeq - 1;  // a new object
  std::vector<int> seen;
  for (int k = 1; k <= 97; ++k) seen.push_back(seq = NextSeq(seq));
  EXPECT_EQ(seen[0], 0x20);
  EXPECT_EQ(seen[95], 0x7F);
  EXPECT_EQ(seen[96], 0x20);
}

TEST(FrameCodec, RepliesAreJudgedByFrameAndCheck) {
  const std::string good = ReplyFrame(0x22, 62, "12-12-26 10:15:00");
  Reply r = CheckReply(good);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.seq, 0x22);
  EXPECT_EQ(r.cmd, 62);
  EXPECT_EQ(r.data, "12-12-26 10:15:00");
  EXPECT_EQ(r.status, kHealthy);

  std::string badStatus = good;
  badStatus[good.size() - 10] = static_cast<char>(0x81);  // a status byte altered in transit
  std::string stray = good + "x";                          // a byte behind the ETX
  std::string badStart = good;
  badStart[0] = 'x';
  struct Case {
    std::string frame;
    int code;
  } cases[] = {
      {badStatus, kBadCheck},
      {badStart, kBadFrame},
      {stray, kBadFrameAndCheck},
      {Bytes({0x01, 0x03}), kBadFrameAndCheck},  // fewer than 13 bytes
      {"", kBadFrameAndCheck},
  };
  for (const Case& c : cases) {
    r = CheckReply(c.frame);
    EXPECT_EQ(r.code, c.code) << c.frame.size();
    EXPECT_TRUE(r.data.empty());
    EXPECT_TRUE(r.status.empty());
  }
}

TEST(FrameCodec, ArrivalAndSynRemoval) {
  EXPECT_EQ(Scan(""), Arrival::Waiting);
  EXPECT_EQ(Scan(Bytes({0x16, 0x16, 0x01})), Arrival::Waiting);
  EXPECT_EQ(Scan(Bytes({0x01, 0x03})), Arrival::Ended);
  EXPECT_EQ(Scan(Bytes({0x01, 0x03, 0x15})), Arrival::Refused);  // a NAK wins over an ETX
  const std::string reply = ReplyFrame(0x20, 74, "P");
  std::string withSyn = Bytes({0x16});
  for (char c : reply) withSyn += std::string(1, c) + Bytes({0x16, 0x16});
  std::string rest;
  EXPECT_EQ(TakeReply(withSyn + "NEXT", &rest), reply);
  EXPECT_EQ(rest, Bytes({0x16, 0x16}) + "NEXT");
}

TEST(FrameCodec, StatusTableGivesTheFirstReportingBit) {
  const auto& rows = Fp600StatusRows();
  auto status = [](int b0, int b1, int b2, int b3, int b4, int b5) { return Bytes({b0, b1, b2, b3, b4, b5}); };
  struct Case {
    std::string status;
    int sub;
  } cases[] = {
      {kHealthy, 0},
      {status(0x80, 0x80, 0x80, 0x80, 0x80, 0x80), 61},  // the first of the clear-bit rows
      {status(0x82, 0x80, 0x81, 0x80, 0x80, 0xBA), 11},  // byte 0 bit 1 before byte 2 bit 0
      {status(0x81, 0x80, 0x80, 0x80, 0x80, 0xBA), 10},  // syntax error: the command was not carried out
      {status(0x80, 0x80, 0x82, 0xFF, 0x80, 0xBA), 0},   // bits nobody reads
      {status(0x80, 0x80, 0x81, 0x80, 0x80, 0xBA), 30},
      {status(0x80, 0x80, 0x84, 0x80, 0x80, 0xBA), 32},
      {status(0x80, 0x80, 0x80, 0x80, 0x90, 0xBA), 54},
      {status(0x80, 0x80, 0x80, 0x80, 0x80, 0xBB), 60},
      {status(0x80, 0x80, 0x80, 0x80, 0x80, 0x9A), 65},
      {"", 61},  // no status bytes: every bit reads clear
  };
  for (const Case& c : cases) EXPECT_EQ(FirstReporting(c.status, rows), c.sub) << int(c.sub);
  const std::string paper = status(0x80, 0x80, 0x81, 0x80, 0x80, 0xBA);
  EXPECT_TRUE(StatusBit(paper, 2, 0));
  EXPECT_TRUE(StatusBit(paper, 2, 7));
  EXPECT_FALSE(StatusBit(paper, 2, 1));
  EXPECT_FALSE(StatusBit(paper, 6, 0));  // a byte the status does not hold
}

TEST(FrameCodec, ErrorTexts) {
  EXPECT_EQ(TextOf(Fp600ErrorTexts(), 31), "Uredjaj se ne odaziva");
  EXPECT_EQ(TextOf(Fp600ErrorTexts(), 43), "Poruka ostecena, Ceksum nije ispravan.");
  EXPECT_EQ(TextOf(Fp600SubTexts(), 10), "Sintaksana greska");
  EXPECT_EQ(TextOf(Fp600SubTexts(), 65), "Serijski broj i broj fiskalne memorije nisu programirani");
  EXPECT_EQ(TextOf(Fp600SubTexts(), 99), "");
}

}  // namespace
}  // namespace brimvel::testing
