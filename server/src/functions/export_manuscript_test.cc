/*
 * Tests export-manuscript on each database engine through a FunctionRegistry, using the book world
 * that BookWorldTest builds. SetUp creates a database-backed object store and registers the
 * function, and Export calls it as one of the world's roles. The cases check which roles get the
 * book and which bodies are refused. They also check that a DOCX holds every stored content form
 * in reading order with the cover, and that a PDF comes back as Base64 JSON named after the title.
 * A last case checks that an export past its time limit stops and leaves no thread behind.
 */
#include "functions/export_manuscript.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <filesystem>
#include <future>
#include <iterator>
#include <thread>

#include "documents/zip_archive.h"
#include "rest/testing/rest_test.h"
#include "storage/database_object_store.h"

namespace lumeric::functions {
namespace {

namespace json = boost::json;
using namespace std::chrono_literals;
using rest::testing::Role;

// A 1 × 1 PNG.
constexpr unsigned char kPngBytes[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99,
    0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
// The PNG bytes as a std::string, the form that object-store puts take.
const std::string kPng(reinterpret_cast<const char*>(kPngBytes), sizeof kPngBytes);

// Builds the request body by concatenation. Ids and formats go in without JSON escaping, so
// callers pass plain text.
std::string Body(const std::string& book_id, const std::string& format) {
  return R"({"bookId":")" + book_id + R"(","format":")" + format + R"("})";
}

// The output buffer is sized to the input length, which decoding can only shrink, and is then cut
// to the decoded length. A decode failure is recorded as a test failure.
std::string DecodeBase64(std::string_view text) {
  std::string bytes(text.size(), '\0');
  size_t length = 0;
  EXPECT_EQ(
      sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL),
      0);
  bytes.resize(length);
  return bytes;
}

class ExportManuscriptTest : public rest::testing::BookWorldTest {
 protected:
  void SetUp() override {
    BookWorldTest::SetUp();
    // A skipped engine has no database, so nothing more is set up.
    if (IsSkipped()) return;
    objects_ = std::make_unique<storage::DatabaseObjectStore>(db());
    registry_.Register(ExportManuscriptFunction(db(), *objects_));
  }

  FunctionReply Export(Role role, const std::string& body) {
    return registry_.Call("export-manuscript", {.body = body, .caller = As(world_, role)});
  }

  // Reads word/document.xml from the DOCX zip; an unreadable zip fails the test and gives empty
  // text.
  std::string DocumentXml(const FunctionReply& reply) {
    auto entries = documents::ReadZip(reply.body);
    EXPECT_TRUE(entries.ok());
    return entries.ok() ? (*entries)["word/document.xml"] : "";
  }

  // Runs one statement in a write transaction and fails the test with the database's message if
  // the statement does not succeed.
  void Execute(const std::string& sql, const std::vector<db::SqlParam>& params) {
    auto done = db().InTransaction(db::TxMode::kWrite, [&](db::Transaction& tx) {
      auto result = tx.Execute(sql, params);
      EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().message);
      return result.ok();
    });
    ASSERT_TRUE(done.ok());
  }

  std::unique_ptr<storage::DatabaseObjectStore> objects_;
  // Ordinary exports run under a 30 s limit; the time-limit test builds its own registry with a
  // much shorter one.
  FunctionRegistry registry_{30s};
};

TEST_P(ExportManuscriptTest, WritersGetTheBookAndOthersAnError) {
  const struct {
    Role role;
    int status;
  } cases[] = {{Role::kOwner, 200},  {Role::kCoAuthor, 200}, {Role::kEditor, 200},
               {Role::kViewer, 403}, {Role::kStranger, 404}, {Role::kAnonymous, 401}};
  for (const auto& [role, status] : cases) {
    const FunctionReply reply = Export(role, Body(world_.book, "docx"));
    EXPECT_EQ(reply.status, status) << rest::testing::RoleName(role);
    // Every refusal body is JSON with an error member.
    if (status != 200) {
      EXPECT_TRUE(json::parse(reply.body).as_object().contains("error")) << reply.body;
    }
  }
}

TEST_P(ExportManuscriptTest, RefusesBadRequests) {
  const struct {
    std::string name;
    std::string body;
    int status;
  } cases[] = {
      {"other_format", Body(world_.book, "epub"), 400},
      {"no_book_id", R"({"format":"pdf"})", 400},
      {"not_json", "docx", 400},
      {"unknown_book", Body("00000000-0000-4000-8000-000000000000", "pdf"), 404},
      {"not_a_uuid", Body("book-1", "pdf"), 404},
  };
  for (const auto& [name, body, status] : cases) {
    const FunctionReply reply = Export(Role::kOwner, body);
    EXPECT_EQ(reply.status, status) << name;
    EXPECT_TRUE(json::parse(reply.body).as_object().contains("error")) << name;
  }
}

TEST_P(ExportManuscriptTest, DocxHoldsEveryStoredContentFormInReadingOrderWithTheCover) {
  // A chapter outside any part comes after the parts, as in the editor's tree; older rows hold
  // {text} or a bare string.
  const std::string loose = InsertAsService(
      "chapters", {{"book_id", world_.book}, {"title", "Afterword"}, {"order_index", "0"}});
  // The loose chapter's section stores the older {text} form, whose angle brackets must come out
  // escaped in the XML.
  InsertAsService("sections", {{"chapter_id", loose},
                               {"title", "Afterword"},
                               {"content", R"({"text":"Plain <old> text"})"}});
  // order_index 1 puts this section after the world's existing section in the same chapter.
  InsertAsService("sections", {{"chapter_id", world_.chapter},
                               {"title", "Later"},
                               {"order_index", "1"},
                               {"content", R"("<p>Bare <em>string</em></p>")"}});
  // The object path, under the owner's folder in planner-images, that the cover address below
  // names.
  const std::string path = world_.owner + "/work/" + world_.book + "/1.png";
  ASSERT_TRUE(objects_
                  ->Put("planner-images", path,
                        {.info = {.id = "00000000-0000-4000-8000-000000000001",
                                  .owner_id = world_.owner,
                                  .content_type = "image/png"},
                         .bytes = kPng},
                        storage::WriteMode::kCreate)
                  .ok());
  // The UPDATE has no WHERE clause, so every book row takes this cover address; the export reads
  // it back through ObjectOfAddress.
  Execute("UPDATE books SET cover_image_url = " + db::Placeholder(db().engine(), 1),
          {"http://127.0.0.1:1/storage/v1/object/public/planner-images/" + path});

  const FunctionReply reply = Export(Role::kEditor, Body(world_.book, "docx"));
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(reply.content_type,
            "application/vnd.openxmlformats-officedocument.wordprocessingml.document");
  ASSERT_TRUE(reply.body.starts_with("PK"));
  const std::string xml = DocumentXml(reply);
  // Each text is searched from where the previous one was found, so the loop checks reading order;
  // a missing text leaves `at` unchanged, so later texts are still checked.
  size_t at = 0;
  for (const std::string text : {"The Long Road", "Part One", "Chapter 1", "It began.", "Later",
                                 "Bare ", "string", "Afterword", "Plain &lt;old&gt; text"}) {
    const size_t found = xml.find(text, at);
    EXPECT_NE(found, std::string::npos) << text;
    at = found == std::string::npos ? at : found;
  }
  auto entries = documents::ReadZip(reply.body);
  ASSERT_TRUE(entries.ok());
  // The cover is stored in the archive as word/media/cover.png.
  EXPECT_TRUE(entries->contains("word/media/cover.png"));
}

TEST_P(ExportManuscriptTest, PdfAnswersBase64WithTheTitleAsFileName) {
  const FunctionReply reply = Export(Role::kCoAuthor, Body(world_.book, "pdf"));
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(reply.content_type, "application/json");
  const json::object answer = json::parse(reply.body).as_object();
  // Every character of the title "The Long Road" passes the file-name filter, so the name is the
  // title plus ".pdf".
  EXPECT_EQ(answer.at("filename").as_string(), "The Long Road.pdf");
  EXPECT_TRUE(DecodeBase64(answer.at("content").as_string()).starts_with("%PDF-"));
}

// Counts the entries of /proc/self/task, one for each thread of this process, so the count works
// only on Linux.
size_t ThreadCount() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                           std::filesystem::directory_iterator()));
}

// One paragraph of 50,000 words takes seconds to set; past the time limit the export itself
// stops (it does not finish the book in the background) and every thread it started ends.
TEST_P(ExportManuscriptTest, AnExportPastItsTimeLimitStopsAndLeavesNoThreadRunning) {
  std::string paragraph = "<p>";
  // i % 97 gives 97 distinct words, repeated across all 50,000.
  for (int i = 0; i < 50'000; ++i) paragraph += "word" + std::to_string(i % 97) + " ";
  paragraph += "</p>";
  InsertAsService("sections", {{"chapter_id", world_.chapter},
                               {"title", "Long"},
                               {"order_index", "1"},
                               {"content", json::serialize(json::value(paragraph))}});
  std::promise<int> handler_status;
  ServerFunction function = ExportManuscriptFunction(db(), *objects_);
  // Wraps the real handler to record its own status, which the registry's 504 reply hides; a
  // successful result is recorded as 200.
  function.run = [&, run = function.run](const FunctionRequest& request) {
    FunctionResult result = run(request);
    handler_status.set_value(result.ok() ? 200 : result.error().status);
    return result;
  };
  // A 200 ms limit, well below the seconds this paragraph takes to set.
  FunctionRegistry registry(200ms);
  registry.Register(std::move(function));
  // Counted before the call, so any thread the export starts shows up as a difference.
  const size_t threads_before = ThreadCount();
  const FunctionReply reply = registry.Call(
      "export-manuscript", {.body = Body(world_.book, "pdf"), .caller = As(world_, Role::kOwner)});
  // The caller gets 504 from the registry, while get() waits until the handler itself returns,
  // which it does with 503 once stopped.
  EXPECT_EQ(reply.status, 504);
  EXPECT_EQ(handler_status.get_future().get(), 503);
  // A thread leaves the process a moment after its last statement; the bound only ends a hang.
  for (int i = 0; i < 100 && ThreadCount() != threads_before; ++i) std::this_thread::sleep_for(100ms);
  EXPECT_EQ(ThreadCount(), threads_before);
}

// Each test runs once for each engine in kBothEngines, named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, ExportManuscriptTest,
                         ::testing::ValuesIn(db::testing::kBothEngines),
                         [](const auto& info) { return db::testing::EngineName(info.param); });

}  // namespace
}  // namespace lumeric::functions
