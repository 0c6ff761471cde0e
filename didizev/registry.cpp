/*
 * Reads, writes and walks registry keys through a RegistryStore, converting between Value and the
 * registry's byte formats. A TRegistry remembers a root handle and a subkey path, while the key
 * itself is open just for the length of one operation: open, which also loads the key's sizes into
 * info_, then act, then close. Closing overwrites nCallSuccess, so results are saved before it.
 * Arrays are stored as tagged binary data, which BinReader checks as it reads. The REG functions
 * at the end wrap one operation in a short-lived object.
 */
#include "didizev/registry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "didizev/text.h"

namespace didizev {
namespace {

struct RootName {
  const char* name;
  RegHandle handle;
};
constexpr RootName kRoots[] = {
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE}, {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {"HKEY_USERS", HKEY_USERS},                 {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG}, {"HKEY_DYN_DATA", HKEY_DYN_DATA},
};

// Gives the empty text for a handle that is not in the table, such as the 0 that Init leaves after
// an unknown root.
std::string RootNameOf(RegHandle handle) {
  for (const auto& r : kRoots)
    if (r.handle == handle) return r.name;
  return "";
}

// Reads four bytes, lowest first, as a signed number, counting missing bytes as zero. The bytes 01
// 02 give 2 * 256 + 1 = 513, and four bytes FF give -1.
std::int32_t Bin2L(const std::string& bytes) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = v * 256 + (static_cast<std::size_t>(i) < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0);
  return static_cast<std::int32_t>(v);
}

// The reverse of Bin2L, lowest byte first: 258 becomes 02 01 00 00.
std::string L2Bin(std::uint32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i, v >>= 8) out += static_cast<char>(v & 0xFF);
  return out;
}

// A number as the four bytes of a REG_DWORD: its whole part, low 32 bits.
std::string DwordOf(const Decimal& n) {
  // The unsigned casts keep the low 32 bits whatever the sign. Both -1 and 4294967295 become four
  // bytes FF, which Bin2L reads back as -1.
  return L2Bin(static_cast<std::uint32_t>(static_cast<std::uint64_t>(n.ToInt64())));
}

// Binary serialisation of values, self-describing so that an array written
// with SetValue reads back equal. Objects and code blocks are written as nil.
constexpr char kMagic[] = "VB1";

void PutU32(std::string& out, std::uint32_t v) { out += L2Bin(v); }

// Appends one tag byte and then the contents, calling itself for array elements. Any change of
// layout must be made in BinReader::Read too, since the two have to agree byte for byte.
void Var2Bin(const Value& v, std::string& out) {
  switch (v.GetKind()) {
    case Kind::Text:
    case Kind::Blob: {
      // Blobs share the text tag, so a blob inside an array reads back as text.
      const std::string& t = v.IsText() ? v.Text() : v.BlobBytes();
      out += 'C';
      PutU32(out, static_cast<std::uint32_t>(t.size()));
      out += t;
      break;
    }
    case Kind::Number: {
      const Decimal n = v.Number();
      out += 'N';
      // The unsigned copy makes the shift bring in zeros, so a negative number splits cleanly into
      // a low and a high half; the reader joins them in the same order.
      const auto units = static_cast<std::uint64_t>(n.Units());
      PutU32(out, static_cast<std::uint32_t>(units));
      PutU32(out, static_cast<std::uint32_t>(units >> 32));
      out += static_cast<char>(n.Scale());
      out += static_cast<char>(n.Decimals());
      break;
    }
    case Kind::Date:
      out += 'D';
      out += DToS(v.AsDate());
      break;
    case Kind::Logical:
      out += 'L';
      out += v.Logical() ? '\1' : '\0';
      break;
    case Kind::Array:
      out += 'A';
      PutU32(out, static_cast<std::uint32_t>(v.AsArray()->size()));
      for (const Value& e : *v.AsArray()) Var2Bin(e, out);
      break;
    default:
      out += 'U';
  }
}

// Walks serialised data from front to back. Each read checks that enough bytes are left and gives
// false otherwise, and that false passes up through Read, so truncated data ends the whole read.
class BinReader {
public:
  explicit BinReader(const std::string& data) : d_(data) {}
  bool Read(Value& v, int depth = 0) {
    char tag;
    // The depth limit bounds the recursion on damaged data; a value nested more than 64 levels
    // below the outermost one is refused.
    if (depth > 64 || !Byte(tag)) return false;
    switch (tag) {
      case 'U': v = Value(); return true;
      case 'C': {
        std::uint32_t n;
        std::string t;
        if (!U32(n) || !Bytes(n, t)) return false;
        v = Value(std::move(t));
        return true;
      }
      case 'N': {
        std::uint32_t lo, hi;
        char scale, decimals;
        if (!U32(lo) || !U32(hi) || !Byte(scale) || !Byte(decimals)) return false;
        const auto units = static_cast<std::int64_t>((static_cast<std::uint64_t>(hi) << 32) | lo);
        v = Value(Decimal::FromUnits(units, scale).WithDecimals(decimals));
        return true;
      }
      case 'D': {
        std::string s;
        if (!Bytes(8, s)) return false;
        v = Value(SToD(s));
        return true;
      }
      case 'L': {
        char b;
        if (!Byte(b)) return false;
        v = Value(b != 0);
        return true;
      }
      case 'A': {
        std::uint32_t n;
        // Each element takes at least its tag byte, so a count above the size of the data cannot
        // be true. Refusing it here avoids a huge allocation for a corrupt count.
        if (!U32(n) || n > d_.size()) return false;
        Array items(n);
        for (auto& item : items)
          if (!Read(item, depth + 1)) return false;
        v = Value::MakeArray(std::move(items));
        return true;
      }
    }
    return false;
  }
  bool Magic() {
    std::string m;
    return Bytes(3, m) && m == kMagic;
  }

private:
  bool Byte(char& c) {
    if (pos_ >= d_.size()) return false;
    c = d_[pos_++];
    return true;
  }
  bool U32(std::uint32_t& v) {
    std::string b;
    if (!Bytes(4, b)) return false;
    v = static_cast<std::uint32_t>(Bin2L(b));
    return true;
  }
  bool Bytes(std::size_t n, std::string& out) {
    // pos_ does not pass the end, so this subtraction cannot wrap, while pos_ + n could overflow
    // for a large n.
    if (n > d_.size() - pos_) return false;
    out = d_.substr(pos_, n);
    pos_ += n;
    return true;
  }
  // A reference, so the data must outlive the reader.
  const std::string& d_;
  std::size_t pos_ = 0;
};

std::string SerializeValue(const Value& v) {
  std::string out = kMagic;
  Var2Bin(v, out);
  return out;
}

// Data that is no such serialisation (written by someone else) reads as nil.
// Bytes after the value (the read buffer's padding) are ignored.
Value DeserializeValue(const std::string& data) {
  BinReader reader(data);
  Value v;
  // The magic must be read first, as it moves the position to the value's tag.
  if (!reader.Magic() || !reader.Read(v)) return Value();
  return v;
}

// Byte offset of the occurrence-th `search` in `text`; npos when there are
// fewer. Matches may overlap: the next search starts one character after the
// first character of a match.
std::size_t FindOccurrence(const std::string& search, const std::string& text, long occurrence) {
  std::size_t start = 0;
  for (long count = 0;;) {
    const std::size_t at = text.find(search, start);
    if (at == std::string::npos) return at;
    if (++count == occurrence) return at;
    // An empty search also matches at the very end, where there is no character to measure;
    // stepping one past it makes the next find give npos and ends the loop.
    start = at < text.size() ? at + Utf8At(text, at).size : at + 1;
  }
}

// %NAME% references replaced by the environment variable's value (unset: the
// empty text). A variable whose value holds references again is expanded
// again; the number of replacements is bounded so that a self-reference ends.
std::string ExpandEnvironment(std::string text) {
  // Each round starts again from the left and replaces the first pair of percent signs. With A set
  // to "b", "%A%x" becomes "bx"; "%%" becomes empty, and a single "%" stays.
  for (int replaced = 0; replaced < 100; ++replaced) {
    const std::size_t first = FindOccurrence("%", text, 1);
    const std::size_t second = FindOccurrence("%", text, 2);
    if (first == std::string::npos || second == std::string::npos) break;
    const std::string name = text.substr(first + 1, second - first - 1);
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    text.replace(first, second - first + 1, value ? value : "");
  }
  return text;
}

std::string MultiSzText(const std::string& data) {
  // Each string ends with a zero byte and one more ends the list. Dropping the last two leaves
  // zeros just between items, so "a\0b\0\0" gives "a" and "b" on two lines.
  const std::string items = data.size() >= 2 ? data.substr(0, data.size() - 2) : "";
  std::string out;
  for (char c : items) out += c == '\0' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// Compares in upper case because registry names do not differ by case.
bool NameBefore(const std::string& a, const std::string& b) { return Upper(a) < Upper(b); }

}  // namespace

// Gives the 1-based position of a match, 0 when there are fewer matches or occurrence is 0, and -1
// when it is negative. The second "%" in "a%b%" is at offset 3, so the result is 4.
long ATNUM(const std::string& search, const std::string& text, long occurrence) {
  if (occurrence < 0) return -1;
  if (occurrence == 0) return 0;
  const std::size_t at = FindOccurrence(search, text, occurrence);
  if (at == std::string::npos) return 0;
  return static_cast<long>(Len(std::string_view(text).substr(0, at))) + 1;
}

TRegistry::TRegistry(const std::string& keyPath, bool create, bool keepFormats,
                     std::shared_ptr<RegistryStore> store)
    : store_(store ? std::move(store) : DefaultRegistryStore()) {
  Init(keyPath, create, keepFormats);
}

// Points the object at another key and tests whether it can be opened. The moving methods pass
// keepFormats so that the chosen formats survive. An empty path returns before the root and subkey
// are touched, so they keep their former values.
TRegistry& TRegistry::Init(const std::string& keyPath, bool create, bool keepFormats) {
  lStatus = false;
  info_ = RegKeyInfo{};
  if (!keepFormats) {
    cReadBinaryTypeAs = "A";
    cSaveStringTypeAs = "C";
  }
  if (EmptyText(keyPath)) return *this;

  // The root is the path's first component; a root name further on is part
  // of the subkey path.
  std::string path = keyPath;
  // KeyName puts a backslash in front, so dropping one here lets its result be passed back in.
  // "\HKEY_USERS\a\b" gives the root HKEY_USERS and the subkey "a\b".
  if (!path.empty() && path[0] == '\\') path.erase(0, 1);
  const std::size_t slash = path.find('\\');
  const std::string first = path.substr(0, slash);
  nHKey = 0;
  for (const auto& r : kRoots)
    if (first == r.name) nHKey = r.handle;
  if (nHKey == 0) return *this;

  cKey = slash == std::string::npos ? "" : path.substr(slash + 1);
  if (RegOpenKeyEx(KEY_QUERY_VALUE) == ERROR_SUCCESS)
    lStatus = true;
  else if (create && RegCreateKeyEx() == ERROR_SUCCESS)
    lStatus = true;
  // nCallSuccess now tells how the close went; whether the key was found is in lStatus.
  RegCloseKey();
  return *this;
}

TRegistry& TRegistry::Create() {
  if (lStatus || nHKey == 0) return *this;
  if (RegOpenKeyEx(KEY_CREATE_SUB_KEY) == ERROR_SUCCESS || RegCreateKeyEx() == ERROR_SUCCESS)
    lStatus = true;
  RegCloseKey();
  return *this;
}

// Lets go of this object's share of the store. Later opens then give ERROR_INVALID_HANDLE, so
// reads give nil and changes give false.
void TRegistry::Destroy() { store_.reset(); }

long TRegistry::RegOpenKeyEx(std::uint32_t access) {
  if (nHKey == 0 || !store_) return nCallSuccess = ERROR_INVALID_HANDLE;
  RegHandle handle = 0;
  nCallSuccess = store_->OpenKey(nHKey, cKey, access, handle);
  if (nCallSuccess == ERROR_SUCCESS) {
    nKeyHandle = handle;
    // Without the information the open counts as failed; the handle is let
    // go at once so that a following create does not leave it open.
    if (RegQueryInfoKey() != ERROR_SUCCESS) {
      // This close's result is not kept, so the caller still gets the error of the failed query.
      store_->CloseKey(handle);
      nKeyHandle = 0;
    }
  }
  return nCallSuccess;
}

long TRegistry::RegCreateKeyEx() {
  if (nHKey == 0 || !store_) return nCallSuccess = ERROR_INVALID_HANDLE;
  RegHandle handle = 0;
  nCallSuccess = store_->CreateKey(nHKey, cKey, KEY_ALL_ACCESS, handle);
  if (nCallSuccess == ERROR_SUCCESS) {
    nKeyHandle = handle;
    RegQueryInfoKey();
    // The new key is closed again at once, so success here leaves no open handle; a caller that
    // wants to work on the key must open it.
    return RegCloseKey();
  }
  return nCallSuccess;
}

long TRegistry::RegQueryInfoKey() {
  RegKeyInfo info;
  nCallSuccess = store_ ? store_->QueryInfoKey(nKeyHandle, info) : ERROR_INVALID_HANDLE;
  // A failed query leaves the sizes from the last successful one in place.
  if (nCallSuccess == ERROR_SUCCESS) info_ = info;
  return nCallSuccess;
}

long TRegistry::RegCloseKey() {
  nCallSuccess = store_ ? store_->CloseKey(nKeyHandle) : ERROR_INVALID_HANDLE;
  if (nCallSuccess == ERROR_SUCCESS) nKeyHandle = 0;
  return nCallSuccess;
}

// Needs a key opened by RegOpenKeyEx, which also supplies the name length used for the buffer. The
// extra one leaves room for the terminating zero. A failure gives the empty text, which KeyList
// skips.
std::string TRegistry::RegEnumKeyEx(std::uint32_t index) {
  std::string name;
  std::uint64_t time = 0;
  nCallSuccess = store_->EnumKey(nKeyHandle, index, info_.maxSubKeyLen + 1, name, time);
  if (nCallSuccess != ERROR_SUCCESS) return "";
  info_.lastWriteTime = time;
  return RTrim(name);
}

Value TRegistry::RegEnumValue(std::uint32_t index, bool convert) {
  xValue = Value();
  std::string name, data;
  std::uint32_t type = REG_NONE;
  nCallSuccess = store_->EnumValue(nKeyHandle, index, info_.maxValueNameLen + 1, info_.maxValueLen + 1,
                                   name, type, data);
  // The empty array marks a failed read; a value that was read but not converted still gives its
  // name paired with nil.
  if (nCallSuccess != ERROR_SUCCESS) return Value::MakeArray();
  // Enumeration converts the plain kinds only; REG_EXPAND_SZ stays nil here.
  if (convert && type != REG_EXPAND_SZ) xValue = Convert(type, data, info_.maxValueLen + 1);
  return Value::MakeArray({Value(RTrim(name)), xValue});
}

Value TRegistry::Convert(std::uint32_t type, const std::string& data,
                         std::size_t bufferSize) const {
  // The read buffer: the data followed by blanks up to the buffer's size.
  std::string buffer = data;
  if (buffer.size() < bufferSize) buffer.append(bufferSize - buffer.size(), ' ');
  switch (type) {
    case REG_SZ:
      // The last byte is the terminating zero that SetValue adds to text, so it is cut off.
      return Value(data.empty() ? std::string() : data.substr(0, data.size() - 1));
    case REG_EXPAND_SZ:
      return Value(ExpandEnvironment(data.empty() ? std::string() : data.substr(0, data.size() - 1)));
    case REG_BINARY:
      if (cReadBinaryTypeAs == "A") return DeserializeValue(buffer);
      // The padding is part of this result: "ab" with a buffer size of 5 comes back with three
      // blanks behind it.
      if (cReadBinaryTypeAs == "C") return Value(buffer);
      if (cReadBinaryTypeAs == "N") return Value(Bin2L(buffer));
      return Value();
    case REG_DWORD:
      return Value(Bin2L(buffer));
    case REG_MULTI_SZ:
      return Value(MultiSzText(data));
  }
  return Value();
}

Value TRegistry::GetValue(const std::string& name) {
  xValue = Value();
  // The buffer is sized from what this open finds, so a value written since
  // the object last looked at the key is read whatever its length.
  if (RegOpenKeyEx(KEY_READ) == ERROR_SUCCESS) {
    std::uint32_t type = REG_NONE;
    std::string data;
    nCallSuccess = store_->QueryValue(nKeyHandle, name, info_.maxValueLen, type, data);
    if (nCallSuccess == ERROR_SUCCESS) xValue = Convert(type, data, info_.maxValueLen);
  }
  // The key is closed even when the open failed; the value is already in xValue, so the close
  // cannot disturb the result.
  RegCloseKey();
  return xValue;
}

bool TRegistry::SetValue(const std::string& name, const Value& value) {
  std::uint32_t type = REG_NONE;
  std::string data;
  if (value.IsText()) {
    if (cSaveStringTypeAs.starts_with("C")) {
      type = REG_SZ;
      data = value.Text() + '\0';
    } else if (cSaveStringTypeAs == "B") {
      // Raw bytes without a terminating zero. To get such text back, cReadBinaryTypeAs must be
      // "C", since "A" expects the serialised form and gives nil for plain text.
      type = REG_BINARY;
      data = value.Text();
    }
  } else if (value.IsNumber()) {
    type = REG_DWORD;
    data = DwordOf(value.Number());
  } else if (value.IsArray()) {
    type = REG_BINARY;
    data = SerializeValue(value);
  }
  return ChangeKey(KEY_WRITE_QUERY,
                   [&] { return store_->SetValue(nKeyHandle, name, type, data); });
}

bool TRegistry::DelValue(const std::string& name) {
  return ChangeKey(KEY_WRITE_QUERY, [&] { return store_->DeleteValue(nKeyHandle, name); });
}

bool TRegistry::DelKey(const std::string& name) {
  return ChangeKey(KEY_ALL_ACCESS, [&] { return store_->DeleteKey(nKeyHandle, name); });
}

// Opens the key, runs the change and closes the key. The outcome goes into ok first because
// RegCloseKey replaces nCallSuccess. When the open fails the change is not run and the result is
// false.
bool TRegistry::ChangeKey(std::uint32_t access, const std::function<long()>& change) {
  bool ok = false;
  if (RegOpenKeyEx(access) == ERROR_SUCCESS) ok = (nCallSuccess = change()) == ERROR_SUCCESS;
  RegCloseKey();
  return ok;
}

std::vector<std::string> TRegistry::KeyList() {
  std::vector<std::string> names;
  if (RegOpenKeyEx(KEY_READ) == ERROR_SUCCESS) {
    // Starts at the count itself, one past the last index, so with 3 subkeys it tries 3, 2, 1 and
    // 0; an index without a key gives an empty name and is skipped. The counter is signed so that
    // it can fall below 0 and end the loop.
    for (long i = info_.subKeys; i >= 0; --i) {
      std::string name = RegEnumKeyEx(static_cast<std::uint32_t>(i));
      if (!name.empty()) names.push_back(std::move(name));
    }
  }
  RegCloseKey();
  std::sort(names.begin(), names.end(), NameBefore);
  return names;
}

Value TRegistry::ValueList(bool convert) {
  Array pairs;
  if (RegOpenKeyEx(KEY_READ) == ERROR_SUCCESS) {
    for (long i = info_.values; i >= 0; --i) {
      Value pair = RegEnumValue(static_cast<std::uint32_t>(i), convert);
      // A failed index gives an empty array. Dropping it also guarantees that the sort below finds
      // a name in every pair.
      if (!pair.AsArray()->empty()) pairs.push_back(std::move(pair));
    }
  }
  RegCloseKey();
  std::sort(pairs.begin(), pairs.end(), [](const Value& a, const Value& b) {
    return NameBefore(a.AsArray()->at(0).Text(), b.AsArray()->at(0).Text());
  });
  return Value::MakeArray(std::move(pairs));
}

std::string TRegistry::KeyName() const {
  std::string name = "\\" + RootNameOf(nHKey);
  if (!cKey.empty()) name += "\\" + cKey;
  return name;
}

// Cuts the last part off the full name: "\HKEY_USERS\a" becomes "\HKEY_USERS". At a root the last
// backslash is the leading one, so nothing moves. When the parent cannot be opened the object
// stays pointed at it, unlike MoveDown, which goes back.
bool TRegistry::MoveUp() {
  const std::string name = KeyName();
  const std::size_t last = name.rfind('\\');
  if (last == std::string::npos || last == 0) return false;
  Init(name.substr(0, last), false, true);
  return Status();
}

bool TRegistry::MoveDown(const std::string& name) {
  if (name.empty()) return false;
  // The full name must be taken before Init, which overwrites the root and subkey it is built
  // from.
  const std::string from = KeyName();
  Init(from + "\\" + name, false, true);
  if (Status()) return true;
  Init(from, false, true);
  return false;
}

// Succeeds for a key that already exists too, because Init tries to open before it creates. With
// back the object returns to the key it came from; otherwise it stays on the new one.
bool TRegistry::NewKey(const std::string& name, bool back) {
  if (name.empty()) return false;
  const std::string from = KeyName();
  Init(from + "\\" + name, true, true);
  if (!Status()) {
    Init(from, false, true);
    return false;
  }
  if (back) Init(from, false, true);
  return true;
}

Value TRegistry::Standard(const Value& value) {
  if (!value.IsNil()) SetValue("", value);
  // Reading back after the write gives what the store holds, converted as GetValue does it. A nil
  // argument skips the write and just reads.
  return GetValue("");
}

const std::string& TRegistry::ReadBinType(const Value& format) {
  // A value that is not text changes nothing, so the call can be used to ask for the format. The
  // text is not checked here; Convert gives nil for binary data when it knows no such format.
  if (format.IsText()) cReadBinaryTypeAs = format.Text();
  return cReadBinaryTypeAs;
}

const std::string& TRegistry::SaveStringType(const Value& format) {
  if (format.IsText()) cSaveStringTypeAs = format.Text();
  return cSaveStringTypeAs;
}

namespace {
// Binds a new object to the key (made when missing), runs `op` on it and lets
// it go.
template <class Op>
auto OnKey(const std::string& keyPath, Op op) {
  TRegistry reg(keyPath);
  if (!reg.Status()) reg.Create();
  // Runs even when the key could not be made; the operation's own open then fails and gives nil or
  // false.
  auto result = op(reg);
  reg.Destroy();
  return result;
}
}  // namespace

Value REGREADENTRY(const std::string& keyPath, const std::string& name) {
  Value v = OnKey(keyPath, [&](TRegistry& reg) { return reg.GetValue(name); });
  // A missing value and a stored empty text look the same to the caller.
  return v.IsNil() ? Value("") : v;
}

bool REGWRITEENTRY(const std::string& keyPath, const std::string& name, const Value& value) {
  return OnKey(keyPath, [&](TRegistry& reg) { return reg.SetValue(name, value); });
}

bool REGDELETEENTRY(const std::string& keyPath, const std::string& name) {
  // Removes the value but not its key, which OnKey makes first if it is missing.
  return OnKey(keyPath, [&](TRegistry& reg) { return reg.DelValue(name); });
}

}  // namespace didizev
