// The COM_* functions against a fake device on a pseudo-terminal.
#include "platform/serial/com.h"
#include "platform/serial/port.h"
#include "platform/serial/testing/fakedevice.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace std::chrono_literals;
using serial::testing::Chunk;
using serial::testing::FakeDevice;
using serial::testing::Step;

namespace {

constexpr int kPort = 7;

std::string AllBytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s;
}

// Reads until n bytes have come or five seconds have passed.
std::string ReadAtLeast(int port, std::size_t n) {
  std::string got;
  auto end = std::chrono::steady_clock::now() + 5s;
  while (got.size() < n && std::chrono::steady_clock::now() < end) got += serial::COM_READ(port);
  return got;
}

void OpenAsDrivers(int port, long baud = 9600) {
  ASSERT_TRUE(serial::COM_OPEN(port));
  ASSERT_TRUE(serial::COM_INIT(port, baud, 'N', 8, 1));
  EXPECT_TRUE(serial::COM_HARD(port, false));
  EXPECT_TRUE(serial::COM_SOFT(port, false));
  EXPECT_TRUE(serial::COM_READMODE(port, 2, 100));
  EXPECT_TRUE(serial::COM_SENDMODE(port, 1));
}

TEST(SerialPort, EveryByteValuePassesBothWays) {
  // The device echoes what it gets: control characters, XON/XOFF, CR, LF,
  // NUL and the upper half must all arrive unchanged and in order.
  FakeDevice dev([](std::string_view pending) { return Step{pending.size(), {{std::string(pending)}}}; });
  ASSERT_TRUE(dev.Ok());
  dev.UsePort(kPort);
  OpenAsDrivers(kPort, 115200);
  EXPECT_TRUE(serial::COM_DTR(kPort, true));  // a pseudo-terminal has no modem lines: tolerated
  EXPECT_TRUE(serial::COM_RTS(kPort, true));
  EXPECT_EQ(serial::COM_SEND(kPort, AllBytes()), 0L);
  ASSERT_TRUE(dev.WaitReceived(256));
  EXPECT_EQ(dev.Received(), AllBytes());
  EXPECT_EQ(ReadAtLeast(kPort, 256), AllBytes());
  EXPECT_TRUE(serial::COM_CLOSE(kPort));
}

TEST(SerialPort, PortNotOpenDoesNothing) {
  const int port = 42;
  EXPECT_EQ(serial::COM_SEND(port, "x"), std::nullopt);
  EXPECT_EQ(serial::COM_READ(port), "");
  EXPECT_FALSE(serial::COM_INIT(port, 9600, 'N', 8, 1));
  EXPECT_FALSE(serial::COM_FLUSH(port));
  EXPECT_FALSE(serial::COM_CLOSE(port));
  serial::SetPortPath(port, "/nonexistent/tty");
  EXPECT_FALSE(serial::COM_OPEN(port));
  serial::SetPortPath(port, "/dev/null");  // not a terminal
  EXPECT_FALSE(serial::COM_OPEN(port));
  serial::SetPortPath(port, "");
}

TEST(SerialPort, PathsFromSettingEnvironmentOrDefault) {
  EXPECT_EQ(serial::PortPath(1), "/dev/ttyS0");
  EXPECT_EQ(serial::PortPath(4), "/dev/ttyS3");
  ::setenv("POS_COM4", "/dev/ttyUSB0", 1);
  EXPECT_EQ(serial::PortPath(4), "/dev/ttyUSB0");
  serial::SetPortPath(4, "/dev/ttyACM1");
  EXPECT_EQ(serial::PortPath(4), "/dev/ttyACM1");
  serial::SetPortPath(4, "");
  ::unsetenv("POS_COM4");
  EXPECT_EQ(serial::PortPath(4), "/dev/ttyS3");
}

TEST(SerialPort, OpenTwiceAndRefusedLineSettings) {
  FakeDevice dev;
  dev.UsePort(kPort);
  ASSERT_TRUE(serial::COM_OPEN(kPort));
  EXPECT_FALSE(serial::COM_OPEN(kPort));
  struct Case { long baud; char parity; int data; int stop; bool ok; };
  for (Case c : {Case{9600, 'N', 8, 1, true}, Case{19200, 'E', 7, 2, true}, Case{1234, 'N', 8, 1, false},
                 Case{9600, 'X', 8, 1, false}, Case{9600, 'N', 9, 1, false}, Case{9600, 'N', 8, 3, false}})
    EXPECT_EQ(serial::COM_INIT(kPort, c.baud, c.parity, c.data, c.stop), c.ok) << c.baud << c.parity << c.data << c.stop;
  EXPECT_TRUE(serial::COM_CLOSE(kPort));
  EXPECT_FALSE(serial::COM_CLOSE(kPort));
}

TEST(SerialPort, CloseRestoresTheSettingsFoundAtOpen) {
  FakeDevice dev;
  dev.UsePort(kPort);
  int fd = ::open(dev.Path().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  termios cooked{};
  ASSERT_EQ(::tcgetattr(fd, &cooked), 0);
  cooked.c_lflag |= ICANON | ECHO;
  cooked.c_oflag |= OPOST;
  ASSERT_EQ(::tcsetattr(fd, TCSANOW, &cooked), 0);

  OpenAsDrivers(kPort);
  termios during{};
  ::tcgetattr(fd, &during);
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_EQ(during.c_oflag & OPOST, 0u);
  EXPECT_EQ(during.c_iflag & (IXON | ICRNL | ISTRIP), 0u);
  EXPECT_TRUE(serial::COM_SOFT(kPort, true));  // XON/XOFF only when asked
  ::tcgetattr(fd, &during);
  EXPECT_NE(during.c_iflag & IXON, 0u);

  ASSERT_TRUE(serial::COM_CLOSE(kPort));
  termios after{};
  ::tcgetattr(fd, &after);
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO), ICANON | ECHO);
  EXPECT_NE(after.c_oflag & OPOST, 0u);
  EXPECT_EQ(after.c_iflag & IXON, cooked.c_iflag & IXON);
  ::close(fd);
}

TEST(SerialPort, ReadReturnsPromptlyWithWhatHasArrived) {
  // The rest a second later: time enough for a busy machine to read the first part.
  FakeDevice dev(serial::testing::Script({{"?", {{"AB"}, {"CD", 1s}}}}));
  dev.UsePort(kPort);
  OpenAsDrivers(kPort);
  // A silent device: at most the read wait of 100 ms. The bound leaves a busy
  // machine a wide margin and still catches a wait taken as seconds.
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(serial::COM_READ(kPort), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  serial::COM_SEND(kPort, "?");
  std::string first = ReadAtLeast(kPort, 2);
  EXPECT_EQ(first, "AB");  // the first part, not held back for the rest
  EXPECT_EQ(first + ReadAtLeast(kPort, 2), "ABCD");
  serial::COM_CLOSE(kPort);
}

TEST(SerialPort, FlushDiscardsWhatWasReceived) {
  FakeDevice dev;
  dev.UsePort(kPort);
  OpenAsDrivers(kPort);
  dev.Send("stale");
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(serial::COM_FLUSH(kPort));
  EXPECT_TRUE(serial::COM_SFLUSH(kPort));
  EXPECT_EQ(serial::COM_READ(kPort), "");
  serial::COM_CLOSE(kPort);
}

// Interrupted calls, a full buffer and short writes: every byte still goes
// out once and in order.
struct StutteringIo : serial::Io {
  int calls = 0;
  long Write(int fd, const char* buf, unsigned long size) override {
    switch (calls++ % 4) {
      case 0: errno = EINTR; return -1;
      case 1: errno = EAGAIN; return -1;
      case 2: return ::write(fd, buf, std::min(size, 3ul));
      default: return ::write(fd, buf, std::min(size, 1ul));
    }
  }
};

TEST(SerialPort, SendSurvivesInterruptsAndShortWrites) {
  FakeDevice dev;
  StutteringIo io;
  serial::Port port(io);
  ASSERT_TRUE(port.Open(dev.Path()));
  ASSERT_TRUE(port.Init({}));
  EXPECT_EQ(port.Send("0123456789ABCDEF", 2s), 0u);
  ASSERT_TRUE(dev.WaitReceived(16));
  EXPECT_EQ(dev.Received(), "0123456789ABCDEF");
  EXPECT_GT(io.calls, 8);
}

}  // namespace
