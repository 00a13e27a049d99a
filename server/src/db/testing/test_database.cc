/*
 * Gives each test its own database on either engine. On SQLite that is a file in a fresh temporary
 * directory; on PostgreSQL it is a randomly named schema on the cluster named by
 * LUMERIC_TEST_PG_URL, created through a separate admin connection and chosen for the test's pool
 * through search_path in the connection URL. The destructor closes the pool before dropping the
 * schema, and EngineTest skips PostgreSQL runs when no cluster is configured.
 */
#include "db/testing/test_database.h"

#include <cstdlib>
#include <random>

namespace lumeric::db::testing {
namespace {

std::string RandomSchemaName() {
  std::random_device random;
  std::string name = "test_";
  // Twelve random hex digits after "test_", so each test's schema gets its own name.
  for (int i = 0; i < 12; ++i) name += "0123456789abcdef"[random() % 16];
  return name;
}

// Runs one statement outside any test transaction; the fixtures have no other way to report.
void MustExecute(Database& database, const std::string& sql) {
  auto ran = database.InTransaction(TxMode::kWrite, [&](Transaction& tx) {
    auto result = tx.Execute(sql, {});
    EXPECT_TRUE(result.ok()) << sql << ": " << result.error().message;
    return result.ok();
  });
  EXPECT_TRUE(ran.ok()) << sql;
}

}  // namespace

std::string EngineName(Engine engine) { return engine == Engine::kSqlite ? "Sqlite" : "Postgres"; }

Result<std::optional<TestDatabase>> TestDatabase::Create(Engine engine, int pool_size) {
  TestDatabase created;
  if (engine == Engine::kSqlite) {
    created.directory_ = std::make_unique<test_support::TempDirectory>();
    created.url_ = "sqlite:" + (created.directory_->path() / "test.db").string();
  } else {
    const char* cluster = std::getenv("LUMERIC_TEST_PG_URL");
    // An unset or empty variable is not an error: the empty optional tells SetUp to skip the test.
    if (cluster == nullptr || *cluster == '\0') return std::optional<TestDatabase>();
    auto admin = OpenDatabase(cluster, 1);
    if (!admin.ok()) return admin.error();
    created.admin_ = std::move(admin.value());
    created.schema_ = RandomSchemaName();
    MustExecute(*created.admin_, "CREATE SCHEMA " + created.schema_);
    const std::string base = cluster;
    // Appends to any existing query string; %3D encodes '=', so the server receives the option
    // -csearch_path=<schema>.
    created.url_ = base + (base.find('?') == std::string::npos ? "?" : "&") +
                   "options=-csearch_path%3D" + created.schema_;
  }
  auto opened = OpenDatabase(created.url_, pool_size);
  if (!opened.ok()) return opened.error();
  created.database_ = std::move(opened.value());
  return std::optional<TestDatabase>(std::move(created));
}

TestDatabase::~TestDatabase() {
  database_.reset();  // its connections must be gone before the schema is
  if (admin_ != nullptr) MustExecute(*admin_, "DROP SCHEMA " + schema_ + " CASCADE");
}

void EngineTest::SetUp() {
  auto created = TestDatabase::Create(GetParam());
  ASSERT_TRUE(created.ok()) << created.error().message();
  if (!created->has_value()) GTEST_SKIP() << "LUMERIC_TEST_PG_URL is not set";
  test_database_.emplace(std::move(created->value()));
}

SqlRows EngineTest::Run(const std::string& sql) {
  SqlRows rows;
  const auto committed = db().InTransaction(TxMode::kWrite, [&](Transaction& tx) {
    auto ran = tx.Execute(sql, {});
    EXPECT_TRUE(ran.ok()) << sql << ": " << (ran.ok() ? "" : ran.error().message);
    // Rows are copied out only on success; a failed statement leaves them empty.
    if (ran.ok()) rows = *ran;
    return ran.ok();
  });
  EXPECT_TRUE(committed.ok());
  return rows;
}

}  // namespace lumeric::db::testing
