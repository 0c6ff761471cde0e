// The TCP client against the scripted peer on 127.0.0.1: a request ended by
// shutting the sending side, a reply read until the peer closes however it is
// cut, and the errors of a refused connection, a silent peer, an unknown host
// and an oversized reply.
#include "platform/net/tcp.h"
#include "platform/net/testing/fakepeer.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <netdb.h>

namespace net {
namespace {

using namespace std::chrono_literals;
using testing::FakePeer;

// One exchange: connect, send, end the sending side, read the reply.
struct Exchange {
  NetError error;
  std::string reply;
};

Exchange Exchanged(int port, const std::string& request, std::size_t maxBytes = 1 << 20,
             std::chrono::milliseconds limit = 5s) {
  TcpClient c;
  Exchange x;
  if (!(x.error = c.Create()).ok()) return x;
  if (!(x.error = c.SetOobInline()).ok()) return x;
  if (!(x.error = c.Connect("127.0.0.1", port, limit)).ok()) return x;
  if (!(x.error = c.Send(request, limit)).ok()) return x;
  if (!(x.error = c.ShutdownSend()).ok()) return x;
  x.error = c.ReceiveAll(x.reply, maxBytes, limit);
  return x;
}

TEST(TcpClient, ReadsTheWholeReplyHoweverThePeerCutsIt) {
  const std::string reply(700, 'x');
  struct Case {
    const char* name;
    testing::PeerStep step;
  } cases[] = {
      {"whole", testing::Reply(reply)},
      {"in pieces", testing::Chunks(reply, 256)},
      {"slowly, short pieces with pauses", testing::Chunks(reply, 100, 30ms)},
  };
  for (const auto& c : cases) {
    FakePeer peer({c.step});
    const Exchange x = Exchanged(peer.Port(), "request\r\n");
    EXPECT_TRUE(x.error.ok()) << c.name << ": " << x.error.code;
    EXPECT_EQ(x.reply, reply) << c.name;
    EXPECT_EQ(peer.Requests(), std::vector<std::string>{"request\r\n"}) << c.name;
  }
}

TEST(TcpClient, ReportsEachFailureWithItsNumber) {
  {
    const Exchange x = Exchanged(testing::RefusingPort(), "r");
    EXPECT_EQ(x.error.code, ECONNREFUSED);
    EXPECT_FALSE(x.error.resolver);
  }
  {
    FakePeer peer({testing::Silent()});
    const Exchange x = Exchanged(peer.Port(), "r", 1 << 20, 200ms);
    EXPECT_EQ(x.error.code, ETIMEDOUT);
  }
  {
    FakePeer peer({testing::Reply(std::string(5000, 'y'))});
    const Exchange x = Exchanged(peer.Port(), "r", 1000);
    EXPECT_EQ(x.error.code, EMSGSIZE);
  }
  {
    TcpClient c;
    ASSERT_TRUE(c.Create().ok());
    const NetError e = c.Connect("", 3535, 1s);
    EXPECT_TRUE(e.resolver);
    EXPECT_EQ(e.code, EAI_NONAME);
  }
}

// A caller that shows its waits is called in slices while the peer is
// silent, and the wait still ends at its limit.
TEST(TcpClient, AWaitCallsBackInSlicesUpToItsLimit) {
  FakePeer peer({testing::Silent()});
  TcpClient c;
  ASSERT_TRUE(c.Create().ok());
  ASSERT_TRUE(c.Connect("127.0.0.1", peer.Port(), 5s).ok());
  ASSERT_TRUE(c.Send("r", 5s).ok());
  ASSERT_TRUE(c.ShutdownSend().ok());
  int ticks = 0;
  c.onWait = [&ticks] { ++ticks; };
  std::string reply;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(c.ReceiveAll(reply, 1000, 550ms).code, ETIMEDOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 540ms);  // poll counts whole milliseconds
  EXPECT_GE(ticks, 3);
  EXPECT_LE(ticks, 6);
}

TEST(TcpClient, AReplyCutShortKeepsWhatArrived) {
  FakePeer peer({testing::CloseEarly("<ROOT><E NUMBER='0'/></ROOT>", 10)});
  const Exchange x = Exchanged(peer.Port(), "r");
  EXPECT_TRUE(x.error.ok());
  EXPECT_EQ(x.reply, "<ROOT><E N");
}

TEST(TcpClient, ARequestBeyondTheScriptIsRefused) {
  FakePeer peer({testing::Reply("a")});
  EXPECT_EQ(Exchanged(peer.Port(), "1").reply, "a");
  EXPECT_EQ(Exchanged(peer.Port(), "2").error.code, ECONNREFUSED);
}

}  // namespace
}  // namespace net
