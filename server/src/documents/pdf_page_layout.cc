/*
 * Turns a title page, a part opening or a chapter into a PageSequence of pages whose lines carry
 * positions in points. ChapterSetter picks each block's TextFormat, spacing, indent and list
 * marker, and hands the block to PageSetter::TextOut, which gets the paragraph's lines from
 * ParagraphLines and stacks them down the page from y_. TextOut starts a new page at the foot, or
 * earlier to avoid a lone line. ParagraphLines breaks one unwrapped shaping with BreakParagraph
 * where BreakableOnce allows it, and otherwise falls back to a Pango layout wrapped to the width.
 * Every layout that a placed line or marker points into is kept in the sequence's layouts, so the
 * lines stay valid as long as the sequence does.
 */
#include "documents/pdf_page_layout.h"

#include <algorithm>
#include <map>
#include <utility>

#include "documents/xml_text.h"

namespace lumeric::documents::pdf {

namespace {

// 648 − 62 = 586 points: a line whose bottom would pass this goes to the next page, so the text
// block runs from 66 to 586.
constexpr double kTextBottom = kPageHeight - 62;
constexpr double kParagraphIndent = 16;
constexpr double kListIndent = 18;
constexpr double kQuoteIndent = 24;
// A chapter title's top sits at 66 + 110 = 176 points on its opening page.
constexpr double kChapterDrop = 110;
// Fontconfig falls back along the list, so Arabic, Hebrew and other scripts find a face.
constexpr const char* kSerifFamilies =
    "Noto Serif, Noto Naskh Arabic, Noto Serif Hebrew, DejaVu Serif";

using AttrList = std::unique_ptr<PangoAttrList, decltype(&pango_attr_list_unref)>;
using LayoutIter = std::unique_ptr<PangoLayoutIter, decltype(&pango_layout_iter_free)>;

// The text of `runs` as Pango takes it (breaks as line separators) and their attributes.
std::pair<std::string, AttrList> TextAndAttributes(const std::vector<Run>& runs) {
  // Pango attribute indices are byte offsets into the UTF-8 text, so each run's range is the
  // text's size before and after its characters are appended.
  std::string text;
  AttrList attributes(pango_attr_list_new(), pango_attr_list_unref);
  auto add = [&](PangoAttribute* attribute, size_t start, size_t end) {
    attribute->start_index = static_cast<guint>(start);
    attribute->end_index = static_cast<guint>(end);
    pango_attr_list_insert(attributes.get(), attribute);
  };
  for (const Run& run : runs) {
    const size_t start = text.size();
    for (char c : XmlAllowedText(run.text)) {
      if (c == '\n') {
        // A hard break becomes a line separator, three bytes that the byte indices count; it gives
        // the unwrapped layout a second line, so BreakParagraph declines it and Pango wraps the
        // paragraph.
        text += "\u2028";
      } else {
        text += c;
      }
    }
    const size_t end = text.size();
    const TextStyle& style = run.style;
    if (style.bold) add(pango_attr_weight_new(PANGO_WEIGHT_BOLD), start, end);
    if (style.italic) add(pango_attr_style_new(PANGO_STYLE_ITALIC), start, end);
    if (style.underline) add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
    if (style.strike) add(pango_attr_strikethrough_new(TRUE), start, end);
    if (style.position != VerticalPosition::kBaseline) {
      const bool super = style.position == VerticalPosition::kSuperscript;
      add(pango_attr_baseline_shift_new(super ? PANGO_BASELINE_SHIFT_SUPERSCRIPT
                                              : PANGO_BASELINE_SHIFT_SUBSCRIPT),
          start, end);
      add(pango_attr_font_scale_new(super ? PANGO_FONT_SCALE_SUPERSCRIPT
                                          : PANGO_FONT_SCALE_SUBSCRIPT),
          start, end);
    }
    // Only six hex digits set a colour: "FF8000" gives red 0xFF × 257 = 65535, green 0x80 × 257 =
    // 32896 and blue 0, since × 257 maps 0–255 onto Pango's 0–65535.
    if (style.color.size() == 6) {
      const unsigned long rgb = std::stoul(style.color, nullptr, 16);
      add(pango_attr_foreground_new(static_cast<guint16>(((rgb >> 16) & 0xFF) * 257),
                                    static_cast<guint16>(((rgb >> 8) & 0xFF) * 257),
                                    static_cast<guint16>((rgb & 0xFF) * 257)),
          start, end);
    }
  }
  return {std::move(text), std::move(attributes)};
}

// A line of a paragraph: where it starts across the text block, its height and its baseline from
// its top, in points.
struct SetLine {
  // Either a line of a width-wrapped Pango layout or glyph runs cut by BreakParagraph.
  std::variant<PangoLayoutLine*, GlyphLine> content;
  double x;
  double height;
  double baseline_offset;
};

struct LineHeight {
  double height;
  double baseline_offset;
};

// Converts the iterator's current line from Pango units to points; for example, a y-range of 0 to
// 13440 units is 13440 / 1024 = 13.125 points high.
LineHeight Height(PangoLayoutIter* iter) {
  int top = 0;
  int bottom = 0;
  pango_layout_iter_get_line_yrange(iter, &top, &bottom);
  return {.height = (bottom - top) / double(PANGO_SCALE),
          .baseline_offset = (pango_layout_iter_get_baseline(iter) - top) / double(PANGO_SCALE)};
}

// One SetLine per line of a wrapped layout, with x taken from its logical extents, so alignment
// and the first-line indent are already in it; the line pointers hold only while the layout lives.
std::vector<SetLine> Lines(PangoLayout* layout) {
  std::vector<SetLine> lines;
  LayoutIter iter(pango_layout_get_iter(layout), pango_layout_iter_free);
  do {
    PangoRectangle extent;
    pango_layout_iter_get_line_extents(iter.get(), nullptr, &extent);
    const LineHeight height = Height(iter.get());
    lines.push_back({.content = pango_layout_iter_get_line_readonly(iter.get()),
                     .x = extent.x / double(PANGO_SCALE),
                     .height = height.height,
                     .baseline_offset = height.baseline_offset});
  } while (pango_layout_iter_next_line(iter.get()));
  return lines;
}

// Whether a paragraph may be shaped once and broken by BreakParagraph: left to right, justified
// or flush with its start, its runs drawn without decorations, colours or raised baselines
// (which only Pango's lines draw), and not measured whole for keeping with the next.
bool BreakableOnce(const std::vector<Run>& runs, const TextFormat& format, Direction direction) {
  // Text kept with the next is measured from the last layout's extents in TextOut, which would
  // read as one long line if that layout were unwrapped.
  if (direction != Direction::kLeftToRight || format.keep_with_next) return false;
  if (format.alignment != Alignment::kJustify && format.alignment != Alignment::kStart &&
      format.alignment != Alignment::kDefault) {
    return false;
  }
  return std::all_of(runs.begin(), runs.end(), [](const Run& run) {
    return !run.style.underline && !run.style.strike && run.style.color.empty() &&
           run.style.position == VerticalPosition::kBaseline &&
           run.text.find('\t') == std::string::npos;
  });
}

// Fills pages top to bottom, a new page when the text reaches the foot.
class PageSetter {
 public:
  // No page exists yet: the first StartPage or TextOut opens one.
  PageSetter(PangoContext* context, const std::stop_token& stop) : context_(context), stop_(stop) {}

  void StartPage(bool opening) {
    sequence_.pages.push_back({.opening = opening});
    y_ = kTextTop;
  }

  // Call after StartPage: with no page yet, TextOut starts one and resets y_ to kTextTop, losing
  // this drop.
  void MoveDownTo(double y) { y_ = y; }

  void TextOut(const std::vector<Run>& runs, const TextFormat& format,
               Direction direction = Direction::kLeftToRight, const std::string& marker = "") {
    // The full measure is 432 − 2 × 54 = 324 points; a depth-2 list item, inset 36, gets 288.
    const double width = kTextWidth - format.inset_start - format.inset_end;
    std::vector<SetLine> lines = ParagraphLines(runs, format, direction, width);
    const bool rtl = direction == Direction::kRightToLeft;
    // Right to left, the start inset is on the right, so the left edge moves by the end inset
    // instead.
    const double left = kMarginInside + (rtl ? format.inset_end : format.inset_start);

    // Space before is dropped at the head of a page, so a heading there starts at kTextTop.
    if (!sequence_.pages.empty() && y_ > kTextTop) y_ += format.space_before;
    double needed = 0;
    if (format.keep_with_next) {
      // Text kept with the next is never broken by BreakParagraph: its wrapped layout is the last.
      PangoRectangle logical;
      pango_layout_get_extents(sequence_.layouts.back().get(), nullptr, &logical);
      // A kept paragraph needs its whole height, its space after and 42 points more: a heading 20
      // points high with 6 after needs 68, so at y_ = 530 it reaches 598 > 586 and goes to a new
      // page.
      needed = logical.height / double(PANGO_SCALE) + format.space_after + 3 * 14;
    }
    if (sequence_.pages.empty() || y_ + needed > kTextBottom) StartPage(/*opening=*/false);

    // Once stop is requested, the rest of the paragraph is not placed.
    for (size_t i = 0; i < lines.size() && !stop_.stop_requested(); ++i) {
      SetLine& line = lines[i];
      // No lone first line at a page's foot (orphan) and no lone last line at the next page's
      // head (widow): two lines move over instead.
      const bool orphan = i == 0 && lines.size() >= 2 && y_ + line.height <= kTextBottom &&
                          y_ + line.height + lines[1].height > kTextBottom;
      // Checked only from the third line on, so moving two lines never leaves the first alone; a
      // paragraph needs at least four lines for this case. For example, with 13-point lines at y_
      // = 570, the first line fits (583) but the second would not (596), so both move.
      const bool widow = i >= 2 && i + 2 == lines.size() && y_ + line.height <= kTextBottom &&
                         y_ + line.height + lines[i + 1].height > kTextBottom;
      if (y_ + line.height > kTextBottom || orphan || widow) StartPage(/*opening=*/false);
      // Taken after any page start, so the baseline belongs to the page the line lands on.
      const double baseline = y_ + line.baseline_offset;
      sequence_.pages.back().lines.push_back(
          {.content = std::move(line.content), .x = left + line.x, .baseline = baseline});
      // The marker follows its first line so it lands on that line's page and baseline.
      if (i == 0 && !marker.empty()) MarkerOut(marker, format, rtl, left, width, baseline);
      y_ += line.height;
    }
    // Added even when stopped, so y_ always ends below the paragraph's space.
    y_ += format.space_after;
  }

  // Rvalue-qualified: the setter gives up its sequence and is spent.
  PageSequence Finish(std::string running_head) && {
    sequence_.running_head = std::move(running_head);
    return std::move(sequence_);
  }

 private:
  // The paragraph's lines, from a layout the sequence keeps. Shaped once and broken here where it
  // can be, since Pango's wrapping shapes the text a second time, line by line.
  std::vector<SetLine> ParagraphLines(const std::vector<Run>& runs, const TextFormat& format,
                                      Direction direction, double width) {
    if (BreakableOnce(runs, format, direction)) {
      // Without a width the paragraph is shaped on one line, which BreakParagraph cuts.
      Layout unwrapped = MakeLayout(context_, runs, format, direction, std::nullopt);
      std::optional<std::vector<GlyphLine>> broken = BreakParagraph(
          unwrapped.get(), width, format.indent, format.alignment == Alignment::kJustify);
      if (broken) {
        LayoutIter iter(pango_layout_get_iter(unwrapped.get()), pango_layout_iter_free);
        // Every broken line takes the unwrapped line's height and baseline, since BreakParagraph
        // refuses runs of mixed families.
        const LineHeight height = Height(iter.get());
        std::vector<SetLine> lines;
        for (GlyphLine& line : *broken) {
          // x is read before the line is moved into content.
          const double x = line.x;
          lines.push_back({.content = std::move(line),
                           .x = x,
                           .height = height.height,
                           .baseline_offset = height.baseline_offset});
        }
        // Kept because the glyph lines share this layout's text and fonts.
        sequence_.layouts.push_back(std::move(unwrapped));
        return lines;
      }
    }
    // The fallback, also taken when BreakParagraph declines; a declined unwrapped layout is freed
    // at the end of its block.
    Layout& layout =
        sequence_.layouts.emplace_back(MakeLayout(context_, runs, format, direction, width));
    return Lines(layout.get());
  }

  // A list item's bullet or number, hung before the start edge of its first line.
  void MarkerOut(const std::string& marker, const TextFormat& format, bool rtl, double left,
                 double width, double baseline) {
    // The marker gets its own layout, 18 points wide, kept in the sequence like the paragraph's.
    Layout& layout = sequence_.layouts.emplace_back(MakeLayout(
        context_, {{.text = marker}}, {.size = format.size, .alignment = Alignment::kStart},
        rtl ? Direction::kRightToLeft : Direction::kLeftToRight, kListIndent));
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    const double marker_width = logical.width / double(PANGO_SCALE);
    const double gap = 5;
    // Left to right with left = 72 and a 6-point marker, x = 72 − 5 − 6 = 61; right to left, it
    // starts 5 points past the start edge at left + width.
    const double x = rtl ? left + width + gap : left - gap - marker_width;
    sequence_.pages.back().lines.push_back(
        {.content = pango_layout_get_line_readonly(layout.get(), 0), .x = x, .baseline = baseline});
  }

  PangoContext* context_;
  std::stop_token stop_;
  PageSequence sequence_;
  // The top of the next line on the current page, in points from the page's top.
  double y_ = kTextTop;
};

// A chapter's blocks, which set themselves after what came before in their section.
class ChapterSetter {
 public:
  ChapterSetter(PangoContext* context, const std::stop_token& stop)
      : pages_(context, stop), stop_(stop) {}

  PageSequence Set(const Chapter& chapter) && {
    pages_.StartPage(/*opening=*/true);
    pages_.MoveDownTo(kTextTop + kChapterDrop);
    pages_.TextOut({{.text = chapter.title}},
                   {.size = 18, .bold = true, .alignment = Alignment::kCenter, .space_after = 30});
    for (const Section& section : chapter.sections) {
      if (!section.title.empty()) {
        pages_.TextOut({{.text = section.title}}, {.size = 12.5,
                                                   .italic = true,
                                                   .alignment = Alignment::kCenter,
                                                   .space_before = 14,
                                                   .space_after = 10,
                                                   .keep_with_next = true});
      }
      // Each section starts as after a break, so its first paragraph has no indent, and its list
      // numbers restart.
      after_break_ = true;
      list_counters_.clear();
      for (const Block& block : section.blocks) {
        // Stop is checked between blocks here and between lines in TextOut.
        if (stop_.stop_requested()) break;
        BlockOut(block);
      }
    }
    return std::move(pages_).Finish(chapter.title);
  }

 private:
  void BlockOut(const Block& block) {
    if (block.kind == BlockKind::kSceneBreak) {
      // Three asterisks separated by em spaces.
      pages_.TextOut({{.text = "*\u2003*\u2003*"}},
                     {.alignment = Alignment::kCenter, .space_before = 8, .space_after = 8});
      after_break_ = true;
      return;
    }
    // Body text defaults to justified; headings and list items below reset a default to start.
    TextFormat format{.alignment = block.alignment == Alignment::kDefault ? Alignment::kJustify
                                                                          : block.alignment};
    if (block.kind == BlockKind::kHeading) {
      // Level 1 is 15 points, level 2 is 13, and any other level is 11.5; only level 3 is italic.
      format.size = block.heading_level == 1 ? 15 : block.heading_level == 2 ? 13 : 11.5;
      format.bold = true;
      format.italic = block.heading_level == 3;
      if (block.alignment == Alignment::kDefault) format.alignment = Alignment::kStart;
      format.space_before = 12;
      format.space_after = 6;
      format.keep_with_next = true;
    } else if (block.list) {
      // 18 points per depth: depth 2 insets 36.
      format.inset_start = kListIndent * block.list->depth;
      format.space_after = 2;
      if (block.alignment == Alignment::kDefault) format.alignment = Alignment::kStart;
    } else if (block.quoted) {
      format.inset_start = format.inset_end = kQuoteIndent;
      format.italic = true;
      // A quote right after a heading, list, quote or break takes 4 points before it instead of 8.
      format.space_before = after_break_ ? 4 : 8;
      format.space_after = 8;
    } else if (!after_break_) {
      // Only a paragraph following another plain paragraph gets a first-line indent.
      format.indent = kParagraphIndent;
    }
    std::string marker;
    if (block.list && !block.list->continuation) {
      // Counters are keyed by list, so the first numbered item of a list gets "1."; continuation
      // blocks take no marker and leave the count unchanged.
      marker = block.list->numbered ? std::to_string(++list_counters_[block.list->list]) + "."
                                    : std::string("\u2022");
    }
    pages_.TextOut(block.runs, format, block.direction, marker);
    // The next paragraph follows a heading, quote or list item without an indent; scene breaks set
    // the flag on their own path.
    after_break_ = block.kind == BlockKind::kHeading || block.quoted || block.list.has_value();
  }

  PageSetter pages_;
  std::stop_token stop_;
  bool after_break_ = true;
  std::map<int, int> list_counters_;  // a section's list → the last number given
};

}  // namespace

Layout MakeLayout(PangoContext* context, const std::vector<Run>& runs, const TextFormat& format,
                  Direction direction, std::optional<double> width) {
  // Direction is set on the context before the layout is made, and automatic direction is turned
  // off, so the text's own characters do not choose it.
  pango_context_set_base_dir(
      context, direction == Direction::kRightToLeft ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
  Layout layout(pango_layout_new(context));
  pango_layout_set_auto_dir(layout.get(), FALSE);
  FontDescription font(pango_font_description_from_string(kSerifFamilies));
  // Pango units: 10.5 points is 10.5 × 1024 = 10752.
  pango_font_description_set_size(font.get(), static_cast<gint>(format.size * PANGO_SCALE));
  if (format.bold) pango_font_description_set_weight(font.get(), PANGO_WEIGHT_BOLD);
  if (format.italic) pango_font_description_set_style(font.get(), PANGO_STYLE_ITALIC);
  if (format.small_caps) pango_font_description_set_variant(font.get(), PANGO_VARIANT_SMALL_CAPS);
  pango_layout_set_font_description(layout.get(), font.get());
  // Without a width, Pango does not wrap, leaving one line per paragraph apart from hard breaks.
  if (width) pango_layout_set_width(layout.get(), static_cast<int>(*width * PANGO_SCALE));
  // Breaks inside a word only where the word alone does not fit.
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  pango_layout_set_line_spacing(layout.get(), static_cast<float>(format.line_spacing));
  pango_layout_set_indent(layout.get(), static_cast<int>(format.indent * PANGO_SCALE));
  // Without automatic direction Pango takes left and right literally, so the start side of a
  // right-to-left paragraph is its right.
  const bool rtl = direction == Direction::kRightToLeft;
  const PangoAlignment start = rtl ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
  const PangoAlignment end = rtl ? PANGO_ALIGN_LEFT : PANGO_ALIGN_RIGHT;
  switch (format.alignment) {
    case Alignment::kDefault:
    case Alignment::kStart:
      pango_layout_set_alignment(layout.get(), start);
      break;
    case Alignment::kCenter:
      pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
      break;
    case Alignment::kEnd:
      pango_layout_set_alignment(layout.get(), end);
      break;
    // Justified text keeps start alignment, so its last line sits at the start edge.
    case Alignment::kJustify:
      pango_layout_set_alignment(layout.get(), start);
      pango_layout_set_justify(layout.get(), TRUE);
      break;
  }
  auto [text, attributes] = TextAndAttributes(runs);
  pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
  // The attributes' byte ranges refer to the text just set.
  pango_layout_set_attributes(layout.get(), attributes.get());
  return layout;
}

PageSequence SetTitlePage(PangoContext* context, const TitlePage& title_page, double text_top) {
  // A default stop_token never reports a stop, so the whole page is set.
  PageSetter pages(context, {});
  pages.StartPage(/*opening=*/true);
  pages.MoveDownTo(text_top);
  pages.TextOut({{.text = title_page.title}},
                {.size = 24, .bold = true, .alignment = Alignment::kCenter, .space_after = 14});
  if (!title_page.subtitle.empty()) {
    pages.TextOut({{.text = title_page.subtitle}},
                  {.size = 14, .italic = true, .alignment = Alignment::kCenter, .space_after = 14});
  }
  if (!title_page.author.empty()) {
    pages.TextOut({{.text = title_page.author}},
                  {.size = 13, .alignment = Alignment::kCenter, .space_before = 36});
  }
  return std::move(pages).Finish("");
}

PageSequence SetPartOpening(PangoContext* context, const Part& part) {
  PageSetter pages(context, {});
  pages.StartPage(/*opening=*/true);
  // The part title's top sits at 66 + 180 = 246 points.
  pages.MoveDownTo(kTextTop + 180);
  pages.TextOut({{.text = part.title}},
                {.size = 20, .small_caps = true, .alignment = Alignment::kCenter});
  return std::move(pages).Finish("");
}

PageSequence SetChapter(PangoContext* context, const Chapter& chapter, std::stop_token stop) {
  // The setter is a temporary, as Set consumes it.
  return ChapterSetter(context, stop).Set(chapter);
}

}  // namespace lumeric::documents::pdf
