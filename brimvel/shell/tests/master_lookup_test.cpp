// The master's version is looked up by the function of the program's own
// schema, whatever stands first on the search path: a function of the same
// name that someone put in an earlier schema is never asked.
#include "brimvel/shell/schemaversion.h"
#include "sqlgate/tests/pg_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace brimvel {
namespace {

class MasterLookup : public sqlgate::testing::PgTest {};

TEST_F(MasterLookup, AsksTheProgramsOwnFunctionWhateverTheSearchPath) {
  // Inside a transaction that is rolled back: no other test sees the twin.
  ASSERT_TRUE(pg->exec("begin;"));
  ASSERT_TRUE(pg->exec("set local search_path to public, root, funkcije;"));
  ASSERT_TRUE(pg->exec("create function public.master_verzija(veza text default null, out verzija integer, "
                       "out razlog text) language sql as $$ select " + std::to_string(kSchemaVersion) +
                       ", null::text $$;"));
  // A master no connection reaches: the real function gives the reason.
  const std::string refusal = MasterRefusalOnServer(pg, "host=/nonexistent dbname=nepostojeca_baza");
  pg->exec("rollback;");
  EXPECT_EQ(refusal.rfind(kMasterVersionUnknown, 0), 0u) << refusal;
  EXPECT_NE(refusal.find("/nonexistent"), std::string::npos) << refusal;
}

}  // namespace
}  // namespace brimvel
