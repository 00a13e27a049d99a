/*
 * Builds the three account e-mails as mail::MailMessage values. Each has a fixed subject and a
 * plain-text body with the caller's link on a line of its own between blank lines.
 */
#include "accounts/account_emails.h"

namespace lumeric::accounts {

// The 24-hour lifetime named here is wording only; nothing in this function enforces it.
mail::MailMessage ConfirmationMail(const std::string& to, const std::string& link) {
  return {.to = to,
          .subject = "Confirm your Lumeric account",
          .text =
              "Welcome to Lumeric!\n\n"
              "Open this link to confirm your e-mail address and finish creating your "
              "account:\n\n" +
              link +
              "\n\nThe link works once and for 24 hours. If you did not sign up, you can "
              "ignore this message.\n"};
}

// States a 1-hour lifetime, unlike the other two mails. The text is kept in step by hand, not
// derived from any setting.
mail::MailMessage RecoveryMail(const std::string& to, const std::string& link) {
  return {.to = to,
          .subject = "Reset your Lumeric password",
          .text =
              "Someone asked to reset the password of your Lumeric account.\n\n"
              "Open this link to choose a new password:\n\n" +
              link +
              "\n\nThe link works once and for 1 hour. If you did not ask for it, you can "
              "ignore this message: your password stays as it is.\n"};
}

mail::MailMessage EmailChangeMail(const std::string& to, const std::string& link) {
  return {.to = to,
          .subject = "Confirm your new e-mail address",
          .text =
              "Someone asked to use this address for a Lumeric account.\n\n"
              "Open this link to confirm the change:\n\n" +
              link +
              "\n\nThe link works once and for 24 hours. Until then the account keeps its "
              "old address. If you did not ask for this, you can ignore this message.\n"};
}

}  // namespace lumeric::accounts
