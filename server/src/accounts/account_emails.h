// The wording of the e-mails the accounts service sends: the confirmation of a new account, the
// password recovery and the confirmation of a new address, each carrying its one link. Owns the
// text only; the links are made by the service and sending is the mailer's.
#pragma once

#include <string>

#include "mail/mailer.h"

namespace lumeric::accounts {

mail::MailMessage ConfirmationMail(const std::string& to, const std::string& link);
mail::MailMessage RecoveryMail(const std::string& to, const std::string& link);
mail::MailMessage EmailChangeMail(const std::string& to, const std::string& link);

}  // namespace lumeric::accounts
