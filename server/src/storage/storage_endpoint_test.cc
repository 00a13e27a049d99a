/*
 * Runs StorageEndpoint over a real StorageService and database, once for each engine. Files are
 * stored beside SQLite and in a table on PostgreSQL. Each test builds Request values, and Send
 * turns them into StorageCalls with an unencoded copy of the path. The tests then check replies
 * through Header and Message, and check the stored state through anonymous public reads. They
 * cover uploads (multipart and raw), bucket rules by role, size and type limits, path refusals,
 * overwrite modes, downloads and removal.
 */
#include "storage/storage_endpoint.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <memory>
#include <string>
#include <vector>

#include "common/testing/temp_directory.h"
#include "rest/testing/rest_test.h"
#include "storage/database_object_store.h"
#include "storage/file_object_store.h"

namespace lumeric::storage {
namespace {

using namespace std::string_literals;
using rest::testing::Anonymous;
using rest::testing::Role;
using rest::testing::User;

// Enough of a PNG header for the service to report image/png (see the first test); the rest is
// filler. The `s` literal keeps the embedded NUL bytes that a plain C string would cut off.
const std::string kPng = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR fake pixels"s;
// Like kPng, but read back as image/jpeg; used where a different body must be visible after an
// overwrite.
const std::string kJpeg = "\xff\xd8\xff\xe0\0\x10JFIF fake pixels"s;
// An SVG carrying a script; it must be refused with 415 even when declared as image/svg+xml.
const std::string kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg"><script>alert(document.cookie)</script></svg>)";

// The body the client library sends for upload(path, Blob): the cache field, then the file
// under the empty field name.
std::string ClientForm(const std::string& bytes, const std::string& type = "image/png") {
  // The boundary `XyZ` must match kFormType. The cacheControl field of 600 shows up as
  // `max-age=600` on a later read.
  return "--XyZ\r\nContent-Disposition: form-data; name=\"cacheControl\"\r\n\r\n600\r\n"
         "--XyZ\r\nContent-Disposition: form-data; name=\"\"; filename=\"blob\"\r\n"
         "Content-Type: " +
         type + "\r\n\r\n" + bytes + "\r\n--XyZ--\r\n";
}
constexpr std::string_view kFormType = "multipart/form-data; boundary=XyZ";

struct Request {
  // POST by default, so most cases only name a path and a body.
  std::string method = "POST";
  std::string path;  // after /storage/v1/
  std::string body{};
  std::string content_type{};
  std::string upsert{};
  std::string query{};
};

// An upload of `form` (a ClientForm or a broken one) to `path`.
Request Form(std::string path, std::string form) {
  return {.path = std::move(path), .body = std::move(form), .content_type = std::string(kFormType)};
}

// The endpoint over the real service and database, objects where production keeps them for
// the engine: files beside SQLite, the table on PostgreSQL.
class StorageEndpointTest : public rest::testing::BookWorldTest {
 protected:
  void SetUp() override {
    BookWorldTest::SetUp();
    // When the base fixture skips this engine, nothing else is built and the test body does not
    // run.
    if (IsSkipped()) return;
    if (GetParam() == db::Engine::kSqlite) {
      // The object store must outlive the service that holds it, which is why both are fixture
      // members.
      objects_ = std::make_unique<FileObjectStore>(directory_.path() / "objects");
    } else {
      objects_ = std::make_unique<DatabaseObjectStore>(db());
    }
    service_ = std::make_unique<StorageService>(db(), *objects_, clock());
    endpoint_ = std::make_unique<StorageEndpoint>(*service_);
  }

  StorageReply Send(const Caller& caller, const Request& call) {
    // The encoded path is built without encoding, so it holds a `%2F` only if the test path does.
    // No Cache-Control header is sent, so lifetimes come from the form.
    StorageCall storage_call{.method = call.method,
                             .path = call.path,
                             .encoded_path = "/storage/v1/" + call.path,
                             .query = call.query,
                             .content_type = call.content_type,
                             .upsert = call.upsert,
                             .cache_control = {},
                             .body = call.body,
                             .caller = caller};
    return endpoint_->Handle(storage_call);
  }

  // Uploads `bytes` as the client does and returns the status.
  int Upload(const Caller& caller, const std::string& bucket, const std::string& path,
             const std::string& bytes = kPng) {
    // Form path: `object/<bucket>/<path>` with the client's form, whose file part is named "blob".
    return Send(caller, Form("object/" + bucket + "/" + path, ClientForm(bytes))).status;
  }

  StorageReply PublicRead(const std::string& bucket, const std::string& path) {
    // Anonymous, so a 200 here shows the object exists and is publicly readable, and a 404 shows
    // it is absent.
    return Send(Anonymous(), {.method = "GET", .path = "object/public/" + bucket + "/" + path});
  }

  static std::string Header(const StorageReply& reply, std::string_view name) {
    for (const auto& [key, value] : reply.headers) {
      // The first header of that name wins; an absent header gives "", the same as an empty one.
      if (key == name) return value;
    }
    return "";
  }

  static std::string Message(const StorageReply& reply) {
    boost::system::error_code error;
    auto body = boost::json::parse(reply.body, error);
    // Falls back to the raw body, so a failure shows something readable in the assertion output.
    if (error || !body.is_object() || !body.as_object().contains("message")) return reply.body;
    return std::string(body.as_object().at("message").as_string());
  }

  test_support::TempDirectory directory_;
  std::unique_ptr<ObjectStore> objects_;
  std::unique_ptr<StorageService> service_;
  std::unique_ptr<StorageEndpoint> endpoint_;
};

TEST_P(StorageEndpointTest, StoresAnUploadAndServesItPublicly) {
  const std::string path = world_.owner + "/1700000000000.jpg";
  const StorageReply uploaded =
      Send(owner_, Form("object/avatars/" + path, ClientForm(kPng, "application/octet-stream")));
  // The declared type is application/octet-stream and the name ends in `.jpg`; neither stops the
  // upload.
  ASSERT_EQ(uploaded.status, 200) << uploaded.body;
  const auto answer = boost::json::parse(uploaded.body).as_object();
  EXPECT_EQ(answer.at("Key").as_string(), "avatars/" + path);
  // The Id is a 36-character string.
  EXPECT_EQ(answer.at("Id").as_string().size(), 36u);

  const StorageReply read = PublicRead("avatars", path);
  ASSERT_EQ(read.status, 200) << read.body;
  EXPECT_EQ(read.body, kPng);
  // The type is the one read from the bytes, not the one declared (nor the `.jpg`).
  EXPECT_EQ(Header(read, "Content-Type"), "image/png");
  EXPECT_EQ(Header(read, "X-Content-Type-Options"), "nosniff");
  EXPECT_EQ(Header(read, "Cache-Control"), "max-age=600");
  // Without a `download` parameter no disposition is sent, so browsers show the image inline.
  EXPECT_EQ(Header(read, "Content-Disposition"), "");

  const StorageReply download = Send(Anonymous(), {.method = "GET",
                                                   .path = "object/public/avatars/" + path,
                                                   .query = "download=my%20pic%22.png"});
  // The query decodes to `my pic".png`. The ASCII fallback replaces the space and quote with
  // underscores, and the UTF-8 form re-encodes them.
  EXPECT_EQ(Header(download, "Content-Disposition"),
            "attachment; filename=\"my_pic_.png\"; filename*=UTF-8''my%20pic%22.png");
}

TEST_P(StorageEndpointTest, TakesRawBodiesAndTheirCacheHeader) {
  const std::string path = world_.owner + "/work/" + world_.book + "/2.png";
  // A text/plain content type is not multipart, so the JPEG bytes are taken as the whole object
  // and its lifetime comes from the header.
  StorageCall call{.method = "POST",
                   .path = "object/planner-images/" + path,
                   .encoded_path = "/storage/v1/object/planner-images/" + path,
                   .content_type = "text/plain;charset=UTF-8",
                   .cache_control = "max-age=120",
                   .body = kJpeg,
                   .caller = owner_};
  // Handle is called directly because Send always leaves cache_control empty.
  ASSERT_EQ(endpoint_->Handle(call).status, 200);
  const StorageReply read = PublicRead("planner-images", path);
  EXPECT_EQ(read.body, kJpeg);
  EXPECT_EQ(Header(read, "Content-Type"), "image/jpeg");
  EXPECT_EQ(Header(read, "Cache-Control"), "max-age=120");
}

TEST_P(StorageEndpointTest, RefusesWhatTheRulesForbid) {
  const std::string mine = "object/avatars/" + world_.owner;
  struct Case {
    std::string name;
    Caller caller;
    Request call;
    int status;
    std::string message;
  };
  // The client matches this exact wording, so access refusals are checked word for word.
  const std::string rls = "new row violates row-level security policy";
  const std::vector<Case> cases = {
      {"another user's folder", User(world_.stranger), Form(mine + "/1.png", ClientForm(kPng)), 403,
       rls},
      {"anonymous", Anonymous(), Form(mine + "/1.png", ClientForm(kPng)), 403, rls},
      {"the bucket root", owner_, Form("object/avatars/1.png", ClientForm(kPng)), 403, rls},
      {"a missing bucket", owner_,
       Form("object/covers/" + world_.owner + "/1.png", ClientForm(kPng)), 404, "Bucket not found"},
      {"traversal", owner_, Form(mine + "/../" + world_.stranger + "/1.png", ClientForm(kPng)), 400,
       ""},
      {"an empty segment", owner_, Form(mine + "//1.png", ClientForm(kPng)), 400, ""},
      {"svg with a script", owner_, Form(mine + "/1.svg", ClientForm(kSvg, "image/svg+xml")), 415,
       ""},
      {"a raw text body", owner_, {.path = mine + "/1.png", .body = "hello"}, 415, ""},
      {"one byte over the limit", owner_,
       Form(mine + "/1.png",
            ClientForm(kPng + std::string(5 * 1024 * 1024 - kPng.size() + 1, 'x'))),
       413, "The object exceeded the maximum allowed size"},
      {"a form without a file", owner_,
       Form(mine + "/1.png",
            "--XyZ\r\nContent-Disposition: form-data; name=\"cacheControl\"\r\n\r\n1\r\n--XyZ--"),
       400, ""},
      {"a truncated form", owner_, Form(mine + "/1.png", ClientForm(kPng).substr(0, 120)), 400, ""},
      {"a missing object",
       Anonymous(),
       {.method = "GET", .path = "object/public/avatars/" + world_.owner + "/none.png"},
       404,
       "Object not found"},
      {"a bucket listing", owner_, {.method = "GET", .path = "bucket"}, 404, ""},
  };
  for (const Case& c : cases) {
    const StorageReply reply = Send(c.caller, c.call);
    EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body;
    // An empty expected message means the wording comes from the detail and is not pinned.
    if (!c.message.empty()) {
      EXPECT_EQ(Message(reply), c.message) << c.name;
    }
    const auto body = boost::json::parse(reply.body).as_object();
    // Every refusal, whatever its source, must still carry the JSON error body with statusCode as
    // a string.
    EXPECT_EQ(body.at("statusCode").as_string(), std::to_string(c.status)) << c.name;
  }
  // None of the refused uploads may have left an object behind.
  EXPECT_EQ(PublicRead("avatars", world_.stranger + "/1.png").status, 404);
  EXPECT_EQ(PublicRead("avatars", world_.owner + "/1.png").status, 404);
}

TEST_P(StorageEndpointTest, RefusesEncodedSeparators) {
  StorageCall call{.method = "POST",
                   .path = "object/avatars/" + world_.owner + "/../" + world_.stranger + "/x.png",
                   .encoded_path = "/storage/v1/object/avatars/" + world_.owner + "%2F..%2F" +
                                   world_.stranger + "/x.png",
                   .body = kPng,
                   .caller = owner_};
  EXPECT_EQ(endpoint_->Handle(call).status, 400);
  call.path = "object/avatars/" + world_.owner + "/a/x.png";
  // A `%2F` is refused even when the decoded path would be harmless.
  call.encoded_path = "/storage/v1/object/avatars/" + world_.owner + "/a%2Fx.png";
  EXPECT_EQ(endpoint_->Handle(call).status, 400);
  EXPECT_EQ(PublicRead("avatars", world_.owner + "/a/x.png").status, 404);
}

TEST_P(StorageEndpointTest, AcceptsTheSizeLimitExactly) {
  // Exactly 10 MiB for the file part: at the limit, not over it.
  const std::string limit_sized = kPng + std::string(10 * 1024 * 1024 - kPng.size(), 'x');
  EXPECT_EQ(Upload(owner_, "world-maps", world_.owner + "/" + world_.book + "/1.png", limit_sized),
            200);
}

TEST_P(StorageEndpointTest, OverwritesOnlyWithUpsert) {
  const std::string path = "object/avatars/" + world_.owner + "/1.png";
  const auto upsert = [&](std::string flag) {
    Request request = Form(path, ClientForm(kJpeg));
    request.upsert = std::move(flag);
    return request;
  };
  const auto stored = [&] { return PublicRead("avatars", world_.owner + "/1.png"); };
  ASSERT_EQ(Upload(owner_, "avatars", world_.owner + "/1.png"), 200);
  // x-upsert "false" means create, so an existing object gives 409 and the stored bytes stay kPng.
  const StorageReply again = Send(owner_, upsert("false"));
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(Message(again), "The resource already exists");
  EXPECT_EQ(stored().body, kPng);

  Request update = Form(path, ClientForm(kJpeg));
  update.method = "PUT";
  // Both a POST with x-upsert "true" and a PUT without the header replace the object.
  for (const Request& overwrite : {upsert("true"), update}) {
    EXPECT_EQ(Send(owner_, overwrite).status, 200) << overwrite.method;
  }
  EXPECT_EQ(stored().body, kJpeg);
  // Another user's upsert is no way into the folder.
  EXPECT_EQ(Send(User(world_.stranger), upsert("true")).status, 403);
}

// World maps go to the uploader's folder inside the book's; the book's planners (owner and
// co-authors) may upload there and delete one another's maps.
TEST_P(StorageEndpointTest, WorldMapsFollowTheBooksPlanners) {
  struct Case {
    Role role;
    int status;
  };
  for (const Case& c :
       {Case{Role::kOwner, 200}, Case{Role::kCoAuthor, 200}, Case{Role::kEditor, 403},
        Case{Role::kViewer, 403}, Case{Role::kStranger, 403}}) {
    // Each role uploads into its own user folder inside the book's folder, so only the role
    // decides the outcome.
    const Caller caller = As(world_, c.role);
    EXPECT_EQ(Upload(caller, "world-maps", caller.user_id + "/" + world_.book + "/1.png"), c.status)
        << rest::testing::RoleName(c.role);
  }
  const std::string co_author_map = world_.co_author + "/" + world_.book + "/1.png";
  const auto remove = [&](const Caller& caller, const std::string& path) {
    return Send(caller, {.method = "DELETE",
                         .path = "object/world-maps",
                         .body = R"({"prefixes":[")" + path + R"("]})"});
  };
  const StorageReply by_stranger = remove(User(world_.stranger), co_author_map);
  // Paths the caller may not remove are left out of the answer rather than refused, so the
  // stranger gets 200 and an empty list while the map stays.
  EXPECT_EQ(by_stranger.status, 200);
  EXPECT_EQ(by_stranger.body, "[]");
  EXPECT_EQ(PublicRead("world-maps", co_author_map).status, 200);
  const StorageReply by_owner = remove(owner_, co_author_map);
  EXPECT_EQ(by_owner.status, 200);
  // The answer names the removed path, which here is the co-author's map removed by the owner.
  EXPECT_NE(by_owner.body.find(co_author_map), std::string::npos) << by_owner.body;
  EXPECT_EQ(PublicRead("world-maps", co_author_map).status, 404);
}

TEST_P(StorageEndpointTest, MarketingAssetsAreForAdministratorsAndShowcases) {
  const Caller admin = User(world_.stranger);
  // Granted through the service connection, so the stranger becomes an administrator for the rest
  // of the test.
  InsertAsService("user_roles", {{"user_id", world_.stranger}, {"role", "admin"}});
  // An ordinary user may upload only into their own folder under `bylane-uploads/`.
  EXPECT_EQ(Upload(owner_, "marketing-assets", "bylane-uploads/" + world_.owner + "/1-a.png"), 200);
  EXPECT_EQ(Upload(owner_, "marketing-assets", "hero/banner.png"), 403);
  // The administrator may write anywhere in the bucket, including other users' showcase folders.
  EXPECT_EQ(Upload(admin, "marketing-assets", "hero/banner.png"), 200);
  EXPECT_EQ(Upload(admin, "marketing-assets", "bylane-uploads/" + world_.owner + "/2-a.png"), 200);
}

TEST_P(StorageEndpointTest, RemovesOnlyWhatTheCallerMay) {
  ASSERT_EQ(Upload(owner_, "avatars", world_.owner + "/1.png"), 200);
  ASSERT_EQ(Upload(owner_, "avatars", world_.owner + "/2.png"), 200);
  ASSERT_EQ(Upload(User(world_.stranger), "avatars", world_.stranger + "/1.png"), 200);
  const StorageReply removed =
      Send(owner_, {.method = "DELETE",
                    .path = "object/avatars",
                    .body = R"({"prefixes":[")" + world_.owner + R"(/1.png",")" + world_.owner +
                            R"(/missing.png",")" + world_.stranger + R"(/1.png","../x"]})"});
  ASSERT_EQ(removed.status, 200) << removed.body;
  const auto objects = boost::json::parse(removed.body).as_array();
  // Of the four prefixes, only the owner's existing file is removed. The missing file, the
  // stranger's file and the `../x` path are dropped without an error.
  ASSERT_EQ(objects.size(), 1u) << removed.body;
  EXPECT_EQ(objects[0].as_object().at("name").as_string(), world_.owner + "/1.png");
  EXPECT_EQ(objects[0].as_object().at("bucket_id").as_string(), "avatars");
  EXPECT_EQ(PublicRead("avatars", world_.owner + "/1.png").status, 404);
  EXPECT_EQ(PublicRead("avatars", world_.owner + "/2.png").status, 200);
  EXPECT_EQ(PublicRead("avatars", world_.stranger + "/1.png").status, 200);

  // Empty text, a top-level array, a non-array `prefixes` and a non-string entry each fail the
  // body check with 400.
  for (const std::string body : {"", "[]", R"({"prefixes":"a"})", R"({"prefixes":[1]})"}) {
    EXPECT_EQ(Send(owner_, {.method = "DELETE", .path = "object/avatars", .body = body}).status,
              400)
        << body;
  }
  // A well-formed body with an unknown bucket reaches the service and gets its 404.
  EXPECT_EQ(Send(owner_, {.method = "DELETE", .path = "object/nope", .body = R"({"prefixes":[]})"})
                .status,
            404);
}

// Each test runs once per engine, and the engine's name becomes the instance name.
INSTANTIATE_TEST_SUITE_P(Engines, StorageEndpointTest,
                         ::testing::ValuesIn(db::testing::kBothEngines),
                         [](const auto& info) { return db::testing::EngineName(info.param); });

}  // namespace
}  // namespace lumeric::storage
