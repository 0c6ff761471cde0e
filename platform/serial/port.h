// One serial port over termios: opened without becoming the controlling
// terminal, switched to full raw mode (every byte value 0-255 passes both ways
// unchanged), and put back to the settings it had when it was closed.
//
// Reads never block for long: a read waits at most the time given for the
// first byte and then takes whatever else has already arrived. Writes hand the
// whole text to the port or report how much was left, within a time limit.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

struct termios;

namespace serial {

// The system calls the port makes, behind a seam so that tests can inject
// interrupted calls, full buffers and short writes.
struct Io {
  virtual ~Io() = default;
  virtual long Read(int fd, char* buf, unsigned long size);
  virtual long Write(int fd, const char* buf, unsigned long size);
  // Waits until fd is readable (or writable); 1 ready, 0 time out, -1 error.
  virtual int Poll(int fd, bool forWrite, int timeoutMs);
};
Io& SystemIo();

struct LineSettings {
  long baud = 9600;
  char parity = 'N';  // 'N', 'E' or 'O'
  int dataBits = 8;   // 5 to 8
  int stopBits = 1;   // 1 or 2
};

class Port {
 public:
  explicit Port(Io& io = SystemIo());
  ~Port();  // closes
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;

  bool Open(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  // Line settings in raw mode; false for a speed or frame the port cannot take.
  bool Init(const LineSettings& line);
  bool SetHardwareHandshake(bool on);  // RTS/CTS
  bool SetSoftwareHandshake(bool on);  // XON/XOFF, both directions
  // Modem lines. A device without them (a pseudo-terminal) is no failure.
  bool SetDtr(bool on);
  bool SetRts(bool on);
  bool FlushInput();   // discards what was received and not read
  bool FlushOutput();  // discards what waits to be sent
  // Bytes not handed over (0: all of them), within the time limit.
  std::size_t Send(std::string_view bytes, std::chrono::milliseconds limit);
  // What has arrived, waiting at most firstByte when nothing has yet.
  std::string Read(std::chrono::milliseconds firstByte);
  // Waits (poll) until bytes can be read, at most `limit`. False only when
  // the port is not open or the line is gone (an error, a hang-up).
  bool Await(std::chrono::milliseconds limit);
  // Waits (bounded) for the sent bytes to leave, restores the settings found
  // at Open and closes.
  bool Close();

  int Fd() const { return fd_; }

 private:
  bool Apply(const ::termios& t);
  void DrainBounded();

  Io& io_;
  int fd_ = -1;
  long baud_ = 9600;
  std::unique_ptr<::termios> saved_;
};

// The termios speed constant for bits per second; 0 for a speed not offered.
unsigned SpeedCode(long baud);

}  // namespace serial
