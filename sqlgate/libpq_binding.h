// The PostgreSQL client library, loaded at run time.
//
// Internal to sqlgate: only the .cpp files of this folder include it. The
// connection and the result set call the library through the function table
// below; nothing else in the system calls libpq. The library is opened once per
// process with dlopen and never closed. Every entry point is bound by its exact
// name; a missing library or a missing entry leaves no table and an error text.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

// The library's own opaque handle types, under the library's own tag names, so
// that they are the same types its public header would declare.
struct pg_conn;
struct pg_result;

namespace sqlgate {

using Oid = unsigned int;
using PGconn = ::pg_conn;
using PGresult = ::pg_result;

// A notification record as the library lays it out (PQnotifies).
struct PqNotify {
  char* relname;
  int be_pid;
  char* extra;
  PqNotify* next;
};

// Values of the library's enumerations and flags that sqlgate uses.
inline constexpr int kConnectionOk = 0;             // CONNECTION_OK
inline constexpr int kPgresEmptyQuery = 0;          // PGRES_EMPTY_QUERY
inline constexpr int kPgresCommandOk = 1;           // PGRES_COMMAND_OK
inline constexpr int kPgresTuplesOk = 2;            // PGRES_TUPLES_OK
inline constexpr int kPgresBadResponse = 5;         // PGRES_BAD_RESPONSE
inline constexpr int kPgresNonfatalError = 6;       // PGRES_NONFATAL_ERROR
inline constexpr int kPgresFatalError = 7;          // PGRES_FATAL_ERROR
inline constexpr int kDiagSqlState = 'C';           // PG_DIAG_SQLSTATE
inline constexpr int kTransInTrans = 2;             // PQTRANS_INTRANS
inline constexpr int kTransInError = 3;             // PQTRANS_INERROR
inline constexpr int kInvRead = 0x40000;            // INV_READ
inline constexpr int kInvWrite = 0x20000;           // INV_WRITE

// One pointer per entry point, named after the entry. Enumerations of the
// library travel as int (same size and passing on every supported ABI).
struct PqLibrary {
  // Connection.
  PGconn* (*PQconnectdb)(const char*);
  PGconn* (*PQconnectdbParams)(const char* const*, const char* const*, int);
  PGconn* (*PQconnectStart)(const char*);
  PGconn* (*PQsetdbLogin)(const char*, const char*, const char*, const char*, const char*, const char*,
                          const char*);
  int (*PQconnectPoll)(PGconn*);
  void (*PQfinish)(PGconn*);
  void (*PQreset)(PGconn*);
  int (*PQresetStart)(PGconn*);
  int (*PQresetPoll)(PGconn*);
  char* (*PQdb)(const PGconn*);
  char* (*PQuser)(const PGconn*);
  char* (*PQpass)(const PGconn*);
  char* (*PQhost)(const PGconn*);
  char* (*PQport)(const PGconn*);
  char* (*PQoptions)(const PGconn*);
  int (*PQstatus)(const PGconn*);
  char* (*PQerrorMessage)(const PGconn*);
  int (*PQsocket)(const PGconn*);
  int (*PQbackendPID)(const PGconn*);
  int (*PQprotocolVersion)(const PGconn*);
  int (*PQserverVersion)(const PGconn*);
  const char* (*PQparameterStatus)(const PGconn*, const char*);
  int (*PQtransactionStatus)(const PGconn*);

  // Statements and asynchronous processing.
  PGresult* (*PQexec)(PGconn*, const char*);
  PGresult* (*PQexecParams)(PGconn*, const char*, int, const Oid*, const char* const*, const int*, const int*,
                            int);
  int (*PQsendQuery)(PGconn*, const char*);
  PGresult* (*PQgetResult)(PGconn*);
  int (*PQconsumeInput)(PGconn*);
  int (*PQisBusy)(PGconn*);
  int (*PQflush)(PGconn*);
  int (*PQsetnonblocking)(PGconn*, int);
  int (*PQisnonblocking)(const PGconn*);
  int (*PQrequestCancel)(PGconn*);
  PqNotify* (*PQnotifies)(PGconn*);
  void (*PQtrace)(PGconn*, FILE*);
  void (*PQuntrace)(PGconn*);

  // Results.
  int (*PQresultStatus)(const PGresult*);
  char* (*PQresStatus)(int);
  char* (*PQresultErrorMessage)(const PGresult*);
  char* (*PQresultErrorField)(const PGresult*, int);
  int (*PQntuples)(const PGresult*);
  int (*PQnfields)(const PGresult*);
  int (*PQbinaryTuples)(const PGresult*);
  char* (*PQfname)(const PGresult*, int);
  int (*PQfnumber)(const PGresult*, const char*);
  Oid (*PQftype)(const PGresult*, int);
  int (*PQfmod)(const PGresult*, int);
  int (*PQfsize)(const PGresult*, int);
  char* (*PQcmdStatus)(PGresult*);
  char* (*PQcmdTuples)(PGresult*);
  char* (*PQoidStatus)(const PGresult*);
  Oid (*PQoidValue)(const PGresult*);
  char* (*PQgetvalue)(const PGresult*, int, int);
  int (*PQgetlength)(const PGresult*, int, int);
  int (*PQgetisnull)(const PGresult*, int, int);
  void (*PQclear)(PGresult*);
  PGresult* (*PQmakeEmptyPGresult)(PGconn*, int);

  // Escaping and library-allocated memory.
  std::size_t (*PQescapeString)(char*, const char*, std::size_t);
  unsigned char* (*PQescapeByteaConn)(PGconn*, const unsigned char*, std::size_t, std::size_t*);
  unsigned char* (*PQescapeBytea)(const unsigned char*, std::size_t, std::size_t*);
  unsigned char* (*PQunescapeBytea)(const unsigned char*, std::size_t*);
  void (*PQfreemem)(void*);

  // Large objects.
  int (*lo_open)(PGconn*, Oid, int);
  int (*lo_close)(PGconn*, int);
  int (*lo_read)(PGconn*, int, char*, std::size_t);
  int (*lo_write)(PGconn*, int, const char*, std::size_t);
  int (*lo_lseek)(PGconn*, int, int, int);
  Oid (*lo_creat)(PGconn*, int);
  Oid (*lo_create)(PGconn*, Oid);
  int (*lo_tell)(PGconn*, int);
  int (*lo_truncate)(PGconn*, int, std::size_t);
  int (*lo_unlink)(PGconn*, Oid);
  Oid (*lo_import)(PGconn*, const char*);
  int (*lo_export)(PGconn*, Oid, const char*);

  // Opens the library file and binds every entry above. On failure returns
  // nullptr and puts the reason (the file or the missing entry) in `error`.
  // The file stays loaded for the life of the process.
  static std::unique_ptr<const PqLibrary> open(const char* file, std::string& error);

  // The process's client library, "libpq.so.5", opened on first use. Returns
  // nullptr when it cannot be loaded; `loadError()` then tells why.
  static const PqLibrary* process();
  static const std::string& loadError();
};

// Owns memory that the library allocated for the caller (PQfreemem).
struct PqFree {
  const PqLibrary* lib;
  void operator()(void* p) const {
    if (p) lib->PQfreemem(p);
  }
};
template <typename T>
using PqMemory = std::unique_ptr<T, PqFree>;

// The text at a pointer the library returned, copied as it stands; the empty
// text for a null pointer.
inline std::string pqText(const char* p) { return p ? std::string(p) : std::string(); }

}  // namespace sqlgate
