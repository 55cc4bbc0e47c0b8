// The changes of the open transaction on one table, kept in memory until COMMIT hands them to the
// table in one ChangeSet (so a ROLLBACK, or a process that dies before COMMIT, leaves the file
// as it was). Scans inside the transaction see them through Overlay() and the pending inserts.
#pragma once

#include <optional>
#include <vector>

#include "data/ado/filedb/TableModule.h"

namespace quorvane::ado::filedb {

class PendingChanges {
  public:
    // Rows inserted in the open transaction get rowids from here on, so they never meet the
    // rowids of the rows already in the file.
    static constexpr RowId kFirstPendingRowId = RowId{1} << 48;

    RowId Insert(Row row);
    void Update(RowId rowid, Row row);
    void Delete(RowId rowid);

    // Applies the pending update or delete to a row read from the file; false when deleted.
    bool Overlay(RowId rowid, Row& row) const;
    std::size_t InsertSlots() const { return inserts_.size(); }
    // The pending insert in slot i, if it was not deleted again.
    const Row* InsertedRow(std::size_t slot) const;
    static RowId SlotRowId(std::size_t slot) {
        return kFirstPendingRowId + static_cast<RowId>(slot);
    }

    bool Empty() const { return changes_.Empty() && inserts_.empty(); }
    // Moves the changes out, leaving nothing pending.
    ChangeSet Take();
    void Clear();

  private:
    ChangeSet changes_;  // updates and deletes of rows in the file
    std::vector<std::optional<Row>> inserts_;
};

}  // namespace quorvane::ado::filedb
