#include "helpc.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>

#include "platform/cp437.h"

namespace zk::helpc {

namespace {

constexpr std::string_view signature = "Quellborn Textdatei-Format   Kennung V2.0  \x0D\x0A\x07\x1A";
constexpr int maxWidth = 74, maxName = 67, maxLines = 249, maxLinks = 166;

struct SrcLine {
  std::string text;
  int line;
};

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
      for (std::size_t i = 0; i < topics_.size(); ++i) names_.emplace(topics_[i].name, static_cast<int>(i));
      for (auto& t : topics_) encode(t);
    }
    if (errors_ == 0) reachability();
    Result r;
    r.messages = std::move(messages_);
    r.ok = errors_ == 0;
    r.topics = static_cast<int>(topics_.size());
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
    std::size_t a = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return a == std::string_view::npos ? std::string() : std::string(s.substr(a, e - a + 1));
  }

  void parse(std::string_view src) {
    int lineNo = 0;
    bool widthSeen = false;
    std::size_t pos = 0;
    while (pos <= src.size()) {
      std::size_t nl = src.find('\n', pos);
      std::string_view line = src.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
      pos = nl == std::string_view::npos ? src.size() + 1 : nl + 1;
      ++lineNo;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (nl == std::string_view::npos && line.empty()) break;
      if (line.starts_with("@@")) {
        text(lineNo, line.substr(1));
      } else if (line.starts_with("@#")) {
        continue;
      } else if (line.starts_with("@")) {
        std::size_t sp = line.find_first_of(" \t");
        std::string_view word = line.substr(0, sp);
        std::string arg = sp == std::string_view::npos ? std::string() : trim(line.substr(sp + 1));
        if (word == "@width") {
          if (!topics_.empty()) error(lineNo, "@width must come before the first @topic");
          if (widthSeen) error(lineNo, "@width given twice");
          widthSeen = true;
          int w = 0;
          bool num = !arg.empty() && arg.size() <= 3 && arg.find_first_not_of("0123456789") == std::string::npos;
          if (num) w = std::stoi(arg);
          if (!num || w < 1 || w > maxWidth) {
            error(lineNo, "width must be a number from 1 to 74");
          } else {
            width_ = w;
          }
        } else if (word == "@topic") {
          Topic t;
          t.line = lineNo;
          if (arg.empty()) error(lineNo, "topic without a name");
          if (toCp437(arg, lineNo, t.name)) {
            if (t.name.size() > maxName) error(lineNo, "topic name longer than 67 characters");
            for (const auto& o : topics_) {
              if (o.name == t.name)
                error(lineNo, "duplicate topic name '" + arg + "' (first at line " + std::to_string(o.line) + ")");
            }
          }
          t.title = arg;
          t.srcName = arg;
          t.titleLine = lineNo;
          topics_.push_back(std::move(t));
        } else if (word == "@title") {
          if (topics_.empty()) {
            error(lineNo, "@title before the first @topic");
          } else {
            topics_.back().title = arg;
            topics_.back().titleLine = lineNo;
          }
        } else {
          error(lineNo, "unknown directive '" + std::string(word) + "'");
        }
      } else {
        text(lineNo, line);
      }
    }
  }

  void text(int lineNo, std::string_view line) {
    if (topics_.empty()) {
      if (!trim(line).empty()) error(lineNo, "text before the first @topic");
      return;
    }
    topics_.back().lines.push_back(SrcLine{std::string(line), lineNo});
  }

  void encode(Topic& t) {
    while (!t.lines.empty() && trim(t.lines.back().text).empty()) t.lines.pop_back();
    // Title: TAB to stops every 8 columns, "~" is an ordinary character.
    std::string title;
    if (toCp437(t.title, t.titleLine, title)) {
      int x = 0;
      for (char c : title) x += c == '\t' ? 8 - x % 8 : 1;
      if (x > width_)
        error(t.titleLine, "title is " + std::to_string(x) + " columns wide, the width is " + std::to_string(width_));
      if (title.size() > 255) error(t.titleLine, "title longer than 255 bytes");
    }
    t.title = title;
    if (static_cast<int>(t.lines.size()) > maxLines) {
      error(t.line, "topic has " + std::to_string(t.lines.size()) + " lines, at most 249 are allowed");
    }
    int links = 0;
    for (const auto& l : t.lines) {
      std::string out;
      int x = 0, onLine = 0;
      std::string_view s = l.text;
      std::size_t i = 0;
      bool ok = true;
      while (ok && i < s.size()) {
        if (s.substr(i).starts_with("[[")) {
          std::size_t close = s.find("]]", i + 2);
          if (close == std::string_view::npos) {
            error(l.line, "link without closing ']]'");
            ok = false;
            break;
          }
          std::string_view inner = s.substr(i + 2, close - i - 2);
          std::size_t bar = inner.find('|');
          std::string shown = std::string(bar == std::string_view::npos ? inner : inner.substr(0, bar));
          std::string target = trim(bar == std::string_view::npos ? inner : inner.substr(bar + 1));
          std::string targetCp, shownCp;
          if (!toCp437(target, l.line, targetCp) || !toCp437(shown, l.line, shownCp)) {
            ok = false;
            break;
          }
          auto it = names_.find(targetCp);
          if (it == names_.end()) {
            error(l.line, "unknown link target '" + target + "'");
            ok = false;
            break;
          }
          if (shownCp.find('\t') != std::string::npos) {
            error(l.line, "TAB inside a link text");
            ok = false;
            break;
          }
          if (shownCp.size() > 255) {
            error(l.line, "link text longer than 255 characters");
            ok = false;
            break;
          }
          out += '\0';
          out += static_cast<char>(shownCp.size());
          out += shownCp;
          out += static_cast<char>(it->second & 0xFF);
          out += static_cast<char>(it->second >> 8);
          t.targets.push_back(it->second);
          x += static_cast<int>(shownCp.size()) + 1;
          ++onLine;
          ++links;
          i = close + 2;
          if (i < s.size() && s[i] == ' ') ++i;  // the viewer draws its own blank
          continue;
        }
        char32_t c = cp437::decodeUtf8(s, i);
        if (!checkChar(c, l.line)) {
          ok = false;
          break;
        }
        int b = cp437::fromUnicode(c);
        out += static_cast<char>(b);
        if (b == '\t') {
          x += 8 - (x + 2 * onLine) % 8;
        } else {
          ++x;
        }
      }
      if (!ok) continue;
      if (x > width_) {
        error(l.line,
              "line is " + std::to_string(x) + " columns wide on screen, the width is " + std::to_string(width_));
      }
      std::size_t limit = std::min<std::size_t>(static_cast<std::size_t>(width_) + 20, 255);
      if (out.size() > limit) {
        error(l.line, "line takes " + std::to_string(out.size()) + " bytes with its links, at most " +
                          std::to_string(limit) + " are allowed");
      }
      t.stored.push_back(std::move(out));
    }
    if (links > maxLinks) {
      error(t.line, "topic has " + std::to_string(links) + " links, at most 166 are allowed");
    }
  }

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

  static uint8_t upper(uint8_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
    if (c == 0x84) return 0x8E;
    if (c == 0x94) return 0x99;
    if (c == 0x81) return 0x9A;
    return c;
  }

  std::string assemble(Result& r) {
    struct Entry {
      std::string name;
      std::size_t topic;
    };
    std::vector<Entry> dir;
    std::set<std::string> taken;
    for (std::size_t i = 0; i < topics_.size(); ++i) {
      dir.push_back({topics_[i].name, i});
      taken.insert(topics_[i].name);
    }
    for (std::size_t i = 0; i < topics_.size(); ++i) {
      std::string cap = topics_[i].name;
      for (char& c : cap) c = static_cast<char>(upper(static_cast<uint8_t>(c)));
      if (taken.insert(cap).second) dir.push_back({cap, i});
    }
    if (dir.size() > 65536) {
      error(0, "too many topics");
      r.ok = false;
      return {};
    }
    std::size_t dirSize = 0;
    for (const auto& e : dir) dirSize += 1 + e.name.size() + 4 + 1;
    std::vector<uint64_t> offsets;
    std::string body;
    uint64_t base = 50 + dirSize;
    for (const auto& t : topics_) {
      offsets.push_back(base + body.size());
      body += static_cast<char>(t.title.size());
      body += t.title;
      for (const auto& l : t.stored) {
        body += static_cast<char>(l.size());
        body += l;
      }
    }
    if (base + body.size() > 0xFFFFFFFFull) {
      error(0, "help file larger than 4 GB");
      r.ok = false;
      return {};
    }
    std::string out(signature);
    out += static_cast<char>(width_);
    std::size_t highest = dir.size() - 1;
    out += static_cast<char>(highest & 0xFF);
    out += static_cast<char>(highest >> 8);
    for (const auto& e : dir) {
      out += static_cast<char>(e.name.size());
      out += e.name;
      uint64_t off = offsets[e.topic];
      for (int k = 0; k < 4; ++k) out += static_cast<char>((off >> (8 * k)) & 0xFF);
      out += static_cast<char>(topics_[e.topic].stored.size());
    }
    out += body;
    return out;
  }

  std::string_view file_;
  Options opts_;
  int width_ = 64;
  int errors_ = 0;
  std::vector<Topic> topics_;
  std::map<std::string, int> names_;
  std::vector<Message> messages_;
};

}  // namespace

std::string Message::format() const {
  std::string s = file;
  if (line > 0) s.append(":").append(std::to_string(line));
  s += error ? ": error: " : ": warning: ";
  s += text;
  return s;
}

Result compile(std::string_view source, std::string_view filename, const Options& opts) {
  return Compiler(filename, opts).run(source);
}

}  // namespace zk::helpc
