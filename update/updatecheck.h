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
// When the user asked (mode "INFO"), a check that got no list says why.
//
// The program's own files are those of the running program: programs (names
// without a dot) in the folder of the program file, libraries in the folder
// the libraries were loaded from; the update folder is "Update" in the
// program folder.
#pragma once

#include "didizev/date.h"
#include "update/loadfromurl.h"
#include "update/updatefolder.h"

#include <chrono>
#include <functional>
#include <memory>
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

// The bounds of each kind of request: the file list, the hall's play list
// and the program files. A program file is never longer than it is listed,
// and no list may name one above fileBytes; the whole download of the
// program files ends by updateDeadline.
//
// fileBytes is 64 MiB: the largest file of the system, a library of a build
// with debugging information and address checks, is about half of that, and
// a release build's files are a fraction of it. updateDeadline is 15 minutes:
// over a slow line of 1 Mbit/s that is 100 MB, a whole release set several
// times over.
struct UpdateLimits {
  long listBytes = 1L << 20;
  std::chrono::milliseconds listDeadline{30000};
  long playListBytes = 256L << 10;
  std::chrono::milliseconds playListDeadline{10000};
  long fileBytes = 64L << 20;
  std::chrono::milliseconds updateDeadline{15 * 60 * 1000};
};

// What the check and the dialog need of the program around them.
struct UpdateContext {
  std::string path;     // the program folder; its folder "Update" receives the files
  // The program folder as the first step opened it; the steps that follow
  // get it with the context. Empty: the first step opens `path`.
  std::shared_ptr<const ProgramFolder> folder;
  std::string libraryPath;  // where the libraries live; empty: the program folder
  // The library folder, when another, as the first step opened it; the
  // install works in it through this. Empty: the first step opens
  // `libraryPath`.
  std::shared_ptr<const ProgramFolder> libraries;
  std::string edition;  // the identity's edition and version, as the server files them
  std::string version;
  gui::Window* app = nullptr;  // owner of the boxes and the dialog
  std::string server;          // "https://host[:port]"
  std::string caFile;
  UpdateLimits limits;
  // Ends the program so that the install script runs after it.
  std::function<void()> endProgram;
};

// The context with its program folder and its library folder: the ones it
// holds, or `path` and `libraryPath` now.
UpdateContext WithFolder(UpdateContext ctx);

// The server and certificate settings from the registry store.
void ReadUpdateSettings(UpdateContext& ctx);

// The folder of the running program file, and the folder the update library
// was loaded from; empty when the system does not tell.
std::string RunningProgramFolder();
std::string LoadedLibraryFolder();
// The running program's folder, the one object of the process: opened at its
// first use, and only when it holds the running program file. `fallback` is
// the folder when the system does not tell which program runs.
std::shared_ptr<const ProgramFolder> RunningProgram(const std::string& fallback);
// The folder the update library was loaded from, opened once likewise; its
// path is empty when the system does not tell, and the update is refused.
std::shared_ptr<const ProgramFolder> RunningLibraries();

// An https address with a host (the scheme in any letter case).
bool SecureServer(const std::string& server);

// A plain file name: letters, digits, ".", "_", "+", "-", not starting with
// "." or "-", at most 255 characters. Only such names are fetched or written.
bool PlainFileName(const std::string& name);

// The server's list without its line breaks; nothing when it is not a list
// of four-element entries in the forms above.
std::optional<std::vector<UpdateEntry>> ReadFileList(const std::string& reply);

// Why a list of program files must not be fetched (a sentence for the user),
// empty when it may: a name listed twice (letter case ignored, as names are
// matched), or a size above the limit or below zero.
std::string ListFault(const std::vector<UpdateEntry>& list, const UpdateLimits& limits);

// YYYYMMDDhhmmss (eight blanks for an empty date).
std::string TimeKey(const didizev::Date& date, const std::string& time);

// The program files of the folder: its libraries (*.so, *.so.N) and programs
// (names without a dot).
std::vector<LocalEntry> LocalListing(const std::string& folder);
bool IsProgramFile(const std::string& name);
// The folder a program file belongs in: libraries in the library folder,
// programs in the program folder.
std::string TargetFolder(const UpdateContext& ctx, const std::string& name);
// The program's own files: its programs and its libraries, each where it
// belongs.
std::vector<LocalEntry> ProgramListing(const UpdateContext& ctx);

// The server entries missing locally or newer than the local file of the
// same name (letter case ignored), in the server's order.
std::vector<UpdateEntry> NewFiles(const std::vector<UpdateEntry>& server, const std::vector<LocalEntry>& local);

// One GET within the limits; the body when the server answered 200, else
// empty, with what went wrong in `why` (a sentence for the user).
std::string URLLOAD(const std::string& url, const std::string& caFile = {}, long maxBytes = kDefaultMaxBytes,
                    std::chrono::milliseconds deadline = kDefaultDeadline, std::string* why = nullptr);

// The sentence telling the user why the update server gave nothing.
std::string LoadErrorText(LoadError error);
// The same for a reply: the transfer's failure, or a status other than 200;
// empty for a good reply.
std::string ReplyFault(LoadError error, int status);

// The hall's play list for a workstation from the update server; empty when
// no https server is set or it gave none.
std::string FetchPlayList(const UpdateContext& ctx, const std::string& workstation);

// The whole check: it opens the program folder when the context holds none,
// refuses a program that must not be updated (a folder that could not be
// opened, or that others may change: UpdateRefusal, told in every mode),
// and empties its update folder (not a link in its place, UpdateDir) first.
// Mode "INFO" (the default) also says when nothing is new.
void UPDATE(const UpdateContext& ctx, const std::string& mode = "INFO");

}  // namespace update
