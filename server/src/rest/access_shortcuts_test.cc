// The access rules' two shortcuts for speed answer exactly as the plain rules do: embedded rows
// taken as seen with the parent rows the caller sees (TablePolicy::SeenWithParent), and the
// caller's standing on each target row's book read with the row (TablePolicy::RenderStanding).
// For every parent and child of a foreign key between exposed tables, and every role of the
// matrix, embedded reads, writes answering with embeds, and deletes of the children give the same
// answer through an engine whose rules have the shortcuts and through one whose rules have none.
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "rest/access_policy.h"
#include "rest/testing/rest_test.h"

namespace lumeric::rest {
namespace {

using testing::kRoles;
using testing::MakeCall;
using testing::Request;
using testing::Role;
using testing::RoleName;

// A rule as written, without its shortcuts: every embedded row is checked on its own, and every
// write check looks the caller's standing up itself.
class PlainRule final : public TablePolicy {
 public:
  explicit PlainRule(const TablePolicy& rule) : rule_(rule) {}

 protected:
  void Visible(SqlWriter& sql, const AccessContext& context,
               std::string_view alias) const override {
    rule_.RenderVisible(sql, context, alias);
  }
  void Column(SqlWriter& sql, const AccessContext& context, std::string_view alias,
              const schema::Column& column) const override {
    rule_.RenderColumn(sql, context, alias, column);
  }
  ApiStatus Insert(AccessLookups& lookups, const Row& row) const override {
    return rule_.CheckInsert(lookups, row);
  }
  ApiStatus Update(AccessLookups& lookups, const Row& before, const Row& after,
                   const std::vector<std::string>& changed) const override {
    return rule_.CheckUpdate(lookups, before, after, changed);
  }
  ApiStatus Delete(AccessLookups& lookups, const Row& before) const override {
    return rule_.CheckDelete(lookups, before);
  }

 private:
  const TablePolicy& rule_;
};

AccessPolicies PlainRules() {
  AccessPolicies plain;
  for (const schema::Table& table : schema::Catalogue::Current().tables()) {
    if (const TablePolicy* rule = AccessPolicies::Default().Find(table.name)) {
      plain.Add(table.name, std::make_unique<PlainRule>(*rule));
    }
  }
  return plain;
}

// What a call answered, as a text to compare: the status and body, or the error's code.
std::string Answer(const Result<RestReply, ApiError>& reply) {
  if (!reply.ok()) return "error " + reply.error().code + " " + reply.error().message;
  return std::to_string(reply->status) + " " + reply->body;
}

class AccessShortcutsTest : public testing::BookWorldTest {
 protected:
  void SetUp() override {
    BookWorldTest::SetUp();
    if (IsSkipped()) return;
    plain_ = std::make_unique<RestEngine>(db(), schema::Catalogue::Current(), procedures(), clock(),
                                          plain_rules_);
    // A row in every table of the book that a foreign key reaches, made by the owner.
    const std::string book = world_.book, section = world_.section;
    const std::pair<const char*, std::string> rows[] = {
        {"section_versions", R"js({"section_id":")js" + section + R"js(","word_count":1})js"},
        {"comments", R"js({"section_id":")js" + section + R"js(","book_id":")js" + book +
                         R"js(","content":"Nice"})js"},
        {"book_characters", R"js({"book_id":")js" + book + R"js(","name":"n"})js"},
        {"book_locations", R"js({"book_id":")js" + book + R"js(","name":"n"})js"},
        {"book_plot_arcs", R"js({"book_id":")js" + book + R"js(","name":"n"})js"},
        {"sparkjar_ideas", R"js({"book_id":")js" + book + R"js(","title":"t","body":"b"})js"},
    };
    for (const auto& [table, body] : rows) {
      ASSERT_TRUE(Call(owner_, {.method = "POST", .path = table, .body = body}).ok()) << table;
    }
  }

  // Both engines' answers to `request` as `role`; writes are rolled back, so each engine
  // starts from the same rows.
  void ExpectSameAnswers(Role role, Request request, const std::string& what) {
    request.prefer += std::string(request.prefer.empty() ? "" : ",") + "tx=rollback";
    const Caller caller = As(world_, role);
    const std::string with_shortcuts = Answer(engine().Handle(MakeCall(caller, request)));
    const std::string without = Answer(plain_->Handle(MakeCall(caller, request)));
    EXPECT_EQ(with_shortcuts, without) << what << " as " << RoleName(role);
  }

  AccessPolicies plain_rules_ = PlainRules();
  std::unique_ptr<RestEngine> plain_;
};

TEST_P(AccessShortcutsTest, EmbedsAndWritesAnswerAsThePlainRules) {
  const schema::Catalogue& catalogue = schema::Catalogue::Current();
  int pairs = 0;
  for (const schema::Table& child : catalogue.tables()) {
    if (AccessPolicies::Default().Find(child.name) == nullptr) continue;
    for (const schema::ForeignKey& key : child.foreign_keys) {
      const schema::Table* parent = catalogue.FindTable(key.ref_table);
      if (parent == nullptr || AccessPolicies::Default().Find(parent->name) == nullptr ||
          parent == &child) {
        continue;
      }
      ++pairs;
      const std::string embed = child.name + "!" + key.name + "(*)";
      const std::string pair = parent->name + " > " + child.name + " (" + key.column + ")";
      for (const Role role : kRoles) {
        const std::string order = "&order=id&" + child.name + ".order=id";
        ExpectSameAnswers(role, {.path = parent->name, .query = "select=*," + embed + order},
                          pair + " read");
        ExpectSameAnswers(role,
                          {.method = "PATCH",
                           .path = parent->name,
                           .query = "select=id," + embed + "&id=not.is.null" + order,
                           .body = R"js({"created_at":"2020-01-01T00:00:00Z"})js",
                           .prefer = "return=representation"},
                          pair + " write answering with its embeds");
        ExpectSameAnswers(role,
                          {.method = "DELETE",
                           .path = child.name,
                           .query = "select=id&" + key.column + "=not.is.null",
                           .prefer = "return=representation"},
                          pair + " delete of the children");
      }
    }
  }
  EXPECT_GT(pairs, 10) << "the book's tables and their keys";
}

INSTANTIATE_TEST_SUITE_P(Engines, AccessShortcutsTest,
                         ::testing::ValuesIn(db::testing::kBothEngines),
                         [](const auto& info) { return db::testing::EngineName(info.param); });

}  // namespace
}  // namespace lumeric::rest
