/*
 * Runs RemoveReleasedObjects against a file store and a two-table schema on each engine. It checks
 * which queued objects go, that the whole queue empties, and that a second run removes nothing.
 * `pictures.image_url` is an address column and `note` is not, so only the first is searched for
 * names.
 */
#include "storage/released_objects.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/testing/temp_directory.h"
#include "db/testing/test_database.h"
#include "storage/file_object_store.h"

namespace lumeric::storage {
namespace {

// The public path up to a file name: the marker, the planner-images bucket and the "u" folder.
constexpr char kObjects[] = "/storage/v1/object/public/planner-images/u/";

class ReleasedObjectsTest : public ::testing::TestWithParam<db::Engine> {
 protected:
  // The two tables are created directly rather than by migration. `created_at` is text, so the
  // ISO-style dates inserted below order the queue.
  void SetUp() override {
    auto created = db::testing::TestDatabase::Create(GetParam());
    ASSERT_TRUE(created.ok()) << created.error().message();
    if (!created->has_value()) GTEST_SKIP() << "LUMERIC_TEST_PG_URL is not set";
    database_.emplace(std::move(created->value()));
    Run("CREATE TABLE storage_released_objects (id text PRIMARY KEY, address text, created_at "
        "text)");
    Run("CREATE TABLE pictures (id text PRIMARY KEY, image_url text, note text)");
  }

  // Each statement commits in its own write transaction. A failure is reported with EXPECT and
  // does not stop the test, and the rows of a query are returned.
  db::SqlRows Run(const std::string& sql) {
    db::SqlRows rows;
    const auto committed =
        database_->database().InTransaction(db::TxMode::kWrite, [&](db::Transaction& tx) {
          auto ran = tx.Execute(sql, {});
          EXPECT_TRUE(ran.ok()) << sql << ": " << (ran.ok() ? "" : ran.error().message);
          if (ran.ok()) rows = *ran;
          return ran.ok();
        });
    EXPECT_TRUE(committed.ok());
    return rows;
  }

  std::optional<db::testing::TestDatabase> database_;
};

// Case b stays because the search looks for the public path from the marker on, and
// "elsewhere…b.png?t=1" contains it. Case c goes because `note` is not searched. Case d goes
// because ".../u/dd.png" does not contain ".../u/d.png".
TEST_P(ReleasedObjectsTest, RemovesWhatNoAddressColumnNamesAndEmptiesTheQueue) {
  test_support::TempDirectory root;
  FileObjectStore objects(root.path());
  struct Case {
    const char* name;
    std::string released;                    // the queued address
    std::optional<std::string> still_named;  // an address column's value naming the object
    std::optional<std::string> in_a_note;    // a value of a column that holds no addresses
    bool removed;
  };
  // The two origins differ only in port, so matching must ignore the origin.
  const std::string here = std::string("http://127.0.0.1:5000") + kObjects;
  const std::string elsewhere = std::string("http://127.0.0.1:6000") + kObjects;
  const std::vector<Case> cases = {
      {"named by nothing", here + "a.png", std::nullopt, std::nullopt, true},
      {"still named, from another port and with a query", here + "b.png", elsewhere + "b.png?t=1",
       std::nullopt, false},
      {"named only in a text that is no address", here + "c.png", std::nullopt, here + "c.png",
       true},
      {"a longer name holding it is another object", here + "d.png", here + "dd.png", std::nullopt,
       true},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // Keeps the text from "u/" on, so "…/u/a.png" gives "u/a.png".
    const std::string path = c.released.substr(c.released.rfind("/u/") + 1);
    const StoredObject object{.info = {.id = "x", .owner_id = "u", .content_type = "image/png"},
                              .bytes = "png"};
    ASSERT_TRUE(objects.Put("planner-images", path, object, WriteMode::kCreate).ok());
    // Dates rise with the case index, so the queue lists the cases in order, and q9 comes last.
    Run("INSERT INTO storage_released_objects VALUES ('q" + std::to_string(i) + "', '" +
        c.released + "', '2026-01-0" + std::to_string(i + 1) + "')");
    // Each case gets one pictures row, with NULL where it names nothing.
    Run("INSERT INTO pictures VALUES ('p" + std::to_string(i) + "', " +
        (c.still_named ? "'" + *c.still_named + "'" : "NULL") + ", " +
        (c.in_a_note ? "'" + *c.in_a_note + "'" : "NULL") + ")");
  }
  // This address has no storage marker, so ObjectOfAddress yields nothing and the object store is
  // never asked about it. It must still leave the queue.
  Run("INSERT INTO storage_released_objects VALUES ('q9', 'https://example.test/x.png', "
      "'2026-01-09')");
  const schema::Catalogue catalogue({schema::Table{
      .name = "pictures", .columns = {{.name = "id"}, {.name = "image_url"}, {.name = "note"}}}});

  Result<int64_t> removed = RemoveReleasedObjects(database_->database(), objects, catalogue);
  ASSERT_TRUE(removed.ok()) << removed.error().message();
  // Three objects go, those of cases a, c and d. Case b is still named, and q9 names no object of
  // ours.
  EXPECT_EQ(*removed, 3);
  for (const Case& c : cases) {
    const std::string path = c.released.substr(c.released.rfind("/u/") + 1);
    // A failed Get means the object went; it must match `removed` case by case.
    EXPECT_EQ(!objects.Get("planner-images", path).ok(), c.removed) << c.name;
  }
  // The queue is empty, including the still-named b and the foreign q9.
  EXPECT_TRUE(Run("SELECT id FROM storage_released_objects").rows.empty());

  // The queue is empty, so a second run removes nothing and returns 0.
  Result<int64_t> again = RemoveReleasedObjects(database_->database(), objects, catalogue);
  ASSERT_TRUE(again.ok()) << again.error().message();
  EXPECT_EQ(*again, 0);
}

// Runs on both engines; PostgreSQL is skipped when its test URL is not set.
INSTANTIATE_TEST_SUITE_P(Engines, ReleasedObjectsTest,
                         ::testing::ValuesIn(db::testing::kBothEngines),
                         [](const auto& info) { return db::testing::EngineName(info.param); });

}  // namespace
}  // namespace lumeric::storage
