// zirkano-helpc [--strict] SOURCE OUTPUT
// Compiles a help source into a ".hlp" file. --strict makes topics that
// cannot be reached from topic 0 errors instead of warnings.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "helpc.h"

int main(int argc, char** argv) {
  zk::helpc::Options opts;
  std::string in, out;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--strict") {
      opts.strict = true;
    } else if (in.empty()) {
      in = a;
    } else if (out.empty()) {
      out = a;
    } else {
      in.clear();
      break;
    }
  }
  if (in.empty() || out.empty()) {
    std::cerr << "usage: zirkano-helpc [--strict] SOURCE OUTPUT\n";
    return 2;
  }
  std::ifstream f(in, std::ios::binary);
  if (!f) {
    std::cerr << in << ": cannot read the file\n";
    return 1;
  }
  std::ostringstream src;
  src << f.rdbuf();
  auto r = zk::helpc::compile(src.str(), in, opts);
  for (const auto& m : r.messages) std::cerr << m.format() << '\n';
  if (!r.ok) return 1;
  std::string tmp = out + ".tmp";
  {
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    o.write(r.bytes.data(), static_cast<std::streamsize>(r.bytes.size()));
    if (!o.flush()) {
      std::cerr << out << ": cannot write the file\n";
      std::remove(tmp.c_str());
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), out.c_str()) != 0) {
    std::cerr << out << ": cannot write the file\n";
    std::remove(tmp.c_str());
    return 1;
  }
  return 0;
}
