#include "storage/released_objects.h"

#include <string>
#include <vector>

#include "storage/object_addresses.h"

namespace lumeric::storage {

namespace {

// How many queued addresses one run looks at; the next run takes the rest.
constexpr int kBatch = 100;

struct Released {
  std::string id;
  std::string address;
};

// `SELECT CASE WHEN EXISTS (SELECT 1 FROM t WHERE instr(c, $1) > 0) OR … THEN 1 ELSE 0 END`:
// whether any address column
// holds the object's public path (the part after the origin, which differs between copies made
// on different ports of the desktop's own backend).
std::string NamedAnywhere(db::Engine engine, const schema::Catalogue& catalogue) {
  const std::string position = engine == db::Engine::kSqlite ? "instr" : "strpos";
  const std::string needle = db::Placeholder(engine, 1);
  std::string sql;
  for (const schema::Table& table : catalogue.tables()) {
    for (const schema::Column& column : table.columns) {
      if (!IsAddressColumn(column.name) || column.type != schema::ColumnType::kText) continue;
      sql += sql.empty() ? "SELECT CASE WHEN " : " OR ";
      sql += "EXISTS (SELECT 1 FROM \"" + table.name + "\" WHERE " + position + "(\"" +
             column.name + "\", " + needle + ") > 0)";
    }
  }
  return sql + " THEN 1 ELSE 0 END";
}

// The address from the storage marker on, without a query or fragment.
std::string PublicPath(const std::string& address) {
  std::string path = address.substr(address.find(kPublicObjectMarker));
  return path.substr(0, path.find_first_of("?#"));
}

}  // namespace

Result<int64_t> RemoveReleasedObjects(db::Database& database, ObjectStore& objects,
                                      const schema::Catalogue& catalogue) {
  const db::Engine engine = database.engine();
  std::vector<Released> queued;
  std::string failure;
  // Runs after every write, so the usual empty queue costs one statement.
  auto listed = database.InTransaction(db::TxMode::kSingleRead, [&](db::Transaction& tx) {
    auto rows = tx.Execute(
        "SELECT CAST(\"id\" AS TEXT), \"address\" FROM \"storage_released_objects\" ORDER BY "
        "\"created_at\" LIMIT " +
            std::to_string(kBatch),
        {});
    if (!rows.ok()) {
      failure = rows.error().message;
      return false;
    }
    for (const auto& row : rows->rows) {
      queued.push_back({.id = row.at(0).value_or(""), .address = row.at(1).value_or("")});
    }
    return true;
  });
  if (!listed.ok()) return Status(StatusCode::kInternal, listed.error().message);
  if (!failure.empty()) return Status(StatusCode::kInternal, failure);
  if (queued.empty()) return int64_t{0};

  std::vector<const Released*> unnamed;  // the queued objects no row names
  auto read = database.InTransaction(db::TxMode::kRead, [&](db::Transaction& tx) {
    const std::string named_anywhere = NamedAnywhere(engine, catalogue);
    for (const Released& released : queued) {
      if (!ObjectOfAddress(released.address)) continue;
      auto named = tx.Execute(named_anywhere, {PublicPath(released.address)});
      if (!named.ok()) {
        failure = named.error().message;
        return false;
      }
      if (named->rows.at(0).at(0) == "0") unnamed.push_back(&released);
    }
    return true;
  });
  if (!read.ok()) return Status(StatusCode::kInternal, read.error().message);
  if (!failure.empty()) return Status(StatusCode::kInternal, failure);

  int64_t removed = 0;
  for (const Released* released : unnamed) {
    const std::optional<ObjectKey> key = ObjectOfAddress(released->address);
    auto gone = objects.Remove(key->bucket, key->path);
    if (!gone.ok()) return gone.error();
    if (gone->has_value()) ++removed;
  }
  std::vector<db::SqlStatement> clear;
  for (const Released& released : queued) {
    clear.push_back({"DELETE FROM \"storage_released_objects\" WHERE CAST(\"id\" AS TEXT) = " +
                         db::Placeholder(engine, 1),
                     {released.id}});
  }
  auto cleared = database.InTransaction(db::TxMode::kWrite, [&](db::Transaction& tx) {
    auto ran = tx.ExecuteBatch(clear);
    if (!ran.ok()) failure = ran.error().message;
    return ran.ok();
  });
  if (!cleared.ok()) return Status(StatusCode::kInternal, cleared.error().message);
  if (!failure.empty()) return Status(StatusCode::kInternal, failure);
  return removed;
}

}  // namespace lumeric::storage
