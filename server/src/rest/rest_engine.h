// The REST engine: one call of `/rest/v1/<table>` or `/rest/v1/rpc/<name>` in, one reply out.
// A pipeline of parse (query_parser.h) → resolve against the catalogue → access rule → render SQL
// per engine → run in one transaction → typed JSON. Knows nothing of sockets or HTTP framing: the
// HTTP edge hands it a RestCall and writes the RestReply (or maps the ApiError to a status).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "auth/caller.h"
#include "common/api_error.h"
#include "common/clock.h"
#include "common/status.h"
#include "db/database.h"
#include "rest/access_policy.h"
#include "schema/catalogue.h"

namespace lumeric::rest {

struct RestCall {
  std::string method;  // GET, HEAD, POST, PATCH, DELETE
  std::string path;    // after `/rest/v1/`: `books` or `rpc/get_planner_counts_batch`
  std::string query;   // the raw query string, without `?`, still form-encoded
  std::string prefer;  // header values, empty when absent
  std::string accept;
  std::string profile;  // Accept-Profile (GET/HEAD) or Content-Profile (others)
  std::string body;
  Caller caller;
};

struct RestReply {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;  // e.g. Content-Range
  std::string body;  // JSON (or CSV); empty for minimal writes and HEAD
};

// What the HTTP edge calls; RestEngine is the implementation, tests of the edge use a fake.
class RestHandler {
 public:
  virtual ~RestHandler() = default;
  // Blocking (runs database work): call from a worker thread.
  virtual Result<RestReply, ApiError> Handle(const RestCall& call) const = 0;
};

class ProcedureRegistry;

class RestEngine final : public RestHandler {
 public:
  // `clock` stamps the rows it writes and is the `now` of its rules; `policies`: the access rules
  // (tests give the same rules another form).
  RestEngine(db::Database& database, const schema::Catalogue& catalogue,
             const ProcedureRegistry& procedures, const Clock& clock,
             const AccessPolicies& policies = AccessPolicies::Default());
  ~RestEngine() override;

  Result<RestReply, ApiError> Handle(const RestCall& call) const override;

 private:
  db::Database& database_;
  const schema::Catalogue& catalogue_;
  const ProcedureRegistry& procedures_;
  const Clock& clock_;
  const AccessPolicies& policies_;
};

}  // namespace lumeric::rest
