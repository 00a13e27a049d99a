/*
 * A table-driven check of DictionariesFor: each case gives the input tags and the exact ordered
 * output. The cases cover a region kept or defaulted, case folding, an encoding suffix, duplicates
 * collapsing, and non-language tags being dropped.
 */
#include "spelling/spelling_languages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumeric::host::spelling {
namespace {

using ::testing::ElementsAreArray;

TEST(SpellingLanguagesTest, TagsBecomeDictionaryNamesOnceEach) {
  struct Case {
    std::vector<std::string> tags;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{"de"}, {"de_DE"}},
      {{"pt-BR", "pt"}, {"pt_BR", "pt_PT"}},
      {{"en", "en-US", "en_US.UTF-8"}, {"en_US"}},
      {{"ar", "fr-ca"}, {"ar", "fr_CA"}},
      {{"nl"}, {"nl"}},
      {{"", "C", "*", "1234", "en-"}, {"en_US"}},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(DictionariesFor(c.tags), ElementsAreArray(c.expected))
        << ::testing::PrintToString(c.tags);
  }
}

}  // namespace
}  // namespace lumeric::host::spelling
