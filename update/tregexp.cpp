/*
 * Compiles a pattern with PCRE2 and matches UTF-8 texts against it, translating options, error
 * codes and offsets on the way. init() drops the old pattern and keeps the new one in ePattern;
 * exec() turns the start from characters into bytes, runs the match and stores the offsets found
 * in results_, as characters counted from 0; result(n) reads them back counted from 1. Without a
 * compiled pattern, as after destroy(), exec() returns RegErr::Null.
 */
#include "update/tregexp.h"

// Must come before pcre2.h, which needs it to map the plain names to the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <atomic>

namespace update {

namespace {

std::atomic<bool> g_bound{false};

// Characters in the first `bytes` bytes of a UTF-8 text.
long Chars(const std::string& s, std::size_t bytes) {
  // Continuation bytes (10xxxxxx) aren't counted: "šč" is four bytes long, and its first two give
  // 1.
  long n = 0;
  for (std::size_t i = 0; i < bytes && i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
  return n;
}

// The byte offset of character `chars` (the text's end when it is shorter).
std::size_t Bytes(const std::string& s, long chars) {
  std::size_t i = 0;
  // In "ščča" character 2, counted from 0, begins at byte 4, and character 4 is the end, byte 7.
  for (long n = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (n == chars) return i;
      ++n;
    }
  }
  return i;
}

uint32_t CompileOptions(int classic) {
  // With PCRE2_MATCH_INVALID_UTF a subject holding broken UTF-8 is searched around the bad bytes
  // instead of failing with an error.
  uint32_t o = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
  if (classic & RegOpt::Caseless) o |= PCRE2_CASELESS;
  if (classic & RegOpt::Multiline) o |= PCRE2_MULTILINE;
  if (classic & RegOpt::DotAll) o |= PCRE2_DOTALL;
  if (classic & RegOpt::Extended) o |= PCRE2_EXTENDED;
  if (classic & RegOpt::Anchored) o |= PCRE2_ANCHORED;
  if (classic & RegOpt::DollarEndOnly) o |= PCRE2_DOLLAR_ENDONLY;
  if (classic & RegOpt::Ungreedy) o |= PCRE2_UNGREEDY;
  return o;
}

uint32_t MatchOptions(int classic) {
  uint32_t o = 0;
  if (classic & RegOpt::Anchored) o |= PCRE2_ANCHORED;
  if (classic & RegOpt::NotBol) o |= PCRE2_NOTBOL;
  if (classic & RegOpt::NotEol) o |= PCRE2_NOTEOL;
  if (classic & RegOpt::NotEmpty) o |= PCRE2_NOTEMPTY;
  return o;
}

// Codes not listed here keep their PCRE2 number, so a caller may see negative values outside
// RegErr.
int ClassicCode(int rc) {
  switch (rc) {
    case PCRE2_ERROR_NOMATCH: return RegErr::NoMatch;
    case PCRE2_ERROR_NULL: return RegErr::Null;
    case PCRE2_ERROR_BADOPTION: return RegErr::BadOption;
    case PCRE2_ERROR_NOMEMORY: return RegErr::NoMemory;
    case PCRE2_ERROR_MATCHLIMIT: return RegErr::MatchLimit;
    case PCRE2_ERROR_BADOFFSET: return RegErr::BadOffset;
    default: return rc;
  }
}

}  // namespace

void TRegExpBase::init() { g_bound.store(true); }
bool TRegExpBase::Bound() { return g_bound.load(); }

TRegExp::~TRegExp() { destroy(); }

TRegExp& TRegExp::init(const std::string& pattern, int options) {
  TRegExpBase::init();
  destroy();
  cPattern = pattern;
  nOptions = options;
  int code = 0;
  PCRE2_SIZE offset = 0;
  ePattern = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), CompileOptions(options),
                           &code, &offset, nullptr);
  if (!ePattern && offset > 0) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(code, message, sizeof message);
    error = std::make_pair(std::string(reinterpret_cast<const char*>(message)), static_cast<long>(offset));
  }
  return *this;
}

TRegExp& TRegExp::destroy() {
  if (ePattern) pcre2_code_free(static_cast<pcre2_code*>(ePattern));
  ePattern = nullptr;
  nOptions = 0;
  cPattern.clear();
  nSubPatterns = 0;
  results_.clear();
  return *this;
}

int TRegExp::exec(const std::string& subject, long start, int options) {
  auto* code = static_cast<pcre2_code*>(ePattern);
  if (!code) return RegErr::Null;
  uint32_t captures = 0;
  if (pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures) == 0) nSubPatterns = captures + 1;
  // A start equal to the length is allowed, as a pattern may match the empty text at the end.
  if (start < 0 || static_cast<std::size_t>(start) > static_cast<std::size_t>(Chars(subject, subject.size())))
    return RegErr::BadOffset;
  pcre2_match_data* md = pcre2_match_data_create_from_pattern(code, nullptr);
  if (!md) return RegErr::NoMemory;
  const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
                             Bytes(subject, start), MatchOptions(options), md, nullptr);
  if (rc > 0) {
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
    results_.clear();
    // ov holds byte offsets, two for each pair; groups after the last one that took part lie
    // beyond rc and aren't stored.
    for (int i = 0; i < 2 * rc; ++i)
      results_.push_back(ov[i] == PCRE2_UNSET ? -1 : Chars(subject, ov[i]));
  }
  // ov points into md, so the pairs must be copied before this.
  pcre2_match_data_free(md);
  return rc > 0 ? rc : ClassicCode(rc);
}

std::optional<std::pair<long, long>> TRegExp::result(long n) const {
  if (n < 1 || n > result()) return std::nullopt;
  // Stored offsets 0 and 2 become {1, 2}; the -1 and -1 of an unset group become {0, 0}.
  const long start = results_[2 * (n - 1)] + 1;
  const long end = results_[2 * (n - 1) + 1] + 1;
  return std::make_pair(start, end - start);
}

}  // namespace update
