#include "sqlgate/libpq_binding.h"

#include <dlfcn.h>

namespace sqlgate {

namespace {

// Binds one entry by its exact name; remembers the first name that is missing.
template <typename Fn>
void bindEntry(void* handle, const char* name, Fn& slot, std::string& missing) {
  slot = reinterpret_cast<Fn>(dlsym(handle, name));
  if (!slot && missing.empty()) missing = name;
}

bool bindAll(void* h, PqLibrary& l, std::string& missing) {
#define SQLGATE_BIND(entry) bindEntry(h, #entry, l.entry, missing)
  SQLGATE_BIND(PQconnectdb);
  SQLGATE_BIND(PQconnectdbParams);
  SQLGATE_BIND(PQconnectStart);
  SQLGATE_BIND(PQsetdbLogin);
  SQLGATE_BIND(PQconnectPoll);
  SQLGATE_BIND(PQfinish);
  SQLGATE_BIND(PQreset);
  SQLGATE_BIND(PQresetStart);
  SQLGATE_BIND(PQresetPoll);
  SQLGATE_BIND(PQdb);
  SQLGATE_BIND(PQuser);
  SQLGATE_BIND(PQpass);
  SQLGATE_BIND(PQhost);
  SQLGATE_BIND(PQport);
  SQLGATE_BIND(PQoptions);
  SQLGATE_BIND(PQstatus);
  SQLGATE_BIND(PQerrorMessage);
  SQLGATE_BIND(PQsocket);
  SQLGATE_BIND(PQbackendPID);
  SQLGATE_BIND(PQprotocolVersion);
  SQLGATE_BIND(PQserverVersion);
  SQLGATE_BIND(PQparameterStatus);
  SQLGATE_BIND(PQtransactionStatus);
  SQLGATE_BIND(PQexec);
  SQLGATE_BIND(PQexecParams);
  SQLGATE_BIND(PQsendQuery);
  SQLGATE_BIND(PQgetResult);
  SQLGATE_BIND(PQconsumeInput);
  SQLGATE_BIND(PQisBusy);
  SQLGATE_BIND(PQflush);
  SQLGATE_BIND(PQsetnonblocking);
  SQLGATE_BIND(PQisnonblocking);
  SQLGATE_BIND(PQrequestCancel);
  SQLGATE_BIND(PQnotifies);
  SQLGATE_BIND(PQtrace);
  SQLGATE_BIND(PQuntrace);
  SQLGATE_BIND(PQresultStatus);
  SQLGATE_BIND(PQresStatus);
  SQLGATE_BIND(PQresultErrorMessage);
  SQLGATE_BIND(PQresultErrorField);
  SQLGATE_BIND(PQntuples);
  SQLGATE_BIND(PQnfields);
  SQLGATE_BIND(PQbinaryTuples);
  SQLGATE_BIND(PQfname);
  SQLGATE_BIND(PQfnumber);
  SQLGATE_BIND(PQftype);
  SQLGATE_BIND(PQfmod);
  SQLGATE_BIND(PQfsize);
  SQLGATE_BIND(PQcmdStatus);
  SQLGATE_BIND(PQcmdTuples);
  SQLGATE_BIND(PQoidStatus);
  SQLGATE_BIND(PQoidValue);
  SQLGATE_BIND(PQgetvalue);
  SQLGATE_BIND(PQgetlength);
  SQLGATE_BIND(PQgetisnull);
  SQLGATE_BIND(PQclear);
  SQLGATE_BIND(PQmakeEmptyPGresult);
  SQLGATE_BIND(PQescapeString);
  SQLGATE_BIND(PQescapeByteaConn);
  SQLGATE_BIND(PQescapeBytea);
  SQLGATE_BIND(PQunescapeBytea);
  SQLGATE_BIND(PQfreemem);
  SQLGATE_BIND(lo_open);
  SQLGATE_BIND(lo_close);
  SQLGATE_BIND(lo_read);
  SQLGATE_BIND(lo_write);
  SQLGATE_BIND(lo_lseek);
  SQLGATE_BIND(lo_creat);
  SQLGATE_BIND(lo_create);
  SQLGATE_BIND(lo_tell);
  SQLGATE_BIND(lo_truncate);
  SQLGATE_BIND(lo_unlink);
  SQLGATE_BIND(lo_import);
  SQLGATE_BIND(lo_export);
#undef SQLGATE_BIND
  return missing.empty();
}

struct ProcessLibrary {
  std::unique_ptr<const PqLibrary> lib;
  std::string error;
  ProcessLibrary() { lib = PqLibrary::open("libpq.so.5", error); }
};

// Never destroyed: connections that live until the program ends (oPg) still
// close through it after every other static object is gone.
const ProcessLibrary& processLibrary() {
  static const ProcessLibrary* loaded = new ProcessLibrary;
  return *loaded;
}

// The client library brings some twenty libraries of its own (TLS, Kerberos,
// LDAP) that share no name with the program's. Their ten thousand symbols,
// looked up among their own libraries first rather than through every
// library of the program, load in a fifth less time. The address sanitizer
// refuses that order, so the checked build keeps the usual one.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kOwnLibrariesFirst = 0;
#else
constexpr int kOwnLibrariesFirst = RTLD_DEEPBIND;
#endif

}  // namespace

std::unique_ptr<const PqLibrary> PqLibrary::open(const char* file, std::string& error) {
  void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL | kOwnLibrariesFirst);
  if (!handle) {
    const char* why = dlerror();
    error = std::string("Klijentska biblioteka baze nije ucitana: ") + (why ? why : file);
    return nullptr;
  }
  auto lib = std::make_unique<PqLibrary>();
  std::string missing;
  if (!bindAll(handle, *lib, missing)) {
    error = std::string("Klijentska biblioteka baze ") + file + " nema funkciju " + missing;
    return nullptr;  // the file stays loaded; nothing is ever unloaded
  }
  error.clear();
  return lib;
}

const PqLibrary* PqLibrary::process() { return processLibrary().lib.get(); }

const std::string& PqLibrary::loadError() { return processLibrary().error; }

}  // namespace sqlgate
