// The date form Excel and Access store: a double counting days since 1899-12-30, the fraction
// the time of day. Before that day the whole part is negative and the fraction still counts
// forward from midnight (-1.25 is 1899-12-29 06:00).
#pragma once

#include <cstdint>

#include "data/Variant.h"

namespace quorvane::ado::filedb {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, and back.
std::int64_t DaysFromCivil(int year, int month, int day);
Date CivilFromDays(std::int64_t days);

double ToOleDate(const Timestamp& value);
// Rounded to the millisecond; EConvertError beyond the years 100 to 9999.
Timestamp FromOleDate(double value);

}  // namespace quorvane::ado::filedb
