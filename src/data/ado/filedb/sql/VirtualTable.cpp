/*
 * Presents a format's tables to SQLite as virtual tables. Connect opens a location, or joins the
 * table already open there, and declares its columns; a scan then runs from BestIndex through
 * Filter and NextRow, laying the pending changes over the file's rows. Update converts and buffers
 * a change, and the file is written in Sync, the first step of SQLite's commit. Names on one
 * location share the open table and its pending changes, so a change made through one is seen
 * through the others. Callbacks that may throw turn exceptions into result codes, since SQLite's C
 * code cannot pass them on.
 */
#include "data/ado/filedb/sql/VirtualTable.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "data/Errors.h"
#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/jet/JetFunctions.h"
#include "data/ado/filedb/sql/ColumnValue.h"
#include "data/ado/filedb/sql/PendingChanges.h"
#include "platform/AsciiText.h"

namespace quorvane::ado::filedb {
namespace {

// An SQL identifier (quote '"') or string literal (quote '\''), inner quotes doubled.
std::string Quoted(const std::string& text, char quote) {
    std::string out(1, quote);
    for (const char c : text) {
        out += c;
        if (c == quote) {
            out += quote;
        }
    }
    return out + quote;
}

// The one module argument: a string literal, quotes doubled inside.
std::string UnquoteLiteral(const std::string& argument) {
    // SQLite passes a module's argument as it was written, with its quotes still on.
    const std::string text(platform::TrimBlanks(argument));
    if (text.size() < 2 || text.front() != '\'' || text.back() != '\'') {
        throw EOleException("The table's location must be given as a quoted string: " + text);
    }
    std::string out;
    // The loop stops before the closing quote, so text[i + 1] is within the text. 'it''s' gives
    // it's.
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        out += text[i];
        if (text[i] == '\'') {
            if (text[i + 1] != '\'') {
                throw EOleException("Unexpected quote in the table's location: " + text);
            }
            ++i;
        }
    }
    return out;
}

// A table shared by every name created on its location, with its open transaction.
class SharedTable {
  public:
    SharedTable(std::unique_ptr<Table> table, std::string location)
        : table_(std::move(table)), location_(std::move(location)) {}
    // An exception that left a destructor would end the process, so a failing Close is swallowed.
    ~SharedTable() {
        try {
            table_->Close();
        } catch (const std::exception&) {
            // Nothing can report it any more: the connection is closing.
        }
    }
    SharedTable(const SharedTable&) = delete;
    SharedTable& operator=(const SharedTable&) = delete;

    Table& Get() { return *table_; }
    const std::string& Location() const { return location_; }
    PendingChanges& Pending() { return pending_; }

  private:
    std::unique_ptr<Table> table_;
    std::string location_;
    PendingChanges pending_;
};

// The state of one registered format on one connection, handed to Connect as client data. The map
// holds weak pointers, so it finds an open table without keeping it open: the table closes when
// the last VirtualTable that shares it is freed.
struct ModuleContext {
    std::shared_ptr<const TableFormat> Format;
    FileDatabaseOptions Options;
    std::map<std::string, std::weak_ptr<SharedTable>> Tables;  // by location

    // Raises the format's error when the table cannot be opened.
    std::shared_ptr<SharedTable> Open(const std::string& location) {
        // An expired or new entry locks to null and leads to a fresh open, also after an earlier
        // open that failed.
        if (auto existing = Tables[location].lock()) {
            return existing;
        }
        auto shared = std::make_shared<SharedTable>(Format->Open(Options, location), location);
        Tables[location] = shared;
        return shared;
    }
};

// Deriving from sqlite3_vtab lets SQLite keep a pointer to the base while TableOf casts it back;
// Connect is the one place that makes these objects.
struct VirtualTable : sqlite3_vtab {
    std::shared_ptr<SharedTable> Shared;
    bool ReadOnly = false;
};

// One scan. Rows is set while the file is being read and null once its rows are done; after that
// NextSlot walks the pending inserts.
struct Cursor : sqlite3_vtab_cursor {
    std::unique_ptr<RowCursor> Rows;
    std::size_t NextSlot = 0;   // the next pending insert, once the file's rows are done
    std::size_t SlotLimit = 0;  // pending inserts made after the scan began are not visited
    Row Current;
    RowId CurrentRowId = 0;
    bool AtEnd = true;
};

VirtualTable& TableOf(sqlite3_vtab* vtab) {
    return *static_cast<VirtualTable*>(vtab);
}
Cursor& CursorOf(sqlite3_vtab_cursor* cursor) {
    return *static_cast<Cursor*>(cursor);
}

void SetError(sqlite3_vtab* vtab, const char* message) {
    // The earlier message is freed first, or it would leak; the new one comes from sqlite3_mprintf
    // because SQLite releases it with sqlite3_free.
    sqlite3_free(vtab->zErrMsg);
    vtab->zErrMsg = sqlite3_mprintf("%s", message);
}

// Runs body, turning any exception into SQLITE_ERROR with its message on the table; a value
// that does not fit its column becomes valueError, so that a writer can tell a row's own error
// (SQLITE_CONSTRAINT) from the file's.
template <typename Body>
int Guarded(sqlite3_vtab* vtab, Body body, int valueError = SQLITE_ERROR) {
    try {
        body();
        return SQLITE_OK;
    } catch (const std::bad_alloc&) {
        // No message is set here, since making one would need memory as well.
        return SQLITE_NOMEM;
    } catch (const FileFormatError& error) {
        SetError(vtab, error.what());
        return error.Kind() == FileErrorKind::BadValue ? valueError : SQLITE_ERROR;
    } catch (const std::exception& error) {
        SetError(vtab, error.what());
    } catch (...) {
        SetError(vtab, "unexpected error in the file-database provider");
    }
    return SQLITE_ERROR;
}

// Empty names become F1, F2, ... and repeated names (SQLite compares them without regard to
// case) get a number, so that every file can be declared.
std::vector<std::string> DeclaredNames(const std::vector<Column>& columns) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::string name = columns[i].Name.empty() ? "F" + std::to_string(i + 1) : columns[i].Name;
        std::string unique = name;
        // The loop goes on until the name is free, since a numbered name may be taken too: "A",
        // "A_2", "A" become "A", "A_2", "A_3". Names are compared in lower case but keep their own
        // spelling.
        for (int n = 2; seen.contains(platform::AsciiLower(unique)); ++n) {
            unique = name + "_" + std::to_string(n);
        }
        seen.insert(platform::AsciiLower(unique));
        names.push_back(unique);
    }
    return names;
}

std::string DeclarationOf(SharedTable& shared) {
    const auto& columns = shared.Get().Columns();
    const auto names = DeclaredNames(columns);
    // SQLite ignores the table name in this declaration; the columns are what it reads.
    std::string sql = "CREATE TABLE x(";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += (i ? ", " : "") + Quoted(names[i], '"') + " " + SqlTypeName(columns[i]);
        // As the dialect compares: a date equals the same day at midnight, texts ignore case.
        if (columns[i].Type == ColumnType::Date || columns[i].Type == ColumnType::Timestamp) {
            sql += " COLLATE " + std::string(kJetDateCollation);
        } else if (columns[i].Type == ColumnType::Text || columns[i].Type == ColumnType::Any) {
            sql += " COLLATE " + std::string(kJetTextCollation);
        }
    }
    return sql + ")";
}

// Serves as both xCreate and xConnect. There is no table yet to carry an error message, so errors
// go out through the error parameter instead of Guarded.
int Connect(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** out,
            char** error) {
    try {
        // The first three arguments are the names of the module, the database and the table; the
        // location is the fourth.
        if (argc != 4) {
            throw EOleException("The table module takes exactly one argument, the location");
        }
        auto& context = *static_cast<ModuleContext*>(aux);
        // The unique_ptr frees the table if opening or declaring fails; SQLite takes it over only
        // on success.
        auto table = std::make_unique<VirtualTable>();
        table->Shared = context.Open(UnquoteLiteral(argv[3]));
        table->ReadOnly = context.Options.ReadOnly;
        const int rc = sqlite3_declare_vtab(db, DeclarationOf(*table->Shared).c_str());
        if (rc != SQLITE_OK) {
            throw EOleException(table->Shared->Location() + ": " + sqlite3_errmsg(db));
        }
        *out = table.release();
        return SQLITE_OK;
    } catch (const std::exception& e) {
        *error = sqlite3_mprintf("%s", e.what());
    }
    return SQLITE_ERROR;
}

// Also serves as xDestroy, so DROP TABLE does no more than a disconnect. The cast to VirtualTable
// is needed before deleting, because sqlite3_vtab has no virtual destructor and Shared would not
// be released.
int Disconnect(sqlite3_vtab* vtab) {
    sqlite3_free(vtab->zErrMsg);
    // SQLite held the table from Connect until here; it is ours again to free.
    std::unique_ptr<VirtualTable>(static_cast<VirtualTable*>(vtab)).reset();
    return SQLITE_OK;
}

int BestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
    // Every scan reads the whole file; SQLite filters the rows itself. The columns the
    // statement reads (colUsed) travel to Filter in idxStr, as hex.
    info->estimatedCost = 1e9;
    info->estimatedRows = 1000000;
    // A statement that reads columns 0 and 2 has colUsed 5 and sends "5".
    info->idxStr = sqlite3_mprintf("%llx", static_cast<unsigned long long>(info->colUsed));
    // Tells SQLite to free the string with sqlite3_free, which matches sqlite3_mprintf.
    info->needToFreeIdxStr = 1;
    return SQLITE_OK;
}

// colUsed has one bit per column; the last bit stands for every column from 63 on.
std::vector<bool> WantedColumns(const char* idxStr, std::size_t columns) {
    // Without a string every bit is set, so a missing hint costs time but leaves no column out.
    const std::uint64_t used =
        idxStr != nullptr ? std::strtoull(idxStr, nullptr, 16) : ~std::uint64_t{0};
    std::vector<bool> wanted(columns);
    for (std::size_t i = 0; i < columns; ++i) {
        // Column 70 tests bit 63, the shared one; a shift by 64 or more would be undefined.
        wanted[i] = (used >> std::min<std::size_t>(i, 63)) & 1;
    }
    return wanted;
}

int OpenCursor(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
    // The new cursor stands at its end until Filter starts a scan; SQLite fills in its pVtab
    // itself.
    auto cursor = std::make_unique<Cursor>();
    *out = cursor.release();
    return SQLITE_OK;
}

int CloseCursor(sqlite3_vtab_cursor* cursor) {
    std::unique_ptr<Cursor>(static_cast<Cursor*>(cursor)).reset();
    return SQLITE_OK;
}

// Moves to the next visible row: the file's rows with the pending changes laid over them, then
// the rows inserted in the open transaction.
void Advance(Cursor& cursor, SharedTable& shared) {
    const PendingChanges& pending = shared.Pending();
    while (cursor.Rows) {
        if (!cursor.Rows->Next(cursor.Current, cursor.CurrentRowId)) {
            // Dropping the file's cursor marks this part as done, so the next call goes straight
            // to the pending inserts.
            cursor.Rows.reset();
            break;
        }
        // Overlay puts a pending update into Current, or returns false for a deleted row, and the
        // loop reads on.
        if (pending.Overlay(cursor.CurrentRowId, cursor.Current)) {
            return;
        }
    }
    while (cursor.NextSlot < cursor.SlotLimit) {
        const std::size_t slot = cursor.NextSlot++;
        if (const Row* row = pending.InsertedRow(slot)) {
            // The row is copied because the running statement may change this slot or make the
            // list of inserts grow and move.
            cursor.Current = *row;
            cursor.CurrentRowId = PendingChanges::SlotRowId(slot);
            return;
        }
    }
    cursor.AtEnd = true;
}

// SQLite may call this again on the same cursor, for instance for the inner table of a join, so
// the whole position is set anew. It must end on the first row or at the end, hence the Advance.
int Filter(sqlite3_vtab_cursor* base, int, const char* idxStr, int, sqlite3_value**) {
    Cursor& cursor = CursorOf(base);
    return Guarded(base->pVtab, [&] {
        SharedTable& shared = *TableOf(base->pVtab).Shared;
        Table& table = shared.Get();
        cursor.Rows = table.Scan(WantedColumns(idxStr, table.Columns().size()));
        cursor.NextSlot = 0;
        // Fixing the limit now keeps INSERT INTO t SELECT ... FROM t from reading the rows it is
        // adding and never ending.
        cursor.SlotLimit = shared.Pending().InsertSlots();
        // Has to come before Advance, which sets AtEnd at the end but never clears it.
        cursor.AtEnd = false;
        Advance(cursor, shared);
    });
}

int NextRow(sqlite3_vtab_cursor* base) {
    return Guarded(base->pVtab, [&] { Advance(CursorOf(base), *TableOf(base->pVtab).Shared); });
}

int Eof(sqlite3_vtab_cursor* base) {
    return CursorOf(base).AtEnd ? 1 : 0;
}

// Decimals go to SQLite as doubles while a double holds them exactly (15 significant digits),
// so that SQL compares and sums them as numbers; longer ones as their exact text.
void ResultDecimal(sqlite3_context* context, const Decimal& value) {
    // Both bounds are exclusive, so an unscaled value has at most 15 digits. Unscaled 1234 with
    // scale 2 goes out as the double 12.34.
    const bool exact =
        value.Unscaled > -1'000'000'000'000'000 && value.Unscaled < 1'000'000'000'000'000;
    if (exact) {
        sqlite3_result_double(context,
                              static_cast<double>(value.Unscaled) / std::pow(10.0, value.Scale));
        return;
    }
    const std::string text = Variant(value).AsString();
    // SQLITE_TRANSIENT makes SQLite copy the text before this local string is gone.
    sqlite3_result_text(context, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void ResultValue(sqlite3_context* context, const Variant& value) {
    switch (value.Kind()) {
        case VariantKind::Null:
            sqlite3_result_null(context);
            return;
        case VariantKind::Integer:
            sqlite3_result_int64(context, value.Get<std::int64_t>());
            return;
        case VariantKind::Boolean:
            // SQLite has no boolean type, so SQL sees 1 or 0.
            sqlite3_result_int(context, value.Get<bool>() ? 1 : 0);
            return;
        case VariantKind::Double:
            sqlite3_result_double(context, value.Get<double>());
            return;
        case VariantKind::Decimal:
            ResultDecimal(context, value.Get<Decimal>());
            return;
        case VariantKind::Binary: {
            // Copied by SQLite as well, because Current is overwritten when the cursor moves on.
            const auto& bytes = value.Get<Binary>().Bytes;
            sqlite3_result_blob(context, bytes.data(), static_cast<int>(bytes.size()),
                                SQLITE_TRANSIENT);
            return;
        }
        case VariantKind::Text: {
            const auto& text = value.Get<std::string>();
            sqlite3_result_text(context, text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT);
            return;
        }
        // The remaining kinds, dates and times among them, have no SQLite type and go out in their
        // text form.
        default: {
            const std::string text = value.AsString();
            sqlite3_result_text(context, text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT);
            return;
        }
    }
}

int ColumnValue(sqlite3_vtab_cursor* base, sqlite3_context* context, int column) {
    const Cursor& cursor = CursorOf(base);
    const auto index = static_cast<std::size_t>(column);
    // A row may be shorter than the column list; a missing value reads as null.
    ResultValue(context, index < cursor.Current.size() ? cursor.Current[index] : Variant());
    return SQLITE_OK;
}

int RowIdOf(sqlite3_vtab_cursor* base, sqlite_int64* rowid) {
    *rowid = CursorOf(base).CurrentRowId;
    return SQLITE_OK;
}

Variant ValueOf(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            return Variant(static_cast<std::int64_t>(sqlite3_value_int64(value)));
        case SQLITE_FLOAT:
            return Variant(sqlite3_value_double(value));
        case SQLITE_TEXT: {
            // The text is fetched before its length, because fetching may convert the encoding and
            // the length must be that of the converted text. Passing the length also keeps zero
            // bytes inside the text.
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            return Variant(std::string(text, static_cast<std::size_t>(sqlite3_value_bytes(value))));
        }
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
            return Variant(
                Binary{std::string(bytes, static_cast<std::size_t>(sqlite3_value_bytes(value)))});
        }
        default:
            return {};
    }
}

// SQLite's one callback for all three kinds of write. A single argument is a delete of rowid
// argv[0]; a null argv[0] is an insert; otherwise it is an update of that row. argv[1] is the new
// rowid and the column values follow from argv[2], so a table of 3 columns comes with argc 5.
int Update(sqlite3_vtab* vtab, int argc, sqlite3_value** argv, sqlite_int64* newRowId) {
    // A value that does not fit is reported as SQLITE_CONSTRAINT, the last argument below; other
    // errors stay SQLITE_ERROR.
    return Guarded(
        vtab,
        [&] {
            VirtualTable& table = TableOf(vtab);
            Table& target = table.Shared->Get();
            const bool isDelete = argc == 1;
            const bool isInsert = !isDelete && sqlite3_value_type(argv[0]) == SQLITE_NULL;
            const WriteKind kind = isDelete   ? WriteKind::Delete
                                   : isInsert ? WriteKind::Insert
                                              : WriteKind::Update;
            if (table.ReadOnly) {
                throw FileFormatError::Refused(table.Shared->Location(),
                                               "the data source is opened read-only");
            }
            // Asked before anything is buffered, so a kind of write the format refuses fails at
            // its statement and not at the commit.
            target.CheckWrite(kind);
            PendingChanges& pending = table.Shared->Pending();
            if (isDelete) {
                pending.Delete(sqlite3_value_int64(argv[0]));
                return;
            }
            Row values;
            values.reserve(static_cast<std::size_t>(argc - 2));
            for (int i = 2; i < argc; ++i) {
                values.push_back(ValueOf(argv[i]));
            }
            // Conversion comes before buffering, so a row with a bad value leaves no trace in the
            // pending changes.
            Row row = target.PrepareRow(std::move(values));
            if (isInsert) {
                *newRowId = pending.Insert(std::move(row));
                return;
            }
            const RowId rowid = sqlite3_value_int64(argv[0]);
            // The rowid says where the row is, in the file or in a pending slot, so UPDATE may not
            // assign a different one.
            if (sqlite3_value_type(argv[1]) != SQLITE_INTEGER ||
                sqlite3_value_int64(argv[1]) != rowid) {
                throw FileFormatError::Refused(table.Shared->Location(),
                                               "a row's rowid cannot be changed");
            }
            pending.Update(rowid, std::move(row));
        },
        SQLITE_CONSTRAINT);
}

// There is nothing to prepare, but the callback must exist: SQLite calls xSync, xCommit and
// xRollback only for modules that have xBegin.
int Begin(sqlite3_vtab*) {
    return SQLITE_OK;
}

// The write happens here and not in Commit because SQLite can still turn a failing xSync into a
// rollback, while it ignores the result of xCommit.
int Sync(sqlite3_vtab* vtab) {
    return Guarded(vtab, [&] {
        SharedTable& shared = *TableOf(vtab).Shared;
        // With several names on one location, the first Sync writes the changes and the others
        // find nothing pending.
        if (shared.Pending().Empty()) {
            return;
        }
        // Take empties the buffer before the write, so changes whose Apply failed are not written
        // again by a later commit.
        ChangeSet changes = shared.Pending().Take();
        shared.Get().Apply(changes);
    });
}

// Sync has already written the changes, so nothing is left to do.
int Commit(sqlite3_vtab*) {
    return SQLITE_OK;
}

// The file has seen none of the buffered changes, so forgetting them is the whole rollback.
int Rollback(sqlite3_vtab* vtab) {
    TableOf(vtab).Shared->Pending().Clear();
    return SQLITE_OK;
}

int Savepoint(sqlite3_vtab* vtab, int id) {
    return Guarded(vtab, [&] { TableOf(vtab).Shared->Pending().Savepoint(id); });
}

int Release(sqlite3_vtab* vtab, int id) {
    return Guarded(vtab, [&] { TableOf(vtab).Shared->Pending().Release(id); });
}

// When two names share a table, a second call with the same id finds the undo entries already
// played back and changes nothing.
int RollbackTo(sqlite3_vtab* vtab, int id) {
    return Guarded(vtab, [&] { TableOf(vtab).Shared->Pending().RollbackTo(id); });
}

// The entries are positional and must keep the order of sqlite3_module. Version 2 is what makes
// SQLite look at the three savepoint callbacks. As xCreate equals xConnect, the module's own name
// can also be used as a table, but that brings no location and Connect refuses it.
const sqlite3_module kModule = {
    /* iVersion */ 2,
    /* xCreate */ Connect,
    /* xConnect */ Connect,
    /* xBestIndex */ BestIndex,
    /* xDisconnect */ Disconnect,
    /* xDestroy */ Disconnect,
    /* xOpen */ OpenCursor,
    /* xClose */ CloseCursor,
    /* xFilter */ Filter,
    /* xNext */ NextRow,
    /* xEof */ Eof,
    /* xColumn */ ColumnValue,
    /* xRowid */ RowIdOf,
    /* xUpdate */ Update,
    /* xBegin */ Begin,
    /* xSync */ Sync,
    /* xCommit */ Commit,
    /* xRollback */ Rollback,
    /* xFindFunction */ nullptr,
    /* xRename */ nullptr,
    /* xSavepoint */ Savepoint,
    /* xRelease */ Release,
    /* xRollbackTo */ RollbackTo,
    /* xShadowName */ nullptr,
};

// SQLite calls this when the module is replaced or the connection closes, and also when
// registering fails.
void DestroyContext(void* context) {
    std::unique_ptr<ModuleContext>(static_cast<ModuleContext*>(context)).reset();
}

}  // namespace

void RegisterTableFormat(sqlite3* db, std::shared_ptr<const TableFormat> format,
                         const FileDatabaseOptions& options) {
    auto context = std::make_unique<ModuleContext>();
    // The name is read first, because the next line moves format away.
    const std::string name = format->ModuleName();
    context->Format = std::move(format);
    context->Options = options;
    // SQLite owns the context from here on, even when registering fails.
    const int rc =
        sqlite3_create_module_v2(db, name.c_str(), &kModule, context.release(), DestroyContext);
    if (rc != SQLITE_OK) {
        throw EOleException("Cannot register the table module " + name + ": " + sqlite3_errmsg(db));
    }
}

std::string CreateTableStatement(const TableFormat& format, const std::string& name,
                                 const std::string& location) {
    // Builds what Connect later takes apart: UnquoteLiteral undoes the quoting of the location, so
    // a path with a quote in it, such as it's.txt, arrives unchanged.
    return "CREATE VIRTUAL TABLE main." + Quoted(name, '"') + " USING " + format.ModuleName() +
           "(" + Quoted(location, '\'') + ")";
}

}  // namespace quorvane::ado::filedb
