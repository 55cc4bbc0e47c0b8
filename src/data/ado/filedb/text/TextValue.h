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
    // Integer and Double fields are read only where the number gives their text back unchanged
    // (no leading zero or '+', no exponent, at most 15 significant digits for a Double); others
    // stay text. Set for columns whose types were guessed, not declared.
    bool ExactNumbersOnly = false;
};

// The field as the column's type; nullopt when the text does not have that form.
std::optional<Variant> ParseTextValue(std::string_view text, ColumnType type,
                                      const TextValueFormat& format);

// The text a value is written as (booleans as 1 and 0, dates in DateTimeFormat when set).
std::string FormatTextValue(const Variant& value, const TextValueFormat& format);

// Narrows a column's type from the fields it sees: Integer, then Double; Date, then Timestamp;
// anything else Text. A number counts only where it gives its text back unchanged (as with
// ExactNumbersOnly), so codes with leading zeros and account numbers beyond 64 bits or beyond
// what a double holds keep a column Text. Empty fields say nothing; a column of empty fields is
// Text.
class TypeInference {
  public:
    void Observe(std::string_view text, const TextValueFormat& format);
    ColumnType Result() const;

  private:
    enum class Guess { Unknown, Integer, Double, Date, Timestamp, Text };
    Guess guess_ = Guess::Unknown;
    bool wideInteger_ = false;  // an integer seen that a double would round
};

}  // namespace quorvane::ado::filedb
