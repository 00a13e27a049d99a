// The client's types read as the catalogue states each column: who must send it on insert, what
// may be null, which relationships the client may embed, and what each procedure answers.
#include "rest/client_types.h"

#include <gtest/gtest.h>

namespace lumeric::rest {
namespace {

using schema::Column;
using schema::ColumnDefault;
using schema::ColumnType;

// A three-table catalogue covering each case the shapes depend on: an unexposed table, an owner
// column, a service-stamped column, a defaulted column, a nullable column, and a reference backed
// by a unique key.
schema::Catalogue SmallCatalogue() {
  // users is marked unexposed, so the test can check that it never appears in the output and that
  // a reference to it yields no relationship.
  schema::Table users{.name = "users",
                      .columns = {{.name = "id", .type = ColumnType::kUuid, .not_null = true}},
                      .exposed = false};
  // shelves sets no exposed flag, and the test relies on it appearing in the output; user_id is
  // both its owner column and a reference to the unexposed users table.
  schema::Table shelves{
      .name = "shelves",
      .columns = {{.name = "id", .type = ColumnType::kUuid, .not_null = true},
                  {.name = "user_id", .type = ColumnType::kUuid, .not_null = true},
                  {.name = "label", .type = ColumnType::kText, .not_null = true},
                  {.name = "note", .type = ColumnType::kText},
                  {.name = "tags", .type = ColumnType::kTextArray, .not_null = true,
                   .default_value = {ColumnDefault::Kind::kEmptyArray, ""}},
                  {.name = "created_at", .type = ColumnType::kTimestamptz, .not_null = true,
                   .service = true}},
      .foreign_keys = {{.name = "shelves_user_id_fkey", .column = "user_id",
                        .ref_table = "users"}},
      .owner_column = "user_id"};
  // The unique key covers shelf_id, the same single column as the foreign key, which is the case
  // the test expects to print as isOneToOne: true.
  schema::Table covers{
      .name = "covers",
      .columns = {{.name = "id", .type = ColumnType::kUuid, .not_null = true},
                  {.name = "shelf_id", .type = ColumnType::kUuid, .not_null = true},
                  {.name = "size", .type = ColumnType::kInteger, .not_null = true}},
      .foreign_keys = {{.name = "covers_shelf_id_fkey", .column = "shelf_id",
                        .ref_table = "shelves"}},
      .unique_keys = {{.name = "covers_shelf_id_key", .columns = {"shelf_id"}}}};
  // The catalogue is rebuilt for each test, so no state is shared between them.
  return schema::Catalogue({users, shelves, covers});
}

// Returns the text from the first `from` up to, but not including, the next `to` after it, or an
// empty string when `from` is absent; e.g. Between("x Row: a; }; y", "Row:", "};") gives "Row: a;
// ".
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const size_t start = text.find(from);
  if (start == std::string::npos) return "";
  // If `to` is missing, the subtraction gives a huge length and substr keeps the rest of the text.
  return text.substr(start, text.find(to, start) - start);
}

TEST(ClientTypesTest, ShapesFollowTheColumns) {
  const std::string types = ClientTypes(SmallCatalogue(), {});
  // The six-space indentation in both markers pins the table entry at its depth in the printed
  // type, so "\n      };" closes the shelves block rather than an inner Row or Insert block.
  const std::string shelf = Between(types, "      shelves: {", "\n      };");
  struct Case {
    const char* name;
    std::string section;
    const char* line;
  };
  // Each case searches only its own section, so the same line, such as "label: string;", is
  // checked separately in Row and in Insert.
  const Case cases[] = {
      {"a nullable column may be null", Between(shelf, "Row:", "};"), "note: string | null;"},
      {"a required column stays required in rows", Between(shelf, "Row:", "};"), "label: string;"},
      {"a column without default must be sent", Between(shelf, "Insert:", "};"),
       "label: string;"},
      {"the owner comes from the caller", Between(shelf, "Insert:", "};"), "user_id?: string;"},
      {"the service stamps its columns", Between(shelf, "Insert:", "};"),
       "created_at?: string;"},
      {"the service makes ids", Between(shelf, "Insert:", "};"), "id?: string;"},
      {"a default makes a column optional", Between(shelf, "Insert:", "};"),
       "tags?: string[];"},
      {"updates send what they change", Between(shelf, "Update:", "};"), "label?: string;"},
      {"internal tables are not related", shelf, "Relationships: [];"},
      {"a unique reference is one to one", Between(types, "      covers: {", "\n      };"),
       "isOneToOne: true;"},
  };
  for (const Case& c : cases) {
    // On a miss the case name and the searched section are printed, which shows the rendered shape
    // that failed.
    EXPECT_NE(c.section.find(c.line), std::string::npos) << c.name << "\n" << c.section;
  }
  // The users table must be absent entirely, not merely left without relationships.
  EXPECT_EQ(types.find("      users: {"), std::string::npos) << "internal tables stay out";
}

TEST(ClientTypesTest, ProceduresAnswerTheirDeclaredKind) {
  // ping mixes a required argument with one marked optional by the third field and declares a void
  // result; counts takes no arguments and keeps the default result kind.
  const std::vector<Procedure> procedures = {
      {.name = "ping",
       .arguments = {{"p_name", ColumnType::kText}, {"p_ids", ColumnType::kUuidArray, false}},
       .run = nullptr,
       .returns = ProcedureResult::Kind::kVoid},
      {.name = "counts", .arguments = {}, .run = nullptr},
  };
  const std::string types = ClientTypes(SmallCatalogue(), procedures);
  // The exact text, indentation included, checks the optional marker on p_ids, its array type and
  // the undefined return all at once.
  EXPECT_NE(types.find("      ping: {\n        Args: {\n          p_name: string;\n          "
                       "p_ids?: string[];\n        };\n        Returns: undefined;"),
            std::string::npos)
      << types;
  // A procedure with no arguments prints Args as never, and the default result kind prints as
  // Json.
  EXPECT_NE(types.find("      counts: {\n        Args: never;\n        Returns: Json;"),
            std::string::npos)
      << types;
}

}  // namespace
}  // namespace lumeric::rest
