// The manuscript: a book's first-project flag and its series primary flag (OD-17), the word
// totals that section and chapter writes touch, the writing a user's growth of a section adds to
// a session (OD-24), the author and the retention of section versions, and the images of a
// deleted book's characters.
#include <charconv>

#include "rest/db_errors.h"
#include "rest/table_hooks.h"
#include "rest/version_retention.h"
#include "store/sql_writer.h"
#include "store/value_codec.h"

namespace lumeric::rest {
namespace {

using schema::ColumnType;

int64_t IntegerOf(std::string_view text) {
  int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

bool Differs(ColumnType type, const Row& before, const Row& after, std::string_view column) {
  return !store::SameValue(type, before.Get(column), after.Get(column));
}

class BookHooks final : public TableHooks {
 public:
  ApiStatus BeforeInsert(HookContext& context, Row& row) const override {
    // The first book of its owner, counted when it is made.
    SqlWriter sql(context.transaction.engine());
    sql << "SELECT COUNT(*) FROM \"books\" WHERE \"user_id\" = ";
    sql.TypedParam(ColumnType::kUuid, row.Get("user_id"));
    ASSIGN_OR_RETURN(auto others, Run(context.transaction, std::move(sql).Finish()));
    const bool first = others.rows.empty() || others.rows[0][0].value_or("0") == "0";
    row.Set("metadata", first ? "{\"is_first_project\":true}" : "{\"is_first_project\":false}");
    return Done{};
  }

  ApiStatus BeforeUpdate(HookContext&, const Row& before, Row& after) const override {
    // OD-17: moving a book to another series drops its primary flag unless the same update
    // sets the flag itself.
    if (Differs(ColumnType::kUuid, before, after, "series_id") &&
        !Differs(ColumnType::kBoolean, before, after, "is_series_primary")) {
      after.Set("is_series_primary", "false");
    }
    // is_first_project is the service's, whatever a saved metadata object says.
    const auto kept = JsonObjectCell(before, "metadata");
    auto metadata = JsonObjectCell(after, "metadata");
    if (kept && metadata && kept->contains("is_first_project")) {
      (*metadata)["is_first_project"] = kept->at("is_first_project");
      SetJsonObjectCell(after, "metadata", *metadata);
    }
    return Done{};
  }

  // Its characters go with it by foreign key; their images once nothing else shows them.
  ApiStatus BeforeDelete(HookContext& context, const Row& before) const override {
    return QueueObjectsReleasedWith(context, "book_characters", "image_url", "book_id",
                                    before.Get("id"));
  }
};

class ChapterHooks final : public TableHooks {
 public:
  void AfterUpdate(HookContext& context, const Row& before, const Row& after) const override {
    if (Differs(ColumnType::kUuid, before, after, "part_id") ||
        Differs(ColumnType::kUuid, before, after, "book_id")) {
      context.totals.PartChanged(before.Get("part_id"));
      context.totals.PartChanged(after.Get("part_id"));
    }
    if (Differs(ColumnType::kUuid, before, after, "book_id")) {
      context.totals.BookChanged(before.Get("book_id"));
      context.totals.BookChanged(after.Get("book_id"));
    }
  }
  void AfterDelete(HookContext& context, const Row& before) const override {
    // Its sections went with it (cascade).
    context.totals.PartChanged(before.Get("part_id"));
    context.totals.BookChanged(before.Get("book_id"));
  }
};

class SectionHooks final : public TableHooks {
 public:
  void AfterInsert(HookContext& context, const Row& row) const override {
    context.totals.SectionsChanged(row.Get("chapter_id"));
    context.totals.SectionWritten(row.Get("chapter_id"));
  }
  void AfterUpdate(HookContext& context, const Row& before, const Row& after) const override {
    context.totals.SectionWritten(before.Get("chapter_id"));
    context.totals.SectionWritten(after.Get("chapter_id"));
    if (Differs(ColumnType::kInteger, before, after, "word_count") ||
        Differs(ColumnType::kUuid, before, after, "chapter_id")) {
      context.totals.SectionsChanged(before.Get("chapter_id"));
      context.totals.SectionsChanged(after.Get("chapter_id"));
    }
    // OD-24 counts a user's growth only; imports and the service's writes are not writing.
    const int64_t words =
        IntegerOf(after.Text("word_count")) - IntegerOf(before.Text("word_count"));
    if (context.access.signed_in() && words > 0) {
      context.totals.Grew(std::string(after.Text("chapter_id")), words);
    }
  }
  void AfterDelete(HookContext& context, const Row& before) const override {
    context.totals.SectionsChanged(before.Get("chapter_id"));
    context.totals.SectionWritten(before.Get("chapter_id"));
  }
};

class SectionVersionHooks final : public TableHooks {
 public:
  ApiStatus BeforeInsert(HookContext& context, Row& row) const override {
    if (context.access.signed_in()) row.Set("created_by", context.access.caller.user_id);
    // Only a new automatic snapshot makes the history longer than the rule allows; a refused
    // insert rolls the thinning back with it.
    if (row.Text("snapshot_type") != "auto" || row.Get("version_type")) return Done{};
    return ThinSectionVersions(context.transaction, std::string(row.Text("section_id")),
                               context.clock.NowMillis());
  }
};

}  // namespace

void AddManuscriptHooks(TableHooksRegistry& registry) {
  registry.Add("books", std::make_unique<BookHooks>());
  registry.Add("chapters", std::make_unique<ChapterHooks>());
  registry.Add("sections", std::make_unique<SectionHooks>());
  registry.Add("section_versions", std::make_unique<SectionVersionHooks>());
}

}  // namespace lumeric::rest
