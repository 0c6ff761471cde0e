// The log entry of a message box: message layout, call chain, hidden secrets.
#include <gtest/gtest.h>

#include "vistel/dialogs/eventlog.h"

namespace vistel {
namespace {

// Checks the text logged for a message box and the call chain that belongs in it. The message
// tests pass hand-written levels, so their result does not depend on the stack. The chain test
// takes a real stack, through three nested routines.
TEST(EventLog, MessageIsTextThenOneLinePerLevel) {
  EXPECT_EQ(MsgBoxLogMessage("Prvi\r\nDrugi", {{"TMain::Prodaja", 120}, {"MAIN   ", 7}}),
            "Prvi\r\nDrugi\r\nTMain::Prodaja(120)\r\nMAIN(7)\r\n");
  EXPECT_EQ(MsgBoxLogMessage("", {}), "\r\n");
}

TEST(EventLog, SecretsAreHidden) {
  struct Case {
    const char* in;
    const char* out;
  };
  // An unquoted value ends at a blank or semicolon, a quoted one at its closing quote. The key and
  // its separator stay as written. A key word with no = or : after it, and a port in a URL without
  // a user, stay unchanged.
  const Case cases[] = {
      {"host=db port=5432 password=tajna user=pos", "host=db port=5432 password=*** user=pos"},
      {"PASSWORD='moja tajna' dbname=kasa", "PASSWORD=*** dbname=kasa"},
      {"pwd = abc;uid=x", "pwd = ***;uid=x"},
      {"Lozinka: 1234", "Lozinka: ***"},
      {"postgresql://pos:tajna@db:5432/kasa", "postgresql://pos:***@db:5432/kasa"},
      {"http://server:8080/update", "http://server:8080/update"},
      {"Pogrešna lozinka", "Pogrešna lozinka"},
      {"password", "password"},
      {"Nema novih nadogradnji", "Nema novih nadogradnji"},
  };
  for (const Case& c : cases) EXPECT_EQ(HideSecrets(c.in), c.out) << c.in;
  EXPECT_EQ(MsgBoxLogMessage("password=x", {}), "password=***\r\n");
}

// noinline and the empty asm after the call keep this routine's frame on the stack; inlining or a
// tail call would shift the levels that CallChain(2) skips.
__attribute__((noinline)) std::vector<CallLevel> OpenBox() {
  std::vector<CallLevel> chain = CallChain(2);  // level 0 is this routine
  asm volatile("");
  return chain;
}
__attribute__((noinline)) std::vector<CallLevel> CallerOfBox() {
  std::vector<CallLevel> chain = OpenBox();
  asm volatile("");
  return chain;
}
__attribute__((noinline)) std::vector<CallLevel> OuterRoutine() {
  std::vector<CallLevel> chain = CallerOfBox();
  asm volatile("");
  return chain;
}

TEST(EventLog, CallChainStartsTwoLevelsUp) {
  std::vector<CallLevel> chain = OuterRoutine();
  ASSERT_FALSE(chain.empty());
  EXPECT_TRUE(chain[0].routine.ends_with("OuterRoutine")) << chain[0].routine;
  EXPECT_GT(chain[0].line, 0);
  for (const CallLevel& level : chain) EXPECT_FALSE(level.routine.empty());
  EXPECT_EQ(chain.back().routine, "main");
}

}  // namespace
}  // namespace vistel
