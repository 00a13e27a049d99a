/*
 * Stores objects as rows of storage_objects, one parameterised statement per call, each run inside
 * database_.InTransaction. Put builds a single INSERT whose ON CONFLICT clause either leaves an
 * existing row alone (create) or overwrites it (replace). Get and Remove find the row by the same
 * bucket and name, and read its six facts by position through the shared kInfoColumns list,
 * InfoColumns and RowInfo. Content travels as base64 text: Base64 encodes it on write and
 * FromBase64 checks it on read. Both codecs need libsodium to be initialised, which the
 * constructor does once.
 */
#include "storage/database_object_store.h"

#include <sodium.h>

#include <charconv>
#include <vector>

#include "schema/catalogue.h"
#include "schema/ddl.h"
#include "store/sql_writer.h"
#include "store/timestamps.h"

namespace lumeric::storage {

namespace {

using schema::ColumnType;

constexpr std::string_view kTable = "storage_objects";
// The facts of an object, in the order RowInfo reads them.
constexpr std::string_view kInfoColumns[] = {"id",   "owner_id",  "content_type", "cache_max_age",
                                             "size", "created_at"};

// Every database failure becomes kInternal, keeping the engine's message after the prefix.
Status Failed(const db::DbError& error) {
  return {StatusCode::kInternal, "object store: " + error.message};
}

std::string Base64(std::string_view bytes) {
  // sodium_base64_encoded_len also counts the NUL terminator, so 3 bytes need 4 characters plus 1;
  // the string is sized for both and the NUL is dropped after encoding.
  std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.pop_back();  // the terminating NUL
  return text;
}

std::optional<std::string> FromBase64(std::string_view text) {
  // Allows 3 bytes per 4 characters, plus slack: 8 characters get 9 bytes of room for at most 6
  // decoded ones, and length then gives the real count.
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  size_t length = 0;
  // No ignore set is passed, so any character outside the original alphabet, whitespace included,
  // makes decoding fail and yields nullopt.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

// The object's facts as canonical text, in kInfoColumns order, for a SELECT or RETURNING list.
std::string InfoColumns(db::Engine engine) {
  // Dereferenced without a check: the current catalogue must hold storage_objects and every column
  // named in kInfoColumns.
  const schema::Table& table = *schema::Catalogue::Current().FindTable(kTable);
  std::string list;
  for (std::string_view name : kInfoColumns) {
    if (!list.empty()) list += ", ";
    list +=
        schema::SelectExpression(engine, *table.FindColumn(name), schema::QuoteIdentifier(name));
  }
  return list;
}

// ` WHERE` the row of `bucket`/`path`.
void WhereObject(store::SqlWriter& sql, std::string_view bucket, std::string_view path) {
  // Bucket and path are bound as parameters, never spliced into the text, so quotes in a path
  // cannot change the statement.
  sql << " WHERE bucket_id = ";
  sql.Param(std::string(bucket)) << " AND name = ";
  sql.Param(std::string(path));
}

int64_t Integer(const std::optional<std::string>& cell) {
  int64_t value = 0;
  // A null cell gives 0. from_chars leaves value untouched when no digit leads, so "abc" also
  // gives 0, while "12abc" gives 12.
  if (cell) std::from_chars(cell->data(), cell->data() + cell->size(), value);
  return value;
}

// The facts from the first columns of `row`, in kInfoColumns order.
ObjectInfo RowInfo(const std::vector<std::optional<std::string>>& row) {
  // Reads by position: indices 0 to 5 follow kInfoColumns, so this list and that array must change
  // together. Null text cells become empty, and a null or unreadable timestamp becomes 0.
  return ObjectInfo{
      .id = row[0].value_or(""),
      .owner_id = row[1].value_or(""),
      .content_type = row[2].value_or(""),
      .cache_max_age_seconds = Integer(row[3]),
      .size = Integer(row[4]),
      .created_at_millis = store::ParseTimestampMillis(row[5].value_or("")).value_or(0),
  };
}

}  // namespace

DatabaseObjectStore::DatabaseObjectStore(db::Database& database) : database_(database) {
  // Idempotent and thread-safe; libsodium asks for it before any other call.
  [[maybe_unused]] static const bool initialised = sodium_init() >= 0;
}

Status DatabaseObjectStore::Put(std::string_view bucket, std::string_view path,
                                const StoredObject& object, WriteMode mode) {
  const ObjectInfo& info = object.info;
  store::SqlWriter sql(database_.engine());
  sql << "INSERT INTO storage_objects (id, bucket_id, name, owner_id, content_type, "
         "cache_max_age, size, content, created_at) VALUES (";
  sql.TypedParam(ColumnType::kUuid, info.id) << ", ";
  sql.Param(std::string(bucket)) << ", ";
  sql.Param(std::string(path)) << ", ";
  sql.TypedParam(ColumnType::kUuid, info.owner_id) << ", ";
  sql.Param(info.content_type) << ", ";
  sql.TypedParam(ColumnType::kInteger, std::to_string(info.cache_max_age_seconds)) << ", ";
  // size is counted from the bytes themselves, not taken from info.size, so the row always matches
  // the content stored with it.
  sql.TypedParam(ColumnType::kInteger, std::to_string(object.bytes.size())) << ", ";
  sql.Param(Base64(object.bytes)) << ", ";
  sql.TypedParam(ColumnType::kTimestamptz, store::FormatTimestampMillis(info.created_at_millis));
  // The unique pair (bucket_id, name) decides the outcome. kCreate leaves an existing row alone;
  // every other mode overwrites all columns except that pair.
  sql << ") ON CONFLICT (bucket_id, name) ";
  sql << (mode == WriteMode::kCreate
              ? "DO NOTHING"
              : "DO UPDATE SET id = excluded.id, owner_id = excluded.owner_id, content_type = "
                "excluded.content_type, cache_max_age = excluded.cache_max_age, size = "
                "excluded.size, content = excluded.content, created_at = excluded.created_at");
  const store::SqlStatement statement = std::move(sql).Finish();
  Status outcome;
  auto committed = database_.InTransaction(db::TxMode::kWrite, [&](db::Transaction& tx) {
    auto inserted = tx.Execute(statement.text, statement.params);
    if (!inserted.ok()) {
      outcome = Failed(inserted.error());
      return false;
    }
    // Only a kCreate conflict leaves affected at 0. Of two racing creates for one path, the loser
    // learns it here.
    if (inserted->affected == 0) {
      outcome = {StatusCode::kAlreadyExists, "the path holds an object"};
      return false;
    }
    return true;
  });
  // An error from the transaction itself takes precedence; otherwise the result is whatever the
  // callback left in outcome.
  if (!committed.ok()) return Failed(committed.error());
  return outcome;
}

Result<StoredObject> DatabaseObjectStore::Get(std::string_view bucket, std::string_view path) {
  store::SqlWriter sql(database_.engine());
  // content follows the six facts, so in each row it sits at index std::size(kInfoColumns), which
  // is 6.
  sql << "SELECT " << InfoColumns(database_.engine()) << ", content FROM storage_objects";
  WhereObject(sql, bucket, path);
  const store::SqlStatement statement = std::move(sql).Finish();
  // Stays kNotFound when the query returns no row.
  Result<StoredObject> found = Status(StatusCode::kNotFound, "no such object");
  auto done = database_.InTransaction(db::TxMode::kRead, [&](db::Transaction& tx) {
    auto rows = tx.Execute(statement.text, statement.params);
    if (!rows.ok()) {
      found = Failed(rows.error());
    } else if (!rows->rows.empty()) {
      const auto& row = rows->rows.front();
      std::optional<std::string> bytes = FromBase64(row[std::size(kInfoColumns)].value_or(""));
      if (bytes) {
        found = StoredObject{.info = RowInfo(row), .bytes = std::move(*bytes)};
      } else {
        // Undecodable content is reported as kInternal, not as a missing object.
        found = Status(StatusCode::kInternal, "object store: stored content is not base64");
      }
    }
    // Returns true on every path; a read failure travels in found instead.
    return true;
  });
  if (!done.ok()) return Failed(done.error());
  return found;
}

Result<std::optional<ObjectInfo>> DatabaseObjectStore::Remove(std::string_view bucket,
                                                              std::string_view path) {
  store::SqlWriter sql(database_.engine());
  sql << "DELETE FROM storage_objects";
  WhereObject(sql, bucket, path);
  // RETURNING hands back the deleted row's facts from the same statement, so no separate read is
  // needed.
  sql << " RETURNING " << InfoColumns(database_.engine());
  const store::SqlStatement statement = std::move(sql).Finish();
  // A missing object is not an error: the caller gets an empty optional.
  Result<std::optional<ObjectInfo>> removed = std::optional<ObjectInfo>();
  auto committed = database_.InTransaction(db::TxMode::kWrite, [&](db::Transaction& tx) {
    auto rows = tx.Execute(statement.text, statement.params);
    if (!rows.ok()) {
      removed = Failed(rows.error());
      return false;
    }
    if (!rows->rows.empty()) removed = std::optional<ObjectInfo>(RowInfo(rows->rows.front()));
    return true;
  });
  if (!committed.ok()) return Failed(committed.error());
  return removed;
}

}  // namespace lumeric::storage
