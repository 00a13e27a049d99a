/*
 * Implements the signed-in chat assistant as a registry handler that reads a validated JSON
 * request and then takes one of two paths. With a mode it gives a form suggestion: one write
 * transaction checks the planner scope and counts the request against the hourly rate, then the
 * model is asked and nothing is stored. Without a mode it answers a chat. A read transaction loads
 * history, scope and context; a write transaction counts the request and stores the question,
 * creating the chat when no sessionId is given; the model is called outside any transaction; and a
 * last transaction stores the answer or its error and updates the chat. The model call gets the
 * request's deadline and stop token from the registry.
 */
#include "functions/lumeric_ai.h"

#include <boost/json/serialize.hpp>

#include "accounts/rate_counter.h"
#include "functions/coach_context.h"
#include "functions/coach_prompt.h"
#include "store/ids.h"
#include "store/sql_writer.h"
#include "store/timestamps.h"
#include "store/value_codec.h"

namespace lumeric::functions {

namespace {

namespace json = boost::json;
using schema::ColumnType;

// Measured in characters by CharacterCount, not in bytes.
constexpr size_t kMaxMessageCharacters = 8000;
// Read back from a chat for its history; the prompt keeps what fits of the latest.
constexpr int kHistoryMessages = 40;
// One hour, the window over which the hourly request limit is counted.
constexpr int64_t kRateWindowSeconds = 3600;

FunctionError NotSetUp() { return {503, "Lumeric AI is not set up on this server."}; }
FunctionError StoreFailure() {
  return {500, "Lumeric AI could not save this conversation. Please try again."};
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which for valid UTF-8 equals
// the code point count; é is the two bytes C3 A9, and A9 & C0 is 80, so é counts as 1.
size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// Strips spaces, tabs and line breaks at both ends; for two spaces, hi and a newline, first is 2
// and last is 3, giving substr(2, 2), which is hi; all-whitespace text gives an empty view.
std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

struct AssistantRequest {
  std::string message;
  CoachScope scope;
  std::optional<std::string> session_id;
  std::optional<std::string> mode;
};

// A uuid member as canonical text: nullopt when absent or null; `not_found` when it is no uuid
// (no such row can exist).
Result<std::optional<std::string>, FunctionError> IdMember(const json::object& body,
                                                           std::string_view key,
                                                           FunctionError not_found) {
  // An absent key and JSON null both mean no id.
  const json::value* member = body.if_contains(key);
  if (member == nullptr || member->is_null()) return std::optional<std::string>();
  if (!member->is_string()) return FunctionError{400, std::string(key) + " must be a string"};
  auto canonical = store::CanonicalFromText(ColumnType::kUuid, member->get_string());
  // A malformed id can match no row, so it gets the caller's not-found answer instead of a 400.
  if (!canonical.ok()) return not_found;
  return std::optional(std::move(canonical).value());
}

Result<AssistantRequest, FunctionError> ReadRequest(const FunctionRequest& request) {
  ASSIGN_OR_RETURN(auto body, JsonObjectBody(request));
  AssistantRequest read;
  const auto message = StringMember(body, "message");
  // Whitespace-only text counts as missing; the trimmed text is the one that is stored and
  // measured.
  if (!message || Trimmed(*message).empty()) return FunctionError{400, "message is required"};
  read.message = std::string(Trimmed(*message));
  if (CharacterCount(read.message) > kMaxMessageCharacters) {
    return FunctionError{413, "Your message is too long: at most 8,000 characters."};
  }
  const auto location = StringMember(body, "location");
  // An absent location compares unequal to all three names, so it is refused here and the
  // dereference below always has a value.
  if (location != "DASHBOARD" && location != "EDITOR" && location != "PLANNER") {
    return FunctionError{400, "location must be DASHBOARD, EDITOR or PLANNER"};
  }
  read.scope.location = std::string(*location);
  // A malformed bookId and a malformed sectionId both answer Book not found.
  const FunctionError no_book{404, "Book not found"};
  ASSIGN_OR_RETURN(read.scope.book_id, IdMember(body, "bookId", no_book));
  ASSIGN_OR_RETURN(read.scope.section_id, IdMember(body, "sectionId", no_book));
  ASSIGN_OR_RETURN(read.session_id, IdMember(body, "sessionId", {404, "Chat not found"}));
  // An absent or null mode means a chat answer; any other value must be one of the two names.
  if (const json::value* mode = body.if_contains("mode"); mode != nullptr && !mode->is_null()) {
    if (!mode->is_string() ||
        (mode->get_string() != "CHARACTER" && mode->get_string() != "STRUCTURE")) {
      return FunctionError{400, "mode must be CHARACTER or STRUCTURE"};
    }
    read.mode = std::string(mode->get_string());
  }
  return read;
}

class LumericAi {
 public:
  LumericAi(db::Database& database, const OutboundHttp& outbound, const Clock& clock,
            AssistantSettings settings)
      : database_(database),
        clock_(clock),
        model_(outbound, std::move(settings.model)),
        requests_per_hour_(settings.requests_per_hour) {}

  FunctionResult operator()(const FunctionRequest& request) const {
    // Checked before the body is read, so an unconfigured server answers 503 even to a malformed
    // request.
    if (!model_.settings().configured()) return NotSetUp();
    ASSIGN_OR_RETURN(auto asked, ReadRequest(request));
    const std::string& me = request.caller.user_id;
    return asked.mode ? Suggest(request, asked, me) : Answer(request, asked, me);
  }

 private:
  // What a chat question is answered from, read in one snapshot.
  struct Prepared {
    CheckedScope scope;
    CoachContext context;
    std::vector<ChatMessage> history;
  };

  FunctionResult Suggest(const FunctionRequest& request, AssistantRequest& asked,
                         const std::string& me) const {
    // Suggestions fill the planner's forms: they need the right to plan the book.
    asked.scope.location = "PLANNER";
    // Forced to PLANNER with no section, so the scope check covers the whole book whatever the
    // body said.
    asked.scope.section_id.reset();
    auto checked = database_.InTransaction(
        db::TxMode::kWrite,
        [&](db::Transaction& tx) -> Result<CheckedScope, FunctionError> {
          ASSIGN_OR_RETURN(auto scope, CheckScope(tx, me, asked.scope));
          // Not reached when the scope check fails, so a refused scope is not counted against the
          // hourly limit.
          RETURN_IF_ERROR(CountRequest(tx, me));
          return scope;
        },
        [](const db::DbError&) -> Result<CheckedScope, FunctionError> { return StoreFailure(); });
    if (!checked.ok()) return checked.error();
    // No transaction is open during the model call.
    auto answer =
        model_.Ask(SuggestionPrompt(*asked.mode, asked.message), request.deadline, request.stop);
    // Only the status and message are passed on; the model error's detail stays out of the reply.
    if (!answer.ok()) return FunctionError{answer.error().status, answer.error().message};
    return JsonReply(json::object{{"reply", CleanSuggestionReply(answer->text)}});
  }

  FunctionResult Answer(const FunctionRequest& request, const AssistantRequest& asked,
                        const std::string& me) const {
    auto prepared = database_.InTransaction(
        db::TxMode::kRead,
        [&](db::Transaction& tx) -> Result<Prepared, FunctionError> {
          Prepared read;
          // History also checks ownership, so another user's chat id answers 404 here.
          if (asked.session_id) {
            ASSIGN_OR_RETURN(read.history, History(tx, *asked.session_id, me));
          }
          ASSIGN_OR_RETURN(read.scope, CheckScope(tx, me, asked.scope));
          ASSIGN_OR_RETURN(read.context, ReadCoachContext(tx, me, read.scope, clock_.NowMillis()));
          return read;
        },
        [](const db::DbError&) -> Result<Prepared, FunctionError> { return StoreFailure(); });
    if (!prepared.ok()) return prepared.error();

    // A new chat gets a fresh id here, used both to create the session and to store its messages.
    std::string session_id = asked.session_id.value_or(store::NewUuid());
    auto stored = database_.InTransaction(
        db::TxMode::kWrite,
        [&](db::Transaction& tx) -> Result<bool, FunctionError> {
          // Counted only after the read transaction succeeds, so a bad scope or an unknown chat
          // costs nothing.
          RETURN_IF_ERROR(CountRequest(tx, me));
          if (asked.session_id) {
            // Ownership is checked again inside this write transaction because the read
            // transaction has already ended.
            ASSIGN_OR_RETURN(auto mine, OwnsSession(tx, session_id, me));
            if (!mine) return FunctionError{404, "Chat not found"};
          } else {
            RETURN_IF_ERROR(CreateSession(tx, session_id, me, prepared->scope.book_id,
                                          ChatTitle(asked.message)));
          }
          RETURN_IF_ERROR(InsertMessage(
              tx, {.session_id = session_id, .role = "user", .content = asked.message}));
          return true;
        },
        [](const db::DbError&) -> Result<bool, FunctionError> { return StoreFailure(); });
    if (!stored.ok()) return stored.error();

    // Called between transactions, so no database transaction is held while the model runs.
    auto answer = model_.Ask(CoachPrompt(prepared->context, prepared->history, asked.message),
                             request.deadline, request.stop);
    StoredMessage reply{.id = store::NewUuid(), .session_id = session_id, .role = "assistant"};
    if (answer.ok()) {
      reply.content = answer->text;
      reply.flags = answer->flags;
    } else {
      // Kept with the question, so that the chat reads later as the author saw it.
      reply.content = answer.error().message;
      // A set error_detail makes InsertMessage store the message as an error, which History then
      // leaves out together with its question.
      reply.error_detail = answer.error().detail;
    }
    // The reply is stored before either failure is reported.
    auto kept = database_.InTransaction(
        db::TxMode::kWrite,
        [&](db::Transaction& tx) -> Result<bool, FunctionError> {
          RETURN_IF_ERROR(InsertMessage(tx, reply));
          RETURN_IF_ERROR(TouchSession(tx, session_id, !reply.flags.empty()));
          return true;
        },
        [](const db::DbError&) -> Result<bool, FunctionError> { return StoreFailure(); });
    // A model failure takes precedence over a failure to store the reply.
    if (!answer.ok()) return FunctionError{answer.error().status, answer.error().message};
    if (!kept.ok()) return kept.error();
    return JsonReply(
        json::object{{"reply", reply.content}, {"sessionId", session_id}, {"messageId", reply.id}});
  }

  // Whether error_detail is set decides the stored status: error when set, success otherwise.
  struct StoredMessage {
    std::string id = store::NewUuid();
    std::string session_id{};
    std::string role{};
    std::string content{};
    std::vector<std::string> flags{};
    std::optional<std::string> error_detail{};
  };

  // The first column of the first row, or nullopt when no row matches.
  Result<std::optional<std::string>, FunctionError> Scalar(db::Transaction& tx,
                                                           store::SqlWriter&& sql) const {
    const store::SqlStatement statement = std::move(sql).Finish();
    auto rows = tx.Execute(statement.text, statement.params);
    if (!rows.ok()) return StoreFailure();
    if (rows->rows.empty()) return std::optional<std::string>();
    return rows->rows.front().at(0);
  }

  Result<bool, FunctionError> Run(db::Transaction& tx, store::SqlWriter&& sql) const {
    const store::SqlStatement statement = std::move(sql).Finish();
    if (!tx.Execute(statement.text, statement.params).ok()) return StoreFailure();
    return true;
  }

  // Keyed by user alone, so both paths of this function share one hourly count; with
  // requests_per_hour 20, a returned count of 21 is refused and 20 passes.
  Result<bool, FunctionError> CountRequest(db::Transaction& tx, const std::string& me) const {
    accounts::RateCounter counter(tx);
    auto hits = counter.Hit("lumeric-ai:" + me,
                            {.max_hits = requests_per_hour_, .window_seconds = kRateWindowSeconds},
                            clock_.NowSeconds());
    if (!hits.ok()) return StoreFailure();
    if (*hits > requests_per_hour_) {
      return FunctionError{429,
                           "You have asked Lumeric AI a lot in the last hour. Please try again "
                           "later."};
    }
    return true;
  }

  Result<bool, FunctionError> OwnsSession(db::Transaction& tx, const std::string& session_id,
                                          const std::string& me) const {
    store::SqlWriter sql(tx.engine());
    sql << "SELECT user_id FROM lumeric_ai_sessions WHERE id = ";
    sql.TypedParam(ColumnType::kUuid, session_id);
    ASSIGN_OR_RETURN(auto owner, Scalar(tx, std::move(sql)));
    // A missing chat and another user's chat both give false, so callers answer 404 for either and
    // do not reveal which it was.
    return owner && *owner == me;
  }

  // The chat's answered messages, oldest first; 404 when it is not the caller's.
  Result<std::vector<ChatMessage>, FunctionError> History(db::Transaction& tx,
                                                          const std::string& session_id,
                                                          const std::string& me) const {
    ASSIGN_OR_RETURN(auto mine, OwnsSession(tx, session_id, me));
    if (!mine) return FunctionError{404, "Chat not found"};
    store::SqlWriter sql(tx.engine());
    // A question whose answer failed is left out with its error, as if never asked.
    sql << "SELECT m.role, m.content FROM lumeric_ai_messages m WHERE m.session_id = ";
    sql.TypedParam(ColumnType::kUuid, session_id);
    // A user message is dropped when the next message in its chat, with none created between them,
    // is an error; for example Q1, A1, Q2, E2, Q3 gives Q1, A1, Q3. Error rows fail the status
    // filter themselves. The newest 40 remaining rows are taken and then reversed below to oldest
    // first.
    sql << " AND m.status = 'success' AND NOT (m.role = 'user' AND EXISTS (SELECT 1 FROM "
           "lumeric_ai_messages e WHERE e.session_id = m.session_id AND e.status = 'error' AND "
           "e.created_at > m.created_at AND NOT EXISTS (SELECT 1 FROM lumeric_ai_messages b "
           "WHERE b.session_id = m.session_id AND b.created_at > m.created_at AND b.created_at "
           "< e.created_at))) ORDER BY m.created_at DESC, m.id DESC LIMIT "
        << std::to_string(kHistoryMessages);
    const store::SqlStatement statement = std::move(sql).Finish();
    auto rows = tx.Execute(statement.text, statement.params);
    if (!rows.ok()) return StoreFailure();
    std::vector<ChatMessage> history;
    for (auto row = rows->rows.rbegin(); row != rows->rows.rend(); ++row) {
      // NULL columns become empty strings.
      history.push_back({row->at(0).value_or(""), row->at(1).value_or("")});
    }
    return history;
  }

  Result<bool, FunctionError> CreateSession(db::Transaction& tx, const std::string& id,
                                            const std::string& me,
                                            const std::optional<std::string>& book_id,
                                            const std::string& title) const {
    // One timestamp serves both columns, so a new chat starts with created_at equal to updated_at.
    const std::string now = store::FormatTimestampMillis(clock_.NowMillis());
    store::SqlWriter sql(tx.engine());
    sql << "INSERT INTO lumeric_ai_sessions (id, user_id, title, book_id, created_at, "
           "updated_at) VALUES (";
    sql.TypedParam(ColumnType::kUuid, id) << ", ";
    sql.TypedParam(ColumnType::kUuid, me) << ", ";
    // An empty title is stored as NULL; book_id may also be null.
    sql.TypedParam(ColumnType::kText, title.empty() ? std::nullopt : std::optional(title)) << ", ";
    sql.TypedParam(ColumnType::kUuid, book_id) << ", ";
    sql.TypedParam(ColumnType::kTimestamptz, now) << ", ";
    sql.TypedParam(ColumnType::kTimestamptz, now) << ")";
    return Run(tx, std::move(sql));
  }

  Result<bool, FunctionError> InsertMessage(db::Transaction& tx,
                                            const StoredMessage& message) const {
    json::array flags;
    for (const std::string& flag : message.flags) flags.emplace_back(flag);
    store::SqlWriter sql(tx.engine());
    sql << "INSERT INTO lumeric_ai_messages (id, session_id, role, content, created_at, status, "
           "is_flagged, flag_categories, error_detail) VALUES (";
    sql.TypedParam(ColumnType::kUuid, message.id) << ", ";
    sql.TypedParam(ColumnType::kUuid, message.session_id) << ", ";
    sql.TypedParam(ColumnType::kText, message.role) << ", ";
    sql.TypedParam(ColumnType::kText, message.content) << ", ";
    sql.TypedParam(ColumnType::kTimestamptz, store::FormatTimestampMillis(clock_.NowMillis()))
        << ", ";
    // The status depends only on whether error_detail is set.
    sql.TypedParam(ColumnType::kText, std::string(message.error_detail ? "error" : "success"))
        << ", ";
    sql.TypedParam(ColumnType::kBoolean, std::string(message.flags.empty() ? "false" : "true"))
        << ", ";
    // The flags go to the text-array column as JSON array text, so an empty list is [].
    sql.TypedParam(ColumnType::kTextArray, json::serialize(flags)) << ", ";
    sql.TypedParam(ColumnType::kText, message.error_detail) << ")";
    return Run(tx, std::move(sql));
  }

  Result<bool, FunctionError> TouchSession(db::Transaction& tx, const std::string& id,
                                           bool flagged) const {
    store::SqlWriter sql(tx.engine());
    sql << "UPDATE lumeric_ai_sessions SET updated_at = ";
    sql.TypedParam(ColumnType::kTimestamptz, store::FormatTimestampMillis(clock_.NowMillis()));
    // has_safety_flag is only ever set here and never cleared, so one flagged reply marks the chat
    // for good.
    if (flagged) {
      sql << ", has_safety_flag = ";
      sql.TypedParam(ColumnType::kBoolean, std::string("true"));
    }
    sql << " WHERE id = ";
    sql.TypedParam(ColumnType::kUuid, id);
    return Run(tx, std::move(sql));
  }

  // Held by reference: the database and the clock must outlive this handler and every copy of it
  // that the registry keeps.
  db::Database& database_;
  const Clock& clock_;
  ChatModel model_;
  int requests_per_hour_;
};

}  // namespace

// The handler object is held by value inside the ServerFunction's std::function.
ServerFunction LumericAiFunction(db::Database& database, const OutboundHttp& outbound,
                                 const Clock& clock, AssistantSettings settings) {
  return ServerFunction{
      .name = "lumeric-ai",
      .access = FunctionAccess::kSignedIn,
      .run = LumericAi(database, outbound, clock, std::move(settings)),
      // An answer holds a model call open; a few at once per author is plenty.
      .limit = {.per_user = 3, .total = 32},
  };
}

}  // namespace lumeric::functions
