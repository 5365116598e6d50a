#include "import/xml.h"

#include <libxml/parser.h>

#include <charconv>
#include <climits>
#include <cmath>

namespace zk::importer {

namespace xml {

namespace {

std::string_view trim(std::string_view s) {
  constexpr std::string_view space = " \t\r\n";
  auto b = s.find_first_not_of(space);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(space) - b + 1);
}

std::string owned(xmlChar* s) {
  if (!s) return {};
  std::string out(trim(reinterpret_cast<const char*>(s)));
  xmlFree(s);
  return out;
}

}  // namespace

Doc parse(std::string_view bytes) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
  // No network, no entity substitution and no messages on the terminal: a
  // file is either read or refused with our own reason.
  constexpr int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  return Doc(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options));
}

bool plain(const xmlDoc* doc) {
  // Activity files declare no entities; one that does could expand to
  // gigabytes when its texts are read.
  return !doc->intSubset || !doc->intSubset->entities;
}

std::string text(const xmlNode* n) {
  // Only the element's own text: what it holds is never nested, and entity
  // references are left out rather than expanded.
  std::string out;
  for (const xmlNode* c = n ? n->children : nullptr; c; c = c->next) {
    if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
      out += reinterpret_cast<const char*>(c->content);
  }
  return std::string(trim(out));
}

std::string attr(const xmlNode* n, const char* name) {
  return n ? owned(xmlGetProp(n, reinterpret_cast<const xmlChar*>(name))) : std::string();
}

std::optional<double> number(std::string_view s) {
  s = trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<double> numberOf(const xmlNode* n) {
  if (!n) return std::nullopt;
  return number(text(n));
}

std::optional<double> timeOf(const xmlNode* n) {
  if (!n) return std::nullopt;
  return parseIsoTime(text(n));
}

}  // namespace xml

Decoded decodeXml(std::string_view bytes, Format hint) {
  xml::Doc doc = xml::parse(bytes);
  if (!doc) {
    if (hint == Format::unknown) return {{}, "weder FIT noch GPX noch TCX"};
    return {{}, "keine gültige XML-Datei"};
  }
  if (!xml::plain(doc.get())) return {{}, "XML-Datei mit eigenen Entitäten"};
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (xml::is(root, "gpx")) return gpxFromRoot(root);
  if (xml::is(root, "TrainingCenterDatabase")) return tcxFromRoot(root);
  return {{}, "weder GPX noch TCX"};
}

Decoded decodeGpx(std::string_view bytes) {
  xml::Doc doc = xml::parse(bytes);
  if (!doc) return {{}, "keine gültige XML-Datei"};
  if (!xml::plain(doc.get())) return {{}, "XML-Datei mit eigenen Entitäten"};
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!xml::is(root, "gpx")) return {{}, "keine GPX-Datei"};
  return gpxFromRoot(root);
}

Decoded decodeTcx(std::string_view bytes) {
  xml::Doc doc = xml::parse(bytes);
  if (!doc) return {{}, "keine gültige XML-Datei"};
  if (!xml::plain(doc.get())) return {{}, "XML-Datei mit eigenen Entitäten"};
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!xml::is(root, "TrainingCenterDatabase")) return {{}, "keine TCX-Datei"};
  return tcxFromRoot(root);
}

}  // namespace zk::importer
