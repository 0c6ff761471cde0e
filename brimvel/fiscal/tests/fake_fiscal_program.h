// A fake of the outside fiscal program that shares the exchange folder with
// the exchange-folder driver. It runs whenever the driver pauses between two
// looks for the answer: it takes the request files ("P...") from the folder,
// in name order, and writes the next scripted answer into "Odgovor" under the
// request's name with "V" in front. It is also the driver's clock, and its time
// of day moves on with each pause, so the waits cost no time and every file
// name is known in advance.
#pragma once

#include "didizev/clock.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace brimvel::testing {

inline std::string LoadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// 12:34:56.25 in hundredths of a second since midnight.
inline constexpr long k123456_25 = ((12 * 60 + 34) * 60 + 56) * 100 + 25;

class FakeFiscalProgram : public didizev::Clock {
 public:
  explicit FakeFiscalProgram(std::filesystem::path folder) : folder_(std::move(folder)) {}
  TimePoint Now() override { return now_; }
  void SleepFor(std::chrono::milliseconds d) override {
    now_ += d;
    ++pauses;
    if (running) hundredths += static_cast<long>(d.count() / 10);
    if (stopped) return;
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      if (entry.is_regular_file() && entry.path().filename().string().front() == 'P')
        names.insert(entry.path().filename().string());
    for (const auto& name : names) {
      requests.push_back(name);
      contents.push_back(LoadFile(folder_ / name));
      std::filesystem::remove(folder_ / name);
      std::string answer = "0;T";
      if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
      }
      std::ofstream(folder_ / "Odgovor" / ("V" + name.substr(1)), std::ios::binary) << answer;
    }
  }

  long hundredths = k123456_25;
  bool running = true;              // the time of day moves on with each pause
  bool stopped = false;             // the program takes nothing and answers nothing
  std::deque<std::string> answers;  // then "0;T"
  std::vector<std::string> requests;
  std::vector<std::string> contents;
  int pauses = 0;

 private:
  std::filesystem::path folder_;
  TimePoint now_{};
};

}  // namespace brimvel::testing
