/*
 * Buffers one table's inserts, updates and deletes until Take hands them over as one ChangeSet.
 * Changes to rows of the file are kept by rowid, while inserted rows sit in numbered slots whose
 * rowids start at kFirstPendingRowId. While a savepoint is open, each change first records how to
 * undo it, and RollbackTo plays those records back from the newest.
 */
#include "data/ado/filedb/sql/PendingChanges.h"

namespace quorvane::ado::filedb {

// Has to run before the change itself, because it copies the state that the change is about to
// replace.
void PendingChanges::Remember(RowId rowid, bool inserted) {
    if (savepoints_.empty()) {
        return;
    }
    Undo undo{rowid, inserted, std::nullopt, false};
    if (inserted) {
        // Undone by dropping the last pending insert.
    } else if (rowid >= kFirstPendingRowId) {
        undo.Previous = inserts_.at(static_cast<std::size_t>(rowid - kFirstPendingRowId));
    } else {
        if (const auto it = changes_.Updates.find(rowid); it != changes_.Updates.end()) {
            undo.Previous = it->second;
        }
        undo.WasDeleted = changes_.Deletes.contains(rowid);
    }
    undo_.push_back(std::move(undo));
}

// Relies on the changes made after this one being undone already: only then is the last slot the
// one this insert appended.
void PendingChanges::Revert(const Undo& undo) {
    if (undo.Inserted) {
        inserts_.pop_back();
    } else if (undo.Id >= kFirstPendingRowId) {
        inserts_.at(static_cast<std::size_t>(undo.Id - kFirstPendingRowId)) = undo.Previous;
    } else {
        changes_.Updates.erase(undo.Id);
        if (undo.Previous) {
            changes_.Updates[undo.Id] = *undo.Previous;
        }
        if (!undo.WasDeleted) {
            changes_.Deletes.erase(undo.Id);
        }
    }
}

void PendingChanges::Savepoint(int id) {
    // The mark is the length of the undo list: with 2 entries at the savepoint and 5 now, a
    // rollback reverts 3.
    savepoints_[id] = undo_.size();
}

void PendingChanges::Release(int id) {
    // Releasing a savepoint also ends those opened after it; the undo entries stay while an outer
    // savepoint may still need them.
    savepoints_.erase(savepoints_.lower_bound(id), savepoints_.end());
    if (savepoints_.empty()) {
        undo_.clear();
    }
}

void PendingChanges::RollbackTo(int id) {
    const auto it = savepoints_.find(id);
    if (it == savepoints_.end()) {
        return;
    }
    while (undo_.size() > it->second) {
        Revert(undo_.back());
        undo_.pop_back();
    }
    // The savepoint rolled back to stays open, as in SQL, and only later ones go.
    savepoints_.erase(std::next(it), savepoints_.end());
}

RowId PendingChanges::Insert(Row row) {
    Remember(SlotRowId(inserts_.size()), true);
    inserts_.emplace_back(std::move(row));
    return SlotRowId(inserts_.size() - 1);
}

void PendingChanges::Update(RowId rowid, Row row) {
    Remember(rowid, false);
    if (rowid >= kFirstPendingRowId) {
        inserts_.at(static_cast<std::size_t>(rowid - kFirstPendingRowId)) = std::move(row);
        return;
    }
    changes_.Updates[rowid] = std::move(row);
}

void PendingChanges::Delete(RowId rowid) {
    Remember(rowid, false);
    if (rowid >= kFirstPendingRowId) {
        // The slot is emptied, not removed, so the rowids of the slots after it stay valid.
        inserts_.at(static_cast<std::size_t>(rowid - kFirstPendingRowId)).reset();
        return;
    }
    // A deleted row must not keep a pending update, or the ChangeSet would name it twice.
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
        if (row) {
            taken.Inserts.push_back(std::move(*row));
        }
    }
    // Also resets changes_ after the move and drops undo entries that refer to slots now gone.
    Clear();
    return taken;
}

void PendingChanges::Clear() {
    changes_ = {};
    inserts_.clear();
    undo_.clear();
    savepoints_.clear();
}

}  // namespace quorvane::ado::filedb
