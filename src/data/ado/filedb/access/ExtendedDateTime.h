// The Date/Time Extended value of Access 2019 and later: 42 bytes of ASCII, the days since
// 0001-01-01 (19 digits), ':', the time of day in units of 100 ns (19 digits), ':', the digits
// of precision, and a NUL.
#pragma once

#include <string_view>

#include "data/Variant.h"

namespace quorvane::ado::filedb {

// The value as a timestamp. Raises EConvertError for bytes of another form, and for a value whose
// fraction of a second goes beyond the microseconds a timestamp holds (it is not rounded).
Timestamp ParseExtendedDateTime(std::string_view bytes);

}  // namespace quorvane::ado::filedb
