#include "platform/escp_pdf.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/cp437.h"
#include "platform/files.h"

namespace zk::escp {

namespace {

// The 66 lines centred on the sheet.
constexpr double topMargin = (pageHeight - pageLines * lineHeight) / 2;
constexpr double baselineOffset = 9.5;

bool blank(uint8_t ch) { return ch == ' ' || ch == 0xFF; }

class Layouter {
 public:
  void run(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      auto b = static_cast<uint8_t>(bytes[i++]);
      switch (b) {
        case 13: col_ = 0; break;
        case 10: linefeed(); break;
        case 12: formfeed(); break;
        case 9: col_ = std::min(pageColumns, (col_ / 8 + 1) * 8); break;
        case 27: i = escape(bytes, i); break;
        default:
          if (b >= 32) glyph(b);
          break;
      }
    }
    if (printed_) pages_.push_back(std::move(page_));
  }

  std::vector<Page> take() { return std::move(pages_); }

 private:
  void linefeed() {
    // Blank lines on a sheet we ran over onto still leave it unused, so a
    // form feed after them ejects nothing.
    col_ = 0;
    if (++line_ >= pageLines) newpage();
  }

  void formfeed() {
    // Right after running over onto a fresh sheet there is nothing to eject.
    if (!continued_ || printed_) pages_.push_back(std::move(page_));
    continued_ = false;
    page_ = Page{};
    printed_ = false;
    line_ = 0;
    col_ = 0;
  }

  // Continuous paper: the sheet is full, printing goes on on the next one.
  void newpage() {
    if (printed_) pages_.push_back(std::move(page_));
    page_ = Page{};
    printed_ = false;
    line_ = 0;
    col_ = 0;
    continued_ = true;
  }

  void glyph(uint8_t b) {
    if (col_ >= pageColumns) linefeed();  // the printer wraps a full line
    if (!blank(b)) {
      auto& lines = page_.lines;
      if (lines.size() <= static_cast<std::size_t>(line_)) lines.resize(static_cast<std::size_t>(line_) + 1);
      auto& cells = lines[static_cast<std::size_t>(line_)];
      if (cells.size() <= static_cast<std::size_t>(col_)) cells.resize(static_cast<std::size_t>(col_) + 1);
      // Paper keeps what was printed; a later glyph on the same spot wins.
      cells[static_cast<std::size_t>(col_)] = Cell{b, emphasised_ || doubleStrike_};
      printed_ = true;
      continued_ = false;
    }
    ++col_;
  }

  // Handles the command after ESC at i; returns the index after it, never
  // beyond the end of the bytes.
  std::size_t escape(std::string_view bytes, std::size_t i) {
    auto n = bytes.size();
    if (i >= n) return n;
    auto at = [&](std::size_t k) { return k < n ? static_cast<uint8_t>(bytes[k]) : 0; };
    auto skip = [&](std::size_t count) { return std::min(n, i + count); };
    char c = bytes[i++];
    switch (c) {
      case 'E': emphasised_ = true; return i;
      case 'F': emphasised_ = false; return i;
      case 'G': doubleStrike_ = true; return i;
      case 'H': doubleStrike_ = false; return i;
      case '@': emphasised_ = doubleStrike_ = false; return i;
      // Commands with one parameter byte.
      case '!':
      case '-':
      case 'W':
      case 'x':
      case 'l':
      case 'Q':
      case 'J':
      case 'j':
      case 'S':
      case 'p':
      case 'w':
      case 'k':
      case 'a':
      case 'U':
      case 'R':
      case 't':
      case 'A':
      case '3':
      case '+':
      case 'N':
      case 'r':
      case 'I':
      case 'q':
      case 'c': return skip(1);
      case 'C':  // page length in lines, or ESC C NUL n in inches
        return at(i) == 0 ? skip(2) : skip(1);
      case 'D':
      case 'B': {  // tab stops, ended by NUL
        std::size_t k = i;
        while (k < n && k - i < 64 && bytes[k] != 0) ++k;
        return std::min(n, k + 1);
      }
      case 'K':
      case 'L':
      case 'Y':
      case 'Z': {  // bit images: nL nH, then the columns
        std::size_t count = at(i) + 256u * at(i + 1);
        return skip(2 + count);
      }
      case '*': {
        uint8_t m = at(i);
        std::size_t per = m >= 71 ? 6 : m >= 32 ? 3 : 1;
        std::size_t count = (at(i + 1) + 256u * at(i + 2)) * per;
        return skip(3 + count);
      }
      default: return i;
    }
  }

  std::vector<Page> pages_;
  Page page_;
  bool printed_ = false;
  bool continued_ = false;  // on a sheet begun by running over the last one
  int line_ = 0;
  int col_ = 0;
  bool emphasised_ = false;
  bool doubleStrike_ = false;
};

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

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

  void run(const std::vector<Cell>& cells, std::size_t from, std::size_t to, std::size_t row, bool bold) {
    std::string utf8;
    for (std::size_t k = from; k < to; ++k) {
      auto ch = cells[k].ch;
      cp437::appendUtf8(utf8, blank(ch) ? U' ' : cp437::glyphs[ch]);
    }
    auto* font = bold ? bold_ : regular_;
    cairo_set_scaled_font(cr_, font);
    double x = sideMargin + static_cast<double>(from) * columnWidth;
    double y = topMargin + static_cast<double>(row) * lineHeight + baselineOffset;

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

  cairo_t* cr_;
  cairo_scaled_font_t* regular_ = nullptr;
  cairo_scaled_font_t* bold_ = nullptr;
};

}  // namespace

std::vector<Page> layout(std::string_view bytes) {
  Layouter l;
  l.run(bytes);
  return l.take();
}

std::string pageText(const Page& page) {
  std::string out;
  for (const auto& cells : page.lines) {
    std::size_t end = cells.size();
    while (end > 0 && blank(cells[end - 1].ch)) --end;
    for (std::size_t k = 0; k < end; ++k) {
      auto ch = cells[k].ch;
      cp437::appendUtf8(out, blank(ch) ? U' ' : cp437::glyphs[ch]);
    }
    out += '\n';
  }
  return out;
}

std::string renderPdf(std::string_view bytes) {
  auto pages = layout(bytes);
  std::string pdf;
  if (pages.empty()) return pdf;
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_pdf_surface_create_for_stream(appendTo, &pdf, pageWidth, pageHeight));
  check(cairo_surface_status(surface.get()));
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Zirkano");
  {
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    check(cairo_status(cr.get()));
    Painter painter(cr.get());
    for (const auto& p : pages) {
      cairo_set_source_rgb(cr.get(), 0, 0, 0);
      painter.page(p);
      cairo_show_page(cr.get());
    }
    check(cairo_status(cr.get()));
  }
  cairo_surface_finish(surface.get());
  check(cairo_surface_status(surface.get()));
  return pdf;
}

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(int error, const fs::path& path) {
  throw std::system_error(error, std::generic_category(), path.string());
}

// Holds back the signals that would end the process between creating a
// temporary file and putting it in place, so none is ever left behind; they
// act once the file is renamed or removed. A write past the file-size limit
// becomes EFBIG instead of ending the process.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigemptyset(&set_);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ}) sigaddset(&set_, s);
    pthread_sigmask(SIG_BLOCK, &set_, &old_);
  }
  ~SignalsHeld() {
    sigset_t sizeLimit;
    sigemptyset(&sizeLimit);
    sigaddset(&sizeLimit, SIGXFSZ);
    timespec zero{0, 0};
    if (!sigismember(&old_, SIGXFSZ)) {
      while (sigtimedwait(&sizeLimit, nullptr, &zero) > 0) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t set_{};
  sigset_t old_{};
};

// The file a path names in the end: symbolic links of the last component
// are followed (also dangling ones), so the link itself stays.
fs::path followLinks(fs::path path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::error_code ec;
    fs::path target = fs::read_symlink(path, ec);
    if (ec) fail(ec.value(), path);
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  fail(ELOOP, path);
}

// Creates a hidden file beside target exclusively and fills it with data.
// A replaced file's mode (and, where allowed, owner) is copied. On failure
// the temporary file is removed and the error thrown.
fs::path writeTemporary(const fs::path& target, std::string_view data, mode_t mode, const struct stat* replaced) {
  std::string name = target.filename().string();
  if (name.empty() || name == "." || name == "..") fail(EISDIR, target);
  std::string stem = std::string(".").append(name.substr(0, 200)).append(".").append(std::to_string(::getpid()));
  fs::path temp;
  int fd = -1;
  for (int n = 0; fd < 0; ++n) {
    temp = target.parent_path() /
           (stem + (n == 0 ? std::string() : std::string(1, '-').append(std::to_string(n))) + ".tmp");
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, replaced ? 0600 : mode);
    if (fd < 0 && (errno != EEXIST || n >= 100)) fail(errno, target);
  }
  int error = 0;
  if (replaced) {
    if ((replaced->st_uid != ::geteuid() || replaced->st_gid != ::getegid()) &&
        ::fchown(fd, replaced->st_uid, replaced->st_gid) != 0) {
      [[maybe_unused]] int groupOnly = ::fchown(fd, static_cast<uid_t>(-1), replaced->st_gid);
    }
    if (::fchmod(fd, replaced->st_mode & 07777) != 0) error = errno;
  }
  if (error == 0) error = writeAll(fd, data);
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    fail(error, target);
  }
  return temp;
}

void replaceFile(const fs::path& target, std::string_view data, const struct stat* replaced) {
  // A file the user may not write stays as it is, as it would without the
  // temporary file.
  if (replaced && ::access(target.c_str(), W_OK) != 0) fail(errno, target);
  SignalsHeld held;
  fs::path temp = writeTemporary(target, data, 0666, replaced);
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    fail(error, target);
  }
}

// A device, a FIFO or anything else that is not a plain file takes the bytes
// as they come; it is never removed or replaced.
void writeInPlace(const fs::path& target, std::string_view data) {
  int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) fail(errno, target);
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // Became a plain file since it was looked at: never write over its bytes.
    ::close(fd);
    replaceFile(target, data, &st);
    return;
  }
  int error = writeAll(fd, data);
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error != 0) fail(error, target);
}

}  // namespace

void writeFile(const fs::path& out, std::string_view data) {
  fs::path target = followLinks(out);
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode)) {
      replaceFile(target, data, &st);
    } else {
      writeInPlace(target, data);
    }
  } else if (errno == ENOENT) {
    replaceFile(target, data, nullptr);
  } else {
    fail(errno, target);
  }
}

void writeNewFile(const fs::path& path, std::string_view data) {
  SignalsHeld held;
  fs::path temp = writeTemporary(path, data, 0644, nullptr);
  int error = 0;
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
    error = errno;
    // File systems without the exclusive rename still have hard links.
    if (error == EINVAL || error == ENOSYS) error = ::link(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
    ::unlink(temp.c_str());
  }
  if (error != 0) fail(error, path);
}

}  // namespace zk::escp
