// The update check: asks the update server which program files it holds for
// this edition and version, compares them with the program's own files, and
// when some are missing or newer asks the user and opens the update dialog
// with exactly those.
//
// The server is a setting (registry store, key kUpdateKey: "Server", an
// https address; "CaFile", certificates to trust besides the system's). Only
// https is used, with the server's certificate checked; a reply other than
// 200, or one that is not a list of {name, size, "YYYY-MM-DD", "hh:mm:ss"}
// entries, is no reply. Names are plain file names or the entry is dropped.
#pragma once

#include "didizev/date.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gui {
class Window;
}

namespace update {

inline constexpr const char* kUpdateKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarsilon\\Update";

struct UpdateEntry {
  std::string name;
  long size = 0;
  didizev::Date date;  // empty when the server's date is no date
  std::string time;    // hh:mm:ss
  bool operator==(const UpdateEntry&) const = default;
};

struct LocalEntry {
  std::string name;
  didizev::Date date;
  std::string time;
};

// What the check and the dialog need of the program around them.
struct UpdateContext {
  std::string path;     // the program folder; its folder "Update" receives the files
  std::string edition;  // the identity's edition and version, as the server files them
  std::string version;
  gui::Window* app = nullptr;  // owner of the boxes and the dialog
  std::string server;          // "https://host[:port]"
  std::string caFile;
  // Ends the program so that the install script runs after it.
  std::function<void()> endProgram;
};

// The server and certificate settings from the registry store.
void ReadUpdateSettings(UpdateContext& ctx);

// A plain file name: letters, digits, ".", "_", "+", "-", not starting with
// "." or "-", at most 255 characters. Only such names are fetched or written.
bool PlainFileName(const std::string& name);

// The server's list without its line breaks; nothing when it is not a list
// of four-element entries in the forms above.
std::optional<std::vector<UpdateEntry>> ReadFileList(const std::string& reply);

// YYYYMMDDhhmmss (eight blanks for an empty date).
std::string TimeKey(const didizev::Date& date, const std::string& time);

// The program files of the folder: its libraries (*.so, *.so.N) and programs
// (names without a dot).
std::vector<LocalEntry> LocalListing(const std::string& folder);
bool IsProgramFile(const std::string& name);

// The server entries missing locally or newer than the local file of the
// same name (letter case ignored), in the server's order.
std::vector<UpdateEntry> NewFiles(const std::vector<UpdateEntry>& server, const std::vector<LocalEntry>& local);

// One GET over https; the body when the server answered 200, else empty.
std::string URLLOAD(const std::string& url, const std::string& caFile = {});

// The whole check. Mode "INFO" (the default) also says when nothing is new.
void UPDATE(const UpdateContext& ctx, const std::string& mode = "INFO");

}  // namespace update
