// Breaks a left-to-right paragraph that Pango shaped once, on a single unbroken line, into lines
// of a given measure and justifies them as Pango's wrapping does (without the second shaping it
// does, and filling the lines Pango leaves a space short where the face changes). Knows nothing
// of pages; says when a paragraph needs Pango's wrapping instead (right to left, mixed directions
// or families, a word wider than the measure).
#pragma once

#include <pango/pango.h>

#include <memory>
#include <optional>
#include <vector>

namespace lumeric::documents::pdf {

struct GlyphItemFree {
  void operator()(PangoGlyphItem* item) const { pango_glyph_item_free(item); }
};
using GlyphItem = std::unique_ptr<PangoGlyphItem, GlyphItemFree>;

// A line as glyph runs in visual order, each drawn where the one before ends.
struct GlyphLine {
  const char* text;  // the paragraph's, owned by its layout
  std::vector<GlyphItem> runs;
  double x;  // where the line starts across the measure, in points
};

// `unwrapped` is a layout without a width holding one paragraph; `width` and `indent` (of the
// first line) are in points. The lines, or nullopt when only Pango's wrapping sets it alike. The
// lines share `unwrapped`'s text and fonts and need it to outlive them.
std::optional<std::vector<GlyphLine>> BreakParagraph(PangoLayout* unwrapped, double width,
                                                     double indent, bool justify);

}  // namespace lumeric::documents::pdf
