/*
 * Names columns in base 26 without a zero digit: column 27 gives n = 28, then 1, so "AB".
 */
#include "data/ado/filedb/sheet/Worksheet.h"

namespace quorvane::ado::filedb {

std::string ColumnLetters(std::size_t column) {
    std::string letters;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters;
}

}  // namespace quorvane::ado::filedb
