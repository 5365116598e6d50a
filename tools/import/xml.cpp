#include "import/xml.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlversion.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace zk::importer {

namespace xml {

std::string_view trim(std::string_view s) {
  constexpr std::string_view space = " \t\r\n";
  auto b = s.find_first_not_of(space);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(space) - b + 1);
}

bool endsWith(const Path& path, std::initializer_list<std::string_view> names) {
  if (path.size() < names.size()) return false;
  auto p = path.end() - static_cast<std::ptrdiff_t>(names.size());
  for (std::string_view n : names) {
    if (*p++ != n) return false;
  }
  return true;
}

std::string Element::attr(const char* name) const {
  xmlChar* value = xmlTextReaderGetAttribute(reader_, reinterpret_cast<const xmlChar*>(name));
  if (!value) return {};
  std::string out(trim(reinterpret_cast<const char*>(value)));
  xmlFree(value);
  return out;
}

std::optional<double> number(std::string_view s) {
  s = trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace xml

namespace {

#if LIBXML_VERSION >= 21200
using ErrorArg = const xmlError*;
#else
using ErrorArg = xmlErrorPtr;
#endif

constexpr char replacement[] = "\xEF\xBF\xBD";  // U+FFFD

bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
         });
}

// UTF-16 or UTF-32: a byte order mark, or a "<" next to zero bytes.
bool wideText(std::string_view head) {
  using namespace std::string_view_literals;
  for (std::string_view start : {"\xFE\xFF"sv, "\xFF\xFE"sv, "<\0"sv, "\0<"sv, "\0\0\0<"sv, "\0\0\xFE\xFF"sv}) {
    if (head.substr(0, start.size()) == start) return true;
  }
  return false;
}

// Whether libxml2 will read the bytes as UTF-8: a UTF-8 byte order mark,
// or no other one and an XML declaration that names no other encoding.
bool readAsUtf8(std::string_view head) {
  if (head.substr(0, 3) == "\xEF\xBB\xBF") return true;
  if (wideText(head)) return false;
  if (head.substr(0, 5) != "<?xml") return true;
  const std::string_view decl = head.substr(0, head.find("?>"));
  auto at = decl.find("encoding");
  if (at == std::string_view::npos) return true;
  std::string_view rest = decl.substr(at + 8);
  rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t\r\n=")));
  if (rest.empty() || (rest[0] != '"' && rest[0] != '\'')) return true;
  const std::string_view name = rest.substr(1, rest.find(rest[0], 1) - 1);
  return equalNoCase(name, "UTF-8") || equalNoCase(name, "UTF8");
}

// The length of the UTF-8 sequence at s[0] that XML allows, 0 when it is
// malformed or a character XML forbids, -1 when it may go on behind the
// end of s.
int sequence(std::string_view s) {
  const auto b = static_cast<unsigned char>(s[0]);
  if (b < 0x80) return b >= 0x20 || b == '\t' || b == '\n' || b == '\r' ? 1 : 0;
  int need = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    lo = b == 0xE0 ? 0xA0 : 0x80;
    hi = b == 0xED ? 0x9F : 0xBF;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    lo = b == 0xF0 ? 0x90 : 0x80;
    hi = b == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  for (int k = 1; k <= need; ++k) {
    if (static_cast<std::size_t>(k) >= s.size()) return -1;
    const auto c = static_cast<unsigned char>(s[static_cast<std::size_t>(k)]);
    if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return 0;
  }
  // U+FFFE and U+FFFF are no characters.
  if (b == 0xEF && s[1] == '\xBF' && (s[2] == '\xBE' || s[2] == '\xBF')) return 0;
  return need + 1;
}

// Bytes that libxml2 reads as UTF-8, with every malformed sequence and
// every control character that XML forbids replaced by U+FFFD: a bad byte
// in a track's name costs that character, not the ride.
class Utf8Repair : public Input {
 public:
  explicit Utf8Repair(HeadInput& in) : in_(in), on_(readAsUtf8(in.peek(1024))) {}

  long read(char* buf, std::size_t size) override {
    if (!on_) return pass(in_.read(buf, size));
    while (outPos_ == out_.size() && !end_) {
      out_.clear();
      outPos_ = 0;
      const std::size_t had = raw_.size();
      raw_.resize(had + 65536);
      const long got = in_.read(raw_.data() + had, 65536);
      raw_.resize(had + static_cast<std::size_t>(std::max(got, 0L)));
      if (got < 0) return fail(in_.error());
      end_ = got == 0;
      raw_.erase(0, repair(raw_, end_));
    }
    const std::size_t n = std::min(size, out_.size() - outPos_);
    std::copy_n(out_.data() + outPos_, n, buf);
    outPos_ += n;
    return static_cast<long>(n);
  }

 private:
  long pass(long got) { return got < 0 ? fail(in_.error()) : got; }

  // Converts raw bytes into out_; the bytes used (all when last).
  std::size_t repair(std::string_view raw, bool last) {
    std::size_t i = 0;
    while (i < raw.size()) {
      const int n = sequence(raw.substr(i));
      if (n < 0 && !last) break;
      if (n > 0) {
        out_.append(raw.substr(i, static_cast<std::size_t>(n)));
        i += static_cast<std::size_t>(n);
      } else {
        out_ += replacement;
        ++i;
      }
    }
    return i;
  }

  HeadInput& in_;
  bool on_;
  std::string raw_, out_;
  std::size_t outPos_ = 0;
  bool end_ = false;
};

// The first error libxml2 reports while a document is read.
struct FirstError {
  bool set = false;
  int domain = 0, code = 0;
  std::string detail;  // the encoding's name, where the error has one
};

extern "C" void keepError(void* ctx, ErrorArg e) {
  auto* first = static_cast<FirstError*>(ctx);
  if (!e || e->level < XML_ERR_ERROR || first->set) return;
  first->set = true;
  first->domain = e->domain;
  first->code = e->code;
  if (e->str1) first->detail = e->str1;
}

extern "C" void dropMessage(void*, const char*, ...) {}

// While a document is read, every message of libxml2 goes to FirstError
// (the reader's own errors and those it reports without a parser, such as
// a failed encoding conversion); nothing reaches the terminal.
class Quiet {
 public:
  explicit Quiet(FirstError& first)
      : structured_(xmlStructuredError),
        structuredCtx_(xmlStructuredErrorContext),
        generic_(xmlGenericError),
        genericCtx_(xmlGenericErrorContext) {
    xmlSetStructuredErrorFunc(&first, keepError);
    xmlSetGenericErrorFunc(nullptr, dropMessage);
  }
  ~Quiet() {
    xmlSetStructuredErrorFunc(structuredCtx_, structured_);
    xmlSetGenericErrorFunc(genericCtx_, generic_);
  }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

 private:
  xmlStructuredErrorFunc structured_;
  void* structuredCtx_;
  xmlGenericErrorFunc generic_;
  void* genericCtx_;
};

extern "C" int readInput(void* ctx, char* buf, int len) {
  const long got = static_cast<Input*>(ctx)->read(buf, static_cast<std::size_t>(std::max(len, 0)));
  return static_cast<int>(got);
}

// The German reason for what libxml2 found wrong.
std::string reasonFor(const FirstError& e, Format hint) {
  if (e.code == XML_ERR_UNSUPPORTED_ENCODING) {
    return e.detail.empty() ? "unbekannte Zeichenkodierung" : "unbekannte Zeichenkodierung " + e.detail;
  }
  if (e.domain == XML_FROM_I18N || e.code == XML_ERR_INVALID_ENCODING || e.code == XML_I18N_CONV_FAILED) {
    return "Zeichen passen nicht zur Zeichenkodierung der Datei";
  }
  return hint == Format::unknown ? "weder FIT noch GPX noch TCX" : "keine gültige XML-Datei";
}

// A text longer than this is no name, number or time of a ride.
constexpr std::size_t longestText = 65536;

// One reading of a document, element by element.
class Document {
 public:
  Document(HeadInput& in, Format hint, Format expected, Purpose purpose)
      : repair_(in), hint_(hint), expected_(expected), purpose_(purpose) {}
  ~Document() {
    if (reader_) xmlFreeTextReader(reader_);
  }
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  Decoded read();

 private:
  struct Open {
    bool wanted = false;
    std::string text;
  };
  // False with error_ set when the document is refused.
  bool node();
  bool startElement();
  void endElement();
  bool chooseHandler(std::string_view root);
  bool plainDoctype();
  std::string failure() const;

  Utf8Repair repair_;
  Format hint_, expected_;
  Purpose purpose_;
  xmlTextReaderPtr reader_ = nullptr;
  FirstError first_;
  std::unique_ptr<xml::Handler> handler_;
  xml::Path path_;
  std::vector<Open> open_;
  std::string error_;
};

Decoded Document::read() {
  Quiet quiet(first_);
  xmlInitParser();
  // No network, and no messages of the parser's own.
  constexpr int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  reader_ = xmlReaderForIO(readInput, nullptr, &repair_, nullptr, nullptr, options);
  if (!reader_) return {{}, "keine gültige XML-Datei"};
  xmlTextReaderSetStructuredErrorHandler(reader_, keepError, &first_);
  int rc = 0;
  while ((rc = xmlTextReaderRead(reader_)) == 1) {
    if (!node()) return {{}, error_};
  }
  if (rc != 0 || first_.set || !handler_) return {{}, failure()};
  return handler_->finish();
}

std::string Document::failure() const {
  if (!repair_.error().empty()) return repair_.error();
  return reasonFor(first_, hint_);
}

bool Document::node() {
  switch (xmlTextReaderNodeType(reader_)) {
    case XML_READER_TYPE_DOCUMENT_TYPE: return plainDoctype();
    case XML_READER_TYPE_ELEMENT: return startElement();
    case XML_READER_TYPE_END_ELEMENT: endElement(); return true;
    case XML_READER_TYPE_TEXT:
    case XML_READER_TYPE_CDATA:
    case XML_READER_TYPE_WHITESPACE:
    case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
      if (!open_.empty() && open_.back().wanted) {
        const char* value = reinterpret_cast<const char*>(xmlTextReaderConstValue(reader_));
        Open& o = open_.back();
        if (value) o.text += value;
        if (o.text.size() > longestText) {
          o.wanted = false;
          o.text.clear();
        }
      }
      return true;
    default: return true;
  }
}

bool Document::plainDoctype() {
  // Activity files declare no entities; one that does could expand to
  // gigabytes when its texts are read. (The node, not the document: asking
  // for the document would make the reader keep every node it reads.)
  const xmlNode* node = xmlTextReaderCurrentNode(reader_);
  if (node && node->type == XML_DTD_NODE && reinterpret_cast<const xmlDtd*>(node)->entities) {
    error_ = "XML-Datei mit eigenen Entitäten";
    return false;
  }
  return true;
}

bool Document::chooseHandler(std::string_view root) {
  if (root == "gpx" && expected_ != Format::tcx) {
    handler_ = xml::gpxHandler(purpose_);
  } else if (root == "TrainingCenterDatabase" && expected_ != Format::gpx) {
    handler_ = xml::tcxHandler(purpose_);
  } else {
    error_ = expected_ == Format::gpx   ? "keine GPX-Datei"
             : expected_ == Format::tcx ? "keine TCX-Datei"
                                        : "weder GPX noch TCX";
    return false;
  }
  return true;
}

bool Document::startElement() {
  const char* name = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(reader_));
  if (!name) name = "";
  if (!handler_ && !chooseHandler(name)) return false;
  path_.emplace_back(name);
  const bool wanted = handler_->start(path_, xml::Element(reader_));
  open_.push_back({wanted, {}});
  if (xmlTextReaderIsEmptyElement(reader_) == 1) endElement();
  return true;
}

void Document::endElement() {
  if (path_.empty()) return;
  handler_->end(path_, xml::trim(open_.back().text));
  path_.pop_back();
  open_.pop_back();
}

}  // namespace

Decoded decodeXml(HeadInput& in, Format hint, Format expected, Purpose purpose) {
  // A document starts with "<", after white space and a byte order mark at
  // most; anything else (a file of zeros, a binary file) is refused before
  // libxml2 reads a byte of it.
  std::string_view head = in.peek(4096);
  if (!in.error().empty()) return {{}, in.error()};
  if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
  const auto first = head.find_first_not_of(" \t\r\n");
  if (!wideText(head) && (first == std::string_view::npos || head[first] != '<')) {
    return {{}, hint == Format::unknown ? "weder FIT noch GPX noch TCX" : "keine gültige XML-Datei"};
  }
  return Document(in, hint, expected, purpose).read();
}

Decoded decodeGpx(std::string_view bytes, Purpose purpose) {
  MemoryInput raw(bytes);
  HeadInput in(raw);
  return decodeXml(in, Format::gpx, Format::gpx, purpose);
}

Decoded decodeTcx(std::string_view bytes, Purpose purpose) {
  MemoryInput raw(bytes);
  HeadInput in(raw);
  return decodeXml(in, Format::tcx, Format::tcx, purpose);
}

}  // namespace zk::importer
