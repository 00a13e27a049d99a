/*
 * Runs the same ObjectStore tests against three stores: files in a temporary directory, and the
 * database store on SQLite and on PostgreSQL. The PostgreSQL instances are skipped when no test
 * database URL is set. Each test gets a fresh store from SetUp, so no test sees another's objects.
 * One further test, outside the fixture, checks that the file store leaves only object files on
 * disk.
 */
#include "storage/object_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/testing/temp_directory.h"
#include "db/testing/test_database.h"
#include "schema/migrations.h"
#include "storage/database_object_store.h"
#include "storage/file_object_store.h"
#include "store/ids.h"

namespace lumeric::storage {
namespace {

using namespace std::string_literals;

// The parameter of the suite; StoreName turns each kind into the suffix of its test names.
enum class StoreKind { kFiles, kSqliteTable, kPostgresTable };

// The names must be letters, digits or underscores for gtest to accept them. The final "?" only
// covers a value outside the enum.
std::string StoreName(StoreKind kind) {
  switch (kind) {
    case StoreKind::kFiles:
      return "Files";
    case StoreKind::kSqliteTable:
      return "SqliteTable";
    case StoreKind::kPostgresTable:
      return "PostgresTable";
  }
  return "?";
}

// Each call makes a fresh uuid, so two objects never share an id. `size` is left at 0 because the
// store fills it in, and the tests check it against the byte count.
StoredObject Object(std::string bytes) {
  return StoredObject{.info = {.id = store::NewUuid(),
                               .owner_id = "11111111-1111-4111-8111-111111111111",
                               .content_type = "image/png",
                               .cache_max_age_seconds = 3600,
                               .created_at_millis = 1700000000123},
                      .bytes = std::move(bytes)};
}

// Every test runs on each store: files in a temporary data directory, and the table on both
// engines.
class ObjectStoreTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  // The file store works in the fixture's own temporary directory. The database kinds build a test
  // database of the chosen engine and migrate it before any store is built on it.
  void SetUp() override {
    if (GetParam() == StoreKind::kFiles) {
      store_ = std::make_unique<FileObjectStore>(directory_.path() / "objects");
      return;
    }
    const db::Engine engine =
        GetParam() == StoreKind::kSqliteTable ? db::Engine::kSqlite : db::Engine::kPostgres;
    auto created = db::testing::TestDatabase::Create(engine);
    ASSERT_TRUE(created.ok()) << created.error().message();
    // An empty optional means the engine has no test database; GTEST_SKIP in SetUp skips the test
    // body too.
    if (!created->has_value()) GTEST_SKIP() << "LUMERIC_TEST_PG_URL is not set";
    database_.emplace(std::move(created->value()));
    const Status migrated = schema::Migrate(database_->database());
    ASSERT_TRUE(migrated.ok()) << migrated.message();
    store_ = std::make_unique<DatabaseObjectStore>(database_->database());
  }

  // Folds an error into "<message>", so a failed read shows its message in the EXPECT_EQ that
  // compares the bytes.
  std::string Bytes(std::string_view bucket, std::string_view path) {
    auto object = store_->Get(bucket, path);
    return object.ok() ? object->bytes : "<" + object.error().message() + ">";
  }

  test_support::TempDirectory directory_;
  std::optional<db::testing::TestDatabase> database_;
  // Members are destroyed in reverse order, so the store goes before the database and directory it
  // uses.
  std::unique_ptr<ObjectStore> store_;
};

// The bytes hold a NUL (kept by the `s` suffix), CR, LF and text that looks like JSON, so the
// store must keep raw bytes. Every fact must round-trip, and size is the store's count. A second
// Remove succeeds but returns nullopt.
TEST_P(ObjectStoreTest, StoresReadsAndRemovesAnObject) {
  const std::string bytes = "\x89PNG\r\n\x1a\n\0\n{\"path\":\"x\"}\n"s;
  const StoredObject object = Object(bytes);
  ASSERT_TRUE(store_->Put("avatars", "u1/1.png", object, WriteMode::kCreate).ok());

  auto read = store_->Get("avatars", "u1/1.png");
  ASSERT_TRUE(read.ok()) << read.error().message();
  EXPECT_EQ(read->bytes, bytes);
  EXPECT_EQ(read->info.id, object.info.id);
  EXPECT_EQ(read->info.owner_id, "11111111-1111-4111-8111-111111111111");
  EXPECT_EQ(read->info.content_type, "image/png");
  EXPECT_EQ(read->info.cache_max_age_seconds, 3600);
  EXPECT_EQ(read->info.created_at_millis, 1700000000123);
  EXPECT_EQ(read->info.size, static_cast<int64_t>(bytes.size()));

  auto removed = store_->Remove("avatars", "u1/1.png");
  ASSERT_TRUE(removed.ok()) << removed.error().message();
  ASSERT_TRUE(removed->has_value());
  EXPECT_EQ((*removed)->id, read->info.id);
  EXPECT_EQ((*removed)->size, static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(store_->Get("avatars", "u1/1.png").error().code(), StatusCode::kNotFound);
  auto again = store_->Remove("avatars", "u1/1.png");
  ASSERT_TRUE(again.ok());
  EXPECT_FALSE(again->has_value());
}

// kCreate on a taken path gives kAlreadyExists and keeps "first". kReplace overwrites it, and on
// an empty path it creates.
TEST_P(ObjectStoreTest, CreatesWithoutOverwritingAndReplacesOnlyWhenAsked) {
  ASSERT_TRUE(store_->Put("avatars", "u1/1.png", Object("first"), WriteMode::kCreate).ok());
  const Status second = store_->Put("avatars", "u1/1.png", Object("second"), WriteMode::kCreate);
  EXPECT_EQ(second.code(), StatusCode::kAlreadyExists);
  EXPECT_EQ(Bytes("avatars", "u1/1.png"), "first");

  ASSERT_TRUE(store_->Put("avatars", "u1/1.png", Object("third"), WriteMode::kReplace).ok());
  EXPECT_EQ(Bytes("avatars", "u1/1.png"), "third");
  ASSERT_TRUE(store_->Put("avatars", "u1/2.png", Object("fresh"), WriteMode::kReplace).ok());
  EXPECT_EQ(Bytes("avatars", "u1/2.png"), "fresh");
}

// Paths that differ only in case, one path in two buckets, and a path that extends another
// object's path must all stay apart. "u1" is only a prefix of objects, so reading it must give
// kNotFound.
TEST_P(ObjectStoreTest, KeepsPathsAndBucketsApart) {
  const std::vector<std::pair<std::string, std::string>> addresses = {
      {"avatars", "u1/A.png"},       {"avatars", "u1/a.png"},     {"planner-images", "u1/a.png"},
      {"avatars", "u1/a.png/b.png"}, {"avatars", "u1/été 1.png"},
  };
  for (const auto& [bucket, path] : addresses) {
    ASSERT_TRUE(store_->Put(bucket, path, Object(bucket + ":" + path), WriteMode::kCreate).ok())
        << bucket << "/" << path;
  }
  for (const auto& [bucket, path] : addresses) {
    EXPECT_EQ(Bytes(bucket, path), bucket + ":" + path);
  }
  EXPECT_EQ(store_->Get("avatars", "u1").error().code(), StatusCode::kNotFound);
}

// Eight threads share one store and race kCreate on one path. Exactly one must win and every other
// must get kAlreadyExists; any other error counts as neither, so the counts fail. The bytes left
// must be one racer's whole value.
TEST_P(ObjectStoreTest, OneOfRacingCreatesWins) {
  constexpr int kRacers = 8;
  std::atomic<int> winners = 0, losers = 0;
  std::vector<std::thread> racers;
  for (int i = 0; i < kRacers; ++i) {
    // `i` is copied into each thread; the store is shared by reference.
    racers.emplace_back([&, i] {
      const Status put = store_->Put("avatars", "u1/race.png", Object("racer " + std::to_string(i)),
                                     WriteMode::kCreate);
      if (put.ok()) {
        ++winners;
      } else if (put.code() == StatusCode::kAlreadyExists) {
        ++losers;
      }
    });
  }
  for (auto& racer : racers) racer.join();
  EXPECT_EQ(winners, 1);
  EXPECT_EQ(losers, kRacers - 1);
  EXPECT_TRUE(Bytes("avatars", "u1/race.png").starts_with("racer "));
}

// The third argument names the instances by StoreName, such as ".../Files".
INSTANTIATE_TEST_SUITE_P(Stores, ObjectStoreTest,
                         ::testing::Values(StoreKind::kFiles, StoreKind::kSqliteTable,
                                           StoreKind::kPostgresTable),
                         [](const auto& info) { return StoreName(info.param); });

// The file store leaves nothing behind but the objects themselves: no temporary file survives a
// refused create or a replace.
TEST(FileObjectStoreTest, LeavesNoTemporaryFiles) {
  // A create, a refused create and a replace at one path must leave exactly one regular file under
  // the objects directory.
  test_support::TempDirectory directory;
  FileObjectStore store(directory.path() / "objects");
  ASSERT_TRUE(store.Put("avatars", "u1/1.png", Object("a"), WriteMode::kCreate).ok());
  ASSERT_FALSE(store.Put("avatars", "u1/1.png", Object("b"), WriteMode::kCreate).ok());
  ASSERT_TRUE(store.Put("avatars", "u1/1.png", Object("c"), WriteMode::kReplace).ok());
  int files = 0;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(directory.path() / "objects")) {
    // Directories are walked but not counted; the bool adds 0 or 1.
    files += entry.is_regular_file();
  }
  EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace lumeric::storage
