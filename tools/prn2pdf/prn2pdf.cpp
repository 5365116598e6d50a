// zirkano-prn2pdf SPOOLFILE PDFFILE: the reports collected in a spool file
// (ZIRKANO.PRN) as a PDF, one A4 page per printed page.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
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

// Reads the whole spool file; its identity goes to st. The errno or 0.
int readSpool(const char* in, std::string& bytes, struct stat& st) {
  int fd = ::open(in, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = ::fstat(fd, &st) == 0 ? 0 : errno;
  char chunk[65536];
  while (error == 0) {
    auto got = ::read(fd, chunk, sizeof chunk);
    if (got == 0) break;
    if (got < 0) {
      if (errno != EINTR) error = errno;
      continue;
    }
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return error;
}

// The output names the spool file itself (by a link, another path or the
// same name): writing it would destroy the reports.
bool sameFile(const char* out, const struct stat& spool) {
  struct stat st {};
  return ::stat(out, &st) == 0 && st.st_dev == spool.st_dev && st.st_ino == spool.st_ino;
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

  // A reader that goes away or a size limit is a write error with a
  // message, not the end of the process.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);

  std::string bytes;
  struct stat spool {};
  if (int error = readSpool(in, bytes, spool); error != 0) {
    std::fprintf(stderr, "zirkano-prn2pdf: %s kann nicht gelesen werden: %s\n", in, std::strerror(error));
    return 1;
  }
  if (sameFile(out, spool)) {
    std::fprintf(stderr, "zirkano-prn2pdf: %s ist die Druckdatei selbst und wird nicht überschrieben\n", out);
    return 2;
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
