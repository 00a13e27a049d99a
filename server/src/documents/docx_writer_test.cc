/*
 * Writes one sample book to .docx, unpacks it with ReadZip and parses each XML part with
 * Boost.PropertyTree. The tests check that every part parses, that paragraph text comes out in
 * reading order, and that every style and numbering id the body uses is defined in styles.xml and
 * numbering.xml.
 */
#include "documents/docx_writer.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <set>
#include <sstream>

#include "documents/section_html.h"
#include "documents/zip_archive.h"

namespace lumeric::documents {
namespace {

namespace pt = boost::property_tree;

// read_xml throws on malformed XML, which is what the EXPECT_NO_THROW checks rely on.
pt::ptree ParseXml(const std::string& xml) {
  std::istringstream in(xml);
  pt::ptree tree;
  pt::read_xml(in, tree);
  return tree;
}

// Every element named `name` below `tree`, in document order.
void Collect(const pt::ptree& tree, std::string_view name, std::vector<const pt::ptree*>& found) {
  // The search is recursive and also descends into matched elements; it matches only exact keys,
  // so looking for "w:b" does not count "w:bCs".
  for (const auto& [key, child] : tree) {
    if (key == name) found.push_back(&child);
    Collect(child, name, found);
  }
}

std::vector<const pt::ptree*> Elements(const pt::ptree& tree, std::string_view name) {
  std::vector<const pt::ptree*> found;
  Collect(tree, name, found);
  return found;
}

// The text of each paragraph, breaks as '\n'.
std::vector<std::string> ParagraphTexts(const pt::ptree& document) {
  // Only w:t and w:br inside the paragraph's direct w:r children contribute to the text, which is
  // why a footer-free body yields exactly one string per paragraph.
  std::vector<std::string> texts;
  for (const pt::ptree* paragraph : Elements(document, "w:p")) {
    std::string text;
    for (const auto& [key, run] : *paragraph) {
      if (key != "w:r") continue;
      for (const auto& [part, value] : run) {
        if (part == "w:t") text += value.data();
        if (part == "w:br") text += '\n';
      }
    }
    texts.push_back(text);
  }
  return texts;
}

// Covers escaping in the title, a part and a chapter outside it, bold text, a control byte that
// must not survive, two items of one list, a right-to-left paragraph, a scene break followed by a
// second section's list, and an entity plus a line break.
Document SampleBook() {
  return Document{
      .title_page = {.title = "The <Long> Road", .subtitle = "A Novel", .author = "A. Writer"},
      .parts = {{.title = "Part One",
                 .chapters = {{.title = "Arrival",
                               .sections = {{.title = "Morning",
                                             .blocks = BlocksFromHtml(
                                                 "<p><strong>Bold</strong> start\x01.</p>"
                                                 "<ol><li>first</li><li>second</li></ol>"
                                                 "<p dir=\"rtl\">\u0633\u0644\u0627\u0645</p>")},
                                            {.blocks = BlocksFromHtml(
                                                 "<hr><ol><li>again</li></ol>")}}}}}},
      .chapters_after_parts = {{.title = "Epilogue",
                                .sections = {{.blocks = BlocksFromHtml(
                                                  "<p>Before &amp; after<br>the storm.</p>")}}}},
  };
}

class DocxWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto docx = WriteDocx(SampleBook());
    ASSERT_TRUE(docx.ok()) << docx.error().message();
    ASSERT_TRUE(docx->starts_with("PK"));
    auto entries = ReadZip(*docx);
    ASSERT_TRUE(entries.ok()) << entries.error().message();
    entries_ = std::move(*entries);
  }

  // A missing part fails the test through EXPECT, and operator[] then parses an empty string,
  // which throws.
  pt::ptree Part(const std::string& name) {
    EXPECT_TRUE(entries_.contains(name)) << name;
    return ParseXml(entries_[name]);
  }

  std::map<std::string, std::string> entries_;
};

// Checks that each of the eight fixed parts is present and parses as XML; the cover image is
// absent here because the sample has no cover.
TEST_F(DocxWriterTest, IsAPackageWhosePartsAllParse) {
  for (const std::string name : {"[Content_Types].xml", "_rels/.rels", "docProps/core.xml",
                                 "word/document.xml", "word/_rels/document.xml.rels",
                                 "word/styles.xml", "word/numbering.xml", "word/footer1.xml"}) {
    EXPECT_NO_THROW(Part(name)) << name;
  }
}

// The expected list starts with the title-page paragraphs and shows the control byte from
// "start\x01." gone, the scene break's asterisks, and the br inside the epilogue as '\n'.
TEST_F(DocxWriterTest, HoldsTheTextInReadingOrderWithUnsafeCharactersDropped) {
  EXPECT_EQ(ParagraphTexts(Part("word/document.xml")),
            (std::vector<std::string>{"The <Long> Road", "A Novel", "A. Writer", "Part One",
                                      "Arrival", "Morning", "Bold start.", "first", "second",
                                      "\u0633\u0644\u0627\u0645", "*\u2003*\u2003*", "again",
                                      "Epilogue", "Before & after\nthe storm."}));
}

// get throws if a w:pPr has no pStyle, so this test also requires every paragraph in the body to
// name a style.
TEST_F(DocxWriterTest, ParagraphsNameStylesThatExistAndListsNameNumberingThatExists) {
  const pt::ptree styles_xml = Part("word/styles.xml");
  const pt::ptree numbering_xml = Part("word/numbering.xml");
  std::set<std::string> styles;
  for (const pt::ptree* style : Elements(styles_xml, "w:style")) {
    styles.insert(style->get<std::string>("<xmlattr>.w:styleId"));
  }
  std::set<std::string> numbering;
  for (const pt::ptree* num : Elements(numbering_xml, "w:num")) {
    numbering.insert(num->get<std::string>("<xmlattr>.w:numId"));
  }
  const pt::ptree document = Part("word/document.xml");
  std::vector<std::string> used_numbering;
  for (const pt::ptree* properties : Elements(document, "w:pPr")) {
    EXPECT_TRUE(styles.contains(properties->get<std::string>("w:pStyle.<xmlattr>.w:val")));
    if (auto num = properties->get_child_optional("w:numPr.w:numId.<xmlattr>.w:val")) {
      used_numbering.push_back(num->data());
      EXPECT_TRUE(numbering.contains(num->data()));
    }
  }
  // The two items share a list; the next section's list starts its own count.
  ASSERT_EQ(used_numbering.size(), 3u);
  EXPECT_EQ(used_numbering[0], used_numbering[1]);
  EXPECT_NE(used_numbering[1], used_numbering[2]);
  // Bold and bidi are counted in the body only: heading bold comes from styles, so the single w:b
  // is the "Bold" run; the two page breaks are the chapters' explicit ones, since the part title's
  // break lives in its style.
  EXPECT_EQ(Elements(document, "w:bidi").size(), 1u);
  EXPECT_EQ(Elements(document, "w:b").size(), 1u);
  EXPECT_EQ(Elements(document, "w:pageBreakBefore").size(), 2u);  // the two chapters
}

}  // namespace
}  // namespace lumeric::documents
