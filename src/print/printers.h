// Printer destinations, chosen by the ZIRKANO_PRINTER device mapping:
//   (empty)        the spool file ZIRKANO.PRN in the current directory
//   file:PATH      a spool file (or printer device) of the host; a value
//   PATH           without a scheme is the same
//   pdf:DIR        one numbered PDF per report in DIR (zirkano-0001.pdf, ...)
//   lp, lp:QUEUE   each report as PDF to the system print command "lp"
// The PDF destinations hand a report's bytes to the converter
// zirkano-prn2pdf as they are printed and take the PDF back page by page.
// Any other "scheme:" is refused with "not ready", so a typo shows.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/disk.h"
#include "platform/printer.h"

namespace zk {

// The spool file in the current directory that printed reports go to unless
// ZIRKANO_PRINTER names another destination.
inline constexpr std::string_view defaultSpool = "ZIRKANO.PRN";

struct PrinterOptions {
  // How long the print command (or a slow device) may take before the
  // printer counts as not ready.
  std::chrono::milliseconds timeout{30000};
  // The converter; empty: zirkano-prn2pdf beside the running program, else
  // in the installed program folder.
  std::filesystem::path converter;
};

// Creates the printer for a ZIRKANO_PRINTER value (empty: the spool file).
// Opening happens on the first byte, so a broken destination shows up as a
// printer error when printing starts.
std::unique_ptr<Printer> makePrinter(const Disk& disk, std::string_view mapping);
std::unique_ptr<Printer> makePrinter(const Disk& disk, std::string_view mapping, const PrinterOptions& options);

}  // namespace zk
