// Sets a book's text into pages with Pango: the page design (6 × 9 inch trade pages, justified
// serif text with first-line indents, list markers, orphans and widows kept off page edges) and
// where each laid-out line falls. Uses only the Pango context it is given, so each thread sets
// pages with its own; drawing them, running heads and folios are pdf_writer.cc's.
#pragma once

#include <pango/pango.h>

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

#include "documents/document.h"
#include "documents/glib_handles.h"
#include "documents/pdf_paragraph_lines.h"

namespace lumeric::documents::pdf {

// A 6 × 9 inch trade page, in points.
inline constexpr double kPageWidth = 432;
inline constexpr double kPageHeight = 648;
inline constexpr double kMarginInside = 54;
inline constexpr double kTextTop = 66;
inline constexpr double kTextWidth = kPageWidth - 2 * kMarginInside;

using Layout = std::unique_ptr<PangoLayout, ObjectUnref>;

// How a block's text is set.
struct TextFormat {
  double size = 10.5;
  bool bold = false;
  bool italic = false;
  bool small_caps = false;
  Alignment alignment = Alignment::kJustify;
  double indent = 0;       // first line
  double inset_start = 0;  // from the text block's start edge
  double inset_end = 0;
  double space_before = 0;
  double space_after = 0;
  double line_spacing = 1.25;
  bool keep_with_next = false;
};

// `runs` set in `format` across `width` points, or on one unbroken line without a width; the
// layout keeps a reference to `context`.
Layout MakeLayout(PangoContext* context, const std::vector<Run>& runs, const TextFormat& format,
                  Direction direction, std::optional<double> width);

// A laid-out line and where its baseline starts on its page: a line of a layout of the page's
// PageSequence, or glyph runs of one.
struct PlacedLine {
  std::variant<PangoLayoutLine*, GlyphLine> content;
  double x;
  double baseline;
};

struct Page {
  bool opening = false;  // a title, part or chapter opening page: it has no running head
  std::vector<PlacedLine> lines{};
};

// Consecutive pages set together, with the layouts their lines belong to. Moving it to another
// thread is safe once the thread that set it no longer touches it.
struct PageSequence {
  std::string running_head{};  // on its right-hand pages
  std::vector<Page> pages{};
  std::vector<Layout> layouts{};
};

// The title page, its text starting `text_top` points down (below the cover, which the caller
// draws).
PageSequence SetTitlePage(PangoContext* context, const TitlePage& title_page, double text_top);
PageSequence SetPartOpening(PangoContext* context, const Part& part);
// A chapter from its opening page on; its title is the running head. Once `stop` is asked the
// rest of the chapter is left out.
PageSequence SetChapter(PangoContext* context, const Chapter& chapter, std::stop_token stop = {});

}  // namespace lumeric::documents::pdf
