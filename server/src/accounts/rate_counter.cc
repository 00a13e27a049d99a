/*
 * Counts hits per bucket name in auth_rate_limits, inside the caller's transaction. Each bucket
 * has one row holding a window start and a hit count. Hit first deletes rows idle for more than a
 * day, then in one upsert either restarts an expired window at one hit or adds one, and returns
 * the new count. Hits reads the count without changing it, TakeBack undoes one hit and Clear drops
 * the bucket. Times arrive as seconds and are stored as millisecond timestamps.
 */
#include "accounts/rate_counter.h"

#include <string>

#include "store/ids.h"
#include "store/sql_writer.h"
#include "store/timestamps.h"

namespace lumeric::accounts {

namespace {

using schema::ColumnType;

constexpr int64_t kIdleBucketSeconds = int64_t{24} * 60 * 60;

// Seconds become milliseconds for the formatter; for example, 90 becomes 90000.
std::string Time(int64_t seconds) { return store::FormatTimestampMillis(seconds * 1000); }

Result<db::SqlRows> Run(db::Transaction& transaction, store::SqlWriter&& sql) {
  const store::SqlStatement statement = std::move(sql).Finish();
  auto rows = transaction.Execute(statement.text, statement.params);
  // Any database failure becomes kInternal, carrying the driver's message.
  if (!rows.ok()) return Status(StatusCode::kInternal, rows.error().message);
  return std::move(rows).value();
}

int64_t FirstInteger(const db::SqlRows& rows) {
  // No row or a NULL value counts as zero, so an unseen bucket reports 0 hits.
  if (rows.rows.empty() || !rows.rows.front().front()) return 0;
  return std::stoll(*rows.rows.front().front());
}

}  // namespace

Result<int64_t> RateCounter::Hits(std::string_view bucket, const RateLimit& limit, int64_t now) {
  store::SqlWriter sql(transaction_.engine());
  sql << "SELECT \"hits\" FROM \"auth_rate_limits\" WHERE \"bucket\" = ";
  sql.Param(std::string(bucket)) << " AND \"window_start\" > ";
  // Only a window started after now minus window_seconds counts. For example, with a 60-second
  // window at now 1000, a start of 940 gives 0.
  sql.TypedParam(ColumnType::kTimestamptz, Time(now - limit.window_seconds));
  ASSIGN_OR_RETURN(auto rows, Run(transaction_, std::move(sql)));
  return FirstInteger(rows);
}

Result<int64_t> RateCounter::Hit(std::string_view bucket, const RateLimit& limit, int64_t now) {
  store::SqlWriter cleanup(transaction_.engine());
  cleanup << "DELETE FROM \"auth_rate_limits\" WHERE \"window_start\" < ";
  cleanup.TypedParam(ColumnType::kTimestamptz, Time(now - kIdleBucketSeconds));
  RETURN_IF_ERROR(Run(transaction_, std::move(cleanup)));

  // One statement, so two processes hitting the same bucket at once both count.
  store::SqlWriter sql(transaction_.engine());
  const std::string now_text = Time(now);
  sql << "INSERT INTO \"auth_rate_limits\" (\"id\", \"bucket\", \"window_start\", \"hits\", "
         "\"created_at\") VALUES (";
  sql.TypedParam(ColumnType::kUuid, store::NewUuid()) << ", ";
  sql.Param(std::string(bucket)) << ", ";
  // The three uses of "now" share one named value for window_start, created_at and the restarted
  // window.
  sql.SharedParam("now", ColumnType::kTimestamptz, now_text) << ", 1, ";
  sql.SharedParam("now", ColumnType::kTimestamptz, now_text);
  // This window-expired test is spliced into both CASE expressions. With a 60-second window at now
  // 1000, a row started at 940 restarts at 1 hit from 1000. A row started at 950 with 4 hits goes
  // to 5 and keeps its start.
  const std::string over = sql.Capture([&] {
    sql << "\"auth_rate_limits\".\"window_start\" <= ";
    sql.TypedParam(ColumnType::kTimestamptz, Time(now - limit.window_seconds));
  });
  sql << ") ON CONFLICT (\"bucket\") DO UPDATE SET \"hits\" = CASE WHEN " << over
      << " THEN 1 ELSE \"auth_rate_limits\".\"hits\" + 1 END, \"window_start\" = CASE WHEN " << over
      << " THEN ";
  sql.SharedParam("now", ColumnType::kTimestamptz, now_text);
  sql << " ELSE \"auth_rate_limits\".\"window_start\" END RETURNING \"hits\"";
  ASSIGN_OR_RETURN(auto rows, Run(transaction_, std::move(sql)));
  return FirstInteger(rows);
}

Status RateCounter::TakeBack(std::string_view bucket) {
  store::SqlWriter sql(transaction_.engine());
  sql << "UPDATE \"auth_rate_limits\" SET \"hits\" = \"hits\" - 1 WHERE \"bucket\" = ";
  // The hits > 0 guard keeps the count from going negative. An absent bucket matches no row and is
  // not an error.
  sql.Param(std::string(bucket)) << " AND \"hits\" > 0";
  auto done = Run(transaction_, std::move(sql));
  return done.ok() ? Status::Ok() : done.error();
}

Status RateCounter::Clear(std::string_view bucket) {
  store::SqlWriter sql(transaction_.engine());
  sql << "DELETE FROM \"auth_rate_limits\" WHERE \"bucket\" = ";
  // Deletes the bucket's row, so the next Hit starts a fresh window at 1.
  sql.Param(std::string(bucket));
  auto done = Run(transaction_, std::move(sql));
  return done.ok() ? Status::Ok() : done.error();
}

}  // namespace lumeric::accounts
