/*
 * Tests VerifyMinisign against key and signature files made by the minisign program through the
 * test-support helpers. The fixture creates two key pairs in a temporary folder and writes the
 * installer bytes to disk so that the tool can sign them. The tests check that both signature
 * kinds verify, and that each tampered or malformed input gives its status code and message.
 */
#include "updater/minisign.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/testing/temp_directory.h"
#include "updater/minisign_test_support.h"

namespace lumeric::host::updater {
namespace {

using ::testing::HasSubstr;
using namespace test_support;

class MinisignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    key_ = MakeMinisignKey(folder_.path(), "release");
    other_key_ = MakeMinisignKey(folder_.path(), "other");
    // The tool signs the file on disk, while the tests verify `installer_` in memory; the two hold
    // the same bytes.
    std::ofstream(file_, std::ios::binary) << installer_;
  }

  lumeric::test_support::TempDirectory folder_;
  std::filesystem::path file_ = folder_.path() / "lumeric-1.89.0";
  // The literal is split because 'E' is a hex digit and would otherwise extend the "\x7f" escape.
  // The length 20 is that byte plus the 19 characters after it.
  std::string installer_ = std::string(
      "\x7f"
      "ELF the new program",
      20);
  MinisignKey key_;
  MinisignKey other_key_;
};

// Without the third argument the tool makes a prehashed signature, and `true` adds -l for a legacy
// one.
TEST_F(MinisignTest, AcceptsPrehashedAndLegacySignaturesOfTheFile) {
  EXPECT_TRUE(
      VerifyMinisign(installer_, SignWithMinisign(key_, file_), key_.public_key_base64).ok());
  EXPECT_TRUE(
      VerifyMinisign(installer_, SignWithMinisign(key_, file_, true), key_.public_key_base64).ok());
}

TEST_F(MinisignTest, RefusesTamperedFilesOtherKeysAndAlteredComments) {
  const std::string signature = SignWithMinisign(key_, file_);
  // Both signatures go to the same .minisig path, so the file read below is the legacy one,
  // written last.
  const std::string legacy = SignWithMinisign(key_, file_, true);
  std::string tampered = installer_;
  // Flipping the lowest bit of the last byte changes the data by one bit.
  tampered.back() ^= 1;

  // The trusted comment (third line) changed after signing.
  std::string signature_file = ReadWholeFile(file_.string() + ".minisig");
  // 18 is the length of "\ntrusted comment: ", so "x" is inserted at the start of the comment
  // text, leaving the line's prefix intact.
  signature_file.replace(signature_file.find("\ntrusted comment: ") + 18, 0, "x");
  const std::string altered_comment = Base64(signature_file);

  struct Case {
    const char* name;
    std::string data;
    std::string signature;
    std::string key;
    StatusCode code;
    const char* message;
  };
  // The other-key case fails on the key id before any signature check. The last case's key file
  // has a second line far too short to hold a key, and Base64("hello") has fewer than four lines.
  const Case cases[] = {
      {"tampered", tampered, signature, key_.public_key_base64, StatusCode::kPermissionDenied,
       "does not match"},
      {"tampered legacy", tampered, legacy, key_.public_key_base64, StatusCode::kPermissionDenied,
       "does not match"},
      {"other key", installer_, SignWithMinisign(other_key_, file_), key_.public_key_base64,
       StatusCode::kPermissionDenied, "another key"},
      {"altered trusted comment", installer_, altered_comment, key_.public_key_base64,
       StatusCode::kPermissionDenied, "trusted comment"},
      {"signature not Base64", installer_, "not base64!", key_.public_key_base64,
       StatusCode::kInvalidArgument,
       "the signature could not be decoded, please check if it is a valid base64 string"},
      {"key not Base64", installer_, signature, "@@@@", StatusCode::kInvalidArgument,
       "the public key could not be decoded, please check if it is a valid base64 string"},
      {"signature not minisign", installer_, Base64("hello"), key_.public_key_base64,
       StatusCode::kInvalidArgument, "not a minisign file"},
      {"key not minisign", installer_, signature, Base64("untrusted comment: x\nAAAA\n"),
       StatusCode::kInvalidArgument, "not a minisign file"},
  };
  // EXPECT rather than ASSERT lets every case run and report under its name.
  for (const Case& c : cases) {
    const Status verified = VerifyMinisign(c.data, c.signature, c.key);
    EXPECT_EQ(verified.code(), c.code) << c.name;
    EXPECT_THAT(verified.message(), HasSubstr(c.message)) << c.name;
  }
}

}  // namespace
}  // namespace lumeric::host::updater
