// One exchange of the HCP line protocol as a pure state machine: the port
// feeds it what each read brought (an empty text for a read that waited in
// vain), and it says what to send back and when the exchange is over.
//
//   WAIT-ACK   0x06: the request arrived, the reply follows; 0x0F: send the
//              request again (three sendings at most, then error 32).
//   WAIT-START the earliest of: a reply start (0x02 short, or the model's long
//              start byte), a status notice 0x07 + status byte (non-zero:
//              device error 51; zero: no paper, the user is asked and the wait
//              goes on), 0x09 (request damaged: error 42).
//   COLLECT    the reply is whole once start, length, N bytes and the 2-byte
//              sum are in; bytes after it are ignored. A good sum is answered
//              with 0x06 (an error reply 7F <code> gives error 51), a wrong one
//              with 0x0F and a fresh wait for the start (three wrong: 43).
//              A whole reply to another command than the one sent (a late
//              one) is acknowledged and passed over; the wait goes on.
// 20 empty reads in WAIT-ACK (counted from the last sending) or in WAIT-START
// and COLLECT together end it with 31, and so does a device that keeps
// talking without anything awaited (kMaxPasses reads that brought bytes in
// WAIT-ACK or WAIT-START; a reply being collected is awaited to its end, read
// a byte at a time or not).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brimvel::hcp {

class LineExchange {
 public:
  static constexpr int kMaxEmptyReads = 20;
  static constexpr int kMaxSendings = 3;
  static constexpr int kMaxPasses = 500;

  enum class State { WaitAck, WaitStart, Collect, Done };

  struct Output {
    std::string send;           // bytes to write to the port now (may be empty)
    bool askForPaper = false;   // show the no-paper box, then go on reading
  };

  LineExchange(std::string request, char longStart);

  // The request, to be sent first.
  const std::string& Request() const { return request_; }
  // One read's bytes (empty: the read brought nothing).
  Output Feed(std::string_view bytes);

  State state() const { return state_; }
  bool Done() const { return state_ == State::Done; }
  int Error() const { return error_; }        // 0 success, else 31, 32, 42, 43, 51
  int ErrSub() const { return errSub_; }      // the device's error code for 51
  // Empty reads still allowed before the exchange ends with 31.
  int EmptyReadsLeft() const { return kMaxEmptyReads + 1 - empty_; }
  const std::string& Data() const { return data_; }  // reply data, without its command byte

 private:
  Output WaitAck();
  Output WaitStart();
  Output Collect();
  void Finish(int error) {
    error_ = error;
    state_ = State::Done;
  }

  std::string request_;
  char longStart_;
  unsigned char command_ = 0;  // the command sent: only its reply is taken
  State state_ = State::WaitAck;
  std::string buffer_;
  int empty_ = 1;
  int attempts_ = 1;
  int passes_ = 0;
  int lengthWidth_ = 1;
  int error_ = 0;
  int errSub_ = 0;
  std::string data_;
};

}  // namespace brimvel::hcp
