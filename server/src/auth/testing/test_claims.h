// Test support: the claims of a signed-in test user, for tests that mint valid tokens or vary
// one claim to make an invalid one. Tests only.
#pragma once

#include <cstdint>
#include <string_view>

#include "auth/jwt.h"

namespace lumeric::test_support {

inline constexpr std::string_view kTestUserId = "8d0c6a4e-1111-4222-8333-944445555666";

inline auth::AccessTokenClaims TestUserClaims(int64_t issued_at, int64_t expires_at) {
  return {.user_id = std::string(kTestUserId),
          .role = "authenticated",
          .audience = "authenticated",
          .email = "ada@example.test",
          .session_id = "s-1",
          .issued_at = issued_at,
          .expires_at = expires_at,
          .other = {}};
}

}  // namespace lumeric::test_support
