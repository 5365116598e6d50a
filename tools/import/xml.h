// What the GPX and TCX decoders share: the XML document from libxml2 and a
// few ways to walk it. Elements are matched by their local name, so the
// namespaces of GPX 1.0 and 1.1 and files without any read alike.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "import/activity.h"

namespace zk::importer {

// Decodes GPX or TCX, whichever the root element says.
Decoded decodeXml(std::string_view bytes, Format hint);
// The decoders proper, for a parsed document's root element.
Decoded gpxFromRoot(const xmlNode* root);
Decoded tcxFromRoot(const xmlNode* root);

namespace xml {

struct DocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// Null when the bytes are no well-formed XML.
Doc parse(std::string_view bytes);
// False for a document that declares entities of its own.
bool plain(const xmlDoc* doc);

inline bool is(const xmlNode* n, std::string_view name) {
  return n && n->type == XML_ELEMENT_NODE && name == reinterpret_cast<const char*>(n->name);
}

// The first child element of that name, or null.
inline const xmlNode* child(const xmlNode* n, std::string_view name) {
  for (const xmlNode* c = n ? n->children : nullptr; c; c = c->next) {
    if (is(c, name)) return c;
  }
  return nullptr;
}

// Calls f for every child element of that name.
template <typename F>
void children(const xmlNode* n, std::string_view name, F&& f) {
  for (const xmlNode* c = n ? n->children : nullptr; c; c = c->next) {
    if (is(c, name)) f(c);
  }
}

// The text of an element (or of an attribute when attr is given), with the
// white space at both ends removed; empty when there is none.
std::string text(const xmlNode* n);
std::string attr(const xmlNode* n, const char* name);
// A decimal number, white space at both ends allowed.
std::optional<double> number(std::string_view text);
// An element's text as a number or time.
std::optional<double> numberOf(const xmlNode* n);
std::optional<double> timeOf(const xmlNode* n);

}  // namespace xml

}  // namespace zk::importer
