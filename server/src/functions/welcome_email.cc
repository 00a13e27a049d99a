/*
 * Serves send-email: SendEmail parses the body, accepts only the welcome template, matches the
 * recipient against the caller's confirmed address, then checks the flow switch, claims the
 * account's welcome_emails row and only then hands the message to the mailer. Each database step
 * runs in its own transaction on the shared Database, so a claim is committed before delivery and
 * a failed delivery deletes it again. Database failures turn into a generic 500 from NotSent, and
 * the caller's name is stripped of control characters and escaped in the HTML part.
 */
#include "functions/welcome_email.h"

#include <algorithm>
#include <cctype>

#include "common/utf8_code_points.h"
#include "store/ids.h"
#include "store/sql_writer.h"
#include "store/timestamps.h"

namespace lumeric::functions {

namespace {

namespace json = boost::json;
using schema::ColumnType;

constexpr size_t kMaxNameBytes = 100;
constexpr std::string_view kDefaultName = "there";

std::string Lowercase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Escapes the five characters that can end HTML text or a quoted attribute; used for the name, the
// fixed intro and the link.
std::string HtmlEscaped(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// The greeting's name: control characters dropped, trimmed, cut to kMaxNameBytes on a
// character boundary; "there" when nothing is left.
std::string GreetingName(std::string_view given) {
  std::string name;
  for (char c : given) {
    // Bytes below 0x20 and DEL are dropped, while bytes of 0x80 and above pass, so UTF-8 letters
    // survive; a CR LF inside the name disappears here.
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) name += c;
  }
  const auto not_space = [](unsigned char c) { return !std::isspace(c); };
  // Leading and then trailing whitespace is erased only after the control bytes are gone.
  name.erase(name.begin(), std::find_if(name.begin(), name.end(), not_space));
  name.erase(std::find_if(name.rbegin(), name.rend(), not_space).base(), name.end());
  // Example: 99 bytes of 'a' followed by a two-byte character would reach 101 bytes, so the prefix
  // stops at the 99 'a's.
  name.resize(Utf8Prefix(name, kMaxNameBytes).size());
  return name.empty() ? std::string(kDefaultName) : name;
}

mail::MailMessage WelcomeMessage(std::string to, const std::string& name,
                                 const std::string& app_url) {
  const std::string intro = "Welcome to Lumeric! Your account is ready, and so is your first page.";
  std::string text = "Hi " + name + ",\n\n" + intro + "\n\n";
  std::string html = "<p>Hi " + HtmlEscaped(name) + ",</p><p>" + HtmlEscaped(intro) + "</p>";
  // With an empty app_url neither part gets a link.
  if (!app_url.empty()) {
    // The plain-text part carries the name and the URL unescaped; only the HTML part escapes them.
    text += "Start writing: " + app_url + "\n\n";
    html += "<p><a href=\"" + HtmlEscaped(app_url) + "\">Start writing</a></p>";
  }
  text += "Happy writing,\nThe Lumeric team\n";
  html += "<p>Happy writing,<br>The Lumeric team</p>";
  return {.to = std::move(to),
          .subject = "Welcome to Lumeric",
          .text = std::move(text),
          .html = std::move(html)};
}

// What a caller hears when the database fails the call; the cause is not theirs to read.
FunctionError NotSent(const db::DbError& /*cause*/ = {}) {
  // The defaulted, ignored argument lets NotSent serve both as a plain error and as the failure
  // handler passed to InTransaction.
  return FunctionError{500, "The e-mail could not be sent"};
}

class SendEmail {
 public:
  SendEmail(db::Database& database, mail::Mailer& mailer, const Clock& clock, std::string app_url)
      : database_(database), mailer_(mailer), clock_(clock), app_url_(std::move(app_url)) {}

  FunctionResult operator()(const FunctionRequest& request) const {
    ASSIGN_OR_RETURN(auto body, JsonObjectBody(request));
    const std::optional<std::string_view> to = StringMember(body, "to");
    // Checked before the recipient, so a body with neither gets the template error; an absent or
    // non-string templateSlug compares unequal and is refused.
    if (StringMember(body, "templateSlug") != "welcome") {
      return FunctionError{400, "Only the welcome e-mail can be sent"};
    }
    if (!to) return FunctionError{400, "A recipient is required"};
    std::string name(kDefaultName);
    // Missing or non-object variables keep the default name; a missing or non-string user_name
    // becomes empty and so also ends as the default.
    if (const json::value* variables = body.if_contains("variables");
        variables != nullptr && variables->is_object()) {
      name = GreetingName(StringMember(variables->get_object(), "user_name").value_or(""));
    }

    const std::string& user_id = request.caller.user_id;
    // Gives 403 for an unknown or unconfirmed account and 500 when the database fails.
    ASSIGN_OR_RETURN(auto address, ConfirmedAddress(user_id));
    // The mail then goes to the stored address, not to the caller's spelling of it.
    if (Lowercase(*to) != Lowercase(address)) {
      return FunctionError{403, "The welcome e-mail goes to your own address only"};
    }
    // Checked only after the address, so a wrong recipient still gets 403 while the flow is off.
    ASSIGN_OR_RETURN(auto enabled, FlowEnabled());
    if (!enabled) return JsonReply(json::object{{"success", true}});  // switched off: say nothing
    ASSIGN_OR_RETURN(auto claimed, Claim(user_id));
    if (!claimed) return JsonReply(json::object{{"success", true}});  // sent before
    // The claim is committed by now; without Release a failed send would leave the account unable
    // to get its mail.
    if (!mailer_.Send(WelcomeMessage(address, name, app_url_)).ok()) {
      Release(user_id);
      return FunctionError{502, "The e-mail could not be sent"};
    }
    return JsonReply(json::object{{"success", true}});
  }

 private:
  Result<std::string, FunctionError> ConfirmedAddress(const std::string& user_id) const {
    store::SqlWriter sql(database_.engine());
    sql << "SELECT email FROM users WHERE email_confirmed_at IS NOT NULL AND id = ";
    sql.TypedParam(ColumnType::kUuid, user_id);
    const store::SqlStatement statement = std::move(sql).Finish();
    return database_.InTransaction(
        db::TxMode::kRead,
        [&](db::Transaction& tx) -> Result<std::string, FunctionError> {
          auto rows = tx.Execute(statement.text, statement.params);
          if (!rows.ok()) return NotSent();
          // No row and a NULL email both mean the caller has no confirmed address.
          if (rows->rows.empty() || !rows->rows.front()[0]) {
            return FunctionError{403, "Confirm your e-mail address first"};
          }
          return *rows->rows.front()[0];
        },
        NotSent);
  }

  // Whether the administrators left the welcome flow on (a missing row means on).
  Result<bool, FunctionError> FlowEnabled() const {
    return database_.InTransaction(
        db::TxMode::kRead,
        [&](db::Transaction& tx) -> Result<bool, FunctionError> {
          auto rows = tx.Execute(
              "SELECT 1 FROM email_flow_settings WHERE email_type = 'welcome' AND NOT enabled", {});
          if (!rows.ok()) return NotSent();
          // Any welcome row with enabled false switches the flow off.
          return rows->rows.empty();
        },
        NotSent);
  }

  // Records the welcome mail of `user_id` before it is sent, so two calls racing send one
  // mail; false when it was recorded already.
  Result<bool, FunctionError> Claim(const std::string& user_id) const {
    store::SqlWriter sql(database_.engine());
    sql << "INSERT INTO welcome_emails (id, user_id, created_at) VALUES (";
    sql.TypedParam(ColumnType::kUuid, store::NewUuid()) << ", ";
    sql.TypedParam(ColumnType::kUuid, user_id) << ", ";
    // Stamped from the injected clock, not the database's.
    sql.TypedParam(ColumnType::kTimestamptz, store::FormatTimestampMillis(clock_.NowMillis()));
    sql << ") ON CONFLICT (user_id) DO NOTHING";
    const store::SqlStatement statement = std::move(sql).Finish();
    return database_.InTransaction(
        db::TxMode::kWrite,
        [&](db::Transaction& tx) -> Result<bool, FunctionError> {
          auto inserted = tx.Execute(statement.text, statement.params);
          if (!inserted.ok()) return NotSent();
          // The first claim inserts one row and a repeat inserts none, so of two racing calls only
          // one sees true.
          return inserted->affected == 1;
        },
        NotSent);
  }

  // Undoes Claim after a failed delivery. If this fails too, the account gets no welcome mail:
  // better than two.
  void Release(const std::string& user_id) const {
    // No failure handler is passed and the outcome is dropped, so a database error here leaves the
    // claim in place.
    store::SqlWriter sql(database_.engine());
    sql << "DELETE FROM welcome_emails WHERE user_id = ";
    sql.TypedParam(ColumnType::kUuid, user_id);
    const store::SqlStatement statement = std::move(sql).Finish();
    (void)database_.InTransaction(db::TxMode::kWrite, [&](db::Transaction& tx) {
      return tx.Execute(statement.text, statement.params).ok();
    });
  }

  // Held by reference, so the SendEmail copy stored in the ServerFunction shares the caller's
  // database, mailer and clock.
  db::Database& database_;
  mail::Mailer& mailer_;
  const Clock& clock_;
  std::string app_url_;
};

}  // namespace

ServerFunction SendEmailFunction(db::Database& database, mail::Mailer& mailer, const Clock& clock,
                                 std::string app_url) {
  // kSignedIn access means an anonymous call is refused before SendEmail runs; the tests see 401.
  return ServerFunction{
      .name = "send-email",
      .access = FunctionAccess::kSignedIn,
      .run = SendEmail(database, mailer, clock, std::move(app_url)),
  };
}

}  // namespace lumeric::functions
