#include "platform/serial/port.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace serial {

long Io::Read(int fd, char* buf, unsigned long size) { return ::read(fd, buf, size); }
long Io::Write(int fd, const char* buf, unsigned long size) { return ::write(fd, buf, size); }
int Io::Poll(int fd, bool forWrite, int timeoutMs) {
  pollfd p{fd, static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
  int r = ::poll(&p, 1, timeoutMs);
  if (r > 0 && (p.revents & (POLLERR | POLLNVAL))) return -1;
  // A line hung up with nothing left to read will never be readable.
  if (r > 0 && !forWrite && (p.revents & POLLHUP) && !(p.revents & POLLIN)) return -1;
  return r;
}

Io& SystemIo() {
  static Io io;
  return io;
}

unsigned SpeedCode(long baud) {
  switch (baud) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return 0;
  }
}

Port::Port(Io& io) : io_(io) {}
Port::~Port() { Close(); }

bool Port::Open(const std::string& path) {
  if (fd_ >= 0) return false;
  // No controlling terminal (a device's line must not hang the program up),
  // non-blocking (every wait is our own, bounded), not inherited by children.
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  termios old{};
  if (::tcgetattr(fd, &old) != 0) {  // not a terminal
    ::close(fd);
    return false;
  }
  fd_ = fd;
  saved_ = std::make_unique<termios>(old);
  return true;
}

bool Port::Apply(const termios& t) { return fd_ >= 0 && ::tcsetattr(fd_, TCSANOW, &t) == 0; }

bool Port::Init(const LineSettings& line) {
  termios t{};
  if (fd_ < 0 || ::tcgetattr(fd_, &t) != 0) return false;
  unsigned speed = SpeedCode(line.baud);
  if (speed == 0 || line.dataBits < 5 || line.dataBits > 8 || (line.stopBits != 1 && line.stopBits != 2)) return false;
  // Input: no break handling, no CR/NL translation, no parity marking, no
  // stripping of the eighth bit, no XON/XOFF (asked for separately).
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
  // Output: no post-processing (no NL to CR NL).
  t.c_oflag &= ~OPOST;
  // Local: no echo, no canonical lines, no signals from bytes, no extensions.
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // Control: receiver on, modem status lines ignored, the frame as asked.
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB);
  t.c_cflag |= CREAD | CLOCAL;
  static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
  t.c_cflag |= sizes[line.dataBits - 5];
  switch (line.parity) {
    case 'N': case 'n': break;
    case 'E': case 'e': t.c_cflag |= PARENB; t.c_iflag |= INPCK; break;
    case 'O': case 'o': t.c_cflag |= PARENB | PARODD; t.c_iflag |= INPCK; break;
    default: return false;
  }
  if (line.stopBits == 2) t.c_cflag |= CSTOPB;
  // Reads return at once with what is there; waiting is done with poll.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0) return false;
  if (!Apply(t)) return false;
  baud_ = line.baud;
  return true;
}

bool Port::SetHardwareHandshake(bool on) {
  termios t{};
  if (fd_ < 0 || ::tcgetattr(fd_, &t) != 0) return false;
  if (on) t.c_cflag |= CRTSCTS; else t.c_cflag &= ~CRTSCTS;
  return Apply(t);
}

bool Port::SetSoftwareHandshake(bool on) {
  termios t{};
  if (fd_ < 0 || ::tcgetattr(fd_, &t) != 0) return false;
  if (on) t.c_iflag |= IXON | IXOFF; else t.c_iflag &= ~(IXON | IXOFF | IXANY);
  // The handshake bytes themselves: DC1 (XON) and DC3 (XOFF). A line set up
  // raw elsewhere may hold none, and 0 there would make NUL the stop byte.
  t.c_cc[VSTART] = 0x11;
  t.c_cc[VSTOP] = 0x13;
  return Apply(t);
}

static bool SetModemLine(int fd, int line, bool on) {
  if (fd < 0) return false;
  if (::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0) return true;
  // A pseudo-terminal or an adapter without modem lines refuses the request.
  return errno == ENOTTY || errno == EINVAL || errno == ENOTSUP;
}

bool Port::SetDtr(bool on) { return SetModemLine(fd_, TIOCM_DTR, on); }
bool Port::SetRts(bool on) { return SetModemLine(fd_, TIOCM_RTS, on); }
bool Port::FlushInput() { return fd_ >= 0 && ::tcflush(fd_, TCIFLUSH) == 0; }
bool Port::FlushOutput() { return fd_ >= 0 && ::tcflush(fd_, TCOFLUSH) == 0; }

std::size_t Port::Send(std::string_view bytes, std::chrono::milliseconds limit) {
  if (fd_ < 0) return bytes.size();
  auto deadline = std::chrono::steady_clock::now() + limit;
  std::size_t done = 0;
  while (done < bytes.size()) {
    long n = io_.Write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (io_.Poll(fd_, true, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
  }
  return bytes.size() - done;
}

std::string Port::Read(std::chrono::milliseconds firstByte) {
  std::string got;
  if (fd_ < 0) return got;
  char buf[512];
  bool waited = false;
  for (;;) {
    long n = io_.Read(fd_, buf, sizeof buf);
    if (n > 0) {
      got.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Nothing more now (or the line is gone): wait once for a first byte.
    if (!got.empty() || waited || firstByte.count() <= 0) break;
    waited = true;
    if (io_.Poll(fd_, false, static_cast<int>(firstByte.count())) <= 0) break;
  }
  return got;
}

bool Port::Await(std::chrono::milliseconds limit) {
  if (fd_ < 0) return false;
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Rounded up: a wait cut short by a fraction would return at once, again and again.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    int r = io_.Poll(fd_, false, static_cast<int>(std::max<long long>(left.count(), 0)));
    if (r >= 0) return true;
    // An interrupted wait goes on for the time left; any other error ends it.
    if (errno != EINTR) return false;
    if (left.count() <= 0) return true;
  }
}

// What was sent should leave before the settings change back; a line held by
// flow control must not keep the program here, so the wait is bounded by the
// time the bytes take at the line's speed plus a second.
void Port::DrainBounded() {
  int queued = 0;
  if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0) return;
  auto limit = std::chrono::milliseconds(1000 + 10000LL * queued / (baud_ > 0 ? baud_ : 9600));
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool Port::Close() {
  if (fd_ < 0) return false;
  DrainBounded();
  if (saved_) ::tcsetattr(fd_, TCSANOW, saved_.get());
  saved_.reset();
  int rc = ::close(fd_);
  fd_ = -1;
  return rc == 0;
}

}  // namespace serial
