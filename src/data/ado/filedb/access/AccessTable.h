// One table of an Access database as a table of the provider, read through mdbtools. Column
// types: Yes/No a Boolean; Byte, Integer, Long Integer an Integer; Currency an exact Decimal
// with four places; Decimal an exact Decimal; Single (by its shortest text) and Double a
// Double; Date/Time a Timestamp; Text, Memo and replication ids Text; Binary bytes. A null is
// told apart from an empty text by the row's null bitmap. Every write is refused: Access files
// are read-only here.
#pragma once

#include <string>

#include "data/ado/filedb/sql/TableModule.h"

namespace quorvane::ado::filedb {

// The location of one table: the file and the table's name, as messages name them.
std::string AccessTableLocation(const std::string& file, const std::string& table);

class AccessTable : public Table {
  public:
    AccessTable(std::string path, std::string table);

    const std::vector<Column>& Columns() const override { return columns_; }
    std::unique_ptr<RowCursor> Scan(const std::vector<bool>& wanted) override;
    void CheckWrite(WriteKind kind) const override;
    Row PrepareRow(Row values) const override;
    void Apply(const ChangeSet& changes) override;
    void Close() override {}

  private:
    std::string path_;
    std::string table_;
    std::string where_;
    std::vector<Column> columns_;
};

}  // namespace quorvane::ado::filedb
