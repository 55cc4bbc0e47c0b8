// The interface every format of the file-database provider implements (Text, dBase, Paradox,
// Excel 8.0, Excel 12.0 Xml and Access). A format lists the tables of a data source and opens
// one; a table describes its columns, streams its rows and writes a committed set of changes.
// The SQLite glue (VirtualTable.cpp) is written once against this interface and keeps the
// transaction itself: a table sees its changes only when they are committed, as one ChangeSet.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/Variant.h"
#include "data/ado/filedb/sql/FileDatabaseOptions.h"

namespace quorvane::ado::filedb {

// Any: a column whose cells keep the type they were written with (an Excel column that has no
// cells yet, so no type to take).
enum class ColumnType { Text, Integer, Double, Decimal, Date, Timestamp, Boolean, Any };

struct Column {
    std::string Name;
    ColumnType Type = ColumnType::Text;
    int Width = 0;   // characters (Text) or digits (Decimal); 0 when the format sets no limit
    int Scale = -1;  // Decimal: digits after the point; -1 keeps each value's own scale
};

using Row = std::vector<Variant>;
using RowId = std::int64_t;

// Streams a table's rows in file order, one at a time, in constant memory.
class RowCursor {
  public:
    virtual ~RowCursor() = default;
    // Fills row (one value per column) and its rowid; false at the end of the table.
    virtual bool Next(Row& row, RowId& rowid) = 0;
};

// The changes of one committed transaction, in the order a table should apply them.
struct ChangeSet {
    std::map<RowId, Row> Updates;  // rowid -> the whole new row
    std::set<RowId> Deletes;
    std::vector<Row> Inserts;  // appended in this order
    bool Empty() const { return Updates.empty() && Deletes.empty() && Inserts.empty(); }
};

enum class WriteKind { Insert, Update, Delete };

class Table {
  public:
    virtual ~Table() = default;
    virtual const std::vector<Column>& Columns() const = 0;
    // wanted[i] says whether the statement reads column i; a table may leave the others null
    // (and so skip decoding them, or reading a memo file the statement does not need).
    virtual std::unique_ptr<RowCursor> Scan(const std::vector<bool>& wanted) = 0;
    // Raises EOleException when the table cannot take this kind of change (a Text table refuses
    // updates and deletes). Called for every change, before it is buffered.
    virtual void CheckWrite(WriteKind kind) const = 0;
    // Converts the values SQLite hands over to the column types, raising EOleException (naming
    // the file and column) for a value that does not fit; the result is what the table stores.
    virtual Row PrepareRow(Row values) const = 0;
    // Writes a committed transaction to the file; on failure the file is left as it was
    // committed before, as far as the format allows.
    virtual void Apply(const ChangeSet& changes) = 0;
    // Makes everything written reach the disk; called once, when the connection closes.
    virtual void Close() = 0;
};

// One table of a data source: the names SQLite knows it by and what the format needs to open it.
struct TableEntry {
    std::vector<std::string> Names;  // the first is the main name, the others aliases
    std::string Location;            // for the file formats: the file's full path
};

// A file of the data source that its format does not read: no table, but a statement naming it
// fails with Reason rather than with "no such table".
struct UnreadFile {
    std::vector<std::string> Names;
    std::string Reason;
};

class TableFormat {
  public:
    virtual ~TableFormat() = default;
    // The SQLite module name of this format ("quorvane_text").
    virtual std::string ModuleName() const = 0;
    // Lists the tables of the data source; raises EOleException naming the folder or file when
    // it cannot be read.
    virtual std::vector<TableEntry> Discover(const FileDatabaseOptions& options) const = 0;
    // The files of the data source the format leaves alone; none unless a format says.
    virtual std::vector<UnreadFile> Unread(const FileDatabaseOptions&) const { return {}; }
    virtual std::unique_ptr<Table> Open(const FileDatabaseOptions& options,
                                        const std::string& location) const = 0;
    // A table a statement names that Discover does not list (a range of an Excel sheet), or
    // nothing when the name means no table of this format.
    virtual std::optional<TableEntry> NamedTable(const FileDatabaseOptions& options,
                                                 const std::string& name) const {
        (void)options;
        (void)name;
        return std::nullopt;
    }
};

}  // namespace quorvane::ado::filedb
