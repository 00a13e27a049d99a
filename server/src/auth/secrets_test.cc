/*
 * Tests LoadOrCreateSecrets on fresh temporary data directories: generation with owner-only
 * permissions and reuse on later starts, given values that bypass the disk, trimming of a
 * hand-edited file, refusal of short or empty settings and of a file standing where the secrets
 * folder belongs, and eight concurrent first starts that must agree. Permissions and Contents read
 * results back from disk independently of the code under test.
 */
#include "auth/secrets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "common/testing/temp_directory.h"

namespace lumeric::auth {
namespace {

namespace fs = std::filesystem;
using test_support::TempDirectory;

// The mask drops the file-type bits so the mode compares directly with 0700 or 0600.
mode_t Permissions(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

std::string Contents(const fs::path& path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(SecretsTest, FirstStartGeneratesOwnerOnlyFilesThatLaterStartsReuse) {
  TempDirectory data;
  auto first = LoadOrCreateSecrets(data.path(), std::nullopt, std::nullopt);
  ASSERT_TRUE(first.ok()) << first.error().message();

  // Thirty-two random bytes encode to more than 32 characters, and the publishable key adds its
  // seven-character prefix.
  EXPECT_GE(first->jwt_secret.size(), 32u);
  EXPECT_EQ(first->publishable_key.rfind("lmr_pk_", 0), 0u);
  EXPECT_GT(first->publishable_key.size(), 7u + 32u);
  EXPECT_EQ(Permissions(data.path() / "secrets"), 0700);
  EXPECT_EQ(Permissions(data.path() / "secrets" / "jwt_secret"), 0600);
  EXPECT_EQ(Permissions(data.path() / "secrets" / "publishable_key"), 0600);
  // The file holds exactly the secret, with no line break.
  EXPECT_EQ(Contents(data.path() / "secrets" / "jwt_secret"), first->jwt_secret);

  auto second = LoadOrCreateSecrets(data.path(), std::nullopt, std::nullopt);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second->jwt_secret, first->jwt_secret);
  EXPECT_EQ(second->publishable_key, first->publishable_key);

  // A second directory gets different values, so they are generated per directory rather than
  // fixed.
  TempDirectory other;
  auto elsewhere = LoadOrCreateSecrets(other.path(), std::nullopt, std::nullopt);
  ASSERT_TRUE(elsewhere.ok());
  EXPECT_NE(elsewhere->jwt_secret, first->jwt_secret);
  EXPECT_NE(elsewhere->publishable_key, first->publishable_key);
}

TEST(SecretsTest, GivenSecretsWinAndAreNotWritten) {
  TempDirectory data;
  const std::string secret(40, 's');
  auto secrets = LoadOrCreateSecrets(data.path(), secret, "lmr_pk_given");
  ASSERT_TRUE(secrets.ok());
  EXPECT_EQ(secrets->jwt_secret, secret);
  EXPECT_EQ(secrets->publishable_key, "lmr_pk_given");
  // With both values given, not even the secrets directory is created.
  EXPECT_FALSE(fs::exists(data.path() / "secrets"));

  // Only the missing JWT secret is generated and stored; the given publishable key is still not
  // written.
  auto mixed = LoadOrCreateSecrets(data.path(), std::nullopt, "lmr_pk_given");
  ASSERT_TRUE(mixed.ok());
  EXPECT_EQ(mixed->jwt_secret, Contents(data.path() / "secrets" / "jwt_secret"));
  EXPECT_FALSE(fs::exists(data.path() / "secrets" / "publishable_key"));
}

TEST(SecretsTest, StoredSecretIsReadWithoutATrailingLineBreak) {
  TempDirectory data;
  fs::create_directory(data.path() / "secrets");
  // Written by hand with a trailing line break, which the loader must trim.
  std::ofstream(data.path() / "secrets" / "publishable_key") << "lmr_pk_edited\n";
  auto secrets = LoadOrCreateSecrets(data.path(), std::nullopt, std::nullopt);
  ASSERT_TRUE(secrets.ok());
  EXPECT_EQ(secrets->publishable_key, "lmr_pk_edited");
}

TEST(SecretsTest, RefusesWeakOrEmptySettingsAndUnusableFolders) {
  TempDirectory data;
  // Thirty-one bytes is one short of the minimum; these two calls fail before any file work.
  EXPECT_EQ(LoadOrCreateSecrets(data.path(), std::string(31, 's'), std::nullopt).error().code(),
            StatusCode::kInvalidArgument);
  EXPECT_EQ(LoadOrCreateSecrets(data.path(), std::nullopt, "").error().code(),
            StatusCode::kInvalidArgument);
  // A regular file named `secrets` makes creating the files beneath it fail, which surfaces as
  // kInternal.
  std::ofstream(data.path() / "secrets") << "a file where the folder belongs";
  EXPECT_EQ(LoadOrCreateSecrets(data.path(), std::nullopt, std::nullopt).error().code(),
            StatusCode::kInternal);
}

TEST(SecretsTest, ConcurrentFirstStartsAgreeOnOneValue) {
  TempDirectory data;
  std::vector<std::future<Result<Secrets>>> starts;
  // Eight threads race through the first start on one empty directory.
  for (int i = 0; i < 8; ++i) {
    starts.push_back(std::async(std::launch::async, [&] {
      return LoadOrCreateSecrets(data.path(), std::nullopt, std::nullopt);
    }));
  }
  std::vector<Result<Secrets>> results;
  for (auto& start : starts) results.push_back(start.get());
  for (const auto& result : results) {
    ASSERT_TRUE(result.ok()) << result.error().message();
    EXPECT_EQ(result->jwt_secret, results.front()->jwt_secret);
    EXPECT_EQ(result->publishable_key, results.front()->publishable_key);
  }
  // Exactly two entries remain: every temporary file was unlinked, whether its link won or lost.
  EXPECT_EQ(std::distance(fs::directory_iterator(data.path() / "secrets"), {}), 2);
}

}  // namespace
}  // namespace lumeric::auth
