/*
 * Tests AccountsService against each database engine in kBothEngines, with a migrated database, a
 * fake clock, a recording mailer and a log sink for each test. The tests drive sign-up, sign-in,
 * refresh, sign-out, recovery, user updates and link verification through the service's public
 * methods. They check the service's answers, and sometimes read rows directly to confirm what was
 * stored. Time moves only through Advance, so expiry and rate-limit windows are probed at exact
 * second boundaries. Links the service mails are read back with LatestLinkToken and fed to Verify.
 */
#include "accounts/accounts_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "accounts/testing/recording_mailer.h"
#include "auth/jwt.h"
#include "auth/testing/test_claims.h"
#include "db/testing/test_database.h"
#include "schema/migrations.h"
#include "store/sql_writer.h"

namespace lumeric {

// Failures print as their code and message.
template <typename T>
void PrintTo(const Result<T, accounts::AccountError>& result, std::ostream* out) {
  *out << (result.ok() ? std::string("a success")
                       : std::string(accounts::AccountErrorName(result.error().code)) + ": " +
                             result.error().message);
}

namespace accounts {
namespace {

using db::testing::EngineName;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::LinkToken;
using enum AccountErrorCode;

// Starting clock time in seconds. FakeClock takes milliseconds, so the fixture multiplies by 1000,
// while token expiries are compared in seconds. A fresh access token therefore expires at kStart +
// 3600.
constexpr int64_t kStart = 1'800'000'000;
// Serves as the public, site and allowed redirect URL at once. Mailed links are expected to begin
// with it followed by "/auth/v1/verify", and a redirect outside the allowed list falls back to it.
constexpr std::string_view kSite = "http://127.0.0.1:9";
// Seven characters: long enough to pass the length rule, which refuses the five-character
// passwords used below.
constexpr std::string_view kPassword = "secret1";

// Each call returns the same 32-byte secret, so tests can verify tokens with
// TestSettings().jwt_secret. The minimum hash cost keeps sign-ups fast. confirm_email is left at
// its default, under which sign-up signs in at once; tests that need confirmation set it and
// rebuild the service.
AccountsSettings TestSettings() {
  return {.jwt_secret = "0123456789abcdef0123456789abcdef",
          .public_url = std::string(kSite),
          .redirect_urls = {std::string(kSite), "app://localhost"},
          .site_url = std::string(kSite),
          .password_hash_cost = PasswordHashCost::kMin};
}

class AccountsServiceTest : public db::testing::EngineTest {
 protected:
  // If the base setup skipped this engine, nothing is migrated and service_ stays null, so test
  // bodies must not run. A failed migration aborts the test before any service exists.
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(schema::Migrate(db()).ok());
    service_ = Make(TestSettings());
  }

  // Every service made here shares the fixture's database, mailer, clock and log. Tests rebuild
  // service_ with changed settings this way, and the two-service test relies on that sharing. The
  // log lambda captures this, so a made service must not outlive the fixture.
  std::unique_ptr<AccountsService> Make(AccountsSettings settings) {
    return std::make_unique<AccountsService>(
        std::move(settings), db(), mailer_, clock_, nullptr,
        [this](std::string_view line) { log_.emplace_back(line); });
  }

  AccountsService& service() { return *service_; }

  // A failed sign-up records a non-fatal failure and returns a default Session instead of
  // aborting. The same happens when sign-up succeeds without a session, as with confirm_email on.
  // The error message is streamed only when the expectation fails, so error() is read only on
  // failure.
  Session SignUp(const std::string& email, std::string_view password = kPassword) {
    auto outcome = service().SignUp({.email = email, .password = std::string(password)});
    EXPECT_TRUE(outcome.ok()) << outcome.error().message;
    if (!outcome.ok() || !outcome->session) return {};
    return *outcome->session;
  }

  // All calls without an explicit address share one network address, so their failures fall into
  // the same per-address rate-limit bucket.
  Result<Session, AccountError> SignIn(const std::string& email,
                                       std::string_view password = kPassword,
                                       std::string_view address = "192.0.2.1") {
    return service().SignInWithPassword(email, password, address);
  }

  // The token of the latest link mailed to `to`.
  std::string LatestLinkToken(const std::string& to) {
    // Each match overwrites the previous one, so the last message sent to `to` wins. If no message
    // went to `to`, the token stays empty.
    std::string token;
    for (const auto& message : mailer_.sent()) {
      if (message.to == to) token = LinkToken(message.text);
    }
    return token;
  }

  // The clock is in milliseconds: Advance(299) moves it by 299000.
  void Advance(int64_t seconds) { clock_.Set(clock_.NowMillis() + seconds * 1000); }

  // The canonical text of `column` of the row of `table` whose `key` (a uuid) is `id`.
  std::optional<std::string> Cell(std::string_view table, std::string_view column,
                                  std::string_view key, const std::string& id) {
    std::optional<std::string> cell;
    // The cell is cast to TEXT so each engine yields comparable text. If no row matches, the
    // result stays nullopt. The lambda returns true so a completed read counts as ok.
    auto read = db().InTransaction(db::TxMode::kRead, [&](db::Transaction& tx) {
      // SqlWriter quotes the names for the current engine and binds id as a uuid parameter, rather
      // than splicing it into the text.
      store::SqlWriter sql(tx.engine());
      sql << "SELECT CAST(";
      sql.Name(column) << " AS TEXT) FROM ";
      sql.Name(table) << " WHERE ";
      sql.Name(key) << " = ";
      sql.TypedParam(schema::ColumnType::kUuid, id);
      const store::SqlStatement statement = std::move(sql).Finish();
      auto rows = tx.Execute(statement.text, statement.params);
      EXPECT_TRUE(rows.ok()) << rows.error().message;
      if (rows.ok() && !rows->rows.empty()) cell = rows->rows.front().front();
      return true;
    });
    EXPECT_TRUE(read.ok());
    return cell;
  }

  int64_t CountRows(std::string_view table) {
    int64_t count = 0;
    auto read = db().InTransaction(db::TxMode::kRead, [&](db::Transaction& tx) {
      // The table name is spliced between double quotes directly; only fixed table names from
      // these tests reach here. The count comes back as text and is parsed with stoll.
      auto rows = tx.Execute("SELECT count(*) FROM \"" + std::string(table) + "\"", {});
      if (rows.ok()) count = std::stoll(*rows->rows.front().front());
      return true;
    });
    EXPECT_TRUE(read.ok());
    return count;
  }

  // Milliseconds, matching Advance.
  FakeClock clock_{kStart * 1000};
  // Records every message instead of sending it; tests compare sent() sizes and read links from
  // its text.
  testing::RecordingMailer mailer_;
  std::vector<std::string> log_;
  std::unique_ptr<AccountsService> service_;
};

// A success never matches. On a failure the listener shows the code and message, but only the code
// decides the match.
MATCHER_P(FailsWith, code, "fails with " + std::string(AccountErrorName(code))) {
  if (arg.ok()) {
    *result_listener << "succeeded";
    return false;
  }
  *result_listener << "failed with " << AccountErrorName(arg.error().code) << ": "
                   << arg.error().message;
  return arg.error().code == code;
}

TEST_P(AccountsServiceTest, SignUpMakesTheAccountItsProfileAndOnboardingAndSignsIn) {
  // The surrounding spaces and capitals are dropped: the stored address is trimmed and
  // lower-cased.
  const Session session = SignUp(" Writer@Example.TEST ");
  const Account& user = session.user;
  EXPECT_EQ(user.email, "writer@example.test");
  // With confirmation off, the account is confirmed at sign-up, which is why no mail goes out.
  EXPECT_TRUE(user.email_confirmed_at);
  EXPECT_TRUE(user.has_identity);
  EXPECT_EQ(Cell("profiles", "email", "id", user.id), "writer@example.test");
  EXPECT_EQ(CountRows("user_onboarding"), 1);
  EXPECT_EQ(Cell("user_onboarding", "user_id", "user_id", user.id), user.id);
  EXPECT_TRUE(mailer_.sent().empty());

  auto claims = auth::VerifyAccessToken(session.access_token, TestSettings().jwt_secret, clock_);
  ASSERT_TRUE(claims.ok()) << claims.error().message;
  EXPECT_EQ(claims->user_id, user.id);
  EXPECT_EQ(claims->role, "authenticated");
  // The clock has not moved, so expiry is kStart plus the 3600-second access-token lifetime.
  EXPECT_EQ(claims->expires_at, kStart + 3600);
  EXPECT_EQ(session.expires_at, kStart + 3600);
  EXPECT_FALSE(claims->session_id.empty());
}

TEST_P(AccountsServiceTest, SignUpWithATakenAddressAnswersAStandInAndChangesNothing) {
  const Session first = SignUp("writer@example.test");
  // A different case still matches the normalized existing address. The call succeeds with no
  // session and a fresh, unrelated id, so the reply looks like a new account. The users table
  // still holds one row.
  auto again = service().SignUp({.email = "WRITER@example.test", .password = "another1"});
  ASSERT_TRUE(again.ok()) << again.error().message;
  EXPECT_FALSE(again->session);
  EXPECT_FALSE(again->user.has_identity);
  EXPECT_NE(again->user.id, first.user.id);
  EXPECT_EQ(CountRows("users"), 1);
  EXPECT_TRUE(SignIn("writer@example.test").ok());  // the first password still holds
}

TEST_P(AccountsServiceTest, SignUpRefusesBadInput) {
  struct Case {
    std::string name, email, password;
    AccountErrorCode expected;
  };
  // The cases fix the order of checks. Both fields empty gives kAnonymousProviderDisabled, while
  // one empty field gives kValidationFailed. "éééé!" is five characters in nine UTF-8 bytes (4×2 +
  // 1), so the length rule counts characters and still refuses it. The megabyte password is
  // refused as invalid input rather than as weak.
  const Case cases[] = {
      {"neither e-mail nor password", "", "", kAnonymousProviderDisabled},
      {"no e-mail", "", "secret1", kValidationFailed},
      {"no password", "a@example.test", "", kValidationFailed},
      {"not an address", "writer.example.test", "secret1", kEmailAddressInvalid},
      {"two addresses", "a@example.test,b@example.test", "secret1", kEmailAddressInvalid},
      {"letters beyond ASCII", "ÉCRIVAIN@example.test", "secret1", kEmailAddressInvalid},
      {"five characters", "a@example.test", "12345", kWeakPassword},
      {"five characters in nine bytes", "a@example.test", "éééé!", kWeakPassword},
      {"a megabyte of password", "a@example.test", std::string(1 << 20, 'x'), kValidationFailed},
  };
  for (const Case& c : cases) {
    auto outcome = service().SignUp({.email = c.email, .password = c.password});
    EXPECT_THAT(outcome, FailsWith(c.expected)) << c.name;
  }
  // "12345" fails only the length rule, so "length" is the single reason.
  auto weak = service().SignUp({.email = "a@example.test", .password = "12345"});
  ASSERT_FALSE(weak.ok());
  EXPECT_THAT(weak.error().weak_password_reasons, ElementsAre("length"));
  // None of the refused sign-ups left a user row behind.
  EXPECT_EQ(CountRows("users"), 0);
}

TEST_P(AccountsServiceTest, WithConfirmationTheAccountSignsInOnlyAfterItsLink) {
  AccountsSettings settings = TestSettings();
  // Rebuilding with confirm_email on makes sign-up mail a link instead of signing in.
  settings.confirm_email = true;
  service_ = Make(settings);
  auto outcome = service().SignUp({.email = "writer@example.test",
                                   .password = std::string(kPassword),
                                   .redirect_to = "app://localhost/welcome"});
  ASSERT_TRUE(outcome.ok()) << outcome.error().message;
  EXPECT_FALSE(outcome->session);
  EXPECT_FALSE(outcome->user.email_confirmed_at);
  ASSERT_EQ(mailer_.sent().size(), 1u);
  EXPECT_THAT(mailer_.sent()[0].text,
              HasSubstr(std::string(kSite) +
                        "/auth/v1/verify?token=" + LatestLinkToken("writer@example.test") +
                        "&type=signup&redirect_to=app%3A%2F%2Flocalhost%2Fwelcome"));

  // The right password on an unconfirmed account is refused with kEmailNotConfirmed.
  EXPECT_THAT(SignIn("writer@example.test"), FailsWith(kEmailNotConfirmed));
  // A wrong password says nothing about confirmation.
  EXPECT_THAT(SignIn("writer@example.test", "wrong-password"), FailsWith(kInvalidCredentials));

  const std::string token = LatestLinkToken("writer@example.test");
  // A signup token offered as a recovery link is refused. It still verifies as signup afterwards,
  // so the type mismatch did not use it up.
  EXPECT_THAT(service().Verify(LinkType::kRecovery, token), FailsWith(kOtpExpired));
  auto verified = service().Verify(LinkType::kSignup, token);
  ASSERT_TRUE(verified.ok()) << verified.error().message;
  EXPECT_TRUE(verified->user.email_confirmed_at);
  EXPECT_THAT(service().Verify(LinkType::kSignup, token), FailsWith(kOtpExpired));  // used
  EXPECT_TRUE(SignIn("writer@example.test").ok());
}

TEST_P(AccountsServiceTest, SignInFailsAlikeForAWrongPasswordAndAnUnknownAddress) {
  SignUp("writer@example.test");
  EXPECT_THAT(SignIn("writer@example.test", "wrong-password"), FailsWith(kInvalidCredentials));
  EXPECT_THAT(SignIn("nobody@example.test"), FailsWith(kInvalidCredentials));
  // Empty input is refused as invalid before any credentials check.
  EXPECT_THAT(SignIn("", ""), FailsWith(kValidationFailed));
  // Sign-in trims and lower-cases the address the same way sign-up does.
  EXPECT_TRUE(SignIn(" WRITER@example.test ").ok());
}

TEST_P(AccountsServiceTest, FailedSignInsOfOneAddressAreLimitedUntilTheWindowPasses) {
  SignUp("writer@example.test");
  // Five failures reach the default limit for this account from this network address.
  for (int i = 0; i < 5; ++i) {
    EXPECT_THAT(SignIn("writer@example.test", "wrong-password"), FailsWith(kInvalidCredentials));
  }
  // Even the right password waits: guessing must not go on behind the limit.
  EXPECT_THAT(SignIn("writer@example.test"), FailsWith(kOverRequestRateLimit));
  // The limit still holds at 299 seconds but not at 301, so the window ends between them.
  Advance(299);
  EXPECT_THAT(SignIn("writer@example.test"), FailsWith(kOverRequestRateLimit));
  Advance(2);
  EXPECT_TRUE(SignIn("writer@example.test").ok());
}

TEST_P(AccountsServiceTest, FailedSignInsFromOneNetworkAddressAreLimitedAcrossAccounts) {
  AccountsSettings settings = TestSettings();
  // A limit of three for each network address, below the per-account limit, so only the address
  // limit can trip here.
  settings.sign_in_failures_per_address.max_hits = 3;
  service_ = Make(settings);
  SignUp("writer@example.test");
  // None of these accounts exists, yet each failure still counts against the network address.
  for (const char* email : {"a@example.test", "b@example.test", "c@example.test"}) {
    EXPECT_THAT(SignIn(email, "guess123", "198.51.100.7"), FailsWith(kInvalidCredentials));
  }
  EXPECT_THAT(SignIn("writer@example.test", kPassword, "198.51.100.7"),
              FailsWith(kOverRequestRateLimit));
  // Another network address is unaffected.
  EXPECT_TRUE(SignIn("writer@example.test", kPassword, "198.51.100.8").ok());
}

TEST_P(AccountsServiceTest, GuessesFromOneAddressDoNotLockTheOwnerOutOfAnother) {
  SignUp("writer@example.test");
  // These failures come from one network address only.
  for (int i = 0; i < 5; ++i) {
    EXPECT_THAT(SignIn("writer@example.test", "wrong-password", "203.0.113.66"),
                FailsWith(kInvalidCredentials));
  }
  EXPECT_THAT(SignIn("writer@example.test", kPassword, "203.0.113.66"),
              FailsWith(kOverRequestRateLimit));
  // The owner's own address still signs in, so failures are not counted by email alone.
  EXPECT_TRUE(SignIn("writer@example.test", kPassword, "192.0.2.1").ok());
}

TEST_P(AccountsServiceTest, SignUpsFromOneAddressAreLimited) {
  AccountsSettings settings = TestSettings();
  // Two sign-ups per network address per window.
  settings.sign_ups_per_address.max_hits = 2;
  service_ = Make(settings);
  auto sign_up = [&](const std::string& email, const std::string& address) {
    return service().SignUp(
        {.email = email, .password = std::string(kPassword), .remote_address = address});
  };
  EXPECT_TRUE(sign_up("a@example.test", "198.51.100.7").ok());
  EXPECT_TRUE(sign_up("b@example.test", "198.51.100.7").ok());
  EXPECT_THAT(sign_up("c@example.test", "198.51.100.7"), FailsWith(kOverRequestRateLimit));
  // The limit is per network address; another address signs up "c" freely.
  EXPECT_TRUE(sign_up("c@example.test", "198.51.100.8").ok());
  // After 3601 seconds the earlier sign-ups no longer count for 198.51.100.7.
  Advance(3601);
  EXPECT_TRUE(sign_up("d@example.test", "198.51.100.7").ok());
}

TEST_P(AccountsServiceTest, SignInEndsADeactivation) {
  const Session session = SignUp("writer@example.test");
  // The UPDATE has no WHERE, so it marks every profile; the only profile is this user's. The
  // lambda returns whether the statement ran, so both the transaction and its value are checked.
  auto written = db().InTransaction(db::TxMode::kWrite, [&](db::Transaction& tx) {
    store::SqlWriter sql(tx.engine());
    sql << "UPDATE \"profiles\" SET \"is_deactivated\" = ";
    sql.TypedParam(schema::ColumnType::kBoolean, std::string("true"));
    const store::SqlStatement statement = std::move(sql).Finish();
    return tx.Execute(statement.text, statement.params).ok();
  });
  ASSERT_TRUE(written.ok() && *written);
  ASSERT_TRUE(SignIn("writer@example.test").ok());
  const auto deactivated = Cell("profiles", "is_deactivated", "id", session.user.id);
  // A boolean cast to text differs between engines, so both spellings are accepted.
  EXPECT_TRUE(deactivated == "false" || deactivated == "0") << deactivated.value_or("null");
}

TEST_P(AccountsServiceTest, ARotatedRefreshTokenRefreshesOnlyWithinTheReuseWindow) {
  struct Case {
    std::string name;
    int64_t seconds_after_rotation;
    bool refreshes;
  };
  // Bounds of the reuse window: its start, its last second, and one second past it.
  const Case cases[] = {
      {"at once (a parallel refresh)", 0, true},
      {"at the window's end", kRefreshReuseSeconds, true},
      {"after the window (a replay)", kRefreshReuseSeconds + 1, false},
  };
  // Each case signs up its own account, because Advance accumulates across cases. Only the gap
  // after that case's own rotation matters. The emails differ through the name prefix and the
  // seconds.
  for (const Case& c : cases) {
    const Session first =
        SignUp(c.name.substr(0, 2) + std::to_string(c.seconds_after_rotation) + "@example.test");
    auto rotated = service().Refresh(first.refresh_token);
    ASSERT_TRUE(rotated.ok()) << c.name << ": " << rotated.error().message;
    // Refreshing rotates the token: the old one is replaced, not kept.
    EXPECT_NE(rotated->refresh_token, first.refresh_token);
    Advance(c.seconds_after_rotation);
    auto again = service().Refresh(first.refresh_token);
    if (c.refreshes) {
      ASSERT_TRUE(again.ok()) << c.name << ": " << again.error().message;
      // Reuse inside the window issues yet another token, and the rotated one keeps working.
      EXPECT_NE(again->refresh_token, rotated->refresh_token) << c.name;
      EXPECT_TRUE(service().Refresh(rotated->refresh_token).ok()) << c.name;
    } else {
      EXPECT_THAT(again, FailsWith(kRefreshTokenAlreadyUsed)) << c.name;
      // A replayed token means it leaked: its whole session ends.
      EXPECT_THAT(service().Refresh(rotated->refresh_token), FailsWith(kRefreshTokenNotFound))
          << c.name;
      EXPECT_THAT(service().CurrentUser(rotated->access_token), FailsWith(kSessionNotFound))
          << c.name;
    }
  }
  // An unknown token is not found, while an empty one is refused as invalid input.
  EXPECT_THAT(service().Refresh("not-a-token-we-made"), FailsWith(kRefreshTokenNotFound));
  EXPECT_THAT(service().Refresh(""), FailsWith(kValidationFailed));
}

TEST_P(AccountsServiceTest, ARefreshedSessionKeepsItsAccountAndSession) {
  const Session first = SignUp("writer@example.test");
  // 3000 seconds in, the first access token is still valid, so its claims can be read below.
  Advance(3000);
  auto refreshed = service().Refresh(first.refresh_token);
  ASSERT_TRUE(refreshed.ok()) << refreshed.error().message;
  EXPECT_EQ(refreshed->user.id, first.user.id);
  // A refresh starts a fresh lifetime from the current time: kStart + 3000 + 3600.
  EXPECT_EQ(refreshed->expires_at, kStart + 3000 + 3600);
  auto before = auth::VerifyAccessToken(first.access_token, TestSettings().jwt_secret, clock_);
  auto after = auth::VerifyAccessToken(refreshed->access_token, TestSettings().jwt_secret, clock_);
  ASSERT_TRUE(before.ok() && after.ok());
  // The session id carries over, so a refresh continues the same session rather than starting a
  // new one.
  EXPECT_EQ(after->session_id, before->session_id);
}

TEST_P(AccountsServiceTest, CurrentUserNeedsALiveTokenOfALiveSession) {
  const Session session = SignUp("writer@example.test");
  ASSERT_TRUE(service().CurrentUser(session.access_token).ok());
  EXPECT_THAT(service().CurrentUser(""), FailsWith(kNoAuthorization));
  EXPECT_THAT(service().CurrentUser("not.a.jwt"), FailsWith(kBadJwt));
  // These claims carry the user's id but name a session the service does not hold, as the expected
  // kSessionNotFound shows.
  auth::AccessTokenClaims forged = test_support::TestUserClaims(kStart, kStart + 3600);
  forged.user_id = session.user.id;
  EXPECT_THAT(
      service().CurrentUser(auth::MintAccessToken(forged, "another-secret-of-32-bytes-length!")),
      FailsWith(kBadJwt));
  // A correct signature alone is not enough: the session must also be live.
  EXPECT_THAT(service().CurrentUser(auth::MintAccessToken(forged, TestSettings().jwt_secret)),
              FailsWith(kSessionNotFound));
  Advance(3601);
  // 3601 seconds past issue, the token has expired and is refused as a bad JWT even though its
  // session still exists.
  EXPECT_THAT(service().CurrentUser(session.access_token), FailsWith(kBadJwt));
}

TEST_P(AccountsServiceTest, SignOutEndsTheSessionsOfItsScope) {
  struct Case {
    std::string name;
    SignOutScope scope;
    // Each case uses its own account: one session from sign-up, then two from sign-ins.
    std::vector<bool> alive;  // the signing-out session first, then two others
  };
  const Case cases[] = {
      {"global", SignOutScope::kGlobal, {false, false, false}},
      {"local", SignOutScope::kLocal, {false, true, true}},
      {"others", SignOutScope::kOthers, {true, false, false}},
  };
  for (const Case& c : cases) {
    const std::string email = c.name + "@example.test";
    std::vector<Session> sessions = {SignUp(email)};
    for (int i = 0; i < 2; ++i) {
      auto signed_in = SignIn(email);
      ASSERT_TRUE(signed_in.ok()) << signed_in.error().message;
      sessions.push_back(*signed_in);
    }
    ASSERT_TRUE(service().SignOut(sessions[0].access_token, c.scope).ok()) << c.name;
    std::vector<bool> alive;
    for (const Session& session : sessions) {
      // Liveness is judged by whether CurrentUser accepts each session's access token.
      alive.push_back(service().CurrentUser(session.access_token).ok());
    }
    EXPECT_EQ(alive, c.alive) << c.name;
  }
}

TEST_P(AccountsServiceTest, SigningOutTwiceIsNotAnError) {
  const Session session = SignUp("writer@example.test");
  EXPECT_TRUE(service().SignOut(session.access_token, SignOutScope::kLocal).ok());
  // A second sign-out of an ended session still succeeds, even with a wider scope.
  EXPECT_TRUE(service().SignOut(session.access_token, SignOutScope::kGlobal).ok());
  EXPECT_THAT(service().SignOut("", SignOutScope::kGlobal), FailsWith(kNoAuthorization));
  // Ending the session also ended its refresh token.
  EXPECT_THAT(service().Refresh(session.refresh_token), FailsWith(kRefreshTokenNotFound));
}

TEST_P(AccountsServiceTest, RecoveryAnswersAlikeAndMailsOnlyAnAccount) {
  SignUp("writer@example.test");
  // An unknown address gets the same success, but no mail is sent.
  EXPECT_TRUE(service().Recover("nobody@example.test", "").ok());
  EXPECT_TRUE(mailer_.sent().empty());
  // The redirect is not in redirect_urls, and the address is matched case-insensitively.
  EXPECT_TRUE(service().Recover("Writer@example.test", "http://evil.example/steal").ok());
  ASSERT_EQ(mailer_.sent().size(), 1u);
  EXPECT_EQ(mailer_.sent()[0].to, "writer@example.test");
  // A redirect outside the allowed list leads to the site.
  EXPECT_THAT(mailer_.sent()[0].text,
              HasSubstr("&type=recovery&redirect_to=http%3A%2F%2F127.0.0.1%3A9\n"));

  // One mail a minute per address, account or not.
  EXPECT_THAT(service().Recover("writer@example.test", ""), FailsWith(kOverEmailSendRateLimit));
  // The one-a-minute limit applies to the unknown address too, so the limit reveals nothing about
  // which accounts exist.
  EXPECT_THAT(service().Recover("nobody@example.test", ""), FailsWith(kOverEmailSendRateLimit));
  EXPECT_THAT(service().Recover("not an address", ""), FailsWith(kEmailAddressInvalid));
}

TEST_P(AccountsServiceTest, ARecoveryTokenHandedOverHereSignsInOnceAndMailsNothing) {
  SignUp("writer@example.test");
  // A success with an empty optional means no account has this address.
  auto none = service().RecoveryTokenHere("nobody@example.test");
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(*none);
  EXPECT_THAT(service().RecoveryTokenHere("not an address"), FailsWith(kEmailAddressInvalid));

  // Not counted as mail: asking again at once is no over-sending.
  ASSERT_TRUE(service().RecoveryTokenHere("Writer@example.test").ok());
  auto token = service().RecoveryTokenHere("writer@example.test");
  ASSERT_TRUE(token.ok());
  ASSERT_TRUE(*token);
  // The token is handed back directly, and nothing is mailed.
  EXPECT_TRUE(mailer_.sent().empty());
  auto session = service().Verify(LinkType::kRecovery, **token);
  ASSERT_TRUE(session.ok());
  EXPECT_EQ(session->user.email, "writer@example.test");
  // A recovery token verifies only once.
  EXPECT_THAT(service().Verify(LinkType::kRecovery, **token), FailsWith(kOtpExpired));
}

TEST_P(AccountsServiceTest, ARecoveryLinkWorksOnceWithinAnHour) {
  struct Case {
    std::string name;
    int64_t seconds_later;
    bool works;
  };
  // The bounds of the one-hour recovery lifetime.
  const Case cases[] = {{"within the hour", 3599, true}, {"after the hour", 3601, false}};
  for (const Case& c : cases) {
    // Each case has its own account, since Advance carries over into the next case.
    const std::string email = std::to_string(c.seconds_later) + "@example.test";
    SignUp(email);
    ASSERT_TRUE(service().Recover(email, "").ok());
    const std::string token = LatestLinkToken(email);
    Advance(c.seconds_later);
    auto verified = service().Verify(LinkType::kRecovery, token);
    if (!c.works) {
      EXPECT_THAT(verified, FailsWith(kOtpExpired)) << c.name;
      continue;
    }
    ASSERT_TRUE(verified.ok()) << c.name << ": " << verified.error().message;
    EXPECT_THAT(service().Verify(LinkType::kRecovery, token), FailsWith(kOtpExpired)) << c.name;
    // The recovery session's access token can set a password without giving the old one.
    auto changed = service().UpdateUser(verified->access_token, {.password = "new-secret"});
    ASSERT_TRUE(changed.ok()) << changed.error().message;
    // After the change, the old password no longer signs in.
    EXPECT_THAT(SignIn(email), FailsWith(kInvalidCredentials)) << c.name;
    EXPECT_TRUE(SignIn(email, "new-secret").ok()) << c.name;
  }
}

TEST_P(AccountsServiceTest, UpdateUserMergesDataAndChecksTheNewPassword) {
  auto signed_up = service().SignUp({.email = "writer@example.test",
                                     .password = std::string(kPassword),
                                     .data = {{"display_name", "A"}, {"theme", "dark"}}});
  ASSERT_TRUE(signed_up.ok() && signed_up->session);
  const std::string token = signed_up->session->access_token;
  // Data is merged: existing keys are replaced, keys set to null are removed, and unlisted keys
  // are kept. Here {display_name: A, theme: dark} becomes {display_name: B}.
  auto updated = service().UpdateUser(
      token, {.data = boost::json::object{{"display_name", "B"}, {"theme", nullptr}}});
  ASSERT_TRUE(updated.ok()) << updated.error().message;
  EXPECT_EQ(updated->user_metadata, (boost::json::object{{"display_name", "B"}}));
  EXPECT_EQ(service().CurrentUser(token)->user_metadata, updated->user_metadata);

  // Setting the current password again is refused.
  EXPECT_THAT(service().UpdateUser(token, {.password = std::string(kPassword)}),
              FailsWith(kSamePassword));
  EXPECT_THAT(service().UpdateUser(token, {.password = "short"}), FailsWith(kWeakPassword));
  EXPECT_THAT(service().UpdateUser("", {.password = "whatever1"}), FailsWith(kNoAuthorization));
}

TEST_P(AccountsServiceTest, UserMetadataHasASizeLimit) {
  // The value alone is kMaxUserMetadataBytes long, so with its key and JSON punctuation the
  // metadata goes over the limit.
  const std::string big(kMaxUserMetadataBytes, 'b');
  EXPECT_THAT(service().SignUp({.email = "big@example.test",
                                .password = std::string(kPassword),
                                .data = {{"bio", big}}}),
              FailsWith(kValidationFailed));
  const Session session = SignUp("writer@example.test");
  // Each half fits alone, but the limit is checked on the merged object. "a" plus "b" exceeds it,
  // and the refused update leaves only "a" stored.
  const std::string half(kMaxUserMetadataBytes / 2, 'b');
  ASSERT_TRUE(service().UpdateUser(session.access_token, {.data = boost::json::object{{"a", half}}}).ok());
  EXPECT_THAT(service().UpdateUser(session.access_token, {.data = boost::json::object{{"b", half}}}),
              FailsWith(kValidationFailed));
  EXPECT_EQ(service().CurrentUser(session.access_token)->user_metadata.size(), 1u);
}

TEST_P(AccountsServiceTest, ANewPasswordEndsTheOtherSessions) {
  const Session kept = SignUp("writer@example.test");
  auto other = SignIn("writer@example.test");
  ASSERT_TRUE(other.ok());
  // A password change ends every other session of the account but keeps the one that made the
  // change.
  ASSERT_TRUE(service().UpdateUser(kept.access_token, {.password = "another-secret"}).ok());
  EXPECT_TRUE(service().CurrentUser(kept.access_token).ok());
  EXPECT_THAT(service().CurrentUser(other->access_token), FailsWith(kSessionNotFound));
  // The other access token still verifies and has not expired; only the session lookup refuses it.
  auto claims = auth::VerifyAccessToken(other->access_token, TestSettings().jwt_secret, clock_);
  ASSERT_TRUE(claims.ok());
  EXPECT_EQ(service().IsSessionLive(claims->user_id, claims->session_id).value(), false);
  // The ended session's refresh token is gone as well.
  EXPECT_THAT(service().Refresh(other->refresh_token), FailsWith(kRefreshTokenNotFound));
}

TEST_P(AccountsServiceTest, AnAddressChangeWaitsForTheLinkToTheNewAddress) {
  const Session session = SignUp("old@example.test");
  SignUp("taken@example.test");
  // An address in use by another account is refused at request time.
  EXPECT_THAT(service().UpdateUser(session.access_token, {.email = "taken@example.test"}),
              FailsWith(kEmailExists));
  EXPECT_THAT(service().UpdateUser(session.access_token, {.email = "no address"}),
              FailsWith(kEmailAddressInvalid));

  // The new address is normalized but not applied yet: email stays, new_email holds it, and the
  // profile keeps the old address.
  auto asked = service().UpdateUser(session.access_token, {.email = "New@example.test"});
  ASSERT_TRUE(asked.ok()) << asked.error().message;
  EXPECT_EQ(asked->email, "old@example.test");
  EXPECT_EQ(asked->new_email, "new@example.test");
  EXPECT_EQ(Cell("profiles", "email", "id", session.user.id), "old@example.test");

  // The link goes to the new address, not the old one.
  const std::string token = LatestLinkToken("new@example.test");
  ASSERT_FALSE(token.empty());
  auto moved = service().Verify(LinkType::kEmailChange, token);
  ASSERT_TRUE(moved.ok()) << moved.error().message;
  EXPECT_EQ(moved->user.email, "new@example.test");
  // Verifying moves the address into email and clears new_email.
  EXPECT_EQ(moved->user.new_email, "");
  EXPECT_EQ(Cell("profiles", "email", "id", session.user.id), "new@example.test");
  EXPECT_TRUE(SignIn("new@example.test").ok());
  EXPECT_THAT(SignIn("old@example.test"), FailsWith(kInvalidCredentials));
}

TEST_P(AccountsServiceTest, AnAddressTakenBeforeItsLinkIsOpenedIsNotMovedTo) {
  const Session session = SignUp("old@example.test");
  ASSERT_TRUE(service().UpdateUser(session.access_token, {.email = "new@example.test"}).ok());
  const std::string token = LatestLinkToken("new@example.test");
  // The new address is taken after the link was mailed.
  SignUp("new@example.test");
  // The address is checked again at verification, so the account keeps its old address.
  EXPECT_THAT(service().Verify(LinkType::kEmailChange, token), FailsWith(kEmailExists));
  EXPECT_EQ(service().CurrentUser(session.access_token)->email, "old@example.test");
}

TEST_P(AccountsServiceTest, ResendMailsAFreshConfirmationOnlyToAnUnconfirmedAccount) {
  AccountsSettings settings = TestSettings();
  settings.confirm_email = true;
  service_ = Make(settings);
  ASSERT_TRUE(
      service().SignUp({.email = "writer@example.test", .password = std::string(kPassword)}).ok());
  // The sign-up mail itself counts toward the one-a-minute limit, so an immediate resend is
  // refused.
  const std::string first = LatestLinkToken("writer@example.test");
  EXPECT_THAT(service().Resend(LinkType::kSignup, "writer@example.test", ""),
              FailsWith(kOverEmailSendRateLimit));
  Advance(61);
  ASSERT_TRUE(service().Resend(LinkType::kSignup, "writer@example.test", "").ok());
  const std::string second = LatestLinkToken("writer@example.test");
  EXPECT_NE(first, second);
  // Resending replaces the earlier token rather than adding a second one.
  EXPECT_THAT(service().Verify(LinkType::kSignup, first), FailsWith(kOtpExpired));  // replaced
  ASSERT_TRUE(service().Verify(LinkType::kSignup, second).ok());

  // Moving the clock past the mail limit means any change in mail count below comes from the
  // account's state, not from the limit.
  Advance(61);
  const size_t mails = mailer_.sent().size();
  EXPECT_TRUE(service().Resend(LinkType::kSignup, "writer@example.test", "").ok());  // confirmed
  EXPECT_TRUE(service().Resend(LinkType::kSignup, "nobody@example.test", "").ok());
  // Neither the confirmed account nor the unknown address got mail, yet both calls answered with
  // success.
  EXPECT_EQ(mailer_.sent().size(), mails);
  // Resend refuses the recovery link type as invalid input.
  EXPECT_THAT(service().Resend(LinkType::kRecovery, "writer@example.test", ""),
              FailsWith(kValidationFailed));
}

// Server processes sharing a database share every piece of state: a second service on the same
// database stands in for a second process.
TEST_P(AccountsServiceTest, TwoServicesOnOneDatabaseActAsOne) {
  // Made through Make, so it shares the database, mailer, clock and log with service_.
  std::unique_ptr<AccountsService> other = Make(TestSettings());
  const Session session = SignUp("writer@example.test");
  auto refreshed = other->Refresh(session.refresh_token);
  ASSERT_TRUE(refreshed.ok()) << refreshed.error().message;
  ASSERT_TRUE(service().SignOut(refreshed->access_token, SignOutScope::kGlobal).ok());
  // The sign-out through one service is seen by the other, because session state lives in the
  // database.
  EXPECT_THAT(other->CurrentUser(refreshed->access_token), FailsWith(kSessionNotFound));

  for (int i = 0; i < 5; ++i) {
    // Even values of i use service_ (three failures) and odd values use other (two). The five
    // failures therefore count together only if the counter is shared.
    AccountsService& either = i % 2 == 0 ? service() : *other;
    EXPECT_THAT(either.SignInWithPassword("writer@example.test", "wrong-password", "192.0.2.1"),
                FailsWith(kInvalidCredentials));
  }
  EXPECT_THAT(other->SignInWithPassword("writer@example.test", kPassword, "192.0.2.1"),
              FailsWith(kOverRequestRateLimit));
}

// Runs every test once per engine, and EngineName puts the engine into each test's name.
INSTANTIATE_TEST_SUITE_P(Engines, AccountsServiceTest,
                         ::testing::ValuesIn(db::testing::kBothEngines),
                         [](const auto& info) { return EngineName(info.param); });

}  // namespace
}  // namespace accounts
}  // namespace lumeric
