/*
 * Tests BuildDocument by reducing its result to an outline, and DecodeImage on a small GIF, whose
 * result is then handed to WritePdf as a cover.
 */
#include "documents/manuscript.h"

#include <gtest/gtest.h>

#include "documents/cover_image.h"
#include "documents/pdf_writer.h"

namespace lumeric::documents {
namespace {

// Chapter and section titles in document order, parts as "[title]", scene breaks as "*".
std::vector<std::string> Outline(const Document& document) {
  std::vector<std::string> outline;
  auto chapter = [&](const Chapter& made) {
    outline.push_back(made.title);
    for (const Section& section : made.sections) {
      if (!section.title.empty()) outline.push_back("  " + section.title);
      for (const Block& block : section.blocks) {
        if (block.kind == BlockKind::kSceneBreak) outline.push_back("  *");
        // Only the first run of each block is listed, which is enough to tell the sections' texts
        // apart.
        if (!block.runs.empty()) outline.push_back("    " + block.runs.front().text);
      }
    }
  };
  for (const Part& part : document.parts) {
    outline.push_back("[" + part.title + "]");
    for (const Chapter& made : part.chapters) chapter(made);
  }
  for (const Chapter& made : document.chapters_after_parts) chapter(made);
  return outline;
}

// Parts come out as p1 then p2. p3 vanishes because its only chapter c4 holds an empty paragraph.
// c5 has no sections, and Orphan's part is unknown but it has no sections either. The "missing"
// section is dropped. In Alpha, the section titled "Alpha" hides its title. "Second" keeps its
// title, and the blank-titled plain text opens with "*". In Prologue, "Section 2" is a default
// name and so gives "*", while "Untouched" has only whitespace and is dropped. Gamma's
// default-named section is first, so it gets no break.
TEST(BuildDocumentTest, FollowsTheTreeAndLeavesOutWhatHasNoText) {
  const Manuscript manuscript{
      .title_page = {.title = "Book"},
      .parts = {{.id = "p2", .title = "Two", .order_index = 2},
                {.id = "p1", .title = "One", .order_index = 1},
                {.id = "p3", .title = "Empty part", .order_index = 3}},
      .chapters = {{.id = "c3", .part_id = "p2", .title = "Gamma", .order_index = 0},
                   {.id = "c2", .part_id = "p1", .title = "Beta", .order_index = 5},
                   {.id = "c1", .part_id = "p1", .title = "Alpha", .order_index = 1},
                   {.id = "c0", .title = "Prologue", .order_index = 9},
                   {.id = "cx", .part_id = "gone", .title = "Orphan", .order_index = 10},
                   {.id = "c4", .part_id = "p3", .title = "Blank", .order_index = 11},
                   {.id = "c5", .title = "No sections", .order_index = 12}},
      .sections =
          {{.chapter_id = "c1", .title = "Second", .order_index = 2, .content = "<p>two</p>"},
           {.chapter_id = "c1", .title = "Alpha", .order_index = 1, .content = "<p>one</p>"},
           {.chapter_id = "c1",
            .title = " ",
            .order_index = 3,
            .format = ContentFormat::kPlainText,
            .content = "plain\n\nmore"},
           {.chapter_id = "c0", .title = "", .order_index = 0, .content = "<p>pro</p>"},
           {.chapter_id = "c0", .title = "Section 2", .order_index = 1, .content = "<p>log</p>"},
           {.chapter_id = "c0", .title = "Untouched", .order_index = 2, .content = "<p> </p>"},
           {.chapter_id = "c3", .title = "Section 1", .order_index = 0, .content = "<p>gam</p>"},
           {.chapter_id = "c4", .title = "Nothing yet", .content = "<p></p>"},
           {.chapter_id = "missing", .title = "Lost", .content = "<p>lost</p>"}},
  };
  // The expectation shows the plain text split at its blank line into two blocks, "plain" and
  // "more".
  EXPECT_EQ(Outline(BuildDocument(manuscript)),
            (std::vector<std::string>{"[One]", "Alpha", "    one", "  Second", "    two", "  *",
                                      "    plain", "    more", "[Two]", "Gamma", "    gam",
                                      "Prologue", "    pro", "  *", "    log"}));
}

TEST(DecodeImageTest, GivesPngWithItsSizeAndRefusesWhatIsNoImage) {
  // A 2 × 1 GIF.
  constexpr unsigned char kGif[] = {'G',  'I',  'F',  '8',  '9',  'a',  0x02, 0x00, 0x01,
                                    0x00, 0x80, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00,
                                    0xff, ',',  0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01,
                                    0x00, 0x00, 0x02, 0x02, 0x44, 0x0a, 0x00, ';'};
  const std::string gif(reinterpret_cast<const char*>(kGif), sizeof kGif);
  auto image = DecodeImage(gif);
  // error() is read only when ok() fails, to explain the failure.
  ASSERT_TRUE(image.ok()) << image.error().message();
  EXPECT_EQ(image->width, 2);
  EXPECT_EQ(image->height, 1);
  EXPECT_TRUE(image->png.starts_with("\x89PNG"));
  // Bytes that are not an image give kInvalidArgument rather than an empty image.
  EXPECT_EQ(DecodeImage("not an image").error().code(), StatusCode::kInvalidArgument);

  // The writers take it as a cover.
  auto pdf = WritePdf({.title_page = {.title = "Covered", .cover = *image}});
  EXPECT_TRUE(pdf.ok());
}

}  // namespace
}  // namespace lumeric::documents
