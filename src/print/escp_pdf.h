// Printed reports as PDF: the sheets of the ESC/P byte stream drawn on A4
// pages, written out as they come.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "print/escp_layout.h"

namespace zk::escp {

// A PDF document written to out as its pages come, in pieces of at least
// outputBlock bytes (the last one shorter): a file takes one large write for
// many small pieces of cairo's. The fonts and the index, and what is still
// held, go out at finish(). Nothing is written before the first page.
// Throws std::runtime_error when cairo fails and passes on what out throws.
class PdfWriter {
 public:
  static constexpr std::size_t outputBlock = 64 * 1024;

  explicit PdfWriter(std::function<void(std::string_view)> out);
  ~PdfWriter();
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  void page(const Page& p);
  void finish();
  long pages() const { return pages_; }

 private:
  struct Document;
  void begin();
  // Raises what the output threw while cairo wrote, else cairo's own error.
  void check();
  // Hands what is held to out.
  void flush();
  std::function<void(std::string_view)> out_;
  std::string held_;
  std::exception_ptr failure_;
  std::unique_ptr<Document> doc_;
  long pages_ = 0;
};

// The PDF document for the bytes; empty when they print no page. Throws
// std::runtime_error when cairo fails.
std::string renderPdf(std::string_view bytes);

}  // namespace zk::escp
