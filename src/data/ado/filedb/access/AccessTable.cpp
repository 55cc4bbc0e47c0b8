#include "data/ado/filedb/access/AccessTable.h"

#include <algorithm>
#include <cstring>

#include "data/Errors.h"
#include "data/ado/filedb/access/ExtendedDateTime.h"
#include "data/ado/filedb/access/MdbHandle.h"
#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/io/LittleEndian.h"
#include "data/ado/filedb/jet/OleDate.h"

namespace quorvane::ado::filedb {
namespace {

// The column type of Date/Time Extended (Access 2019), which mdbtools does not name.
constexpr int kExtendedDateTime = 0x14;

// The bits of a row's offset in its page that are the offset.
constexpr int kRowOffsetMask = 0x1FFF;

// The record of a calculated column's value: a header of 23 bytes, the length at byte 16 and
// the value from byte 20.
constexpr int kCalculatedHeader = 23;
constexpr int kCalculatedLength = 16;
constexpr int kCalculatedData = 20;

// Whether values of the type take a fixed number of bytes (kept in the row's fixed part, unless
// the column is calculated).
bool IsFixedSize(int type) {
    switch (type) {
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT:
        case MDB_MONEY:
        case MDB_FLOAT:
        case MDB_DOUBLE:
        case MDB_DATETIME:
        case MDB_NUMERIC:
        case MDB_COMPLEX:
        case MDB_REPID:
            return true;
        default:
            return false;
    }
}

Column ColumnOf(const MdbColumn& column) {
    Column result;
    result.Name = column.name;
    switch (column.col_type) {
        case MDB_BOOL:
            result.Type = ColumnType::Boolean;
            break;
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT:
        case MDB_COMPLEX:
            result.Type = ColumnType::Integer;
            break;
        case MDB_MONEY:
            result.Type = ColumnType::Decimal;
            result.Width = 19;
            result.Scale = 4;
            break;
        case MDB_NUMERIC:
            result.Type = ColumnType::Decimal;
            result.Width = column.col_prec;
            result.Scale = column.col_scale;
            break;
        case MDB_FLOAT:
        case MDB_DOUBLE:
            result.Type = ColumnType::Double;
            break;
        case MDB_DATETIME:
        case kExtendedDateTime:
            result.Type = ColumnType::Timestamp;
            break;
        default:
            result.Type = ColumnType::Text;
            break;
    }
    return result;
}

template <typename T>
T ReadLittleEndian(const unsigned char* bytes) {
    T value{};
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Reads the rows of one table with a database handle of its own, so that two scans (a self
// join) never share mdbtools' page buffer.
class AccessCursor : public RowCursor {
  public:
    AccessCursor(const std::string& path, const std::string& table, std::string where,
                 const std::vector<Column>& columns, std::vector<bool> wanted)
        : database_(path),
          table_(database_, table),
          where_(std::move(where)),
          columns_(columns),
          wanted_(std::move(wanted)),
          fields_(std::max<std::size_t>(table_.ColumnCount(), MDB_MAX_COLS)) {
        if (table_.ColumnCount() != columns_.size()) {
            throw FileFormatError::Corrupt(where_, "the table changed while it was open");
        }
        mdb_rewind_table(table_.Get());
    }

    bool Next(Row& row, RowId& rowid) override {
        MdbTableDef* table = table_.Get();
        if (!mdb_fetch_row(table)) {
            return false;
        }
        ++rowCount_;
        // mdb_fetch_row leaves the row's page in the buffer and the row's number one behind.
        MdbHandle* mdb = database_.Get();
        int start = 0;
        std::size_t size = 0;
        if (mdb_find_row(mdb, static_cast<int>(table->cur_row) - 1, &start, &size) != 0) {
            throw FileFormatError::Corrupt(
                where_, "row " + std::to_string(rowCount_) + " cannot be found on its page");
        }
        // The row's offset carries its flags in its top bits (0x8000 and 0x4000), as mdbtools
        // reads it.
        start &= kRowOffsetMask;
        // The row may count more columns than the table has (one deleted): those are no fields.
        const int count = std::min(mdb_crack_row(table, start, size, fields_.data()),
                                   static_cast<int>(columns_.size()));
        row.assign(columns_.size(), Variant());
        for (int i = 0; i < count; ++i) {
            const MdbField& field = fields_[static_cast<std::size_t>(i)];
            const auto index = static_cast<std::size_t>(field.colnum);
            if (index < columns_.size() && wanted_[index]) {
                row[index] = Decode(*table_.Column(index), field);
            }
        }
        rowid = rowCount_;
        return true;
    }

  private:
    Variant Decode(MdbColumn& column, const MdbField& field) {
        // A Yes/No value is kept in the null bitmap itself: a set bit is Yes.
        if (column.col_type == MDB_BOOL) {
            return Variant(!field.is_null);
        }
        if (field.is_null) {
            return {};
        }
        MdbHandle* mdb = database_.Get();
        if (field.start < 0 || field.siz < 0 ||
            static_cast<std::size_t>(field.start) + static_cast<std::size_t>(field.siz) >
                static_cast<std::size_t>(mdb->fmt->pg_size)) {
            throw FileFormatError::BadValue(where_, rowCount_, column.name,
                                            "the value lies outside its page");
        }
        const unsigned char* bytes = mdb->pg_buf + field.start;
        int siz = field.siz;
        // A calculated column (Access 2010 and later) of a fixed-size type keeps its value in a
        // record of its own: the value's length at byte 16, the value from byte 20.
        if (!column.is_fixed && IsFixedSize(column.col_type) && siz >= kCalculatedHeader) {
            siz = static_cast<int>(
                std::min<std::uint32_t>(GetU32(bytes + kCalculatedLength),
                                        static_cast<std::uint32_t>(siz - kCalculatedData)));
            bytes += kCalculatedData;
            if (siz == 0) {
                return {};  // calculated from a null
            }
        }
        const auto needs = [&](int size) {
            if (siz < size) {
                throw FileFormatError::BadValue(where_, rowCount_, column.name,
                                                "the value is shorter than its type");
            }
        };
        switch (column.col_type) {
            case MDB_BYTE:
                needs(1);
                return Variant(static_cast<std::int64_t>(bytes[0]));
            case MDB_INT:
                needs(2);
                return Variant(static_cast<std::int64_t>(ReadLittleEndian<std::int16_t>(bytes)));
            case MDB_LONGINT:
            case MDB_COMPLEX:
                needs(4);
                return Variant(static_cast<std::int64_t>(ReadLittleEndian<std::int32_t>(bytes)));
            case MDB_MONEY:
                needs(8);
                return Variant(Decimal{ReadLittleEndian<std::int64_t>(bytes), 4});
            case MDB_FLOAT:
                needs(4);
                return Variant(WidenSingle(ReadLittleEndian<float>(bytes)));
            case MDB_DOUBLE:
                needs(8);
                return Variant(ReadLittleEndian<double>(bytes));
            case MDB_DATETIME:
                needs(8);
                try {
                    return Variant(FromOleDate(ReadLittleEndian<double>(bytes)));
                } catch (const EConvertError& error) {
                    throw FileFormatError::BadValue(where_, rowCount_, column.name,
                                                    error.Message());
                }
            case MDB_BINARY:
                return Variant(Binary{std::string(reinterpret_cast<const char*>(bytes),
                                                  static_cast<std::size_t>(field.siz))});
            case MDB_OLE:
                needs(kLongValueHeader);
                return Variant(Binary{ReadOle(column, field, bytes)});
            case kExtendedDateTime:
                try {
                    return Variant(ParseExtendedDateTime(
                        std::string_view(reinterpret_cast<const char*>(bytes),
                                         static_cast<std::size_t>(field.siz))));
                } catch (const EConvertError& error) {
                    throw FileFormatError::BadValue(where_, rowCount_, column.name,
                                                    error.Message());
                }
            case MDB_NUMERIC: {
                needs(17);
                const std::string text = Owned(
                    mdb_numeric_to_string(mdb, field.start, column.col_scale, column.col_prec));
                return Variant(text).AsDecimal(column.col_scale);
            }
            case MDB_MEMO: {
                needs(kLongValueHeader);
                database_.Pages().CheckLongValue(bytes, where_);
                // mdbtools cuts a memo at its bind size: make room for the whole text, in
                // UTF-8 up to three bytes for each UTF-16 unit of the stored length.
                const std::size_t length = ReadLittleEndian<std::uint32_t>(bytes) & 0x3FFFFFFF;
                const std::size_t saved = mdb->bind_size;
                mdb->bind_size = std::max(saved, length * 3 / 2 + 16);
                std::string text;
                try {
                    text = Text(column, field);
                } catch (...) {
                    mdb->bind_size = saved;
                    throw;
                }
                mdb->bind_size = saved;
                return Variant(std::move(text));
            }
            default:
                return Variant(Text(column, field));
        }
    }

    // The bytes of an OLE object: in the row, or in the long-value pages it names, each page
    // checked against the file and the whole no longer than the length its header gives.
    std::string ReadOle(MdbColumn& column, const MdbField& field, const unsigned char* bytes) {
        MdbHandle* mdb = database_.Get();
        const MdbPageBounds& pages = database_.Pages();
        pages.CheckLongValue(bytes, where_);
        const std::size_t length = GetU32(bytes) & 0x3FFFFFFF;
        unsigned char header[kLongValueHeader];
        std::memcpy(header, bytes, sizeof header);
        // mdbtools reads a long value through the column: where the value lies, and the buffer
        // each piece is copied to.
        std::string piece(static_cast<std::size_t>(mdb->fmt->pg_size), '\0');
        void* const bound = column.bind_ptr;
        column.bind_ptr = piece.data();
        column.cur_value_start = field.start;
        column.cur_value_len = field.siz;
        std::string data;
        std::size_t read = mdb_ole_read(mdb, &column, header, piece.size());
        while (read > 0 && read <= piece.size() && data.size() + read <= length) {
            data.append(piece.data(), read);
            if (column.cur_blob_pg_row != 0) {
                pages.Check(column.cur_blob_pg_row >> 8, where_);
            }
            read = mdb_ole_read_next(mdb, &column, header);
        }
        column.bind_ptr = bound;
        if (data.size() != length) {
            throw FileFormatError::BadValue(where_, rowCount_, column.name,
                                            "the OLE object holds " + std::to_string(data.size()) +
                                                " of its " + std::to_string(length) + " bytes");
        }
        return data;
    }

    std::string Text(const MdbColumn& column, const MdbField& field) {
        return Owned(mdb_col_to_string(database_.Get(), database_.Get()->pg_buf, field.start,
                                       column.col_type, field.siz));
    }

    static std::string Owned(char* text) {
        if (text == nullptr) {
            return {};
        }
        std::string result(text);
        g_free(text);
        return result;
    }

    MdbDatabase database_;
    MdbTable table_;
    std::string where_;
    const std::vector<Column>& columns_;
    std::vector<bool> wanted_;
    std::vector<MdbField> fields_;
    RowId rowCount_ = 0;
};

}  // namespace

std::string AccessTableLocation(const std::string& file, const std::string& table) {
    return file + ", table " + table;
}

AccessTable::AccessTable(std::string path, std::string table)
    : path_(std::move(path)), table_(std::move(table)), where_(AccessTableLocation(path_, table_)) {
    const MdbDatabase database(path_);
    const MdbTable mdbTable(database, table_);
    for (std::size_t i = 0; i < mdbTable.ColumnCount(); ++i) {
        columns_.push_back(ColumnOf(*mdbTable.Column(i)));
    }
}

std::unique_ptr<RowCursor> AccessTable::Scan(const std::vector<bool>& wanted) {
    return std::make_unique<AccessCursor>(path_, table_, where_, columns_, wanted);
}

void AccessTable::CheckWrite(WriteKind) const {
    throw FileFormatError::Refused(
        where_, "Access databases are read-only here: no library on this system writes them");
}

Row AccessTable::PrepareRow(Row) const {
    CheckWrite(WriteKind::Insert);
    return {};
}

void AccessTable::Apply(const ChangeSet&) {
    CheckWrite(WriteKind::Insert);
}

}  // namespace quorvane::ado::filedb
