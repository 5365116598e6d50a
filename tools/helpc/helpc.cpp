/*
 * Compiles a help source text into the bytes of a help file. Compiler::run goes through fixed
 * stages: parse splits the source into directives and text lines and builds topics_; names_ then
 * maps each code page 437 name to its index, and encode turns titles and lines into stored bytes,
 * converting links into link records and collecting their targets; reachability follows the links
 * from topic 0; assemble lays out the header, the directory and the topic bodies. Each stage runs
 * only while errors_ is zero. messages_ collects errors and warnings with their line numbers, and
 * Result carries bytes only when ok.
 */
#include "helpc.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>

#include "platform/cp437.h"
#include "platform/helpformat.h"

namespace zk::helpc {

namespace {

using helpfile::maxLines, helpfile::maxLinks, helpfile::maxName, helpfile::maxWidth;

// Keeps the source line number so that encode can report errors after parsing.
struct SrcLine {
  std::string text;
  int line;
};

// name is the directory key; title starts as the @topic argument, may be replaced by @title, and
// encodeTitle turns it into code page 437. targets holds the index of each link target, with
// repeats.
struct Topic {
  std::string name;     // CP437
  std::string srcName;  // as written, for messages
  std::string title;    // UTF-8 source
  int titleLine = 0;
  int line = 0;
  std::vector<SrcLine> lines;
  std::vector<std::string> stored;  // encoded lines
  std::vector<int> targets;
};

class Compiler {
 public:
  Compiler(std::string_view file, const Options& o) : file_(file), opts_(o) {}

  Result run(std::string_view source) {
    parse(source);
    if (errors_ == 0 && topics_.empty()) error(0, "no topics in the file");
    if (errors_ == 0) {
      // names_ is filled only after parsing, so a link may point to a topic defined further down.
      // Duplicates are already errors, and emplace keeps the first.
      for (std::size_t i = 0; i < topics_.size(); ++i) names_.emplace(topics_[i].name, static_cast<int>(i));
      for (auto& t : topics_) encode(t);
    }
    if (errors_ == 0) reachability();
    Result r;
    r.messages = std::move(messages_);
    r.ok = errors_ == 0;
    r.topics = static_cast<int>(topics_.size());
    // assemble may still fail and clear r.ok.
    if (r.ok) r.bytes = assemble(r);
    return r;
  }

 private:
  void error(int line, std::string text) { add(line, std::move(text), true); }
  void warning(int line, std::string text) { add(line, std::move(text), false); }
  void add(int line, std::string text, bool err) {
    messages_.push_back(Message{std::string(file_), line, err, std::move(text)});
    if (err) ++errors_;
  }

  // UTF-8 to CP437 for names and titles; false (with an error) when a
  // character has no CP437 byte.
  bool toCp437(std::string_view utf8, int line, std::string& out) {
    out.clear();
    std::size_t i = 0;
    while (i < utf8.size()) {
      char32_t c = cp437::decodeUtf8(utf8, i);
      if (!checkChar(c, line)) return false;
      out += static_cast<char>(cp437::fromUnicode(c));
    }
    return true;
  }

  bool checkChar(char32_t c, int line) {
    // U+FFFD is treated as input that did not decode, so b is -1. A tab is accepted before b is
    // looked at; other control characters and DEL are rejected, and so is any character whose byte
    // would be 0x09 or 0x00.
    int b = c == U'\uFFFD' ? -1 : cp437::fromUnicode(c);
    if (c == '\t') return true;
    if (b < 0) {
      char buf[80];
      std::snprintf(buf, sizeof buf, "character U+%04X is not in code page 437", static_cast<unsigned>(c));
      error(line, buf);
      return false;
    }
    if (c < 0x20 || c == 0x7F) {
      error(line, "control character in the text");
      return false;
    }
    if (b == 0x09 || b == 0x00) {
      error(line, "this character would be read as a control code (TAB)");
      return false;
    }
    return true;
  }

  static std::string trim(std::string_view s) {
    // Strips tabs as well as blanks and returns an owned string.
    std::size_t a = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return a == std::string_view::npos ? std::string() : std::string(s.substr(a, e - a + 1));
  }

  // Splits on LF and drops a trailing CR. A last line without LF is still handled unless it is
  // empty, so "a\nb" gives two lines and "a\n" only one. Lines are numbered from 1.
  void parse(std::string_view src) {
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= src.size()) {
      std::size_t nl = src.find('\n', pos);
      std::string_view line = src.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
      pos = nl == std::string_view::npos ? src.size() + 1 : nl + 1;
      ++lineNo;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (nl == std::string_view::npos && line.empty()) break;
      sourceLine(lineNo, line);
    }
  }

  void sourceLine(int lineNo, std::string_view line) {
    // "@@x" is the text line "@x". "@#" lines are skipped entirely, even before the first topic.
    if (line.starts_with("@@")) {
      text(lineNo, line.substr(1));
    } else if (line.starts_with("@#")) {
      return;
    } else if (line.starts_with("@")) {
      directive(lineNo, line);
    } else {
      text(lineNo, line);
    }
  }

  void directive(int lineNo, std::string_view line) {
    std::size_t sp = line.find_first_of(" \t");
    std::string_view word = line.substr(0, sp);
    // The word ends at the first blank or tab and the argument is trimmed: "@topic  Intro " names
    // "Intro".
    std::string arg = sp == std::string_view::npos ? std::string() : trim(line.substr(sp + 1));
    if (word == "@width") {
      widthDirective(lineNo, arg);
    } else if (word == "@topic") {
      topicDirective(lineNo, arg);
    } else if (word == "@title") {
      titleDirective(lineNo, arg);
    } else {
      error(lineNo, "unknown directive '" + std::string(word) + "'");
    }
  }

  void widthDirective(int lineNo, const std::string& arg) {
    if (!topics_.empty()) error(lineNo, "@width must come before the first @topic");
    // widthSeen_ is set even after an error, so a second @width is always reported.
    if (widthSeen_) error(lineNo, "@width given twice");
    widthSeen_ = true;
    int w = 0;
    // At most three digits are accepted, so stoi cannot overflow; "0" and values above maxWidth
    // fail, and width_ then keeps its value.
    bool num = !arg.empty() && arg.size() <= 3 && arg.find_first_not_of("0123456789") == std::string::npos;
    if (num) w = std::stoi(arg);
    if (!num || w < 1 || w > maxWidth) {
      error(lineNo, "width must be a number from 1 to " + std::to_string(maxWidth));
    } else {
      width_ = w;
    }
  }

  // The topic is added even after errors, so the text lines that follow attach to it instead of
  // raising "text before the first @topic".
  void topicDirective(int lineNo, const std::string& arg) {
    Topic t;
    t.line = lineNo;
    if (arg.empty()) error(lineNo, "topic without a name");
    if (toCp437(arg, lineNo, t.name)) {
      // Length and duplicates are checked on the code page 437 bytes, one byte per character.
      if (t.name.size() > maxName) error(lineNo, "topic name longer than " + std::to_string(maxName) + " characters");
      for (const auto& o : topics_) {
        if (o.name == t.name)
          error(lineNo, "duplicate topic name '" + arg + "' (first at line " + std::to_string(o.line) + ")");
      }
    }
    t.title = arg;
    t.srcName = arg;
    t.titleLine = lineNo;
    topics_.push_back(std::move(t));
  }

  void titleDirective(int lineNo, const std::string& arg) {
    if (topics_.empty()) {
      error(lineNo, "@title before the first @topic");
    } else {
      topics_.back().title = arg;
      topics_.back().titleLine = lineNo;
    }
  }

  void text(int lineNo, std::string_view line) {
    if (topics_.empty()) {
      // Blank lines before the first topic are allowed.
      if (!trim(line).empty()) error(lineNo, "text before the first @topic");
      return;
    }
    topics_.back().lines.push_back(SrcLine{std::string(line), lineNo});
  }

  void encode(Topic& t) {
    while (!t.lines.empty() && trim(t.lines.back().text).empty()) t.lines.pop_back();
    encodeTitle(t);
    // An over-long topic is still encoded, so that errors in its lines are reported too.
    if (static_cast<int>(t.lines.size()) > maxLines) {
      error(t.line, "topic has " + std::to_string(t.lines.size()) + " lines, at most " + std::to_string(maxLines) +
                        " are allowed");
    }
    int links = 0;
    for (const auto& l : t.lines) {
      Encoded e;
      // A line that fails is not stored; its error has already been counted.
      if (!encodeLine(t, l, e, links)) continue;
      checkLine(l.line, e);
      t.stored.push_back(std::move(e.bytes));
    }
    if (links > maxLinks) {
      error(t.line,
            "topic has " + std::to_string(links) + " links, at most " + std::to_string(maxLinks) + " are allowed");
    }
  }

  // Title: TAB to stops every 8 columns, "~" is an ordinary character.
  void encodeTitle(Topic& t) {
    std::string title;
    if (toCp437(t.title, t.titleLine, title)) {
      int x = 0;
      // "ab\tc": x is 2 after "ab", the tab adds 6 to reach 8, and "c" makes 9 columns.
      for (char c : title) x += c == '\t' ? 8 - x % 8 : 1;
      if (x > width_)
        error(t.titleLine, "title is " + std::to_string(x) + " columns wide, the width is " + std::to_string(width_));
      // The byte count is checked apart from the width, because a tab is one byte but up to eight
      // columns.
      if (title.size() > 255) error(t.titleLine, "title longer than 255 bytes");
    }
    t.title = title;
  }

  // A text line as it is stored, and how wide it is on screen.
  struct Encoded {
    std::string bytes;
    int x = 0;       // columns on screen
    int onLine = 0;  // links so far
  };

  // False (with an error) when the line cannot be stored; links counts the
  // links of the topic.
  bool encodeLine(Topic& t, const SrcLine& l, Encoded& e, int& links) {
    std::string_view s = l.text;
    std::size_t i = 0;
    while (i < s.size()) {
      if (s.substr(i).starts_with("[[")) {
        if (!encodeLink(t, l, i, e)) return false;
        ++links;
        continue;
      }
      char32_t c = cp437::decodeUtf8(s, i);
      if (!checkChar(c, l.line)) return false;
      int b = cp437::fromUnicode(c);
      e.bytes += static_cast<char>(b);
      // Tab stops are measured as if each earlier link on the line took two more columns. After
      // the link "Go" (x 3, onLine 1), a tab adds 8 - 5 % 8 = 3.
      e.x += b == '\t' ? 8 - (e.x + 2 * e.onLine) % 8 : 1;
    }
    return true;
  }

  // "[[Topic]]" or "[[Text|Topic]]" at position i of the line; i moves past
  // it (and past one blank behind it: the viewer draws its own).
  bool encodeLink(Topic& t, const SrcLine& l, std::size_t& i, Encoded& e) {
    std::string_view s = l.text;
    // "[[x" without "]]" fails the whole line.
    std::size_t close = s.find("]]", i + 2);
    if (close == std::string_view::npos) {
      error(l.line, "link without closing ']]'");
      return false;
    }
    std::string_view inner = s.substr(i + 2, close - i - 2);
    std::size_t bar = inner.find('|');
    // The shown text is kept untrimmed and the target is trimmed: "[[ Hilfe | Index ]]" shows "
    // Hilfe " and leads to "Index".
    std::string shown = std::string(bar == std::string_view::npos ? inner : inner.substr(0, bar));
    std::string target = trim(bar == std::string_view::npos ? inner : inner.substr(bar + 1));
    std::string targetCp, shownCp;
    if (!toCp437(target, l.line, targetCp) || !toCp437(shown, l.line, shownCp)) return false;
    // The target must match a topic name byte for byte, so case matters.
    auto it = names_.find(targetCp);
    if (it == names_.end()) {
      error(l.line, "unknown link target '" + target + "'");
      return false;
    }
    if (!usableLinkText(shownCp, l.line)) return false;
    e.bytes += helpfile::linkRecord(shownCp, it->second);
    t.targets.push_back(it->second);
    // A link counts as its text plus one column, which is why one following source blank is
    // skipped.
    e.x += static_cast<int>(shownCp.size()) + 1;
    ++e.onLine;
    i = close + 2;
    if (i < s.size() && s[i] == ' ') ++i;
    return true;
  }

  bool usableLinkText(const std::string& shown, int line) {
    if (shown.find('\t') != std::string::npos) {
      error(line, "TAB inside a link text");
      return false;
    }
    if (shown.size() > 255) {
      error(line, "link text longer than 255 characters");
      return false;
    }
    return true;
  }

  void checkLine(int line, const Encoded& e) {
    if (e.x > width_) {
      error(line, "line is " + std::to_string(e.x) + " columns wide on screen, the width is " + std::to_string(width_));
    }
    // Link records add bytes, so the byte limit is the width plus lineSlack, but never more than
    // 255.
    std::size_t limit = std::min<std::size_t>(static_cast<std::size_t>(width_ + helpfile::lineSlack), 255);
    if (e.bytes.size() > limit) {
      error(line, "line takes " + std::to_string(e.bytes.size()) + " bytes with its links, at most " +
                      std::to_string(limit) + " are allowed");
    }
  }

  // A depth-first walk from topic 0 along targets; seen keeps a topic from being queued twice.
  // Topics never reached are errors with opts_.strict and warnings otherwise.
  void reachability() {
    std::vector<bool> seen(topics_.size(), false);
    std::vector<int> todo{0};
    seen[0] = true;
    while (!todo.empty()) {
      int t = todo.back();
      todo.pop_back();
      for (int n : topics_[static_cast<std::size_t>(t)].targets) {
        if (!seen[static_cast<std::size_t>(n)]) {
          seen[static_cast<std::size_t>(n)] = true;
          todo.push_back(n);
        }
      }
    }
    for (std::size_t i = 0; i < topics_.size(); ++i) {
      if (seen[i]) continue;
      std::string msg = "topic '" + topics_[i].srcName + "' cannot be reached from topic 0";
      if (opts_.strict) {
        error(topics_[i].line, msg);
      } else {
        warning(topics_[i].line, msg);
      }
    }
  }

  struct Entry {
    std::string name;
    std::size_t topic;
  };

  // Real topics first, then the capital names of those that have small
  // letters (the viewer raises search text to capitals).
  std::vector<Entry> directory() const {
    // taken keeps out a capital form that equals an existing name or an earlier capital form; a
    // capital entry points to the same topic index as its original.
    std::vector<Entry> dir;
    std::set<std::string> taken;
    for (std::size_t i = 0; i < topics_.size(); ++i) {
      dir.push_back({topics_[i].name, i});
      taken.insert(topics_[i].name);
    }
    for (std::size_t i = 0; i < topics_.size(); ++i) {
      std::string cap = helpfile::searchCapitals(topics_[i].name);
      if (taken.insert(cap).second) dir.push_back({cap, i});
    }
    return dir;
  }

  // The topics back to back; offsets gets each one's offset in the file.
  std::string body(uint64_t base, std::vector<uint64_t>& offsets) const {
    std::string out;
    for (const auto& t : topics_) {
      offsets.push_back(base + out.size());
      helpfile::appendCounted(out, t.title);
      for (const auto& l : t.stored) helpfile::appendCounted(out, l);
    }
    return out;
  }

  std::string assemble(Result& r) {
    const std::vector<Entry> dir = directory();
    // With at most 65536 entries, the count minus one passed to the header is at most 65535.
    if (dir.size() > 65536) {
      error(0, "too many topics");
      r.ok = false;
      return {};
    }
    std::size_t dirSize = 0;
    for (const auto& e : dir) dirSize += helpfile::entrySize(e.name.size());
    // Entry sizes depend only on name lengths, so base is known before body computes the offsets
    // that the entries hold.
    const uint64_t base = helpfile::headerSize + dirSize;
    std::vector<uint64_t> offsets;
    const std::string topics = body(base, offsets);
    // Every offset must fit in 32 bits.
    if (base + topics.size() > 0xFFFFFFFFull) {
      error(0, "help file larger than 4 GB");
      r.ok = false;
      return {};
    }
    std::string out = helpfile::header({width_, static_cast<int>(dir.size() - 1)});
    for (const auto& e : dir)
      out += helpfile::entry(e.name, offsets[e.topic], static_cast<int>(topics_[e.topic].stored.size()));
    return out + topics;
  }

  std::string_view file_;
  Options opts_;
  // This width is used when there is no @width.
  int width_ = 64;
  bool widthSeen_ = false;
  int errors_ = 0;
  std::vector<Topic> topics_;
  std::map<std::string, int> names_;
  std::vector<Message> messages_;
};

}  // namespace

// Gives "help.src:12: error: text", or "help.src: warning: text" when line is 0.
std::string Message::format() const {
  std::string s = file;
  if (line > 0) s.append(":").append(std::to_string(line));
  s += error ? ": error: " : ": warning: ";
  s += text;
  return s;
}

Result compile(std::string_view source, std::string_view filename, const Options& opts) {
  // A fresh Compiler is made for each call, so nothing carries over between compilations.
  return Compiler(filename, opts).run(source);
}

}  // namespace zk::helpc
