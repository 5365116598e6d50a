/*
 * Appends records and detail lines through two RecordAppenders, so that any error while locking,
 * appending or syncing rolls both files back and is rethrown by way of both(). The constructor
 * takes the ends the last run left, and finish() puts the new ones in ends_. Without finish(), the
 * destructor rolls back.
 */
#include "import/paired.h"

#include "platform/errors.h"

namespace zk::importer {

PairedAppender::PairedAppender(const std::filesystem::path& records, const std::filesystem::path* details,
                               KnownEnds& ends, bool* failedDetails)
    : ends_(ends), failedDetails_(failedDetails) {
  // Cleared first, so a caller sees true only after an error that came from the companion.
  if (failedDetails_) *failedDetails_ = false;
  records_.emplace(records, ends_.records ? &*ends_.records : nullptr);
  ends_.records.reset();
  if (details) {
    // Inside both() because a throwing constructor skips the destructor, so this is what releases
    // the record's lock when the companion's cannot be taken.
    both(true, [&] { details_.emplace(*details, ends_.details ? &*ends_.details : nullptr); });
    ends_.details.reset();
  }
}

PairedAppender::~PairedAppender() {
  if (!finished_) rollback();
}

template <class Step>
void PairedAppender::both(bool details, Step step) {
  try {
    step();
  } catch (const RuntimeError&) {
    if (failedDetails_) *failedDetails_ = details;
    rollback();
    throw;
  }
}

void PairedAppender::rollback() {
  // The companion was locked last: it goes first.
  if (details_) details_->rollback();
  if (records_) records_->rollback();
}

void PairedAppender::append(std::string_view record, std::string_view detail) {
  both(false, [&] { records_->append(record); });
  if (details_ && !detail.empty()) both(true, [&] { details_->append(detail); });
}

void PairedAppender::finish() {
  both(false, [&] { records_->sync(); });
  if (details_) {
    both(true, [&] { details_->sync(); });
    // Set before the releases, so a failure in them no longer rolls back files that are already
    // synced.
    finished_ = true;
    // Both are on the disk: what follows only lets them go.
    details_->finish();
    ends_.details = details_->left();
  }
  finished_ = true;
  records_->finish();
  ends_.records = records_->left();
}

}  // namespace zk::importer
