// Whole numbers written with a fixed least number of digits, as the fields of a date or time
// ("2024-02-09", "07:05:00.050"), without the C library's formatted output, which costs more
// than the rest of writing a row's date.
#pragma once

#include <string>

namespace quorvane {

// Appends value with at least width characters, zeros before its digits, as printf's "%0*d"
// writes it ("-05" for -5 in width 3).
void AppendZeroPadded(std::string& out, int value, int width);

}  // namespace quorvane
