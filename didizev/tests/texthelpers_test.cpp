/*
 * Checks helper functions that work on whole strings: splitting into tokens, collapsing blanks,
 * quoting, and escaping for URLs and RTF. Splitting gets the most attention, since it has two
 * forms. With a text and a delimiter it returns a vector of strings; with a third argument it
 * returns a Value holding an array, whose tokens are evaluated as expressions when that argument
 * is true.
 */
#include "didizev/texthelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace didizev;
using Tokens = std::vector<std::string>;

TEST(TextHelpers, NtrimGivesTheTrimmedNumber) {
  EXPECT_EQ(NTRIM(5), "5");
  EXPECT_EQ(NTRIM(-3), "-3");
  EXPECT_EQ(NTRIM(0), "0");
  EXPECT_EQ(NTRIM(1234567890123LL), "1234567890123");
  EXPECT_EQ(NTRIM(Val("12.50")), "12.50");
}

TEST(TextHelpers, ParseString) {
  struct Case {
    std::string text;
    std::string delimiter;
    Tokens tokens;
  };
  // A token that is followed by a delimiter loses its outer blanks, while the last token keeps
  // them: " a ; b " gives "a" and " b ". If only blanks are left after a delimiter, the last token
  // is empty. An empty delimiter splits nothing.
  const Case cases[] = {
      {"a;b;c", ";", {"a", "b", "c"}},
      {" a ; b ", ";", {"a", " b "}},
      {"a;;b", ";", {"a", "", "b"}},
      {"a;b;", ";", {"a", "b", ""}},
      {"a;b; ", ";", {"a", "b", ""}},
      {";", ";", {"", ""}},
      {"", ";", {""}},
      {" x ", ";", {" x "}},
      {"one\r\ntwo\r\nthree", "\r\n", {"one", "two", "three"}},
      {"Šta=ćevapi", "=", {"Šta", "ćevapi"}},
      {"a;b", "", {"a;b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(PARSESTRING(c.text, c.delimiter), c.tokens) << c.text;
  EXPECT_EQ(PARSESTRING("x;y"), (Tokens{"x", "y"})) << "the delimiter defaults to \";\"";
}

// Long runs of delimiters that are blanks themselves (" ", CR LF) take time
// in proportion to the text: these sizes would take minutes otherwise.
TEST(TextHelpers, ParseStringOverLongBlankRuns) {
  const std::size_t n = 250000;
  // Each blank ends one empty token, so n blanks and "x" give n + 1 tokens.
  Tokens tokens = PARSESTRING(std::string(n, ' ') + "x", " ");
  ASSERT_EQ(tokens.size(), n + 1);
  EXPECT_EQ(tokens.back(), "x");
  EXPECT_EQ(std::count(tokens.begin(), tokens.end(), ""), static_cast<long>(n));

  // After the first delimiter only blanks are left, so they make one empty last token instead of n
  // of them.
  EXPECT_EQ(PARSESTRING("a" + std::string(n, ' '), " "), (Tokens{"a", ""}));

  std::string lines;
  for (std::size_t i = 0; i < n / 2; ++i) lines += "\r\n";
  // The n / 2 line ends give "first", then n / 2 - 1 empty tokens, then " last " with its blanks
  // kept.
  tokens = PARSESTRING("first" + lines + " last ", "\r\n");
  ASSERT_EQ(tokens.size(), n / 2 + 1);
  EXPECT_EQ(tokens.front(), "first");
  EXPECT_EQ(tokens.back(), " last ");
  EXPECT_EQ(PARSESTRING("first" + lines, "\r\n"), (Tokens{"first", ""}));
}

TEST(TextHelpers, SpaceRemoveCollapsesAndFits) {
  EXPECT_EQ(SPACEREMOVE("  a   b  "), "a b");
  EXPECT_EQ(SPACEREMOVE("  a   b  ", 5), "a b  ");
  // The width applies after collapsing: "a b" is cut to two characters. A negative width neither
  // cuts nor pads.
  EXPECT_EQ(SPACEREMOVE("  a   b  ", 2), "a ");
  EXPECT_EQ(SPACEREMOVE("  a   b  ", -1), "a b");
  EXPECT_EQ(SPACEREMOVE("čaj  šljivovica", 6), "čaj šl") << "the width counts letters, not bytes";
}

TEST(TextHelpers, QuotesAndReversal) {
  EXPECT_EQ(QUOTELITERAL("it's"), "'it's'");
  EXPECT_EQ(QUOTEDOUBLE("a\"b"), "\"a\"b\"");
  EXPECT_EQ(SWAPSTRING("abc"), "cba");
  EXPECT_EQ(SWAPSTRING(""), "");
  EXPECT_EQ(SWAPSTRING("ašč"), "čša");
}

TEST(TextHelpers, UrlEscapes) {
  EXPECT_EQ(URLESCAPE("a b%c/d"), "a b%c%2Fd");
  EXPECT_EQ(URLUNESCAPE("a b%c%2Fd"), "a b%c/d");
  EXPECT_EQ(URLESCAPE("!#$&'()*+,/:;=?@[]"),
            "%21%23%24%26%27%28%29%2A%2B%2C%2F%3A%3B%3D%3F%40%5B%5D");
  EXPECT_EQ(URLUNESCAPE("%2a%20%25%2A"), "%2a%20%25*") << "only the 18 escapes, upper case";

  const std::string text = "user=pera&pass=a:b/c?d[1]@host; ok! (ćao)";
  EXPECT_EQ(URLUNESCAPE(URLESCAPE(text)), text);
}

TEST(TextHelpers, RtfOemEscape) {
  // S D d C C Z s c c z with caron, stroke or acute, as page 852 bytes.
  EXPECT_EQ(RTFOEMESCAPE("\xE6\xD1\xD0\xAC\x8F\xA6\xE7\x9F\x86\xA7"),
            "\\'8a\\'d0\\'f0\\'c8\\'c6\\'8e\\'9a\\'e8\\'e6\\'9e");
  // The literal is split so that the "a" of "aj" is not read as part of the hex escape. Braces,
  // backslashes and the byte 0x81 pass through unchanged.
  EXPECT_EQ(RTFOEMESCAPE("Kafa \x9F" "aj {\\b} \x81"), "Kafa \\'e8aj {\\b} \x81");
  EXPECT_EQ(RTFOEMESCAPE("plain text"), "plain text");
}

TEST(TextHelpers, ParseStringEvaluatesTokens) {
  Value parsed = PARSESTRING("1;2+3", ";", true);
  ASSERT_TRUE(parsed.IsArray());
  EXPECT_EQ(*parsed.AsArray(), (Array{Value(1), Value(5)}));

  parsed = PARSESTRING("1;", ";", true);
  EXPECT_EQ(*parsed.AsArray(), (Array{Value(1), Value("")}));

  // The comma inside the braces is no delimiter here, so the array literal stays one token. It is
  // compared as text because arrays are equal only to themselves.
  parsed = PARSESTRING(" 'a' ; .T. ;{1,'x'}", ";", true);
  ASSERT_EQ(parsed.AsArray()->size(), 3u);
  EXPECT_EQ((*parsed.AsArray())[0], Value("a"));
  EXPECT_EQ((*parsed.AsArray())[1], Value(true));
  EXPECT_EQ(Var2Char((*parsed.AsArray())[2]), "{1, x}");

  // With false the tokens stay text and follow the same blank rule as the vector form.
  parsed = PARSESTRING(" a ; b ", ";", false);
  EXPECT_EQ(*parsed.AsArray(), (Array{Value("a"), Value(" b ")}));

  std::string error;
  // One token that cannot be evaluated makes the whole result nil, not an array with a gap, and
  // the reason goes to the string passed in.
  EXPECT_TRUE(PARSESTRING("1;FErase('x');3", ";", true, &error).IsNil());
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(PARSESTRING("1;'open", ";", true).IsNil());
}
