// zirkano-prn2pdf SPOOLFILE PDFFILE: the reports collected in a spool file
// (ZIRKANO.PRN) as a PDF, one A4 page per printed page.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/escp_pdf.h"

namespace {

void usage(std::FILE* to) {
  std::fputs(
      "Aufruf: zirkano-prn2pdf DRUCKDATEI PDFDATEI\n"
      "Wandelt die Druckausgabe von Zirkano (z. B. ZIRKANO.PRN) in eine PDF-Datei um.\n",
      to);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "-h" || std::string_view(argv[1]) == "--help")) {
    usage(stdout);
    return 0;
  }
  if (argc != 3) {
    usage(stderr);
    return 2;
  }
  const char* in = argv[1];
  const char* out = argv[2];

  std::FILE* file = std::fopen(in, "rb");
  if (!file) {
    std::fprintf(stderr, "zirkano-prn2pdf: %s kann nicht gelesen werden: %s\n", in, std::strerror(errno));
    return 1;
  }
  std::string bytes;
  char chunk[65536];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
  int readError = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (readError != 0) {
    std::fprintf(stderr, "zirkano-prn2pdf: %s kann nicht gelesen werden: %s\n", in, std::strerror(readError));
    return 1;
  }

  std::string pdf;
  try {
    pdf = zk::escp::renderPdf(bytes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zirkano-prn2pdf: PDF kann nicht erzeugt werden: %s\n", e.what());
    return 1;
  }
  if (pdf.empty()) {
    std::fprintf(stderr, "zirkano-prn2pdf: %s enthält keine druckbare Seite\n", in);
    return 1;
  }
  try {
    zk::escp::writeFile(out, pdf);
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "zirkano-prn2pdf: %s kann nicht geschrieben werden: %s\n", out,
                 std::strerror(e.code().value()));
    return 1;
  }
  return 0;
}
