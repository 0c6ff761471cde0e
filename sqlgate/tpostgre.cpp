/*
 * Wraps one libpq session: opening it, running statements, escaping text and handling large
 * objects. Every way of opening ends in adopt, which keeps a session only when the server reports
 * the two settings that quoted literals depend on. exec and execBound go through run, which leaves
 * its outcome in Result and LastError, while the large-object methods go through loCall. Both
 * paths share one process-wide busy flag and refuse a call that finds it taken. Most methods
 * answer with a neutral value when there is no connection.
 */
#include "sqlgate/tpostgre.h"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <thread>

#include "sqlgate/libpq_binding.h"
#include "sqlgate/tresult.h"
#include "sqlgate/ui_hooks.h"

namespace sqlgate {

// The default connection: a TPgTable built without one copies this reference, so assigning oPg
// later does not move existing tables.
ConnRef oPg;

namespace {

// The database layer's busy flag: true while no statement runs. Taking it is
// one atomic step; a caller that finds it taken is refused, never parked in a
// loop that nothing could end (every caller runs on the one GUI thread).
std::atomic<bool> lPgReady{true};

bool takeBusyFlag() {
  bool ready = true;
  return lPgReady.compare_exchange_strong(ready, false);
}

// Must follow every successful takeBusyFlag; a missed release would have all later statements
// refused as busy.
void releaseBusyFlag() { lPgReady.store(true); }

constexpr const char* kNoConnection = "Veza sa bazom nije otvorena.";
constexpr const char* kBusy = "Baza je zauzeta: prethodna naredba jos nije zavrsena.";

// `what` must not be empty: an empty text is found at every position and the loop would not end.
std::string removeAll(std::string text, const std::string& what) {
  for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos)) text.erase(pos, what.size());
  return text;
}

constexpr const char* kSessionRefused =
    "Veza sa bazom odbijena: server nije prihvatio client_encoding UTF8 i standard_conforming_strings on.";

// Every session speaks UTF-8 (the text in memory) and reads a backslash in a
// quoted literal as itself, since literals are quoted by doubling quotes
// only: with standard_conforming_strings off, "x\' or true --" would end its
// literal early. Both are asked for in the start-up packet, where they
// outrank database and role settings and survive a reset.
constexpr const char* kSessionOptions = "-c standard_conforming_strings=on -c client_encoding=UTF8";

// Works on its own copy, so the caller's parameters stay as given. A caller's client_encoding is
// overwritten, while its options are kept and extended.
ConnParams withSessionSettings(ConnParams params) {
  bool encoding = false, options = false;
  for (auto& [key, value] : params) {
    if (key == "client_encoding") {
      value = "UTF8";
      encoding = true;
    } else if (key == "options") {
      // The session's settings go last, because the server lets a later -c win over an earlier one
      // for the same name.
      value = value.empty() ? kSessionOptions : value + " " + kSessionOptions;
      options = true;
    }
  }
  // The parameter, not only the option: PGCLIENTENCODING would outrank the option.
  if (!encoding) params.emplace_back("client_encoding", "UTF8");
  if (!options) params.emplace_back("options", kSessionOptions);
  return params;
}

std::string envOr(const char* name, const char* fallback) {
  // A variable that is set but empty counts as not set.
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

// A new session with the settings every literal relies on. Touches no
// object, so that another thread may run it.
::pg_conn* openSession(const PqLibrary& lib, const ConnParams& params) {
  // Must live until the connect call returns: the arrays below only point into its strings.
  const ConnParams session = withSessionSettings(params);
  std::vector<const char*> keys, values;
  for (const auto& [key, value] : session) {
    keys.push_back(key.c_str());
    values.push_back(value.c_str());
  }
  // The library has no count to go by and stops at the first null key.
  keys.push_back(nullptr);
  values.push_back(nullptr);
  // expand_dbname 0: a database name is only ever a name.
  return lib.PQconnectdbParams(keys.data(), values.data(), 0);
}

}  // namespace

ConnParams builtInConnParams() {
  return {{"host", envOr("PGHOST", "localhost")},
          {"port", envOr("PGPORT", "5432")},
          {"dbname", envOr("PGDATABASE", "kasa")},
          {"user", envOr("PGUSER", "dorak")}};
}

TPostGre::TPostGre() = default;

TPostGre::~TPostGre() { disconnect(); }

bool TPostGre::Busy() { return !lPgReady.load(); }

// ---------------------------------------------------------------- connecting

// A session works only with the settings every literal relies on.
bool TPostGre::sessionSettingsHeld(::pg_conn* conn) const {
  // Compares the values the server itself reported to the library, so no statement is run for this
  // check.
  return pqText(lib_->PQparameterStatus(conn, "standard_conforming_strings")) == "on" &&
         pqText(lib_->PQparameterStatus(conn, "client_encoding")) == "UTF8";
}

// Keeps `conn` when the library reports it ready with the session settings
// held, else releases it.
bool TPostGre::adopt(::pg_conn* conn) {
  if (conn && lib_->PQstatus(conn) == kConnectionOk && sessionSettingsHeld(conn)) {
    conn_ = conn;
    connectError_.clear();
    return true;
  }
  // The message is read before PQfinish, since its text belongs to the connection being released.
  connectError_ = !conn                                      ? "out of memory"
                  : lib_->PQstatus(conn) != kConnectionOk ? pqText(lib_->PQerrorMessage(conn))
                                                           : kSessionRefused;
  if (conn) lib_->PQfinish(conn);
  return false;
}

// Loads on first need and tries again on each call while lib_ is null. Success leaves
// connectError_ alone, so the reason of an earlier failed connect can still be read.
bool TPostGre::library() {
  if (!lib_) lib_ = PqLibrary::process();
  if (!lib_) connectError_ = PqLibrary::loadError();
  return lib_ != nullptr;
}

bool TPostGre::LibraryLoaded() { return library(); }

bool TPostGre::connectStart(const ConnParams& params) {
  // The old session is closed first, so a failed attempt leaves the object without a connection.
  disconnect();
  return library() && adopt(openSession(*lib_, params));
}

// Like connectStart, with `meanwhile` run here while another thread loads the
// library and opens the session.
bool TPostGre::connectBeside(const ConnParams& params, const std::function<void()>& meanwhile) {
  disconnect();
  ::pg_conn* conn = nullptr;
  // The thread touches only `params` and the local `conn`, never the object; lib_ is set further
  // down, on the calling thread.
  std::thread opener([&params, &conn] {
    if (const PqLibrary* lib = PqLibrary::process()) conn = openSession(*lib, params);
  });
  // An exception from `meanwhile` is held back until the thread is joined: destroying a
  // std::thread that is still joinable ends the program.
  std::exception_ptr failed;
  try {
    meanwhile();
  } catch (...) {
    failed = std::current_exception();
  }
  // From here on `conn` can be read, as the other thread has finished writing it.
  opener.join();
  if (failed) {
    // Nobody has adopted this session yet, so it is closed here. A non-null `conn` also shows that
    // the library was loaded.
    if (conn) PqLibrary::process()->PQfinish(conn);
    std::rethrow_exception(failed);
  }
  // library() has to come first, as it sets the lib_ that adopt calls through.
  return library() && adopt(conn);
}

bool TPostGre::connect(const ConnParams& params, const std::function<void()>& meanwhile) {
  // Emptied before the attempt, so nothing read from the previous database is used with the next
  // one; they stay empty when connecting fails.
  Types.clear();
  Tables.clear();
  if (!(meanwhile ? connectBeside(params, meanwhile) : connectStart(params))) return false;
  connected_ = true;
  readServerFacts();
  return true;
}

// Opens and checks a session only; clearing Types and Tables, setting connected_ and reading the
// server facts are done by connect alone. The session settings are appended to the caller's
// options so that they win.
bool TPostGre::setdbLogin(const std::string& host, const std::string& port, const std::string& options,
                          const std::string& tty, const std::string& dbName, const std::string& login,
                          const std::string& pwd) {
  disconnect();
  if (!library()) return false;
  const std::string session = options.empty() ? kSessionOptions : options + " " + kSessionOptions;
  return adopt(lib_->PQsetdbLogin(host.c_str(), port.c_str(), session.c_str(), tty.c_str(), dbName.c_str(),
                                   login.c_str(), pwd.c_str()));
}

// Version from the server's version number (150004 is 15.4, 90603 is 9.6.3),
// the backend's process id and the client's address as the server sees it.
void TPostGre::readServerFacts() {
  int v = lib_->PQserverVersion(conn_);
  // From 100000 on the number has just two parts, so the third entry is filled with 0 and Version
  // has three entries either way.
  Version = v >= 100000 ? std::vector<int>{v / 10000, v % 10000, 0}
                        : std::vector<int>{v / 10000, v / 100 % 100, v % 100};
  pid_ = backendPID();
  if (exec("select host(client_addr)::bpchar from pg_stat_activity where pid=pg_backend_pid();")) {
    ip_ = Result->FieldValue(1);
  }
  // Outside the if above, because a statement the server refused leaves a Result as well.
  if (Result) Result->destroy();
}

// Can be called repeatedly: conn_ is null after the first call, and the later ones find nothing to
// close.
void TPostGre::disconnect() {
  if (conn_) lib_->PQfinish(conn_);
  conn_ = nullptr;
  connected_ = false;
}

bool TPostGre::reset() {
  if (!conn_) return false;
  lib_->PQreset(conn_);
  // A reset makes a new session on the same connection object, so the settings are checked again,
  // as in adopt. When they do not hold, the session is closed and the object has to be connected
  // anew.
  if (lib_->PQstatus(conn_) == kConnectionOk && sessionSettingsHeld(conn_)) return true;
  connectError_ = lib_->PQstatus(conn_) == kConnectionOk ? kSessionRefused : pqText(lib_->PQerrorMessage(conn_));
  disconnect();
  return false;
}

// 0 is the library's own code for failed polling, so a missing connection reads as a failure. The
// same holds for the two reset calls below.
int TPostGre::connectPoll() { return conn_ ? lib_->PQconnectPoll(conn_) : 0; }
int TPostGre::resetStart() { return conn_ ? lib_->PQresetStart(conn_) : 0; }
int TPostGre::resetPoll() { return conn_ ? lib_->PQresetPoll(conn_) : 0; }

// ---------------------------------------------------------------- statements

ResultRef TPostGre::wrap(::pg_result* res) { return std::make_shared<TResult>(weak_from_this(), res, Types, lib_); }

// For failures found before the server was asked, hence the empty SQLSTATE. LastError is set
// before the box opens and can be read whether or not it is shown.
void TPostGre::fail(std::string status, std::string message, bool showError) {
  LastError = {std::move(status), std::move(message), {}};
  if (showError) showErrorBox(LastError.message);
}

namespace {

// The values as the client library takes them: NULL for a missing one.
std::vector<const char*> paramPointers(const std::vector<std::optional<std::string>>& values) {
  // The pointers borrow from `values`, which must stay alive and unchanged until the call returns.
  // An unset entry becomes SQL NULL; an empty string stays an empty string.
  std::vector<const char*> params;
  for (const auto& v : values) params.push_back(v ? v->c_str() : nullptr);
  return params;
}

}  // namespace

// The text goes to the server whole and may hold several statements separated by semicolons;
// Result is then that of the last one run.
bool TPostGre::exec(const std::string& sql, bool showError) {
  return run([&] { return lib_->PQexec(conn_, sql.c_str()); }, showError);
}

bool TPostGre::execBound(const std::string& sql, const std::vector<std::optional<std::string>>& values,
                         bool showError) {
  const std::vector<const char*> params = paramPointers(values);
  // The values travel apart from the text, which names them $1, $2 and so on, so they need no
  // quoting. The null type list leaves the types to the server, and the final 0 asks for results
  // as text.
  return run(
      [&] {
        return lib_->PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()), nullptr, params.data(),
                                  nullptr, nullptr, 0);
      },
      showError);
}

// Checks the connection before `call`, which uses conn_ and lib_ unchecked, and takes the busy
// flag around it. True means the server accepted the statement, also when it returned no rows.
bool TPostGre::run(const std::function<::pg_result*()>& call, bool showError) {
  // Cleared before any check, so a refused call also drops the previous Result; a caller that
  // still needs it must keep its own reference.
  Result = nullptr;
  LastError = {};
  if (!lib_ || !conn_) {
    fail("EXEC", errorMessage(), showError);
    return false;
  }
  showWaitPointer(true);
  // The flag belongs to the statement still running, so this way out must not release it.
  if (!takeBusyFlag()) {
    showWaitPointer(false);
    fail("BUSY", kBusy, showError);
    return false;
  }
  ::pg_result* res = call();
  showWaitPointer(false);

  bool ok = true;
  // No result object at all, for instance when memory ran out or the statement could not be sent;
  // the reason is then found on the connection.
  if (!res) {
    LastError = {"EXEC", errorMessage(), {}};
    ok = false;
  } else {
    Result = wrap(res);
    int code = Result->resultStatus();
    LastError = {Result->resStatus(code), Result->resultErrorMessage(), Result->resultErrorField(kDiagSqlState)};
    ok = code != kPgresEmptyQuery && code != kPgresBadResponse && code != kPgresFatalError;
    if (code == kPgresFatalError) {
      // Drops the six characters of "PGRES_". With status "PGRES_FATAL_ERROR" and message "ERROR:
      // syntax error", the text becomes "FATAL_ERROR", a line break and "syntax error".
      LastError.message = LastError.status.substr(6) + "\r\n" + removeAll(LastError.message, "ERROR:  ");
    }
  }
  // The box is shown while the flag is still held: statements issued from
  // inside it are refused.
  if (!ok && showError) showErrorBox(LastError.message);
  releaseBusyFlag();
  return ok;
}

// True says only that a result came back. A statement the server refused also gives true, and its
// status has to be read from Result; LastError is not touched and no box is shown.
bool TPostGre::execParams(const std::string& command, const std::vector<std::optional<std::string>>& values) {
  Result = nullptr;
  if (!conn_) return false;
  const std::vector<const char*> params = paramPointers(values);
  ::pg_result* res = lib_->PQexecParams(conn_, command.c_str(), static_cast<int>(params.size()), nullptr,
                                        params.data(), nullptr, nullptr, 0);
  if (!res) return false;
  Result = wrap(res);
  return true;
}

// Here the library reports success as 0, unlike the calls below that report it as 1.
bool TPostGre::setnonblocking(bool on) { return conn_ && lib_->PQsetnonblocking(conn_, on ? 1 : 0) == 0; }
bool TPostGre::isnonblocking() { return conn_ && lib_->PQisnonblocking(conn_) == 1; }
bool TPostGre::sendQuery(const std::string& query) { return conn_ && lib_->PQsendQuery(conn_, query.c_str()) == 1; }
// The reference returned is never null, even without a connection or after the last result; the
// end shows only in the null result wrapped inside it.
ResultRef TPostGre::getResult() { return wrap(conn_ ? lib_->PQgetResult(conn_) : nullptr); }
int TPostGre::consumeInput() { return conn_ ? lib_->PQconsumeInput(conn_) : 0; }
bool TPostGre::isBusy() { return conn_ && lib_->PQisBusy(conn_) == 1; }
// True only when everything queued has been sent; false covers both data still waiting and an
// error.
bool TPostGre::flush() { return conn_ && lib_->PQflush(conn_) == 0; }
int TPostGre::socket() { return conn_ ? lib_->PQsocket(conn_) : -1; }
bool TPostGre::requestCancel() { return conn_ && lib_->PQrequestCancel(conn_) == 1; }

void TPostGre::trace(FILE* stream) {
  if (conn_ && stream) lib_->PQtrace(conn_, stream);
}

void TPostGre::untrace() {
  if (conn_) lib_->PQuntrace(conn_);
}

std::optional<Notification> TPostGre::notify() {
  if (!conn_) return std::nullopt;
  // The library hands this memory over to the caller, and PqMemory frees it on return. PQnotifies
  // does not read from the socket, so consumeInput or a statement must have brought the
  // notification in.
  PqMemory<PqNotify> n(lib_->PQnotifies(conn_), PqFree{lib_});
  if (!n) return std::nullopt;
  return Notification{pqText(n->relname), n->be_pid, pqText(n->extra)};
}

ResultRef TPostGre::makeEmptyPGResult(int status) {
  // Needs only the library: PQmakeEmptyPGresult accepts a null connection.
  return wrap(library() ? lib_->PQmakeEmptyPGresult(conn_, status) : nullptr);
}

// ---------------------------------------------------------------- escaping

std::string TPostGre::escapeString(const std::string& from) {
  if (!library()) return {};
  // Room for the worst case, every byte doubled plus the closing zero. "a'b" reserves 7 bytes, is
  // written as "a''b", and the string is then cut to the 4 bytes reported.
  std::string to(from.size() * 2 + 1, ' ');
  to.resize(lib_->PQescapeString(to.data(), from.c_str(), from.size()));
  return to;
}

namespace {
const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }
}  // namespace

std::string TPostGre::escapeByteaConn(const std::string& from) {
  if (!conn_) return {};
  std::size_t length = 0;
  // The reported length counts the closing zero, so the output is read as zero-terminated text
  // instead.
  PqMemory<unsigned char> out(lib_->PQescapeByteaConn(conn_, bytes(from), from.size(), &length), PqFree{lib_});
  return out ? pqText(reinterpret_cast<const char*>(out.get())) : std::string();
}

std::string TPostGre::escapeBytea(const std::string& from) {
  if (!library()) return {};
  std::size_t length = 0;
  PqMemory<unsigned char> out(lib_->PQescapeBytea(bytes(from), from.size(), &length), PqFree{lib_});
  return out ? pqText(reinterpret_cast<const char*>(out.get())) : std::string();
}

std::string TPostGre::unescapeBytea(const std::string& from) {
  if (!library()) return {};
  std::size_t length = 0;
  // The input is read up to its closing zero. The output may hold zero bytes of its own, so it is
  // copied by `length`.
  PqMemory<unsigned char> out(lib_->PQunescapeBytea(bytes(from), &length), PqFree{lib_});
  return out ? std::string(reinterpret_cast<const char*>(out.get()), length) : std::string();
}

// ---------------------------------------------------------------- facts

std::string TPostGre::db() { return conn_ ? pqText(lib_->PQdb(conn_)) : std::string(); }
std::string TPostGre::user() { return conn_ ? pqText(lib_->PQuser(conn_)) : std::string(); }
std::string TPostGre::pass() { return conn_ ? pqText(lib_->PQpass(conn_)) : std::string(); }
std::string TPostGre::host() { return conn_ ? pqText(lib_->PQhost(conn_)) : std::string(); }
std::string TPostGre::port() { return conn_ ? pqText(lib_->PQport(conn_)) : std::string(); }
std::string TPostGre::options() { return conn_ ? pqText(lib_->PQoptions(conn_)) : std::string(); }
int TPostGre::status() { return conn_ ? lib_->PQstatus(conn_) : 1; }  // 1: CONNECTION_BAD

// The live connection's own message comes first, then the reason the library did not load, then
// the reason the last attempt failed. The fixed text is left for an object that has no such reason
// stored.
std::string TPostGre::errorMessage() {
  if (conn_) return pqText(lib_->PQerrorMessage(conn_));
  if (!library()) return PqLibrary::loadError();
  return connectError_.empty() ? kNoConnection : connectError_;
}

bool TPostGre::inTransaction() {
  const int state = conn_ ? lib_->PQtransactionStatus(conn_) : 0;
  // A block that has failed still counts, as it stays open until it is rolled back. Without a
  // connection the state is 0, idle.
  return state == kTransInTrans || state == kTransInError;
}

int TPostGre::backendPID() { return conn_ ? lib_->PQbackendPID(conn_) : 0; }
int TPostGre::protocolVersion() { return conn_ ? lib_->PQprotocolVersion(conn_) : 0; }
int TPostGre::serverVersion() { return conn_ ? lib_->PQserverVersion(conn_) : 0; }

// ---------------------------------------------------------------- large objects

// Runs one large-object call under the busy flag; `failed` when there is no
// connection or another call holds the flag.
template <typename Call>
auto TPostGre::loCall(Call call, decltype(call()) failed) {
  // The order matters: the flag is tried only when there is a connection, as this early return
  // does not release it.
  if (!conn_ || !takeBusyFlag()) return failed;
  auto result = call();
  releaseBusyFlag();
  return result;
}

LoDescriptor TPostGre::LoOpen(Oid oid) {
  // A descriptor is valid only within the transaction that opened it, so the caller needs one open
  // around the whole use.
  int fd = loCall([&] { return lib_->lo_open(conn_, oid, kInvRead | kInvWrite); }, -1);
  // 0 is a valid descriptor; only a negative number means failure.
  return {fd >= 0, fd};
}

int TPostGre::LoClose(int fd) {
  return loCall([&] { return lib_->lo_close(conn_, fd); }, -1);
}

// Reads the whole object wherever the descriptor stood, and leaves it behind the last byte read.
// An empty object and a failed read both give an empty string.
std::string TPostGre::LoRead(int fd) {
  return loCall(
      [&] {
        // Seeking to the end returns the size; the second seek goes back to the start before
        // reading.
        int size = lib_->lo_lseek(conn_, fd, 0, SEEK_END);
        if (size <= 0 || lib_->lo_lseek(conn_, fd, 0, SEEK_SET) != 0) return std::string();
        std::string data(static_cast<std::size_t>(size), ' ');
        std::size_t done = 0;
        // One lo_read may return fewer bytes than asked for, so reading goes on behind what has
        // already arrived.
        while (done < data.size()) {
          int n = lib_->lo_read(conn_, fd, data.data() + done, data.size() - done);
          if (n < 0) return std::string();
          // The object ended earlier than measured; what was read is kept and the string is cut to
          // it below.
          if (n == 0) break;
          done += static_cast<std::size_t>(n);
        }
        data.resize(done);
        return data;
      },
      std::string());
}

bool TPostGre::LoWrite(int fd, const std::string& data) {
  // Nothing to write is answered with false, without asking the server.
  if (data.empty()) return false;
  return loCall([&] { return lib_->lo_write(conn_, fd, data.data(), data.size()) > 0; }, false);
}

int TPostGre::LoSeek(int fd, int offset, int whence) {
  return loCall([&] { return lib_->lo_lseek(conn_, fd, offset, whence); }, -1);
}

Oid TPostGre::LoCreat() {
  // 0 is never the id of an object, so it can stand for failure here, in LoCreate and in LoImport.
  return loCall([&] { return lib_->lo_creat(conn_, kInvRead | kInvWrite); }, Oid{0});
}

Oid TPostGre::LoCreate(Oid oid) {
  // With `oid` 0 the server picks a free id; any other id must not be in use yet.
  return loCall([&] { return lib_->lo_create(conn_, oid); }, Oid{0});
}

int TPostGre::LoTell(int fd) {
  return loCall([&] { return lib_->lo_tell(conn_, fd); }, -1);
}

int TPostGre::LoTruncate(int fd, int length) {
  // Turned away before the cast, which would make a huge unsigned length out of -1.
  if (length < 0) return -1;
  return loCall([&] { return lib_->lo_truncate(conn_, fd, static_cast<std::size_t>(length)); }, -1);
}

int TPostGre::LoUnLink(Oid oid) {
  return loCall([&] { return lib_->lo_unlink(conn_, oid); }, -1);
}

Oid TPostGre::LoImport(const std::string& file) {
  // The path is opened by the client library, so it names a file on this machine, not on the
  // server; the same goes for LoExport.
  return loCall([&] { return lib_->lo_import(conn_, file.c_str()); }, Oid{0});
}

int TPostGre::LoExport(Oid oid, const std::string& file) {
  return loCall([&] { return lib_->lo_export(conn_, oid, file.c_str()); }, -1);
}

}  // namespace sqlgate
