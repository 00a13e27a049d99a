// What sign-up asks, when the server checks for humans (OD-1), before it makes an account: a
// single-use pass left by the captcha check of the same caller. Implemented beside the captcha
// check (the `turnstile-siteverify` function), which owns the passes; the accounts service only
// consumes them. With no captcha configured there is no gate and sign-up needs nothing.
#pragma once

#include <string_view>

#include "common/status.h"
#include "db/database.h"

namespace lumeric::accounts {

class SignUpGate {
 public:
  virtual ~SignUpGate() = default;
  // Uses up one unexpired pass in `transaction` (so a sign-up that fails later keeps it): the
  // one made from `captcha_token` when the client sent one, else one left for
  // `remote_address`. False when there is none. kInternal for a database failure.
  virtual Result<bool> ConsumePass(db::Transaction& transaction, std::string_view remote_address,
                                   std::string_view captcha_token) const = 0;
};

}  // namespace lumeric::accounts
