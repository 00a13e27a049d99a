/*
 * Tests the manifest parser and the choice of installer, feeding ParseManifest inline JSON and
 * then passing the parsed result to PlatformKeys and ChooseArtifact. The parsing tests cover both
 * manifest forms, check that the raw document is kept, and check that each malformed shape is
 * refused with a message naming the problem. The choice tests check that the three-part key wins
 * over the two-part one, and check the exact kNotFound messages for one missing key and for
 * several.
 */
#include "updater/manifest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumeric::host::updater {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// With two `platforms` entries and no top-level `url`, the one-installer field must stay empty,
// and `raw` still answers lookups of any field of the document.
TEST(ManifestTest, ParsesThePlatformsForm) {
  const ReleaseManifest manifest = ParseManifest(R"({
    "version": "1.89.0", "notes": "Faster start", "pub_date": "2026-12-01T10:00:00Z",
    "platforms": {
      "linux-x86_64": {"url": "https://r.example/lumeric", "signature": "c2ln"},
      "windows-x86_64-nsis": {"url": "https://r.example/setup.exe", "signature": "c2lnMg=="}
    }})")
                                       .value();
  EXPECT_EQ(manifest.version_text, "1.89.0");
  EXPECT_EQ(manifest.notes, "Faster start");
  EXPECT_EQ(manifest.pub_date, "2026-12-01T10:00:00Z");
  EXPECT_EQ(manifest.platforms.size(), 2u);
  EXPECT_FALSE(manifest.installer);
  EXPECT_EQ(manifest.raw.at("notes"), "Faster start");
}

// Here the top-level `url` and `signature` make the one-installer form, and `notes` and `pub_date`
// are absent.
TEST(ManifestTest, ParsesTheOneInstallerForm) {
  const ReleaseManifest manifest =
      ParseManifest(R"({"version":"2.0.0","url":"https://r.example/x","signature":"c2ln"})")
          .value();
  ASSERT_TRUE(manifest.installer);
  EXPECT_EQ(manifest.installer->url, "https://r.example/x");
  EXPECT_FALSE(manifest.notes);
  EXPECT_FALSE(manifest.pub_date);
  // In the one-installer form the keys are not looked up, so a key that no `platforms` object
  // holds still returns the single installer.
  EXPECT_EQ(ChooseArtifact(manifest, {"linux-x86_64"})->url, "https://r.example/x");
}

// Only a substring of each message is checked, so the wording around the named problem can change
// without breaking a case.
TEST(ManifestTest, RefusesMalformedManifests) {
  struct Case {
    const char* name;
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {"not JSON", "<html>", "not a JSON object"},
      {"array", "[]", "not a JSON object"},
      {"no version", R"({"url":"https://x","signature":"s"})", "no `version`"},
      {"bad version", R"({"version":"latest","url":"https://x","signature":"s"})",
       "not a semantic version"},
      {"notes not text", R"({"version":"1.0.0","notes":1,"url":"https://x","signature":"s"})",
       "`notes` is not a string"},
      {"no installer", R"({"version":"1.0.0"})", "neither `platforms`"},
      {"platforms not object", R"({"version":"1.0.0","platforms":[]})", "not an object"},
      {"entry without signature",
       R"({"version":"1.0.0","platforms":{"linux-x86_64":{"url":"https://x"}}})",
       "`linux-x86_64` has no `url` and `signature`"},
  };
  // ASSERT_FALSE ends the test at the first case that parses, so error() is only read from a
  // failed result.
  for (const Case& c : cases) {
    const Result<ReleaseManifest> parsed = ParseManifest(c.json);
    ASSERT_FALSE(parsed.ok()) << c.name;
    EXPECT_THAT(parsed.error().message(), HasSubstr(c.message)) << c.name;
  }
}

TEST(ManifestTest, PlatformKeysThreePartFirst) {
  EXPECT_THAT(PlatformKeys("linux", "x86_64", "executable"),
              ElementsAre("linux-x86_64-executable", "linux-x86_64"));
  // An empty installer kind drops the three-part key and leaves just "<os>-<arch>".
  EXPECT_THAT(PlatformKeys("linux", "x86_64", ""), ElementsAre("linux-x86_64"));
}

// The keys are built the way the updater builds them, so these cases follow the real lookup order.
TEST(ManifestTest, ChoosesTheFirstKeyPresentOrNamesTheMissingOnes) {
  const ReleaseManifest both = ParseManifest(R"({"version":"1.0.0","platforms":{
      "linux-x86_64": {"url":"https://r/two","signature":"s"},
      "linux-x86_64-executable": {"url":"https://r/three","signature":"s"}}})")
                                   .value();
  const ReleaseManifest two_part = ParseManifest(R"({"version":"1.0.0","platforms":{
      "linux-x86_64": {"url":"https://r/two","signature":"s"}}})")
                                       .value();
  const ReleaseManifest other = ParseManifest(R"({"version":"1.0.0","platforms":{
      "windows-x86_64": {"url":"https://r/win","signature":"s"}}})")
                                    .value();
  const std::vector<std::string> keys = PlatformKeys("linux", "x86_64", "executable");

  // `both` holds both keys, and the three-part key comes first in `keys`, so its URL is chosen
  // whatever order the JSON lists them in.
  EXPECT_EQ(ChooseArtifact(both, keys)->url, "https://r/three");
  EXPECT_EQ(ChooseArtifact(two_part, keys)->url, "https://r/two");
  // With several keys the message lists every key in lookup order, joined by ", ".
  EXPECT_EQ(ChooseArtifact(other, keys).error().message(),
            "none of the platforms `linux-x86_64-executable`, `linux-x86_64` were found in the "
            "response `platforms` object");
  // With a single key the message uses its singular wording instead.
  EXPECT_EQ(ChooseArtifact(other, {"linux-x86_64"}).error().message(),
            "the platform `linux-x86_64` was not found in the response `platforms` object");
  EXPECT_EQ(ChooseArtifact(other, keys).error().code(), StatusCode::kNotFound);
}

}  // namespace
}  // namespace lumeric::host::updater
