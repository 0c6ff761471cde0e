#pragma once
// The registry store: keys under six predefined roots, each key holding
// subkeys and typed values. `TRegistry` reaches it only through the ten
// operations of `RegistryStore`, which answer with the platform's result
// codes, so the class's logic runs against any store that offers them.
//
// `FileRegistryStore` keeps the whole tree in one JSON file (by default
// $XDG_CONFIG_HOME/tarsilon/registry.json) and replaces the file atomically
// on every change.

#include <cstdint>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace didizev {

using RegHandle = std::uint64_t;

// Predefined roots.
inline constexpr RegHandle HKEY_CLASSES_ROOT = 2147483648u;
inline constexpr RegHandle HKEY_CURRENT_USER = 2147483649u;
inline constexpr RegHandle HKEY_LOCAL_MACHINE = 2147483650u;
inline constexpr RegHandle HKEY_USERS = 2147483651u;
inline constexpr RegHandle HKEY_CURRENT_CONFIG = 2147483653u;
inline constexpr RegHandle HKEY_DYN_DATA = 2147483654u;

// Value types.
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;

// Access rights checked by the store.
inline constexpr std::uint32_t KEY_QUERY_VALUE = 0x1;
inline constexpr std::uint32_t KEY_SET_VALUE = 0x2;
inline constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x4;
inline constexpr std::uint32_t KEY_ENUMERATE_SUB_KEYS = 0x8;
inline constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;
inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t KEY_WRITE_QUERY = 0x20007;

// Result codes.
inline constexpr long ERROR_SUCCESS = 0;
inline constexpr long ERROR_FILE_NOT_FOUND = 2;
inline constexpr long ERROR_ACCESS_DENIED = 5;
inline constexpr long ERROR_INVALID_HANDLE = 6;
inline constexpr long ERROR_WRITE_FAULT = 29;
inline constexpr long ERROR_MORE_DATA = 234;
inline constexpr long ERROR_NO_MORE_ITEMS = 259;
inline constexpr long ERROR_KEY_DELETED = 1018;

// What an information query gives. Lengths count bytes (names are byte texts
// to the class, as with the platform's "A" functions).
struct RegKeyInfo {
  std::string className;
  std::uint32_t subKeys = 0;
  std::uint32_t maxSubKeyLen = 0;
  std::uint32_t maxClassLen = 0;
  std::uint32_t values = 0;
  std::uint32_t maxValueNameLen = 0;
  std::uint32_t maxValueLen = 0;
  std::uint32_t securityDescriptor = 0;
  std::uint64_t lastWriteTime = 0;  // 100 ns intervals since 1 January 1601
};

class RegistryStore {
public:
  virtual ~RegistryStore() = default;

  // `parent` is a root or an open key; an empty `subKey` opens the parent
  // itself. Components are separated by backslashes.
  virtual long OpenKey(RegHandle parent, const std::string& subKey, std::uint32_t access,
                       RegHandle& key) = 0;
  virtual long CreateKey(RegHandle parent, const std::string& subKey, std::uint32_t access,
                         RegHandle& key) = 0;
  virtual long CloseKey(RegHandle key) = 0;
  // Deletes a direct subkey that has no subkeys of its own.
  virtual long DeleteKey(RegHandle key, const std::string& subKey) = 0;
  virtual long QueryInfoKey(RegHandle key, RegKeyInfo& info) = 0;
  // Names are enumerated in ascending order without regard to case;
  // `nameCapacity` counts the terminating zero, as the platform's buffers do.
  virtual long EnumKey(RegHandle key, std::uint32_t index, std::size_t nameCapacity,
                       std::string& name, std::uint64_t& lastWriteTime) = 0;
  virtual long EnumValue(RegHandle key, std::uint32_t index, std::size_t nameCapacity,
                         std::size_t dataCapacity, std::string& name, std::uint32_t& type,
                         std::string& data) = 0;
  virtual long QueryValue(RegHandle key, const std::string& name, std::size_t dataCapacity,
                          std::uint32_t& type, std::string& data) = 0;
  virtual long SetValue(RegHandle key, const std::string& name, std::uint32_t type,
                        const std::string& data) = 0;
  virtual long DeleteValue(RegHandle key, const std::string& name) = 0;
};

// Case-insensitive (ASCII) ordering of key and value names; the first
// spelling written is kept.
struct RegNameLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

class FileRegistryStore : public RegistryStore {
public:
  // Keys nest at most this deep below a root: a file holding deeper keys is
  // unreadable, and CreateKey refuses them (ERROR_ACCESS_DENIED).
  static constexpr std::size_t kMaxKeyDepth = 512;

  // A missing file starts from the default keys (see DefaultKeys in the
  // source); an unreadable one (not JSON, or nested beyond kMaxKeyDepth) is
  // treated as missing and replaced at the next change.
  explicit FileRegistryStore(std::string path);

  const std::string& Path() const { return path_; }

  long OpenKey(RegHandle parent, const std::string& subKey, std::uint32_t access,
               RegHandle& key) override;
  long CreateKey(RegHandle parent, const std::string& subKey, std::uint32_t access,
                 RegHandle& key) override;
  long CloseKey(RegHandle key) override;
  long DeleteKey(RegHandle key, const std::string& subKey) override;
  long QueryInfoKey(RegHandle key, RegKeyInfo& info) override;
  long EnumKey(RegHandle key, std::uint32_t index, std::size_t nameCapacity, std::string& name,
               std::uint64_t& lastWriteTime) override;
  long EnumValue(RegHandle key, std::uint32_t index, std::size_t nameCapacity,
                 std::size_t dataCapacity, std::string& name, std::uint32_t& type,
                 std::string& data) override;
  long QueryValue(RegHandle key, const std::string& name, std::size_t dataCapacity,
                  std::uint32_t& type, std::string& data) override;
  long SetValue(RegHandle key, const std::string& name, std::uint32_t type,
                const std::string& data) override;
  long DeleteValue(RegHandle key, const std::string& name) override;

  struct Entry {
    std::uint32_t type = REG_NONE;
    std::string data;
  };
  struct Node {
    std::map<std::string, Node, RegNameLess> keys;
    std::map<std::string, Entry, RegNameLess> values;
    std::uint64_t time = 0;
  };

private:
  struct OpenKeyRecord {
    RegHandle root = 0;
    std::vector<std::string> path;
    std::uint32_t access = 0;
  };

  // What identifies one content of the file: another writer replaces it
  // (a new inode) or rewrites it (new times or size).
  struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modified = 0, changed = 0;  // nanoseconds
    bool operator==(const FileStamp&) const = default;
  };
  static FileStamp StampOf(const std::string& path);

  void Reload();
  // Reads the file again only when it is not the one last read.
  void ReloadIfChanged();
  bool Save();
  // Saves a change; when that fails the change is undone.
  long Commit();
  Node* Find(RegHandle key, std::uint32_t need, long& code);
  long Resolve(RegHandle parent, const std::string& subKey, OpenKeyRecord& out);

  std::string path_;
  std::optional<FileStamp> read_;  // the file roots_ were read from
  std::map<RegHandle, Node> roots_;
  std::map<RegHandle, OpenKeyRecord> open_;
  RegHandle nextHandle_ = 1;
};

// The store `TRegistry` and the one-shot functions use unless given one:
// a `FileRegistryStore` at $XDG_CONFIG_HOME/tarsilon/registry.json
// ($HOME/.config when XDG_CONFIG_HOME is unset), made at first use.
std::shared_ptr<RegistryStore> DefaultRegistryStore();
// Replaces the default store (tests, or a program with its own file).
void SetDefaultRegistryStore(std::shared_ptr<RegistryStore> store);

}  // namespace didizev
