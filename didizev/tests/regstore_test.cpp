/*
 * Tests FileRegistryStore directly through its handles and result codes, with a JSON file in a
 * temporary directory behind it. Most tests make keys and values, then read them back through the
 * same store, a second store on the same file, or the JSON text itself. Others change or damage
 * the file from outside, or kill a process while it writes, to check what the store then shows.
 * Handles belong to the store that gave them out, so each store opens its own.
 */
#include "didizev/regstore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace didizev {
namespace {

class TempDir {
public:
  TempDir() {
    char tmpl[] = "/tmp/regstore-XXXXXX";
    path_ = ::mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  // Only builds the path; neither the file nor a folder named in it is made here.
  std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class RegStoreTest : public ::testing::Test {
protected:
  // Uses EXPECT_EQ because ASSERT_EQ cannot stand in a function that returns a value. The handle
  // has full access, and closing it is left to the caller.
  RegHandle Create(FileRegistryStore& store, const std::string& path) {
    RegHandle h = 0;
    EXPECT_EQ(store.CreateKey(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS, h), ERROR_SUCCESS);
    return h;
  }
  // Must stay declared before the file path: members are initialised in order, and the path is
  // built from this one.
  TempDir dir;
  // The cfg folder does not exist at first. A test that writes the file itself has to create the
  // folder, because ofstream does not.
  std::string file = dir.File("cfg/registry.json");
};

TEST_F(RegStoreTest, MissingFileStartsFromDefaultKeys) {
  FileRegistryStore store(file);
  RegHandle h = 0;
  ASSERT_EQ(store.OpenKey(HKEY_CURRENT_USER, "Control Panel\\International", KEY_READ, h), 0);
  std::uint32_t type = 0;
  std::string data;
  ASSERT_EQ(store.QueryValue(h, "sShortDate", 64, type, data), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  // Ten characters and the closing zero: the store hands out raw bytes, and the zero belongs to
  // the data.
  EXPECT_EQ(data, std::string("dd.MM.yyyy\0", 11));
  store.CloseKey(h);
  ASSERT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\QDX\\Server", KEY_READ, h), 0);
  // No server folder of its own: the access dialog then edits the running
  // server's file.
  EXPECT_EQ(store.QueryValue(h, "Path", 64, type, data), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(store.OpenKey(HKEY_CURRENT_USER, "Software\\QDX\\Tarsilon\\Forms\\pSelect", KEY_READ, h),
            ERROR_SUCCESS);
  EXPECT_FALSE(std::filesystem::exists(file)) << "reading alone writes nothing";
}

TEST_F(RegStoreTest, ResultCodesOfFailures) {
  FileRegistryStore store(file);
  RegHandle h = 0;
  EXPECT_EQ(store.OpenKey(HKEY_CURRENT_USER, "No\\Such", KEY_READ, h), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(store.CloseKey(12345), ERROR_INVALID_HANDLE);

  RegHandle a = Create(store, "A\\B");
  std::uint32_t type;
  std::string data, name;
  EXPECT_EQ(store.QueryValue(a, "none", 10, type, data), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(store.DeleteValue(a, "none"), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(store.SetValue(a, "v", REG_BINARY, "12345"), ERROR_SUCCESS);
  // The value has five bytes, so room for four is refused and room for exactly five is enough.
  EXPECT_EQ(store.QueryValue(a, "v", 4, type, data), ERROR_MORE_DATA);
  EXPECT_EQ(store.QueryValue(a, "V", 5, type, data), ERROR_SUCCESS) << "names ignore case";
  EXPECT_EQ(data, "12345");
  store.CloseKey(a);

  RegHandle ro = 0;
  // Rights are fixed when the handle is opened: this one may read values but not set them,
  // although the key itself was made with full access.
  ASSERT_EQ(store.OpenKey(HKEY_CURRENT_USER, "A\\B", KEY_QUERY_VALUE, ro), ERROR_SUCCESS);
  EXPECT_EQ(store.SetValue(ro, "w", REG_SZ, std::string("x\0", 2)), ERROR_ACCESS_DENIED);
  RegKeyInfo info;
  RegHandle probe = 0;
  // The right to create subkeys does not include the right to query, so even the key's information
  // is refused.
  ASSERT_EQ(store.OpenKey(HKEY_CURRENT_USER, "A", KEY_CREATE_SUB_KEY, probe), ERROR_SUCCESS);
  EXPECT_EQ(store.QueryInfoKey(probe, info), ERROR_ACCESS_DENIED);

  RegHandle top = 0;
  // An empty path opens the root itself, from which DeleteKey then takes relative paths.
  ASSERT_EQ(store.OpenKey(HKEY_CURRENT_USER, "", KEY_ALL_ACCESS, top), ERROR_SUCCESS);
  EXPECT_EQ(store.DeleteKey(top, "A"), ERROR_ACCESS_DENIED) << "a key with subkeys stays";
  EXPECT_EQ(store.DeleteKey(top, "Nope"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(store.DeleteKey(top, "A\\B"), ERROR_SUCCESS);
  // The handle was open when its key was deleted. It is still known to the store, so the code is
  // ERROR_KEY_DELETED and not ERROR_INVALID_HANDLE.
  EXPECT_EQ(store.QueryValue(ro, "v", 10, type, data), ERROR_KEY_DELETED);
  // The same call failed above while B existed. Without subkeys the key goes, even though the
  // probe handle on it is still open.
  EXPECT_EQ(store.DeleteKey(top, "A"), ERROR_SUCCESS);
}

TEST_F(RegStoreTest, EnumerationAndInformation) {
  FileRegistryStore store(file);
  RegHandle k = Create(store, "E");
  for (const char* sub : {"beta", "Alpha", "gamma"}) {
    RegHandle s = 0;
    // The new key is made relative to an open handle here, where other tests start from a root.
    ASSERT_EQ(store.CreateKey(k, sub, KEY_ALL_ACCESS, s), ERROR_SUCCESS);
    store.CloseKey(s);
  }
  store.SetValue(k, "long name", REG_BINARY, std::string(10, 'x'));
  store.SetValue(k, "b", REG_DWORD, std::string("\x01\0\0\0", 4));

  RegKeyInfo info;
  ASSERT_EQ(store.QueryInfoKey(k, info), ERROR_SUCCESS);
  EXPECT_EQ(info.subKeys, 3u);
  // Lengths leave out the closing zero: "Alpha" and "gamma" give 5, "long name" gives 9. The
  // longest data is the ten x bytes, against four for the number.
  EXPECT_EQ(info.maxSubKeyLen, 5u);
  EXPECT_EQ(info.values, 2u);
  EXPECT_EQ(info.maxValueNameLen, 9u);
  EXPECT_EQ(info.maxValueLen, 10u);
  EXPECT_GT(info.lastWriteTime, 116444736000000000ull);

  std::vector<std::string> names;
  std::string name;
  std::uint64_t t = 0;
  // Room of 6 holds the five letters of the longest name and its zero. The loop ends at the first
  // code other than success, here at index 3.
  for (std::uint32_t i = 0; store.EnumKey(k, i, 6, name, t) == ERROR_SUCCESS; ++i) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  EXPECT_EQ(store.EnumKey(k, 0, 5, name, t), ERROR_MORE_DATA) << "no room for the zero";
  EXPECT_EQ(store.EnumKey(k, 3, 6, name, t), ERROR_NO_MORE_ITEMS);

  std::uint32_t type = 0;
  std::string data;
  // "b" was written second but comes first, so values are listed by name and not in the order of
  // writing.
  ASSERT_EQ(store.EnumValue(k, 0, 10, 10, name, type, data), ERROR_SUCCESS);
  EXPECT_EQ(name, "b");
  EXPECT_EQ(type, REG_DWORD);
  // The name "long name" fits exactly with its zero in 10, so it is the ten data bytes against
  // room for 9 that cause the failure.
  EXPECT_EQ(store.EnumValue(k, 1, 10, 9, name, type, data), ERROR_MORE_DATA);
}

TEST_F(RegStoreTest, FileKeepsEveryKindReadableAndExact) {
  const std::string multi("a\0b\0\0", 5);
  const std::string odd("x\0y\0", 4);  // a text value with a zero inside
  {
    FileRegistryStore store(file);
    RegHandle k = Create(store, "Kinds");
    // Š takes two bytes in UTF-8, so the five letters and the zero make 7.
    store.SetValue(k, "sz", REG_SZ, std::string("Šifra\0", 7));
    store.SetValue(k, "dw", REG_DWORD, std::string("\xff\xff\xff\xff", 4));
    store.SetValue(k, "multi", REG_MULTI_SZ, multi);
    store.SetValue(k, "bin", REG_BINARY, std::string("\x00\x7f\x80", 3));
    store.SetValue(k, "odd", REG_SZ, odd);
    store.SetValue(k, "none", REG_NONE, "");
  }
  const auto j = nlohmann::json::parse(ReadAll(file));
  const auto& v = j["HKEY_CURRENT_USER"]["keys"]["Kinds"]["values"];
  // The closing zero of a text is left out of the file and put back on reading, as the byte
  // comparison further down shows.
  EXPECT_EQ(v["sz"], (nlohmann::json{{"type", "REG_SZ"}, {"data", "Šifra"}}));
  // The four ff bytes are written as the unsigned number 4294967295, not as -1.
  EXPECT_EQ(v["dw"], (nlohmann::json{{"type", "REG_DWORD"}, {"data", 4294967295u}}));
  EXPECT_EQ(v["multi"], (nlohmann::json{{"type", "REG_MULTI_SZ"}, {"data", {"a", "b"}}}));
  EXPECT_EQ(v["bin"], (nlohmann::json{{"type", "REG_BINARY"}, {"hex", "007f80"}}));
  // As readable text the zero inside would not be kept exactly, so all four bytes are written in
  // hex: 78 00 79 00.
  EXPECT_EQ(v["odd"]["hex"], "78007900");
  EXPECT_TRUE(j["HKEY_LOCAL_MACHINE"]["keys"].contains("SOFTWARE")) << "defaults saved too";

  // A new store has only the file to go by, so this checks the reading side. Looking up "kinds"
  // for "Kinds" also shows that key names ignore case after loading.
  FileRegistryStore again(file);
  RegHandle k = 0;
  ASSERT_EQ(again.OpenKey(HKEY_CURRENT_USER, "kinds", KEY_READ, k), ERROR_SUCCESS);
  const std::pair<const char*, std::string> expected[] = {
      {"sz", std::string("Šifra\0", 7)}, {"dw", std::string("\xff\xff\xff\xff", 4)},
      {"multi", multi}, {"bin", std::string("\x00\x7f\x80", 3)}, {"odd", odd}, {"none", ""}};
  for (const auto& [name, bytes] : expected) {
    std::uint32_t type;
    std::string data;
    ASSERT_EQ(again.QueryValue(k, name, 64, type, data), ERROR_SUCCESS) << name;
    EXPECT_EQ(data, bytes) << name;
  }
}

TEST_F(RegStoreTest, ChangesOfAnotherStoreOnTheSameFileAreSeen) {
  // Both stores are made before the file exists, so the second one can find the key only by
  // noticing what the first wrote later.
  FileRegistryStore first(file), second(file);
  RegHandle k = Create(first, "Shared");
  first.SetValue(k, "v", REG_SZ, std::string("1\0", 2));
  RegHandle r = 0;
  ASSERT_EQ(second.OpenKey(HKEY_CURRENT_USER, "Shared", KEY_READ, r), ERROR_SUCCESS);
  std::uint32_t type;
  std::string data;
  EXPECT_EQ(second.QueryValue(r, "v", 8, type, data), ERROR_SUCCESS);
}

// The file is read again only when it is not the one last read; what another
// program writes over it in place is still seen, and a change that could not
// be saved is forgotten although the file stayed as it was.
TEST_F(RegStoreTest, TheFileAsItIsNowIsWhatKeysShow) {
  FileRegistryStore store(file);
  RegHandle k = Create(store, "K");
  ASSERT_EQ(store.SetValue(k, "v", REG_SZ, std::string("1\0", 2)), ERROR_SUCCESS);
  // Opens the key anew on each call, so the answer reflects the file as it is then. c_str() cuts
  // the closing zero, and the two failure texts tell a lost key from a lost value.
  const auto value = [&store]() -> std::string {
    RegHandle r = 0;
    std::uint32_t type;
    std::string data;
    if (store.OpenKey(HKEY_CURRENT_USER, "K", KEY_READ, r) != ERROR_SUCCESS) return "no key";
    const long code = store.QueryValue(r, "v", 8, type, data);
    store.CloseKey(r);
    return code == ERROR_SUCCESS ? data.c_str() : "no value";
  };
  EXPECT_EQ(value(), "1");

  std::string text = ReadAll(file);
  // The search includes the quotes, so it matches three characters. The replacement "Other" has
  // seven with its quotes, which is the length the step back uses at the same position.
  const std::size_t at = text.find(R"("K")");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 3, R"("Other")");
  // Truncating and writing keeps the same file instead of putting a new one in its place. The
  // temporary stream closes at the end of the statement, so the text is on disk before value()
  // looks.
  std::ofstream(file, std::ios::in | std::ios::out | std::ios::trunc) << text;
  EXPECT_EQ(value(), "no key");
  text.replace(at, 7, R"("K")");
  std::ofstream(file, std::ios::in | std::ios::out | std::ios::trunc) << text;
  EXPECT_EQ(value(), "1");

  // The temporary file of the next save cannot be made: the save fails.
  std::filesystem::create_directory(file + ".tmp" + std::to_string(::getpid()));
  RegHandle w = 0;
  ASSERT_EQ(store.OpenKey(HKEY_CURRENT_USER, "K", KEY_ALL_ACCESS, w), ERROR_SUCCESS);
  // A directory now holds the name of the temporary file, so it cannot be opened for writing. The
  // new value 2 must then not linger in memory.
  EXPECT_EQ(store.SetValue(w, "v", REG_SZ, std::string("2\0", 2)), ERROR_WRITE_FAULT);
  EXPECT_EQ(value(), "1");
}

TEST_F(RegStoreTest, UnreadableFileCountsAsMissing) {
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::ofstream(file) << "{ not json";
  FileRegistryStore store(file);
  RegHandle h = 0;
  EXPECT_EQ(store.OpenKey(HKEY_CURRENT_USER, "Control Panel\\International", KEY_READ, h), 0);
}

// Keys nested `depth` deep under HKEY_CURRENT_USER, each named "k".
std::string NestedFile(std::size_t depth) {
  std::string open, close;
  // Depth 1 gives {"HKEY_CURRENT_USER":{"keys":{"k":{}}}}. Each level adds two JSON objects, and
  // the loop builds the text without recursion, so very deep files can be made.
  for (std::size_t i = 0; i < depth; ++i) {
    open += R"({"keys":{"k":)";
    close += "}}";
  }
  return R"({"HKEY_CURRENT_USER":)" + open + "{}" + close + "}";
}

// Depth 3 gives k\k\k, the path to the deepest key of NestedFile(3).
std::string KeyPath(std::size_t depth) {
  std::string path = "k";
  for (std::size_t i = 1; i < depth; ++i) path += "\\k";
  return path;
}

// The store is read at start-up: a file nested too deep to read safely
// counts as unreadable, so the program starts on the default keys; keys up to
// the limit are kept, and none deeper is ever written.
TEST_F(RegStoreTest, NestingBeyondTheLimitMakesTheFileUnreadable) {
  const std::size_t limit = FileRegistryStore::kMaxKeyDepth;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  // The first depth tests the exact boundary; the second is deep enough to show that the reader
  // itself copes with extreme nesting.
  for (const std::size_t depth : {limit + 1, std::size_t{100000}}) {
    std::ofstream(file) << NestedFile(depth);
    FileRegistryStore store(file);
    RegHandle h = 0;
    // Even the first level is gone, although it lies within the limit: the file is rejected as a
    // whole and not cut at the limit.
    EXPECT_EQ(store.OpenKey(HKEY_CURRENT_USER, "k", KEY_READ, h), ERROR_FILE_NOT_FOUND) << depth;
    EXPECT_EQ(store.OpenKey(HKEY_CURRENT_USER, "Control Panel\\International", KEY_READ, h), ERROR_SUCCESS);
  }

  std::ofstream(file) << NestedFile(limit);
  FileRegistryStore store(file);
  RegHandle h = 0;
  EXPECT_EQ(store.OpenKey(HKEY_CURRENT_USER, KeyPath(limit), KEY_READ, h), ERROR_SUCCESS);
  // One level more is refused on creation. Otherwise a store could write a file that the next
  // start would reject, losing every key in it.
  EXPECT_EQ(store.CreateKey(HKEY_CURRENT_USER, KeyPath(limit + 1), KEY_ALL_ACCESS, h), ERROR_ACCESS_DENIED);
  EXPECT_EQ(store.CreateKey(HKEY_CURRENT_USER, "x", KEY_ALL_ACCESS, h), ERROR_SUCCESS);
  FileRegistryStore again(file);
  EXPECT_EQ(again.OpenKey(HKEY_CURRENT_USER, KeyPath(limit), KEY_READ, h), ERROR_SUCCESS);
}

// A process killed while it writes leaves the file whole: either the old or
// the new content, never a half-written one.
TEST_F(RegStoreTest, FileSurvivesAKilledWriter) {
  {
    FileRegistryStore store(file);
    // The child writes only v0 to v49, so this value must still be there at the end, whichever
    // save was the last.
    store.SetValue(Create(store, "K"), "v", REG_BINARY, "start");
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child makes its own store after the fork and never leaves the loop, so it cannot return
    // into the test runner. Large values under 50 changing names keep it writing nearly all the
    // time, which makes the kill likely to land inside a save.
    FileRegistryStore store(file);
    RegHandle k = 0;
    store.OpenKey(HKEY_CURRENT_USER, "K", KEY_ALL_ACCESS, k);
    for (int i = 0;; ++i) store.SetValue(k, "v" + std::to_string(i % 50), REG_BINARY, std::string(20000, 'a' + i % 26));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // With false as the last argument a broken text gives a discarded value instead of an exception.
  // The child has been waited for, so nothing is writing any more.
  const auto j = nlohmann::json::parse(ReadAll(file), nullptr, false);
  ASSERT_FALSE(j.is_discarded());
  // The hex form of the five bytes of "start".
  EXPECT_EQ(j["HKEY_CURRENT_USER"]["keys"]["K"]["values"]["v"]["hex"], "7374617274");
}

}  // namespace
}  // namespace didizev
