#include "data/ado/filedb/ExcelWorkbook.h"

#include <freexl.h>

#include <memory>

#include "data/Errors.h"
#include "data/ado/filedb/FileFormatError.h"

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

// An open freexl handle; freexl wants freexl_close even after a failed open.
class FreexlHandle {
  public:
    FreexlHandle(const std::string& path, bool infoOnly) : path_(path) {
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
