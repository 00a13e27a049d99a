/*
 * Checks a feedback body, then in one write transaction counts the caller's submissions of the
 * last hour and inserts the new one, taking the e-mail from the caller's users row. The
 * transaction's lambda returns false on every refusal and leaves the reason in `outcome`, which
 * starts as a storage failure so any unexplained false answers 500.
 */
#include "functions/feedback.h"

#include <algorithm>
#include <array>
#include <boost/json/serialize.hpp>
#include <cctype>

#include "common/utf8_code_points.h"
#include "store/ids.h"
#include "store/sql_writer.h"
#include "store/timestamps.h"

namespace lumeric::functions {

namespace {

namespace json = boost::json;
using schema::ColumnType;

constexpr std::array<std::string_view, 3> kFeedbackTypes = {"suggestion", "bug", "question"};
// A submission counts toward the limit only when its created_at is strictly later than now minus
// this window.
constexpr int64_t kRateWindowSeconds = 3600;

// An empty text is blank too, since all_of holds over no characters, so a missing message is
// refused.
bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

FunctionError StoreFailure() { return {500, "The feedback could not be stored"}; }

struct Submission {
  std::string type;
  std::string subject;
  std::string message;
  std::string metadata;  // a JSON object's text
};

Result<Submission, FunctionError> ReadSubmission(const FunctionRequest& request) {
  ASSIGN_OR_RETURN(auto body, JsonObjectBody(request));
  const std::optional<std::string_view> type = StringMember(body, "feedbackType");
  if (!type ||
      std::find(kFeedbackTypes.begin(), kFeedbackTypes.end(), *type) == kFeedbackTypes.end()) {
    return FunctionError{400, "feedbackType must be suggestion, bug or question"};
  }
  // A missing subject is stored as an empty string; a missing message becomes empty and is caught
  // by IsBlank.
  const std::string_view subject = StringMember(body, "subject").value_or("");
  const std::string_view message = StringMember(body, "message").value_or("");
  if (IsBlank(message)) return FunctionError{400, "A message is required"};
  // Counted in code points, so 200 two-byte characters (400 bytes) still pass.
  if (CountCodePoints(subject) > kMaxFeedbackSubjectChars) {
    return FunctionError{400, "The subject is longer than 200 characters"};
  }
  if (CountCodePoints(message) > kMaxFeedbackMessageChars) {
    return FunctionError{400, "The message is longer than 10,000 characters"};
  }
  std::string metadata = "{}";
  // Absent or null metadata is stored as an empty object; the cap applies to the serialized text
  // in bytes, not to what the client sent.
  if (const json::value* given = body.if_contains("metadata"); given && !given->is_null()) {
    if (!given->is_object()) return FunctionError{400, "metadata must be an object"};
    metadata = json::serialize(*given);
    if (metadata.size() > kMaxFeedbackMetadataBytes) {
      return FunctionError{400, "metadata is too large"};
    }
  }
  return Submission{.type = std::string(*type),
                    .subject = std::string(subject),
                    .message = std::string(message),
                    .metadata = std::move(metadata)};
}

class SendFeedback {
 public:
  SendFeedback(db::Database& database, const Clock& clock) : database_(database), clock_(clock) {}

  FunctionResult operator()(const FunctionRequest& request) const {
    ASSIGN_OR_RETURN(auto submission, ReadSubmission(request));
    // The clock gives whole seconds, so stored times are multiples of 1000 ms.
    const int64_t now_millis = clock_.NowSeconds() * 1000;
    const std::string& user_id = request.caller.user_id;
    const std::string id = store::NewUuid();

    store::SqlWriter recent(database_.engine());
    recent << "SELECT count(*) FROM feedback_submissions WHERE user_id = ";
    recent.TypedParam(ColumnType::kUuid, user_id) << " AND created_at > ";
    // E.g. at now 1,700,003,600 s the cutoff is 1,700,000,000 s, and a submission stamped exactly
    // then is no longer counted.
    recent.TypedParam(ColumnType::kTimestamptz,
                      store::FormatTimestampMillis(now_millis - kRateWindowSeconds * 1000));
    // The account's e-mail comes from the accounts store, not from the token or the body.
    store::SqlWriter insert(database_.engine());
    // INSERT … SELECT from users inserts no row when the caller's account is gone, which the
    // affected count below turns into 401.
    insert << "INSERT INTO feedback_submissions (id, user_id, email, feedback_type, subject, "
              "message, metadata, created_at) SELECT ";
    insert.TypedParam(ColumnType::kUuid, id) << ", id, email, ";
    insert.Param(submission.type) << ", ";
    insert.Param(submission.subject) << ", ";
    insert.Param(submission.message) << ", ";
    insert.TypedParam(ColumnType::kJsonb, submission.metadata) << ", ";
    insert.TypedParam(ColumnType::kTimestamptz, store::FormatTimestampMillis(now_millis));
    insert << " FROM users WHERE id = ";
    insert.TypedParam(ColumnType::kUuid, user_id);
    const store::SqlStatement counting = std::move(recent).Finish();
    const store::SqlStatement inserting = std::move(insert).Finish();

    Result<FunctionReply, FunctionError> outcome = StoreFailure();
    auto done = database_.InTransaction(db::TxMode::kWrite, [&](db::Transaction& tx) {
      auto counted = tx.Execute(counting.text, counting.params);
      if (!counted.ok() || counted->rows.empty()) return false;
      // The count arrives as text; a NULL is read as 0. With the limit of 10, ten earlier
      // submissions in the window refuse the eleventh.
      if (std::stoll(counted->rows.front()[0].value_or("0")) >= kMaxFeedbackPerHour) {
        outcome = FunctionError{429, "Too much feedback in the last hour; try again later"};
        return false;
      }
      auto inserted = tx.Execute(inserting.text, inserting.params);
      if (!inserted.ok()) return false;
      if (inserted->affected == 0) {
        outcome = FunctionError{401, "The account no longer exists"};
        return false;
      }
      outcome = JsonReply(json::object{{"success", true}, {"id", id}});
      return true;
    });
    // A failed transaction answers 500 even if a refusal was set; a success outcome whose
    // transaction did not commit also answers 500, while a 429 or 401 is passed on as it is.
    if (!done.ok() || (outcome.ok() && !*done)) return StoreFailure();
    return outcome;
  }

 private:
  db::Database& database_;
  const Clock& clock_;
};

}  // namespace

ServerFunction SendFeedbackFunction(db::Database& database, const Clock& clock) {
  return ServerFunction{
      .name = "send-feedback",
      .access = FunctionAccess::kSignedIn,
      .run = SendFeedback(database, clock),
  };
}

}  // namespace lumeric::functions
