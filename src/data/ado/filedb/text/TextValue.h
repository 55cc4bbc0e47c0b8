// Values of the Text format: reading a field's text as a column's type, writing a value back as
// text, and inferring a column's type from the first rows of a file. The decimal symbol and the
// date format come from schema.ini (DecimalSymbol, DateTimeFormat with the tokens yyyy yy mm m
// dd d hh h nn n ss s); without them numbers use '.' and dates yyyy-mm-dd [hh:nn[:ss[.fff]]].
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/Variant.h"
#include "data/ado/filedb/sql/TableModule.h"

namespace quorvane::ado::filedb {

struct TextValueFormat {
    char DecimalSymbol = '.';
    std::string DateTimeFormat;  // empty: ISO dates
    // Integer and Double fields are read as numbers only where the number gives their text back
    // unchanged (no leading zero or '+', no exponent, no trailing zero after the decimal symbol,
    // at most 15 significant digits for a Double); others are handed on as their text, which an
    // expression reads as its number. Set for columns whose types were guessed, not declared.
    bool ExactNumbersOnly = false;
};

// The field as the column's type; nullopt when the text does not have that form.
std::optional<Variant> ParseTextValue(std::string_view text, ColumnType type,
                                      const TextValueFormat& format);

// The text a value is written as (booleans as 1 and 0, dates in DateTimeFormat when set).
std::string FormatTextValue(const Variant& value, const TextValueFormat& format);

// A field of a numeric column handed on as its text, with the file's decimal symbol as '.' so
// that expressions and typed targets read its number ("10,50" as "10.50"); any other text as it
// is.
std::string NumberTextWithPoint(std::string text, const TextValueFormat& format);

// Narrows a column's type from the fields it sees: Integer, then Double; Date, then Timestamp;
// anything else Text. A number counts in any written form ("10.00", "0042", " 7", "1e3",
// "10,50" under the decimal symbol ','), so a column of them is numeric while each field keeps
// its text. Empty fields say nothing; a column of empty fields is Text.
class TypeInference {
  public:
    void Observe(std::string_view text, const TextValueFormat& format);
    ColumnType Result() const;

  private:
    enum class Guess { Unknown, Integer, Double, Date, Timestamp, Text };
    Guess guess_ = Guess::Unknown;
};

}  // namespace quorvane::ado::filedb
