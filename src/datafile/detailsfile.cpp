/*
 * Moves a ride's line along with a record file's rewrite through the Companion steps, in this
 * order. lock takes the details file's lock and reads its lines. record finds the ride's line by
 * key and settles its new fields. prepare writes and syncs the new version, and commit gives it
 * the name. release drops everything at any point.
 */
#include "datafile/detailsfile.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "datafile/details.h"
#include "platform/errors.h"

namespace zk {

std::optional<std::size_t> lineOfRecord(std::span<const std::size_t> linesWithKey, std::size_t alikeBefore) {
  if (alikeBefore >= linesWithKey.size()) return std::nullopt;
  return linesWithKey[linesWithKey.size() - 1 - alikeBefore];
}

void RideDetailsInStep::lock() {
  // Whatever an earlier rewrite left, its lock included, goes before a new lock is taken.
  release();
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) {
    // No details beside the training file: nothing to keep in step.
    if (errno == ENOENT) return;
    raiseError(errorForErrno(errno));
  }
  // When the file vanished after stat, there is no lock and lines_ stays empty, so record does
  // nothing.
  locked_ = lockStillThere(path_);
  if (locked_) lines_.emplace(path_, details::count);
}

void RideDetailsInStep::record(std::span<const std::string> before, const std::vector<std::string>* after,
                               std::size_t alikeBefore) {
  if (!lines_) return;
  const std::uint64_t key = recordKey(before);
  // Saved as it was: the line keeps its key.
  if (after && recordKey(*after) == key) return;
  std::vector<std::size_t> withKey;
  lines_->forEach(0, lines_->size(), [&](std::size_t i, std::span<const std::string_view> line) {
    // A malformed key reads as nothing, which never equals key.
    if (readKey(line[details::key]) == key) withKey.push_back(i);
    return true;
  });
  const std::optional<std::size_t> at = lineOfRecord(withKey, alikeBefore);
  if (!at) return;
  line_ = lines_->record(*at);
  if (after) {
    // When rekeyed_ stays empty, writeChanged drops the line.
    rekeyed_ = line_->fields;
    (*rekeyed_)[details::key] = keyText(recordKey(*after));
  }
}

void RideDetailsInStep::prepare() {
  if (!line_) return;
  try {
    out_ = std::make_unique<AtomicFile>(path_);
    lines_->writeChanged(*line_, rekeyed_ ? &*rekeyed_ : nullptr, *out_);
    // Synced before the training file takes its name, so that only the rename is left for commit.
    out_->sync();
  } catch (const std::system_error& e) {
    raiseError(errorForErrno(e.code().value()));
  }
}

void RideDetailsInStep::commit() {
  if (!out_) return;
  try {
    out_->commit();
  } catch (const std::system_error& e) {
    raiseError(errorForErrno(e.code().value()));
  }
  out_.reset();
}

void RideDetailsInStep::release() noexcept {
  out_.reset();
  rekeyed_.reset();
  line_.reset();
  lines_.reset();
  locked_.reset();
}

}  // namespace zk
