// Printer destinations, chosen by the ZIRKANO_PRINTER device mapping.
#pragma once

#include <memory>
#include <string_view>

#include "platform/disk.h"
#include "platform/printer.h"

namespace zk {

// The spool file in the current directory that printed reports go to unless
// ZIRKANO_PRINTER names another destination.
inline constexpr std::string_view defaultSpool = "ZIRKANO.PRN";

// Creates the printer for a ZIRKANO_PRINTER value (empty: the spool file).
// Opening happens on the first byte, so a broken destination shows up as a
// printer error when printing starts.
std::unique_ptr<Printer> makePrinter(const Disk& disk, std::string_view spec);

}  // namespace zk
