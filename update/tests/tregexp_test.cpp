// Regular expressions: match counts, pairs as {start, length} from 1, unset
// groups, start offsets, failures that keep the last pairs, destroy.
#include "update/tregexp.h"

#include <gtest/gtest.h>

namespace update {
namespace {

using Pair = std::optional<std::pair<long, long>>;

TEST(TRegExp, GroupsOfAMatch) {
  TRegExp re("(a)(x)?(b)");
  // Four pairs: the whole match and groups 1 to 3, the unset group 2 counted because group 3 after
  // it took part.
  EXPECT_EQ(re.exec("ab"), 4);
  EXPECT_EQ(re.result(), 4);
  EXPECT_EQ(re.result(1), (Pair{{1, 2}}));
  EXPECT_EQ(re.result(2), (Pair{{1, 1}}));
  EXPECT_EQ(re.result(3), (Pair{{0, 0}}));  // took no part
  EXPECT_EQ(re.result(4), (Pair{{2, 1}}));
  EXPECT_EQ(re.result(5), Pair{});

  TRegExp trailing("(a)(x)?");
  // An unset group at the end isn't counted, so only the whole match and group 1 are recorded.
  EXPECT_EQ(trailing.exec("a"), 2);
  EXPECT_EQ(trailing.result(3), Pair{});
}

TEST(TRegExp, StartOffsetsAndCharacters) {
  TRegExp re("ab");
  EXPECT_EQ(re.exec("abab", 2), 1);
  EXPECT_EQ(re.result(1), (Pair{{3, 2}}));
  // Positions count characters, not bytes.
  TRegExp word("(č+)");
  // The match starts at the second character and holds two; in bytes it would be start 3, length
  // 4.
  EXPECT_EQ(word.exec("ščča"), 2);
  EXPECT_EQ(word.result(2), (Pair{{2, 2}}));
  TRegExp caseless("ŠUMA", RegOpt::Caseless);
  EXPECT_EQ(caseless.exec("šuma"), 1);
  // Offset 3 lies past the two characters; 2, the very end, would be accepted.
  EXPECT_EQ(re.exec("ab", 3), RegErr::BadOffset);
}

TEST(TRegExp, FailuresKeepTheLastPairs) {
  TRegExp re("b+");
  EXPECT_EQ(re.exec("abbc"), 1);
  EXPECT_EQ(re.exec("xyz"), RegErr::NoMatch);
  EXPECT_EQ(re.result(1), (Pair{{2, 2}}));

  TRegExp bad("(a");
  ASSERT_TRUE(bad.error);
  // The missing bracket is noticed at the pattern's end, offset 2.
  EXPECT_EQ(bad.error->second, 2);
  EXPECT_EQ(bad.exec("a"), RegErr::Null);
  EXPECT_EQ(bad.result(), 0);
}

TEST(TRegExp, DestroyForgetsAndTwiceIsHarmless) {
  TRegExp re("a");
  EXPECT_EQ(re.result(), 0);
  EXPECT_EQ(re.result(1), Pair{});
  EXPECT_EQ(re.exec("a"), 1);
  re.destroy();
  EXPECT_EQ(re.result(), 0);
  EXPECT_EQ(re.exec("a"), RegErr::Null);
  re.destroy();
  // destroy() frees the pattern but leaves the process-wide binding as it is.
  EXPECT_TRUE(TRegExpBase::Bound());
}

}  // namespace
}  // namespace update
