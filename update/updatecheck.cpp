/*
 * Decides whether newer program files exist on the update server and, if the user agrees, opens
 * the dialog that fetches them. UPDATE drives it: the folders are opened and checked first, then
 * the server's list is fetched, parsed, checked for faults, and compared by date and time with the
 * files on disk. Only what is missing or older here reaches the dialog. Parsing and comparing
 * depend on one fixed-width date and time form, so changes to either side must keep it. The
 * remaining functions locate the running program and its library, or turn transfer failures into
 * messages.
 */
#include "update/updatecheck.h"

#include "didizev/expr.h"
#include "didizev/registry.h"
#include "didizev/text.h"
#include "update/loadfromurl.h"
#include "update/tupdate.h"
#include "vistel/dialogs/msgbox.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <dlfcn.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace update {

namespace fs = std::filesystem;

namespace {

// The unsigned char parameter matters: toupper is undefined for negative values, which bytes above
// 127 become where char is signed.
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

bool AllDigits(const std::string& s) {
  // The empty test is needed because all_of is true for an empty range, and callers pass accepted
  // text on to stoi.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// "YYYY-MM-DD" with its dashes removed, read as year, month and day.
didizev::Date ServerDate(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
  // Exactly eight digits keep the stoi calls below from throwing. "2024-01-05" becomes "20240105"
  // and splits into 2024, 1 and 5; anything unreadable gives an empty date instead of an error.
  if (text.size() != 8 || !AllDigits(text)) return {};
  const auto d = didizev::Date::FromYmd(std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)),
                                        std::stoi(text.substr(6, 2)));
  return d ? *d : didizev::Date{};
}

// The fixed width lets TimeKey compare times as plain text: "9:30:00" is refused, while "09:30:00"
// passes.
bool TimeText(const std::string& t) {
  return t.size() == 8 && t[2] == ':' && t[5] == ':' && AllDigits(t.substr(0, 2)) && AllDigits(t.substr(3, 2)) &&
         AllDigits(t.substr(6, 2));
}

// An entry is name, size, date and time, in that order. A wrong type or a malformed time rejects
// it, but an unreadable date does not: it stays empty, and TimeKey then sorts it before every real
// date.
std::optional<UpdateEntry> ReadEntry(const didizev::Value& v) {
  if (!v.IsArray()) return std::nullopt;
  const auto& e = *v.AsArray();
  if (e.size() != 4 || !e[0].IsText() || !e[1].IsNumber() || !e[2].IsText() || !e[3].IsText()) return std::nullopt;
  if (!TimeText(e[3].Text())) return std::nullopt;
  return UpdateEntry{e[0].Text(), static_cast<long>(e[1].Number().ToInt64()), ServerDate(e[2].Text()), e[3].Text()};
}

// "64 MB" for whole megabytes, else the bytes.
std::string SizeText(long bytes) {
  constexpr long kMega = 1L << 20;
  return bytes % kMega == 0 ? std::to_string(bytes / kMega) + " MB" : std::to_string(bytes) + " bajtova";
}

// A file that cannot be read by stat keeps the empty date, so any dated server entry counts as
// newer than it.
LocalEntry Local(const fs::path& file) {
  struct stat st {};
  LocalEntry e{file.filename().string(), {}, "00:00:00"};
  if (stat(file.c_str(), &st) != 0) return e;
  std::tm tm{};
  localtime_r(&st.st_mtime, &tm);
  // struct tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024.
  if (auto d = didizev::Date::FromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday)) e.date = *d;
  char t[9];
  std::snprintf(t, sizeof t, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  e.time = t;
  return e;
}

}  // namespace

void ReadUpdateSettings(UpdateContext& ctx) {
  ctx.server = didizev::REGREADENTRY(kUpdateKey, "Server").Text();
  ctx.caFile = didizev::REGREADENTRY(kUpdateKey, "CaFile").Text();
}

// Opens only what the caller has not already opened, so folders handed in stay the ones used.
// Afterwards the program folder is set, while the library folder may still be null: that means its
// path is empty or the same as the program's.
UpdateContext WithFolder(UpdateContext ctx) {
  if (!ctx.folder) ctx.folder = std::make_shared<const ProgramFolder>(ctx.path);
  if (!ctx.libraries && !ctx.libraryPath.empty() && ctx.libraryPath != ctx.path)
    ctx.libraries = std::make_shared<const ProgramFolder>(ctx.libraryPath);
  return ctx;
}

std::shared_ptr<const ProgramFolder> RunningProgram(const std::string& fallback) {
  // Initialised once, on the first call; later calls get the same object and their fallback is
  // ignored. Holding on to it also matters because the /proc link changes when the program file is
  // replaced while running.
  static const std::shared_ptr<const ProgramFolder> running = [&] {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::make_shared<const ProgramFolder>(fallback)
              : std::make_shared<const ProgramFolder>(program.parent_path().string(), program.filename().string());
  }();
  return running;
}

std::shared_ptr<const ProgramFolder> RunningLibraries() {
  static const auto libraries = std::make_shared<const ProgramFolder>(LoadedLibraryFolder());
  return libraries;
}

// Reads the link afresh on each call and answers with an empty string on failure, unlike
// RunningProgram, which keeps its first result and has a fallback.
std::string RunningProgramFolder() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : program.parent_path().string();
}

std::string LoadedLibraryFolder() {
  Dl_info info{};
  // Looking up this function's own address finds the binary that holds this code: the shared
  // library, or the program itself when linked into it.
  if (dladdr(reinterpret_cast<void*>(&LoadedLibraryFolder), &info) == 0 || !info.dli_fname) return {};
  std::error_code ec;
  const fs::path library = fs::canonical(info.dli_fname, ec);
  return ec ? std::string() : library.parent_path().string();
}

bool SecureServer(const std::string& server) {
  const UrlParts url = URLDEREF(server);
  // The typed text must itself begin with the scheme, in any letter case, besides what the parser
  // reports. A bare host name is therefore refused whatever scheme the parsing yields.
  return url.scheme == "https://" && url.host && Upper(server.substr(0, 8)) == "HTTPS://";
}

// With no slash allowed and no leading dot, a name cannot point outside its folder or be "..". A
// leading dash is refused because commands would take the name for an option.
bool PlainFileName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name.front() == '.' || name.front() == '-') return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '_' || c == '+' || c == '-';
  });
}

std::optional<std::vector<UpdateEntry>> ReadFileList(const std::string& reply) {
  std::string text;
  std::copy_if(reply.begin(), reply.end(), std::back_inserter(text), [](char c) { return c != '\r' && c != '\n'; });
  // Read as data: the expression reader knows literals and calls nothing.
  const auto value = didizev::EvalText(text);
  if (!value || !value->IsArray()) return std::nullopt;
  std::vector<UpdateEntry> list;
  for (const didizev::Value& v : *value->AsArray()) {
    auto entry = ReadEntry(v);
    // One malformed entry discards the whole reply, whereas a well-formed entry with an
    // unacceptable name is merely left out.
    if (!entry) return std::nullopt;
    if (PlainFileName(entry->name)) list.push_back(std::move(*entry));
  }
  return list;
}

// Returns the first fault found, or an empty string. It covers the full list, so a bad entry stops
// the update even if that file is current here. A size equal to the limit passes.
std::string ListFault(const std::vector<UpdateEntry>& list, const UpdateLimits& limits) {
  std::set<std::string> names;
  for (const UpdateEntry& e : list) {
    // Names differing only in case count as duplicates, matching the comparison in NewFiles.
    if (!names.insert(Upper(e.name)).second)
      return "Server za nadogradnju navodi fajl " + e.name + " više puta.";
    if (e.size < 0) return "Odgovor servera za nadogradnju nije ispravan.";
    if (e.size > limits.fileBytes)
      return "Server za nadogradnju navodi fajl " + e.name + " veći od dozvoljenih " + SizeText(limits.fileBytes) + ".";
  }
  return {};
}

// Builds a key whose text order is time order: 5 January 2024 at 09:30:00 gives "20240105093000".
// An empty date becomes eight spaces, which sort before digits and keep the width equal.
std::string TimeKey(const didizev::Date& date, const std::string& time) {
  std::string key = "        ";
  if (!date.IsEmpty()) {
    char d[9];
    std::snprintf(d, sizeof d, "%04d%02d%02d", date.Year(), date.Month(), date.Day());
    key = d;
  }
  for (char c : time)
    if (c != ':') key += c;
  return key;
}

bool IsProgramFile(const std::string& name) {
  if (name.find('.') == std::string::npos) return true;  // a program
  const auto so = name.find(".so");
  // ".so" must end the name or be followed by a dot: "libx.so" and "libx.so.2" match,
  // "notes.sound" does not.
  return so != std::string::npos && (so + 3 == name.size() || name[so + 3] == '.');
}

std::string TargetFolder(const UpdateContext& ctx, const std::string& name) {
  // A dot separates libraries from programs among program files, as a program's name has none.
  // Everything else, and libraries when no library path is set, belongs in the program folder.
  const bool library = IsProgramFile(name) && name.find('.') != std::string::npos;
  return library && !ctx.libraryPath.empty() ? ctx.libraryPath : ctx.path;
}

std::vector<LocalEntry> ProgramListing(const UpdateContext& ctx) {
  std::vector<std::string> folders = {ctx.path};
  if (!ctx.libraryPath.empty() && ctx.libraryPath != ctx.path) folders.push_back(ctx.libraryPath);
  std::vector<LocalEntry> local;
  for (const std::string& folder : folders)
    for (LocalEntry& e : LocalListing(folder))
      if (TargetFolder(ctx, e.name) == folder) local.push_back(std::move(e));
  return local;
}

std::vector<LocalEntry> LocalListing(const std::string& folder) {
  std::vector<LocalEntry> local;
  std::error_code ec;
  // A folder that cannot be opened yields an empty listing, which makes every server file look
  // missing.
  for (const auto& item : fs::directory_iterator(folder, ec)) {
    if (!item.is_regular_file(ec)) continue;
    if (IsProgramFile(item.path().filename().string())) local.push_back(Local(item.path()));
  }
  return local;
}

std::vector<UpdateEntry> NewFiles(const std::vector<UpdateEntry>& server, const std::vector<LocalEntry>& local) {
  std::vector<UpdateEntry> list;
  for (const UpdateEntry& s : server) {
    auto mine = std::find_if(local.begin(), local.end(),
                             [&](const LocalEntry& l) { return Upper(l.name) == Upper(s.name); });
    // Equal keys are not new, so a file that carries the server's date and time is not offered
    // again.
    if (mine == local.end() || TimeKey(s.date, s.time) > TimeKey(mine->date, mine->time)) list.push_back(s);
  }
  return list;
}

// An empty result can mean a fault or an empty body; only the text in why tells them apart, and it
// is cleared on success.
std::string URLLOAD(const std::string& url, const std::string& caFile, long maxBytes,
                    std::chrono::milliseconds deadline, std::string* why) {
  std::vector<std::string> headers;
  LoadError error = LoadError::None;
  LoadRequest rq;
  rq.cUrl = url;
  rq.caFile = caFile;
  rq.maxBytes = maxBytes;
  rq.deadline = deadline;
  rq.aResponseHeaders = &headers;
  rq.aError = &error;
  const LoadResult r = LOADFROMURL(rq);
  const std::string fault = ReplyFault(error, HttpStatus(headers));
  if (why) *why = fault;
  return fault.empty() ? BodyOf(r) : std::string();
}

std::string ReplyFault(LoadError error, int status) {
  // The transfer error comes first, so a status of 200 does not hide a body that was cut short or
  // too large.
  if (error != LoadError::None) return LoadErrorText(error);
  if (status != 200) return "Server za nadogradnju je odgovorio greškom " + std::to_string(status) + ".";
  return {};
}

std::string LoadErrorText(LoadError error) {
  switch (error) {
    case LoadError::None: return {};
    case LoadError::Unreachable: return "Server za nadogradnju nije dostupan.";
    case LoadError::Certificate: return "Sertifikat servera za nadogradnju nije prihvaćen.";
    case LoadError::TimedOut: return "Server za nadogradnju nije odgovorio na vreme.";
    case LoadError::TooLarge: return "Odgovor servera za nadogradnju je prevelik.";
    case LoadError::CutShort: return "Prenos sa servera za nadogradnju je prekinut.";
    case LoadError::Redirect: return "Server za nadogradnju preusmerava na nedozvoljenu adresu.";
    case LoadError::Cancelled: return "Preuzimanje je prekinuto.";
    case LoadError::Failed: break;
  }
  return "Prenos sa servera za nadogradnju nije uspeo.";
}

std::string FetchPlayList(const UpdateContext& ctx, const std::string& workstation) {
  if (!SecureServer(ctx.server)) return {};
  return URLLOAD(ctx.server + "/PlayList.php?hid=" + workstation, ctx.caFile, ctx.limits.playListBytes,
                 ctx.limits.playListDeadline);
}

void UPDATE(const UpdateContext& given, const std::string& mode) {
  const UpdateContext ctx = WithFolder(given);
  // This refusal is shown in every mode, unlike the messages sent through tell, and comes before
  // any request to the server.
  if (const std::string refused = UpdateRefusal(*ctx.folder, ctx.libraries.get()); !refused.empty())
    return vistel::MYMSGBOX(ctx.app, 152, refused);
  UpdateDir(*ctx.folder).Empty();

  // Asked for by the user: a check that got no list says why.
  const auto tell = [&](const std::string& why) {
    if (mode == "INFO" && !why.empty()) vistel::MYMSGBOX(ctx.app, 152, why);
  };
  // Program files come only from a server whose certificate was checked.
  if (!SecureServer(ctx.server))
    return tell(didizev::EmptyText(ctx.server) ? "Server za nadogradnju nije podešen."
                                               : "Server za nadogradnju nije na https adresi.");
  std::string why;
  const std::string reply = URLLOAD(ctx.server + "/UpdateFileList.php?dir=" + ctx.edition + "/" + ctx.version,
                                    ctx.caFile, ctx.limits.listBytes, ctx.limits.listDeadline, &why);
  if (reply.empty()) return tell(why);
  const auto server = ReadFileList(reply);
  if (!server) return tell("Odgovor servera za nadogradnju nije ispravan.");
  // Must precede the comparison and the dialog, so that neither works from a list with duplicates
  // or sizes out of range.
  if (const std::string fault = ListFault(*server, ctx.limits); !fault.empty()) return tell(fault);
  const std::vector<UpdateEntry> list = NewFiles(*server, ProgramListing(ctx));
  if (list.empty()) {
    if (mode == "INFO") vistel::MYMSGBOX(ctx.app, 150, "Nema novih nadogradnji za Vašu verziju programa.");
    return;
  }
  // The buttons count from 1, so 2 is "Da"; any other answer leaves without updating.
  if (vistel::MYMSGALERT(ctx.app, "Dostupna je nova verzija programa.\r\nŽelite li da nadogradite Vaš program ?",
                         {"Ne", "Da"}) != 2)
    return;
  ShowUpdateDialog(ctx, list);
}

}  // namespace update
