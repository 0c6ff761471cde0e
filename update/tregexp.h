// Perl-compatible regular expressions: one compiled pattern matched against
// texts, reporting where the whole match and each group lie.
//
// Texts are UTF-8; positions and lengths that `result` gives, and the start
// offset `exec` takes, count characters. Option values and result codes are
// the classic PCRE numbers the callers pass and test (1 caseless, -1 no
// match, -2 no compiled pattern ...), whatever library stands behind them.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace update {

// The binding to the expression library, made once per process by the
// first pattern and kept to the end.
class TRegExpBase {
 public:
  static void init();
  static bool Bound();
};

// Classic option bits.
namespace RegOpt {
inline constexpr int Caseless = 0x1;
inline constexpr int Multiline = 0x2;
inline constexpr int DotAll = 0x4;
inline constexpr int Extended = 0x8;
inline constexpr int Anchored = 0x10;
inline constexpr int DollarEndOnly = 0x20;
inline constexpr int NotBol = 0x80;
inline constexpr int NotEol = 0x100;
inline constexpr int Ungreedy = 0x200;
inline constexpr int NotEmpty = 0x400;
}  // namespace RegOpt

// Classic result codes.
namespace RegErr {
inline constexpr int NoMatch = -1;
inline constexpr int Null = -2;
inline constexpr int BadOption = -3;
inline constexpr int NoMemory = -6;
inline constexpr int MatchLimit = -8;
inline constexpr int BadOffset = -24;
}  // namespace RegErr

class TRegExp : public TRegExpBase {
 public:
  TRegExp() = default;
  TRegExp(const std::string& pattern, int options = 0) { init(pattern, options); }
  ~TRegExp();
  TRegExp(const TRegExp&) = delete;
  TRegExp& operator=(const TRegExp&) = delete;

  // Compiles the pattern; a failure leaves no compiled pattern and, when the
  // library names a position past the start, `error` = {message, offset}.
  TRegExp& init(const std::string& pattern, int options = 0);
  // Frees the compiled pattern and forgets the last match; `error` stays.
  TRegExp& destroy();
  // Kept for callers that study a pattern first; the library needs no step.
  TRegExp& study() { return *this; }
  // > 0: matched, so many pairs set (whole match, then groups up to the last
  // one that took part); -1 no match; other negative numbers: errors. A
  // match that fails leaves the pairs of the last one that succeeded.
  int exec(const std::string& subject, long start = 0, int options = 0);

  // The number of pairs of the last match (0 when none).
  long result() const { return static_cast<long>(results_.size() / 2); }
  // Pair n (1: the whole match, k + 1: group k) as {1-based start, length};
  // {0, 0} for a group that took no part; nothing beyond the recorded pairs.
  std::optional<std::pair<long, long>> result(long n) const;

  std::optional<std::pair<std::string, long>> error;

 private:
  void* ePattern = nullptr;
  int nOptions = 0;
  std::string cPattern;
  long nSubPatterns = 0;
  std::vector<long> results_;  // character offsets: start, end of each pair
};

}  // namespace update
