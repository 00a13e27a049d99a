// Which of a section's automatic snapshots the service lets go, so that its history does not
// grow without bound while writing: every snapshot of the last day stays, then the newest of
// each day for thirty days, then the newest of each week. Snapshots an author saved, text kept
// because another save replaced it, and outline-sync markers are never let go. Internal to rest/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/api_error.h"
#include "db/database.h"

namespace lumeric::rest {

struct TimedVersion {
  std::string id;
  int64_t created_millis = 0;
};

// The ids among `automatic` (one section's automatic snapshots, in any order) that the rule
// lets go at `now_millis`.
std::vector<std::string> VersionsToLetGo(std::vector<TimedVersion> automatic, int64_t now_millis);

// Applies the rule to the automatic snapshots of `section_id` in `transaction`.
ApiStatus ThinSectionVersions(db::Transaction& transaction, const std::string& section_id,
                              int64_t now_millis);

}  // namespace lumeric::rest
