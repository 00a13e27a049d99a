/*
 * Outbox mailer and reader. Send validates a message, stores it as one mail_outbox row inside a
 * write transaction, and only then writes a log line. ReadOutbox selects the newest rows and
 * returns them oldest first, and FormatOutbox turns that list into terminal text. The table
 * definition comes from the current schema catalogue, and ReadOutbox dereferences that lookup
 * unchecked, so the catalogue must already hold mail_outbox.
 */
#include "mail/outbox_mailer.h"

#include <algorithm>
#include <utility>

#include "schema/catalogue.h"
#include "schema/ddl.h"
#include "store/ids.h"
#include "store/sql_writer.h"
#include "store/timestamps.h"

namespace lumeric::mail {

namespace {

using schema::ColumnType;

constexpr std::string_view kOutboxTable = "mail_outbox";

const schema::Table& OutboxTable() { return *schema::Catalogue::Current().FindTable(kOutboxTable); }

}  // namespace

Status OutboxMailer::Send(const MailMessage& message) {
  // A refused message returns before any row or log line exists, so the log names only messages
  // that were stored.
  RETURN_IF_ERROR(CheckMessage(message));
  const std::string created_at = store::FormatTimestampMillis(clock_.NowMillis());
  const std::string id = store::NewUuid();
  // Database errors while sending become kInternal, as the Mailer contract gives for an unwritable
  // outbox.
  const auto failed = [](const db::DbError& error) {
    return Status(StatusCode::kInternal, "cannot write the outbox: " + error.message);
  };
  // A failed insert or commit also goes through `failed`, and Send returns before logging.
  RETURN_IF_ERROR(database_.InTransaction(
      db::TxMode::kWrite,
      [&](db::Transaction& tx) -> Status {
        store::SqlWriter sql(tx.engine());
        sql << "INSERT INTO \"mail_outbox\" (\"id\", \"recipient\", \"subject\", \"body_text\", "
               "\"body_html\", \"created_at\") VALUES (";
        sql.TypedParam(ColumnType::kUuid, id) << ", ";
        sql.Param(message.to) << ", ";
        sql.Param(message.subject) << ", ";
        sql.Param(message.text) << ", ";
        // An empty HTML alternative is stored as NULL; ReadOutbox's value_or("") turns it back
        // into an empty string, so a round trip keeps "text only".
        sql.Param(message.html.empty() ? db::SqlParam(nullptr) : db::SqlParam(message.html))
            << ", ";
        sql.TypedParam(ColumnType::kTimestamptz, created_at) << ")";
        const store::SqlStatement statement = std::move(sql).Finish();
        auto inserted = tx.Execute(statement.text, statement.params);
        return inserted.ok() ? Status::Ok() : failed(inserted.error());
      },
      failed));
  // The row's id, not the recipient: logs travel further than the database.
  log_("mail kept in the outbox: id " + id + ", subject \"" + message.subject + "\"");
  return Status::Ok();
}

Result<std::vector<OutboxMessage>> ReadOutbox(db::Database& database, int count) {
  const schema::Table& table = OutboxTable();
  // Read failures report kUnavailable, unlike Send's kInternal.
  const auto failed = [](const db::DbError& error) -> Result<std::vector<OutboxMessage>> {
    return Status(StatusCode::kUnavailable, "cannot read the outbox: " + error.message);
  };
  return database.InTransaction(
      db::TxMode::kRead,
      [&](db::Transaction& tx) -> Result<std::vector<OutboxMessage>> {
        store::SqlWriter sql(tx.engine());
        sql << "SELECT ";
        const char* separator = "";
        for (std::string_view column :
             {"id", "created_at", "recipient", "subject", "body_text", "body_html"}) {
          // Each column goes through schema::SelectExpression for the current engine, aliased to
          // its own quoted name, in the order that the row indices 0 to 5 below rely on.
          sql << separator
              << schema::SelectExpression(tx.engine(), *table.FindColumn(column),
                                          schema::QuoteIdentifier(column));
          separator = ", ";
        }
        // Descending order with LIMIT picks the latest `count`: with three rows and count 2, the
        // two newest come back, and the loop below reverses them.
        sql << " FROM \"mail_outbox\" ORDER BY \"created_at\" DESC LIMIT ";
        // A negative count is clamped to 0, so count -3 gives LIMIT 0 and an empty list.
        sql.Param(int64_t{std::max(count, 0)});
        const store::SqlStatement statement = std::move(sql).Finish();
        auto rows = tx.Execute(statement.text, statement.params);
        if (!rows.ok()) return failed(rows.error());
        std::vector<OutboxMessage> messages;
        // Newest first from the database, oldest first to the reader.
        for (auto row = rows->rows.rbegin(); row != rows->rows.rend(); ++row) {
          messages.push_back({.id = (*row)[0].value_or(""),
                              .created_at = (*row)[1].value_or(""),
                              .message = {.to = (*row)[2].value_or(""),
                                          .subject = (*row)[3].value_or(""),
                                          .text = (*row)[4].value_or(""),
                                          .html = (*row)[5].value_or("")}});
        }
        return messages;
      },
      failed);
}

std::string FormatOutbox(const std::vector<OutboxMessage>& messages) {
  std::string out;
  for (const OutboxMessage& entry : messages) {
    out += "=== " + entry.created_at + "  To: " + entry.message.to + "\n";
    out += "Subject: " + entry.message.subject + "\n\n";
    out += entry.message.text;
    // A text that already ends in a newline gets none added; either way, one blank line separates
    // messages.
    if (!out.ends_with('\n')) out += '\n';
    out += '\n';
  }
  return out;
}

}  // namespace lumeric::mail
