// Dates and times written as text, read in the forms people type and other programs write. This
// is the one reader of such text: a text bound to a date, time or timestamp parameter and a text
// file's dates in a DateTimeFormat both come here.
//   yyyy-mm-dd  yyyy/mm/dd  yyyymmdd             the year first
//   dd.mm.yyyy  dd.mm.yy                         the day first
//   dd/mm/yyyy  dd/mm/yy                         the day first; the month first (02/29/2024)
//                                                only where the day-first reading is impossible
//   dd-Mon-yyyy  dd-Mon-yy                       an English or Russian month abbreviation
//                                                (29-Feb-2024, 29-фев-2024), in any case
// A time may follow after a blank or 'T': hh:nn[:ss[.fraction]]. A two-digit year 00-29 is in
// the 2000s, 30-99 in the 1900s. Text of none of these forms, or naming a day the calendar does
// not have (31.02.2024), raises EConvertError quoting the text. Blanks around the text are the
// caller's to remove.
#pragma once

#include <string_view>

#include "data/Variant.h"

namespace quorvane {

// The year a two-digit year stands for.
int FullYear(int twoDigitYear);

// Whether the fields name a day the calendar has (years 1 to 9999).
bool IsValidDate(const Date& date);

Date ParseDateText(std::string_view text);
Time ParseTimeText(std::string_view text);
Timestamp ParseTimestampText(std::string_view text);

}  // namespace quorvane
