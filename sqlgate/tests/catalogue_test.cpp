// The type table and the table lists of schemas.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "pg_fixture.h"
#include "sqlgate/literals.h"

namespace sqlgate {
namespace {

using testing::PgTest;

class CatalogueTest : public PgTest {
 protected:
  // A schema of this test process's own, with the tables b and a.
  void SetUp() override {
    PgTest::SetUp();
    schema = "kat_" + std::to_string(getpid());
    ASSERT_TRUE(PGEXEC(pg, "create schema " + schema + "; create table " + schema + ".b (x int); create table " +
                               schema + ".a (x int);"));
  }
  void TearDown() override {
    PGEXEC(pg, "set client_min_messages to warning;");
    PGEXEC(pg, "drop schema if exists " + schema + " cascade;");
    PGEXEC(pg, "drop schema if exists " + schema + "_z cascade;");
    PGEXEC(pg, "drop schema if exists \"" + schema + "_Novo\"\"\" cascade;");
    PgTest::TearDown();
  }
  std::string schema;
};

TEST_F(PgTest, TypeTableHoldsItsTagsInOidOrder) {
  ASSERT_EQ(pg->Types.size(), 17u);
  EXPECT_TRUE(std::is_sorted(pg->Types.begin(), pg->Types.end()));
  EXPECT_NE(std::find(pg->Types.begin(), pg->Types.end(), std::make_pair(Oid{23}, std::string("_int4"))),
            pg->Types.end());
  EXPECT_NE(std::find(pg->Types.begin(), pg->Types.end(), std::make_pair(Oid{1114}, std::string("_timestamp"))),
            pg->Types.end());
  EXPECT_NE(std::find(pg->Types.begin(), pg->Types.end(), std::make_pair(Oid{1184}, std::string("_timestamptz"))),
            pg->Types.end());
  // A new connect starts the catalogues afresh.
  ASSERT_TRUE(pg->connect(builtInConnParams()));
  EXPECT_TRUE(pg->Types.empty());
}

TEST_F(CatalogueTest, SchemaTablesAreAddedInNameOrderAndRemoved) {
  pg->Tables = {{"root", "r1"}};
  EXPECT_TRUE(PGSCHEMAADD(pg, schema));
  EXPECT_EQ(pg->Tables, (TableList{{"root", "r1"}, {schema, "a"}, {schema, "b"}}));
  EXPECT_TRUE(PGSCHEMAADD(pg, schema));  // appended again
  EXPECT_EQ(pg->Tables.size(), 5u);

  EXPECT_FALSE(PGSCHEMAADD(pg, "nema_seme"));
  EXPECT_EQ(pg->Tables.size(), 5u);

  EXPECT_TRUE(PGSCHEMAREMOVE(pg, schema));
  EXPECT_EQ(pg->Tables, (TableList{{"root", "r1"}}));
  EXPECT_TRUE(PGSCHEMAREMOVE(pg, "nema_seme"));
  EXPECT_TRUE(boxes.messages.empty());
}

// Several schemas in one statement give what one call per schema gives, in
// the order the schemas are named.
TEST_F(CatalogueTest, SeveralSchemasAreAddedInOneStatementInTheirGivenOrder) {
  const std::string other = schema + "_z";
  ASSERT_TRUE(PGEXEC(pg, "create schema " + other + "; create table " + other + ".c (x int);"));
  const std::vector<std::string> schemas = {other, "nema'seme", schema};  // a quote stays in its literal
  for (const std::string& s : schemas) PGSCHEMAADD(pg, s);
  const TableList oneByOne = pg->Tables;
  pg->Tables.clear();

  int statements = 0;
  auto old = setWaitPointer([&](bool busy) { statements += busy; });
  EXPECT_TRUE(PGSCHEMAADD(pg, schemas));
  setWaitPointer(old);
  EXPECT_EQ(statements, 1);
  EXPECT_EQ(pg->Tables, oneByOne);
  EXPECT_EQ(pg->Tables, (TableList{{other, "c"}, {schema, "a"}, {schema, "b"}}));
  EXPECT_FALSE(PGSCHEMAADD(pg, std::vector<std::string>{"nema_seme"}));
}

TEST_F(CatalogueTest, SchemaIsCreatedWhenMissing) {
  int statements = 0;
  auto old = setWaitPointer([&](bool busy) { statements += busy; });
  EXPECT_FALSE(PGSCHEMA(pg, ""));
  EXPECT_EQ(statements, 0);  // nothing reached the server
  ASSERT_EQ(boxes.messages.size(), 1u);
  EXPECT_EQ(boxes.messages[0].first, "Naziv seme nije zadat !");

  EXPECT_TRUE(PGSCHEMA(pg, schema));
  EXPECT_EQ(statements, 1);  // existing: only looked up

  // A name that needs quoting is created under exactly that name.
  std::string odd = schema + "_Novo\"";
  EXPECT_TRUE(PGSCHEMA(pg, odd));
  std::string lookup = "select count(*) from pg_namespace where nspname=Var1;";
  TOPGSET(lookup, {odd});
  EXPECT_EQ(PGGET(pg, lookup), didizev::Value(1));
  setWaitPointer(old);
  EXPECT_EQ(boxes.messages.size(), 1u);
  EXPECT_TRUE(boxes.errors.empty());
}

}  // namespace
}  // namespace sqlgate
