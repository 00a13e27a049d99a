// `send-email` (OD-2): the client asks for the welcome mail after sign-up, naming recipient,
// template and variables itself, so the server sends only the welcome template, only to the
// caller's own confirmed address and only once per account (the `welcome_emails` table), with
// the name HTML-escaped. Owns that table and the welcome wording; delivery is the mailer's.
#pragma once

#include <string>

#include "common/clock.h"
#include "db/database.h"
#include "functions/function_registry.h"
#include "mail/mailer.h"

namespace lumeric::functions {

// Body `{to, templateSlug: "welcome", variables: {user_name}}` → 200 `{"success": true}`, also
// when the mail went out before (nothing is sent again). 400 for another template or a
// malformed body; 403 when `to` is not the caller's address or that address is unconfirmed;
// 502 when the mailer fails (the account may then ask again). `database` and `mailer` must
// outlive the registry; `app_url` is the client's public address for the mail's link (empty:
// no link).
ServerFunction SendEmailFunction(db::Database& database, mail::Mailer& mailer, const Clock& clock,
                                 std::string app_url);

}  // namespace lumeric::functions
