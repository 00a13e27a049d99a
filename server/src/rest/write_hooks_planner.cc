// The outline: an item never moves under itself or its own descendants (a cycle would cut its
// subtree off the tree), and deleting an item takes its subtree out of the id arrays that name
// outline items (the foreign keys delete the subtree and null or delete what names it by column).
// Research sources link only to web addresses, which readers open. A character's image goes once
// no character shows it.
#include <algorithm>
#include <cctype>

#include "rest/db_errors.h"
#include "store/sql_writer.h"
#include "rest/table_hooks.h"

namespace lumeric::rest {
namespace {

using schema::ColumnType;

// The tables whose `outline_item_ids` arrays name outline items of their book.
constexpr const char* kOutlineIdArrays[] = {"book_research_sources", "book_topics"};

ApiError Cycle() {
  return ApiError{.code = "23514",
                  .message = "an outline item cannot be placed under itself or its descendants",
                  .details = std::nullopt,
                  .hint = std::nullopt};
}

// `WITH RECURSIVE subtree(id) AS (…)`: the item `id` and every item below it.
void Subtree(SqlWriter& sql, const std::string& id) {
  sql << "WITH RECURSIVE subtree(id) AS (SELECT ";
  sql.TypedParam(ColumnType::kUuid, id);
  sql << " UNION SELECT o.\"id\" FROM \"book_outline_items\" AS o JOIN subtree AS s ON "
         "o.\"parent_id\" = s.id) ";
}

class OutlineItemHooks final : public TableHooks {
 public:
  ApiStatus BeforeInsert(HookContext&, Row& row) const override {
    if (!row.IsNull("parent_id") && row.Get("parent_id") == row.Get("id")) return Cycle();
    return Done{};
  }

  ApiStatus BeforeUpdate(HookContext& context, const Row& before, Row& after) const override {
    const auto& parent = after.Get("parent_id");
    if (!parent || parent == before.Get("parent_id")) return Done{};
    if (parent == after.Get("id")) return Cycle();
    db::Transaction& tx = context.transaction;
    if (tx.engine() == db::Engine::kPostgres) {
      // Two moves of one book at once could each pass the check below against the other's old
      // parent; they take their turns instead (SQLite has one writer already).
      SqlWriter lock(tx.engine());
      lock << "SELECT pg_advisory_xact_lock(hashtextextended('outline ' || ";
      lock.TypedParam(ColumnType::kText, after.Get("book_id"));
      lock << ", 0))";
      if (auto locked = Run(tx, std::move(lock).Finish()); !locked.ok()) return locked.error();
    }
    SqlWriter sql(tx.engine());
    Subtree(sql, *after.Get("id"));
    sql << "SELECT 1 FROM subtree WHERE id = ";
    sql.TypedParam(ColumnType::kUuid, *parent);
    auto below = Run(tx, std::move(sql).Finish());
    if (!below.ok()) return below.error();
    if (!below->rows.empty()) return Cycle();
    return Done{};
  }

  ApiStatus BeforeDelete(HookContext& context, const Row& before) const override {
    db::Transaction& tx = context.transaction;
    for (const char* table : kOutlineIdArrays) {
      SqlWriter sql(tx.engine());
      Subtree(sql, *before.Get("id"));
      sql << "UPDATE ";
      sql.Name(table) << " SET \"outline_item_ids\" = ";
      if (sql.postgres()) {
        sql << "ARRAY(SELECT u.m FROM unnest(\"outline_item_ids\") WITH ORDINALITY AS u(m, n) "
               "WHERE u.m NOT IN (SELECT id FROM subtree) ORDER BY u.n) WHERE \"book_id\" = ";
        sql.TypedParam(ColumnType::kUuid, before.Get("book_id"));
        sql << " AND \"outline_item_ids\" && ARRAY(SELECT id FROM subtree)";
      } else {
        sql << "(SELECT json_group_array(e.value) FROM json_each(";
        sql.Name(table) << ".\"outline_item_ids\") AS e WHERE e.value NOT IN (SELECT id FROM "
                           "subtree)) WHERE \"book_id\" = ";
        sql.TypedParam(ColumnType::kUuid, before.Get("book_id"));
        sql << " AND EXISTS (SELECT 1 FROM json_each(\"outline_item_ids\") AS e WHERE e.value IN "
               "(SELECT id FROM subtree))";
      }
      if (auto cleaned = Run(tx, std::move(sql).Finish()); !cleaned.ok()) return cleaned.error();
    }
    return Done{};
  }
};

// Whether `url` starts with http: or https:, in any case.
bool IsWebAddress(std::string_view url) {
  const auto starts = [url](std::string_view scheme) {
    return url.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
             return a == std::tolower(static_cast<unsigned char>(b));
           });
  };
  return starts("http://") || starts("https://");
}

class ResearchSourceHooks final : public TableHooks {
 public:
  ApiStatus BeforeInsert(HookContext&, Row& row) const override { return WebAddress(row); }
  ApiStatus BeforeUpdate(HookContext&, const Row&, Row& after) const override {
    return WebAddress(after);
  }

 private:
  static ApiStatus WebAddress(const Row& row) {
    if (row.IsNull("url") || IsWebAddress(row.Text("url"))) return Done{};
    return ApiError{.code = "23514",
                    .message = "new row for relation \"book_research_sources\" violates check "
                               "constraint \"book_research_sources_url_check\"",
                    .details = std::nullopt,
                    .hint = std::nullopt};
  }
};

}  // namespace

void AddPlannerHooks(TableHooksRegistry& registry) {
  registry.Add("book_outline_items", std::make_unique<OutlineItemHooks>());
  registry.Add("book_research_sources", std::make_unique<ResearchSourceHooks>());
  registry.Add("book_characters",
               std::make_unique<ReleasesStoredObjects>(std::vector<std::string>{"image_url"}));
}

}  // namespace lumeric::rest
