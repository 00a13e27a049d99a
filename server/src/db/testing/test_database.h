// Test support: a fresh, empty database of either engine for one test (a SQLite file in its own
// temporary directory, or a PostgreSQL schema of its own in the cluster that LUMERIC_TEST_PG_URL
// names, dropped afterwards) and a fixture that runs one test body on both engines. Tests only.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "common/testing/temp_directory.h"
#include "db/database.h"

namespace lumeric::db::testing {

inline constexpr Engine kBothEngines[] = {Engine::kSqlite, Engine::kPostgres};

// "Sqlite" / "Postgres", for parameterised test names.
std::string EngineName(Engine engine);

class TestDatabase {
 public:
  // A fresh database with a pool of `pool_size`. For PostgreSQL, nothing when LUMERIC_TEST_PG_URL
  // is unset (the caller skips).
  static Result<std::optional<TestDatabase>> Create(Engine engine, int pool_size = 4);

  TestDatabase(TestDatabase&&) = default;
  TestDatabase& operator=(TestDatabase&&) = delete;
  ~TestDatabase();

  Database& database() { return *database_; }
  // The URL that opens this same database again.
  const std::string& url() const { return url_; }

 private:
  TestDatabase() = default;

  std::unique_ptr<test_support::TempDirectory> directory_;  // SQLite
  std::unique_ptr<Database> admin_;                         // PostgreSQL: owns the schema
  std::string schema_;
  std::string url_;
  std::unique_ptr<Database> database_;
};

// Runs each TEST_P once per engine on a fresh database:
//   INSTANTIATE_TEST_SUITE_P(Engines, MyTest, ::testing::ValuesIn(kBothEngines),
//                            [](const auto& info) { return EngineName(info.param); });
class EngineTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override;
  Engine engine() const { return GetParam(); }
  Database& db() { return test_database_->database(); }
  TestDatabase& test_database() { return *test_database_; }
  // Runs `sql` alone in a write transaction, failing the test when it fails; its rows.
  SqlRows Run(const std::string& sql);

 private:
  std::optional<TestDatabase> test_database_;
};

}  // namespace lumeric::db::testing
