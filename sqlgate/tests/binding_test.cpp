// Loading the client library and binding its entries by name.
#include <gtest/gtest.h>

#include <postgresql/libpq-fe.h>

#include <type_traits>

#include "sqlgate/libpq_binding.h"
#include "sqlgate/tpostgre.h"

namespace sqlgate {
namespace {

// The table's pointer types are those of the library's own prototypes (the
// ones without enumerations, which the table carries as int).
#define SAME_TYPE(entry) static_assert(std::is_same_v<decltype(PqLibrary::entry), decltype(&::entry)>, #entry)
SAME_TYPE(PQconnectdbParams);
SAME_TYPE(PQsetdbLogin);
SAME_TYPE(PQfinish);
SAME_TYPE(PQerrorMessage);
SAME_TYPE(PQexec);
SAME_TYPE(PQexecParams);
SAME_TYPE(PQgetvalue);
SAME_TYPE(PQftype);
SAME_TYPE(PQcmdStatus);
SAME_TYPE(PQescapeString);
SAME_TYPE(PQescapeByteaConn);
SAME_TYPE(PQescapeBytea);
SAME_TYPE(PQunescapeBytea);
SAME_TYPE(PQtrace);
SAME_TYPE(lo_open);
SAME_TYPE(lo_read);
SAME_TYPE(lo_write);
SAME_TYPE(lo_lseek);
SAME_TYPE(lo_creat);
SAME_TYPE(lo_truncate);
SAME_TYPE(lo_export);
#undef SAME_TYPE

TEST(PqLibrary, LoadsTheClientLibraryOnce) {
  ASSERT_NE(PqLibrary::process(), nullptr) << PqLibrary::loadError();
  EXPECT_EQ(PqLibrary::process(), PqLibrary::process());
  EXPECT_TRUE(PqLibrary::loadError().empty());
}

TEST(PqLibrary, MissingLibraryOrEntryIsAnErrorNotACrash) {
  std::string error;
  EXPECT_EQ(PqLibrary::open("libpq-missing.so.5", error), nullptr);
  EXPECT_NE(error.find("libpq-missing.so.5"), std::string::npos) << error;

  // A library without the entries: the first missing name is reported.
  EXPECT_EQ(PqLibrary::open("libc.so.6", error), nullptr);
  EXPECT_EQ(error, "Klijentska biblioteka baze libc.so.6 nema funkciju PQconnectdb");
}

TEST(PqLibrary, EscapingWithoutAConnection) {
  TPostGre pg;  // never connected
  EXPECT_EQ(pg.escapeString("O'Brien"), "O''Brien");
  std::string bytes("\0'A", 3);
  EXPECT_FALSE(pg.escapeBytea(bytes).empty());
  EXPECT_EQ(pg.escapeByteaConn(bytes), "");  // needs a connection
  // Unescaping reads the server's output form of binary data.
  EXPECT_EQ(pg.unescapeBytea("\\x002741"), bytes);
}

}  // namespace
}  // namespace sqlgate
