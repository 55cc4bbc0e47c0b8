// One Paradox .db file as a table, read and appended to through pxlib. Field types: alpha
// Text; short, long and autoincrement Integer; number and currency Double; BCD an exact
// Decimal; date Date; timestamp Timestamp; time Text (hh:nn:ss); logical Boolean; bytes
// Binary. Text is converted from and to the table's code page. Memo fields are read from the
// part kept in the .db file; a memo or BLOB that lives in the .mb file is refused with a clear
// error (pxlib crashes on existing .mb files). INSERT appends; UPDATE and DELETE are refused.
// The rowid is the record number (1-based).
#pragma once

#include <memory>
#include <string>

#include "data/ado/filedb/PxDocument.h"
#include "data/ado/filedb/TableModule.h"
#include "data/ado/filedb/TextCodec.h"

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
    Row PrepareRow(const Row& values) const override;
    void Apply(const ChangeSet& changes) override;
    void Close() override {}

    // The value of one field of a record read by pxlib; row names the record in errors.
    Variant ReadField(const PxDocument& doc, char* record, std::size_t field,
                      std::int64_t row) const;

  private:
    std::string path_;
    bool readOnly_;
    TextCodec codec_;
    std::vector<ParadoxField> fields_;
    std::vector<Column> columns_;
};

}  // namespace quorvane::ado::filedb
