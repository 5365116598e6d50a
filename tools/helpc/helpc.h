// The help compiler: readable UTF-8 sources in, ".hlp" files (CP437) out.
//
// Source markup, one directive or text line per line:
//
//   @width 64            text width W of the file (1 ... 74); before the
//                        first topic, 64 when not given
//   @topic Name          starts a topic; the first topic is topic 0, the
//                        index that F1 leads to. Names are at most 67
//                        characters and unique.
//   @title Title text    the topic's title line (default: its name)
//   @# anything          a comment
//   @@...                a text line beginning with "@..."
//   any other line       a text line of the current topic
//
// In text lines:
//   ~word~               "~" switches the highlight colour on and off; each
//                        "~" takes one column on screen (shown as a blank)
//   [[Topic]]            a link to Topic, showing the name
//   [[Text|Topic]]       a link to Topic, showing Text
//   TAB                  jumps to the next tab stop (every 8 columns; each
//                        link earlier on the line moves the stops 2 to the
//                        left, as the viewer does)
// The viewer puts one blank after every link, so a single blank right after
// "]]" in the source is dropped. Blank lines at the end of a topic are
// dropped.
//
// Limits checked (each an error "file:line: message"): a line wider than W
// on screen or longer than W + 20 stored bytes, more than 249 lines or 166
// links in a topic, unknown link targets, duplicate names, characters that
// code page 437 cannot hold.
//
// Every topic whose name has small letters gets a second directory entry in
// capitals (the viewer raises search text to capitals). These entries follow
// all real topics, so the numbers of real topics stay the ones links use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zk::helpc {

struct Message {
  std::string file;
  int line = 0;
  bool error = true;
  std::string text;
  // "file:line: error: text"
  std::string format() const;
};

struct Result {
  bool ok = false;    // no errors
  std::string bytes;  // the .hlp file when ok
  std::vector<Message> messages;
  int topics = 0;  // real topics
};

struct Options {
  // Topics that cannot be reached from topic 0 through links are errors
  // (otherwise warnings).
  bool strict = false;
};

Result compile(std::string_view source, std::string_view filename, const Options& opts = {});

}  // namespace zk::helpc
