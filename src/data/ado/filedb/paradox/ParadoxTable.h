// One Paradox .db file as a table, read and appended to through pxlib. Field types: alpha
// Text; short, long and autoincrement Integer; number and currency Double; BCD an exact
// Decimal; date Date; timestamp Timestamp; time Text (hh:nn:ss); logical Boolean; bytes
// Binary. Text is converted from and to the table's code page. Memo fields are Text and BLOB,
// OLE and graphic fields Binary, read from the record's leader or, when longer, from the .mb
// file (ParadoxBlobFile). INSERT appends, memos only as long as the leader (pxlib cannot add
// to an existing .mb file); UPDATE and DELETE are refused. A commit holds the file's lock
// (FileLock) and opens the table under it, so its records go after those other writers added.
// The rowid is the record number (1-based).
#pragma once

#include <memory>
#include <string>

#include "data/ado/filedb/io/TextCodec.h"
#include "data/ado/filedb/paradox/ParadoxBlobFile.h"
#include "data/ado/filedb/paradox/PxDocument.h"
#include "data/ado/filedb/sql/TableModule.h"

namespace quorvane::ado::filedb {

struct ParadoxField {
    std::string Name;
    char Type = pxfAlpha;
    int Length = 0;    // bytes in the record
    int Decimals = 0;  // BCD: digits after the point
    int Offset = 0;    // from the record's start
};

class ParadoxTable : public Table {
  public:
    ParadoxTable(std::string path, bool readOnly);

    const std::vector<Column>& Columns() const override { return columns_; }
    std::unique_ptr<RowCursor> Scan(const std::vector<bool>& wanted) override;
    void CheckWrite(WriteKind kind) const override;
    Row PrepareRow(Row values) const override;
    void Apply(const ChangeSet& changes) override;
    void Close() override {}

    // The value of one field of a record read by pxlib; row names the record in errors. blobs
    // is the table's .mb file, opened when a value lives there.
    Variant ReadField(const PxDocument& doc, char* record, std::size_t field, std::int64_t row,
                      ParadoxBlobFile& blobs) const;

  private:
    std::string path_;
    bool readOnly_;
    TextCodec codec_;
    std::vector<ParadoxField> fields_;
    std::vector<Column> columns_;
};

}  // namespace quorvane::ado::filedb
