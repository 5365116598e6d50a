// Printed reports as PDF: the sheets of the ESC/P byte stream drawn on A4
// pages, written out page by page as they come.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "print/escp_layout.h"

namespace zk::escp {

// A PDF document written to out as its pages come: each page goes out when
// it is drawn, the fonts and the index at finish(). Nothing is written
// before the first page. Throws std::runtime_error when cairo fails and
// passes on what out throws.
class PdfWriter {
 public:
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
  std::function<void(std::string_view)> out_;
  std::exception_ptr failure_;
  std::unique_ptr<Document> doc_;
  long pages_ = 0;
};

// The PDF document for the bytes; empty when they print no page. Throws
// std::runtime_error when cairo fails.
std::string renderPdf(std::string_view bytes);

}  // namespace zk::escp
