/*
 * Implements the anonymous captcha-check function and the sign-up gate that consumes its passes,
 * both working on the captcha_checks table. A check hashes the client's token and, in one read
 * transaction, counts recent checks from the same address and earlier rows with the same hash. It
 * asks the outside service only about a token not seen before, then inserts a row, passed or not,
 * and prunes rows older than a day in one write transaction. ConsumePass later runs inside the
 * sign-up's own transaction and stamps consumed_at on one unconsumed passed row younger than
 * kCaptchaPassLifetime.
 */
#include "functions/captcha.h"

#include <boost/json/parse.hpp>
#include <boost/url/encode.hpp>
#include <boost/url/rfc/unreserved_chars.hpp>

#include "accounts/opaque_token.h"
#include "store/ids.h"
#include "store/sql_writer.h"
#include "store/timestamps.h"

namespace lumeric::functions {

namespace {

namespace json = boost::json;
using schema::ColumnType;

// Tokens longer than this are answered with 400 before anything is hashed, counted or sent to the
// service.
constexpr size_t kMaxTokenBytes = 4096;
// Upper bound on the outbound call's timeout; the timeout used is the smaller of this and the time
// left before the request's deadline, so a 5 s deadline gives at most 5000 ms.
constexpr std::chrono::milliseconds kLongestServiceWait{10000};
// Rows older than this are deleted each time a check is recorded; 24 hours is far longer than the
// 10-minute pass lifetime, so pruning never removes a row that the rate limit or ConsumePass still
// looks at.
constexpr std::chrono::hours kCheckRetention{24};
// One message for every refusal: a refusal by the service, a wrong action or hostname, or a
// replayed token. A caller cannot tell these apart.
constexpr std::string_view kRefused = "Security verification failed. Please try again.";

// Whole seconds to the millisecond form the store formats, e.g. 1700000000 becomes
// FormatTimestampMillis(1700000000000).
std::string Timestamp(int64_t seconds) { return store::FormatTimestampMillis(seconds * 1000); }

int64_t SecondsOf(std::chrono::seconds duration) { return duration.count(); }

// Percent-encodes every character outside the unreserved set, so the secret "s3cret&x" becomes
// "secret=s3cret%26x" and cannot split the form body.
std::string FormField(std::string_view name, std::string_view value) {
  return std::string(name) + "=" + boost::urls::encode(value, boost::urls::unreserved_chars);
}

// Both outcomes are HTTP 200; only the success member and the presence of the error text differ.
FunctionReply Verdict(bool passed) {
  if (passed) return JsonReply(json::object{{"success", true}});
  return JsonReply(json::object{{"success", false}, {"error", kRefused}});
}

FunctionError DatabaseFailure() { return {500, "The security check could not be recorded"}; }

// Stored as the function's run callable. It holds references to the database, the outbound client
// and the clock, and its const operator() keeps no state between calls.
class SiteverifyFunction {
 public:
  SiteverifyFunction(db::Database& database, const OutboundHttp& outbound, const Clock& clock,
                     CaptchaSettings settings)
      : database_(database), outbound_(outbound), clock_(clock), settings_(std::move(settings)) {}

  // The order matters. The body is validated before any database work, and the rate limit is
  // applied before the service is asked. The check is recorded even when it fails, so failed
  // attempts count toward the per-address limit.
  FunctionResult operator()(const FunctionRequest& request) const {
    // With no secret the body is not even read, so an empty body also passes.
    if (!settings_.enabled()) return Verdict(true);
    ASSIGN_OR_RETURN(auto body, JsonObjectBody(request));
    const std::optional<std::string_view> token = StringMember(body, "token");
    // A missing, non-string, empty or oversized token is a 400 and reaches neither the database
    // nor the service.
    if (!token || token->empty() || token->size() > kMaxTokenBytes) {
      return FunctionError{400, "A security check token is required"};
    }
    const int64_t now = clock_.NowSeconds();
    // Only this hash is stored and looked up, both for the replay check here and by ConsumePass.
    const std::string token_hash = accounts::TokenHash(*token);
    ASSIGN_OR_RETURN(auto earlier, EarlierChecks(request.client_address, token_hash, now));
    // Counts every check from the address inside the pass lifetime, failed ones included. With a
    // limit of 10, the eleventh check within ten minutes gets 429 and is not recorded.
    if (earlier.from_address >= kMaxCaptchaChecksPerAddress) {
      return FunctionError{429, "Too many security checks; try again in a few minutes"};
    }
    bool passed = false;
    // A replayed token is refused without asking the service again, but it is still recorded as a
    // failed check, so it counts toward the address's limit.
    if (!earlier.token_seen) {
      ASSIGN_OR_RETURN(auto asked, AskService(*token, request));
      passed = asked;
    }
    // A failure to record turns into 500 even when the service approved, so no unrecorded pass is
    // reported as success.
    if (!Record(request.client_address, token_hash, passed, now)) return DatabaseFailure();
    return Verdict(passed);
  }

 private:
  struct Earlier {
    int64_t from_address = 0;  // checks of the address within the pass lifetime
    bool token_seen = false;   // the token was checked here before: a replay
  };

  // One statement with two scalar subqueries, so it returns exactly one row. The address count
  // looks back only one pass lifetime, while the token count covers every retained row, which
  // means up to a day.
  Result<Earlier, FunctionError> EarlierChecks(const std::string& address,
                                               const std::string& token_hash, int64_t now) const {
    store::SqlWriter sql(database_.engine());
    sql << "SELECT (SELECT count(*) FROM captcha_checks WHERE client_address = ";
    sql.Param(address) << " AND created_at > ";
    sql.TypedParam(ColumnType::kTimestamptz, Timestamp(now - SecondsOf(kCaptchaPassLifetime)));
    sql << "), (SELECT count(*) FROM captcha_checks WHERE token_hash = ";
    sql.Param(token_hash) << ")";
    const store::SqlStatement statement = std::move(sql).Finish();
    // Starts as the failure, so a failed statement or an unexpected row count still ends in 500
    // even though the callback returns true.
    Result<Earlier, FunctionError> earlier = DatabaseFailure();
    auto done = database_.InTransaction(db::TxMode::kRead, [&](db::Transaction& tx) {
      auto rows = tx.Execute(statement.text, statement.params);
      if (rows.ok() && rows->rows.size() == 1) {
        const auto& row = rows->rows.front();
        earlier = Earlier{.from_address = std::stoll(row[0].value_or("0")),
                          .token_seen = row[1].value_or("0") != "0"};
      }
      // Returns true in every case: a read failure is reported through `earlier` rather than by
      // aborting the transaction.
      return true;
    });
    if (!done.ok()) return DatabaseFailure();
    return earlier;
  }

  // Whether the service vouches for `token` as a sign-up on our pages.
  Result<bool, FunctionError> AskService(std::string_view token,
                                         const FunctionRequest& request) const {
    // Time left before the request's own deadline, so the outbound call cannot outlive the
    // function call.
    const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(
        request.deadline - std::chrono::steady_clock::now());
    OutboundRequest call{
        .url = settings_.verify_url,
        .content_type = "application/x-www-form-urlencoded",
        .body = FormField("secret", settings_.secret) + "&" + FormField("response", token),
        .timeout = std::min(remaining, kLongestServiceWait),
    };
    // remoteip is sent only when the client's address is known.
    if (!request.client_address.empty()) {
      call.body += "&" + FormField("remoteip", request.client_address);
    }
    const FunctionError unreachable{502, "The security check service cannot be reached"};
    auto answer = outbound_.Post(call);
    // A transport failure or a non-2xx status becomes 502 with a fixed message; the underlying
    // error text is never passed on to the caller.
    if (!answer.ok() || answer->status < 200 || answer->status >= 300) return unreachable;
    boost::system::error_code error;
    const json::value verdict = json::parse(answer->body, error);
    if (error || !verdict.is_object()) return unreachable;
    const json::object& fields = verdict.get_object();
    const json::value* success = fields.if_contains("success");
    // A pass needs all three: a boolean success that is true, the action "signup", and, when a
    // hostname is configured, the same hostname. Any other well-formed answer is a refusal
    // (false), not a 502.
    return success != nullptr && success->is_bool() && success->get_bool() &&
           StringMember(fields, "action") == "signup" &&
           (settings_.hostname.empty() || StringMember(fields, "hostname") == settings_.hostname);
  }

  // Inserts the check and prunes old rows in one write transaction. Returns true only when both
  // statements succeeded and the transaction committed.
  [[nodiscard]] bool Record(const std::string& address, const std::string& token_hash, bool passed,
                            int64_t now) const {
    store::SqlWriter insert(database_.engine());
    insert << "INSERT INTO captcha_checks (id, client_address, token_hash, passed, created_at) "
              "VALUES (";
    insert.TypedParam(ColumnType::kUuid, store::NewUuid()) << ", ";
    insert.Param(address) << ", ";
    insert.Param(token_hash) << ", ";
    insert.TypedParam(ColumnType::kBoolean, std::string(passed ? "true" : "false")) << ", ";
    insert.TypedParam(ColumnType::kTimestamptz, Timestamp(now)) << ")";
    store::SqlWriter prune(database_.engine());
    prune << "DELETE FROM captcha_checks WHERE created_at < ";
    prune.TypedParam(ColumnType::kTimestamptz, Timestamp(now - SecondsOf(kCheckRetention)));
    const store::SqlStatement inserting = std::move(insert).Finish();
    const store::SqlStatement pruning = std::move(prune).Finish();
    auto committed = database_.InTransaction(db::TxMode::kWrite, [&](db::Transaction& tx) {
      return tx.Execute(inserting.text, inserting.params).ok() &&
             tx.Execute(pruning.text, pruning.params).ok();
    });
    // Both parts are needed: the transaction ran, and the callback reported that both statements
    // succeeded.
    return committed.ok() && *committed;
  }

  db::Database& database_;
  const OutboundHttp& outbound_;
  const Clock& clock_;
  CaptchaSettings settings_;
};

}  // namespace

// Wraps the callable as a function open to anonymous callers under the name the client calls.
ServerFunction TurnstileSiteverifyFunction(db::Database& database, const OutboundHttp& outbound,
                                           const Clock& clock, CaptchaSettings settings) {
  return ServerFunction{
      .name = "turnstile-siteverify",
      .access = FunctionAccess::kAnyone,
      .run = SiteverifyFunction(database, outbound, clock, std::move(settings)),
  };
}

// Runs in the caller's transaction, so the stamp commits or rolls back together with the sign-up
// that consumes it.
Result<bool> CaptchaSignUpGate::ConsumePass(db::Transaction& transaction,
                                            std::string_view remote_address,
                                            std::string_view captcha_token) const {
  const int64_t now = clock_.NowSeconds();
  store::SqlWriter sql(transaction.engine());
  sql << "UPDATE captcha_checks SET consumed_at = ";
  sql.TypedParam(ColumnType::kTimestamptz, Timestamp(now));
  // The outer `consumed_at IS NULL` is checked again after a concurrent consumer's update, so
  // the loser of a race matches nothing.
  sql << " WHERE consumed_at IS NULL AND id = (SELECT id FROM captcha_checks WHERE ";
  // With a token, only the pass made from that token's hash qualifies, from any address. Without
  // one, it falls back to the caller's address.
  if (captcha_token.empty()) {
    sql << "client_address = ";
    sql.Param(std::string(remote_address));
  } else {
    sql << "token_hash = ";
    sql.Param(accounts::TokenHash(captcha_token));
  }
  sql << " AND passed = ";
  sql.TypedParam(ColumnType::kBoolean, std::string("true")) << " AND consumed_at IS NULL";
  sql << " AND created_at > ";
  sql.TypedParam(ColumnType::kTimestamptz, Timestamp(now - SecondsOf(kCaptchaPassLifetime)));
  // Oldest first; the id breaks ties between rows with the same created_at, so the choice is
  // deterministic.
  sql << " ORDER BY created_at, id LIMIT 1)";
  const store::SqlStatement statement = std::move(sql).Finish();
  auto updated = transaction.Execute(statement.text, statement.params);
  if (!updated.ok()) {
    return Status(StatusCode::kInternal, "captcha passes: " + updated.error().message);
  }
  // One affected row means this call took the pass. Zero means there was no eligible pass, or a
  // concurrent consumer took it first.
  return updated->affected == 1;
}

}  // namespace lumeric::functions
