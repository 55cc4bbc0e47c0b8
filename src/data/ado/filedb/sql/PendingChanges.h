// The changes of the open transaction on one table, kept in memory until COMMIT hands them to the
// table in one ChangeSet (so a ROLLBACK, or a process that dies before COMMIT, leaves the file
// as it was). Scans inside the transaction see them through Overlay() and the pending inserts.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "data/ado/filedb/sql/TableModule.h"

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

    // Savepoints (SQLite opens one around each statement inside a transaction, so that a
    // statement that fails half-way leaves none of its rows behind).
    void Savepoint(int id);
    void Release(int id);
    void RollbackTo(int id);

  private:
    // How to undo one change; kept only while a savepoint is open.
    struct Undo {
        RowId Id = 0;
        bool Inserted = false;        // the change appended a pending insert
        std::optional<Row> Previous;  // the pending row or update the change replaced
        bool WasDeleted = false;      // the row of the file was already deleted
    };
    void Remember(RowId rowid, bool inserted);
    void Revert(const Undo& undo);

    ChangeSet changes_;  // updates and deletes of rows in the file
    std::vector<std::optional<Row>> inserts_;
    std::vector<Undo> undo_;
    std::map<int, std::size_t> savepoints_;  // savepoint id -> the undo entries before it
};

}  // namespace quorvane::ado::filedb
