#include "data/ado/filedb/ExcelWorkbook.h"

#include <freexl.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include "data/Errors.h"
#include "data/ado/Utf16.h"
#include "data/ado/filedb/CompoundFile.h"
#include "data/ado/filedb/FileFormatError.h"
#include "data/ado/filedb/FileHandle.h"
#include "data/ado/filedb/LittleEndian.h"

namespace quorvane::ado::filedb {
namespace {

std::string FreexlReason(int code) {
    switch (code) {
        case FREEXL_FILE_NOT_FOUND:
            return "the file does not exist";
        case FREEXL_INSUFFICIENT_MEMORY:
            return "not enough memory";
        case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
            return "the file holds no Excel workbook";
        case FREEXL_BIFF_INVALID_BOF:
        case FREEXL_INVALID_CFBF_HEADER:
        case FREEXL_CFBF_INVALID_SIGNATURE:
            return "the file is no Excel 97-2003 (.xls) workbook";
        case FREEXL_UNSUPPORTED_CHARSET:
        case FREEXL_INVALID_CHARACTER:
            return "the workbook's text cannot be converted from its code page";
        default:
            return "the workbook is damaged or truncated (freexl error " + std::to_string(code) +
                   ")";
    }
}

std::string ReadWholeFile(const std::string& path);
std::string BiffString(std::string_view data, std::size_t at, bool wideCount);

// freexl trusts the lengths inside a workbook and misreads a damaged one (out of its buffers):
// the compound file and the globals' records are checked here before freexl sees them. The
// stream must start with a BIFF8 BOF, every record must lie inside the stream, and the names of
// sheets, fonts and formats must fit their records.
void CheckWorkbook(const std::string& path) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        throw FileFormatError::CannotOpen(path, "the file does not exist");
    }
    std::string stream;
    try {
        stream = ReadCompoundStream(ReadWholeFile(path), {"workbook", "book"});
    } catch (const EConvertError& error) {
        throw FileFormatError::CannotOpen(
            path, "the file is no Excel 97-2003 (.xls) workbook: " + error.Message());
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(stream.data());
    if (stream.size() < 8 || GetU16(bytes) != 0x0809 || GetU16(bytes + 4) != 0x0600) {
        throw FileFormatError::CannotOpen(path, "the workbook is not Excel 8.0 (BIFF8)");
    }
    const auto damaged = [&](std::size_t at) {
        return FileFormatError::Corrupt(
            path, "the workbook record at " + std::to_string(at) + " is damaged");
    };
    for (std::size_t at = 0; at + 4 <= stream.size();) {
        const std::uint32_t type = GetU16(bytes + at);
        const std::size_t length = GetU16(bytes + at + 2);
        if (length > 8224 || at + 4 + length > stream.size()) {
            throw damaged(at);
        }
        const auto* record = bytes + at + 4;
        // Each name: where its count is, whether the count takes two bytes.
        std::size_t nameAt = 0;
        bool wideCount = false;
        if (type == 0x0085) {
            nameAt = 6;
        } else if (type == 0x0031) {
            nameAt = 14;
        } else if (type == 0x041E) {
            nameAt = 2;
            wideCount = true;
        }
        if (nameAt != 0) {
            const std::size_t header = nameAt + (wideCount ? 3 : 2);
            if (length < header) {
                throw damaged(at);
            }
            const std::size_t count = wideCount ? GetU16(record + nameAt) : record[nameAt];
            const bool wide = (record[header - 1] & 1) != 0;
            if (count == 0 || header + count * (wide ? 2 : 1) > length) {
                throw damaged(at);
            }
        }
        at += 4 + length;
        if (type == 0x000A) {  // the end of the globals
            break;
        }
    }
}

// An open freexl handle; freexl wants freexl_close even after a failed open.
class FreexlHandle {
  public:
    FreexlHandle(const std::string& path, bool infoOnly) : path_(path) {
        CheckWorkbook(path);
        const int rc = infoOnly ? freexl_open_info(path.c_str(), &handle_)
                                : freexl_open(path.c_str(), &handle_);
        if (rc != FREEXL_OK) {
            throw FileFormatError::CannotOpen(path, FreexlReason(rc));
        }
        unsigned int info = 0;
        if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
            info == FREEXL_BIFF_OBFUSCATED) {
            throw FileFormatError::CannotOpen(path, "the workbook is password-protected");
        }
        if (freexl_get_info(handle_, FREEXL_BIFF_VERSION, &info) == FREEXL_OK &&
            info != FREEXL_BIFF_VER_8) {
            throw FileFormatError::CannotOpen(
                path, "the workbook is BIFF" + std::to_string(info) + ", not Excel 8.0 (BIFF8)");
        }
    }
    ~FreexlHandle() {
        if (handle_ != nullptr) {
            freexl_close(handle_);
        }
    }
    FreexlHandle(const FreexlHandle&) = delete;
    FreexlHandle& operator=(const FreexlHandle&) = delete;

    const void* Get() const { return handle_; }

    unsigned int SheetCount() const {
        unsigned int count = 0;
        Check(freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count));
        return count;
    }

    std::string SheetName(unsigned int index) const {
        const char* name = nullptr;
        Check(freexl_get_worksheet_name(handle_, static_cast<unsigned short>(index), &name));
        return name != nullptr ? name : "";
    }

    void Check(int rc) const {
        if (rc != FREEXL_OK) {
            throw FileFormatError::Corrupt(path_, FreexlReason(rc));
        }
    }

  private:
    std::string path_;
    const void* handle_ = nullptr;
};

Variant CellValue(const FreeXL_CellValue& cell) {
    switch (cell.type) {
        case FREEXL_CELL_INT:
            return Variant(static_cast<std::int64_t>(cell.value.int_value));
        case FREEXL_CELL_DOUBLE:
            return Variant(cell.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            return Variant(std::string(cell.value.text_value));
        case FREEXL_CELL_DATE:
            return Variant(Variant(cell.value.text_value).AsDate());
        case FREEXL_CELL_DATETIME:
            return Variant(Variant(cell.value.text_value).AsTimestamp());
        case FREEXL_CELL_TIME:
            return Variant(Variant(cell.value.text_value).AsTime());
        default:
            return {};
    }
}

void SetCell(Worksheet& sheet, std::size_t row, std::size_t column, Variant value) {
    if (sheet.Rows.size() <= row) {
        sheet.Rows.resize(row + 1);
    }
    auto& cells = sheet.Rows[row];
    if (cells.size() <= column) {
        cells.resize(column + 1);
    }
    if (cells[column].IsNull()) {
        cells[column] = std::move(value);
    }
}

Worksheet ReadSheet(const FreexlHandle& book, const std::string& path, unsigned int index) {
    Worksheet sheet;
    sheet.Name = book.SheetName(index);
    book.Check(freexl_select_active_worksheet(book.Get(), static_cast<unsigned short>(index)));
    unsigned int rows = 0;
    unsigned short columns = 0;
    book.Check(freexl_worksheet_dimensions(book.Get(), &rows, &columns));
    if (rows > kExcelMaxRows || columns > kExcelMaxColumns) {
        throw FileFormatError::Corrupt(path + ", sheet " + sheet.Name,
                                       "the sheet is larger than 65536 rows by 256 columns");
    }
    sheet.Rows.resize(rows);
    for (unsigned int r = 0; r < rows; ++r) {
        auto& row = sheet.Rows[r];
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell{};
            book.Check(freexl_get_cell_value(book.Get(), r, c, &cell));
            try {
                Variant value = CellValue(cell);
                if (!value.IsNull()) {
                    row.resize(static_cast<std::size_t>(c) + 1);
                    row[c] = std::move(value);
                }
            } catch (const EConvertError& error) {
                throw FileFormatError::BadValue(path + ", sheet " + sheet.Name, r + 1,
                                                ColumnLetters(c), error.Message());
            }
        }
    }
    // Trailing empty rows (cells with formatting only) are not rows of the table.
    while (!sheet.Rows.empty() && sheet.Rows.back().empty()) {
        sheet.Rows.pop_back();
    }
    return sheet;
}

std::string ReadWholeFile(const std::string& path) {
    FileHandle file(path, FileHandle::Access::Read);
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()));
    return bytes;
}

// A BIFF8 string as BOUNDSHEET and STRING records hold it: the character count (one or two
// bytes), a flags byte, then Latin-1 or UTF-16 characters.
std::string BiffString(std::string_view data, std::size_t at, bool wideCount) {
    const std::size_t header = wideCount ? 3 : 2;
    if (at + header > data.size()) {
        return {};
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const std::size_t count = wideCount ? GetU16(bytes + at) : bytes[at];
    const bool wide = (bytes[at + header - 1] & 1) != 0;
    std::u16string text;
    for (std::size_t i = 0, p = at + header; i < count && p + (wide ? 2 : 1) <= data.size(); ++i) {
        text += static_cast<char16_t>(wide ? GetU16(bytes + p) : bytes[p]);
        p += wide ? 2 : 1;
    }
    return ado::Utf16ToUtf8(text);
}

// freexl leaves formula cells out; their results, as the file keeps them, are read here from
// the FORMULA records (and the STRING record after a text result) of each sheet.
void AddFormulaResults(Workbook& book, const std::string& path) {
    const std::string stream = ReadCompoundStream(ReadWholeFile(path), {"workbook", "book"});
    const auto* bytes = reinterpret_cast<const unsigned char*>(stream.data());
    std::map<std::uint32_t, Worksheet*> sheetAt;  // BOF position -> sheet
    Worksheet* sheet = nullptr;
    std::pair<std::size_t, std::size_t> pendingText{0, 0};
    bool textPending = false;
    for (std::size_t at = 0; at + 4 <= stream.size();) {
        const std::uint32_t type = GetU16(bytes + at);
        const std::size_t length = GetU16(bytes + at + 2);
        if (at + 4 + length > stream.size()) {
            break;
        }
        const std::string_view data(stream.data() + at + 4, length);
        const auto* record = bytes + at + 4;
        if (type == 0x0085 && length >= 8) {  // BOUNDSHEET
            const std::string name = BiffString(data, 6, false);
            for (Worksheet& s : book.Sheets) {
                if (s.Name == name) {
                    sheetAt[GetU32(record)] = &s;
                }
            }
        } else if (type == 0x0809) {  // BOF
            const auto found = sheetAt.find(static_cast<std::uint32_t>(at));
            sheet = found != sheetAt.end() ? found->second : nullptr;
        } else if (type == 0x0006 && length >= 14 && sheet != nullptr) {  // FORMULA
            const std::size_t row = GetU16(record);
            const std::size_t column = GetU16(record + 2);
            Variant value;
            if (GetU16(record + 12) != 0xFFFF) {
                double number = 0;
                std::memcpy(&number, record + 6, sizeof number);
                value = Variant(number);
            } else if (record[6] == 0) {
                pendingText = {row, column};
                textPending = true;
            } else if (record[6] == 1) {
                value = Variant(record[8] != 0);
            } else if (record[6] == 3) {
                value = Variant(std::string());
            }
            if (!value.IsNull() && row < kExcelMaxRows && column < kExcelMaxColumns) {
                SetCell(*sheet, row, column, std::move(value));
            }
        } else if (type == 0x0207 && textPending && sheet != nullptr) {  // STRING
            SetCell(*sheet, pendingText.first, pendingText.second,
                    Variant(BiffString(data, 0, true)));
            textPending = false;
        }
        at += 4 + length;
    }
}

}  // namespace

std::vector<std::string> ReadWorksheetNames(const std::string& path) {
    const FreexlHandle book(path, true);
    std::vector<std::string> names;
    for (unsigned int i = 0, count = book.SheetCount(); i < count; ++i) {
        names.push_back(book.SheetName(i));
    }
    return names;
}

Workbook ReadWorkbook(const std::string& path) {
    const FreexlHandle book(path, false);
    Workbook workbook;
    for (unsigned int i = 0, count = book.SheetCount(); i < count; ++i) {
        workbook.Sheets.push_back(ReadSheet(book, path, i));
    }
    try {
        AddFormulaResults(workbook, path);
    } catch (const FileFormatError&) {
        throw;
    } catch (const Exception& error) {
        throw FileFormatError::Corrupt(path, error.Message());
    }
    return workbook;
}

std::string ColumnLetters(std::size_t column) {
    std::string letters;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters;
}

}  // namespace quorvane::ado::filedb
