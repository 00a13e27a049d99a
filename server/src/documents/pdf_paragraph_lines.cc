#include "documents/pdf_paragraph_lines.h"

#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <utility>

#include "documents/glib_handles.h"

namespace lumeric::documents::pdf {

namespace {

constexpr gunichar kSoftHyphen = 0x00AD;

// A line's characters, [start, end) in the paragraph.
struct CharRange {
  int start;
  int end;
};

// The glyph a line broken at a soft hyphen ends with, in the font of the word it breaks.
struct HyphenGlyph {
  PangoGlyph glyph;
  int width;
};

// `font`'s hyphen, shaped as Pango shapes it in `context`; nullopt when the font Pango picks for
// it is another (a fallback), whose glyph could not be drawn in `font`'s run.
std::optional<HyphenGlyph> HyphenOf(PangoContext* context, PangoFont* font) {
  FontDescription description(pango_font_describe_with_absolute_size(font));
  std::unique_ptr<PangoLayout, ObjectUnref> layout(pango_layout_new(context));
  pango_layout_set_font_description(layout.get(), description.get());
  pango_layout_set_text(layout.get(), "-", 1);
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
  if (line == nullptr || line->runs == nullptr) return std::nullopt;
  const auto* run = static_cast<const PangoGlyphItem*>(line->runs->data);
  if (run->item->analysis.font != font || run->glyphs->num_glyphs != 1) return std::nullopt;
  const PangoGlyphInfo& glyph = run->glyphs->glyphs[0];
  return HyphenGlyph{.glyph = glyph.glyph, .width = glyph.geometry.width};
}

std::string Family(PangoFont* font) {
  FontDescription description(pango_font_describe(font));
  const char* family = pango_font_description_get_family(description.get());
  return family == nullptr ? "" : family;
}

// Greedy first fit, as Pango wraps: each line ends at the last break opportunity where its text,
// less one trailing space or plus the hyphen a soft hyphen shows there, fits; nullopt when a word
// alone does not. `hyphens[i]` is the hyphen shown when a line ends after character i, a soft
// hyphen.
std::optional<std::vector<CharRange>> BreakLines(
    const std::vector<int>& widths, const std::vector<std::optional<HyphenGlyph>>& hyphens,
    const PangoLogAttr* attributes, int measure, int indent) {
  const int chars = static_cast<int>(widths.size());
  std::vector<CharRange> lines;
  for (int start = 0; start < chars;) {
    const int available = measure - (start == 0 ? indent : 0);
    int used = 0;
    int end = -1;
    for (int at = start + 1; at <= chars; ++at) {
      used += widths[at - 1];
      if (at < chars && !attributes[at].is_line_break) continue;
      const int trailing_space = attributes[at - 1].is_white ? widths[at - 1] : 0;
      if (used - trailing_space > available) break;
      const bool adds_hyphen = at < chars && attributes[at].break_inserts_hyphen;
      // Other breaks that add or remove a hyphen are left to Pango.
      if (at < chars && (attributes[at].break_removes_preceding ||
                         (adds_hyphen && !hyphens[at - 1].has_value()))) {
        continue;
      }
      // A longer line may still fit at a later break where no hyphen is added.
      if (adds_hyphen && used + hyphens[at - 1]->width > available) continue;
      end = at;
    }
    if (end < 0) return std::nullopt;
    lines.push_back({start, end});
    start = end;
  }
  return lines;
}

int Width(const GlyphLine& line) {
  int width = 0;
  for (const GlyphItem& run : line.runs) width += pango_glyph_string_get_width(run->glyphs);
  return width;
}

// A wrapped line's final space takes no room and draws nothing, as in Pango's own lines.
void DropTrailingSpace(GlyphLine& line) {
  PangoGlyphItem* last = line.runs.back().get();
  const int last_byte = static_cast<int>(
      g_utf8_find_prev_char(line.text, line.text + last->item->offset + last->item->length) -
      line.text);
  for (int i = 0; i < last->glyphs->num_glyphs; ++i) {
    if (last->item->offset + last->glyphs->log_clusters[i] == last_byte) {
      last->glyphs->glyphs[i].geometry.width = 0;
      last->glyphs->glyphs[i].glyph = PANGO_GLYPH_EMPTY;
    }
  }
}

// A line broken at a soft hyphen ends with a visible hyphen in place of the soft hyphen's empty
// glyph; false when shaping left it no glyph to show the hyphen with.
bool ShowHyphen(GlyphLine& line, const HyphenGlyph& hyphen) {
  PangoGlyphString* glyphs = line.runs.back()->glyphs;
  for (int i = glyphs->num_glyphs - 1; i >= 0; --i) {
    const int byte = line.runs.back()->item->offset + glyphs->log_clusters[i];
    if (g_utf8_get_char(line.text + byte) != kSoftHyphen) continue;
    glyphs->glyphs[i].glyph = hyphen.glyph;
    glyphs->glyphs[i].geometry.width = hyphen.width;
    return true;
  }
  return false;
}

// Pango's word justification: the room left is shared among the line's spaces in proportion to
// their widths. False when the line has no space to widen (Pango would spread letters instead).
bool Justify(GlyphLine& line, const PangoLogAttr* attributes, int first_char, int room) {
  if (room <= 0) return true;
  const bool whole_points = (room & (PANGO_SCALE - 1)) == 0;
  gint64 space_width = 0;
  for (const bool adjust : {false, true}) {
    gint64 spaces_so_far = 0;
    int added = 0;
    int run_first_char = first_char;
    for (const GlyphItem& run : line.runs) {
      PangoGlyphItemIter cluster;
      for (bool more = pango_glyph_item_iter_init_start(&cluster, run.get(), line.text); more;
           more = pango_glyph_item_iter_next_cluster(&cluster)) {
        if (!attributes[run_first_char + cluster.start_char].is_expandable_space) continue;
        for (int i = cluster.start_glyph; i < cluster.end_glyph; ++i) {
          PangoGlyphGeometry& geometry = run->glyphs->glyphs[i].geometry;
          if (geometry.width == 0) continue;
          spaces_so_far += geometry.width;
          if (!adjust) continue;
          int adjustment = static_cast<int>(spaces_so_far * room / space_width) - added;
          if (whole_points) adjustment = PANGO_UNITS_ROUND(adjustment);
          geometry.width += adjustment;
          added += adjustment;
        }
      }
      run_first_char += run->item->num_chars;
    }
    space_width = spaces_so_far;
    if (space_width == 0) return false;
  }
  return true;
}

// Cuts `run`, whose first character is the paragraph's `first_char`, at each of `cuts` (ascending,
// inside the run) into `pieces`. Splitting moves every glyph after the cut, so cutting line after
// line from the front would cost the square of a long run's length; halving costs its length
// times the logarithm of its lines. False when a cut falls inside a glyph cluster (a ligature
// over it), which only Pango's wrapping handles.
bool CutRun(GlyphItem run, const char* text, int first_char, std::span<const int> cuts,
            std::vector<GlyphItem>& pieces) {
  if (cuts.empty()) {
    pieces.push_back(std::move(run));
    return true;
  }
  const size_t middle = cuts.size() / 2;
  const int cut = cuts[middle];
  const char* start = text + run->item->offset;
  const int split_bytes =
      static_cast<int>(g_utf8_offset_to_pointer(start, cut - first_char) - start);
  GlyphItem head(pango_glyph_item_split(run.get(), text, split_bytes));
  if (!head || run->glyphs->num_glyphs == 0 || run->glyphs->log_clusters[0] != 0) return false;
  return CutRun(std::move(head), text, first_char, cuts.first(middle), pieces) &&
         CutRun(std::move(run), text, cut, cuts.subspan(middle + 1), pieces);
}

}  // namespace

std::optional<std::vector<GlyphLine>> BreakParagraph(PangoLayout* unwrapped, double width,
                                                     double indent, bool justify) {
  if (pango_layout_get_line_count(unwrapped) != 1) return std::nullopt;
  PangoLayoutLine* whole = pango_layout_get_line_readonly(unwrapped, 0);
  const char* text = pango_layout_get_text(unwrapped);
  int attribute_count = 0;
  const PangoLogAttr* attributes = pango_layout_get_log_attrs_readonly(unwrapped, &attribute_count);
  const int chars = attribute_count - 1;
  if (chars <= 0 || whole->runs == nullptr) return std::nullopt;

  // Runs in logical order (all left to right), with each character's advance and, after each soft
  // hyphen, the hyphen a line ending there shows.
  std::vector<PangoGlyphItem*> runs;
  std::vector<int> widths(chars);
  std::vector<std::optional<HyphenGlyph>> hyphens(chars);
  std::map<PangoFont*, std::optional<HyphenGlyph>> font_hyphens;
  int run_first_char = 0;
  std::string family;
  for (GSList* link = whole->runs; link != nullptr; link = link->next) {
    auto* run = static_cast<PangoGlyphItem*>(link->data);
    // Lines of one family share their height; mixed faces or directions need Pango's lines.
    if (run->item->analysis.level != 0) return std::nullopt;
    const std::string run_family = Family(run->item->analysis.font);
    if (!runs.empty() && run_family != family) return std::nullopt;
    family = run_family;
    if (run_first_char + run->item->num_chars > chars) return std::nullopt;
    pango_glyph_item_get_logical_widths(run, text, widths.data() + run_first_char);
    const char* character = text + run->item->offset;
    for (int i = 0; i < run->item->num_chars; ++i, character = g_utf8_next_char(character)) {
      if (g_utf8_get_char(character) != kSoftHyphen) continue;
      PangoFont* font = run->item->analysis.font;
      auto [known, added] = font_hyphens.try_emplace(font);
      if (added) known->second = HyphenOf(pango_layout_get_context(unwrapped), font);
      hyphens[run_first_char + i] = known->second;
    }
    run_first_char += run->item->num_chars;
    runs.push_back(run);
  }
  if (run_first_char != chars) return std::nullopt;

  const int measure = static_cast<int>(width * PANGO_SCALE);
  const int first_indent = static_cast<int>(indent * PANGO_SCALE);
  const std::optional<std::vector<CharRange>> ranges =
      BreakLines(widths, hyphens, attributes, measure, first_indent);
  if (!ranges) return std::nullopt;

  // Copies of the runs cut at the line ends inside them, in logical order.
  std::vector<int> line_ends;
  for (const CharRange& range : *ranges) line_ends.push_back(range.end);
  std::vector<GlyphItem> pieces;
  int first_char = 0;
  for (PangoGlyphItem* run : runs) {
    const int end_char = first_char + run->item->num_chars;
    const auto first_cut = std::upper_bound(line_ends.begin(), line_ends.end(), first_char);
    const auto last_cut = std::lower_bound(first_cut, line_ends.end(), end_char);
    if (!CutRun(GlyphItem(pango_glyph_item_copy(run)), text, first_char,
                std::span<const int>(first_cut, last_cut), pieces)) {
      return std::nullopt;
    }
    first_char = end_char;
  }

  std::vector<GlyphLine> lines;
  size_t next_piece = 0;
  int next_char = 0;
  for (const CharRange& range : *ranges) {
    GlyphLine& line = lines.emplace_back(GlyphLine{.text = text, .runs = {}, .x = 0});
    while (next_piece < pieces.size() && next_char < range.end) {
      next_char += pieces[next_piece]->item->num_chars;
      line.runs.push_back(std::move(pieces[next_piece++]));
    }
    const bool wrapped = range.end < chars;
    if (wrapped && attributes[range.end - 1].is_white) DropTrailingSpace(line);
    if (wrapped && attributes[range.end].break_inserts_hyphen &&
        !ShowHyphen(line, *hyphens[range.end - 1])) {
      return std::nullopt;
    }
    const int line_indent = range.start == 0 ? first_indent : 0;
    line.x = line_indent / double(PANGO_SCALE);
    if (justify && wrapped &&
        !Justify(line, attributes, range.start, measure - line_indent - Width(line))) {
      return std::nullopt;
    }
  }
  return lines;
}

}  // namespace lumeric::documents::pdf
