/*
 * Runs on both engines. It fills a pictures table whose three value columns each get the same
 * address, then checks which values were rewritten. Only the two address columns may change, and
 * only in rows that point at another loopback port's object path.
 */
#include "storage/loopback_addresses.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "db/testing/test_database.h"

namespace lumeric::storage {
namespace {

constexpr char kOrigin[] = "http://127.0.0.1:41001";

class LoopbackAddressesTest : public db::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) return;
    Run("CREATE TABLE pictures (id text PRIMARY KEY, cover_url text, image_url_2 text, note text)");
  }
};

TEST_P(LoopbackAddressesTest, OnlyObjectAddressesOfAnotherLoopbackPortInAddressColumnsMove) {
  struct Case {
    std::string before;
    std::string after_in_address_column;
  };
  const std::string object = "/storage/v1/object/public/book-covers/u/cover.png";
  // Only the first two values change: one has a different port, and one has a short port and a
  // query that must survive. The others are already on origin, on another host, outside the object
  // path, or use a hostname the pattern does not match.
  const std::vector<Case> cases = {
      {"http://127.0.0.1:36123" + object, kOrigin + object},
      {"http://127.0.0.1:5" + object + "?v=2", kOrigin + object + "?v=2"},
      {kOrigin + object, kOrigin + object},
      {"https://cdn.example.test" + object, "https://cdn.example.test" + object},
      {"http://127.0.0.1:36123/app/books", "http://127.0.0.1:36123/app/books"},
      {"http://localhost:36123" + object, "http://localhost:36123" + object},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string value = "'" + cases[i].before + "'";
    // The ids 0 to 5 are single digits, so ORDER BY id as text returns the rows in case order.
    Run("INSERT INTO pictures VALUES ('" + std::to_string(i) + "', " + value + ", " + value + ", " +
        value + ")");
  }
  // The catalogue is built by hand, so the repointing sees exactly these four columns.
  const schema::Catalogue catalogue({schema::Table{
      .name = "pictures",
      .columns = {
          {.name = "id"}, {.name = "cover_url"}, {.name = "image_url_2"}, {.name = "note"}}}});

  Result<int64_t> changed = RepointLoopbackObjectAddresses(db(), catalogue, kOrigin);
  ASSERT_TRUE(changed.ok()) << changed.error().message();
  EXPECT_EQ(*changed, 4);  // two rows, two address columns each

  const db::SqlRows rows = Run("SELECT id, cover_url, image_url_2, note FROM pictures ORDER BY id");
  ASSERT_EQ(rows.rows.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(rows.rows[i][1], cases[i].after_in_address_column) << cases[i].before;
    EXPECT_EQ(rows.rows[i][2], cases[i].after_in_address_column) << cases[i].before;
    EXPECT_EQ(rows.rows[i][3], cases[i].before) << "not an address column";
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, LoopbackAddressesTest,
                         ::testing::ValuesIn(db::testing::kBothEngines),
                         [](const auto& info) { return db::testing::EngineName(info.param); });

}  // namespace
}  // namespace lumeric::storage
