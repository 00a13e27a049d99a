/*
 * Table-driven tests for BlocksFromHtml, plus tests for BlocksFromText and for the tokenizer's
 * attributes and character references. Each HtmlCase pairs some HTML with the exact expected
 * vector of Blocks, so any changed field, such as a direction or a list id, fails the case.
 * PrintTo makes those failures readable, and each case's name becomes its test name.
 */
#include "documents/section_html.h"

#include <gtest/gtest.h>

#include "documents/html_tokenizer.h"

namespace lumeric::documents {

// Readable failures: a block as its kind, marks and runs.
void PrintTo(const Block& block, std::ostream* out) {
  *out << "{kind " << static_cast<int>(block.kind) << " h" << block.heading_level << " align "
       << static_cast<int>(block.alignment) << " dir " << static_cast<int>(block.direction)
       << (block.quoted ? " quoted" : "");
  if (block.list) {
    *out << " list " << block.list->list << (block.list->numbered ? " ol" : " ul") << " depth "
         << block.list->depth << (block.list->continuation ? " cont" : "");
  }
  for (const Run& run : block.runs) {
    *out << " [" << run.text << "|" << run.style.bold << run.style.italic << run.style.underline
         << run.style.strike << static_cast<int>(run.style.position) << run.style.color << "]";
  }
  *out << "}";
}

namespace {

TextStyle Bold() { return {.bold = true}; }
TextStyle Italic() { return {.italic = true}; }

// Sets only the runs; every other field keeps Block's default.
Block Paragraph(std::vector<Run> runs) { return {.runs = std::move(runs)}; }

struct HtmlCase {
  std::string name;
  std::string html;
  std::vector<Block> expected;
};

std::vector<HtmlCase> HtmlCases() {
  // Notable cases: "#f0a" expands each digit to give FF00AA. A span's text-align reaches its
  // block. Lists get ids 0, 1 and 2 in the order they open, so the second <ol> is numbered
  // separately. "<p> <br> </p>" is dropped. A stray </em> inside strong is ignored. Script and
  // style contents, and HTML comments, leave no text.
  return {
      {"paragraphs_and_whitespace",
       "<p>  One\n  two  </p>\n<p>Three</p>",
       {Paragraph({{"One two"}}), Paragraph({{"Three"}})}},
      {"marks_nest_and_merge",
       "<p>a <strong>b <em>c</em></strong><b>d</b></p>",
       {Paragraph({{"a "}, {"b ", Bold()}, {"c", {.bold = true, .italic = true}}, {"d", Bold()}})}},
      {"every_mark",
       "<p><u>u</u><s>s</s><sub>2</sub><sup>n</sup><span style=\"color: #f0a\">c</span>"
       "<span style=\"color:rgb(1, 2, 255)\">d</span></p>",
       {Paragraph({{"u", {.underline = true}},
                   {"s", {.strike = true}},
                   {"2", {.position = VerticalPosition::kSubscript}},
                   {"n", {.position = VerticalPosition::kSuperscript}},
                   {"c", {.color = "FF00AA"}},
                   {"d", {.color = "0102FF"}}})}},
      {"headings_and_alignment",
       "<h1>Title</h1><h3 style=\"text-align: center\">Sub</h3><p style=\"text-align:right\">r</p>",
       {{.kind = BlockKind::kHeading, .heading_level = 1, .runs = {{"Title"}}},
        {.kind = BlockKind::kHeading,
         .heading_level = 3,
         .alignment = Alignment::kCenter,
         .runs = {{"Sub"}}},
        {.alignment = Alignment::kEnd, .runs = {{"r"}}}}},
      {"span_alignment_reaches_its_block",
       "<p><span style=\"text-align: justify\">j</span></p>",
       {{.alignment = Alignment::kJustify, .runs = {{"j"}}}}},
      {"breaks_and_entities",
       "<p>a &amp; b<br>c&nbsp;&#233;&#x1F600;&bogus; &lt;</p>",
       {Paragraph({{"a & b\nc\u00A0\u00E9\U0001F600&bogus; <"}})}},
      {"lists_nest_and_number_per_list",
       "<ol><li><p>one</p><p>more</p></li><li><p>two</p><ul><li>dot</li></ul></li></ol>"
       "<ol><li>again</li></ol>",
       {{.list = ListMark{.numbered = true, .depth = 1, .list = 0}, .runs = {{"one"}}},
        {.list = ListMark{.numbered = true, .depth = 1, .list = 0, .continuation = true},
         .runs = {{"more"}}},
        {.list = ListMark{.numbered = true, .depth = 1, .list = 0}, .runs = {{"two"}}},
        {.list = ListMark{.numbered = false, .depth = 2, .list = 1}, .runs = {{"dot"}}},
        {.list = ListMark{.numbered = true, .depth = 1, .list = 2}, .runs = {{"again"}}}}},
      {"quotes_and_scene_breaks",
       "<blockquote><p>said</p></blockquote><hr><p>after</p>",
       {{.quoted = true, .runs = {{"said"}}},
        {.kind = BlockKind::kSceneBreak},
        Paragraph({{"after"}})}},
      {"comment_anchor_keeps_its_text",
       "<p>keep <span data-comment-id=\"c1\">this <em>part</em></span> here</p>",
       {Paragraph({{"keep this "}, {"part", Italic()}, {" here"}})}},
      {"unknown_tags_give_their_text",
       "<div><p>in <a href=\"x\">link</a><custom>y</custom></p></div><script>x()</script>"
       "<style>p{}</style><!-- note -->loose",
       {Paragraph({{"in linky"}}), Paragraph({{"loose"}})}},
      {"empty_blocks_dropped", "<p></p><p> <br> </p><h2></h2><p>x</p>", {Paragraph({{"x"}})}},
      {"unclosed_and_stray_tags",
       "<p><strong>bold</em> still</p></strong><p>plain",
       {Paragraph({{"bold still", Bold()}}), Paragraph({{"plain"}})}},
      {"lone_angle_bracket_is_text", "<p>1 < 2 <3</p>", {Paragraph({{"1 < 2 <3"}})}},
      {"direction_from_text_or_attribute",
       "<p>\u0645\u0631\u062D\u0628\u0627 world</p><p>\u00AB1\u00BB hello</p><p dir=\"rtl\">x</p>",
       {{.direction = Direction::kRightToLeft, .runs = {{"\u0645\u0631\u062D\u0628\u0627 world"}}},
        Paragraph({{"\u00AB1\u00BB hello"}}),
        {.direction = Direction::kRightToLeft, .runs = {{"x"}}}}},
  };
}

class BlocksFromHtmlTest : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(BlocksFromHtmlTest, GivesTheDocumentModel) {
  // Whole blocks are compared, so the runs must merge exactly as the expectation says.
  EXPECT_EQ(BlocksFromHtml(GetParam().html), GetParam().expected);
}

// The name lambda makes each case's name the test-name suffix, so a name may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BlocksFromHtmlTest, ::testing::ValuesIn(HtmlCases()),
                         [](const auto& info) { return info.param.name; });

TEST(BlocksFromTextTest, SplitsAtBlankLinesAndKeepsSingleBreaks) {
  // Covers \r\n normalising, several newlines with a space-only line among them making a single
  // split, and trailing spaces trimmed.
  EXPECT_EQ(BlocksFromText("One\r\ntwo\n\n\n\n  \nThree  \n\n"),
            (std::vector<Block>{Paragraph({{"One\ntwo"}}), Paragraph({{"Three"}})}));
}

TEST(HtmlTokenizerTest, ReadsAttributesInEveryQuotingStyle) {
  // Shows that tag and attribute names come out lowercase and that quoted values are decoded. A
  // valueless attribute gets an empty value, and an unquoted value keeps its trailing slash.
  const std::vector<HtmlToken> tokens =
      TokenizeHtml("<SPAN Style='color:red' data-x=\"a&quot;b\" flag bare=v/>");
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].text, "span");
  EXPECT_EQ(tokens[0].attributes,
            (std::vector<std::pair<std::string, std::string>>{
                {"style", "color:red"}, {"data-x", "a\"b"}, {"flag", ""}, {"bare", "v/"}}));
}

TEST(HtmlTokenizerTest, NumericReferencesOutsideUnicodeBecomeReplacementCharacters) {
  // &#0;, a surrogate and an out-of-range number each become U+FFFD, while &#65; gives A.
  EXPECT_EQ(DecodeCharacterReferences("&#0;&#xD800;&#99999999999;&#65;"), "\uFFFD\uFFFD\uFFFDA");
}

}  // namespace
}  // namespace lumeric::documents
