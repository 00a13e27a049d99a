#include "documents/pdf_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "documents/section_html.h"

namespace lumeric::documents {
namespace {

// Standard output of a poppler tool run on `pdf` (written to a file for it); `output` is what
// follows the file name on the command line.
std::string Poppler(const std::string& tool_and_flags, const std::string& pdf,
                    const std::string& output_argument = "") {
  // One file per test: CTest may run this binary's tests side by side.
  const std::string path = ::testing::TempDir() + "documents_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".pdf";
  std::ofstream(path, std::ios::binary) << pdf;
  const std::string command = tool_and_flags + " '" + path + "' " + output_argument;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  std::array<char, 4096> buffer{};
  while (pipe && fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr)
    output += buffer.data();
  return output;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Whether `expected` appears in `actual` in order (running heads and folios may come between).
bool InOrder(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
  auto at = actual.begin();
  for (const std::string& word : expected) {
    at = std::find(at, actual.end(), word);
    if (at == actual.end()) {
      ADD_FAILURE() << "missing in order: " << word;
      return false;
    }
    ++at;
  }
  return true;
}

// A deterministic run of distinct words: "w0 w1 …".
std::string NumberedWords(int from, int count) {
  std::string text;
  for (int i = from; i < from + count; ++i) text += (i > from ? " w" : "w") + std::to_string(i);
  return text;
}

// Pages of pdftotext's output, split at its form feeds.
std::vector<std::string> Pages(const std::string& text) {
  std::vector<std::string> pages;
  std::stringstream paged(text);
  for (std::string page; std::getline(paged, page, '\f');) pages.push_back(page);
  return pages;
}

Document LongBook() {
  Document book{
      .title_page = {.title = "Lantern", .subtitle = "Stories", .author = "Ines Oyelaran"}};
  int next_word = 0;
  auto chapter = [&](const std::string& title) {
    Chapter made{.title = title};
    for (int section = 0; section < 2; ++section) {
      std::string html;
      for (int paragraph = 0; paragraph < 6; ++paragraph) {
        html += "<p>" + NumberedWords(next_word, 60) + "</p>";
        next_word += 60;
      }
      made.sections.push_back(
          {.title = section == 1 ? "Later" : "", .blocks = BlocksFromHtml(html)});
    }
    return made;
  };
  book.parts.push_back({.title = "Book One", .chapters = {chapter("Opening"), chapter("Second")}});
  book.chapters_after_parts.push_back(chapter("Afterword"));
  return book;
}

TEST(PdfWriterTest, HoldsEveryWordInReadingOrderOnPagesOfItsOwn) {
  auto pdf = WritePdf(LongBook());
  ASSERT_TRUE(pdf.ok()) << pdf.error().message();
  ASSERT_TRUE(pdf->starts_with("%PDF-"));
  const std::string text = Poppler("pdftotext -enc UTF-8", *pdf, "-");
  std::vector<std::string> expected = {"Lantern", "Stories", "Ines", "Oyelaran",
                                       "Book",    "One",     "Opening"};
  for (const std::string& word : Words(NumberedWords(0, 720))) expected.push_back(word);
  expected.push_back("Second");
  for (const std::string& word : Words(NumberedWords(720, 720))) expected.push_back(word);
  expected.push_back("Afterword");
  for (const std::string& word : Words(NumberedWords(1440, 720))) expected.push_back(word);
  EXPECT_TRUE(InOrder(expected, Words(text)));

  // Pages are separated by form feeds: the title page alone, then each opening on a fresh page.
  const std::vector<std::string> pages = Pages(text);
  ASSERT_GT(pages.size(), 6u);
  EXPECT_EQ(Words(pages[0]), (std::vector<std::string>{"Lantern", "Stories", "Ines", "Oyelaran"}));
  EXPECT_EQ(Words(pages[1]), (std::vector<std::string>{"Book", "One", "2"}));
  // Each opening starts its page: nothing (no running head, no earlier text) comes before it.
  auto words_before = [&](const std::string& first_word) {
    for (const std::string& page : pages) {
      const auto words = Words(page);
      const auto found = std::find(words.begin(), words.end(), first_word);
      if (found != words.end()) return std::vector<std::string>(words.begin(), found);
    }
    return std::vector<std::string>{"(not found)"};
  };
  EXPECT_EQ(words_before("w0"), (std::vector<std::string>{"Opening"}));
  EXPECT_EQ(words_before("w720"), (std::vector<std::string>{"Second"}));
  EXPECT_EQ(words_before("w1440"), (std::vector<std::string>{"Afterword"}));
  // Running heads: the chapter on odd pages, the book on even ones; folios count pages.
  EXPECT_EQ(Words(pages[2]).front(), "Opening");
  EXPECT_EQ(Words(pages[2]).back(), "3");
  EXPECT_EQ(Words(pages[3]).front(), "Lantern");
  EXPECT_EQ(Words(pages[3]).back(), "4");
}

TEST(PdfWriterTest, HeadsEachRightHandPageWithItsOwnChapter) {
  // Chapters of different lengths, so that some end on a right-hand page and some on a left-hand
  // one, and so that chapters are set on several threads where there are cores for them.
  Document book{.title_page = {.title = "Heads"}};
  const std::vector<std::string> titles = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
  std::vector<int> first_words;
  int next_word = 0;
  for (size_t c = 0; c < titles.size(); ++c) {
    first_words.push_back(next_word);
    std::string html;
    for (size_t paragraph = 0; paragraph < 8 + 5 * c; ++paragraph) {
      html += "<p>" + NumberedWords(next_word, 50) + "</p>";
      next_word += 50;
    }
    book.chapters_after_parts.push_back(
        {.title = titles[c], .sections = {{.blocks = BlocksFromHtml(html)}}});
  }
  auto pdf = WritePdf(book);
  ASSERT_TRUE(pdf.ok());
  const std::vector<std::string> pages = Pages(Poppler("pdftotext -enc UTF-8", *pdf, "-"));
  int right_hand_chapter_ends = 0;
  for (size_t index = 1; index < pages.size(); ++index) {
    const std::vector<std::string> words = Words(pages[index]);
    const auto first_text = std::find_if(words.begin(), words.end(), [](const std::string& word) {
      return word.size() > 1 && word[0] == 'w' && std::isdigit(word[1]);
    });
    if (first_text == words.end() ||
        std::find(titles.begin(), titles.end(), words.front()) == titles.end()) {
      continue;  // a left-hand page (the book's title heads it) or an opening
    }
    const int word = std::stoi(first_text->substr(1));
    const size_t chapter =
        std::upper_bound(first_words.begin(), first_words.end(), word) - first_words.begin() - 1;
    const bool last_of_chapter =
        std::find(words.begin(), words.end(),
                  "w" + std::to_string(chapter + 1 < titles.size() ? first_words[chapter + 1] - 1
                                                                   : next_word - 1)) != words.end();
    EXPECT_EQ(words.front(), titles[chapter]) << "page " << index + 1;
    if (last_of_chapter) ++right_hand_chapter_ends;
  }
  EXPECT_GT(right_hand_chapter_ends, 0);
}

TEST(PdfWriterTest, EmbedsSubsetFontsForEveryScript) {
  // Several chapters, so that where there are cores they are set on more than one thread.
  Document book{.title_page = {.title = "Fonts"}};
  for (const char* title : {"One", "Two", "Three", "Four", "Five", "Six"}) {
    book.chapters_after_parts.push_back(
        {.title = title,
         .sections = {
             {.blocks = BlocksFromHtml("<p>Latin <em>italic</em> <strong>bold</strong> "
                                       "\u0627\u0644\u0639\u0631\u0628\u064A\u0629</p>")}}});
  }
  auto pdf = WritePdf(book);
  ASSERT_TRUE(pdf.ok());
  const std::string fonts = Poppler("pdffonts", *pdf);
  std::istringstream lines(fonts);
  int font_lines = 0;
  std::string line;
  std::getline(lines, line);
  std::getline(lines, line);  // header and rule
  while (std::getline(lines, line)) {
    ++font_lines;
    // name type encoding emb sub uni …: every face embedded and subset.
    EXPECT_TRUE(std::regex_search(line, std::regex(R"(\s+yes\s+yes\s+yes\s+)"))) << line;
  }
  EXPECT_GE(font_lines, 3);
  // Each face once, whichever thread set the text drawn with it.
  std::set<std::string> faces;
  std::istringstream names(fonts);
  for (std::string name; std::getline(names, name);) {
    const size_t subset_tag = name.find('+');
    if (subset_tag == std::string::npos) continue;
    const std::string face = name.substr(subset_tag + 1, name.find(' ') - subset_tag - 1);
    EXPECT_TRUE(faces.insert(face).second) << "embedded twice: " << face << "\n" << fonts;
  }
  // The serif body face, and a face that has Arabic.
  EXPECT_NE(fonts.find("NotoSerif-Regular"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("NotoNaskhArabic"), std::string::npos) << fonts;
}

// Each text line of page `page`: its words' left and right edges, top to bottom.
struct TextLine {
  double x_min;
  double x_max;
  std::string words;
};
std::vector<TextLine> TextLines(const std::string& pdf, int page) {
  const std::string boxes = Poppler(
      "pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " -bbox", pdf, "-");
  const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]+)</word>)re");
  std::map<long, TextLine> lines;
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word);
       it != std::sregex_iterator(); ++it) {
    const long top = std::lround(std::stod((*it)[2]));
    auto [line, added] = lines.try_emplace(top, TextLine{std::stod((*it)[1]), 0, ""});
    line->second.x_min = std::min(line->second.x_min, std::stod((*it)[1]));
    line->second.x_max = std::max(line->second.x_max, std::stod((*it)[3]));
    line->second.words += (added ? "" : " ") + (*it)[4].str();
  }
  std::vector<TextLine> ordered;
  for (auto& [top, line] : lines) ordered.push_back(line);
  return ordered;
}

TEST(PdfWriterTest, JustifiesParagraphLinesToBothMarginsButTheLast) {
  // Styled words end many lines on a change of face, where a line's last space is easily counted
  // as text; the second paragraph's first line is indented.
  std::string styled;
  for (int i = 0; i < 90; ++i) {
    const std::string word = "w" + std::to_string(i);
    styled += (i % 7 == 3    ? "<strong>" + word + "</strong>"
               : i % 11 == 5 ? "<em>" + word + "</em>"
                             : word) +
              " ";
  }
  Document book{.title_page = {.title = "Measure"}};
  book.chapters_after_parts.push_back(
      {.title = "One",
       .sections = {{.blocks = BlocksFromHtml("<p>" + styled + "</p><p>" + NumberedWords(90, 60) +
                                              "</p>")}}});
  auto pdf = WritePdf(book);
  ASSERT_TRUE(pdf.ok());
  const std::vector<TextLine> lines = TextLines(*pdf, 2);
  const double left = 54;
  const double right = 432 - 54;
  const double indent = 16;
  int paragraph = 0;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {  // after the title, before the folio
    const TextLine& line = lines[i];
    const bool opens = line.words.starts_with("w0 ") || line.words.starts_with("w90 ");
    const bool closes = line.words.ends_with("w89") || line.words.ends_with("w149");
    if (opens) ++paragraph;
    EXPECT_NEAR(line.x_min, left + (opens && paragraph == 2 ? indent : 0), 0.5) << line.words;
    if (closes) {
      EXPECT_LT(line.x_max, right - 5) << line.words;
    } else {
      EXPECT_NEAR(line.x_max, right, 0.5) << line.words;
    }
  }
  EXPECT_EQ(paragraph, 2);
}

TEST(PdfWriterTest, HyphenatesJustifiedLinesInTheBooksLanguage) {
  const std::string words =
      "Unquestionably extraordinary circumstances <strong>notwithstanding</strong>, the "
      "administrative comprehensive understanding of international responsibilities remained "
      "characteristically uncompromising; nevertheless, unbelievably, <em>disproportionate</em> "
      "considerations overwhelmingly predominated throughout the interminable deliberations.";
  auto lines_in = [&](const std::string& language) {
    Document book{.title_page = {.title = "Measure"}, .language = language};
    book.chapters_after_parts.push_back(
        {.title = "One", .sections = {{.blocks = BlocksFromHtml("<p>" + words + "</p>")}}});
    auto pdf = WritePdf(book);
    EXPECT_TRUE(pdf.ok());
    std::vector<TextLine> lines = TextLines(pdf.ok() ? *pdf : "", 2);
    // The chapter title and the folio are not the paragraph's.
    return std::vector<TextLine>(lines.begin() + 1, lines.end() - 1);
  };
  // A hyphen ends a line as pdftotext reads it: the soft hyphen the line broke at.
  auto hyphenated = [](const TextLine& line) { return line.words.ends_with("\u00AD"); };

  const std::vector<TextLine> english = lines_in("en");
  ASSERT_GT(english.size(), 3u);
  std::string joined;
  int hyphens = 0;
  for (size_t i = 0; i < english.size(); ++i) {
    const TextLine& line = english[i];
    if (hyphenated(line)) {
      ++hyphens;
      joined += line.words.substr(0, line.words.size() - 2);
    } else {
      joined += line.words + " ";
    }
    if (i + 1 < english.size()) {
      EXPECT_NEAR(line.x_max, 432 - 54, 0.5) << line.words;
    }
  }
  EXPECT_GT(hyphens, 0);
  // Nothing is lost or added at the breaks: the words read as they were written.
  EXPECT_EQ(Words(joined), Words(std::regex_replace(words, std::regex("<[^>]+>"), "")));

  for (const TextLine& line : lines_in("ar")) {
    EXPECT_FALSE(hyphenated(line)) << line.words;
  }
}

TEST(PdfWriterTest, LaysRightToLeftParagraphsOutFromTheRight) {
  Document book{.title_page = {.title = "Directions"}};
  // Two short paragraphs, one line each: the Arabic one starts at the right edge and reads
  // leftwards; the English one starts at the left.
  book.chapters_after_parts.push_back(
      {.title = "One",
       .sections = {
           {.blocks = BlocksFromHtml("<p>\u0643\u062A\u0627\u0628 \u062C\u062F\u064A\u062F</p>"
                                     "<p>new book</p>")}}});
  auto pdf = WritePdf(book);
  ASSERT_TRUE(pdf.ok());
  const std::string boxes = Poppler("pdftotext -f 2 -l 2 -bbox -enc UTF-8", *pdf, "-");
  // Glyph boxes of the page; the Arabic line read from right to left gives the text as written.
  struct Box {
    double x_min, x_max, y_min;
    std::string text;
  };
  std::vector<Box> glyphs;
  const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]+)</word>)re");
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word);
       it != std::sregex_iterator(); ++it) {
    glyphs.push_back({std::stod((*it)[1]), std::stod((*it)[3]), std::stod((*it)[2]), (*it)[4]});
  }
  ASSERT_GE(glyphs.size(), 4u) << boxes;
  const double arabic_line = glyphs[1].y_min;  // glyphs[0] is the chapter title
  std::vector<Box> line;
  std::copy_if(glyphs.begin(), glyphs.end(), std::back_inserter(line),
               [&](const Box& box) { return std::abs(box.y_min - arabic_line) < 1; });
  std::sort(line.begin(), line.end(), [](const Box& a, const Box& b) { return a.x_max > b.x_max; });
  std::string right_to_left;
  for (size_t i = 0; i < line.size(); ++i) {
    if (i > 0 && line[i - 1].x_min - line[i].x_max > 1.5) right_to_left += ' ';
    right_to_left += line[i].text;
  }
  EXPECT_EQ(right_to_left, "\u0643\u062A\u0627\u0628 \u062C\u062F\u064A\u062F");
  EXPECT_GT(line.front().x_max, 432 - 54 - 1);  // it starts at the right margin
  const auto english =
      std::find_if(glyphs.begin(), glyphs.end(), [](const Box& box) { return box.text == "new"; });
  ASSERT_NE(english, glyphs.end());
  EXPECT_LT(english->x_min, 432.0 / 2);  // while English starts at the left
}

}  // namespace
}  // namespace lumeric::documents
