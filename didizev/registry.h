#pragma once
// TRegistry: an object bound to one registry key named by its full path,
// such as "HKEY_CURRENT_USER\Control Panel\International", and the one-shot
// functions REGREADENTRY, REGWRITEENTRY and REGDELETEENTRY built on it.
//
// The class reaches the keys only through a `RegistryStore` (regstore.h);
// no key stays open between calls. Failures are results: nil values, false,
// empty lists; nothing is shown.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "didizev/regstore.h"
#include "didizev/value.h"

namespace didizev {

class TRegistry {
public:
  // Binds to `keyPath` (see Init); `store` defaults to DefaultRegistryStore().
  explicit TRegistry(const std::string& keyPath = "", bool create = false,
                     bool keepFormats = false, std::shared_ptr<RegistryStore> store = nullptr);

  // Binding: the path starts with a root name ("HKEY_CURRENT_USER", one
  // leading backslash allowed) followed by the subkey path. The key is opened
  // to see that it exists (Status); with `create` a missing key is made.
  // Unless `keepFormats`, ReadBinType becomes "A" and SaveStringType "C". An
  // empty path keeps the key the object has.
  TRegistry& Init(const std::string& keyPath, bool create = false, bool keepFormats = false);
  // Creates the bound key when it could not be opened.
  TRegistry& Create();
  // Lets the store go; the object is not used afterwards.
  void Destroy();

  // Creates the subkey `name`; with `back` the object stays where it was,
  // else it moves to the new subkey.
  bool NewKey(const std::string& name, bool back = true);
  bool DelKey(const std::string& name);
  // The value `name` ("" = the key's default value) converted by its type:
  // REG_SZ/REG_MULTI_SZ text (list items joined by CR LF), REG_EXPAND_SZ text
  // with %VAR% references expanded, REG_DWORD a number, REG_BINARY by
  // ReadBinType ("A" a value SetValue wrote from an array, "C" the bytes as
  // text, "N" the first four bytes as a number); nil otherwise.
  Value GetValue(const std::string& name);
  // Text as REG_SZ (SaveStringType "C...") or REG_BINARY ("B"), numbers as
  // REG_DWORD, arrays as REG_BINARY that GetValue reads back; any other kind
  // as REG_NONE without data.
  bool SetValue(const std::string& name, const Value& value);
  bool DelValue(const std::string& name);
  // Subkey names, sorted without regard to case.
  std::vector<std::string> KeyList();
  bool MoveUp();
  bool MoveDown(const std::string& name);
  // {name, value} pairs sorted by name; values nil without `convert`.
  Value ValueList(bool convert = true);

  Value Standard() { return GetValue(""); }
  Value Standard(const Value& value);
  const std::string& ReadBinType() const { return cReadBinaryTypeAs; }
  const std::string& ReadBinType(const Value& format);
  const std::string& SaveStringType() const { return cSaveStringTypeAs; }
  const std::string& SaveStringType(const Value& format);
  bool Status() const { return lStatus; }
  // "\" + root name + "\" + subkey path ("\" alone when bound to no root).
  std::string KeyName() const;


private:
  long RegOpenKeyEx(std::uint32_t access = KEY_ALL_ACCESS);
  long RegCreateKeyEx();
  long RegQueryInfoKey();
  long RegCloseKey();
  std::string RegEnumKeyEx(std::uint32_t index);
  Value RegEnumValue(std::uint32_t index, bool convert);
  // Opens the key with `access`, runs `change` on it and closes it; true when
  // both the open and the change succeed.
  bool ChangeKey(std::uint32_t access, const std::function<long()>& change);
  Value Convert(std::uint32_t type, const std::string& data, std::size_t bufferSize) const;

  RegHandle nHKey = 0;
  std::string cKey;
  RegHandle nKeyHandle = 0;
  bool lStatus = false;
  long nCallSuccess = 0;
  std::shared_ptr<RegistryStore> store_;
  Value xValue;
  // The key's class, counts, longest names and data, security-descriptor
  // size and last-write time, as the last open or enumeration found them.
  RegKeyInfo info_;
  std::string cReadBinaryTypeAs = "A";
  std::string cSaveStringTypeAs = "C";
};

// Reads a value of the key (made when missing); nil reads as "".
Value REGREADENTRY(const std::string& keyPath, const std::string& name);
// Writes a value into the key (made when missing).
bool REGWRITEENTRY(const std::string& keyPath, const std::string& name, const Value& value);
// Deletes a value of the key (the key is made when missing).
bool REGDELETEENTRY(const std::string& keyPath, const std::string& name);

// Character position (from 1) of the `occurrence`-th `search` in `text`,
// matches may overlap; 0 when there are fewer, -1 for a negative occurrence.
long ATNUM(const std::string& search, const std::string& text, long occurrence);

}  // namespace didizev
