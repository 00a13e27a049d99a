// The HTTP edge end to end: the real server on a free loopback port, the real router, and a fake
// REST engine that records the calls it receives.
#include "http/http_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/json/parse.hpp>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "auth/jwt.h"
#include "auth/testing/test_claims.h"
#include "http/error_table.h"
#include "http/testing/http_client.h"

namespace lumeric::http {
namespace {

using test_support::ClientResponse;
using test_support::HttpConnection;

// Fixed wall-clock second that every token and the fake clock are built from, so expiry checks
// give the same answer on every run.
constexpr int64_t kNow = 1'700'000'000;
// The router verifies tokens with jwt_secret, and the tests mint with the same secret.
// publishable_key is what /config.json reports and what an anonymous caller sends as its bearer.
const auth::Secrets kSecrets{.jwt_secret = "a secret of at least thirty-two bytes",
                             .publishable_key = "lmr_pk_test"};
using test_support::kTestUserId;

// With the default expiry, 60 s after kNow, the token is valid against clock_. Passing kNow makes
// it already expired, which is the Expired case's PGRST303.
std::string UserToken(int64_t expires_at = kNow + 60) {
  return auth::MintAccessToken(test_support::TestUserClaims(kNow, expires_at), kSecrets.jwt_secret);
}

// Answers every call with `reply` (or `error`, or throws) and keeps the last call.
class FakeRestHandler final : public rest::RestHandler {
 public:
  // Locked because the router calls this from the server's worker threads. The call is recorded
  // before throwing or failing, so a test can inspect even a failed call. throws wins over error,
  // and error wins over reply.
  Result<rest::RestReply, ApiError> Handle(const rest::RestCall& call) const override {
    std::lock_guard lock(mutex_);
    last_call_ = call;
    ++calls_;
    if (throws) throw std::runtime_error("engine bug");
    if (error) return *error;
    return reply;
  }

  // Returns a copy taken under the lock, so the caller never reads a value a worker is still
  // writing.
  std::optional<rest::RestCall> last_call() const {
    std::lock_guard lock(mutex_);
    return last_call_;
  }
  int calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

  // Default answer: one row with Content-Range 0-0/1, which the REST test checks comes back
  // unchanged.
  rest::RestReply reply{
      .status = 200, .headers = {{"Content-Range", "0-0/1"}}, .body = R"([{"id":5}])"};
  // Tests set these fields before sending the request they are meant to affect.
  std::optional<ApiError> error;
  bool throws = false;

 private:
  // Mutable because Handle and the readers are const, yet they must lock and record.
  mutable std::mutex mutex_;
  mutable std::optional<rest::RestCall> last_call_;
  mutable int calls_ = 0;
};

// boost::json::parse throws on a body that is not JSON, which fails the calling test.
boost::json::value Json(const ClientResponse& response) {
  return boost::json::parse(response.body);
}

// A text field of a JSON error body.
std::string Field(const ClientResponse& response, std::string_view key) {
  // at() throws when the key is absent and as_string() throws when the value is not a string, so a
  // wrongly shaped error body fails loudly.
  return std::string(Json(response).at(key).as_string());
}

// A plain blocking connect to loopback: true only while something accepts on `port`. It is used to
// show that Stop released the listener.
bool CanConnect(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

class HttpServerTest : public ::testing::Test {
 protected:
  // Default options: 8 workers and a 50 MiB body limit.
  void SetUp() override { Start(HttpServerOptions{}); }

  // The port is forced to 0 so each start gets a free port. The router is built only after Listen,
  // because its project_url needs the bound port, and Serve comes last because it needs the
  // router.
  void Start(HttpServerOptions options) {
    router_.reset();
    server_.reset();
    options.port = 0;
    auto listening = HttpServer::Listen(options);
    // A fatal assertion here returns from Start only. The test body still runs, against a null
    // server_.
    ASSERT_TRUE(listening.ok()) << listening.error().message();
    server_ = std::move(listening).value();
    // A single named origin, used by ConfiguredOriginsAreAnsweredByName. Every other origin gets
    // the wildcard.
    router_.emplace(RouterConfig{.project_url = url(),
                                 .allowed_origins = {"https://named.example"},
                                 .secrets = kSecrets},
                    engine_, clock_);
    server_->Serve(*router_);
  }

  // server_ can be null when Listen failed in Start.
  void TearDown() override {
    if (server_) server_->Stop();
  }

  // Built from the bound port. This is the projectUrl that /config.json is expected to report.
  std::string url() const { return "http://127.0.0.1:" + std::to_string(server_->port()); }
  HttpConnection Connect() { return HttpConnection(server_->port()); }

  // The clock counts milliseconds: kNow * 1000 = 1,700,000,000,000.
  FakeClock clock_{kNow * 1000};
  FakeRestHandler engine_;
  std::unique_ptr<HttpServer> server_;
  std::optional<Router> router_;
};

// Used for requests with no origin or an unlisted one. Content-Range must be exposed so browser
// clients can read row counts.
void ExpectCorsOnAnswer(const ClientResponse& response) {
  EXPECT_EQ(response.Header("Access-Control-Allow-Origin"), "*");
  EXPECT_NE(response.Header("Access-Control-Expose-Headers").find("Content-Range"),
            std::string::npos);
}

// The paths cover every API prefix, an unknown path and the asterisk target. The requested headers
// are echoed verbatim, and no authorization is needed.
TEST_F(HttpServerTest, PreflightAnswersEveryPathWithoutAuthentication) {
  HttpConnection connection = Connect();
  for (const std::string path : {"/rest/v1/books", "/auth/v1/token", "/storage/v1/object/x",
                                 "/functions/v1/f", "/anything", "*"}) {
    ClientResponse echoed =
        connection.Send("OPTIONS", path,
                        {{"Origin", "app://localhost"},
                         {"Access-Control-Request-Method", "PATCH"},
                         {"Access-Control-Request-Headers", "apikey,authorization,prefer"}});
    EXPECT_EQ(echoed.status, 204) << path;
    EXPECT_EQ(echoed.Header("Access-Control-Allow-Origin"), "*") << path;
    EXPECT_NE(echoed.Header("Access-Control-Allow-Methods").find("PATCH"), std::string::npos);
    EXPECT_EQ(echoed.Header("Access-Control-Allow-Headers"), "apikey,authorization,prefer");
  }
  // Without Access-Control-Request-Headers the server answers with its own list. Each expected
  // name is checked by substring.
  ClientResponse listed =
      connection.Send("OPTIONS", "/rest/v1/books", {{"Access-Control-Request-Method", "GET"}});
  EXPECT_EQ(listed.status, 204);
  for (const char* header : {"authorization", "apikey", "x-client-info", "content-profile",
                             "prefer", "x-upsert", "x-supabase-api-version"}) {
    EXPECT_NE(listed.Header("Access-Control-Allow-Headers").find(header), std::string::npos)
        << header;
  }
  // A preflight never reaches the REST engine.
  EXPECT_EQ(engine_.calls(), 0);
}

// An unmatched path gets a PostgREST-shaped error body: code PGRST125, with details and hint as
// null.
TEST_F(HttpServerTest, UnknownPathIsA404JsonErrorWithCors) {
  ClientResponse response = Connect().Send("GET", "/nope", {{"Origin", "app://localhost"}});
  EXPECT_EQ(response.status, 404);
  EXPECT_EQ(response.Header("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(Json(response),
            (boost::json::object{{"code", "PGRST125"},
                                 {"message", "Invalid path specified in request URL"},
                                 {"details", nullptr},
                                 {"hint", nullptr}}));
  ExpectCorsOnAnswer(response);
}

// HEAD must report the same Content-Length as GET but send no bytes. The third request would
// misparse if body bytes had been left on the connection.
TEST_F(HttpServerTest, ConfigJsonNamesTheProjectAndTheKey) {
  HttpConnection connection = Connect();
  ClientResponse response = connection.Send("GET", "/config.json");
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.Header("Cache-Control"), "no-store");
  EXPECT_EQ(Json(response),
            (boost::json::object{{"projectUrl", url()}, {"publishableKey", "lmr_pk_test"}}));
  ExpectCorsOnAnswer(response);

  ClientResponse head = connection.Send("HEAD", "/config.json");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.Header("Content-Length"), std::to_string(response.body.size()));
  EXPECT_EQ(head.body, "");
  // The connection is still in step: HEAD sent no body.
  EXPECT_EQ(connection.Send("GET", "/config.json").status, 200);
}

// The publishable key as bearer makes the caller anonymous. The path loses its /rest/v1/ prefix,
// and the query reaches the engine still percent-encoded. Reads take their profile from
// Accept-Profile, not Content-Profile.
TEST_F(HttpServerTest, RestCallsReachTheEngineWithTheirParts) {
  HttpConnection connection = Connect();
  ClientResponse read = connection.Send("GET", "/rest/v1/books?select=*%2Cchapters(*)&id=eq.5",
                                        {{"Authorization", "Bearer lmr_pk_test"},
                                         {"apikey", "lmr_pk_test"},
                                         {"Prefer", "count=exact"},
                                         {"Accept", "application/vnd.pgrst.object+json"},
                                         {"Accept-Profile", "public"},
                                         {"Content-Profile", "ignored on reads"}});
  EXPECT_EQ(read.status, 200);
  EXPECT_EQ(read.body, R"([{"id":5}])");
  EXPECT_EQ(read.Header("Content-Range"), "0-0/1");
  EXPECT_EQ(read.Header("Content-Type"), "application/json; charset=utf-8");
  ExpectCorsOnAnswer(read);
  auto call = engine_.last_call();
  ASSERT_TRUE(call);
  EXPECT_EQ(call->method, "GET");
  EXPECT_EQ(call->path, "books");
  EXPECT_EQ(call->query, "select=*%2Cchapters(*)&id=eq.5");
  EXPECT_EQ(call->prefer, "count=exact");
  EXPECT_EQ(call->accept, "application/vnd.pgrst.object+json");
  EXPECT_EQ(call->profile, "public");
  EXPECT_EQ(call->caller.role, Caller::Role::kAnonymous);

  // An empty 201 with no engine headers must come back without a Content-Type. The signed user
  // token makes the caller authenticated, with the test claims' user and session s-1.
  engine_.reply = {.status = 201, .headers = {}, .body = ""};
  ClientResponse write = connection.Send("POST", "/rest/v1/rpc/word_count",
                                         {{"Authorization", "Bearer " + UserToken()},
                                          {"Content-Profile", "public"},
                                          {"Content-Type", "application/json"}},
                                         R"({"book_id":5})");
  EXPECT_EQ(write.status, 201);
  EXPECT_EQ(write.body, "");
  EXPECT_EQ(write.Header("Content-Type"), "");
  call = engine_.last_call();
  EXPECT_EQ(call->method, "POST");
  EXPECT_EQ(call->path, "rpc/word_count");
  EXPECT_EQ(call->profile, "public");
  EXPECT_EQ(call->body, R"({"book_id":5})");
  EXPECT_EQ(call->caller.role, Caller::Role::kAuthenticated);
  EXPECT_EQ(call->caller.user_id, kTestUserId);
  EXPECT_EQ(call->caller.session_id, "s-1");
}

// The engine's lowercase content-type replaces the default JSON type. HEAD reaches the engine as
// HEAD, and only the body is dropped.
TEST_F(HttpServerTest, EngineContentTypeIsKeptAndHeadSendsHeadersOnly) {
  engine_.reply = {
      .status = 200,
      .headers = {{"content-type", "text/csv; charset=utf-8"}, {"Content-Range", "0-1/2"}},
      .body = "id\n1\n2\n"};
  HttpConnection connection = Connect();
  ClientResponse csv = connection.Send("GET", "/rest/v1/books", {{"Accept", "text/csv"}});
  EXPECT_EQ(csv.Header("Content-Type"), "text/csv; charset=utf-8");
  EXPECT_EQ(csv.body, "id\n1\n2\n");

  ClientResponse head = connection.Send("HEAD", "/rest/v1/books");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.Header("Content-Range"), "0-1/2");
  EXPECT_EQ(head.body, "");
  EXPECT_EQ(engine_.last_call()->method, "HEAD");
}

// name becomes the gtest case name via the instantiation lambda, authorization is sent verbatim,
// and code is the expected error code.
struct RefusedTokenCase {
  std::string name;
  std::string authorization;
  std::string code;
};

// Makes gtest print the case name rather than raw bytes in failure messages.
void PrintTo(const RefusedTokenCase& c, std::ostream* out) { *out << c.name; }

class RefusedTokenTest : public HttpServerTest,
                         public ::testing::WithParamInterface<RefusedTokenCase> {};

// rfind(..., 0) == 0 is a prefix test: the challenge must start with Bearer error="invalid_token".
// A refused token must never reach the engine.
TEST_P(RefusedTokenTest, Answers401WithTheCodeAndAChallenge) {
  ClientResponse response = Connect().Send("GET", "/rest/v1/books",
                                           {{"Authorization", GetParam().authorization},
                                            {"apikey", "lmr_pk_test"},
                                            {"Origin", "app://localhost"}});
  EXPECT_EQ(response.status, 401);
  EXPECT_EQ(Field(response, "code"), GetParam().code);
  EXPECT_EQ(response.Header("WWW-Authenticate").rfind("Bearer error=\"invalid_token\"", 0), 0u);
  ExpectCorsOnAnswer(response);
  EXPECT_EQ(engine_.calls(), 0);
}

// The three cases: not a JWT, signed with a different 32-byte secret, and expires_at equal to
// kNow, which the clock already treats as expired.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedTokenTest,
    ::testing::ValuesIn(std::vector<RefusedTokenCase>{
        {"Garbage", "Bearer not.a.token", "PGRST301"},
        {"SignedElsewhere",
         "Bearer " + auth::MintAccessToken(test_support::TestUserClaims(kNow, kNow + 60),
                                           "another secret, also 32 bytes!!"),
         "PGRST301"},
        {"Expired", "Bearer " + UserToken(kNow), "PGRST303"},
    }),
    [](const auto& info) { return info.param.name; });

// The same engine error 42501 becomes 401 without a challenge for an anonymous caller and 403 for
// a signed-in one.
TEST_F(HttpServerTest, PermissionErrorsDependOnTheCaller) {
  ApiError denied;
  denied.code = "42501";
  denied.message = "new row violates row-level security policy for table \"books\"";
  engine_.error = denied;
  HttpConnection connection = Connect();
  ClientResponse anonymous = connection.Send("POST", "/rest/v1/books", {}, "{}");
  EXPECT_EQ(anonymous.status, 401);
  EXPECT_EQ(Field(anonymous, "message"), denied.message);
  EXPECT_EQ(anonymous.Header("WWW-Authenticate"), "");
  ExpectCorsOnAnswer(anonymous);
  ClientResponse signed_in =
      connection.Send("POST", "/rest/v1/books", {{"Authorization", "Bearer " + UserToken()}}, "{}");
  EXPECT_EQ(signed_in.status, 403);
}

// The exception's text is not sent; the message is a generic one. The second request proves the
// connection survived the failure.
TEST_F(HttpServerTest, AnEngineExceptionIsA500AndTheConnectionLivesOn) {
  engine_.throws = true;
  HttpConnection connection = Connect();
  ClientResponse failed = connection.Send("GET", "/rest/v1/books");
  EXPECT_EQ(failed.status, 500);
  EXPECT_EQ(Field(failed, "message"), "Internal server error");
  ExpectCorsOnAnswer(failed);
  engine_.throws = false;
  EXPECT_EQ(connection.Send("GET", "/rest/v1/books").status, 200);
}

// A listed origin is echoed with credentials allowed and Vary: Origin. An unlisted origin falls
// back to the wildcard without credentials.
TEST_F(HttpServerTest, ConfiguredOriginsAreAnsweredByName) {
  HttpConnection connection = Connect();
  ClientResponse named =
      connection.Send("GET", "/config.json", {{"Origin", "https://named.example"}});
  EXPECT_EQ(named.Header("Access-Control-Allow-Origin"), "https://named.example");
  EXPECT_EQ(named.Header("Access-Control-Allow-Credentials"), "true");
  EXPECT_EQ(named.Header("Vary"), "Origin");
  ClientResponse other =
      connection.Send("GET", "/config.json", {{"Origin", "https://other.example"}});
  EXPECT_EQ(other.Header("Access-Control-Allow-Origin"), "*");
  EXPECT_EQ(other.Header("Access-Control-Allow-Credentials"), "");
}

// Ids are appended until the list reaches 70 KiB, so the query passes 64 KiB yet stays under the
// head limit. It must arrive byte for byte.
TEST_F(HttpServerTest, QueryStringsOfMoreThan64KbArrive) {
  std::string ids;
  while (ids.size() < 70 * 1024) ids += (ids.empty() ? "" : ",") + std::string(kTestUserId);
  const std::string query = "select=id&id=in.(" + ids + ")";
  ClientResponse response = Connect().Send("GET", "/rest/v1/books?" + query);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(engine_.last_call()->query, query);
}

// A 1100 KiB target exceeds the head limit. The answer is 431 with CORS headers, and the
// connection is closed.
TEST_F(HttpServerTest, HeadersBeyondTheLimitAre431) {
  HttpConnection connection = Connect();
  ClientResponse response =
      connection.Send("GET", "/rest/v1/books?q=" + std::string(1100 * 1024, 'a'));
  EXPECT_EQ(response.status, 431);
  EXPECT_EQ(Field(response, "code"), kHeaderTooLargeCode);
  ExpectCorsOnAnswer(response);
  EXPECT_TRUE(connection.ClosedByServer());
}

// Heads a hostile client sends: each is refused alone, and the server keeps serving others.
TEST_F(HttpServerTest, OversizedOrCrowdedHeadersAre431AndHarmNoOneElse) {
  // Each field here is small; what trips the limit is the total.
  std::string many_headers;
  for (int i = 0; i < 20'000; ++i) many_headers += "X-H" + std::to_string(i) + ": v\r\n";
  const struct {
    const char* name;
    std::string headers;
  } kCases[] = {
      {"a value of 65,534 bytes", "X-Pad: " + std::string(65'534, 'x') + "\r\n"},
      {"a name of 65,534 bytes", std::string(65'534, 'x') + ": 1\r\n"},
      {"an 80 KB bearer token", "Authorization: Bearer " + std::string(80 * 1024, 'a') + "\r\n"},
      {"20,000 distinct headers", many_headers},
      {"101 repeated headers", [] {
         // 101 identical fields still count one by one toward the field limit, even though the
         // parser joins them into one value.
         std::string repeated;
         for (int i = 0; i < 101; ++i) repeated += "X-Same: v\r\n";
         return repeated;
       }()},
  };
  // Opened before the hostile heads and used after each one, to show that a refusal affects only
  // its own connection.
  HttpConnection bystander = Connect();
  for (const auto& test_case : kCases) {
    SCOPED_TRACE(test_case.name);
    HttpConnection connection = Connect();
    // The head is written by hand so the oversized or crowded fields reach the server exactly as
    // built.
    connection.SendRaw("GET /config.json HTTP/1.1\r\nHost: x\r\n" + test_case.headers + "\r\n");
    ClientResponse response = connection.Receive();
    EXPECT_EQ(response.status, 431);
    EXPECT_EQ(Field(response, "code"), kHeaderTooLargeCode);
    EXPECT_TRUE(connection.ClosedByServer());
    EXPECT_EQ(bystander.Send("GET", "/config.json").status, 200);
  }
}

// The two spellings of Prefer are merged under one lowercase name, joined with ", " in arrival
// order.
TEST_F(HttpServerTest, RepeatedHeadersArriveJoined) {
  HttpConnection connection = Connect();
  connection.SendRaw(
      "GET /rest/v1/books HTTP/1.1\r\nHost: x\r\nPrefer: count=exact\r\n"
      "prefer: return=minimal\r\n\r\n");
  EXPECT_EQ(connection.Receive().status, 200);
  EXPECT_EQ(engine_.last_call()->prefer, "count=exact, return=minimal");
}

// A head stalled mid-field must not hold up another connection. After the head's time limit the
// stalled one is closed without an answer.
TEST_F(HttpServerTest, AHeadTrickledTooSlowlyIsDropped) {
  HttpConnection connection = Connect();
  connection.SendRaw("GET /config.json HTTP/1.1\r\nHo");
  EXPECT_EQ(Connect().Send("GET", "/config.json").status, 200);
  // The head's time limit (10 s) passes; the server closes without an answer.
  EXPECT_TRUE(connection.ClosedByServer());
}

// Quotes at both ends make the 10 MiB body a JSON string. It is under the default 50 MiB limit and
// must arrive unchanged.
TEST_F(HttpServerTest, TenMegabyteBodiesArriveWhole) {
  std::string body(10 * 1024 * 1024, 'x');
  body.front() = '"';
  body.back() = '"';
  ClientResponse response = Connect().Send("POST", "/rest/v1/sections", {}, body);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(engine_.last_call()->body, body);
}

// Restarts with a 1 MiB limit. Content-Length 1048577 is one byte over, so the refusal comes from
// the head alone, before any body is sent, and the engine is never called.
TEST_F(HttpServerTest, BodiesOverTheLimitAre413BeforeTheyAreSent) {
  Start({.max_body_bytes = 1024 * 1024, .worker_threads = 2});
  HttpConnection connection = Connect();
  connection.SendRaw(
      "POST /rest/v1/sections HTTP/1.1\r\nHost: x\r\nOrigin: app://localhost\r\n"
      "Content-Length: 1048577\r\n\r\n");
  ClientResponse response = connection.Receive();
  EXPECT_EQ(response.status, 413);
  EXPECT_EQ(Field(response, "code"), kBodyTooLargeCode);
  ExpectCorsOnAnswer(response);
  EXPECT_TRUE(connection.ClosedByServer());
  EXPECT_EQ(engine_.calls(), 0);
}

// The server sends the interim 100 only after the head, then reads the 2-byte body and answers
// 200.
TEST_F(HttpServerTest, ExpectContinueIsAnswered) {
  HttpConnection connection = Connect();
  connection.SendRaw(
      "POST /rest/v1/books HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
      "Content-Length: 2\r\n\r\n");
  EXPECT_EQ(connection.Receive().status, 100);
  connection.SendRaw("{}");
  EXPECT_EQ(connection.Receive().status, 200);
  EXPECT_EQ(engine_.last_call()->body, "{}");
}

// Three requests share one connection. Connection: close on the fourth makes the answer
// non-keep-alive, and the server then closes.
TEST_F(HttpServerTest, KeepAliveServesManyRequestsOnOneConnectionUntilClose) {
  HttpConnection connection = Connect();
  for (int i = 0; i < 3; ++i) {
    ClientResponse response = connection.Send("GET", "/rest/v1/books");
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.keep_alive);
  }
  EXPECT_EQ(engine_.calls(), 3);
  ClientResponse last = connection.Send("GET", "/config.json", {{"Connection", "close"}});
  EXPECT_EQ(last.status, 200);
  EXPECT_FALSE(last.keep_alive);
  EXPECT_TRUE(connection.ClosedByServer());
}

// A non-numeric Content-Length is refused as malformed with 400, and the connection is closed.
TEST_F(HttpServerTest, MalformedRequestsAre400AndClosed) {
  HttpConnection connection = Connect();
  connection.SendRaw("GET /config.json HTTP/1.1\r\nHost: x\r\nContent-Length: nope\r\n\r\n");
  ClientResponse response = connection.Receive();
  EXPECT_EQ(response.status, 400);
  EXPECT_EQ(Field(response, "code"), kMalformedRequestCode);
  EXPECT_TRUE(connection.ClosedByServer());
}

// Stop must close a connection left idle after a completed request, and also the listener.
TEST_F(HttpServerTest, StopClosesIdleConnectionsAndThePort) {
  HttpConnection idle = Connect();
  EXPECT_EQ(idle.Send("GET", "/config.json").status, 200);
  const uint16_t port = server_->port();
  server_->Stop();
  EXPECT_TRUE(idle.ClosedByServer());
  EXPECT_FALSE(CanConnect(port));
}

// The second Listen targets the port that `first` still holds, so binding fails with kUnavailable.
TEST(HttpServerListenTest, RefusesAPortInUse) {
  auto first = HttpServer::Listen({});
  ASSERT_TRUE(first.ok());
  auto second = HttpServer::Listen({.host = "127.0.0.1", .port = (*first)->port()});
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().code(), StatusCode::kUnavailable);
}

}  // namespace
}  // namespace lumeric::http
