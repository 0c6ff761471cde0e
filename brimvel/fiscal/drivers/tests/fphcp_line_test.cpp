// The HCP line protocol as a state machine, fed as a port would feed it.
#include "brimvel/fiscal/drivers/fphcp_codec.h"
#include "brimvel/fiscal/drivers/fphcp_line.h"

#include <gtest/gtest.h>

namespace brimvel::hcp {
namespace {

// Takes ints so that zero bytes go in like the others; a plain string literal converted to
// std::string would stop at the first zero.
std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// The one request of these tests. Its command, 0x38, decides which reply counts as the answer, and
// a nak makes the machine send this same frame again.
const std::string kRequest = BuildFrame(0x38, "", false, kLongStart);

// Feeds the chunks one per read, then empty reads until the exchange ends;
// records what the machine sent back.
struct Feeder {
  // The request passed in here never shows up in `sent`, which gathers only what the machine
  // returns from its reads.
  explicit Feeder(char longStart = kLongStart) : x(kRequest, longStart) {}
  Feeder& Feed(const std::vector<std::string>& chunks) {
    for (const auto& c : chunks) Take(x.Feed(c));
    return *this;
  }
  // An empty string stands for a read that brought nothing. The loop ends because the machine
  // gives up after a bounded run of such reads.
  Feeder& Drain() {
    while (!x.Done()) Take(x.Feed(""));
    return *this;
  }
  // Joins the output of successive reads, so expected values are plain concatenations and don't
  // show which read caused which byte.
  void Take(const LineExchange::Output& o) {
    sent += o.send;
    papers += o.askForPaper ? 1 : 0;
  }
  LineExchange x;
  std::string sent;
  int papers = 0;
};

// Replies are framed like requests, so the same builder serves. The ack that comes before a reply
// is not included; tests prepend 0x06 themselves.
std::string Reply(unsigned char cmd, const std::string& data, bool longForm = false, char longStart = kLongStart) {
  return BuildFrame(cmd, data, longForm, longStart);
}

TEST(HcpLine, AReplyIsReadWhateverWayTheBytesAreChunked) {
  const std::string data = NumToByte(8, 12345) + std::string(41, '\x02');  // data full of start bytes
  const std::string stream = std::string(1, kAck) + Reply(0x38, data);
  // Doesn't drain: the last byte of the frame must itself complete the exchange. A failed ASSERT
  // leaves only this lambda, so the remaining splits are still tried.
  auto check = [&](const std::vector<std::string>& chunks, const std::string& how) {
    Feeder r;
    r.Feed(chunks);
    ASSERT_TRUE(r.x.Done()) << how;
    EXPECT_EQ(r.x.Error(), 0) << how;
    EXPECT_EQ(r.x.Data(), data) << how;
    EXPECT_EQ(r.sent, std::string(1, kAck)) << how;
  };
  check({stream}, "at once");
  std::vector<std::string> bytes;
  for (char c : stream) bytes.emplace_back(1, c);
  check(bytes, "byte by byte");
  // Both parts are non-empty at each split, and the empty read between them must neither end the
  // exchange nor lose the partial frame.
  for (std::size_t at = 1; at < stream.size(); ++at)
    check({stream.substr(0, at), "", stream.substr(at)}, "split at " + std::to_string(at));
}

TEST(HcpLine, AReplyOfAnyLengthIsReadAByteAtATime) {
  // Endless chatter ends an exchange too, so the 2000-byte case shows that thousands of one-byte
  // reads belonging to a frame are not mistaken for it.
  for (const std::size_t size : {200u, 499u, 500u, 2000u}) {
    std::string data;
    for (std::size_t i = 0; i < size; ++i) data += static_cast<char>('A' + i % 26);
    std::vector<std::string> reads = {"z", std::string(1, kAck)};
    for (const char c : Reply(0x38, data, true)) reads.emplace_back(1, c);
    Feeder r;
    r.Feed(reads);
    ASSERT_TRUE(r.x.Done()) << size;
    EXPECT_EQ(r.x.Error(), 0) << size;
    EXPECT_EQ(r.x.Data(), data) << size;
    EXPECT_EQ(r.sent, std::string(1, kAck)) << size;
  }
}

TEST(HcpLine, ALongReplyHoldingShortStartBytesIsReadAsLong) {
  // Outside a frame 0x07 announces a status and 0x09 means damaged; inside the data they must pass
  // as plain bytes.
  const std::string data = B({0x02, 0x02, 0x07, 0x09, 0x02});
  Feeder r;
  r.Feed({"\x06" + Reply(0x38, data, true)});
  EXPECT_EQ(r.x.Error(), 0);
  EXPECT_EQ(r.x.Data(), data);
  // The model's own long start: 0x01 is a reply start only for the model that uses it.
  Feeder prima(kPrimaLongStart);
  prima.Feed({"\x06" + Reply(0x38, data, true, kPrimaLongStart)});
  EXPECT_EQ(prima.x.Data(), data);
  Feeder other;
  // Only three bytes of the frame are fed, so no reply can be completed and the empty reads end in
  // error 31.
  other.Feed({"\x06" + Reply(0x38, "", true, kPrimaLongStart).substr(0, 3)}).Drain();
  EXPECT_EQ(other.x.Error(), 31);
}

TEST(HcpLine, ControlBytesAndErrorsFollowTheTable) {
  // Six bytes in the short form: start, length (2, counting command and data), command, 'x' and
  // two check bytes. `ok.substr(0, 4)` therefore keeps everything but the check bytes.
  const std::string ok = Reply(0x38, "x");
  // Two naks each bring a resend and the third ends with 32. Likewise two bad sums are answered
  // with 0x0F and the third ends with 43.
  const struct {
    const char* name;
    std::vector<std::string> chunks;
    int error;
    // The device's own number, set along with error 51: 0xDA gives 218 from a status, 0x67 gives
    // 103 from a 0x7F reply.
    int errSub;
    std::string sent;  // after the request
    int papers;
  } cases[] = {
      {"garbage before the ack is dropped", {"zz\x0F\x06" + ok}, 0, 0, "\x06", 0},
      {"ack wins over nak", {"\x0F\x06" + ok}, 0, 0, "\x06", 0},
      {"nak twice then ack", {"\x0F", "\x0F", "\x06" + ok}, 0, 0, kRequest + kRequest + "\x06", 0},
      {"third nak", {"\x0F", "\x0F", "\x0F"}, 32, 0, kRequest + kRequest, 0},
      {"damaged", {"\x06\x09"}, 42, 0, "", 0},
      {"device error by status", {"\x06\x07\xDA"}, 51, 218, "", 0},
      {"a lone status byte waits for its status", {"\x06\x07", "", "\xDA"}, 51, 218, "", 0},
      {"status 0 asks for paper and waits on", {B({0x06, 0x07, 0x00}), "", ok}, 0, 0, "\x06", 1},
      {"error reply", {"\x06" + Reply(0x7F, "\x67")}, 51, 103, "\x06", 0},
      {"7F with 0 is a normal reply", {"\x06" + Reply(0x7F, std::string(1, '\0'))}, 0, 0, "\x06", 0},
      {"stray byte after a good reply", {"\x06" + ok + "Q"}, 0, 0, "\x06", 0},
      {"bad sum twice then good", {"\x06" + ok.substr(0, 4) + "!!", B({0x02, 0x02, 0x02, 'x', 0x00, 0x00}), ok}, 0, 0, "\x0F\x0F\x06", 0},
      {"status 0 and the reply in one read", {"\x06" + B({0x07, 0x00}) + ok}, 0, 0, "\x06", 1},
      {"a reply to another command is passed over", {"\x06" + Reply(0x33, "") + "\x06", "", ok}, 0, 0, "\x06\x06", 0},
      {"late replies only: no answer", {"\x06" + Reply(0x33, "") + Reply(0x30, "")}, 31, 0, "\x06\x06", 0},
      {"a good frame with a wrong sum", {"\x06" + ok.substr(0, ok.size() - 1) + std::string(1, 0), "", ok}, 0, 0, "\x0F\x06", 0},
      {"bad sum three times", {"\x06\x02\x01\x02!!", "\x02\x01\x02!!", "\x02\x01\x02!!"}, 43, 0, "\x0F\x0F", 0},
  };
  for (const auto& c : cases) {
    Feeder r;
    // Draining matters for rows whose chunks leave the exchange open, such as late replies only;
    // for finished ones it does nothing.
    r.Feed(c.chunks).Drain();
    EXPECT_EQ(r.x.Error(), c.error) << c.name;
    EXPECT_EQ(r.x.ErrSub(), c.errSub) << c.name;
    EXPECT_EQ(r.sent, c.sent) << c.name;
    EXPECT_EQ(r.papers, c.papers) << c.name;
  }
}

// A late reply holds the same kind of data as the awaited one: only the
// command byte tells them apart, and the reply that shared a read with a
// status notice is the answer.
TEST(HcpLine, TheDataIsTheReplyToTheCommandSent) {
  const std::string late = Reply(0x13, NumToByte(8, 999));
  const std::string mine = Reply(0x38, NumToByte(8, 12345));
  // The late reply comes after the ack, then before it, where it is dropped as garbage; the last
  // row has a status 0 instead.
  for (const auto& chunks : std::vector<std::vector<std::string>>{{"\x06" + late + "\x06" + mine},
                                                                  {late + "\x06", mine},
                                                                  {"\x06" + B({0x07, 0x00}) + mine}}) {
    Feeder r;
    r.Feed(chunks).Drain();
    EXPECT_EQ(r.x.Error(), 0);
    EXPECT_EQ(r.x.Data(), NumToByte(8, 12345));
  }
}

TEST(HcpLine, SilenceAndEndlessChatterEndWithNoAnswer) {
  Feeder silent;
  int reads = 0;
  // Counts reads by hand, since giving up too early would be as wrong as never giving up.
  while (!silent.x.Done()) {
    silent.x.Feed("");
    ++reads;
  }
  EXPECT_EQ(silent.x.Error(), 31);
  EXPECT_EQ(reads, LineExchange::kMaxEmptyReads);

  // The empty reads of the start wait are counted afresh after the ack.
  Feeder acked;
  // Fifteen must stay below kMaxEmptyReads and thirty must reach it, or this would pass without
  // the count restarting.
  for (int i = 0; i < 15; ++i) acked.x.Feed("");
  acked.Feed({"\x06"});
  for (int i = 0; i < 15; ++i) acked.x.Feed("");
  EXPECT_FALSE(acked.x.Done());
  acked.Feed({Reply(0x38, "")});
  EXPECT_EQ(acked.x.Error(), 0);

  // These reads are never empty, so the empty-read limit can't end them. Without a separate bound
  // the loop below would hang.
  Feeder chatter;
  chatter.Feed({"\x06"});
  while (!chatter.x.Done()) chatter.x.Feed("zz");
  EXPECT_EQ(chatter.x.Error(), 31);
}

}  // namespace
}  // namespace brimvel::hcp
