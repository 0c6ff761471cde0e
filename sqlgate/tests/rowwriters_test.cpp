// PGAPPEND, PGUPDATE and PGDELETE: their statement texts, the table check and
// round trips against the test cluster.
#include "sqlgate/rowwriters.h"

#include <gtest/gtest.h>

#include "scratch_schema.h"

namespace sqlgate {
namespace {

using didizev::Array;
using didizev::Names;
using didizev::Value;
using testing::ScratchTest;

TEST(RowWriterStatements, TextsAreExact) {
  struct Case {
    std::string built, expected;
  };
  const Case cases[] = {
      {appendStatement("t", {"sifra", "naziv"}, {5, "Kafa"}),
       "insert into t (sifra,naziv)\r\nvalues (5,'Kafa') returning oid;"},
      // Quotes doubled, nil as NULL, a value missing for a name as NULL too.
      {appendStatement("t", {"a", "b", "c"}, {"Mc'Donald", Value()}),
       "insert into t (a,b,c)\r\nvalues ('Mc''Donald',NULL,NULL) returning oid;"},
      {updateStatement("kasa_stav", 812, {"kol", "cena"}, {2, 150}),
       "update kasa_stav set kol = 2,cena = 150\r\nwhere oid=812;"},
      {updateStatement("t", 7, {"naziv"}, {"Čaj"}), "update t set naziv = 'Čaj'\r\nwhere oid=7;"},
      {updateStatement("t", 5, {}, {}), "update t set where oid=5;"},
      {deleteStatement("kasa_stav", 812), "delete from kasa_stav where oid=812;"},
      // The table's name stands for the inserted row inside the query.
      {appendReadStatement("t", {"sifra", "naziv"}, {5, "Mc'Donald"}, "select * from t where sifra=5;"),
       "with t as (insert into t (sifra,naziv)\r\nvalues (5,'Mc''Donald') returning *)\r\n"
       "select * from t where sifra=5;"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.built, c.expected);
}

TEST(RowWriterStatements, OnlyListedOrQualifiedTablesAreWritable) {
  TPostGre conn;
  conn.Tables = {{"public", "artikli"}};
  EXPECT_TRUE(knownTable(conn, "artikli"));
  EXPECT_FALSE(knownTable(conn, "Artikli"));  // case-sensitive
  EXPECT_FALSE(knownTable(conn, "artikl"));   // whole name
  EXPECT_FALSE(knownTable(conn, "public"));   // the schema element is not a table
  EXPECT_TRUE(knownTable(conn, "public.anything"));
}

TEST_F(ScratchTest, WritersRoundTripByRowId) {
  MakeTable("artikli", "sifra int4, naziv varchar(30)");
  const std::int64_t first = PGAPPEND(pg, "artikli", {"sifra", "naziv"}, {5, "Kafa"});
  const std::int64_t second = PGAPPEND(nullptr, "artikli", {"sifra", "naziv"}, {6, "Čaj"});  // oPg
  ASSERT_GT(first, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(Scalar("select naziv from artikli where oid=" + std::to_string(second)), "Čaj");

  EXPECT_TRUE(PGUPDATE(pg, "artikli", first, {"naziv", "sifra"}, {"Espreso", 7}));
  EXPECT_EQ(Scalar("select sifra || naziv from artikli where oid=" + std::to_string(first)), "7Espreso");
  EXPECT_TRUE(PGUPDATE(pg, "artikli", 999999, {"sifra"}, {1}));  // no such row: still a success

  EXPECT_TRUE(PGDELETE(pg, "artikli", first));
  EXPECT_EQ(Scalar("select count(*) from artikli"), "1");
  EXPECT_TRUE(PGDELETE(pg, schema + ".artikli", second));  // a qualified name is not looked up
  EXPECT_EQ(Scalar("select count(*) from artikli"), "0");
  EXPECT_TRUE(boxes.errors.empty());
  EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(ScratchTest, RefusedTableNameSendsNothing) {
  MakeTable("artikli", "sifra int4");
  // Were the statement sent, the server would fold Artikli to artikli.
  EXPECT_EQ(PGAPPEND(pg, "Artikli", {"sifra"}, {5}), 0);
  EXPECT_FALSE(PGUPDATE(pg, "Artikli", 1, {"sifra"}, {5}));
  EXPECT_FALSE(PGDELETE(pg, "Artikli", 1));
  using Box = std::pair<std::string, std::string>;
  EXPECT_EQ(msgs.boxes, (std::vector<Box>{{"Operacija.Append\r\nTabela 'Artikli' nepostoji.", "Greska"},
                                          {"Operacija.Update\r\nTabela 'Artikli' nepostoji.", "Greska"},
                                          {"Operacija.Delete\r\nTabela 'Artikli' nepostoji.", "Greska"}}));
  EXPECT_EQ(Scalar("select count(*) from artikli"), "0");
}

TEST_F(ScratchTest, ServerRefusalsAreFailures) {
  MakeTable("artikli", "sifra int4");
  ASSERT_TRUE(pg->exec("create table bez_id (sifra int4);"));
  pg->Tables.push_back({schema, "bez_id"});

  EXPECT_EQ(PGAPPEND(pg, "artikli", {"nema"}, {1}), 0);
  EXPECT_FALSE(PGUPDATE(pg, "artikli", 1, {"nema"}, {1}));
  EXPECT_FALSE(PGUPDATE(pg, "artikli", 1, {}, {}));
  EXPECT_FALSE(PGDELETE(pg, "bez_id", 1));
  // A table without row ids gives no id, and keeps no row that could not be
  // addressed afterwards.
  EXPECT_EQ(PGAPPEND(pg, "bez_id", {"sifra"}, {1}), 0);
  EXPECT_EQ(Scalar("select count(*) from bez_id"), "0");
  EXPECT_EQ(boxes.errors.size(), 5u);
}

}  // namespace
}  // namespace sqlgate
