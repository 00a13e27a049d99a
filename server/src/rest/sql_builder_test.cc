/*
 * Tests SqlBuilder by parsing and resolving query strings against the current catalogue with the
 * default access policies, then checking the rendered SQL text and bound parameters for SQLite and
 * PostgreSQL. The fixture's Resolve turns a table name and query into a ResolvedNode, and Builder
 * pairs an engine with the fixture's signed-in context. The cases cover a filtered, ordered page,
 * batched child queries paged per parent, which embeds skip their own rule check, masking of
 * hidden columns, writes, and input that must only ever travel as parameters.
 */
#include "rest/sql_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rest/query_parser.h"
#include "rest/resolver.h"

namespace lumeric::rest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Used as the signed-in caller's user id, so the access rules bind it wherever they compare a
// row's owner or collaborator.
constexpr std::string_view kMe = "00000000-0000-4000-8000-000000000001";
// Used both as a filter operand and as a parent key for child queries.
constexpr std::string_view kChapter = "00000000-0000-4000-8000-000000000002";

// An authenticated caller whose user_id is kMe, so the rules render their user checks with kMe
// bound as a parameter.
Caller SignedIn() {
  Caller caller;
  caller.role = Caller::Role::kAuthenticated;
  caller.user_id = kMe;
  return caller;
}

// Passed to ResolveQuery as its reachability test: a table counts only when the default policies
// have an entry for it.
bool Reachable(const schema::Table& table) {
  return AccessPolicies::Default().Find(table.name) != nullptr;
}

class SqlBuilderTest : public ::testing::Test {
 protected:
  // Parse and resolve failures are reported with their messages through EXPECT_TRUE, so a broken
  // query names itself in the test output.
  ResolvedNode Resolve(std::string_view table, std::string_view query) {
    auto parsed = ParseQueryString(query);
    EXPECT_TRUE(parsed.ok()) << parsed.error().message;
    const auto& catalogue = schema::Catalogue::Current();
    auto node = ResolveQuery(catalogue, *catalogue.FindTable(table), parsed.value(), Reachable);
    EXPECT_TRUE(node.ok()) << node.error().message;
    return std::move(node).value();
  }

  // A fresh builder per call; it keeps references to the policies and context_, which the fixture
  // outlives.
  SqlBuilder Builder(db::Engine engine) {
    return SqlBuilder(engine, AccessPolicies::Default(), context_);
  }

  // Declared before context_ so it is built first; context_ refers to it.
  Caller caller_ = SignedIn();
  AccessContext context_{caller_, 0};
};

// A page of a chapter's sections: the rule over the row's path to its book, filters with a
// list, a pattern and a JSON path, order with the primary key as tie-break, paging.
TEST_F(SqlBuilderTest, RendersAFilteredPageForEachEngine) {
  // One query exercising eq, an in list, an or group of ilike and a pattern on a JSON path, an
  // order, a limit and an offset.
  const ResolvedNode node = Resolve(
      "sections", "select=title,html:content->>html&chapter_id=eq." + std::string(kChapter) +
                      "&title=in.(a,b)&or=(title.ilike.*x*,content->>html.like.a*)"
                      "&order=order_index.asc&limit=10&offset=5");
  // The sections rule as SQLite renders it; kMe is bound once as ?2 and reused at both checks.
  const std::string rule_sqlite =
      "(EXISTS (SELECT 1 FROM \"chapters\" AS ph1 JOIN \"books\" AS pb ON pb.\"id\" = "
      "ph1.\"book_id\" WHERE ph1.\"id\" = t0.\"chapter_id\" AND (pb.\"user_id\" = "
      "lumeric_uuid(?2) OR EXISTS (SELECT 1 FROM \"book_collaborators\" AS pc WHERE "
      "pc.\"book_id\" = pb.\"id\" AND pc.\"user_id\" = lumeric_uuid(?2) AND pc.\"role\" IN "
      "('co_author', 'editor', 'viewer')))))";
  // SQLite's typed JSON-text CASE; ?N stands for the path's position, which differs between the
  // select list and the filter.
  const std::string html_sqlite =
      "(CASE json_type(t0.\"content\", ?N) WHEN 'true' THEN 'true' WHEN 'false' THEN 'false' "
      "WHEN 'object' THEN lumeric_jsonb(t0.\"content\" -> ?N) WHEN 'array' THEN "
      "lumeric_jsonb(t0.\"content\" -> ?N) ELSE CAST(t0.\"content\" ->> ?N AS TEXT) END)";
  // Replaces every ?N with ?n; each search restarts from the start, which ends because replaced
  // marks no longer match.
  auto with = [](std::string text, char n) {
    for (size_t at = text.find("?N"); at != std::string::npos; at = text.find("?N"))
      text[at + 1] = n;
    return text;
  };
  const auto sqlite = Builder(db::Engine::kSqlite).Top(node, {}).statement;
  EXPECT_EQ(sqlite.text,
            "SELECT t0.\"title\" AS c0, " + with(html_sqlite, '1') +
                " AS c1 FROM \"sections\" AS t0 WHERE " + rule_sqlite +
                " AND (t0.\"chapter_id\" = lumeric_uuid(?3)) AND (t0.\"title\" IN (SELECT value "
                "FROM json_each(?4))) AND ((lower(t0.\"title\") LIKE lower(?5) ESCAPE '\\') OR (" +
                with(html_sqlite, '6') +
                " LIKE ?7 ESCAPE '\\')) ORDER BY t0.\"order_index\" ASC NULLS LAST, t0.\"id\" ASC "
                "LIMIT ?8 OFFSET ?9");
  // Params follow render order: path, kMe, kChapter, the in list as one JSON array, `*x*` as
  // `%x%`, the path again (each step binds its own), `a*` as `a%`, then limit 10 and offset 5.
  EXPECT_EQ(sqlite.params,
            (std::vector<db::SqlParam>{std::string("$.\"html\""), std::string(kMe),
                                       std::string(kChapter), std::string("[\"a\",\"b\"]"),
                                       std::string("%x%"), std::string("$.\"html\""),
                                       std::string("a%"), int64_t{10}, int64_t{5}}));

  // PostgreSQL uses ILIKE and `->>` natively, and the in list becomes `= ANY(ARRAY(...))` over the
  // JSON array.
  const auto postgres = Builder(db::Engine::kPostgres).Top(node, {}).statement;
  EXPECT_EQ(
      postgres.text,
      "SELECT t0.\"title\" AS c0, (t0.\"content\" ->> $1::text) AS c1 FROM \"sections\" AS t0 "
      "WHERE (EXISTS (SELECT 1 FROM \"chapters\" AS ph1 JOIN \"books\" AS pb ON pb.\"id\" = "
      "ph1.\"book_id\" WHERE ph1.\"id\" = t0.\"chapter_id\" AND (pb.\"user_id\" = $2::uuid OR "
      "EXISTS (SELECT 1 FROM \"book_collaborators\" AS pc WHERE pc.\"book_id\" = pb.\"id\" AND "
      "pc.\"user_id\" = $2::uuid AND pc.\"role\" IN ('co_author', 'editor', 'viewer'))))) AND "
      "(t0.\"chapter_id\" = $3::uuid) AND (t0.\"title\" = ANY(ARRAY(SELECT "
      "jsonb_array_elements_text($4::jsonb)::text))) AND ((t0.\"title\" ILIKE $5::text ESCAPE "
      "'\\') OR ((t0.\"content\" ->> $6::text) LIKE $7::text ESCAPE '\\')) ORDER BY "
      "t0.\"order_index\" ASC NULLS LAST, t0.\"id\" ASC LIMIT $8 OFFSET $9");
}

// The children of many parents in one statement, paged per parent.
TEST_F(SqlBuilderTest, RendersOneBatchedQueryPerEmbedLevel) {
  // Chapters ordered descending and limited to two per book, so the child query is paged per
  // parent.
  const ResolvedNode node = Resolve(
      "books", "select=title,chapters(title)&chapters.order=order_index.desc&chapters.limit=2");
  const std::vector<std::string> parents = {"00000000-0000-4000-8000-000000000009",
                                            "00000000-0000-4000-8000-00000000000a"};
  // Books have their own rule, so parents_seen still leaves an EXISTS check; paging wraps the
  // select in q with rn > offset 0 and rn <= 0 + 2.
  const auto sqlite = Builder(db::Engine::kSqlite).Children(node.embeds[0], parents, true);
  EXPECT_EQ(
      sqlite.statement.text,
      "SELECT q.* FROM (SELECT t0.\"title\" AS c0, t0.\"book_id\" AS c1, ROW_NUMBER() OVER "
      "(PARTITION BY t0.\"book_id\" ORDER BY t0.\"order_index\" DESC NULLS FIRST, t0.\"id\" ASC) "
      "AS rn FROM \"chapters\" AS t0 WHERE t0.\"book_id\" IN (SELECT lumeric_uuid(value) FROM "
      "json_each(?1)) AND (EXISTS (SELECT 1 FROM \"books\" AS pb WHERE pb.\"id\" = t0.\"book_id\" "
      "AND (pb.\"user_id\" = lumeric_uuid(?2) OR EXISTS (SELECT 1 FROM \"book_collaborators\" AS "
      "pc WHERE pc.\"book_id\" = pb.\"id\" AND pc.\"user_id\" = lumeric_uuid(?2) AND pc.\"role\" "
      "IN ('co_author', 'editor', 'viewer')))))) AS q WHERE q.rn > ?3 AND q.rn <= ?4 ORDER BY "
      "q.rn");
  // Both parent keys travel as a single JSON-array parameter.
  EXPECT_EQ(sqlite.statement.params[0],
            db::SqlParam(std::string("[\"00000000-0000-4000-8000-000000000009\","
                                     "\"00000000-0000-4000-8000-00000000000a\"]")));
  // Cell 0 is the title and cell 1 the book_id join key, which groups rows under their parent.
  EXPECT_EQ(sqlite.layout.group, 1u);

  const auto postgres = Builder(db::Engine::kPostgres).Children(node.embeds[0], parents, true);
  EXPECT_THAT(postgres.statement.text,
              HasSubstr("WHERE t0.\"book_id\" = ANY(ARRAY(SELECT jsonb_array_elements_text("
                        "$1::jsonb)::uuid)) AND"));
  // Any number of parents from two on renders the same text (one cached statement); one parent
  // is a key look-up.
  std::vector<std::string> more = parents;
  more.push_back("00000000-0000-4000-8000-00000000000b");
  EXPECT_EQ(Builder(db::Engine::kPostgres).Children(node.embeds[0], more, true).statement.text,
            postgres.statement.text);
  // A single key renders as an equality rather than a list.
  EXPECT_THAT(
      Builder(db::Engine::kPostgres).Children(node.embeds[0], {parents[0]}, true).statement.text,
      HasSubstr("WHERE t0.\"book_id\" = $1::uuid AND"));
}

// Children whose rule is their parent's, reached through the embed's column, are not checked
// again under parents the caller sees; every other embed keeps its rule.
TEST_F(SqlBuilderTest, ChecksChildrenOnlyWhereTheirParentsDoNotDecide) {
  // `checked` is whether the child SQL contains EXISTS, the mark of a rule check of its own.
  struct Case {
    std::string_view name;
    std::string_view table;
    std::string_view select;
    bool parents_seen;
    bool checked;
  };
  const Case cases[] = {
      {"a chapter's sections", "chapters", "select=sections(title)", true, false},
      {"sections under a procedure's chapters", "chapters", "select=sections(title)", false, true},
      {"versions need more than a section's viewer", "sections", "select=section_versions(id)",
       true, true},
      {"books have rules of their own", "books", "select=chapters(title)", true, true},
  };
  // Only the rendered text is inspected, so one parent key serves every case.
  const std::vector<std::string> parents = {std::string(kChapter)};
  for (const Case& c : cases) {
    const ResolvedNode node = Resolve(c.table, c.select);
    const std::string sql = Builder(db::Engine::kSqlite)
                                .Children(node.embeds[0], parents, c.parents_seen)
                                .statement.text;
    // The failure message carries the case name and the full SQL.
    EXPECT_EQ(sql.find("EXISTS") != std::string::npos, c.checked) << c.name << ": " << sql;
  }
}

// A default Caller in its own context; email renders as CASE WHEN FALSE THEN … END in the select,
// the filter and the order, while the primary-key tie-break stays.
TEST_F(SqlBuilderTest, MasksHiddenColumnsInSelectFilterAndOrder) {
  Caller anonymous;
  const AccessContext context{anonymous, 0};
  const ResolvedNode node = Resolve("profiles", "select=pen_name,email&email=eq.x&order=email.asc");
  const auto sql = SqlBuilder(db::Engine::kSqlite, AccessPolicies::Default(), context)
                       .Top(node, {})
                       .statement.text;
  EXPECT_EQ(sql,
            "SELECT t0.\"pen_name\" AS c0, CASE WHEN FALSE THEN t0.\"email\" END AS c1 FROM "
            "\"profiles\" AS t0 WHERE (t0.\"is_author_profile_enabled\" AND NOT "
            "t0.\"is_deactivated\") AND (CASE WHEN FALSE THEN t0.\"email\" END = ?1) ORDER BY "
            "CASE WHEN FALSE THEN t0.\"email\" END ASC NULLS LAST, t0.\"id\" ASC");
}

// The title holds SQL text; the expected statements show only placeholders, with a single delete
// key rendered as an equality and the upsert returning the primary key.
TEST_F(SqlBuilderTest, RendersWritesWithEveryValueBound) {
  const schema::Table& parts = *schema::Catalogue::Current().FindTable("parts");
  Row row;
  row.Set("id", std::string(kChapter));
  row.Set("title", "x'); DROP TABLE parts; --");
  const auto update =
      Builder(db::Engine::kPostgres).Update(parts, {"title"}, row, std::string(kMe));
  EXPECT_EQ(update.text, "UPDATE \"parts\" SET \"title\" = $1::text WHERE \"id\" = $2::uuid");
  const auto remove = Builder(db::Engine::kSqlite).Delete(parts, {std::string(kMe)});
  EXPECT_EQ(remove.text, "DELETE FROM \"parts\" WHERE \"id\" = lumeric_uuid(?1)");
  const auto upsert = Builder(db::Engine::kSqlite).Insert(parts, {"id", "title"}, row, {{"id"}});
  EXPECT_EQ(upsert.text,
            "INSERT INTO \"parts\" (\"id\", \"title\") VALUES (lumeric_uuid(?1), ?2) ON CONFLICT "
            "(\"id\") DO NOTHING RETURNING \"id\"");
}

// The encoded text is placed as a value, list item, pattern, regex, JSON key in select and filter,
// order key and quantified list element.
TEST_F(SqlBuilderTest, HostileValuesAndKeysNeverReachTheText) {
  const std::string encoded = "x%27)%3B+DROP+TABLE+books%3B+--";
  const std::vector<std::string> queries = {
      "title=eq." + encoded,
      "title=in.(a,%22" + encoded + "%22)",
      "title=like." + encoded,
      "or=(title.eq.%22" + encoded + "%22,title.match.%22" + encoded + "%22)",
      "select=metadata->%22" + encoded + "%22&metadata->>%22" + encoded + "%22=eq.1",
      "order=metadata->>%22" + encoded + "%22.asc",
      "title=like(any).%7B" + encoded + ",b%7D",
  };
  // Each query is checked on both engines.
  for (const auto engine : {db::Engine::kSqlite, db::Engine::kPostgres}) {
    for (const auto& query : queries) {
      const auto statement = Builder(engine).Top(Resolve("books", query), {}).statement;
      // Not found in the text, yet present in a string parameter: the value was kept and bound
      // rather than dropped.
      EXPECT_THAT(statement.text, Not(HasSubstr("DROP"))) << query;
      const bool bound = std::any_of(
          statement.params.begin(), statement.params.end(), [&](const db::SqlParam& param) {
            const auto* text = std::get_if<std::string>(&param);
            return text != nullptr && text->find("DROP") != std::string::npos;
          });
      EXPECT_TRUE(bound) << query;
    }
  }
}

}  // namespace
}  // namespace lumeric::rest
