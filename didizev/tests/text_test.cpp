/*
 * Runs the text functions on UTF-8 strings whose letters often take more than one byte, so a
 * length, position or width counted in bytes would give another result. The tests share no state.
 * Besides plain use they fix what happens at the edges: negative or too large counts, empty text,
 * and bytes that are not valid UTF-8.
 */
#include "didizev/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace didizev {
namespace {

TEST(Text, CountsCharactersNotBytes) {
    EXPECT_EQ(Len("Šđčćž"), 5u);
    EXPECT_EQ(Len(""), 0u);
    EXPECT_EQ(Left("Ćevapi", 2), "Će");
    EXPECT_EQ(Right("Ćevapčići", 3), "ići");
    EXPECT_EQ(Right("ab", 5), "ab");
    EXPECT_EQ(Left("ab", -1), "");
    EXPECT_EQ(SubStr("Ćevapčići", 5, 3), "pči");
    // A negative start counts from the end: -3 of nine characters starts at the seventh.
    EXPECT_EQ(SubStr("Ćevapčići", -3), "ići");
    EXPECT_EQ(SubStr("abc", 0, 2), "ab");
    EXPECT_EQ(SubStr("abc", 5), "");
    EXPECT_EQ(SubStr("abc", 2, 0), "");
    EXPECT_EQ(At("ž", "ažb"), 2u);
    // Positions start at 1 and 0 means not found; counted in bytes, this "b" would be at 3.
    EXPECT_EQ(At("b", "ćbb"), 2u);
    EXPECT_EQ(RAt("b", "ćbb"), 3u);
    EXPECT_EQ(At("x", "abc"), 0u);
    EXPECT_EQ(At("", "abc"), 0u);
}

TEST(Text, PaddingCutsAndFillsByCharacters) {
    EXPECT_EQ(PadR("Čaj", 5), "Čaj  ");
    EXPECT_EQ(PadL("Čaj", 5), "  Čaj");
    // Three blanks are needed, so one goes left and the odd one right.
    EXPECT_EQ(PadC("ab", 5), " ab  ");
    EXPECT_EQ(PadR("Ćevapi", 3), "Ćev");
    // PadL also cuts at the right end, keeping the first characters.
    EXPECT_EQ(PadL("Ćevapi", 3), "Ćev");
    EXPECT_EQ(PadL("7", 3, U'0'), "007");
    EXPECT_EQ(PadR("a", 3, U'š'), "ašš");
    EXPECT_EQ(PadR("abc", 0), "");
    EXPECT_EQ(Space(3), "   ");
    EXPECT_EQ(Space(-1), "");
    EXPECT_EQ(Replicate("š-", 3), "š-š-š-");
}

TEST(Text, TrimAndEmptiness) {
    EXPECT_EQ(AllTrim(" \t Šta \r\n"), "Šta");
    EXPECT_EQ(LTrim("  a "), "a ");
    EXPECT_EQ(RTrim("  a "), "  a");
    EXPECT_TRUE(EmptyText(" \t\r\n"));
    EXPECT_TRUE(EmptyText(""));
    EXPECT_FALSE(EmptyText(" x"));
}

TEST(Text, CaseMappingKnowsSerbianLetters) {
    EXPECT_EQ(Upper("šđčćž abc dž"), "ŠĐČĆŽ ABC DŽ");
    EXPECT_EQ(Lower("ŠĐČĆŽ ABC"), "šđčćž abc");
    EXPECT_EQ(Upper("ćirilica: љубав"), "ĆIRILICA: ЉУБАВ");
    EXPECT_EQ(Lower("ÄÖÜ ŁŃ"), "äöü łń");
    EXPECT_EQ(Upper("1+2=3"), "1+2=3");
}

TEST(Text, StrTranDoesNotRescanWhatItInserted) {
    EXPECT_EQ(StrTran("a$Xb$X", "$X", "$X$X"), "a$X$Xb$X$X");
    // Matches do not overlap: the first two letters become "b" and the third stays.
    EXPECT_EQ(StrTran("aaa", "aa", "b"), "ba");
    EXPECT_EQ(StrTran("abc", "", "x"), "abc");
    EXPECT_EQ(StrTran("a b c", " "), "abc");
}

TEST(Text, BadUtf8IsCountedAndReplacedNeverFatal) {
    // The literals are joined at run time because "\xffb" in one literal would be read as a single
    // longer hex escape.
    const std::string bad = std::string("a\xff") + "b\xc5";  // stray byte, cut-short sequence
    EXPECT_EQ(Len(bad), 4u);
    EXPECT_FALSE(Utf8Valid(bad));
    EXPECT_TRUE(Utf8Valid("Šđ"));
    EXPECT_EQ(Utf8Clean(bad), "a\uFFFDb\uFFFD");
    EXPECT_EQ(Upper(bad), "A\uFFFDB\uFFFD");
    EXPECT_EQ(PadR(bad, 5), bad + " ");
    EXPECT_EQ(Left(bad, 2), "a\xff");
    // Overlong form of "/" and an encoded surrogate are bad bytes too.
    EXPECT_EQ(Len("\xc0\xaf"), 2u);
    EXPECT_EQ(Len("\xed\xa0\x80"), 3u);
    EXPECT_EQ(Utf8Clean("\xed\xa0\x80"), "\uFFFD\uFFFD\uFFFD");
}

}  // namespace
}  // namespace didizev
