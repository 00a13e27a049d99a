// Remote procedures (`/rest/v1/rpc/<name>`): C++ functions registered by name with named, typed
// arguments, run in the request's transaction with the caller's identity; access checks are
// their own. A procedure answers a JSON value, nothing (void), or rows given as SQL, to which
// the request's select, filters, order and paging then apply. Knows nothing of HTTP.
#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth/caller.h"
#include "common/api_error.h"
#include "common/status.h"
#include "db/database.h"
#include "schema/catalogue.h"
#include "store/row.h"
#include "store/sql_writer.h"

namespace lumeric::rest {

// Rules and procedures write their rows and SQL in the store's terms.
using store::Row;
using store::SqlStatement;
using store::SqlWriter;

struct ProcedureArgument {
  std::string name;
  schema::ColumnType type = schema::ColumnType::kText;
  bool required = true;  // an absent optional argument is null
};

struct ProcedureCall {
  db::Transaction& transaction;
  const Caller& caller;
  int64_t now_millis = 0;
  // Each argument's canonical text (value_codec.h) or null, by name; every declared argument
  // is present.
  const Row& arguments;
};

struct ProcedureResult {
  enum class Kind {
    kVoid,  // 204, no body
    kJson,  // a scalar, an object or an array, as `json`
    kRows,  // the rows of `rows`, shaped by `shape`
  };
  Kind kind = Kind::kVoid;
  std::string json{};
  // kRows: a SELECT whose placeholders are numbered from 1 (values in `rows.params`) and whose
  // columns are those of `shape`, in order, each as its canonical text.
  SqlStatement rows{};
  schema::Table shape{};
};

struct Procedure {
  std::string name;
  std::vector<ProcedureArgument> arguments;
  std::function<Result<ProcedureResult, ApiError>(ProcedureCall&)> run;
  // What every call answers, for the client's types (client_types.h).
  ProcedureResult::Kind returns = ProcedureResult::Kind::kJson;
};

class ProcedureRegistry {
 public:
  void Register(Procedure procedure);
  const Procedure* Find(std::string_view name) const;

  // The arguments of a call to `procedure`, from a POST body (a JSON object; empty means `{}`)
  // or from GET query parameters (text, cast by the declared types). Errors: PGRST202 for an
  // argument name it does not declare or a required one missing; PGRST102 for a body that is
  // not a JSON object; 22P02 and friends for values that do not fit their types.
  static Result<Row, ApiError> ArgumentsFromBody(const Procedure& procedure, std::string_view body);
  static Result<Row, ApiError> ArgumentsFromQuery(
      const Procedure& procedure, const std::vector<std::pair<std::string, std::string>>& args);

  // PGRST202 for `name` called with `argument_names`.
  static ApiError NotFound(std::string_view name, const std::vector<std::string>& argument_names);

 private:
  std::map<std::string, Procedure, std::less<>> procedures_;
};

}  // namespace lumeric::rest
