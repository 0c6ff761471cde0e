// Large objects, each call in its own transaction.
#include <gtest/gtest.h>

#include "pg_fixture.h"
#include "sqlgate/blob.h"

namespace sqlgate {
namespace {

using testing::PgTest;

class BlobTest : public PgTest {
 protected:
  // Large objects stay in the database after the session ends, so those a test made are deleted
  // here, also when an assertion stopped it early.
  void TearDown() override {
    for (Oid oid : made) PGBLOBDELETE(pg, oid);
    PgTest::TearDown();
  }
  Oid make() {
    Oid oid = PGBLOBNEW(pg);
    if (oid) made.push_back(oid);
    return oid;
  }
  std::vector<Oid> made;
};

TEST_F(BlobTest, WrittenBytesReadBackUnchanged) {
  Oid oid = make();
  ASSERT_GT(oid, 0u);
  EXPECT_EQ(PGBLOBREAD(pg, oid), "");  // new and empty

  // The length is given because the text holds zero bytes: 8 + 4 + 4 + 1 = 17.
  std::string picture("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff", 17);
  EXPECT_TRUE(PGBLOBWRITE(pg, oid, picture));
  EXPECT_EQ(PGBLOBREAD(pg, oid), picture);
  EXPECT_TRUE(boxes.errors.empty());
  EXPECT_FALSE(TPostGre::Busy());
}

// A write starts at the first byte and does not shorten the object, so four letters over ten
// digits leave the last six.
TEST_F(BlobTest, WritingOverKeepsTheTailUnlessEmptiedFirst) {
  Oid oid = make();
  ASSERT_TRUE(PGBLOBWRITE(pg, oid, "0123456789"));
  ASSERT_TRUE(PGBLOBWRITE(pg, oid, "abcd"));
  EXPECT_EQ(PGBLOBREAD(pg, oid), "abcd456789");

  EXPECT_TRUE(PGBLOBEMPTY(pg, oid));
  ASSERT_TRUE(PGBLOBWRITE(pg, oid, "abcd"));
  EXPECT_EQ(PGBLOBREAD(pg, oid), "abcd");
  EXPECT_FALSE(PGBLOBWRITE(pg, oid, ""));
}

TEST_F(BlobTest, AMissingObjectIsReportedNotCreated) {
  Oid oid = make();
  ASSERT_TRUE(PGBLOBDELETE(pg, oid));
  // Keeps TearDown from deleting the same oid again.
  made.clear();
  EXPECT_FALSE(PGBLOBDELETE(pg, oid));
  EXPECT_FALSE(PGBLOBEMPTY(pg, oid));
  EXPECT_EQ(PGBLOBREAD(pg, oid), "");
  EXPECT_FALSE(PGBLOBWRITE(pg, oid, "x"));
  // No row for the oid shows that the refused write did not create the object.
  EXPECT_EQ(PGGET(pg, "select count(*) from pg_largeobject_metadata where oid=" + std::to_string(oid) + ";"),
            didizev::Value(0));
}

}  // namespace
}  // namespace sqlgate
