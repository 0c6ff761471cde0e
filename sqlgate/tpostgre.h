// TPostGre: one connection to a PostgreSQL server.
//
// The client library is loaded at run time (never named in this header), by
// the first connection that needs it. A connection runs statements through
// `exec`, which takes the process-wide busy flag, shows the wait pointer,
// wraps the server's answer in a TResult and shows failures in the error box
// (sqlgate/ui_hooks.h). It also carries two catalogues that the catalogue
// functions fill: the type table `Types`, from which every result set types
// its columns, and the table list `Tables`.
//
// Objects are held by shared pointer (`TPostGre::New()`); result sets keep a
// weak reference back to the connection that made them.
//
// Safe by construction:
// - connection parameters travel as keyword/value pairs, never glued into a
//   connection text;
// - every session is asked for client_encoding UTF8 and
//   standard_conforming_strings on (above any database or role setting); a
//   server that does not grant both is refused, since literals are quoted by
//   doubling quotes only;
// - `connect` on a connected object closes the old connection first, and after
//   `disconnect` no handle is kept: further calls fail cleanly;
// - a statement issued while another one is running (for example from inside
//   the error box of the first) is refused with status "BUSY" instead of
//   waiting for a flag that cannot change.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

namespace sqlgate {

struct PqLibrary;
class TResult;
class TPostGre;

using Oid = unsigned int;
using ConnRef = std::shared_ptr<TPostGre>;
using ResultRef = std::shared_ptr<TResult>;

// Connection parameters as keyword/value pairs ("host", "port", "dbname",
// "user", "password", ...). An empty value counts as not given.
using ConnParams = std::vector<std::pair<std::string, std::string>>;

// The system's own connection: host localhost, port 5432, database kasa, user
// dorak, each replaced by PGHOST, PGPORT, PGDATABASE or PGUSER when that is
// set. No password is built in: the client library takes it from PGPASSWORD
// or the password file.
ConnParams builtInConnParams();

// Type table: pairs of a base type's OID and the name of its array type
// ("_int4"); the name is the tag by which result sets type a column.
using TypeTable = std::vector<std::pair<Oid, std::string>>;
// Table list: pairs of a schema name and a table name.
using TableList = std::vector<std::pair<std::string, std::string>>;

// Status of the last `exec`.
struct PgError {
  std::string status;    // "PGRES_TUPLES_OK", "PGRES_FATAL_ERROR", "EXEC", "BUSY", ...
  std::string message;   // for a fatal error "FATAL_ERROR\r\n" and the server's message
  std::string sqlState;  // the server's five-character error code, when it gave one
};

// A notification that arrived from the server (LISTEN/NOTIFY).
struct Notification {
  std::string relname;
  int bePid = 0;
  std::string extra;
};

// A large object opened by `LoOpen`: `opened` tells success, `fd` is the
// descriptor (0 is a valid descriptor: the first one of a transaction).
struct LoDescriptor {
  bool opened = false;
  int fd = -1;
};

class TPostGre : public std::enable_shared_from_this<TPostGre> {
 public:
  static ConnRef New() { return std::make_shared<TPostGre>(); }

  // Loads the client library (once per process) and starts without a
  // connection. Prefer New(): result sets reach back to a shared connection.
  TPostGre();
  ~TPostGre();
  TPostGre(const TPostGre&) = delete;
  TPostGre& operator=(const TPostGre&) = delete;

  // ---- Members anyone may read and set.
  std::vector<int> Version;  // {major, minor, patch} of the server, read by connect
  TypeTable Types;           // filled by PGTYPES
  TableList Tables;          // filled by PGSCHEMAADD, rebuilt by PGSCHEMAREMOVE
  PgError LastError;         // status of the last exec
  ResultRef Result;          // result set of the last exec or execParams

  // ---- Members only the class sets.
  bool Connected() const { return connected_; }
  int Pid() const { return pid_; }               // server process, 0 before connect
  const std::string& Ip() const { return ip_; }  // client address as the server sees it
  // True when the client library is loaded; loads it when no connection has yet.
  bool LibraryLoaded();
  // True while a statement or large-object call of any connection runs.
  static bool Busy();

  // ---- Connecting.
  // Connects (closing a connection the object holds). On success reads
  // Version, Pid and Ip; Types and Tables always start empty again. A refused
  // connection shows nothing: errorMessage() then tells why. `meanwhile`, when
  // given, runs on the calling thread while another one loads the client
  // library and opens the session: the server's start of a session is time
  // the caller can spend on work that needs no database. An exception from
  // it comes out of connect, with no connection made.
  bool connect(const ConnParams& params, const std::function<void()>& meanwhile = {});
  bool setdbLogin(const std::string& host, const std::string& port, const std::string& options,
                  const std::string& tty, const std::string& dbName, const std::string& login,
                  const std::string& pwd);
  // Connects like `connect` without reading the server facts and without
  // touching Connected, Types and Tables.
  bool connectStart(const ConnParams& params);
  // Closes the connection; nothing when there is none.
  void disconnect();
  // Re-establishes the connection; on failure it is closed.
  bool reset();
  int connectPoll();
  int resetStart();
  int resetPoll();

  // ---- Statements.
  // Runs one statement. True for a successful status (everything except an
  // empty query, a bad response and a fatal error). Leaves LastError and
  // Result; shows the error box on failure when showError is true.
  bool exec(const std::string& sql, bool showError = true);
  // exec for a statement whose $1, $2 ... are given apart from its text
  // (nullopt is NULL): a value, a password say, is never part of the
  // statement, so neither the server's log of a failing one nor the error
  // box shows it.
  bool execBound(const std::string& sql, const std::vector<std::optional<std::string>>& values,
                 bool showError = true);
  // Runs a statement with text parameters ($1, $2 ...; nullopt is NULL). No
  // busy flag, wait pointer, LastError or box: true whenever a result came.
  bool execParams(const std::string& command, const std::vector<std::optional<std::string>>& values);

  bool setnonblocking(bool on);
  bool isnonblocking();
  bool sendQuery(const std::string& query);
  // The next result of an asynchronous query (a result set with no rows when
  // none is left); not stored in Result.
  ResultRef getResult();
  int consumeInput();
  bool isBusy();
  bool flush();
  int socket();
  bool requestCancel();
  void trace(FILE* stream);
  void untrace();
  std::optional<Notification> notify();
  ResultRef makeEmptyPGResult(int status);

  // ---- Escaping.
  // Text escaped for use inside an SQL string literal.
  std::string escapeString(const std::string& from);
  // Binary data escaped for use inside an SQL string literal.
  std::string escapeByteaConn(const std::string& from);
  std::string escapeBytea(const std::string& from);
  // The bytes of an escaped binary text.
  std::string unescapeBytea(const std::string& from);

  // ---- Connection facts.
  std::string db();
  std::string user();
  std::string pass();
  std::string host();
  std::string port();
  std::string options();
  int status();  // 0: connection OK
  // Whether the session is inside a transaction block the caller opened (one
  // a failed statement aborted too): a statement that needs its own
  // transaction then nests in it rather than commit the caller's work.
  bool inTransaction();
  std::string errorMessage();
  int backendPID();
  int protocolVersion();
  int serverVersion();

  // ---- Large objects (inside a transaction that the caller opens). Each
  // call takes the busy flag; while another call holds it the call fails.
  LoDescriptor LoOpen(Oid oid);
  int LoClose(int fd);
  // The whole content of the object, read from its start; "" on failure.
  std::string LoRead(int fd);
  // True when some bytes were written.
  bool LoWrite(int fd, const std::string& data);
  int LoSeek(int fd, int offset, int whence);
  Oid LoCreat();
  Oid LoCreate(Oid oid);
  int LoTell(int fd);
  int LoTruncate(int fd, int length);
  int LoUnLink(Oid oid);
  Oid LoImport(const std::string& file);
  int LoExport(Oid oid, const std::string& file);

 private:
  friend class TResult;
  bool library();
  // One statement through `call`, as exec describes.
  bool run(const std::function<::pg_result*()>& call, bool showError);
  bool connectBeside(const ConnParams& params, const std::function<void()>& meanwhile);
  bool adopt(::pg_conn* conn);
  bool sessionSettingsHeld(::pg_conn* conn) const;
  void readServerFacts();
  ResultRef wrap(::pg_result* res);
  void fail(std::string status, std::string message, bool showError);
  template <typename Call>
  auto loCall(Call call, decltype(call()) failed);

  const PqLibrary* lib_ = nullptr;
  ::pg_conn* conn_ = nullptr;
  bool connected_ = false;
  int pid_ = 0;
  std::string ip_;
  std::string connectError_;  // why the last connection attempt failed
};

// The process-wide connection. The program makes and connects it at start-up;
// every statement function given no connection uses it.
extern ConnRef oPg;

// The connection itself, or oPg when none is given.
inline const ConnRef& orDefault(const ConnRef& conn) { return conn ? conn : oPg; }

}  // namespace sqlgate
