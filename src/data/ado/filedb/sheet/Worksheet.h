// A worksheet's cells as both workbook formats (.xls and .xlsx) hold them in memory: its name
// and a grid of cell values, and the letters that name a column in messages.
// Cell values: null (empty), Integer, Double, Text, Boolean, Date, Timestamp or Time; a date
// or time value is what a date-formatted cell holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Variant.h"

namespace quorvane::ado::filedb {

// The limits of a BIFF8 worksheet.
constexpr std::size_t kExcelMaxRows = 65536;
constexpr std::size_t kExcelMaxColumns = 256;
// The most characters a cell holds, in .xls and .xlsx alike.
constexpr std::size_t kMaxCellText = 32767;

// Whether a number cell keeps every digit of whole: Excel keeps 15 digits of a number, so the
// whole numbers from 10^15 on in size go into text cells that keep their digits.
constexpr bool NumberCellKeeps(std::int64_t whole) {
    constexpr std::int64_t kFirstTooLong = 1'000'000'000'000'000;
    return whole < kFirstTooLong && whole > -kFirstTooLong;
}

struct Worksheet {
    std::string Name;
    std::vector<std::vector<Variant>> Rows;  // Rows[r][c]; a row may be shorter than others
};

struct Workbook {
    std::vector<Worksheet> Sheets;
};

// "A", "B", ... "IV": the letters of a 0-based column number, as messages name columns.
std::string ColumnLetters(std::size_t column);

}  // namespace quorvane::ado::filedb
