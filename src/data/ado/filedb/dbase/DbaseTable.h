// One .dbf file as a table of the dBase format (dBase, FoxPro and Visual FoxPro tables), read and
// written through shapelib. Field types: C text, N with decimals an exact Decimal, N without an
// Integer, F Double, D Date, L Boolean, M text from the memo file (.dbt, or .fpt for FoxPro; read
// only), G (OLE object) binary from the memo file; of Visual FoxPro also I Integer, Y currency as
// a Decimal of 4 places, T Timestamp, B Double, V varchar text, Q varbinary and W blob binary, with
// the nulls of the _NullFlags field, which is no column. Tables with Visual FoxPro fields are read
// only. Deleted records are skipped; the rowid is the record number (1-based). Text is converted
// from and to the table's code page (DbaseCodePage). Opening and reading write nothing. A committed
// transaction of inserts only is written by us with two writes: the records with the end mark, then
// the header's record count, the commit point (see DbfFile.h); one that updates or deletes goes
// through shapelib, which writes the records and then the count with one DBFUpdateHeader. A commit
// holds the file's lock (FileLease: kept from one commit to the next while the table commits often)
// and, when the lock was taken anew and the file has not the size this table's last commit left,
// reads the record count again under it, so that its records go after those other writers added
// meanwhile. A file the system does not let us write is read, and writes to it fail with the
// system's reason.
#pragma once

#include <shapefil.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/ado/filedb/dbase/DbfFile.h"
#include "data/ado/filedb/dbase/DbfNullFlags.h"
#include "data/ado/filedb/dbase/MemoFile.h"
#include "data/ado/filedb/io/FileLease.h"
#include "data/ado/filedb/io/TextCodec.h"
#include "data/ado/filedb/sql/EncodedRowMemo.h"
#include "data/ado/filedb/sql/TableModule.h"

namespace quorvane::ado::filedb {

class DbaseTable : public Table {
  public:
    // codePage: the code page the connection names, for a table that names none of its own.
    DbaseTable(std::string path, bool readOnly, const std::optional<std::string>& codePage);
    ~DbaseTable() override;
    DbaseTable(const DbaseTable&) = delete;
    DbaseTable& operator=(const DbaseTable&) = delete;

    const std::vector<Column>& Columns() const override { return columns_; }
    std::unique_ptr<RowCursor> Scan(const std::vector<bool>& wanted) override;
    void CheckWrite(WriteKind kind) const override;
    Row PrepareRow(Row values) const override;
    void Apply(const ChangeSet& changes) override;
    void Close() override;

    // Read through the table's shapelib handle, which each commit through shapelib opens anew
    // and a scan after appended records too.
    bool IsDeleted(int record) const;
    // The value of one column of a record, as the column's type.
    Variant ReadField(int record, int column) const;

  private:
    // The bytes a value is stored as in its field, padded to the field's width.
    std::string FieldText(const Variant& value, std::size_t field) const;
    // Appends those bytes to out.
    void AppendFieldText(std::string& out, const Variant& value, std::size_t field) const;
    // The memo a memo field's bytes name (a block number), as text or bytes by the field's type.
    Variant ReadMemo(const DbfField& field, std::string_view bytes, int record) const;
    void OpenShapelib();  // dbf_ with the checked file calls
    void CloseShapelib();
    // Reads the header as the file has it now and repairs what a torn write of ours left
    // (RepairDbf); called by a write under the file's lock.
    void Refresh();
    void WriteChanges(const ChangeSet& changes);  // raises CannotWrite when a write failed
    void WriteRecord(int record, const Row& row);
    // A whole record: the deleted flag (blank) and every field as it is stored. A value the
    // field cannot hold raises BadValue naming the column.
    std::string RecordBytes(const Row& row) const;
    // Appends the rows after the records the header counts now, with our own writes.
    void AppendRecords(const std::vector<Row>& rows);

    std::string path_;
    bool readOnly_;
    std::unique_ptr<FileHandle> file_;
    std::unique_ptr<FileLease> lease_;  // from the first commit
    DbfHeader header_;
    DBFHandle dbf_ = nullptr;
    std::unique_ptr<TextCodec> codec_;  // the table's code page
    std::unique_ptr<DbfNullFlags> nullFlags_;
    std::unique_ptr<MemoFile> memo_;
    std::string memoPath_;
    std::vector<Column> columns_;
    std::vector<std::size_t> columnFields_;  // the field of each column
    std::string writeRefusal_;               // why the table is read only; empty: it is not
    bool written_ = false;
    bool shapelibBehind_ = false;      // records were appended since shapelib read the header
    mutable EncodedRowMemo prepared_;  // the last row checked, as a record
};

}  // namespace quorvane::ado::filedb
