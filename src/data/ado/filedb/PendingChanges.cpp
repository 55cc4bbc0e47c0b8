/*
 * Collects a transaction's inserts, updates and deletes, and gives them up as one ChangeSet.
 * Rowids from kFirstPendingRowId on lead to a slot of the insert list, while lower ones belong to
 * rows in the file.
 */
#include "data/ado/filedb/PendingChanges.h"

namespace quorvane::ado::filedb {

RowId PendingChanges::Insert(Row row) {
    inserts_.emplace_back(std::move(row));
    return SlotRowId(inserts_.size() - 1);
}

void PendingChanges::Update(RowId rowid, Row row) {
    if (rowid >= kFirstPendingRowId) {
        inserts_.at(static_cast<std::size_t>(rowid - kFirstPendingRowId)) = std::move(row);
        return;
    }
    changes_.Updates[rowid] = std::move(row);
}

void PendingChanges::Delete(RowId rowid) {
    if (rowid >= kFirstPendingRowId) {
        // The slot is emptied, not erased, so that later inserts keep their rowids.
        inserts_.at(static_cast<std::size_t>(rowid - kFirstPendingRowId)).reset();
        return;
    }
    // Dropping the earlier update keeps a row from being both updated and deleted.
    changes_.Updates.erase(rowid);
    changes_.Deletes.insert(rowid);
}

bool PendingChanges::Overlay(RowId rowid, Row& row) const {
    if (changes_.Empty()) {
        return true;
    }
    if (changes_.Deletes.contains(rowid)) {
        return false;
    }
    if (const auto it = changes_.Updates.find(rowid); it != changes_.Updates.end()) {
        row = it->second;
    }
    return true;
}

const Row* PendingChanges::InsertedRow(std::size_t slot) const {
    const auto& row = inserts_.at(slot);
    return row ? &*row : nullptr;
}

ChangeSet PendingChanges::Take() {
    ChangeSet taken = std::move(changes_);
    for (auto& row : inserts_) {
        // Rows inserted and deleted again never reach the table.
        if (row) {
            taken.Inserts.push_back(std::move(*row));
        }
    }
    Clear();
    return taken;
}

void PendingChanges::Clear() {
    changes_ = {};
    inserts_.clear();
}

}  // namespace quorvane::ado::filedb
