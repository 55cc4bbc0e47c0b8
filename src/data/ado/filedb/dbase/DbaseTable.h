// One .dbf file as a table of the dBase format, read and written through shapelib. Field types:
// C text, N with decimals an exact Decimal, N without an Integer, F Double, D Date, L Boolean,
// M text from the .dbt memo file (read only). Deleted records are skipped; the rowid is the
// record number (1-based). Text is converted from and to the table's code page (.cpg file, else
// the language driver byte). A committed transaction of inserts only is written by us with two
// writes: the records with the end mark, then the header's record count, the commit point (see
// DbfFile.h); one that updates or deletes goes through shapelib, which writes the records and
// then the count with one DBFUpdateHeader. A commit holds the file's lock (FileLease: kept from
// one commit to the next while the table commits often) and, when the lock was taken anew and
// the file has not the size this table's last commit left, reads the record count again under
// it, so that its records go after those other writers added meanwhile. A file the system does
// not let us write is read, and writes to it fail with the system's reason.
#pragma once

#include <shapefil.h>

#include <memory>
#include <string>

#include "data/ado/filedb/dbase/DbfFile.h"
#include "data/ado/filedb/dbase/DbtMemoFile.h"
#include "data/ado/filedb/io/FileLease.h"
#include "data/ado/filedb/io/TextCodec.h"
#include "data/ado/filedb/sql/EncodedRowMemo.h"
#include "data/ado/filedb/sql/TableModule.h"

namespace quorvane::ado::filedb {

// The iconv name of a dBase code page as DBFGetCodePage() gives it ("LDID/201", "1251", "UTF-8").
std::string DbaseCodePage(const char* shapelibCodePage);

class DbaseTable : public Table {
  public:
    DbaseTable(std::string path, bool readOnly);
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
    // The value of one field of a record, as the column's type.
    Variant ReadField(int record, int field) const;

  private:
    // The bytes a value is stored as in its field, padded to the field's width.
    std::string FieldText(const Variant& value, std::size_t field) const;
    // Appends those bytes to out.
    void AppendFieldText(std::string& out, const Variant& value, std::size_t field) const;
    void OpenShapelib();  // dbf_ with the checked file calls
    void CloseShapelib();
    // Reads the header as the file has it now and makes the file agree with it (RepairDbf);
    // called under the file's lock.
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
    std::unique_ptr<DbtMemoFile> memo_;
    std::string memoPath_;
    std::vector<Column> columns_;
    bool written_ = false;
    bool shapelibBehind_ = false;      // records were appended since shapelib read the header
    mutable EncodedRowMemo prepared_;  // the last row checked, as a record
};

}  // namespace quorvane::ado::filedb
