// The serial-port functions by port number, as the drivers and the slip
// printers call them. Port n is the device path set for it (SetPortPath), or
// the environment variable POS_COM<n>, or /dev/ttyS<n-1>.
//
// Every function on a port that is not open does nothing: COM_SEND returns
// nothing, COM_READ an empty text, the others false.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace serial {

// Configuration of the port paths. An empty path removes the setting.
void SetPortPath(int port, const std::string& path);
std::string PortPath(int port);

// The three omitted arguments and the fifth one of the original call carry no
// meaning here; the port opens in raw mode at 9600 8N1 until COM_INIT.
bool COM_OPEN(int port);
bool COM_INIT(int port, long baud, char parity, int dataBits, int stopBits);
bool COM_HARD(int port, bool on);
bool COM_SOFT(int port, bool on);
bool COM_DTR(int port, bool on);
bool COM_RTS(int port, bool on);
// Mode 2 with n: a read returns what has arrived, waiting at most n
// milliseconds when nothing has (before the call: no waiting at all).
bool COM_READMODE(int port, int mode, int wait);
// Mode 1: a send hands the whole text to the port (bounded by the time the
// bytes take at the line's speed plus two seconds).
bool COM_SENDMODE(int port, int mode);
bool COM_FLUSH(int port);
bool COM_SFLUSH(int port);
// The number of bytes not handed over: 0 when all were.
std::optional<long> COM_SEND(int port, std::string_view bytes);
std::string COM_READ(int port);
// Waits until bytes have arrived on the port, at most `limit`, whatever the
// read mode; nothing is read. False when the port is not open or its line is
// gone, so waiting on it is pointless.
bool COM_AWAIT(int port, std::chrono::milliseconds limit);
bool COM_CLOSE(int port);

}  // namespace serial
