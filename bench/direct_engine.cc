// The baseline of the REST benchmarks: the statement a section save runs, executed directly on
// the engine with no HTTP and no REST engine in between, from `connections` threads for
// `seconds`. Prints one JSON line: {"rps":…,"p50_ms":…,"p99_ms":…}.
// Usage: direct_engine sqlite <file> | postgres <url>  <connections> <seconds> <seed.json>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Seed {
  std::vector<std::string> section_ids;
  std::string html;
};

// The seed file is our own JSON of known shape; a regex-free scan is enough here.
Seed ReadSeed(const std::string& path) {
  std::ifstream in(path);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  Seed seed;
  auto ids_at = text.find("\"sectionIds\":[");
  auto ids_end = text.find(']', ids_at);
  for (auto pos = text.find('"', ids_at + 14); pos < ids_end; pos = text.find('"', pos + 1)) {
    const auto close = text.find('"', pos + 1);
    seed.section_ids.push_back(text.substr(pos + 1, close - pos - 1));
    pos = close;
  }
  const auto html_at = text.find("\"html\":\"") + 8;
  seed.html = text.substr(html_at, text.find('"', html_at) - html_at);
  return seed;
}

std::string Now() {
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = ms / 1000;
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char out[64];
  std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d.%03d+00:00", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms % 1000));
  return out;
}

struct Recorder {
  std::mutex mutex;
  std::vector<double> latencies_ms;
  void Add(const std::vector<double>& mine) {
    std::lock_guard lock(mutex);
    latencies_ms.insert(latencies_ms.end(), mine.begin(), mine.end());
  }
};

// One save: the update of content, word count and time stamp of one section.
using SaveFn = bool (*)(void* connection, const std::string& content, int words,
                        const std::string& id);

bool SqliteSave(void* connection, const std::string& content, int words, const std::string& id) {
  auto* db = static_cast<sqlite3*>(connection);
  static thread_local sqlite3_stmt* stmt = nullptr;
  if (stmt == nullptr) {
    sqlite3_prepare_v3(db,
                       "UPDATE sections SET content = ?1, word_count = ?2, updated_at = ?3 "
                       "WHERE id = ?4 RETURNING id",
                       -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  }
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  const std::string now = Now();
  sqlite3_bind_text(stmt, 1, content.data(), int(content.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(stmt, 2, words);
  sqlite3_bind_text(stmt, 3, now.data(), int(now.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(stmt, 4, id.data(), int(id.size()), SQLITE_TRANSIENT);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
  }
  sqlite3_reset(stmt);
  return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool PostgresSave(void* connection, const std::string& content, int words, const std::string& id) {
  auto* conn = static_cast<PGconn*>(connection);
  const std::string words_text = std::to_string(words);
  const std::string now = Now();
  const char* values[] = {content.c_str(), words_text.c_str(), now.c_str(), id.c_str()};
  PGresult* result = PQexecPrepared(conn, "save", 4, values, nullptr, nullptr, 0);
  const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK;
  PQclear(result);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s sqlite FILE|postgres URL CONNECTIONS SECONDS SEED\n", argv[0]);
    return 2;
  }
  const std::string engine = argv[1], target = argv[2];
  const int connections = std::stoi(argv[3]);
  const auto duration = std::chrono::seconds(std::stoi(argv[4]));
  const Seed seed = ReadSeed(argv[5]);

  Recorder recorder;
  std::atomic<long> failures = 0;
  const auto deadline = Clock::now() + duration;
  std::vector<std::thread> threads;
  for (int t = 0; t < connections; ++t) {
    threads.emplace_back([&, t] {
      void* connection = nullptr;
      SaveFn save = nullptr;
      if (engine == "sqlite") {
        sqlite3* db = nullptr;
        sqlite3_open(target.c_str(), &db);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON",
                     nullptr, nullptr, nullptr);
        connection = db;
        save = SqliteSave;
      } else {
        PGconn* conn = PQconnectdb(target.c_str());
        PQclear(PQprepare(conn, "save",
                          "UPDATE sections SET content = $1::jsonb, word_count = $2::integer, "
                          "updated_at = $3::timestamptz WHERE id = $4::uuid RETURNING id",
                          4, nullptr));
        connection = conn;
        save = PostgresSave;
      }
      std::vector<double> mine;
      for (long i = t; Clock::now() < deadline; i += connections) {
        const std::string content = "{\"html\":\"" + seed.html + std::to_string(i) + "\"}";
        const auto start = Clock::now();
        if (!save(connection, content, 990 + int(i % 7),
                  seed.section_ids[std::size_t(i) % seed.section_ids.size()])) {
          ++failures;
        }
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
      recorder.Add(mine);
      if (engine == "sqlite") {
        sqlite3_close_v2(static_cast<sqlite3*>(connection));
      } else {
        PQfinish(static_cast<PGconn*>(connection));
      }
    });
  }
  for (auto& thread : threads) thread.join();

  auto& all = recorder.latencies_ms;
  std::sort(all.begin(), all.end());
  const auto percentile = [&](double p) {
    return all.empty() ? 0.0 : all[std::min(all.size() - 1, std::size_t(p * double(all.size())))];
  };
  std::printf("{\"rps\":%.1f,\"p50_ms\":%.3f,\"p99_ms\":%.3f,\"errors\":%ld}\n",
              double(all.size()) / double(duration.count()), percentile(0.5), percentile(0.99),
              failures.load());
  return failures == 0 ? 0 : 1;
}
