/*
 * Checks TRegistry and the one-shot REG functions against a FileRegistryStore that keeps its data
 * in a fresh temporary directory. The fixture installs that store as the default one, so the
 * objects under test and the raw helpers work on the same keys. Tests either write through
 * TRegistry and look at the stored type and bytes, or plant raw bytes and read them through
 * TRegistry, which keeps errors in the two directions from hiding each other. The ATNUM table at
 * the end needs no store.
 */
#include "didizev/registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace didizev {
namespace {

class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/registry-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    store = std::make_shared<FileRegistryStore>(dir_ + "/registry.json");
    SetDefaultRegistryStore(store);
  }
  void TearDown() override {
    // The default is dropped before the directory goes, so nothing can reach this test's file
    // through the default store afterwards.
    SetDefaultRegistryStore(nullptr);
    std::filesystem::remove_all(dir_);
  }

  // The raw type and bytes of a stored value.
  std::pair<std::uint32_t, std::string> Raw(const std::string& key, const std::string& name) {
    RegHandle h = 0;
    // If the key cannot be opened, these starting values come back. They differ from {REG_NONE,
    // ""}, which some tests expect, so a missing key is not mistaken for an empty value.
    std::uint32_t type = 99;
    std::string data = "<missing>";
    if (store->OpenKey(HKEY_CURRENT_USER, key, KEY_READ, h) == ERROR_SUCCESS) {
      store->QueryValue(h, name, 1 << 16, type, data);
      store->CloseKey(h);
    }
    return {type, data};
  }
  // Returns void because ASSERT_EQ needs that. A failed assertion leaves only this helper, and the
  // calling test goes on.
  void PutRaw(const std::string& key, const std::string& name, std::uint32_t type,
              const std::string& data) {
    RegHandle h = 0;
    ASSERT_EQ(store->CreateKey(HKEY_CURRENT_USER, key, KEY_ALL_ACCESS, h), ERROR_SUCCESS);
    ASSERT_EQ(store->SetValue(h, name, type, data), ERROR_SUCCESS);
    store->CloseKey(h);
  }

  // Shared with the default store setting, so Raw sees at once what a TRegistry wrote.
  std::shared_ptr<FileRegistryStore> store;

private:
  std::string dir_;
};

TEST_F(RegistryTest, BindingTakesTheRootFromTheStartOfThePath) {
  // The root must open the path in exact case, with or without one leading backslash; otherwise
  // the name is just "\". A later root name is an ordinary key name:
  // HKEY_CURRENT_USER\Software\HKEY_LOCAL_MACHINE keeps its full name, and its status is false
  // only because no such key exists.
  struct Case {
    const char* path;
    const char* keyName;
    bool status;
  } cases[] = {
      {"HKEY_CURRENT_USER\\Control Panel\\International",
       "\\HKEY_CURRENT_USER\\Control Panel\\International", true},
      {"\\HKEY_CURRENT_USER\\Control Panel\\International",
       "\\HKEY_CURRENT_USER\\Control Panel\\International", true},
      {"\\HKEY_LOCAL_MACHINE", "\\HKEY_LOCAL_MACHINE", true},
      {"HKEY_CURRENT_USER\\Software\\HKEY_LOCAL_MACHINE",
       "\\HKEY_CURRENT_USER\\Software\\HKEY_LOCAL_MACHINE", false},
      {"Software\\HKEY_CURRENT_USER", "\\", false},
      {"hkey_current_user\\Software", "\\", false},
      {"", "\\", false},
      {"   ", "\\", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    TRegistry reg(c.path);
    EXPECT_EQ(reg.KeyName(), c.keyName);
    EXPECT_EQ(reg.Status(), c.status);
  }
  // An object without a root stays usable: every call answers with false, nil or an empty list,
  // and even Create cannot give it a key.
  TRegistry none("nowhere\\key");
  EXPECT_FALSE(none.Create().Status());
  EXPECT_FALSE(none.SetValue("x", Value("y")));
  EXPECT_TRUE(none.GetValue("x").IsNil());
  EXPECT_TRUE(none.KeyList().empty());
  EXPECT_FALSE(none.MoveUp());
}

TEST_F(RegistryTest, NavigationMovesTheSameObject) {
  TRegistry reg("HKEY_CURRENT_CONFIG\\System", true);
  EXPECT_TRUE(reg.Status());
  reg.SaveStringType(Value("B"));
  EXPECT_TRUE(reg.MoveUp());
  EXPECT_EQ(reg.KeyName(), "\\HKEY_CURRENT_CONFIG");
  EXPECT_EQ(reg.SaveStringType(), "B") << "formats travel with the object";
  EXPECT_FALSE(reg.MoveUp()) << "at a root";
  EXPECT_EQ(reg.KeyName(), "\\HKEY_CURRENT_CONFIG");

  EXPECT_FALSE(reg.NewKey(""));
  // NewKey by default leaves the object where it stands; with false as second argument it moves
  // into the new key, as the name ending in \B shows.
  EXPECT_TRUE(reg.NewKey("A"));
  EXPECT_EQ(reg.KeyName(), "\\HKEY_CURRENT_CONFIG");
  EXPECT_TRUE(reg.NewKey("B", false));
  EXPECT_EQ(reg.KeyName(), "\\HKEY_CURRENT_CONFIG\\B");

  // A failed move changes neither the position nor the status, so the object can still be used
  // from \B.
  EXPECT_FALSE(reg.MoveDown("missing"));
  EXPECT_EQ(reg.KeyName(), "\\HKEY_CURRENT_CONFIG\\B");
  EXPECT_TRUE(reg.Status());
  EXPECT_TRUE(reg.MoveUp());
  EXPECT_TRUE(reg.MoveDown("A"));
  EXPECT_EQ(reg.KeyName(), "\\HKEY_CURRENT_CONFIG\\A");
  EXPECT_FALSE(reg.MoveDown(""));
}

TEST_F(RegistryTest, OneShotFunctionsMakeMissingKeys) {
  const std::string key = "HKEY_CURRENT_USER\\Software\\QDX\\Tarsilon\\Forms\\Test";
  // Unlike GetValue, which gives nil, the one-shot read answers a missing value with an empty
  // text, and it also makes the key. The next line depends on this having run first, since that
  // constructor is not asked to create anything.
  EXPECT_EQ(REGREADENTRY(key, "Anchor"), Value(""));
  EXPECT_TRUE(TRegistry(key).Status()) << "the read made the key";
  EXPECT_TRUE(REGWRITEENTRY(key, "Anchor", Value("{640, 480}")));
  // Ten characters and the closing zero make 11 bytes. The length is passed because a plain
  // literal would end at the zero.
  EXPECT_EQ(Raw("Software\\QDX\\Tarsilon\\Forms\\Test", "Anchor"),
            std::make_pair(REG_SZ, std::string("{640, 480}\0", 11)));
  EXPECT_EQ(REGREADENTRY(key, "anchor"), Value("{640, 480}"));
  EXPECT_EQ(REGREADENTRY(key, "Other"), Value(""));
  EXPECT_TRUE(REGDELETEENTRY(key, "Anchor"));
  EXPECT_FALSE(REGDELETEENTRY(key, "Anchor"));
  // No test wrote this value; it comes from the keys a store starts with when its file is missing.
  EXPECT_EQ(REGREADENTRY("HKEY_CURRENT_USER\\Control Panel\\International", "sDecimal"), Value("."));
}

TEST_F(RegistryTest, ValueKindsRoundTrip) {
  TRegistry reg("HKEY_CURRENT_USER\\Kinds", true);
  // Covers a non-ASCII text, 12.50 with two decimals, a date, a logical, nil and a nested array,
  // all of which must survive in one binary value.
  const Value array = Value::MakeArray(
      {Value("Šifra"), Value(Decimal::FromUnits(1250, 2)), Value(Date::FromYmd(2026, 12, 25).value()),
       Value(true), Value(), Value::MakeArray({Value(1), Value("x")})});
  ASSERT_TRUE(reg.SetValue("text", Value("Čaj")));
  ASSERT_TRUE(reg.SetValue("number", Value(-1)));
  ASSERT_TRUE(reg.SetValue("array", array));
  ASSERT_TRUE(reg.SetValue("date", Value(Date::Today())));
  ASSERT_TRUE(reg.SetValue("logical", Value(true)));

  EXPECT_EQ(Raw("Kinds", "number"), std::make_pair(REG_DWORD, std::string("\xff\xff\xff\xff", 4)));
  // A date or logical on its own is accepted by SetValue but stored as REG_NONE without bytes, so
  // it reads back as nil. Inside an array the same kinds are kept.
  EXPECT_EQ(Raw("Kinds", "date"), std::make_pair(REG_NONE, std::string()));
  EXPECT_EQ(Raw("Kinds", "logical"), std::make_pair(REG_NONE, std::string()));
  EXPECT_EQ(Raw("Kinds", "array").first, REG_BINARY);

  EXPECT_EQ(reg.GetValue("text"), Value("Čaj"));
  EXPECT_EQ(reg.GetValue("number"), Value(-1));
  const Value back = reg.GetValue("array");
  ASSERT_TRUE(back.IsArray());
  // Contents are compared as text; the scale is then checked by itself, so 12.50 must not come
  // back as 12.5.
  EXPECT_EQ(Var2Char(back), Var2Char(array));
  EXPECT_EQ(back.AsArray()->at(1).Number().Decimals(), 2);
  EXPECT_TRUE(reg.GetValue("date").IsNil());
  EXPECT_TRUE(reg.GetValue("missing").IsNil());

  // With "B" a text is stored as REG_BINARY without a closing zero: "abc" takes three bytes. The
  // lower-case "b" is remembered too, but matches no format, and the text is then stored as an
  // empty REG_NONE.
  reg.SaveStringType(Value("B"));
  reg.SetValue("bytes", Value("abc"));
  EXPECT_EQ(Raw("Kinds", "bytes"), std::make_pair(REG_BINARY, std::string("abc")));
  reg.SaveStringType(Value("b"));
  reg.SetValue("lower", Value("abc"));
  EXPECT_EQ(Raw("Kinds", "lower"), std::make_pair(REG_NONE, std::string()));
  reg.SaveStringType(Value(5));
  EXPECT_EQ(reg.SaveStringType(), "b") << "only texts are taken";
  reg.SaveStringType(Value("CHAR"));
  reg.SetValue("sz", Value("x"));
  EXPECT_EQ(Raw("Kinds", "sz").first, REG_SZ);
}

TEST_F(RegistryTest, ReadingByRegistryType) {
  PutRaw("Raw", "dword", REG_DWORD, std::string("\xff\xff\xff\xff", 4));
  PutRaw("Raw", "multi", REG_MULTI_SZ, std::string("a\0b\0\0", 5));
  PutRaw("Raw", "bin", REG_BINARY, std::string("\x05\0\0\0xyz", 7));
  // These 12 bytes make the longest value of the key, which sets the padded width expected below
  // for "bin".
  PutRaw("Raw", "long", REG_BINARY, std::string(12, 'q'));
  PutRaw("Raw", "other", 11, "12345678");
  TRegistry reg("HKEY_CURRENT_USER\\Raw");
  EXPECT_EQ(reg.GetValue("dword"), Value(-1));
  EXPECT_EQ(reg.GetValue("multi"), Value("a\r\nb"));
  EXPECT_TRUE(reg.GetValue("bin").IsNil()) << "not a serialised value";
  EXPECT_TRUE(reg.GetValue("other").IsNil());
  reg.ReadBinType(Value("N"));
  // "N" takes the first four bytes, low byte first: 05 00 00 00 gives 5, and the trailing xyz is
  // ignored.
  EXPECT_EQ(reg.GetValue("bin"), Value(5));
  reg.ReadBinType(Value("C"));
  // Seven stored bytes and five blanks make 12.
  EXPECT_EQ(reg.GetValue("bin"), Value(std::string("\x05\0\0\0xyz     ", 12)))
      << "padded with blanks to the key's longest value";
  reg.ReadBinType(Value("X"));
  EXPECT_TRUE(reg.GetValue("bin").IsNil());
}

TEST_F(RegistryTest, ValueWrittenLongerThanBeforeIsReadBack) {
  TRegistry reg("HKEY_CURRENT_USER\\Grow", true);
  reg.SetValue("v", Value("short"));
  // The second text has 30 characters against 5, so room measured for the first value would not
  // hold it.
  reg.SetValue("v", Value("a much longer text than before"));
  EXPECT_EQ(reg.GetValue("v"), Value("a much longer text than before"));
}

TEST_F(RegistryTest, ExpandableStrings) {
  ::setenv("POS_REG_TEMP", "C:\\T", 1);
  ::setenv("POS_REG_SELF", "%POS_REG_SELF%", 1);
  ::unsetenv("POS_REG_UNSET");
  struct Case {
    const char* stored;
    const char* read;
  } cases[] = {
      {"%POS_REG_TEMP%\\x", "C:\\T\\x"},
      {"50%", "50%"},
      {"a%%b", "ab"},
      {"<%POS_REG_UNSET%>", "<>"},
      {"%POS_REG_SELF%", "%POS_REG_SELF%"},  // bounded, not endless
  };
  // The stored text also serves as the value's name, so each case can be looked up by itself.
  for (const auto& c : cases) PutRaw("Expand", c.stored, REG_EXPAND_SZ, std::string(c.stored) + '\0');
  TRegistry reg("HKEY_CURRENT_USER\\Expand");
  for (const auto& c : cases) EXPECT_EQ(reg.GetValue(c.stored), Value(c.read)) << c.stored;
  const Value list = reg.ValueList();
  // All values here are REG_EXPAND_SZ, so the check holds whichever of them sorts first.
  EXPECT_TRUE(list.AsArray()->at(0).AsArray()->at(1).IsNil()) << "enumeration does not expand";
}

TEST_F(RegistryTest, ListsAreSortedWithoutRegardToCase) {
  TRegistry reg("HKEY_CURRENT_USER\\Lists", true);
  for (const char* name : {"beta", "Alpha", "gamma"}) reg.NewKey(name);
  EXPECT_EQ(reg.KeyList(), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  reg.MoveDown("beta");
  EXPECT_TRUE(reg.KeyList().empty());
  reg.MoveUp();

  reg.SetValue("b", Value(2));
  reg.SetValue("A", Value("x"));
  // The standard value is the one with the empty name, which is why it leads the lists below.
  reg.Standard(Value("default"));
  EXPECT_EQ(reg.Standard(), Value("default"));
  const Value converted = reg.ValueList();
  ASSERT_EQ(converted.AsArray()->size(), 3u);
  EXPECT_EQ(Var2Char(converted), "{{, default}, {A, x}, {b, 2}}");
  // With false the names are still listed, but each value is given as NIL.
  EXPECT_EQ(Var2Char(reg.ValueList(false)), "{{, NIL}, {A, NIL}, {b, NIL}}");

  EXPECT_FALSE(reg.DelKey("missing"));
  EXPECT_TRUE(reg.DelKey("beta"));
  EXPECT_EQ(reg.KeyList(), (std::vector<std::string>{"Alpha", "gamma"}));
  EXPECT_TRUE(reg.DelValue("A"));
  EXPECT_FALSE(reg.DelValue("A"));
}

TEST(AtNum, FindsTheNthOccurrence) {
  // In "a%b%c" the sign stands at 2 and 4, so a third occurrence gives 0, as does occurrence 0; a
  // negative occurrence gives -1.
  struct Case {
    const char* search;
    const char* text;
    long occurrence;
    long position;
  } cases[] = {
      {"%", "a%b%c", 2, 4}, {"%", "a%b%c", 1, 2}, {"%", "a%b%c", 3, 0},
      {"x", "a%b%c", 1, 0}, {"%", "a%b%c", -1, -1}, {"%", "a%b%c", 0, 0},
      {"aa", "aaaa", 3, 3},  // occurrences overlap
      {"%", "Čaj%", 1, 4},    // positions count characters
  };
  for (const auto& c : cases)
    EXPECT_EQ(ATNUM(c.search, c.text, c.occurrence), c.position)
        << c.search << " in " << c.text << " #" << c.occurrence;
}

}  // namespace
}  // namespace didizev
