/*
 * Thins a section's automatic snapshots. ThinSectionVersions selects the section's 'auto'
 * snapshots with no version_type that are older than a day. VersionsToLetGo sorts them newest
 * first, keeps the first snapshot in each day or week bucket, and returns the rest. The returned
 * ids are deleted in one statement within the caller's transaction.
 */
#include "rest/version_retention.h"

#include <algorithm>
#include <set>
#include <utility>

#include "rest/db_errors.h"
#include "store/sql_writer.h"
#include "store/timestamps.h"

namespace lumeric::rest {
namespace {

using schema::ColumnType;
using store::SqlWriter;

constexpr int64_t kDayMillis = 24LL * 60 * 60 * 1000;
constexpr int64_t kDailyForDays = 30;

// The calendar day (UTC) or, past the daily month, the seven-day week a snapshot falls in; each
// keeps its newest snapshot. Calendar buckets, not ages, so the one kept stays kept.
std::pair<char, int64_t> Bucket(int64_t created_millis, int64_t now_millis) {
  const int64_t day = created_millis / kDayMillis;
  // Weeks are counted from epoch day 0, not from a calendar weekday. For example, day 20000 / 7 =
  // 2857, which puts days 19999 to 20005 in one week.
  if (now_millis - created_millis < kDailyForDays * kDayMillis) return {'d', day};
  return {'w', day / 7};
}

}  // namespace

std::vector<std::string> VersionsToLetGo(std::vector<TimedVersion> automatic,
                                         int64_t now_millis) {
  // Sorting newest first means the first snapshot seen in each bucket is the newest, and that one
  // is kept.
  std::sort(automatic.begin(), automatic.end(), [](const auto& a, const auto& b) {
    return a.created_millis > b.created_millis;
  });
  std::set<std::pair<char, int64_t>> kept;
  std::vector<std::string> let_go;
  for (const auto& version : automatic) {
    // Snapshots under a day old are skipped entirely, so they neither go nor take up their day's
    // bucket.
    if (now_millis - version.created_millis < kDayMillis) continue;
    // A failed insert means the bucket already holds a newer snapshot, so this one goes.
    if (!kept.insert(Bucket(version.created_millis, now_millis)).second) {
      let_go.push_back(version.id);
    }
  }
  return let_go;
}

ApiStatus ThinSectionVersions(db::Transaction& transaction, const std::string& section_id,
                              int64_t now_millis) {
  const db::Engine engine = transaction.engine();
  SqlWriter sql(engine);
  sql << "SELECT \"id\", \"created_at\" FROM \"section_versions\" WHERE \"section_id\" = ";
  sql.TypedParam(ColumnType::kUuid, section_id);
  sql << " AND \"snapshot_type\" = 'auto' AND \"version_type\" IS NULL AND \"created_at\" < ";
  // This filter matches the one-day skip in VersionsToLetGo, so recent snapshots are never
  // fetched.
  sql.TypedParam(ColumnType::kTimestamptz, store::FormatTimestampMillis(now_millis - kDayMillis));
  ASSIGN_OR_RETURN(auto old, Run(transaction, std::move(sql).Finish()));
  std::vector<TimedVersion> automatic;
  for (const auto& cells : old.rows) {
    // A row with a null id or an unreadable created_at is left out, and so it is never deleted.
    const auto created = store::ParseTimestampMillis(cells[1].value_or(""));
    if (cells[0] && created) automatic.push_back({*cells[0], *created});
  }
  const auto let_go = VersionsToLetGo(std::move(automatic), now_millis);
  // Returning early when nothing goes avoids running a DELETE with an empty IN list.
  if (let_go.empty()) return Done{};
  SqlWriter remove(engine);
  remove << "DELETE FROM \"section_versions\" WHERE ";
  remove.InList("\"id\"", ColumnType::kUuid, let_go);
  RETURN_IF_ERROR(Run(transaction, std::move(remove).Finish()));
  return Done{};
}

}  // namespace lumeric::rest
