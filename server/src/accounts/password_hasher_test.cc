#include "accounts/password_hasher.h"

#include <gtest/gtest.h>

namespace lumeric::accounts {
namespace {

TEST(PasswordHasherTest, VerifiesOnlyThePasswordAHashWasMadeFrom) {
  const PasswordHasher hasher(PasswordHashCost::kMin);
  auto hash = hasher.Hash("correct horse");
  ASSERT_TRUE(hash.ok()) << hash.error().message();
  EXPECT_TRUE(hash->starts_with("$argon2id$"));
  EXPECT_NE(*hash, *hasher.Hash("correct horse"));  // a fresh salt each time
  EXPECT_TRUE(hasher.Verify(*hash, "correct horse"));
  EXPECT_FALSE(hasher.Verify(*hash, "correct horse "));
  EXPECT_FALSE(hasher.Verify(*hash, ""));
  EXPECT_FALSE(hasher.Verify("", "correct horse"));
  EXPECT_FALSE(hasher.Verify("$argon2id$v=19$m=8,t=1,p=1$broken", "correct horse"));
}

// The stored hash names its own cost, so changing the setting never locks anyone out.
TEST(PasswordHasherTest, VerifiesHashesMadeAtAnotherCost) {
  auto hash = PasswordHasher(PasswordHashCost::kMin).Hash("correct horse");
  ASSERT_TRUE(hash.ok());
  EXPECT_TRUE(PasswordHasher(PasswordHashCost::kInteractive).Verify(*hash, "correct horse"));
}

}  // namespace
}  // namespace lumeric::accounts
