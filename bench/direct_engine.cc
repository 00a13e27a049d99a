// The baselines of the REST save benchmark: a section save executed directly on the engine, with
// no HTTP and no REST engine in between, from `connections` threads for `seconds`.
//   bare: the UPDATE of the section's content, word count and time stamp alone;
//   full: the whole transaction a save is by the data model: the section read and updated, the
//         chapter, part and book sums, and the writer's session (on PostgreSQL in two round
//         trips, the fewest the reads allow).
// Prints one JSON line: {"rps":…,"p50_ms":…,"p99_ms":…}.
// Usage: direct_engine bare|full sqlite <file>|postgres <url> <connections> <seconds> <seed.json>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The seed file's values: the book every save belongs to, the sections that saves cycle through,
// and the HTML that each save's content is built from.
struct Seed {
  std::string book_id;
  std::vector<std::string> section_ids;
  std::string html;
};

// The seed file is our own JSON of known shape; a scan for its few fields is enough here.
std::string Field(const std::string& text, const std::string& name) {
  // Skips the opening quote, the name, the closing quote, the colon and the value's opening quote:
  // for "html" the key "html":" is 4 + 4 = 8 characters, so the value starts 8 past the match.
  const auto at = text.find("\"" + name + "\":\"") + name.size() + 4;
  // The value runs up to the next double quote.
  return text.substr(at, text.find('"', at) - at);
}

Seed ReadSeed(const std::string& path) {
  std::ifstream in(path);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  Seed seed{.book_id = Field(text, "bookId"), .section_ids = {}, .html = Field(text, "html")};
  auto ids_at = text.find("\"sectionIds\":[");
  auto ids_end = text.find(']', ids_at);
  // Starts 14 characters past the match, the length of "sectionIds":[, and takes each quoted
  // string before the closing bracket as one id.
  for (auto pos = text.find('"', ids_at + 14); pos < ids_end; pos = text.find('"', pos + 1)) {
    const auto close = text.find('"', pos + 1);
    seed.section_ids.push_back(text.substr(pos + 1, close - pos - 1));
    // Moving to the closing quote makes the next search, from one past it, find the next id's
    // opening quote rather than this closing one.
    pos = close;
  }
  return seed;
}

// Time stamps as the server stores them: ISO 8601 with milliseconds, UTC.
std::string Timestamp(std::chrono::system_clock::time_point at) {
  // Whole milliseconds since the epoch: the seconds go to gmtime_r and the remainder becomes the
  // three-digit fraction, so a count ending in 123 prints ".123".
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
  const std::time_t seconds = ms / 1000;
  std::tm tm{};
  // gmtime_r breaks the seconds down in UTC into a caller-owned struct, so concurrent threads
  // share no buffer.
  gmtime_r(&seconds, &tm);
  char out[64];
  // tm_year counts from 1900 and tm_mon from zero, hence the added 1900 and 1.
  std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d.%03d+00:00", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms % 1000));
  return out;
}

// Builds a random UUID string in the 8-4-4-4-12 form, used as the id of a session that a save may
// open.
std::string NewUuid(std::mt19937_64& random) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) out += '-';
    // Position 12, the first digit of the third group, is fixed to 4 for the version; position 16
    // begins the fourth group and takes 8, 9, a or b for the variant; every other digit is random.
    const unsigned nibble = i == 12 ? 4 : i == 16 ? 8 + unsigned(random() % 4) : random() % 16;
    out += kHex[nibble];
  }
  return out;
}

// One save's values.
struct Save {
  std::string section_id;
  std::string content;
  // The section's new word count; minus the stored count it gives the session's growth.
  int words = 0;
  std::string now;
  std::string since;  // 30 minutes before `now`: a session idle longer is closed
  // Used only when the writer has no open session for the book.
  std::string new_session_id;
};

// The statements of a save, in the order they run.
enum Step : std::size_t {
  // The values also index Statements and suffix the PostgreSQL prepared-statement names, so
  // reordering them renames those statements.
  kRead,
  kUpdate,
  kChapterSum,
  kPartSum,
  kSessionUpdate,
  kSessionInsert,
  kBookSum,
  // Not a statement: the number of steps, which sizes Statements and the prepare loop.
  kStepCount
};
using Statements = std::array<std::string, kStepCount>;

// What a save writes after reading the section: the writer's session only when it grew.
std::vector<Step> WritesAfterRead(int growth) {
  // The update refreshes the open session's last activity to now, so the insert that follows still
  // finds it open and adds nothing; with no open session the update matches nothing and the insert
  // adds one. E.g., stored 990 and new 993 give growth 3 and six writes; new 990 gives four.
  if (growth > 0) {
    return {kUpdate, kChapterSum, kPartSum, kSessionUpdate, kSessionInsert, kBookSum};
  }
  // The chapter sum runs first, since the part and book sums read the chapters' counts.
  return {kUpdate, kChapterSum, kPartSum, kBookSum};
}

// The statements with numbered parameters; `P` renders parameter n with its type.
template <typename P>
Statements SaveStatements(P p) {
  // Every statement uses the same nine numbers, so parameter n is the same value everywhere,
  // matching the order both engines bind.
  const std::string section = p(1, "uuid"), content = p(2, "jsonb"), words = p(3, "integer"),
                    now = p(4, "timestamptz"), growth = p(5, "integer"), user = p(6, "uuid"),
                    book = p(7, "uuid"), since = p(8, "timestamptz"), session = p(9, "uuid");
  // The section's chapter as a subquery, so the sums need nothing from the read's result.
  const std::string chapter =
      "(SELECT s.chapter_id FROM sections AS s WHERE s.id = " + section + ")";
  // A session counts as open when it is this writer's for this book and was active at or after
  // since; the update and the insert share this test.
  const std::string open_session =
      "SELECT w.id FROM writing_sessions AS w WHERE w.user_id = " + user +
      " AND w.book_id = " + book + " AND w.last_activity_at >= " + since;
  Statements statements;
  statements[kRead] = "SELECT content, word_count, chapter_id FROM sections WHERE id = " + section;
  statements[kUpdate] = "UPDATE sections SET content = " + content + ", word_count = " + words +
                        ", updated_at = " + now + " WHERE id = " + section;
  // Recomputes the chapter's total from all its sections; COALESCE turns an empty sum into 0
  // instead of NULL.
  statements[kChapterSum] =
      "UPDATE chapters SET word_count = (SELECT COALESCE(SUM(s.word_count), 0) "
      "FROM sections AS s WHERE s.chapter_id = chapters.id) WHERE id = " +
      chapter;
  // The part is found through the chapter; a chapter whose part_id is NULL matches no part and
  // nothing is updated.
  statements[kPartSum] =
      "UPDATE parts SET word_count = (SELECT COALESCE(SUM(c.word_count), 0) FROM "
      "chapters AS c WHERE c.part_id = parts.id) WHERE id IN (SELECT m.part_id FROM "
      "chapters AS m WHERE m.id = " +
      chapter + ")";
  // Adds the growth to the most recently active open session only.
  statements[kSessionUpdate] = "UPDATE writing_sessions SET words_written = words_written + " +
                               growth + ", last_activity_at = " + now + " WHERE id = (" +
                               open_session + " ORDER BY w.last_activity_at DESC LIMIT 1)";
  // INSERT with SELECT and WHERE NOT EXISTS inserts one row or none, without a separate check.
  statements[kSessionInsert] =
      "INSERT INTO writing_sessions (id, user_id, book_id, started_at, "
      "last_activity_at, words_written, created_at) SELECT " +
      session + ", " + user + ", " + book + ", " + now + ", " + now + ", " + growth + ", " + now +
      " WHERE NOT EXISTS (" + open_session + ")";
  statements[kBookSum] =
      "UPDATE books SET current_word_count = (SELECT COALESCE(SUM(c.word_count), 0) "
      "FROM chapters AS c WHERE c.book_id = books.id), updated_at = " +
      now + " WHERE id = " + book;
  return statements;
}

// One connection's way to perform a save; each method returns false when any statement or the
// commit fails.
class Engine {
 public:
  virtual ~Engine() = default;
  virtual bool Bare(const Save& save) = 0;
  virtual bool Full(const Save& save) = 0;
};

class SqliteEngine final : public Engine {
 public:
  SqliteEngine(const std::string& file, const std::string& book_id) : book_id_(book_id) {
    sqlite3_open(file.c_str(), &db_);
    // Waits up to 5000 ms for another connection's lock before a statement gives up as busy, so
    // concurrent writers queue.
    sqlite3_busy_timeout(db_, 5000);
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON",
                 nullptr, nullptr, nullptr);
    // SQLite numbers parameters as "?n" and ignores the type names.
    const Statements s = SaveStatements([](int n, const char*) { return "?" + std::to_string(n); });
    // Prepared once, in Step order, so statements_[step] finds each one.
    for (const std::string& text : s) statements_.push_back(Prepare(text));
    sqlite3_stmt* owner = Prepare("SELECT user_id FROM books WHERE id = ?7");
    // Binds an empty Save, so only ?7, the book id, matters to this query.
    Bind(owner, {});
    // With no owning row user_id_ stays empty and is bound as such.
    if (sqlite3_step(owner) == SQLITE_ROW) {
      user_id_ = reinterpret_cast<const char*>(sqlite3_column_text(owner, 0));
    }
    sqlite3_finalize(owner);
  }
  ~SqliteEngine() override {
    for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
  }

  bool Bare(const Save& save) override {
    // BEGIN IMMEDIATE takes the write lock before any statement runs.
    sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const bool ok = Run(statements_[kUpdate], save);
    // The commit runs either way; the save counts only if both it and the update succeeded.
    return sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
  }

  bool Full(const Save& save) override {
    sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* read = statements_[kRead];
    Bind(read, save);
    // Column 1 is word_count; a missing section reads as 0, so its whole new count becomes growth.
    const int before = sqlite3_step(read) == SQLITE_ROW ? sqlite3_column_int(read, 1) : 0;
    sqlite3_reset(read);
    // Must precede the writes, since Bind reads growth_ for parameter 5.
    growth_ = save.words - before;
    bool ok = true;
    // Run comes first in the conjunction, so one failed step does not skip the steps after it.
    for (Step step : WritesAfterRead(growth_)) ok = Run(statements_[step], save) && ok;
    return sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
  }

 private:
  sqlite3_stmt* Prepare(const std::string& text) {
    sqlite3_stmt* statement = nullptr;
    // -1 reads the text up to its terminating NUL; the persistent flag marks the statement as kept
    // for many runs.
    sqlite3_prepare_v3(db_, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    return statement;
  }

  // Binds every value by its number; a statement that does not use a number ignores it.
  void Bind(sqlite3_stmt* statement, const Save& save) {
    const auto text = [&](int n, const std::string& value) {
      // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns.
      sqlite3_bind_text(statement, n, value.data(), int(value.size()), SQLITE_TRANSIENT);
    };
    text(1, save.section_id);
    text(2, save.content);
    sqlite3_bind_int(statement, 3, save.words);
    text(4, save.now);
    sqlite3_bind_int(statement, 5, growth_);
    text(6, user_id_);
    text(7, book_id_);
    text(8, save.since);
    text(9, save.new_session_id);
  }

  bool Run(sqlite3_stmt* statement, const Save& save) {
    Bind(statement, save);
    int status;
    // Steps until no more rows come; writes give none, and the loop ends on done or on an error.
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    // Reset readies the statement for the next save; its values are rebound every time anyway.
    sqlite3_reset(statement);
    return status == SQLITE_DONE;
  }

  sqlite3* db_ = nullptr;
  std::vector<sqlite3_stmt*> statements_;
  std::string book_id_, user_id_;
  // Set by Full from the read and bound as parameter 5.
  int growth_ = 0;
};

class PostgresEngine final : public Engine {
 public:
  PostgresEngine(const std::string& url, const std::string& book_id)
      : connection_(PQconnectdb(url.c_str())), book_id_(book_id) {
    const Statements s = SaveStatements(
        [](int n, const char* type) { return "$" + std::to_string(n) + "::" + type; });
    // Every statement takes all nine values, typed here, so numbers it does not use are allowed.
    constexpr Oid kUuid = 2950, kJsonb = 3802, kInt4 = 23, kTimestamptz = 1184;
    // Types in parameter order one to nine, as SaveStatements numbers them.
    const Oid types[] = {kUuid, kJsonb, kInt4,        kTimestamptz, kInt4,
                         kUuid, kUuid,  kTimestamptz, kUuid};
    for (std::size_t step = 0; step < kStepCount; ++step) {
      // Named "step0" to "step6" in Step order; each prepare's result is only freed.
      PQclear(PQprepare(connection_.get(), Name(Step(step)).c_str(), s[step].c_str(), 9, types));
    }
    const char* book[] = {book_id.c_str()};
    PGresult* owner = PQexecParams(connection_.get(), "SELECT user_id FROM books WHERE id = $1", 1,
                                   nullptr, book, nullptr, nullptr, 0);
    // Exactly one row sets the owner; otherwise user_id_ stays empty.
    if (PQntuples(owner) == 1) user_id_ = PQgetvalue(owner, 0, 0);
    PQclear(owner);
  }

  bool Bare(const Save& save) override {
    return Pipeline(save, nullptr, {kUpdate}, nullptr, nullptr);  // one statement: autocommit
  }

  bool Full(const Save& save) override {
    int before = 0;
    // First round trip: BEGIN and the read together, giving the stored count.
    if (!Pipeline(save, "BEGIN", {kRead}, nullptr, &before)) return false;
    growth_ = save.words - before;
    // Second round trip: the writes and COMMIT together; growth_ is set first because Pipeline
    // sends it as parameter 5.
    return Pipeline(save, nullptr, WritesAfterRead(growth_), "COMMIT", nullptr);
  }

 private:
  struct Closer {
    void operator()(PGconn* connection) const { PQfinish(connection); }
  };

  // E.g. kPartSum gives "step3".
  static std::string Name(Step step) { return "step" + std::to_string(step); }

  // Sends `steps` in one round trip, after `first` and before `last` (plain commands, when
  // given); `word_count` receives the second column of the first row a statement returns.
  bool Pipeline(const Save& save, const char* first, const std::vector<Step>& steps,
                const char* last, int* word_count) {
    PGconn* connection = connection_.get();
    // In pipeline mode sends queue without waiting for replies, so the whole batch costs one round
    // trip.
    PQenterPipelineMode(connection);
    const auto command = [&](const char* sql) {
      PQsendQueryParams(connection, sql, 0, nullptr, nullptr, nullptr, nullptr, 0);
    };
    if (first != nullptr) command(first);
    for (Step step : steps) {
      // All nine values as text for every step, in parameter order; the integers become decimal
      // strings.
      const std::vector<std::string> values = {save.section_id,
                                               save.content,
                                               std::to_string(save.words),
                                               save.now,
                                               std::to_string(growth_),
                                               user_id_,
                                               book_id_,
                                               save.since,
                                               save.new_session_id};
      std::vector<const char*> pointers;
      for (const auto& value : values) pointers.push_back(value.c_str());
      PQsendQueryPrepared(connection, Name(step).c_str(), int(pointers.size()), pointers.data(),
                          nullptr, nullptr, 0);
    }
    if (last != nullptr) command(last);
    // The sync ends the batch and yields the PGRES_PIPELINE_SYNC result that the loop below stops
    // on.
    PQpipelineSync(connection);
    bool ok = true;
    for (;;) {
      PGresult* result = PQgetResult(connection);
      if (result == nullptr) continue;  // the end of one statement's results
      const ExecStatusType status = PQresultStatus(result);
      if (status == PGRES_PIPELINE_SYNC) {
        PQclear(result);
        break;
      }
      // Only the read returns rows; column 1 is its word_count.
      if (status == PGRES_TUPLES_OK && word_count != nullptr && PQntuples(result) > 0) {
        *word_count = std::atoi(PQgetvalue(result, 0, 1));
      }
      // Any other status marks the batch failed, but reading goes on until the sync.
      ok = ok && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK);
      PQclear(result);
    }
    // Leaves pipeline mode, so the connection takes ordinary commands again.
    PQexitPipelineMode(connection);
    return ok;
  }

  std::unique_ptr<PGconn, Closer> connection_;
  std::string book_id_, user_id_;
  int growth_ = 0;
};

// Threads keep latencies locally and merge them once at the end, so no save waits on this mutex.
struct Recorder {
  std::mutex mutex;
  std::vector<double> latencies_ms;
  void Add(const std::vector<double>& mine) {
    std::lock_guard lock(mutex);
    latencies_ms.insert(latencies_ms.end(), mine.begin(), mine.end());
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s bare|full sqlite FILE|postgres URL CONNECTIONS SECONDS SEED\n",
                 argv[0]);
    return 2;
  }
  const std::string what = argv[1], engine = argv[2], target = argv[3];
  const int connections = std::stoi(argv[4]);
  const auto duration = std::chrono::seconds(std::stoi(argv[5]));
  const Seed seed = ReadSeed(argv[6]);

  Recorder recorder;
  // Counted by every thread.
  std::atomic<long> failures = 0;
  // One shared deadline; a save begun before it finishes and is still counted.
  const auto deadline = Clock::now() + duration;
  std::vector<std::thread> threads;
  for (int t = 0; t < connections; ++t) {
    threads.emplace_back([&, t] {
      std::unique_ptr<Engine> db;
      // Each thread builds its own engine, and so its own connection.
      if (engine == "sqlite") {
        db = std::make_unique<SqliteEngine>(target, seed.book_id);
      } else {
        db = std::make_unique<PostgresEngine>(target, seed.book_id);
      }
      // Seeded per thread and used only for session ids.
      std::mt19937_64 random(std::random_device{}());
      std::vector<double> mine;
      // Thread t takes save numbers t, t + connections, t + 2 × connections, so no two threads
      // share one; with 4 connections thread 1 takes 1, 5, 9.
      for (long i = t; Clock::now() < deadline; i += connections) {
        const auto now = std::chrono::system_clock::now();
        // The number picks the section in turn, makes the content unique, and sets words between
        // 990 and 996, so growth is sometimes positive and sometimes zero or negative.
        const Save save{.section_id = seed.section_ids[std::size_t(i) % seed.section_ids.size()],
                        .content = "{\"html\": \"" + seed.html + std::to_string(i) + "\"}",
                        .words = 990 + int(i % 7),
                        .now = Timestamp(now),
                        .since = Timestamp(now - std::chrono::minutes(30)),
                        .new_session_id = NewUuid(random)};
        // Only the save is timed, not the building of its values.
        const auto start = Clock::now();
        if (!(what == "full" ? db->Full(save) : db->Bare(save))) ++failures;
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
      recorder.Add(mine);
    });
  }
  for (auto& thread : threads) thread.join();

  auto& all = recorder.latencies_ms;
  std::sort(all.begin(), all.end());
  const auto percentile = [&](double p) {
    // Index is floor(p × n) clamped to the last: with 200 samples p50 is element 100 and p99
    // element 198; no samples give 0.
    return all.empty() ? 0.0 : all[std::min(all.size() - 1, std::size_t(p * double(all.size())))];
  };
  // Throughput divides all saves by the planned duration, not the measured time.
  std::printf("{\"rps\":%.1f,\"p50_ms\":%.3f,\"p99_ms\":%.3f,\"errors\":%ld}\n",
              double(all.size()) / double(duration.count()), percentile(0.5), percentile(0.99),
              failures.load());
  return failures == 0 ? 0 : 1;
}
