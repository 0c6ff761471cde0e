/*
 * Plays the device's side of a pseudo-terminal pair, whose other end the tested code opens by
 * path. A listener thread reads the master end, records the bytes and hands those not yet consumed
 * to the model, then writes the model's replies back. The test's thread shares the record, the
 * pending bytes and the model with it under one lock.
 */
#include "platform/serial/testing/fakedevice.h"

#include "platform/serial/com.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace serial::testing {

Model Script(std::vector<Exchange> exchanges) {
  // Held by pointer so that copies of the returned std::function share one position in the script.
  auto next = std::make_shared<std::size_t>(0);
  return [exchanges = std::move(exchanges), next](std::string_view pending) -> Step {
    if (*next >= exchanges.size()) return {pending.size(), {}};
    const Exchange& e = exchanges[*next];
    auto at = pending.find(e.until);
    if (at == std::string_view::npos) return {};
    ++*next;
    // Bytes after the match stay pending for the next exchange: with until "?" and pending "ab?c",
    // 3 are consumed and "c" remains.
    return {at + e.until.size(), e.reply};
  };
}

FakeDevice::FakeDevice(Model model) : model_(std::move(model)) {
  char name[256] = {};
  termios raw{};
  ::cfmakeraw(&raw);
  if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
    master_ = slave_ = -1;
    return;
  }
  path_ = name;
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  if (::pipe2(stopPipe_, O_CLOEXEC) != 0) return;
  listener_ = std::thread([this] { Listen(); });
}

FakeDevice::~FakeDevice() {
  if (listener_.joinable()) {
    char stop = 1;
    (void)!::write(stopPipe_[1], &stop, 1);
    // Joined before the descriptors are closed, since the listener still polls and reads them
    // until it returns.
    listener_.join();
  }
  if (port_ != 0) SetPortPath(port_, "");
  for (int fd : {master_, slave_, stopPipe_[0], stopPipe_[1]})
    if (fd >= 0) ::close(fd);
}

void FakeDevice::UsePort(int port) {
  port_ = port;
  SetPortPath(port, path_);
}

void FakeDevice::SetModel(Model model) {
  std::lock_guard g(lock_);
  model_ = std::move(model);
}

std::string FakeDevice::Received() const {
  std::lock_guard g(lock_);
  return received_;
}

bool FakeDevice::WaitReceived(std::size_t n, std::chrono::milliseconds limit) const {
  std::unique_lock g(lock_);
  // Counts from construction, not from the call, because received_ only grows.
  return arrived_.wait_for(g, limit, [&] { return received_.size() >= n; });
}

void FakeDevice::Send(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    long n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{master_, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else {
      return;
    }
  }
}

void FakeDevice::Answer(const Reply& reply) {
  for (const Chunk& c : reply) {
    if (c.pause.count() > 0) std::this_thread::sleep_for(c.pause);
    Send(c.bytes);
  }
}

void FakeDevice::Listen() {
  char buf[512];
  for (;;) {
    pollfd p[2] = {{master_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (p[1].revents != 0) return;
    long n = ::read(master_, buf, sizeof buf);
    if (n <= 0) {
      // Nothing, or the tested side has closed its end for now.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    std::vector<Reply> replies;
    {
      // The model runs under this lock, so it must not call Received or SetModel on the same fake.
      // Replies are sent after the lock is released, so their pauses do not hold up the test's
      // thread.
      std::lock_guard g(lock_);
      received_.append(buf, static_cast<std::size_t>(n));
      pending_.append(buf, static_cast<std::size_t>(n));
      while (model_ && !pending_.empty()) {
        Step s = model_(pending_);
        if (s.consumed == 0 && s.reply.empty()) break;
        pending_.erase(0, std::min(s.consumed, pending_.size()));
        replies.push_back(std::move(s.reply));
        // A reply that consumes nothing goes out once per read; looping on the same pending bytes
        // might never end.
        if (s.consumed == 0) break;
      }
    }
    arrived_.notify_all();
    for (const Reply& r : replies) Answer(r);
  }
}

}  // namespace serial::testing
