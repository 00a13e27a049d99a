// The captcha of sign-up (OD-1): `turnstile-siteverify` asks the captcha service about a token
// and records a single-use pass (10 minutes) that sign-up consumes through SignUpGate. Owns the
// `captcha_checks` table; not the widget (client) nor sign-up itself (accounts/). With no secret
// configured there is no captcha: the function answers success and sign-up needs no pass.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "accounts/sign_up_gate.h"
#include "common/clock.h"
#include "db/database.h"
#include "functions/function_registry.h"
#include "functions/outbound_http.h"

namespace lumeric::functions {

struct CaptchaSettings {
  std::string secret;      // empty: no captcha
  std::string verify_url;  // the service's siteverify address
  std::string hostname;    // when set, the page host name the service must report
  bool enabled() const { return !secret.empty(); }
};

inline constexpr std::chrono::minutes kCaptchaPassLifetime{10};
// Checks one address may ask for within kCaptchaPassLifetime, passed or failed.
inline constexpr int kMaxCaptchaChecksPerAddress = 10;

// `turnstile-siteverify`, open to anonymous callers. Body `{token, action}` → 200
// `{"success": true}`, or 200 `{"success": false, "error": "..."}` when the service refuses the
// token (also for a token already used here); 400 for a body without a token; 429 past
// kMaxCaptchaChecksPerAddress; 502 when the service cannot be reached or answers nonsense.
// Everything it uses must outlive the registry.
ServerFunction TurnstileSiteverifyFunction(db::Database& database, const OutboundHttp& outbound,
                                           const Clock& clock, CaptchaSettings settings);

// What sign-up consumes when a captcha is configured: a pass younger than
// kCaptchaPassLifetime, the one made from the token the client sent with sign-up, else the
// oldest left for the caller's address. Of two sign-ups racing for one pass only one gets it.
class CaptchaSignUpGate final : public accounts::SignUpGate {
 public:
  // `clock` must outlive the gate.
  explicit CaptchaSignUpGate(const Clock& clock) : clock_(clock) {}
  Result<bool> ConsumePass(db::Transaction& transaction, std::string_view remote_address,
                           std::string_view captcha_token) const override;

 private:
  const Clock& clock_;
};

}  // namespace lumeric::functions
