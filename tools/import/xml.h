// What the GPX and TCX decoders share: libxml2's streaming reader, which
// hands a document over element by element, so that a track of any length
// is read in little memory. Elements are matched by their local name, so
// the namespaces of GPX 1.0 and 1.1 and files without any read alike.
#pragma once

#include <libxml/xmlreader.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/activity.h"
#include "import/input.h"

namespace zk::importer {

// Decodes GPX or TCX, whichever the root element says; expected names the
// one a caller asks for (unknown: either). libxml2 writes nothing to the
// terminal: what it finds wrong becomes the German reason.
Decoded decodeXml(HeadInput& in, Format hint, Format expected = Format::unknown, Purpose purpose = Purpose::rides);

namespace xml {

// The local names of the open elements, the root first.
using Path = std::vector<std::string>;

// Whether the path ends with these names, the last one the innermost.
bool endsWith(const Path& path, std::initializer_list<std::string_view> names);

// The element whose start the reader stands on.
class Element {
 public:
  explicit Element(xmlTextReaderPtr reader) : reader_(reader) {}
  // An attribute by its name, white space at both ends removed; empty when
  // there is none.
  std::string attr(const char* name) const;

 private:
  xmlTextReaderPtr reader_;
};

// What a format makes of the elements of its document.
class Handler {
 public:
  virtual ~Handler() = default;
  // An element starts (the path ends with it). True when its text is wanted
  // at its end.
  virtual bool start(const Path& path, const Element& element) = 0;
  // An element ends (the path still ends with it), with its own text when
  // that was wanted (white space at both ends removed), else empty.
  virtual void end(const Path& path, std::string_view text) = 0;
  // The whole document was read.
  virtual Decoded finish() = 0;
};

std::unique_ptr<Handler> gpxHandler(Purpose purpose);
std::unique_ptr<Handler> tcxHandler(Purpose purpose);

// The text without the white space at both ends.
std::string_view trim(std::string_view text);
// A decimal number, white space at both ends allowed.
std::optional<double> number(std::string_view text);

}  // namespace xml

}  // namespace zk::importer
