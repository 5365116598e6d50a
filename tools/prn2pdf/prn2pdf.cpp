// zirkano-prn2pdf SPOOLFILE PDFFILE: the reports collected in a spool file
// (ZIRKANO.PRN) as a PDF, one A4 page per printed page. The spool is read,
// laid out and written a page at a time, so neither it nor the PDF is ever
// held whole. "-" reads standard input or writes standard output.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/cli.h"
#include "platform/files.h"
#include "platform/unique_fd.h"
#include "print/escp_pdf.h"

namespace {

const zk::cli::Command command{"zirkano-prn2pdf",
                               {"DRUCKDATEI PDFDATEI"},
                               "Wandelt die Druckausgabe von Zirkano (z. B. ZIRKANO.PRN) in eine PDF-Datei um,\n"
                               "eine A4-Seite je gedruckter Seite. \"-\" liest die Standardeingabe oder schreibt\n"
                               "auf die Standardausgabe.",
                               {},
                               "Exit-Status: 0 geschrieben, 1 Fehler beim Lesen, Erzeugen oder Schreiben,\n"
                               "2 Aufruffehler."};

void complain(const char* what, const char* name, int error) {
  std::fprintf(stderr, "zirkano-prn2pdf: %s %s: %s\n", name, what, std::strerror(error));
}

// The output names the spool file itself (by a link, another path or the
// same name): writing it would destroy the reports.
bool sameFile(const char* out, const struct stat& spool) {
  struct stat st {};
  int rc = std::string_view(out) == "-" ? ::fstat(STDOUT_FILENO, &st) : ::stat(out, &st);
  return rc == 0 && st.st_dev == spool.st_dev && st.st_ino == spool.st_ino;
}

// Where the PDF goes; opened when its first bytes are there, so that a spool
// without a printable page leaves the output untouched. A plain file (or a
// new one) is replaced in one step; standard output, a device or a FIFO
// takes the bytes as they come and is never removed.
class Output {
 public:
  explicit Output(const char* name) : name_(name) {}
  void write(std::string_view data) {
    if (fd_ < 0) open();
    if (int error = zk::writeAll(fd_, data); error != 0) fail(error);
  }
  void commit() {
    if (file_) {
      file_->commit();
    } else if (int error = direct_.close(); error != 0) {
      fail(error);
    }
  }

 private:
  [[noreturn]] void fail(int error) { throw std::system_error(error, std::generic_category(), name_); }
  void open() {
    if (name_ == "-") {
      fd_ = STDOUT_FILENO;
      return;
    }
    struct stat st {};
    if (::stat(name_.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
      // A FIFO blocks here until it has a reader; a signal ends the wait.
      direct_.reset(::open(name_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
      if (!direct_) fail(errno);
      if (::fstat(direct_.get(), &st) == 0 && !S_ISREG(st.st_mode)) {
        fd_ = direct_.get();
        return;
      }
      // Became a plain file since it was looked at: never write over its
      // bytes.
      direct_.reset();
    }
    file_.emplace(name_);
    fd_ = file_->fd();
  }

  std::string name_;
  std::optional<zk::AtomicFile> file_;
  zk::UniqueFd direct_;
  int fd_ = -1;
};

// Reads the spool from fd through the writer. The errno of a failed read
// goes to readError.
void convert(int fd, zk::escp::PdfWriter& writer, int& readError) {
  zk::escp::Layouter layouter([&](zk::escp::Page&& p) { writer.page(p); });
  std::vector<char> chunk(65536);
  for (;;) {
    auto got = ::read(fd, chunk.data(), chunk.size());
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      readError = errno;
      return;
    }
    layouter.feed(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
  }
  layouter.finish();
}

// Converts the open spool into out; the exit status.
int run(int fd, const char* in, const char* out) {
  Output output(out);
  zk::escp::PdfWriter writer([&](std::string_view data) { output.write(data); });
  int readError = 0;
  try {
    convert(fd, writer, readError);
    if (readError != 0) {
      complain("kann nicht gelesen werden", in, readError);
      return 1;
    }
    if (writer.pages() == 0) {
      std::fprintf(stderr, "zirkano-prn2pdf: %s enthält keine druckbare Seite\n", in);
      return 1;
    }
    writer.finish();
    output.commit();
  } catch (const std::system_error& e) {
    complain("kann nicht geschrieben werden", out, e.code().value());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zirkano-prn2pdf: PDF kann nicht erzeugt werden: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.size() > 1 && arg[0] == '-') {
      if (auto status = zk::cli::standardOption(command, arg == "-h" ? "--help" : arg)) return *status;
      return zk::cli::usageError(command, "unbekannte Option " + zk::cli::quoted(arg));
    }
    files.push_back(argv[i]);
  }
  if (files.size() != 2) return zk::cli::usageError(command, "genau eine Druckdatei und eine PDF-Datei angeben");
  const char* in = files[0];
  const char* out = files[1];

  // A reader that goes away or a size limit is a write error with a
  // message, not the end of the process. Every other signal that ends it
  // does so at once, also while a FIFO or device waits for a reader, and
  // takes the temporary file of the PDF with it.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  zk::removeTemporaryFilesOnSignals();

  const bool fromStdin = std::string_view(in) == "-";
  zk::UniqueFd opened(fromStdin ? -1 : ::open(in, O_RDONLY | O_CLOEXEC));
  const int fd = fromStdin ? STDIN_FILENO : opened.get();
  struct stat spool {};
  if (fd < 0 || ::fstat(fd, &spool) != 0) {
    complain("kann nicht gelesen werden", in, errno);
    return 1;
  }
  if (sameFile(out, spool)) {
    std::fprintf(stderr, "zirkano-prn2pdf: %s ist die Druckdatei selbst und wird nicht überschrieben\n", out);
    return 2;
  }
  return run(fd, in, out);
}
