// The document every export is written from: a title page, then parts with their chapters, then
// the chapters outside any part (the order of the editor's tree), each chapter's sections made of blocks of styled runs. Owns only the
// shape; filling it from section HTML is section_html.h, writing it out is docx_writer.h and
// pdf_writer.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lumeric::documents {

enum class VerticalPosition { kBaseline, kSuperscript, kSubscript };

struct TextStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  VerticalPosition position = VerticalPosition::kBaseline;
  std::string color{};  // "RRGGBB", or empty for the default colour

  bool operator==(const TextStyle&) const = default;
};

// Styled text; a '\n' inside is a line break within its block.
struct Run {
  std::string text;
  TextStyle style{};

  bool operator==(const Run&) const = default;
};

enum class BlockKind { kParagraph, kHeading, kSceneBreak };
enum class Alignment { kDefault, kStart, kCenter, kEnd, kJustify };
enum class Direction { kLeftToRight, kRightToLeft };

struct ListMark {
  bool numbered = false;
  int depth = 1;              // 1 for a top-level list
  int list = 0;               // which list of the section, so numbering restarts per list
  bool continuation = false;  // a later block of the same item: indented, no marker

  bool operator==(const ListMark&) const = default;
};

struct Block {
  BlockKind kind = BlockKind::kParagraph;
  int heading_level = 0;  // 1–3 for kHeading
  std::optional<ListMark> list{};
  bool quoted = false;
  Alignment alignment = Alignment::kDefault;
  Direction direction = Direction::kLeftToRight;
  std::vector<Run> runs{};

  bool operator==(const Block&) const = default;
};

// A raster image already decoded to PNG, with its size in pixels.
struct Image {
  std::string png;
  int width = 0;
  int height = 0;
};

struct TitlePage {
  std::string title;
  std::string subtitle{};
  std::string author{};
  std::optional<Image> cover{};
};

struct Section {
  std::string title{};  // empty when it is not shown (it repeats the chapter's)
  std::vector<Block> blocks{};
};

struct Chapter {
  std::string title;
  std::vector<Section> sections{};
};

struct Part {
  std::string title;
  std::vector<Chapter> chapters{};
};

struct Document {
  TitlePage title_page;
  std::vector<Part> parts{};
  std::vector<Chapter> chapters_after_parts{};
  std::string language = "en";  // an interface language code: how the text hyphenates
};

}  // namespace lumeric::documents
