#include "print/escp_pdf.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace zk::escp {

namespace {

// The 66 lines centred on the sheet.
constexpr double topMargin = (pageHeight - sheetLines * lineHeight) / 2;
constexpr double baselineOffset = 9.5;

bool blank(uint8_t ch) { return ch == ' ' || ch == 0xFF; }

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

void check(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(cairo_status_to_string(status));
}

class Painter {
 public:
  explicit Painter(cairo_t* cr) : cr_(cr) {
    regular_ = face(CAIRO_FONT_WEIGHT_NORMAL);
    bold_ = face(CAIRO_FONT_WEIGHT_BOLD);
  }
  ~Painter() {
    cairo_scaled_font_destroy(regular_);
    cairo_scaled_font_destroy(bold_);
  }
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  void page(const Page& p) {
    for (std::size_t row = 0; row < p.lines.size(); ++row) {
      const auto& cells = p.lines[row];
      std::size_t start = 0;
      while (start < cells.size()) {
        // A run of cells in one weight, from a glyph to the last glyph.
        while (start < cells.size() && blank(cells[start].ch)) ++start;
        if (start >= cells.size()) break;
        bool bold = cells[start].bold;
        std::size_t end = start, last = start;
        while (end < cells.size() && (blank(cells[end].ch) || cells[end].bold == bold)) {
          if (!blank(cells[end].ch)) last = end;
          ++end;
        }
        run(cells, start, last + 1, row, bold);
        start = last + 1;
      }
    }
    drawHeld();
  }

 private:
  // The font file itself, so that no font matching can pick another face;
  // the name through fontconfig when the file is not there.
  static cairo_font_face_t* fontFace(cairo_font_weight_t weight) {
    const char* file = weight == CAIRO_FONT_WEIGHT_BOLD ? "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"
                                                        : "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    if (::access(file, R_OK) == 0) {
      if (FcPattern* pattern = FcPatternCreate()) {
        FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file));
        FcPatternAddInteger(pattern, FC_INDEX, 0);
        cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
        FcPatternDestroy(pattern);
        if (cairo_font_face_status(face) == CAIRO_STATUS_SUCCESS) return face;
        cairo_font_face_destroy(face);
      }
    }
    return cairo_toy_font_face_create("DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, weight);
  }

  cairo_scaled_font_t* face(cairo_font_weight_t weight) {
    cairo_font_face_t* fontface = fontFace(weight);
    cairo_set_font_face(cr_, fontface);
    cairo_font_face_destroy(fontface);  // the context holds it now
    // The font size that makes one glyph advance exactly one column.
    cairo_set_font_size(cr_, 10.0);
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, "0", &ext);
    double size = ext.x_advance > 0 ? 10.0 * columnWidth / ext.x_advance : 10.0;
    cairo_set_font_size(cr_, size);
    auto* font = cairo_scaled_font_reference(cairo_get_scaled_font(cr_));
    check(cairo_scaled_font_status(font));
    return font;
  }

  static void appendChar(std::string& utf8, uint8_t ch) {
    cp437::appendUtf8(utf8, blank(ch) ? U' ' : cp437::glyphs[ch]);
  }

  // The one glyph of a character in a font, looked up by cairo once; -1 when
  // the character does not make exactly one glyph.
  long glyphOf(bool bold, uint8_t ch) {
    long& known = (bold ? boldGlyphs_ : regularGlyphs_)[ch];
    if (known != unknownGlyph) return known;
    std::string utf8;
    appendChar(utf8, ch);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    known = cairo_scaled_font_text_to_glyphs(bold ? bold_ : regular_, 0, 0, utf8.data(), static_cast<int>(utf8.size()),
                                             &glyphs, &count, nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
                    count == 1
                ? static_cast<long>(glyphs[0].index)
                : -1;
    cairo_glyph_free(glyphs);
    return known;
  }

  // Every character in its column as its glyph, with one cluster per
  // character (what cairo's own lookup gives, without looking up each
  // time), held with the runs before it. False, and nothing held, when a
  // character has no single glyph.
  bool holdKnownGlyphs(const std::vector<Cell>& cells, std::size_t from, std::size_t to, double x, double y,
                       bool bold) {
    const std::size_t bytes = utf8_.size(), glyphs = glyphs_.size();
    for (std::size_t k = from; k < to; ++k) {
      const long glyph = glyphOf(bold, cells[k].ch);
      if (glyph < 0) {
        utf8_.resize(bytes);
        glyphs_.resize(glyphs);
        clusters_.resize(glyphs);
        return false;
      }
      const std::size_t before = utf8_.size();
      appendChar(utf8_, cells[k].ch);
      glyphs_.push_back({static_cast<unsigned long>(glyph), x + static_cast<int>(k - from) * columnWidth, y});
      clusters_.push_back({static_cast<int>(utf8_.size() - before), 1});
    }
    return true;
  }

  // The runs held, in one call: cairo's cost goes by call more than by glyph.
  void drawHeld() {
    if (glyphs_.empty()) return;
    cairo_set_scaled_font(cr_, heldBold_ ? bold_ : regular_);
    cairo_show_text_glyphs(cr_, utf8_.data(), static_cast<int>(utf8_.size()), glyphs_.data(),
                           static_cast<int>(glyphs_.size()), clusters_.data(), static_cast<int>(clusters_.size()),
                           cairo_text_cluster_flags_t{});
    utf8_.clear();
    glyphs_.clear();
    clusters_.clear();
  }

  // Runs in the same weight follow each other in one call, also from line
  // to line, so that the text keeps its order.
  void run(const std::vector<Cell>& cells, std::size_t from, std::size_t to, std::size_t row, bool bold) {
    if (bold != heldBold_) drawHeld();
    heldBold_ = bold;
    double x = sideMargin + static_cast<double>(from) * columnWidth;
    double y = topMargin + static_cast<double>(row) * lineHeight + baselineOffset;
    if (holdKnownGlyphs(cells, from, to, x, y, bold)) return;
    drawHeld();
    auto* font = bold ? bold_ : regular_;
    cairo_set_scaled_font(cr_, font);

    std::string utf8;
    for (std::size_t k = from; k < to; ++k) appendChar(utf8, cells[k].ch);

    cairo_glyph_t* glyphs = nullptr;
    int glyphCount = 0;
    cairo_text_cluster_t* clusters = nullptr;
    int clusterCount = 0;
    cairo_text_cluster_flags_t flags{};
    auto status = cairo_scaled_font_text_to_glyphs(font, x, y, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
                                                   &glyphCount, &clusters, &clusterCount, &flags);
    if (status != CAIRO_STATUS_SUCCESS) {
      cairo_move_to(cr_, x, y);
      cairo_show_text(cr_, utf8.c_str());
      return;
    }
    // Every character sits in its column, whatever advance a glyph has.
    if (static_cast<std::size_t>(glyphCount) == to - from) {
      for (int g = 0; g < glyphCount; ++g) glyphs[g].x = x + g * columnWidth;
    }
    cairo_show_text_glyphs(cr_, utf8.data(), static_cast<int>(utf8.size()), glyphs, glyphCount, clusters, clusterCount,
                           flags);
    cairo_glyph_free(glyphs);
    cairo_text_cluster_free(clusters);
  }

  static constexpr long unknownGlyph = -2;
  cairo_t* cr_;
  cairo_scaled_font_t* regular_ = nullptr;
  cairo_scaled_font_t* bold_ = nullptr;
  std::array<long, 256> regularGlyphs_ = filledWith(unknownGlyph), boldGlyphs_ = filledWith(unknownGlyph);
  // The runs held for one call.
  bool heldBold_ = false;
  std::string utf8_;
  std::vector<cairo_glyph_t> glyphs_;
  std::vector<cairo_text_cluster_t> clusters_;

  static std::array<long, 256> filledWith(long value) {
    std::array<long, 256> a;
    a.fill(value);
    return a;
  }
};

}  // namespace

struct PdfWriter::Document {
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface;
  std::unique_ptr<cairo_t, ContextDeleter> cr;
  std::unique_ptr<Painter> painter;
};

PdfWriter::PdfWriter(std::function<void(std::string_view)> out) : out_(std::move(out)) {}

PdfWriter::~PdfWriter() {
  if (!doc_) return;
  // Broken off: cairo must not write any more.
  doc_->painter.reset();
  doc_->cr.reset();
  out_ = nullptr;
  doc_->surface.reset();
}

void PdfWriter::begin() {
  // Cairo writes through a plain function: what the output throws is kept
  // and raised once cairo has returned.
  auto write = [](void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<PdfWriter*>(closure);
    if (self->failure_ || !self->out_) return CAIRO_STATUS_WRITE_ERROR;
    try {
      self->held_.append(reinterpret_cast<const char*>(data), length);
      if (self->held_.size() >= outputBlock) self->flush();
    } catch (...) {
      self->failure_ = std::current_exception();
      return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
  };
  held_.reserve(2 * outputBlock);
  doc_ = std::make_unique<Document>();
  doc_->surface.reset(cairo_pdf_surface_create_for_stream(write, this, pageWidth, pageHeight));
  check();
  cairo_pdf_surface_set_metadata(doc_->surface.get(), CAIRO_PDF_METADATA_CREATOR, "Zirkano");
  doc_->cr.reset(cairo_create(doc_->surface.get()));
  check();
  doc_->painter = std::make_unique<Painter>(doc_->cr.get());
}

void PdfWriter::check() {
  if (failure_) std::rethrow_exception(failure_);
  if (doc_->cr) {
    auto status = cairo_status(doc_->cr.get());
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(cairo_status_to_string(status));
  }
  auto status = cairo_surface_status(doc_->surface.get());
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(cairo_status_to_string(status));
}

void PdfWriter::page(const Page& p) {
  if (!doc_) begin();
  cairo_set_source_rgb(doc_->cr.get(), 0, 0, 0);
  doc_->painter->page(p);
  cairo_show_page(doc_->cr.get());
  ++pages_;
  check();
}

void PdfWriter::finish() {
  if (!doc_) return;
  doc_->painter.reset();
  check();
  doc_->cr.reset();
  cairo_surface_finish(doc_->surface.get());
  check();
  flush();
}

void PdfWriter::flush() {
  if (held_.empty()) return;
  out_(held_);
  held_.clear();
}

std::string renderPdf(std::string_view bytes) {
  std::string pdf;
  PdfWriter writer([&](std::string_view data) { pdf.append(data); });
  Layouter layouter([&](Page&& p) { writer.page(p); });
  layouter.feed(bytes);
  layouter.finish();
  writer.finish();
  return pdf;
}

}  // namespace zk::escp
