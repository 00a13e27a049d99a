#include "documents/pdf_writer.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <variant>

#include "documents/hyphenation.h"
#include "documents/parallel_chapters.h"
#include "documents/pdf_page_layout.h"

namespace lumeric::documents {
namespace pdf {
namespace {

constexpr double kHeadBaseline = 40;
constexpr double kFolioBaseline = kPageHeight - 32;

using Surface = std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_t, cairo_surface_destroy>>;
using Cairo = std::unique_ptr<cairo_t, Deleter<cairo_t, cairo_destroy>>;
using FontMap = std::unique_ptr<PangoFontMap, ObjectUnref>;
using Context = std::unique_ptr<PangoContext, ObjectUnref>;
using Font = std::unique_ptr<PangoFont, ObjectUnref>;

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

// The cover scaled to fit above the title: the image and its scale, when it decodes.
struct Cover {
  Surface image;
  double scale;
};

std::optional<Cover> DecodeCover(const Image& image) {
  PngReader reader{.bytes = image.png};
  Surface surface(cairo_image_surface_create_from_png_stream(ReadFromString, &reader));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  const double width = cairo_image_surface_get_width(surface.get());
  const double height = cairo_image_surface_get_height(surface.get());
  if (width <= 0 || height <= 0) return std::nullopt;
  return Cover{.image = std::move(surface),
               .scale = std::min({1.0, kTextWidth / width, 300 / height})};
}

// One Pango context per thread that sets pages, all with the PDF surface's font options and
// resolution, so every thread measures text alike.
class Contexts {
 public:
  explicit Contexts(cairo_t* cairo) : cairo_(cairo) {}

  PangoContext* Add() {
    FontMap& font_map = font_maps_.emplace_back(pango_cairo_font_map_new());
    PangoContext* context =
        contexts_.emplace_back(pango_font_map_create_context(font_map.get())).get();
    pango_cairo_update_context(cairo_, context);
    // Cairo's PDF user space is in points; Pango would otherwise scale sizes to 96 dpi.
    pango_cairo_context_set_resolution(context, 72);
    // Pango rounds glyph positions to device pixels, which at 72 dpi are whole points: letters
    // would sit up to half a point off their advances, each glyph then needing its own offset
    // in the content stream. A PDF has no pixels to snap to.
    pango_context_set_round_glyph_positions(context, FALSE);
    return context;
  }

 private:
  cairo_t* cairo_;
  std::vector<FontMap> font_maps_;
  std::vector<Context> contexts_;
};

class BookPages {
 public:
  BookPages(std::string* out, std::string book_title, std::stop_token stop)
      : surface_(cairo_pdf_surface_create_for_stream(AppendToString, out, kPageWidth, kPageHeight)),
        cairo_(cairo_create(surface_.get())),
        contexts_(cairo_.get()),
        context_(contexts_.Add()),
        font_map_(pango_context_get_font_map(context_)),
        book_title_(std::move(book_title)),
        stop_(stop) {}

  Status Write(const Document& document) && {
    TitlePageOut(document.title_page);
    std::vector<const Chapter*> chapters;
    for (const Part& part : document.parts) {
      for (const Chapter& chapter : part.chapters) chapters.push_back(&chapter);
    }
    for (const Chapter& chapter : document.chapters_after_parts) chapters.push_back(&chapter);
    // This thread draws and sets chapters too, so one worker fewer than there are cores.
    const size_t workers =
        std::min<size_t>(chapters.size(), std::max(1u, std::thread::hardware_concurrency()) - 1);
    std::vector<PangoContext*> worker_contexts;
    for (size_t i = 0; i < workers; ++i) worker_contexts.push_back(contexts_.Add());
    {
      ParallelChapters set_chapters(chapters, worker_contexts, stop_);
      size_t next_chapter = 0;
      auto chapters_out = [&](size_t count) {
        for (size_t end = next_chapter + count; next_chapter < end; ++next_chapter) {
          if (stop_.stop_requested()) return;
          PagesOut(set_chapters.Take(next_chapter, context_));
        }
      };
      for (const Part& part : document.parts) {
        PagesOut(SetPartOpening(context_, part));
        chapters_out(part.chapters.size());
      }
      chapters_out(document.chapters_after_parts.size());
    }
    // Worker fonts are released only once their threads are done with their font maps.
    adopted_fonts_.clear();
    if (stop_.stop_requested()) return {StatusCode::kUnavailable, "the PDF was cancelled"};
    cairo_surface_finish(surface_.get());
    if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) {
      return {StatusCode::kInternal, "the PDF could not be written"};
    }
    return Status::Ok();
  }

 private:
  void TitlePageOut(const TitlePage& title_page) {
    std::optional<Cover> cover;
    if (title_page.cover) cover = DecodeCover(*title_page.cover);
    double text_top = kTextTop + 150;
    if (cover) {
      const double width = cairo_image_surface_get_width(cover->image.get());
      const double height = cairo_image_surface_get_height(cover->image.get());
      cairo_save(cairo_.get());
      cairo_translate(cairo_.get(), (kPageWidth - width * cover->scale) / 2, kTextTop);
      cairo_scale(cairo_.get(), cover->scale, cover->scale);
      cairo_set_source_surface(cairo_.get(), cover->image.get(), 0, 0);
      cairo_paint(cairo_.get());
      cairo_restore(cairo_.get());
      text_top = std::max(text_top, kTextTop + height * cover->scale + 24);
    }
    PagesOut(SetTitlePage(context_, title_page, text_top));
  }

  void PagesOut(const PageSequence& sequence) {
    for (const Page& page : sequence.pages) {
      if (stop_.stop_requested()) return;
      ++page_number_;
      for (const PlacedLine& placed : page.lines) LineOut(placed);
      // Running head (book title on left-hand pages, chapter on right-hand ones) and folio.
      if (!page.opening) {
        DecorationOut(page_number_ % 2 == 0 ? book_title_ : sequence.running_head, kHeadBaseline,
                      /*italic=*/true);
      }
      if (page_number_ > 1) DecorationOut(std::to_string(page_number_), kFolioBaseline, false);
      cairo_show_page(cairo_.get());
    }
  }

  void LineOut(const PlacedLine& placed) {
    if (PangoLayoutLine* const* line = std::get_if<PangoLayoutLine*>(&placed.content)) {
      for (GSList* run = (*line)->runs; run != nullptr; run = run->next) {
        AdoptFont(static_cast<PangoGlyphItem*>(run->data)->item->analysis);
      }
      cairo_move_to(cairo_.get(), placed.x, placed.baseline);
      pango_cairo_show_layout_line(cairo_.get(), *line);
      return;
    }
    const GlyphLine& line = std::get<GlyphLine>(placed.content);
    double x = placed.x;
    for (const GlyphItem& run : line.runs) {
      AdoptFont(run->item->analysis);
      cairo_move_to(cairo_.get(), x, placed.baseline);
      pango_cairo_show_glyph_item(cairo_.get(), line.text, run.get());
      x += pango_glyph_string_get_width(run->glyphs) / double(PANGO_SCALE);
    }
  }

  // A run set on a worker thread holds that thread's font; drawn with this thread's font of the
  // same face and size instead, each face is embedded and subset once.
  void AdoptFont(PangoAnalysis& analysis) {
    if (pango_font_get_font_map(analysis.font) == font_map_) return;
    auto [adopted, added] = adopted_fonts_.try_emplace(analysis.font);
    if (added) {
      adopted->second.worker.reset(PANGO_FONT(g_object_ref(analysis.font)));
      FontDescription description(pango_font_describe(analysis.font));
      adopted->second.own.reset(pango_font_map_load_font(font_map_, context_, description.get()));
    }
    // Without a font of its own for it, the run keeps the worker's (its face embedded twice).
    if (!adopted->second.own) return;
    g_object_unref(analysis.font);
    analysis.font = PANGO_FONT(g_object_ref(adopted->second.own.get()));
  }

  void DecorationOut(const std::string& text, double baseline, bool italic) {
    Layout layout = MakeLayout(context_, {{.text = text}},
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

  struct AdoptedFont {
    Font worker;  // held so that it is never released on this thread while its thread runs
    Font own;
  };

  Surface surface_;
  Cairo cairo_;
  Contexts contexts_;
  PangoContext* context_;   // this thread's, owned by contexts_
  PangoFontMap* font_map_;  // context_'s
  std::string book_title_;
  std::stop_token stop_;
  int page_number_ = 0;
  std::map<PangoFont*, AdoptedFont> adopted_fonts_;  // by the worker's font
};

}  // namespace
}  // namespace pdf

Result<std::string> WritePdf(const Document& document, std::stop_token stop) {
  std::string pdf;
  Status written =
      pdf::BookPages(&pdf, document.title_page.title, stop).Write(Hyphenated(document));
  if (!written.ok()) return written;
  return pdf;
}

}  // namespace lumeric::documents
