/*
 * Keeps a tree of keys and values in memory and mirrors it to one JSON file. An open handle stands
 * for a root, a path and access rights, not for a node, so operations walk the tree again and
 * handles outlast a reload that replaces it. Opening or creating a key first compares the file
 * with the stamp of the last read and reloads on a difference; the other operations use the tree
 * as it is in memory. Changes are made in memory, then Commit writes the whole tree or, if that
 * fails, reloads it, so node pointers must not be used after Commit.
 */
#include "didizev/regstore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "didizev/text.h"

namespace didizev {
namespace {

using json = nlohmann::json;

struct RootName {
  RegHandle handle;
  const char* name;
};
// This one table decides which handles count as roots and which names are read from and written to
// the top level of the file.
constexpr RootName kRoots[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},   {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"}, {HKEY_USERS, "HKEY_USERS"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"}, {HKEY_DYN_DATA, "HKEY_DYN_DATA"},
};

bool IsRoot(RegHandle h) {
  for (const auto& r : kRoots)
    if (r.handle == h) return true;
  return false;
}

std::uint64_t FileTimeNow() {
  using namespace std::chrono;
  // Dividing nanoseconds by 100 gives the 100 ns units of lastWriteTime; the constant added below
  // moves the start from 1970 back to 1601.
  const auto since1970 =
      duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
  return static_cast<std::uint64_t>(since1970) + 116444736000000000ull;
}

// Empty components are dropped, so "\A\\B\" gives A and B, and "" or "\" gives an empty list,
// which callers take as the key itself.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// Keys that other modules of the program read, with values that suit a Linux
// workstation: the regional and border settings the start-up check wants,
// and the (empty) keys of the database server's folder and the pick list.
// The server's folder has no value here: only one the user sets may turn the
// server-access dialog away from the file the running server reads.
void AddDefaultKeys(std::map<RegHandle, FileRegistryStore::Node>& roots) {
  // Makes the missing keys along the path and returns the last one. The reference stays valid
  // while more keys are added, because std::map does not move its nodes.
  auto key = [&](RegHandle root, const std::string& path) -> FileRegistryStore::Node& {
    FileRegistryStore::Node* n = &roots[root];
    for (const auto& p : SplitPath(path)) n = &n->keys[p];
    return *n;
  };
  // The terminating zero is part of the stored data; ReadableData needs it to write the value as
  // text.
  auto sz = [](const std::string& text) {
    return FileRegistryStore::Entry{REG_SZ, text + '\0'};
  };
  auto& intl = key(HKEY_CURRENT_USER, "Control Panel\\International");
  intl.values["sDate"] = sz(".");
  intl.values["sTime"] = sz(":");
  intl.values["sDecimal"] = sz(".");
  intl.values["sThousand"] = sz(",");
  intl.values["sList"] = sz(";");
  intl.values["sShortDate"] = sz("dd.MM.yyyy");
  intl.values["sLongDate"] = sz("dd.MM.yyyy");
  intl.values["sTimeFormat"] = sz("HH:mm:ss");
  auto& metrics = key(HKEY_CURRENT_USER, "Control Panel\\Desktop\\WindowMetrics");
  metrics.values["BorderWidth"] = sz("0");
  metrics.values["PaddedBorderWidth"] = sz("0");
  key(HKEY_LOCAL_MACHINE, "SOFTWARE\\QDX\\Server");
  key(HKEY_CURRENT_USER, "Software\\QDX\\Tarsilon\\Forms\\pSelect");
}

std::string ToHex(const std::string& data) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  // The bytes are read as unsigned so that values from 128 up do not give a negative index into
  // digits.
  for (unsigned char c : data) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Strict inverse of ToHex that also takes capital digits: "4a" gives 4 * 16 + 10 = 74. On a bad
// digit `out` keeps the bytes decoded so far, so the result must be checked.
bool FromHex(const std::string& hex, std::string& out) {
  if (hex.size() % 2) return false;
  out.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int v = 0;
    for (int k = 0; k < 2; ++k) {
      const char c = hex[i + k];
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return false;
      v = v * 16 + d;
    }
    out += static_cast<char>(v);
  }
  return true;
}

const char* TypeName(std::uint32_t type) {
  switch (type) {
    case REG_NONE: return "REG_NONE";
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
  }
  // A null result makes EntryToJson write the type as a number. The types named here must include
  // those EntryFromJson tries, since it compares each name with a string.
  return nullptr;
}

// The readable form of a value's data for its type, when there is one that
// gives the same bytes back: a string, a list of strings, a number.
bool ReadableData(const FileRegistryStore::Entry& e, json& out) {
  const std::string& d = e.data;
  switch (e.type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
      // Reading the text back adds exactly one zero at the end, so data without a final zero, or
      // with one inside, would come back changed. Such data goes out as hex, as does text that is
      // not valid UTF-8.
      if (d.empty() || d.back() != '\0') return false;
      std::string text = d.substr(0, d.size() - 1);
      if (text.find('\0') != std::string::npos || !Utf8Valid(text)) return false;
      out = text;
      return true;
    }
    case REG_MULTI_SZ: {
      if (d.size() < 2 || d.compare(d.size() - 2, 2, std::string("\0\0", 2)) != 0) return false;
      json list = json::array();
      std::string rebuilt;
      std::size_t start = 0;
      // The last byte is the list's own terminator, so the loop stops before it. For "a\0b\0\0" (5
      // bytes) the items start at 0 and 2, and start = 4 ends the loop.
      while (start < d.size() - 1) {
        const std::size_t end = d.find('\0', start);
        std::string item = d.substr(start, end - start);
        if (!Utf8Valid(item)) return false;
        rebuilt += item + '\0';
        list.push_back(item);
        start = end + 1;
      }
      if (rebuilt + '\0' != d) return false;
      out = list;
      return true;
    }
    case REG_DWORD: {
      if (d.size() != 4) return false;
      std::uint32_t v = 0;
      // The lowest byte is stored first, so the loop runs from the last byte down: 2C 01 00 00
      // gives 1 * 256 + 44 = 300.
      for (int i = 3; i >= 0; --i) v = v * 256 + static_cast<unsigned char>(d[i]);
      out = v;
      return true;
    }
  }
  return false;
}

json EntryToJson(const FileRegistryStore::Entry& e) {
  json j;
  if (const char* name = TypeName(e.type))
    j["type"] = name;
  else
    j["type"] = e.type;
  json readable;
  if (ReadableData(e, readable))
    j["data"] = readable;
  else
    j["hex"] = ToHex(e.data);
  return j;
}

// False from here makes NodeFromJson fail, and with it the load of the whole file.
bool EntryFromJson(const json& j, FileRegistryStore::Entry& e) {
  if (!j.is_object() || !j.contains("type")) return false;
  const json& t = j["type"];
  if (t.is_number_unsigned()) {
    e.type = t.get<std::uint32_t>();
  } else if (t.is_string()) {
    bool known = false;
    for (std::uint32_t k : {REG_NONE, REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_MULTI_SZ})
      if (t.get<std::string>() == TypeName(k)) e.type = k, known = true;
    if (!known) return false;
  } else {
    return false;
  }
  // "hex" wins over "data" when both are present; with neither, the value has empty data.
  if (j.contains("hex")) return j["hex"].is_string() && FromHex(j["hex"].get<std::string>(), e.data);
  if (!j.contains("data")) return e.data.clear(), true;
  const json& d = j["data"];
  // The JSON kind of "data", not the value's type, decides how the bytes are built. Each branch
  // puts back what ReadableData took off or turned into a number.
  if (d.is_string()) {
    e.data = d.get<std::string>() + '\0';
  } else if (d.is_array()) {
    e.data.clear();
    for (const auto& item : d) {
      if (!item.is_string()) return false;
      e.data += item.get<std::string>() + '\0';
    }
    e.data += '\0';
  } else if (d.is_number_unsigned()) {
    auto v = d.get<std::uint64_t>();
    if (v > 0xFFFFFFFFull) return false;
    e.data.clear();
    // Lowest byte first, matching ReadableData: 300 gives 2C 01 00 00.
    for (int i = 0; i < 4; ++i, v >>= 8) e.data += static_cast<char>(v & 0xFF);
  } else {
    return false;
  }
  return true;
}

// Empty parts and a zero time are left out, so a key with nothing in it becomes {} and still
// exists after reading.
json NodeToJson(const FileRegistryStore::Node& n) {
  json j = json::object();
  if (!n.keys.empty()) {
    json keys = json::object();
    for (const auto& [name, child] : n.keys) keys[name] = NodeToJson(child);
    j["keys"] = keys;
  }
  if (!n.values.empty()) {
    json values = json::object();
    for (const auto& [name, e] : n.values) values[name] = EntryToJson(e);
    j["values"] = values;
  }
  if (n.time) j["time"] = n.time;
  return j;
}

// A key nested deeper than `depth` more levels makes the file unreadable:
// reading it must not run out of stack.
bool NodeFromJson(const json& j, FileRegistryStore::Node& n, std::size_t depth) {
  if (!j.is_object()) return false;
  if (j.contains("keys")) {
    // At depth 0 an empty "keys" object is still accepted. The loop below then does not run, so
    // depth - 1 cannot wrap around.
    if (!j["keys"].is_object() || (depth == 0 && !j["keys"].empty())) return false;
    for (const auto& [name, child] : j["keys"].items())
      if (!NodeFromJson(child, n.keys[name], depth - 1)) return false;
  }
  if (j.contains("values")) {
    if (!j["values"].is_object()) return false;
    for (const auto& [name, e] : j["values"].items())
      if (!EntryFromJson(e, n.values[name])) return false;
  }
  if (j.contains("time") && j["time"].is_number_unsigned()) n.time = j["time"].get<std::uint64_t>();
  return true;
}

// Writes `text` to `path` so that the file holds either its old or its new
// content whatever happens: a temporary file beside it, flushed to disk, then
// renamed over it.
bool WriteFileAtomically(const std::string& path, const std::string& text) {
  std::error_code ec;
  const std::filesystem::path target(path);
  // An error here is not looked at, because a directory that is still missing makes the open below
  // fail.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  // The process id keeps two processes from writing the same temporary file, and staying in the
  // target's directory lets rename replace the target in one step.
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // An interrupted write is tried again and a short one goes on from `done`; any other failure
    // leaves `done` short, which makes `ok` false.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool ok = done == text.size() && ::fsync(fd) == 0;
  // The order of the tests matters: close runs in every case, and rename is reached only when all
  // bytes were written, flushed and closed without error.
  if (::close(fd) != 0 || !ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Letters are compared as capitals, so "sdate" and "sDate" are the same map key. Characters
// between Z and a, such as the underscore, sort after letters. When one name is the start of the
// other, the shorter comes first.
bool RegNameLess::operator()(const std::string& a, const std::string& b) const {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

FileRegistryStore::FileRegistryStore(std::string path) : path_(std::move(path)) { Reload(); }

FileRegistryStore::FileStamp FileRegistryStore::StampOf(const std::string& path) {
  struct stat st {};
  // A file that cannot be examined gives the default stamp. Two such stamps are equal, so a file
  // that stays missing is not read again at each open.
  if (::stat(path.c_str(), &st) != 0) return {};
  const auto ns = [](const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; };
  return {true,
          static_cast<std::uint64_t>(st.st_dev),
          static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::uint64_t>(st.st_size),
          ns(st.st_mtim),
          ns(st.st_ctim)};
}

// Save leaves read_ alone, so the store's own write also counts as a change and is read back at
// the next OpenKey or CreateKey.
void FileRegistryStore::ReloadIfChanged() {
  if (read_ != StampOf(path_)) Reload();
}

// Builds the new tree aside and swaps it in at the end. Existing Node pointers become invalid,
// while open handles stay usable because they hold paths.
void FileRegistryStore::Reload() {
  // Taken before reading: a file replaced meanwhile is read again next time.
  read_ = StampOf(path_);
  std::map<RegHandle, Node> roots;
  std::ifstream in(path_, std::ios::binary);
  bool loaded = false;
  if (in) {
    std::stringstream buf;
    buf << in.rdbuf();
    // With exceptions turned off, bad JSON gives a discarded value, for which is_object() is
    // false.
    const json j = json::parse(buf.str(), nullptr, false);
    loaded = j.is_object();
    for (const auto& r : kRoots)
      if (loaded && j.contains(r.name)) loaded = NodeFromJson(j[r.name], roots[r.handle], kMaxKeyDepth);
  }
  // Drops whatever was read before the failure, so the defaults are not mixed with half a file. A
  // file that loads gets no defaults, even if it lacks some of their keys.
  if (!loaded) {
    roots.clear();
    AddDefaultKeys(roots);
  }
  for (const auto& r : kRoots) roots[r.handle];
  roots_ = std::move(roots);
}

bool FileRegistryStore::Save() {
  json j = json::object();
  // The replace handler is for key and value names, which are not checked for UTF-8; without it
  // dump would throw on a bad one.
  for (const auto& r : kRoots) j[r.name] = NodeToJson(roots_[r.handle]);
  return WriteFileAtomically(path_, j.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
}

long FileRegistryStore::Commit() {
  if (Save()) return ERROR_SUCCESS;
  Reload();  // the change did not reach the file: forget it
  return ERROR_WRITE_FAULT;
}

// Turns a handle and a subkey path into a root and full path without checking that the key exists
// or what the parent's rights allow. Roots work without being opened.
long FileRegistryStore::Resolve(RegHandle parent, const std::string& subKey, OpenKeyRecord& out) {
  if (IsRoot(parent)) {
    out.root = parent;
    out.path.clear();
  } else {
    const auto it = open_.find(parent);
    if (it == open_.end()) return ERROR_INVALID_HANDLE;
    out = it->second;
  }
  for (auto& p : SplitPath(subKey)) out.path.push_back(std::move(p));
  return ERROR_SUCCESS;
}

// Finds the node behind a handle, or returns null with the reason in `code`. Opened handles need
// all bits of `need`; roots are not checked. For example, KEY_READ (0x20019) lacks KEY_SET_VALUE
// (0x2), so SetValue through such a handle gets ERROR_ACCESS_DENIED.
FileRegistryStore::Node* FileRegistryStore::Find(RegHandle key, std::uint32_t need, long& code) {
  OpenKeyRecord rec;
  code = Resolve(key, "", rec);
  if (code != ERROR_SUCCESS) return nullptr;
  if (!IsRoot(key) && (rec.access & need) != need) {
    code = ERROR_ACCESS_DENIED;
    return nullptr;
  }
  Node* n = &roots_[rec.root];
  for (const auto& p : rec.path) {
    const auto it = n->keys.find(p);
    if (it == n->keys.end()) {
      // The path was there when the handle was made, so a missing part means the key has gone
      // since, by DeleteKey or by a reload.
      code = ERROR_KEY_DELETED;
      return nullptr;
    }
    n = &it->second;
  }
  return n;
}

long FileRegistryStore::OpenKey(RegHandle parent, const std::string& subKey, std::uint32_t access,
                                RegHandle& key) {
  ReloadIfChanged();
  OpenKeyRecord rec;
  if (long code = Resolve(parent, subKey, rec); code != ERROR_SUCCESS) return code;
  const Node* n = &roots_[rec.root];
  for (const auto& p : rec.path) {
    const auto it = n->keys.find(p);
    if (it == n->keys.end()) return ERROR_FILE_NOT_FOUND;
    n = &it->second;
  }
  // The new handle gets the rights asked for here, replacing those copied from the parent's
  // record.
  rec.access = access;
  key = nextHandle_++;
  open_[key] = std::move(rec);
  return ERROR_SUCCESS;
}

long FileRegistryStore::CreateKey(RegHandle parent, const std::string& subKey,
                                  std::uint32_t access, RegHandle& key) {
  ReloadIfChanged();
  long code = ERROR_SUCCESS;
  // Besides checking the right, this makes sure the parent still exists; otherwise the loop below
  // would quietly make a deleted parent again.
  if (!IsRoot(parent) && !Find(parent, KEY_CREATE_SUB_KEY, code)) return code;
  OpenKeyRecord rec;
  if (code = Resolve(parent, subKey, rec); code != ERROR_SUCCESS) return code;
  // Tested before anything is inserted, with the limit Reload passes to NodeFromJson: 512
  // components can be read back, 513 cannot.
  if (rec.path.size() > kMaxKeyDepth) return ERROR_ACCESS_DENIED;  // the file could not be read back
  Node* n = &roots_[rec.root];
  bool created = false;
  for (const auto& p : rec.path) {
    const auto [it, inserted] = n->keys.try_emplace(p);
    // A new subkey also counts as a change of its parent, so both get the same time.
    if (inserted) n->time = it->second.time = FileTimeNow();
    created = created || inserted;
    n = &it->second;
  }
  // A key that was already there is just opened, without writing the file. After a failed write
  // the tree has been reloaded, so no handle is given out.
  if (created && Commit() != ERROR_SUCCESS) return ERROR_WRITE_FAULT;
  rec.access = access;
  key = nextHandle_++;
  open_[key] = std::move(rec);
  return ERROR_SUCCESS;
}

long FileRegistryStore::CloseKey(RegHandle key) {
  return open_.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

long FileRegistryStore::DeleteKey(RegHandle key, const std::string& subKey) {
  long code;
  Node* n = Find(key, 0, code);
  if (!n) return code;
  const auto parts = SplitPath(subKey);
  // An empty path would name the key itself, which cannot be deleted through its own handle.
  if (parts.empty()) return ERROR_ACCESS_DENIED;
  Node* parent = n;
  // Stops at the parent of the last component, since the erase has to happen in the parent's map:
  // for "A\B" it walks to A and then removes B.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const auto it = parent->keys.find(parts[i]);
    if (it == parent->keys.end()) return ERROR_FILE_NOT_FOUND;
    parent = &it->second;
  }
  const auto it = parent->keys.find(parts.back());
  if (it == parent->keys.end()) return ERROR_FILE_NOT_FOUND;
  if (!it->second.keys.empty()) return ERROR_ACCESS_DENIED;
  parent->keys.erase(it);
  parent->time = FileTimeNow();
  return Commit();
}

long FileRegistryStore::QueryInfoKey(RegHandle key, RegKeyInfo& info) {
  long code;
  const Node* n = Find(key, KEY_QUERY_VALUE, code);
  if (!n) return code;
  // Clears old results first; the class name, its length and the security descriptor size then
  // stay empty or zero, as nothing here fills them.
  info = RegKeyInfo{};
  info.subKeys = static_cast<std::uint32_t>(n->keys.size());
  info.values = static_cast<std::uint32_t>(n->values.size());
  for (const auto& [name, child] : n->keys)
    info.maxSubKeyLen = std::max(info.maxSubKeyLen, static_cast<std::uint32_t>(name.size()));
  for (const auto& [name, e] : n->values) {
    // Name lengths leave out the terminating zero, but data sizes include a stored one. The
    // default International key gives 8 values, a longest name of 11 ("sTimeFormat") and largest
    // data of 11 ("dd.MM.yyyy" and its zero).
    info.maxValueNameLen = std::max(info.maxValueNameLen, static_cast<std::uint32_t>(name.size()));
    info.maxValueLen = std::max(info.maxValueLen, static_cast<std::uint32_t>(e.data.size()));
  }
  info.lastWriteTime = n->time;
  return ERROR_SUCCESS;
}

long FileRegistryStore::EnumKey(RegHandle key, std::uint32_t index, std::size_t nameCapacity,
                                std::string& name, std::uint64_t& lastWriteTime) {
  long code;
  const Node* n = Find(key, KEY_ENUMERATE_SUB_KEYS, code);
  if (!n) return code;
  if (index >= n->keys.size()) return ERROR_NO_MORE_ITEMS;
  const auto it = std::next(n->keys.begin(), index);
  // A name of 5 bytes needs a capacity of 6, so a caller sizing its buffer from maxSubKeyLen must
  // add one.
  if (it->first.size() + 1 > nameCapacity) return ERROR_MORE_DATA;
  name = it->first;
  lastWriteTime = it->second.time;
  return ERROR_SUCCESS;
}

long FileRegistryStore::EnumValue(RegHandle key, std::uint32_t index, std::size_t nameCapacity,
                                  std::size_t dataCapacity, std::string& name,
                                  std::uint32_t& type, std::string& data) {
  long code;
  const Node* n = Find(key, KEY_QUERY_VALUE, code);
  if (!n) return code;
  if (index >= n->values.size()) return ERROR_NO_MORE_ITEMS;
  // An index is a position in the sorted map at this moment; adding or deleting values during an
  // enumeration shifts the ones after it.
  const auto it = std::next(n->values.begin(), index);
  if (it->first.size() + 1 > nameCapacity || it->second.data.size() > dataCapacity)
    return ERROR_MORE_DATA;
  name = it->first;
  type = it->second.type;
  data = it->second.data;
  return ERROR_SUCCESS;
}

long FileRegistryStore::QueryValue(RegHandle key, const std::string& name,
                                   std::size_t dataCapacity, std::uint32_t& type,
                                   std::string& data) {
  long code;
  const Node* n = Find(key, KEY_QUERY_VALUE, code);
  if (!n) return code;
  // The empty name is an ordinary map key, which is how a key's default value is stored.
  const auto it = n->values.find(name);
  if (it == n->values.end()) return ERROR_FILE_NOT_FOUND;
  // The size needed is not reported; a caller can get a large enough one from maxValueLen of
  // QueryInfoKey.
  if (it->second.data.size() > dataCapacity) return ERROR_MORE_DATA;
  type = it->second.type;
  data = it->second.data;
  return ERROR_SUCCESS;
}

long FileRegistryStore::SetValue(RegHandle key, const std::string& name, std::uint32_t type,
                                 const std::string& data) {
  long code;
  Node* n = Find(key, KEY_SET_VALUE, code);
  if (!n) return code;
  // Replaces type and data together, while an existing name keeps its first spelling. The data is
  // stored as given, so string types must bring their own terminating zero.
  n->values[name] = Entry{type, data};
  n->time = FileTimeNow();
  return Commit();
}

long FileRegistryStore::DeleteValue(RegHandle key, const std::string& name) {
  long code;
  Node* n = Find(key, KEY_SET_VALUE, code);
  if (!n) return code;
  // Deleting a value that is not there leaves the time and the file untouched.
  if (!n->values.erase(name)) return ERROR_FILE_NOT_FOUND;
  n->time = FileTimeNow();
  return Commit();
}

namespace {
// Guards the gStore pointer only, not the work done through the store it points to.
std::mutex gStoreMutex;
std::shared_ptr<RegistryStore> gStore;
}  // namespace

std::shared_ptr<RegistryStore> DefaultRegistryStore() {
  std::lock_guard<std::mutex> lock(gStoreMutex);
  if (!gStore) {
    std::string base;
    // A variable that is set but empty counts as unset. With HOME=/home/u alone the file is
    // /home/u/.config/tarsilon/registry.json; with neither variable it lies under the current
    // directory.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
      base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
      base = std::string(home) + "/.config";
    else
      base = ".";
    gStore = std::make_shared<FileRegistryStore>(base + "/tarsilon/registry.json");
  }
  return gStore;
}

// Objects that already hold the old store keep it alive and go on using it. Passing null makes the
// next DefaultRegistryStore call build the file store again.
void SetDefaultRegistryStore(std::shared_ptr<RegistryStore> store) {
  std::lock_guard<std::mutex> lock(gStoreMutex);
  gStore = std::move(store);
}

}  // namespace didizev
