/*
 * Turns the last error on a SQLite connection into a DbError shaped like PostgreSQL's report.
 * SqliteError checks the extended code first for constraint kinds, then the primary code for busy,
 * locked and read-only, then looks for an error a SQL function packed into its message, and falls
 * back to XX000 with SQLite's own text. The helpers take the constraint or column from the part of
 * the message after its first ": ".
 */
#include "db/sqlite_errors.h"

#include <string>
#include <string_view>

#include "db/sqlite_functions.h"

namespace lumeric::db {
namespace {

// SQLite's constraint messages end in the thing they are about: `UNIQUE constraint failed:
// books.id`, `CHECK constraint failed: books_target_word_count_check`, `UNIQUE constraint failed:
// index 'profiles_handle_key'`.
std::string_view Subject(std::string_view message) {
  // A message without ": " gives an empty view; "UNIQUE constraint failed: books.id" gives
  // "books.id".
  const std::size_t colon = message.find(": ");
  return colon == std::string_view::npos ? std::string_view{} : message.substr(colon + 2);
}

DbError UniqueViolation(std::string_view message) {
  const std::string_view subject = Subject(message);
  constexpr std::string_view kIndex = "index '";
  // Only the quoted-index form names a constraint: for "index 'profiles_handle_key'" the
  // seven-character prefix and the closing quote are cut, leaving "profiles_handle_key".
  if (subject.substr(0, kIndex.size()) == kIndex && subject.back() == '\'') {
    const std::string name(subject.substr(kIndex.size(), subject.size() - kIndex.size() - 1));
    return {.sqlstate = "23505",
            .message = "duplicate key value violates unique constraint \"" + name + "\"",
            .constraint = name};
  }
  // A column list such as "books.id" names no constraint, so it goes into the detail: "Key
  // (books.id) already exists."
  return {.sqlstate = "23505",
          .message = "duplicate key value violates unique constraint",
          .detail = "Key (" + std::string(subject) + ") already exists."};
}

DbError NotNullViolation(std::string_view message) {
  const std::string_view subject = Subject(message);  // table.column
  const std::size_t dot = subject.find('.');
  const std::string table(subject.substr(0, dot));
  // With no dot, substr(0, npos) is the whole subject, so table and column both become it.
  const std::string column(dot == std::string_view::npos ? subject : subject.substr(dot + 1));
  return {.sqlstate = "23502",
          .message = "null value in column \"" + column + "\" of relation \"" + table +
                     "\" violates not-null constraint"};
}

}  // namespace

DbError SqliteError(sqlite3* db) {
  const std::string message = sqlite3_errmsg(db);
  const int extended = sqlite3_extended_errcode(db);
  switch (extended) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
      return UniqueViolation(message);
    case SQLITE_CONSTRAINT_NOTNULL:
      return NotNullViolation(message);
    case SQLITE_CONSTRAINT_FOREIGNKEY:
      return {.sqlstate = "23503", .message = "violates foreign key constraint", .detail = message};
    case SQLITE_CONSTRAINT_CHECK: {
      const std::string name(Subject(message));
      return {.sqlstate = "23514",
              .message = "new row violates check constraint \"" + name + "\"",
              .constraint = name};
    }
    case SQLITE_CONSTRAINT_DATATYPE:
      return {.sqlstate = "22P02", .message = "invalid input syntax", .detail = message};
    default:
      break;
  }
  // The low byte is the primary result code, so extended variants of busy, locked and read-only
  // also land here.
  switch (extended & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return {.sqlstate = "55P03", .message = message};
    case SQLITE_READONLY:
      return {.sqlstate = "25006",
              .message = "cannot execute in a read-only transaction",
              .detail = message};
    default:
      break;
  }
  // Tried last, because a function's error reaches here as a generic error whose message carries
  // the SQLSTATE.
  if (auto reported = FunctionErrorFromMessage(message)) return *std::move(reported);
  return {.sqlstate = "XX000", .message = message};
}

}  // namespace lumeric::db
