// The value of a dBase field stored without text: numbers, dates, logicals and the binary types
// of Visual FoxPro (I integer, Y currency as an exact decimal of 4 places, T date-time, B double),
// from the field's bytes. An empty field is NULL, as dBase and FoxPro leave it: a date of blanks
// or zeroes, a logical of a blank or '?', a number of blanks or '*', a date-time of day 0.
#pragma once

#include <string_view>

#include "data/Variant.h"
#include "data/ado/filedb/dbase/DbfFile.h"
#include "data/ado/filedb/sql/TableModule.h"

namespace quorvane::ado::filedb {

// field's type is one of N F D L I Y T, or B of Visual FoxPro; column is its column. Raises
// EConvertError for bytes that are no value of the type.
Variant DbfFieldValue(const DbfField& field, const Column& column, std::string_view bytes);

}  // namespace quorvane::ado::filedb
