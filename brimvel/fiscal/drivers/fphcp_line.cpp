#include "brimvel/fiscal/drivers/fphcp_line.h"

#include "brimvel/fiscal/drivers/fphcp_codec.h"

namespace brimvel::hcp {

LineExchange::LineExchange(std::string request, char longStart)
    : request_(std::move(request)), longStart_(longStart) {
  // The command byte follows the start byte and the 1- or 2-byte length.
  const std::size_t at = request_.empty() || request_[0] == kShortStart ? 2 : 3;
  command_ = at < request_.size() ? static_cast<unsigned char>(request_[at]) : 0;
}

LineExchange::Output LineExchange::Feed(std::string_view bytes) {
  if (Done()) return {};
  buffer_ += bytes;
  if (bytes.empty()) ++empty_;
  // Bytes of the reply being collected are awaited, however few each read
  // brings; only chatter while waiting counts towards the bound.
  else if (state_ != State::Collect) ++passes_;
  Output out;
  switch (state_) {
    case State::WaitAck: out = WaitAck(); break;
    case State::WaitStart: out = WaitStart(); break;
    case State::Collect: out = Collect(); break;
    case State::Done: break;
  }
  if (!Done() && (empty_ > kMaxEmptyReads || passes_ > kMaxPasses)) Finish(31);
  return out;
}

LineExchange::Output LineExchange::WaitAck() {
  if (const auto ack = buffer_.find(kAck); ack != std::string::npos) {
    buffer_.erase(0, ack + 1);
    state_ = State::WaitStart;
    empty_ = 1;
    attempts_ = 1;
    passes_ = 0;
    return WaitStart();  // reply bytes that came with the 0x06
  }
  if (buffer_.find(kNak) != std::string::npos) {
    if (++attempts_ > kMaxSendings) {
      Finish(32);
      return {};
    }
    empty_ = 1;
    passes_ = 0;
    buffer_.clear();
    return {request_, false};
  }
  return {};
}

LineExchange::Output LineExchange::WaitStart() {
  // The earliest byte of interest decides: a reply may hold any of the others.
  const std::size_t at = buffer_.find_first_of(std::string{kShortStart, longStart_, kStatus, kDamaged});
  if (at == std::string::npos) return {};
  buffer_.erase(0, at);
  const char first = buffer_[0];
  if (first == kShortStart || first == longStart_) {
    lengthWidth_ = first == kShortStart ? 1 : 2;
    state_ = State::Collect;
    return Collect();
  }
  if (first == kDamaged) {
    Finish(42);
    return {};
  }
  // A status notice: its status byte may not have come yet.
  if (buffer_.size() < 2) return {};
  errSub_ = static_cast<unsigned char>(buffer_[1]);
  if (errSub_ != 0) {
    Finish(51);
    return {};
  }
  // The reply may have come in the same read: only the notice is dropped.
  empty_ = 1;
  passes_ = 0;
  buffer_.erase(0, 2);
  Output out = WaitStart();
  out.askForPaper = true;
  return out;
}

LineExchange::Output LineExchange::Collect() {
  const std::size_t head = 1 + static_cast<std::size_t>(lengthWidth_);
  if (buffer_.size() < head) return {};
  const auto n = static_cast<std::size_t>(ByteToNum(std::string_view(buffer_).substr(1, lengthWidth_)));
  const std::size_t whole = head + n + 2;
  if (buffer_.size() < whole) return {};
  const std::string frame = buffer_.substr(0, whole);  // later bytes are not part of it
  if (CalcBCC(frame.substr(0, whole - 2)) != frame.substr(whole - 2)) {
    buffer_.clear();
    state_ = State::WaitStart;
    if (++attempts_ > kMaxSendings) {
      Finish(43);
      return {};
    }
    return {std::string(1, kNak), false};
  }
  const std::string body = frame.substr(head, n);  // command byte and data
  const auto replyCommand = n > 0 ? static_cast<unsigned char>(body[0]) : 0;
  if (replyCommand != command_ && !(n == 2 && replyCommand == kErrorReply)) {
    // A late reply to an earlier command: taken off the line, never for this one.
    buffer_.erase(0, whole);
    state_ = State::WaitStart;
    Output out = WaitStart();
    out.send = std::string(1, kAck) + out.send;
    return out;
  }
  if (n == 2 && static_cast<unsigned char>(body[0]) == kErrorReply && body[1] != 0) {
    errSub_ = static_cast<unsigned char>(body[1]);
    Finish(51);
  } else {
    data_ = n > 0 ? body.substr(1) : std::string();
    Finish(0);
  }
  return {std::string(1, kAck), false};
}

}  // namespace brimvel::hcp
