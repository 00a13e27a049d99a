#include "db/database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>

#include "common/testing/temp_directory.h"
#include "db/testing/test_database.h"

namespace lumeric::db {
namespace {

using testing::EngineName;
using testing::EngineTest;
using Cells = std::vector<std::optional<std::string>>;

class DatabaseTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(Run(engine() == Engine::kPostgres
                        ? "CREATE TABLE items (id integer PRIMARY KEY, label text, "
                          "amount double precision, note text)"
                        : "CREATE TABLE items (id INTEGER PRIMARY KEY, label TEXT, amount REAL, "
                          "note TEXT)")
                    .ok());
  }

  std::string P(int index) const { return Placeholder(engine(), index); }

  // Runs one statement in its own write transaction and returns its result.
  Result<SqlRows, DbError> Run(const std::string& sql, const std::vector<SqlParam>& params = {}) {
    std::optional<Result<SqlRows, DbError>> result;
    auto ran = db().InTransaction(TxMode::kWrite, [&](Transaction& tx) {
      result = tx.Execute(sql, params);
      return result->ok();
    });
    EXPECT_TRUE(ran.ok()) << ran.error().message;
    return *std::move(result);
  }

  Result<bool, DbError> Insert(Transaction& tx, int id) {
    auto inserted = tx.Execute("INSERT INTO items (id, label) VALUES (" + P(1) + ", 'x')",
                               {static_cast<int64_t>(id)});
    if (!inserted.ok()) return inserted.error();
    return true;
  }

  int64_t Count() {
    auto counted = Run("SELECT count(*) FROM items");
    EXPECT_TRUE(counted.ok());
    return std::stoll(*counted->rows.at(0).at(0));
  }
};

TEST_P(DatabaseTest, BindsEveryParamTypeAndReturnsTextCells) {
  auto inserted = Run("INSERT INTO items (id, label, amount, note) VALUES (" + P(1) + ", " + P(2) +
                          ", " + P(3) + ", " + P(4) + ")",
                      {int64_t{7}, std::string("it's \"quoted\" ü"), 2.5, nullptr});
  ASSERT_TRUE(inserted.ok()) << inserted.error().message;
  EXPECT_EQ(inserted->affected, 1);

  auto selected = Run("SELECT id, label, amount, note FROM items WHERE id = " + P(1), {int64_t{7}});
  ASSERT_TRUE(selected.ok()) << selected.error().message;
  EXPECT_EQ(selected->columns, (std::vector<std::string>{"id", "label", "amount", "note"}));
  ASSERT_EQ(selected->rows.size(), 1u);
  EXPECT_EQ(selected->rows[0], (Cells{"7", "it's \"quoted\" ü", "2.5", std::nullopt}));
  EXPECT_EQ(selected->affected, 0);
}

TEST_P(DatabaseTest, AffectedCountsOnlyChangedRows) {
  for (int id : {1, 2, 3})
    ASSERT_TRUE(Run("INSERT INTO items (id) VALUES (" + std::to_string(id) + ")").ok());
  struct Case {
    std::string name;
    std::string sql;
    int64_t affected;
  };
  for (const Case& c : std::vector<Case>{
           {"update two", "UPDATE items SET label = 'y' WHERE id < 3", 2},
           {"update none", "UPDATE items SET label = 'y' WHERE id > 9", 0},
           {"select", "SELECT id FROM items", 0},
           {"delete returning", "DELETE FROM items WHERE id = 3 RETURNING id", 1},
           {"ddl", "CREATE INDEX items_label_idx ON items (label)", 0},
       }) {
    auto result = Run(c.sql);
    ASSERT_TRUE(result.ok()) << c.name << ": " << result.error().message;
    EXPECT_EQ(result->affected, c.affected) << c.name;
  }
}

TEST_P(DatabaseTest, CommitsOnlyWhenTheBodyReturnsTrue) {
  for (bool commit : {false, true}) {
    // A body that runs nothing ends its transaction just as well.
    auto idle = db().InTransaction(TxMode::kWrite, [&](Transaction&) { return commit; });
    ASSERT_TRUE(idle.ok());
    EXPECT_EQ(*idle, commit);
    auto ran = db().InTransaction(TxMode::kWrite, [&](Transaction& tx) {
      EXPECT_TRUE(Insert(tx, 1).ok());
      return commit;
    });
    ASSERT_TRUE(ran.ok());
    EXPECT_EQ(*ran, commit);
    EXPECT_EQ(Count(), commit ? 1 : 0);
  }
}

// PostgreSQL's rule on both engines: after a failed statement nothing runs until the
// transaction ends or a savepoint is rolled back to, and the transaction does not commit.
TEST_P(DatabaseTest, FailedStatementAbortsTheTransaction) {
  auto ran = db().InTransaction(TxMode::kWrite, [&](Transaction& tx) {
    EXPECT_TRUE(Insert(tx, 1).ok());
    auto duplicate = Insert(tx, 1);
    EXPECT_EQ(duplicate.error().sqlstate, "23505");
    auto after = Insert(tx, 2);
    EXPECT_EQ(after.error().sqlstate, "25P02");
    return true;
  });
  ASSERT_TRUE(ran.ok());
  EXPECT_FALSE(*ran);
  EXPECT_EQ(Count(), 0);
}

// The body's own answer comes back: a value commits, an error rolls back, and a statement
// failure the body let pass is the transaction's failure, not a value.
TEST_P(DatabaseTest, TypedBodyAnswersWhatItAnswered) {
  const auto failed = [](const DbError& error) -> Result<int, std::string> {
    return "failed: " + error.sqlstate;
  };
  struct Case {
    const char* name;
    std::function<Result<int, std::string>(Transaction&)> body;
    std::optional<int> value;
    std::string error;
    int rows_after;
  };
  const Case cases[] = {
      {"value commits",
       [&](Transaction& tx) -> Result<int, std::string> {
         if (!Insert(tx, 1).ok()) return std::string("insert");
         return 7;
       },
       7, "", 1},
      {"error rolls back",
       [&](Transaction& tx) -> Result<int, std::string> {
         (void)Insert(tx, 2);
         return std::string("refused");
       },
       std::nullopt, "refused", 1},
      {"swallowed statement failure",
       [&](Transaction& tx) -> Result<int, std::string> {
         (void)Insert(tx, 3);
         (void)Insert(tx, 3);
         return 9;
       },
       std::nullopt, "failed: 40000", 1},
  };
  for (const Case& c : cases) {
    Result<int, std::string> answer = db().InTransaction(TxMode::kWrite, c.body, failed);
    EXPECT_EQ(answer.ok(), c.value.has_value()) << c.name;
    if (answer.ok()) {
      EXPECT_EQ(*answer, c.value) << c.name;
    } else {
      EXPECT_EQ(answer.error(), c.error) << c.name;
    }
    EXPECT_EQ(Count(), c.rows_after) << c.name;
  }
}

// A batch's statements run in order, each seeing the ones before it; a text that appears twice
// is prepared once.
TEST_P(DatabaseTest, BatchAnswersEachStatementInOrder) {
  const std::string insert = "INSERT INTO items (id, label) VALUES (" + P(1) + ", 'x')";
  auto ran = db().InTransaction(TxMode::kWrite, [&](Transaction& tx) {
    auto results = tx.ExecuteBatch(
        {{insert, {int64_t{1}}}, {insert, {int64_t{2}}}, {"SELECT count(*) FROM items", {}}});
    EXPECT_TRUE(results.ok()) << results.error().message;
    if (!results.ok()) return false;
    EXPECT_EQ(results->size(), 3u);
    EXPECT_EQ(results->at(0).affected, 1);
    EXPECT_EQ(results->at(1).affected, 1);
    EXPECT_EQ(results->at(2).rows, (std::vector<Cells>{{"2"}}));
    return true;
  });
  ASSERT_TRUE(ran.ok() && *ran);
  EXPECT_EQ(Count(), 2);
}

// A failing statement ends the batch with its error and aborts the transaction, whichever
// statement of a transaction it is; the connection serves the next transaction as before.
TEST_P(DatabaseTest, FailedBatchStatementAbortsTheTransaction) {
  ASSERT_TRUE(Run("INSERT INTO items (id) VALUES (9)").ok());
  const std::string insert = "INSERT INTO items (id, label) VALUES (" + P(1) + ", 'x')";
  struct Case {
    std::string name;
    std::vector<SqlStatement> batch;
    std::string sqlstate;
  };
  const std::vector<Case> cases = {
      {"first statement fails", {{insert, {int64_t{9}}}, {insert, {int64_t{1}}}}, "23505"},
      {"later statement fails", {{insert, {int64_t{1}}}, {insert, {int64_t{9}}}}, "23505"},
      {"text the engine rejects",
       {{insert, {int64_t{1}}}, {"SELEC 1", {}}},
       engine() == Engine::kPostgres ? "42601" : "XX000"},
  };
  for (const Case& c : cases) {
    auto ran = db().InTransaction(TxMode::kWrite, [&](Transaction& tx) {
      auto results = tx.ExecuteBatch(c.batch);
      EXPECT_EQ(results.ok() ? "" : results.error().sqlstate, c.sqlstate) << c.name;
      EXPECT_EQ(Insert(tx, 2).error().sqlstate, "25P02") << c.name;
      return true;
    });
    ASSERT_TRUE(ran.ok()) << c.name;
    EXPECT_FALSE(*ran) << c.name;
    EXPECT_EQ(Count(), 1) << c.name;
  }
}

// Statements queued for the commit run after the body, in order, and only when it commits; one
// that fails rolls back everything, the body's own statements too, and is the transaction's error.
TEST_P(DatabaseTest, StatementsQueuedForTheCommitRunOnlyWithIt) {
  const std::string insert = "INSERT INTO items (id, label) VALUES (" + P(1) + ", 'x')";
  const std::string relabel = "UPDATE items SET label = 'queued' WHERE id = " + P(1);
  auto queued = db().InTransaction(TxMode::kWrite, [&](Transaction& tx) {
    tx.RunBeforeCommit({{insert, {int64_t{2}}}, {relabel, {int64_t{2}}}});
    return Insert(tx, 1).ok();
  });
  ASSERT_TRUE(queued.ok() && *queued);
  auto labels = Run("SELECT id, label FROM items ORDER BY id");
  ASSERT_TRUE(labels.ok());
  EXPECT_EQ(labels->rows, (std::vector<Cells>{{"1", "x"}, {"2", "queued"}}));

  auto discarded = db().InTransaction(TxMode::kWrite, [&](Transaction& tx) {
    tx.RunBeforeCommit({{insert, {int64_t{3}}}});
    return false;
  });
  ASSERT_TRUE(discarded.ok());
  EXPECT_FALSE(*discarded);

  auto failed = db().InTransaction(TxMode::kWrite, [&](Transaction& tx) {
    tx.RunBeforeCommit({{insert, {int64_t{1}}}});
    return Insert(tx, 4).ok();
  });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().sqlstate, "23505");
  EXPECT_EQ(Count(), 2);
  // The connection is usable afterwards.
  EXPECT_TRUE(Run(insert, {int64_t{5}}).ok());
}

TEST_P(DatabaseTest, RollbackToSavepointRecoversTheTransaction) {
  auto ran = db().InTransaction(TxMode::kWrite, [&](Transaction& tx) {
    EXPECT_TRUE(Insert(tx, 1).ok());
    EXPECT_TRUE(tx.Execute("SAVEPOINT attempt", {}).ok());
    EXPECT_EQ(Insert(tx, 1).error().sqlstate, "23505");
    EXPECT_TRUE(tx.Execute("ROLLBACK TO SAVEPOINT attempt", {}).ok());
    EXPECT_TRUE(Insert(tx, 2).ok());
    return true;
  });
  ASSERT_TRUE(ran.ok());
  EXPECT_TRUE(*ran);
  EXPECT_EQ(Count(), 2);
}

TEST_P(DatabaseTest, StatementErrorsCarryPostgresCodes) {
  struct Case {
    std::string name;
    std::string sql;
    std::vector<SqlParam> params;
    std::string sqlstate;
  };
  for (const Case& c : std::vector<Case>{
           {"two statements", "SELECT 1; SELECT 2", {}, "42601"},
           {"too many params",
            "SELECT id FROM items WHERE id = " + P(1),
            {int64_t{1}, int64_t{2}},
            "08P01"},
           {"too few params", "SELECT id FROM items WHERE id = " + P(1), {}, "08P01"},
       }) {
    auto result = Run(c.sql, c.params);
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error().sqlstate, c.sqlstate) << c.name << ": " << result.error().message;
  }
}

TEST_P(DatabaseTest, ReadTransactionsRefuseWrites) {
  auto ran = db().InTransaction(TxMode::kRead, [&](Transaction& tx) {
    EXPECT_EQ(Insert(tx, 1).error().sqlstate, "25006");
    return true;
  });
  ASSERT_TRUE(ran.ok());
  EXPECT_EQ(Count(), 0);
}

// A reader runs while a write transaction is open and sees the state before it. If reads waited
// for the writer this would never finish; the long limit only turns that into a failure.
TEST_P(DatabaseTest, ReadsDoNotWaitForAnOpenWrite) {
  std::promise<void> written, read;
  std::thread writer([&] {
    auto ran = db().InTransaction(TxMode::kWrite, [&](Transaction& tx) {
      EXPECT_TRUE(Insert(tx, 1).ok());
      written.set_value();
      EXPECT_EQ(read.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
      return true;
    });
    EXPECT_TRUE(ran.ok());
  });
  written.get_future().wait();
  int64_t seen = -1;
  auto ran = db().InTransaction(TxMode::kRead, [&](Transaction& tx) {
    auto counted = tx.Execute("SELECT count(*) FROM items", {});
    EXPECT_TRUE(counted.ok());
    seen = std::stoll(*counted->rows.at(0).at(0));
    return true;
  });
  read.set_value();
  writer.join();
  ASSERT_TRUE(ran.ok());
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(Count(), 1);
}

TEST_P(DatabaseTest, ConcurrentWritesAllLand) {
  ASSERT_TRUE(Run("INSERT INTO items (id, amount) VALUES (1, 0)").ok());
  constexpr int kThreads = 6, kIncrements = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kIncrements; ++i) {
        auto ran = db().InTransaction(TxMode::kWrite, [&](Transaction& tx) {
          auto updated = tx.Execute("UPDATE items SET amount = amount + 1 WHERE id = 1", {});
          EXPECT_TRUE(updated.ok()) << updated.error().message;
          return updated.ok();
        });
        EXPECT_TRUE(ran.ok() && *ran);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  auto total = Run("SELECT CAST(amount AS integer) FROM items WHERE id = 1");
  ASSERT_TRUE(total.ok());
  EXPECT_EQ(*total->rows.at(0).at(0), std::to_string(kThreads * kIncrements));
}

// A single-statement read runs its one statement outside any transaction, sees what was
// committed before it, leaves the connection ready for transactions, and refuses a second one.
TEST_P(DatabaseTest, ASingleStatementReadRunsExactlyOne) {
  const auto count = [&] {
    int64_t seen = -1;
    auto ran = db().InTransaction(TxMode::kSingleRead, [&](Transaction& tx) {
      auto counted = tx.Execute("SELECT count(*) FROM items", {});
      if (counted.ok()) seen = std::stoll(*counted->rows.at(0).at(0));
      return counted.ok();
    });
    EXPECT_TRUE(ran.ok() && *ran);
    return seen;
  };
  EXPECT_EQ(count(), 0);
  ASSERT_TRUE(Run("INSERT INTO items (id) VALUES (1)").ok());
  EXPECT_EQ(count(), 1);

  std::optional<DbError> refused;
  auto ran = db().InTransaction(TxMode::kSingleRead, [&](Transaction& tx) {
    EXPECT_TRUE(tx.Execute("SELECT 1", {}).ok());
    auto second = tx.Execute("SELECT 2", {});
    if (!second.ok()) refused = second.error();
    return second.ok();
  });
  ASSERT_TRUE(ran.ok());
  EXPECT_FALSE(*ran);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->sqlstate, "XX000");
  EXPECT_EQ(count(), 1);
}

// Starts `writes` on threads of their own while a first write holds the writer, so that on
// SQLite they queue and run as one group; returns each one's answer (none when it threw).
std::vector<std::optional<Result<bool, DbError>>> RunTogether(
    Database& db, const std::vector<std::function<bool(Transaction&)>>& writes) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::thread first([&] {
    (void)db.InTransaction(TxMode::kWrite, [&](Transaction&) {
      released.wait();
      return true;
    });
  });
  std::vector<std::optional<Result<bool, DbError>>> answers(writes.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < writes.size(); ++i) {
    threads.emplace_back([&, i] {
      try {
        answers[i] = db.InTransaction(TxMode::kWrite, writes[i]);
      } catch (const std::runtime_error&) {
      }
    });
    // Mostly in this order, which the tests do not rely on.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // time to queue behind `first`
  release.set_value();
  first.join();
  for (auto& thread : threads) thread.join();
  return answers;
}

// Writes that wait together each commit or fail on their own: a refusal, a failed statement,
// an exception or a failed queued statement takes back only that write's rows.
TEST_P(DatabaseTest, WritesWaitingTogetherCommitOrFailAlone) {
  ASSERT_TRUE(Run("INSERT INTO items (id, label) VALUES (1, 'x')").ok());
  const std::string insert = "INSERT INTO items (id, label) VALUES (" + P(1) + ", 'x')";
  const auto inserting = [&](int id) {
    return [&, id](Transaction& tx) { return Insert(tx, id).ok(); };
  };
  auto answers = RunTogether(
      db(), {inserting(10), [&](Transaction& tx) { return Insert(tx, 20).ok() && false; },
             [&](Transaction& tx) {
               EXPECT_TRUE(Insert(tx, 30).ok());
               EXPECT_FALSE(Insert(tx, 1).ok());
               return true;
             },
             [&](Transaction& tx) -> bool {
               EXPECT_TRUE(Insert(tx, 40).ok());
               throw std::runtime_error("a bug in the body");
             },
             [&](Transaction& tx) {
               tx.RunBeforeCommit({{insert, {int64_t{1}}}});
               return Insert(tx, 50).ok();
             },
             inserting(60)});
  ASSERT_TRUE(answers[0] && answers[0]->ok() && answers[0]->value());
  ASSERT_TRUE(answers[1] && answers[1]->ok());
  EXPECT_FALSE(answers[1]->value());
  ASSERT_TRUE(answers[2] && answers[2]->ok());
  EXPECT_FALSE(answers[2]->value());
  EXPECT_FALSE(answers[3]);
  ASSERT_TRUE(answers[4] && !answers[4]->ok());
  EXPECT_EQ(answers[4]->error().sqlstate, "23505");
  ASSERT_TRUE(answers[5] && answers[5]->ok() && answers[5]->value());
  auto ids = Run("SELECT id FROM items ORDER BY id");
  ASSERT_TRUE(ids.ok());
  EXPECT_EQ(ids->rows, (std::vector<Cells>{{"1"}, {"10"}, {"60"}}));
}

// SQLite ends the whole transaction on some errors (a full disk, an I/O error); a write that
// ends it stands in for them here. Whatever the order the writes queued in, each answer must
// match what the file holds: writes lost with the transaction are not reported as committed.
TEST_P(DatabaseTest, AnswersMatchTheFileWhenAWriteEndsTheGroup) {
  if (engine() != Engine::kSqlite) GTEST_SKIP() << "PostgreSQL runs each write on its own";
  std::vector<std::function<bool(Transaction&)>> writes;
  for (int id = 1; id <= 6; ++id) {
    writes.push_back([&, id](Transaction& tx) {
      if (id == 5) return tx.Execute("ROLLBACK", {}).ok();
      return Insert(tx, id).ok();
    });
  }
  auto answers = RunTogether(db(), writes);
  for (int id = 1; id <= 6; ++id) {
    if (id == 5) continue;
    const auto& answer = answers[static_cast<std::size_t>(id - 1)];
    ASSERT_TRUE(answer);
    const bool reported = answer->ok() && answer->value();
    auto stored = Run("SELECT count(*) FROM items WHERE id = " + P(1), {int64_t{id}});
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(reported, *stored->rows.at(0).at(0) == "1") << "write " << id;
  }
}

// What is committed reaches the database file itself, not only the WAL, without a checkpoint
// being asked for (SQLite's automatic checkpoints are replaced by a thread of our own).
TEST_P(DatabaseTest, CommittedPagesReachTheDatabaseFile) {
  if (engine() != Engine::kSqlite) GTEST_SKIP() << "a SQLite file";
  const std::string path = test_database().url().substr(std::string_view("sqlite:").size());
  const std::string filler(3000, 'x');
  for (int id = 1; id <= 2000; ++id) {  // about 1,500 pages, past the checkpoint threshold
    ASSERT_TRUE(Run("INSERT INTO items (id, note) VALUES (" + P(1) + ", " + P(2) + ")",
                    {int64_t{id}, filler})
                    .ok());
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::filesystem::file_size(path) < 4'000'000 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GE(std::filesystem::file_size(path), 4'000'000u);
}

// More distinct statements than a connection keeps prepared: the oldest are dropped and
// prepared again when they come back.
TEST_P(DatabaseTest, StatementsOutliveTheirCacheSlot) {
  for (int round = 0; round < 2; ++round) {
    auto ran = db().InTransaction(TxMode::kWrite, [&](Transaction& tx) {
      for (int i = 0; i < 300; ++i) {
        auto selected = tx.Execute("SELECT " + std::to_string(i), {});
        EXPECT_TRUE(selected.ok()) << i << ": " << selected.error().message;
        if (!selected.ok()) return false;
        EXPECT_EQ(*selected->rows.at(0).at(0), std::to_string(i));
      }
      return true;
    });
    ASSERT_TRUE(ran.ok() && *ran) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseTest, ::testing::ValuesIn(testing::kBothEngines),
                         [](const auto& info) { return EngineName(info.param); });

// A read's end is collected by the connection's next transaction: with one connection, reads
// (also failed ones) and writes take turns and each sees what committed before it.
// The file holds password hashes and tokens; SQLite gives its WAL and shared memory its mode.
TEST(SqliteDatabaseTest, TheFileAndItsCompanionsAreOwnerOnly) {
  for (const bool made_before : {false, true}) {
    SCOPED_TRACE(made_before ? "a file of an earlier version" : "a new file");
    test_support::TempDirectory directory;
    const std::filesystem::path file = directory.path() / "lumeric.db";
    if (made_before) {
      auto earlier = OpenDatabase(file.string(), 1);
      ASSERT_TRUE(earlier.ok());
      earlier->reset();
      std::filesystem::permissions(file, std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read,
                                   std::filesystem::perm_options::add);
    }
    auto opened = OpenDatabase(file.string(), 1);
    ASSERT_TRUE(opened.ok());
    auto wrote = (*opened)->InTransaction(TxMode::kWrite, [](Transaction& tx) {
      return tx.Execute("CREATE TABLE IF NOT EXISTS t (x)", {}).ok();
    });
    ASSERT_TRUE(wrote.ok() && *wrote);
    for (const char* suffix : {"", "-wal", "-shm"}) {
      const std::filesystem::path path = file.string() + suffix;
      ASSERT_TRUE(std::filesystem::exists(path)) << path;
      const auto permissions = std::filesystem::status(path).permissions();
      EXPECT_EQ(permissions & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                std::filesystem::perms::none)
          << path;
    }
  }
}

TEST(PostgresDatabaseTest, ReadsAndWritesTakeTurnsOnOneConnection) {
  auto created = testing::TestDatabase::Create(Engine::kPostgres, 1);
  ASSERT_TRUE(created.ok()) << created.error().message();
  if (!created->has_value()) GTEST_SKIP() << "LUMERIC_TEST_PG_URL is not set";
  Database& db = created.value()->database();
  auto table = db.InTransaction(TxMode::kWrite, [](Transaction& tx) {
    return tx.Execute("CREATE TABLE turns (id integer PRIMARY KEY)", {}).ok();
  });
  ASSERT_TRUE(table.ok() && *table);
  for (int i = 1; i <= 3; ++i) {
    auto written = db.InTransaction(TxMode::kWrite, [&](Transaction& tx) {
      return tx.Execute("INSERT INTO turns (id) VALUES ($1::integer)", {int64_t{i}}).ok();
    });
    ASSERT_TRUE(written.ok() && *written) << i;
    auto failed = db.InTransaction(TxMode::kRead, [](Transaction& tx) {
      return tx.Execute("SELECT * FROM no_such_table", {}).ok();
    });
    ASSERT_TRUE(failed.ok());
    EXPECT_FALSE(*failed);
    std::string count;
    auto read = db.InTransaction(TxMode::kRead, [&](Transaction& tx) {
      auto rows = tx.Execute("SELECT count(*) FROM turns", {});
      if (rows.ok()) count = *rows->rows.at(0).at(0);
      return rows.ok();
    });
    ASSERT_TRUE(read.ok() && *read) << i;
    EXPECT_EQ(count, std::to_string(i));
  }
}

TEST(PostgresDatabaseTest, ReplacesAConnectionTheServerDropped) {
  auto created = testing::TestDatabase::Create(Engine::kPostgres, 1);
  ASSERT_TRUE(created.ok()) << created.error().message();
  if (!created->has_value()) GTEST_SKIP() << "LUMERIC_TEST_PG_URL is not set";
  Database& db = created.value()->database();
  for (const TxMode mode : {TxMode::kRead, TxMode::kSingleRead}) {
    const auto backend = [&db, mode] {
      std::string pid;
      auto ran = db.InTransaction(mode, [&](Transaction& tx) {
        auto selected = tx.Execute("SELECT pg_backend_pid()", {});
        if (selected.ok()) pid = *selected->rows.at(0).at(0);
        return selected.ok();
      });
      EXPECT_TRUE(ran.ok()) << ran.error().message;
      return pid;
    };
    const std::string before = backend();
    ASSERT_FALSE(before.empty());

    auto admin = OpenDatabase(created.value()->url(), 1);
    ASSERT_TRUE(admin.ok());
    auto killed = admin.value()->InTransaction(TxMode::kWrite, [&](Transaction& tx) {
      return tx.Execute("SELECT pg_terminate_backend($1::integer)", {before}).ok();
    });
    ASSERT_TRUE(killed.ok() && *killed);

    const std::string after = backend();
    EXPECT_FALSE(after.empty());
    EXPECT_NE(after, before);
  }
}

}  // namespace
}  // namespace lumeric::db
