// Builds one SQL statement for one engine: text from the engine's own code and names from the
// catalogue, every value a bound parameter with the engine's placeholder. Knows nothing of tables,
// rules or requests; the renderers above it decide what to write.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "schema/catalogue.h"

namespace lumeric::store {

// A finished statement: its text and its bound values, ready for db::Transaction.
using SqlStatement = db::SqlStatement;

class SqlWriter {
 public:
  explicit SqlWriter(db::Engine engine) : engine_(engine) {}
  // A writer whose first parameters are already bound: for embedding a statement rendered
  // elsewhere (its placeholders numbered from 1) as a subquery.
  SqlWriter(db::Engine engine, std::vector<db::SqlParam> bound)
      : engine_(engine), params_(std::move(bound)) {}

  db::Engine engine() const { return engine_; }
  bool postgres() const { return engine_ == db::Engine::kPostgres; }

  // SQL text written by the engine's own code (never text that came from a request).
  SqlWriter& operator<<(std::string_view sql) {
    text_ += sql;
    return *this;
  }

  // A double-quoted identifier: `"name"`, with `"` doubled.
  SqlWriter& Name(std::string_view name);
  // `alias."column"`.
  SqlWriter& Column(std::string_view alias, std::string_view column);

  // Binds `value` and writes its bare placeholder.
  SqlWriter& Param(db::SqlParam value);
  // Binds `value` and returns its placeholder without writing it (to write it more than once).
  std::string Bind(db::SqlParam value);
  // Binds the canonical text of a value of `type` (see value_codec.h) and writes the expression
  // that turns it into that type on this engine.
  SqlWriter& TypedParam(schema::ColumnType type, const std::string& canonical_text);
  // The same for a value that may be null (bound as NULL, so the text stays the same).
  SqlWriter& TypedParam(schema::ColumnType type, const std::optional<std::string>& canonical_text);
  // Like TypedParam, but binds the value once per statement under `key` and repeats its
  // placeholder on later uses (the caller's id appears in many predicates of one query).
  SqlWriter& SharedParam(const std::string& key, schema::ColumnType type,
                         const std::string& canonical_text);
  // `<lhs> IN <list>`. One value is `<lhs> = <value>`; more are bound as ONE JSON-array
  // parameter, so a list of any length keeps the statement text (and its cached plan): SQLite
  // `lhs IN (SELECT value FROM json_each(?n))`, PostgreSQL
  // `lhs = ANY(ARRAY(SELECT jsonb_array_elements_text($n::jsonb))::uuid[])`. `values` are
  // canonical texts of `type` (value_codec.h); `lhs` is SQL already written by the caller.
  SqlWriter& InList(std::string_view lhs, schema::ColumnType type,
                    const std::vector<std::string>& values);

  // Runs `render` against this writer and cuts the text it wrote back out, returning it; the
  // values it bound stay bound. For an expression that must appear more than once.
  template <typename Render>
  std::string Capture(Render&& render) {
    const size_t mark = text_.size();
    render();
    std::string captured = text_.substr(mark);
    text_.resize(mark);
    return captured;
  }

  const std::string& text() const { return text_; }
  int param_count() const { return static_cast<int>(params_.size()); }
  SqlStatement Finish() &&;

 private:
  db::Engine engine_;
  std::string text_;
  std::vector<db::SqlParam> params_;
  std::map<std::string, std::string, std::less<>> shared_;  // key → typed expression
};

}  // namespace lumeric::store
