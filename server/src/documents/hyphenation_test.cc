/*
 * Checks Hyphenate against this machine's pattern files for English and Portuguese, and for a
 * language with none. Also checks that Hyphenated breaks only paragraph runs.
 */
#include "documents/hyphenation.h"

#include <gtest/gtest.h>

#include <string>

namespace lumeric::documents {
namespace {

// Soft hyphens shown as "=".
std::string Shown(std::string text) {
  // U+00AD is two bytes in UTF-8, so each replace turns both bytes into one `=`.
  for (size_t at; (at = text.find("\u00AD")) != std::string::npos;) text.replace(at, 2, "=");
  return text;
}

TEST(HyphenateTest, MarksBreaksInLongWordsOfTheLanguage) {
  struct Case {
    const char* name;
    const char* language;
    const char* text;
    const char* expected;
  };
  // "w1234567" has a letter run of just "w" (digits end a word), too short to break. "cat" has
  // three letters and stays whole. The Portuguese case goes through the Latin-1 path, where "í" is
  // one byte and offsets map back to UTF-8.
  const Case cases[] = {
      {"english", "en", "An extraordinary, unbelievable afternoon.",
       "An ex=tra=or=di=nary, un=be=liev=able af=ter=noon."},
      {"capitals and short words", "en", "Remarkable cat", "Re=mark=able cat"},
      {"digits and marks stay whole", "en", "w1234567 -- x", "w1234567 -- x"},
      {"a language with Latin-1 patterns", "pt", "Uma característica",
       "Uma ca=rac=te=rís=tica"},
      {"a language without patterns", "ar", "extraordinary", "extraordinary"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(Hyphenate(c.text, c.language)), c.expected) << c.name;
  }
}

TEST(HyphenateTest, HyphenatesParagraphsButNotHeadingsOrTitles) {
  Document document{.title_page = {.title = "Book"}, .language = "en"};
  // The chapter title, section title and heading hold long words too. Only the default-kind block,
  // which is a paragraph, should come back broken.
  document.chapters_after_parts.push_back(
      {.title = "Extraordinary",
       .sections = {{.title = "Unbelievable",
                     .blocks = {{.kind = BlockKind::kHeading, .runs = {{.text = "Remarkable"}}},
                                {.runs = {{.text = "Remarkable"}}}}}}});
  const Document hyphenated = Hyphenated(document);
  const Chapter& chapter = hyphenated.chapters_after_parts.front();
  EXPECT_EQ(chapter.title, "Extraordinary");
  EXPECT_EQ(chapter.sections[0].title, "Unbelievable");
  EXPECT_EQ(chapter.sections[0].blocks[0].runs[0].text, "Remarkable");
  EXPECT_EQ(Shown(chapter.sections[0].blocks[1].runs[0].text), "Re=mark=able");
}

}  // namespace
}  // namespace lumeric::documents
