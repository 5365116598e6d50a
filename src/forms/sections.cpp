/*
 * Derives the listing mask from a data extension and tests listed names against it.
 */
#include "forms/sections.h"

#include "platform/text.h"

namespace zk {

std::string dataMask(std::string_view ext) { return ext.empty() ? std::string() : std::string("*").append(ext); }

bool listedAs(std::string_view listed, std::string_view ext) {
  // substr(1) drops the dot, so ".tou" checks for "TOU"; an empty extension never matches.
  return !ext.empty() && listed.ends_with(upperText(ext.substr(1)));
}

}  // namespace zk
