// Planner: the book tables only the owner and co-authors reach (PLANNER reads and writes the same
// set; editors and viewers see nothing), whose references stay inside the row's book (SAME-BOOK)
// and whose copies of series entities must come from the book's own series (SERIES-LINK); saved
// planner filters, each their user's own; the character templates, which administrators write
// and every signed-in caller reads; and the idea vault, whose ideas stay their author's own
// and may be filed only under a book the author can read.
#include "rest/access_rules.h"
#include "store/value_codec.h"

namespace lumeric::rest::access {
namespace {

using schema::ColumnType;

const BookPath kHoldsBookId{};
const BookPath kThroughOutlineItem{{{"outline_item_id", "book_outline_items"}}};
const BookPath kThroughFirstCharacter{{{"character_a", "book_characters"}}};
const BookPath kThroughGroup{{{"group_id", "character_groups"}}};

// A column naming rows of `table` (a table holding book_id) that must belong to the row's own
// book; `many` for an array of ids.
struct SameBookReference {
  std::string column;
  std::string table;
  bool many = false;
};

// A table of a book's plan: PLANNER reads and writes, every reference inside the row's book.
class PlannerPolicy : public BookTablePolicy {
 public:
  PlannerPolicy(std::string table, BookPath path, std::vector<SameBookReference> references = {})
      : BookTablePolicy(std::move(table), std::move(path), BookRole::kCoAuthor,
                        BookRole::kCoAuthor),
        references_(std::move(references)) {}

 protected:
  ApiStatus Insert(AccessLookups& lookups, const Row& row) const override {
    auto allowed = BookTablePolicy::Insert(lookups, row);
    if (!allowed.ok()) return allowed;
    return ReferencesInBook(lookups, row, nullptr);
  }

  ApiStatus Update(AccessLookups& lookups, const Row& before, const Row& after,
                   const std::vector<std::string>& changed) const override {
    auto allowed = BookTablePolicy::Update(lookups, before, after, changed);
    if (!allowed.ok()) return allowed;
    const std::string& link = path().hops.empty() ? "book_id" : path().hops.front().column;
    return ReferencesInBook(lookups, after, Changed(changed, link) ? nullptr : &changed);
  }

 private:
  // Checks the references of `row` among `changed` (all of them when null).
  ApiStatus ReferencesInBook(AccessLookups& lookups, const Row& row,
                             const std::vector<std::string>* changed) const {
    std::optional<std::string> book;
    bool book_known = false;
    for (const SameBookReference& reference : references_) {
      if (row.IsNull(reference.column)) continue;
      if (changed != nullptr && !Changed(*changed, reference.column)) continue;
      if (!book_known) {
        auto found = BookIdOf(lookups, path(), row);
        if (!found.ok()) return found.error();
        book = std::move(found.value());
        book_known = true;
      }
      std::vector<std::string> ids;
      if (reference.many) {
        const auto members = store::ArrayValue(row.Text(reference.column));
        if (members) {
          for (const auto& member : members->as_array()) {
            if (member.is_string()) ids.emplace_back(member.get_string());
          }
        }
      } else {
        ids.push_back(std::string(row.Text(reference.column)));
      }
      for (const std::string& id : ids) {
        SqlWriter sql(lookups.transaction().engine());
        sql << "SELECT \"book_id\" FROM ";
        sql.Name(reference.table) << " WHERE \"id\" = ";
        sql.TypedParam(ColumnType::kUuid, id);
        auto referenced = lookups.Scalar(std::move(sql).Finish());
        if (!referenced.ok()) return referenced.error();
        // A single id that names nothing is its foreign key's to report; an array member that
        // names nothing is outside the book.
        if (!referenced.value() && !reference.many) continue;
        if (referenced.value() != book) return RowRefused(table());
      }
    }
    return Allow();
  }

  std::vector<SameBookReference> references_;
};

// Outline items keep their type and their book (a moved item would leave its subtree behind,
// parented across books); their parent is in their book.
class OutlineItemsPolicy final : public PlannerPolicy {
 public:
  OutlineItemsPolicy()
      : PlannerPolicy("book_outline_items", kHoldsBookId,
                      {{"parent_id", "book_outline_items"},
                       {"pov_character_id", "book_characters"},
                       {"location_id", "book_locations"}}) {}

 protected:
  ApiStatus Update(AccessLookups& lookups, const Row& before, const Row& after,
                   const std::vector<std::string>& changed) const override {
    for (const char* fixed : {"item_type", "book_id"}) {
      if (Changed(changed, fixed)) return ColumnRefused(fixed);
    }
    return PlannerPolicy::Update(lookups, before, after, changed);
  }
};

// Timeline events are also read by the owner of the series they name, which must be the book's.
class TimelineEventsPolicy final : public PlannerPolicy {
 public:
  TimelineEventsPolicy()
      : PlannerPolicy("timeline_events", kHoldsBookId,
                      {{"location_id", "book_locations"},
                       {"outline_item_id", "book_outline_items"}}) {}

 protected:
  void VisibleBeyondBook(SqlWriter& sql, const AccessContext& context,
                         std::string_view alias) const override {
    if (!context.signed_in()) return;
    sql << " OR EXISTS (SELECT 1 FROM \"series\" AS ts WHERE ts.\"id\" = ";
    sql.Column(alias, "series_id") << " AND ";
    Owns(sql, context, "ts", "user_id");
    sql << ")";
  }

  ApiStatus Insert(AccessLookups& lookups, const Row& row) const override {
    auto allowed = PlannerPolicy::Insert(lookups, row);
    if (!allowed.ok()) return allowed;
    return SeriesOfBook(lookups, row);
  }

  ApiStatus Update(AccessLookups& lookups, const Row& before, const Row& after,
                   const std::vector<std::string>& changed) const override {
    auto allowed = PlannerPolicy::Update(lookups, before, after, changed);
    if (!allowed.ok()) return allowed;
    if (!Changed(changed, "series_id") && !Changed(changed, "book_id")) return Allow();
    return SeriesOfBook(lookups, after);
  }

 private:
  ApiStatus SeriesOfBook(AccessLookups& lookups, const Row& row) const {
    if (row.IsNull("series_id")) return Allow();
    SqlWriter sql(lookups.transaction().engine());
    sql << "SELECT 1 FROM \"books\" WHERE \"id\" = ";
    sql.TypedParam(ColumnType::kUuid, row.Get("book_id"));
    sql << " AND \"series_id\" = ";
    sql.TypedParam(ColumnType::kUuid, row.Get("series_id"));
    auto same = lookups.Scalar(std::move(sql).Finish());
    if (!same.ok()) return same.error();
    if (!same.value()) return RowRefused(table());
    return Allow();
  }
};

// A user's saved filters; one saved for a book needs PLANNER on it.
class FilterPresetsPolicy final : public SelfPolicy {
 public:
  FilterPresetsPolicy()
      : SelfPolicy("planner_filter_presets", "user_id", {.insert = true, .remove = true}) {}

 protected:
  ApiStatus Insert(AccessLookups& lookups, const Row& row) const override {
    auto allowed = SelfPolicy::Insert(lookups, row);
    if (!allowed.ok() || row.IsNull("book_id")) return allowed;
    auto role = RoleVia(lookups, kHoldsBookId, row);
    if (!role.ok()) return role.error();
    if (role.value() < BookRole::kCoAuthor) return RowRefused(table());
    return Allow();
  }
};

// A planner table whose rows may copy, or link to, an entity of the book's series through
// `link_column`. The owner of that series also reads the rows when `series_owner_reads` (the
// link rows, which tell the series which of its entities each book uses).
class SeriesCopyPolicy final : public BookTablePolicy {
 public:
  SeriesCopyPolicy(std::string table, std::string link_column, std::string link_table,
                   bool series_owner_reads = false)
      : BookTablePolicy(std::move(table), kHoldsBookId, BookRole::kCoAuthor, BookRole::kCoAuthor),
        link_column_(std::move(link_column)),
        link_table_(std::move(link_table)),
        series_owner_reads_(series_owner_reads) {}

 protected:
  void VisibleBeyondBook(SqlWriter& sql, const AccessContext& context,
                         std::string_view alias) const override {
    if (!series_owner_reads_ || !context.signed_in()) return;
    sql << " OR EXISTS (SELECT 1 FROM \"" << link_table_
        << "\" AS sl JOIN \"series\" AS ss ON ss.\"id\" = sl.\"series_id\" WHERE sl.\"id\" = ";
    sql.Column(alias, link_column_) << " AND ";
    Owns(sql, context, "ss", "user_id");
    sql << ")";
  }

  ApiStatus Insert(AccessLookups& lookups, const Row& row) const override {
    auto allowed = BookTablePolicy::Insert(lookups, row);
    if (!allowed.ok()) return allowed;
    return LinkInBookSeries(lookups, row);
  }

  ApiStatus Update(AccessLookups& lookups, const Row& before, const Row& after,
                   const std::vector<std::string>& changed) const override {
    auto allowed = BookTablePolicy::Update(lookups, before, after, changed);
    if (!allowed.ok()) return allowed;
    if (!Changed(changed, link_column_) && !Changed(changed, "book_id")) return Allow();
    return LinkInBookSeries(lookups, after);
  }

 private:
  ApiStatus LinkInBookSeries(AccessLookups& lookups, const Row& row) const {
    const auto& link = row.Get(link_column_);
    if (!link) return Allow();
    SqlWriter sql(lookups.transaction().engine());
    sql << "SELECT 1 FROM \"" << link_table_
        << "\" AS l JOIN \"books\" AS b ON b.\"series_id\" = l.\"series_id\" WHERE l.\"id\" = ";
    sql.TypedParam(ColumnType::kUuid, *link);
    sql << " AND b.\"id\" = ";
    sql.TypedParam(ColumnType::kUuid, row.Get("book_id"));
    auto linked = lookups.Scalar(std::move(sql).Finish());
    if (!linked.ok()) return linked.error();
    if (!linked.value()) return RowRefused(table());
    return Allow();
  }

  std::string link_column_;
  std::string link_table_;
  bool series_owner_reads_;
};

class IdeasPolicy final : public SelfPolicy {
 public:
  IdeasPolicy()
      : SelfPolicy("sparkjar_ideas", "user_id", {.insert = true, .update = true, .remove = true}) {}

 protected:
  ApiStatus Insert(AccessLookups& lookups, const Row& row) const override {
    auto allowed = SelfPolicy::Insert(lookups, row);
    if (!allowed.ok()) return allowed;
    return BookReadable(lookups, row);
  }

  ApiStatus Update(AccessLookups& lookups, const Row& before, const Row& after,
                   const std::vector<std::string>& changed) const override {
    auto allowed = SelfPolicy::Update(lookups, before, after, changed);
    if (!allowed.ok() || !Changed(changed, "book_id")) return allowed;
    return BookReadable(lookups, after);
  }

 private:
  ApiStatus BookReadable(AccessLookups& lookups, const Row& row) const {
    if (row.IsNull("book_id")) return Allow();
    auto role = RoleVia(lookups, kHoldsBookId, row);
    if (!role.ok()) return role.error();
    if (role.value() < BookRole::kViewer) return RowRefused(table());
    return Allow();
  }
};

}  // namespace

void AddPlannerPolicies(AccessPolicies& policies) {
  AddPolicy<SeriesCopyPolicy>(policies, "book_characters", "series_character_id",
                              "series_characters");
  AddPolicy<SeriesCopyPolicy>(policies, "book_locations", "series_location_id", "series_locations");
  AddPolicy<SeriesCopyPolicy>(policies, "book_series_character_overrides", "series_character_id",
                              "series_characters", true);
  // Both characters of a relationship, and a group's members, are of the group's or first
  // character's book.
  AddPolicy<PlannerPolicy>(policies, "character_relationships", kThroughFirstCharacter,
                           std::vector<SameBookReference>{{"character_b", "book_characters"}});
  AddPolicy<PlannerPolicy>(policies, "character_groups", kHoldsBookId);
  AddPolicy<PlannerPolicy>(policies, "character_group_members", kThroughGroup,
                           std::vector<SameBookReference>{{"character_id", "book_characters"}});
  AddPolicy<AdminManagedPolicy>(policies, "character_templates");
  AddPolicy<PlannerPolicy>(policies, "book_plot_arcs", kHoldsBookId);
  policies.Add("sparkjar_ideas", std::make_unique<IdeasPolicy>());

  policies.Add("book_outline_items", std::make_unique<OutlineItemsPolicy>());
  AddPolicy<PlannerPolicy>(policies, "book_scene_characters", kThroughOutlineItem,
                           std::vector<SameBookReference>{{"character_id", "book_characters"}});
  AddPolicy<PlannerPolicy>(policies, "book_scene_factions", kThroughOutlineItem,
                           std::vector<SameBookReference>{{"faction_id", "book_factions"}});
  AddPolicy<PlannerPolicy>(policies, "book_scene_systems", kThroughOutlineItem,
                           std::vector<SameBookReference>{{"system_id", "book_systems"}});
  AddPolicy<PlannerPolicy>(policies, "book_systems", kHoldsBookId);
  AddPolicy<PlannerPolicy>(policies, "book_factions", kHoldsBookId,
                           std::vector<SameBookReference>{{"base_location_id", "book_locations"}});
  AddPolicy<PlannerPolicy>(
      policies, "book_arc_beats", kHoldsBookId,
      std::vector<SameBookReference>{{"arc_id", "book_plot_arcs"},
                                     {"outline_item_id", "book_outline_items"}});
  AddPolicy<PlannerPolicy>(
      policies, "book_promises", kHoldsBookId,
      std::vector<SameBookReference>{{"introduced_outline_id", "book_outline_items"},
                                     {"payoff_outline_id", "book_outline_items"}});
  AddPolicy<PlannerPolicy>(policies, "book_thesis", kHoldsBookId);
  AddPolicy<PlannerPolicy>(policies, "book_arguments", kHoldsBookId);
  AddPolicy<PlannerPolicy>(policies, "book_claims", kHoldsBookId,
                           std::vector<SameBookReference>{{"argument_id", "book_arguments"}});
  AddPolicy<PlannerPolicy>(
      policies, "book_research_sources", kHoldsBookId,
      std::vector<SameBookReference>{{"outline_item_ids", "book_outline_items", true}});
  AddPolicy<PlannerPolicy>(
      policies, "book_key_concepts", kHoldsBookId,
      std::vector<SameBookReference>{{"outline_item_id", "book_outline_items"}});
  AddPolicy<PlannerPolicy>(
      policies, "book_topics", kHoldsBookId,
      std::vector<SameBookReference>{{"outline_item_ids", "book_outline_items", true}});
  AddPolicy<PlannerPolicy>(policies, "book_case_studies", kHoldsBookId);
  AddPolicy<PlannerPolicy>(policies, "book_milestones", kHoldsBookId);
  AddPolicy<PlannerPolicy>(
      policies, "book_notes", kHoldsBookId,
      std::vector<SameBookReference>{{"outline_item_id", "book_outline_items"}});
  policies.Add("timeline_events", std::make_unique<TimelineEventsPolicy>());
  policies.Add("planner_filter_presets", std::make_unique<FilterPresetsPolicy>());
}

}  // namespace lumeric::rest::access
