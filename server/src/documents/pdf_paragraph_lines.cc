#include "documents/pdf_paragraph_lines.h"

#include <string>
#include <utility>

#include "documents/glib_handles.h"

namespace lumeric::documents::pdf {

namespace {

// A line's characters, [start, end) in the paragraph.
struct CharRange {
  int start;
  int end;
};

std::string Family(PangoFont* font) {
  FontDescription description(pango_font_describe(font));
  const char* family = pango_font_description_get_family(description.get());
  return family == nullptr ? "" : family;
}

// Greedy first fit, as Pango wraps: each line ends at the last break opportunity where its text,
// less one trailing space, fits; nullopt when a word alone does not.
std::optional<std::vector<CharRange>> BreakLines(const std::vector<int>& widths,
                                                 const PangoLogAttr* attributes, int measure,
                                                 int indent) {
  const int chars = static_cast<int>(widths.size());
  std::vector<CharRange> lines;
  for (int start = 0; start < chars;) {
    const int available = measure - (start == 0 ? indent : 0);
    int used = 0;
    int end = -1;
    for (int at = start + 1; at <= chars; ++at) {
      used += widths[at - 1];
      if (at < chars && !attributes[at].is_line_break) continue;
      // Breaks that add or remove a hyphen are left to Pango.
      if (at < chars &&
          (attributes[at].break_inserts_hyphen || attributes[at].break_removes_preceding)) {
        continue;
      }
      const int trailing_space = attributes[at - 1].is_white ? widths[at - 1] : 0;
      if (used - trailing_space > available) break;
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

  // Runs in logical order (all left to right), with each character's advance.
  std::vector<PangoGlyphItem*> runs;
  std::vector<int> widths(chars);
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
    run_first_char += run->item->num_chars;
    runs.push_back(run);
  }
  if (run_first_char != chars) return std::nullopt;

  const int measure = static_cast<int>(width * PANGO_SCALE);
  const int first_indent = static_cast<int>(indent * PANGO_SCALE);
  const std::optional<std::vector<CharRange>> ranges =
      BreakLines(widths, attributes, measure, first_indent);
  if (!ranges) return std::nullopt;

  // Cut copies of the runs at the line ends; a run's remainder starts the next line.
  std::vector<GlyphLine> lines;
  size_t next_run = 0;
  GlyphItem rest;
  int rest_first_char = 0;
  for (const CharRange& range : *ranges) {
    GlyphLine& line = lines.emplace_back(GlyphLine{.text = text, .runs = {}, .x = 0});
    while (true) {
      if (!rest) {
        rest.reset(pango_glyph_item_copy(runs[next_run++]));
      }
      const int rest_end = rest_first_char + rest->item->num_chars;
      if (rest_end <= range.end) {
        line.runs.push_back(std::move(rest));
        rest_first_char = rest_end;
        if (rest_end == range.end) break;
        continue;
      }
      const char* start = text + rest->item->offset;
      const int split_bytes =
          static_cast<int>(g_utf8_offset_to_pointer(start, range.end - rest_first_char) - start);
      GlyphItem head(pango_glyph_item_split(rest.get(), text, split_bytes));
      // A break inside a glyph cluster (a ligature over it) cannot be cut here.
      if (!head || rest->glyphs->num_glyphs == 0 || rest->glyphs->log_clusters[0] != 0) {
        return std::nullopt;
      }
      line.runs.push_back(std::move(head));
      rest_first_char = range.end;
      break;
    }
    const bool wrapped = range.end < chars;
    if (wrapped && attributes[range.end - 1].is_white) DropTrailingSpace(line);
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
