/*
 * Tests the multipart/form-data reader with tables of good and bad bodies, a body one part over
 * the cap, and the media-type check. Each good case goes through ParseMultipartFormData, and every
 * field of every part is compared. The parts' bodies are views into `c.body`, which lives in
 * `cases` for the whole loop, so the views stay valid while they are compared.
 */
#include "storage/multipart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumeric::storage {
namespace {

using namespace std::string_literals;

// Owns its strings, unlike MultipartPart's view, so an expected body can be written as a literal.
struct ExpectedPart {
  std::string name;
  std::optional<std::string> filename;
  std::string content_type;
  std::string body;
};

// One good body, with the parts it must yield in order.
struct ParseCase {
  std::string name;
  std::string content_type;
  std::string body;
  std::vector<ExpectedPart> expected;
};

// What Node's fetch sends for the client's upload: the cache field, then the file part whose
// field name is empty.
const std::string kClientUpload =
    "--b0undary\r\n"
    "Content-Disposition: form-data; name=\"cacheControl\"\r\n"
    "\r\n"
    "3600\r\n"
    "--b0undary\r\n"
    "Content-Disposition: form-data; name=\"\"; filename=\"blob\"\r\n"
    "Content-Type: image/png\r\n"
    "\r\n"
    "\x89PNG\r\n\x1a\n\r\n--b0undar\r\n"
    "--b0undary--\r\n";

// The client upload hides "\r\n--b0undar" in the file bytes, one character short of the delimiter,
// so the part must not end there. The CRLF before "--b0undary--" belongs to the delimiter and not
// to the body. The quoted case checks a lower-case header name, a skipped preamble, an escaped
// quote in the file name and a closing delimiter with no CRLF after it. `filename*` is kept
// verbatim, undecoded.
TEST(MultipartTest, ReadsParts) {
  const std::vector<ParseCase> cases = {
      {"client upload",
       "multipart/form-data; boundary=b0undary",
       kClientUpload,
       {{"cacheControl", std::nullopt, "", "3600"},
        {"", "blob", "image/png", "\x89PNG\r\n\x1a\n\r\n--b0undar"}}},
      {"quoted boundary, upper-case type and a preamble",
       "Multipart/Form-Data; charset=utf-8; boundary=\"a b:c\"",
       "ignored preamble\r\n--a b:c\r\ncontent-disposition: form-data; name=f; "
       "filename=\"x\\\"y.png\"\r\n\r\nbytes\r\n--a b:c--",
       {{"f", "x\"y.png", "", "bytes"}}},
      {"an empty file and an extended file name",
       "multipart/form-data; boundary=z",
       "--z\r\nContent-Disposition: form-data; name=\"\"; filename*=UTF-8''%C3%A9.png\r\n"
       "\r\n\r\n--z--\r\n",
       {{"", "UTF-8''%C3%A9.png", "", ""}}},
      {"bytes with NUL and line breaks",
       "multipart/form-data; boundary=q",
       "--q\r\nContent-Disposition: form-data; name=\"\"; filename=\"blob\"\r\n\r\n"s +
           "a\0b\r\nc\n--qq"s + "\r\n--q--\r\n",
       {{"", "blob", "", "a\0b\r\nc\n--qq"s}}},
  };
  // An ASSERT failure ends the whole test at that case, so later cases go unchecked until it
  // passes.
  for (const ParseCase& c : cases) {
    auto parts = ParseMultipartFormData(c.content_type, c.body);
    ASSERT_TRUE(parts.ok()) << c.name << ": " << parts.error().message();
    ASSERT_EQ(parts->size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      const MultipartPart& part = (*parts)[i];
      const ExpectedPart& want = c.expected[i];
      EXPECT_EQ(part.name, want.name) << c.name << " part " << i;
      EXPECT_EQ(part.filename, want.filename) << c.name << " part " << i;
      EXPECT_EQ(part.content_type, want.content_type) << c.name << " part " << i;
      // Copied to std::string so the comparison covers every byte, including the NUL in the last
      // case.
      EXPECT_EQ(std::string(part.body), want.body) << c.name << " part " << i;
    }
  }
}

// Every case must fail with kInvalidArgument. The truncated body drops the last 20 bytes: the
// 14-byte "--b0undary--\r\n", its 2-byte CRLF and 4 bytes of the file, so the file part never
// ends. "--zjunk" fails because a boundary must be followed by CRLF or "--".
TEST(MultipartTest, RefusesMalformedBodies) {
  struct BadCase {
    std::string name;
    std::string content_type;
    std::string body;
  };
  const std::vector<BadCase> cases = {
      {"no boundary", "multipart/form-data", kClientUpload},
      {"empty boundary", "multipart/form-data; boundary=", kClientUpload},
      {"another media type", "multipart/mixed; boundary=b0undary", kClientUpload},
      {"boundary absent from the body", "multipart/form-data; boundary=other", kClientUpload},
      {"truncated: no closing delimiter", "multipart/form-data; boundary=b0undary",
       kClientUpload.substr(0, kClientUpload.size() - 20)},
      {"unterminated headers", "multipart/form-data; boundary=z",
       "--z\r\nContent-Disposition: form-data; name=\"a\"\r\n"},
      {"a part without Content-Disposition", "multipart/form-data; boundary=z",
       "--z\r\nContent-Type: image/png\r\n\r\nx\r\n--z--"},
      {"an attachment part", "multipart/form-data; boundary=z",
       "--z\r\nContent-Disposition: attachment; filename=a\r\n\r\nx\r\n--z--"},
      {"a header line without a colon", "multipart/form-data; boundary=z",
       "--z\r\nContent-Disposition form-data\r\n\r\nx\r\n--z--"},
      {"garbage after a delimiter", "multipart/form-data; boundary=z",
       "--zjunk\r\nContent-Disposition: form-data; name=a\r\n\r\nx\r\n--z--"},
  };
  for (const BadCase& c : cases) {
    auto parts = ParseMultipartFormData(c.content_type, c.body);
    EXPECT_FALSE(parts.ok()) << c.name;
    // Guards error() so an unexpected success is reported only once, by the EXPECT_FALSE above.
    if (!parts.ok()) {
      EXPECT_EQ(parts.error().code(), StatusCode::kInvalidArgument) << c.name;
    }
  }
}

// The loop runs from 0 to kMaxMultipartParts inclusive, which gives 65 well-formed parts against a
// cap of 64. Only the count can make this body fail.
TEST(MultipartTest, CapsThePartCount) {
  std::string body;
  for (size_t i = 0; i <= kMaxMultipartParts; ++i) {
    body += "--z\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\nx\r\n";
  }
  body += "--z--\r\n";
  EXPECT_FALSE(ParseMultipartFormData("multipart/form-data; boundary=z", body).ok());
}

// The match ignores case and leading spaces and allows parameters after the type. An empty value
// and other types are refused.
TEST(MultipartTest, RecognisesTheMediaType) {
  EXPECT_TRUE(IsMultipartFormData("multipart/form-data; boundary=x"));
  EXPECT_TRUE(IsMultipartFormData(" MULTIPART/FORM-DATA"));
  EXPECT_FALSE(IsMultipartFormData("image/png"));
  EXPECT_FALSE(IsMultipartFormData("text/plain;charset=UTF-8"));
  EXPECT_FALSE(IsMultipartFormData(""));
}

}  // namespace
}  // namespace lumeric::storage
