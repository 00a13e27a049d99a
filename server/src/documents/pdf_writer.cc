#include "documents/pdf_writer.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <map>
#include <memory>

#include "documents/xml_text.h"

namespace lumeric::documents {

namespace {

// A 6 × 9 inch trade page, in points.
constexpr double kPageWidth = 432;
constexpr double kPageHeight = 648;
constexpr double kMarginInside = 54;
constexpr double kTextTop = 66;
constexpr double kTextBottom = kPageHeight - 62;
constexpr double kTextWidth = kPageWidth - 2 * kMarginInside;
constexpr double kHeadBaseline = 40;
constexpr double kFolioBaseline = kPageHeight - 32;
constexpr double kParagraphIndent = 16;
constexpr double kListIndent = 18;
constexpr double kQuoteIndent = 24;
constexpr double kChapterDrop = 110;
// Fontconfig falls back along the list, so Arabic, Hebrew and other scripts find a face.
constexpr const char* kSerifFamilies =
    "Noto Serif, Noto Naskh Arabic, Noto Serif Hebrew, DejaVu Serif";

template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* pointer) const { Free(pointer); }
};
void UnrefObject(void* object) { g_object_unref(object); }
template <typename T>
struct ObjectDeleter {
  void operator()(T* object) const { UnrefObject(object); }
};

using Surface = std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_t, cairo_surface_destroy>>;
using Cairo = std::unique_ptr<cairo_t, Deleter<cairo_t, cairo_destroy>>;
using FontMap = std::unique_ptr<PangoFontMap, ObjectDeleter<PangoFontMap>>;
using Context = std::unique_ptr<PangoContext, ObjectDeleter<PangoContext>>;
using Layout = std::unique_ptr<PangoLayout, ObjectDeleter<PangoLayout>>;
using AttrList = std::unique_ptr<PangoAttrList, Deleter<PangoAttrList, pango_attr_list_unref>>;
using FontDescription = std::unique_ptr<PangoFontDescription,
                                        Deleter<PangoFontDescription, pango_font_description_free>>;

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

struct PngReader {
  std::string_view bytes;
  size_t at = 0;
};

cairo_status_t ReadFromString(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  if (reader->bytes.size() - reader->at < length) return CAIRO_STATUS_READ_ERROR;
  std::copy_n(reader->bytes.data() + reader->at, length, data);
  reader->at += length;
  return CAIRO_STATUS_SUCCESS;
}

// One laid-out line: where it starts across the text block, its height and its baseline from
// its top, in points.
struct PlacedLine {
  PangoLayoutLine* line;  // owned by its layout
  double x;
  double height;
  double baseline_offset;
};

std::vector<PlacedLine> Lines(PangoLayout* layout) {
  std::vector<PlacedLine> lines;
  std::unique_ptr<PangoLayoutIter, Deleter<PangoLayoutIter, pango_layout_iter_free>> iter(
      pango_layout_get_iter(layout));
  do {
    int top = 0;
    int bottom = 0;
    pango_layout_iter_get_line_yrange(iter.get(), &top, &bottom);
    PangoRectangle extent;
    pango_layout_iter_get_line_extents(iter.get(), nullptr, &extent);
    lines.push_back({.line = pango_layout_iter_get_line_readonly(iter.get()),
                     .x = extent.x / double(PANGO_SCALE),
                     .height = (bottom - top) / double(PANGO_SCALE),
                     .baseline_offset =
                         (pango_layout_iter_get_baseline(iter.get()) - top) / double(PANGO_SCALE)});
  } while (pango_layout_iter_next_line(iter.get()));
  return lines;
}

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

// The text of `runs` as Pango takes it (breaks as line separators) and their attributes.
std::pair<std::string, AttrList> TextAndAttributes(const std::vector<Run>& runs) {
  std::string text;
  AttrList attributes(pango_attr_list_new());
  auto add = [&](PangoAttribute* attribute, size_t start, size_t end) {
    attribute->start_index = static_cast<guint>(start);
    attribute->end_index = static_cast<guint>(end);
    pango_attr_list_insert(attributes.get(), attribute);
  };
  for (const Run& run : runs) {
    const size_t start = text.size();
    for (char c : XmlAllowedText(run.text)) {
      if (c == '\n') {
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

class BookPages {
 public:
  BookPages(std::string* out, std::string book_title)
      : surface_(cairo_pdf_surface_create_for_stream(AppendToString, out, kPageWidth, kPageHeight)),
        cairo_(cairo_create(surface_.get())),
        font_map_(pango_cairo_font_map_new()),
        context_(pango_font_map_create_context(font_map_.get())),
        book_title_(std::move(book_title)) {
    pango_cairo_update_context(cairo_.get(), context_.get());
    // Cairo's PDF user space is in points; Pango would otherwise scale sizes to 96 dpi.
    pango_cairo_context_set_resolution(context_.get(), 72);
  }

  Status Write(const Document& document) && {
    TitlePageOut(document.title_page);
    for (const Chapter& chapter : document.chapters_outside_parts) ChapterOut(chapter);
    for (const Part& part : document.parts) {
      PartOut(part);
      for (const Chapter& chapter : part.chapters) ChapterOut(chapter);
    }
    FinishPage();
    cairo_surface_finish(surface_.get());
    if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) {
      return {StatusCode::kInternal, "the PDF could not be written"};
    }
    return Status::Ok();
  }

 private:
  void TitlePageOut(const TitlePage& title_page) {
    StartPage(/*opening=*/true);
    y_ = kTextTop;
    if (title_page.cover) CoverOut(*title_page.cover);
    y_ = std::max(y_, kTextTop + 150);
    TextOut({{.text = title_page.title}},
            {.size = 24, .bold = true, .alignment = Alignment::kCenter, .space_after = 14});
    if (!title_page.subtitle.empty()) {
      TextOut({{.text = title_page.subtitle}},
              {.size = 14, .italic = true, .alignment = Alignment::kCenter, .space_after = 14});
    }
    if (!title_page.author.empty()) {
      TextOut({{.text = title_page.author}},
              {.size = 13, .alignment = Alignment::kCenter, .space_before = 36});
    }
  }

  void CoverOut(const Image& cover) {
    PngReader reader{.bytes = cover.png};
    Surface image(cairo_image_surface_create_from_png_stream(ReadFromString, &reader));
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return;
    const double width = cairo_image_surface_get_width(image.get());
    const double height = cairo_image_surface_get_height(image.get());
    if (width <= 0 || height <= 0) return;
    const double scale = std::min({1.0, kTextWidth / width, 300 / height});
    cairo_save(cairo_.get());
    cairo_translate(cairo_.get(), (kPageWidth - width * scale) / 2, y_);
    cairo_scale(cairo_.get(), scale, scale);
    cairo_set_source_surface(cairo_.get(), image.get(), 0, 0);
    cairo_paint(cairo_.get());
    cairo_restore(cairo_.get());
    y_ += height * scale + 24;
  }

  void PartOut(const Part& part) {
    StartPage(/*opening=*/true);
    y_ = kTextTop + 180;
    TextOut({{.text = part.title}},
            {.size = 20, .small_caps = true, .alignment = Alignment::kCenter});
  }

  void ChapterOut(const Chapter& chapter) {
    chapter_title_ = chapter.title;
    StartPage(/*opening=*/true);
    y_ = kTextTop + kChapterDrop;
    TextOut({{.text = chapter.title}},
            {.size = 18, .bold = true, .alignment = Alignment::kCenter, .space_after = 30});
    for (const Section& section : chapter.sections) {
      if (!section.title.empty()) {
        TextOut({{.text = section.title}}, {.size = 12.5,
                                            .italic = true,
                                            .alignment = Alignment::kCenter,
                                            .space_before = 14,
                                            .space_after = 10,
                                            .keep_with_next = true});
      }
      after_break_ = true;
      list_counters_.clear();
      for (const Block& block : section.blocks) BlockOut(block);
    }
  }

  void BlockOut(const Block& block) {
    if (block.kind == BlockKind::kSceneBreak) {
      TextOut({{.text = "*\u2003*\u2003*"}},
              {.alignment = Alignment::kCenter, .space_before = 8, .space_after = 8});
      after_break_ = true;
      return;
    }
    TextFormat format{.alignment = block.alignment == Alignment::kDefault ? Alignment::kJustify
                                                                          : block.alignment};
    if (block.kind == BlockKind::kHeading) {
      format.size = block.heading_level == 1 ? 15 : block.heading_level == 2 ? 13 : 11.5;
      format.bold = true;
      format.italic = block.heading_level == 3;
      if (block.alignment == Alignment::kDefault) format.alignment = Alignment::kStart;
      format.space_before = 12;
      format.space_after = 6;
      format.keep_with_next = true;
    } else if (block.list) {
      format.inset_start = kListIndent * block.list->depth;
      format.space_after = 2;
      if (block.alignment == Alignment::kDefault) format.alignment = Alignment::kStart;
    } else if (block.quoted) {
      format.inset_start = format.inset_end = kQuoteIndent;
      format.italic = true;
      format.space_before = after_break_ ? 4 : 8;
      format.space_after = 8;
    } else if (!after_break_) {
      format.indent = kParagraphIndent;
    }
    std::string marker;
    if (block.list && !block.list->continuation) {
      marker = block.list->numbered ? std::to_string(++list_counters_[block.list->list]) + "."
                                    : std::string("\u2022");
    }
    TextOut(block.runs, format, block.direction, marker);
    after_break_ = block.kind == BlockKind::kHeading || block.quoted || block.list.has_value();
  }

  Layout MakeLayout(const std::vector<Run>& runs, const TextFormat& format, Direction direction,
                    double width) {
    pango_context_set_base_dir(context_.get(), direction == Direction::kRightToLeft
                                                   ? PANGO_DIRECTION_RTL
                                                   : PANGO_DIRECTION_LTR);
    Layout layout(pango_layout_new(context_.get()));
    pango_layout_set_auto_dir(layout.get(), FALSE);
    FontDescription font(pango_font_description_from_string(kSerifFamilies));
    pango_font_description_set_size(font.get(), static_cast<gint>(format.size * PANGO_SCALE));
    if (format.bold) pango_font_description_set_weight(font.get(), PANGO_WEIGHT_BOLD);
    if (format.italic) pango_font_description_set_style(font.get(), PANGO_STYLE_ITALIC);
    if (format.small_caps) pango_font_description_set_variant(font.get(), PANGO_VARIANT_SMALL_CAPS);
    pango_layout_set_font_description(layout.get(), font.get());
    pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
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
      case Alignment::kJustify:
        pango_layout_set_alignment(layout.get(), start);
        pango_layout_set_justify(layout.get(), TRUE);
        break;
    }
    auto [text, attributes] = TextAndAttributes(runs);
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    pango_layout_set_attributes(layout.get(), attributes.get());
    return layout;
  }

  void TextOut(const std::vector<Run>& runs, const TextFormat& format,
               Direction direction = Direction::kLeftToRight, const std::string& marker = "") {
    const double width = kTextWidth - format.inset_start - format.inset_end;
    Layout layout = MakeLayout(runs, format, direction, width);
    const bool rtl = direction == Direction::kRightToLeft;
    const double left = kMarginInside + (rtl ? format.inset_end : format.inset_start);

    if (page_open_ && y_ > kTextTop) y_ += format.space_before;
    double needed = 0;
    if (format.keep_with_next) {
      PangoRectangle logical;
      pango_layout_get_extents(layout.get(), nullptr, &logical);
      needed = logical.height / double(PANGO_SCALE) + format.space_after + 3 * 14;
    }
    if (!page_open_ || y_ + needed > kTextBottom) ContinuePage();

    std::vector<PlacedLine> lines = Lines(layout.get());
    for (size_t i = 0; i < lines.size(); ++i) {
      const PlacedLine& line = lines[i];
      // No lone first line at a page's foot (orphan) and no lone last line at the next page's
      // head (widow): two lines move over instead.
      const bool orphan = i == 0 && lines.size() >= 2 && y_ + line.height <= kTextBottom &&
                          y_ + line.height + lines[1].height > kTextBottom;
      const bool widow = i >= 2 && i + 2 == lines.size() && y_ + line.height <= kTextBottom &&
                         y_ + line.height + lines[i + 1].height > kTextBottom;
      if (y_ + line.height > kTextBottom || orphan || widow) ContinuePage();
      const double baseline = y_ + line.baseline_offset;
      cairo_move_to(cairo_.get(), left + line.x, baseline);
      pango_cairo_show_layout_line(cairo_.get(), line.line);
      if (i == 0 && !marker.empty()) MarkerOut(marker, format, rtl, left, width, baseline);
      y_ += line.height;
    }
    y_ += format.space_after;
  }

  // A list item's bullet or number, hung before the start edge of its first line.
  void MarkerOut(const std::string& marker, const TextFormat& format, bool rtl, double left,
                 double width, double baseline) {
    Layout layout =
        MakeLayout({{.text = marker}}, {.size = format.size, .alignment = Alignment::kStart},
                   rtl ? Direction::kRightToLeft : Direction::kLeftToRight, kListIndent);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    const double marker_width = logical.width / double(PANGO_SCALE);
    const double gap = 5;
    const double x = rtl ? left + width + gap : left - gap - marker_width;
    cairo_move_to(cairo_.get(), x, baseline);
    pango_cairo_show_layout_line(cairo_.get(), pango_layout_get_line_readonly(layout.get(), 0));
  }

  void StartPage(bool opening) {
    FinishPage();
    page_open_ = true;
    opening_ = opening;
    ++page_number_;
    y_ = kTextTop;
  }

  void ContinuePage() { StartPage(/*opening=*/false); }

  // Running head (book title on left-hand pages, chapter on right-hand ones) and folio, then the
  // page is shipped.
  void FinishPage() {
    if (!page_open_) return;
    const bool title_page = page_number_ == 1;
    if (!opening_) {
      const std::string& head = page_number_ % 2 == 0 ? book_title_ : chapter_title_;
      DecorationOut(head, kHeadBaseline, /*italic=*/true);
    }
    if (!title_page) DecorationOut(std::to_string(page_number_), kFolioBaseline, false);
    cairo_show_page(cairo_.get());
    page_open_ = false;
  }

  void DecorationOut(const std::string& text, double baseline, bool italic) {
    Layout layout = MakeLayout({{.text = text}},
                               {.size = 8.5, .italic = italic, .alignment = Alignment::kCenter},
                               Direction::kLeftToRight, kTextWidth);
    pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
    if (line == nullptr) return;
    // A line's own extents start at 0; the centring offset is the layout's.
    PangoRectangle layout_extent;
    pango_layout_get_extents(layout.get(), nullptr, &layout_extent);
    cairo_move_to(cairo_.get(), kMarginInside + layout_extent.x / double(PANGO_SCALE), baseline);
    pango_cairo_show_layout_line(cairo_.get(), line);
  }

  Surface surface_;
  Cairo cairo_;
  FontMap font_map_;
  Context context_;
  std::string book_title_;
  std::string chapter_title_;
  int page_number_ = 0;
  bool page_open_ = false;
  bool opening_ = false;
  bool after_break_ = true;
  double y_ = kTextTop;
  std::map<int, int> list_counters_;  // a section's list → the last number given
};

}  // namespace

Result<std::string> WritePdf(const Document& document) {
  std::string pdf;
  Status written = BookPages(&pdf, document.title_page.title).Write(document);
  if (!written.ok()) return written;
  return pdf;
}

}  // namespace lumeric::documents
