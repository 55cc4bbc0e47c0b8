/*
 * Remembers bound source rows until they are final, so that a failure can be traced to its row.
 * Bound adds at the end, DropLast removes there and Final removes from the front. Reject files the
 * failing row, then charges it to the budget.
 */
#include "engine/RowRejects.h"

#include "data/Record.h"
#include "engine/Section.h"

namespace quorvane {

// A negative MaxErrors means no limit with a reject file and a budget of 0 without one.
RowRejects::RowRejects(const TSection& section)
    : enabled_(!section.RejectFile.empty() || section.MaxErrors > 0),
      setting_(section.RejectFile),
      iniFolder_(section.IniFolder),
      sectionName_(section.Name),
      budget_(section.MaxErrors >= 0 ? section.MaxErrors : (section.RejectFile.empty() ? 0 : -1)) {}

void RowRejects::Open(const Record& source, const std::string& date) {
    if (setting_.empty()) {
        return;
    }
    std::vector<std::string> names;
    for (int i = 0; i < source.FieldCount(); ++i) {
        names.push_back(source.Fields(i).Name());
    }
    path_ = RejectFilePath(setting_, iniFolder_, sectionName_, date);
    file_ = std::make_unique<RejectFile>(path_, std::move(names));
}

void RowRejects::Bound(const Record& row, long long number) {
    if (size_ == kept_.size()) {
        kept_.emplace_back();
    }
    KeptRow& kept = kept_[size_++];
    kept.values.resize(static_cast<std::size_t>(row.FieldCount()));
    for (int i = 0; i < row.FieldCount(); ++i) {
        row.Fields(i).ReadInto(kept.values[static_cast<std::size_t>(i)]);
    }
    kept.number = number;
}

void RowRejects::DropLast() {
    if (size_ > 0) {
        --size_;
    }
}

void RowRejects::Final(std::size_t rows) {
    rows = std::min(rows, size_);
    // The rows still kept move to the front, their storage swapped with the final ones'.
    for (std::size_t i = rows; i < size_; ++i) {
        std::swap(kept_[i - rows], kept_[i]);
    }
    // With five rows kept and two final, rows 2 to 4 are now in slots 0 to 2 and size_ becomes 3.
    size_ -= rows;
}

void RowRejects::FinalAll() {
    size_ = 0;
}

const RowRejects::KeptRow& RowRejects::FailingRow() const {
    // Needs size_ above 0, which both callers check; without a valid replay index, the row bound
    // last is taken.
    return kept_[replaying_ && *replaying_ < size_ ? *replaying_ : size_ - 1];
}

long long RowRejects::FailingRowNumber() const {
    return size_ > 0 ? FailingRow().number : 0;
}

bool RowRejects::Reject(const std::string& error) {
    if (size_ > 0 && file_) {
        const KeptRow& row = FailingRow();
        file_->Append(row.values, error, row.number);
    }
    // With a budget of 2 the third call returns false, after its row went to any open file.
    if (budget_ >= 0 && count_ >= budget_) {
        return false;
    }
    ++count_;
    return true;
}

}  // namespace quorvane
