// The error values a cell of a workbook may hold (#N/A, #DIV/0!, ...): both workbook readers
// (.xls and .xlsx) give such a cell as its text, which types no column and reads as NULL in a
// column of any type but text.
#pragma once

#include <cstdint>
#include <string>

#include "data/Variant.h"

namespace quorvane::ado::filedb {

// The text of a BIFF error code (0x07 is "#DIV/0!"); "#N/A" for a code Excel does not define.
std::string ExcelErrorText(std::uint8_t code);

// Whether cell is the text of an error value. Excel makes an error value of any such text typed
// into a cell, so a cell holding it is read as that error.
bool IsExcelError(const Variant& cell);

}  // namespace quorvane::ado::filedb
