/*
 * Writes dates and numbers by pattern strings. A date pattern is cut into pieces by DatePieces,
 * and FormatDate renders them one by one, each with a view of its neighbours, since an m can mean
 * month or minute. A number pattern is split into sections by sign; FormatSection then reads the
 * chosen section twice, first to learn the digits wanted, then to write them among the literals.
 * FormatDate and FormatNumber do not look up format names, so a caller that accepts names has to
 * run ExpandNamedFormat first.
 */
#include "data/ado/filedb/jet/JetFormat.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/AsciiText.h"

namespace quorvane::ado::filedb {
namespace {

// The names are in lower case because ExpandNamedFormat lowers its input before comparing. The
// words in the last three are quoted, as a bare Yes would hold the date letters y and s. Their
// sections stand for positive, negative and zero, so 1 and -1 both give Yes.
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kNamedFormats = {{
    {"general date", "c"},
    {"long date", "dddd, mmmm d, yyyy"},
    {"medium date", "dd-mmm-yy"},
    {"short date", "m/d/yyyy"},
    {"long time", "h:nn:ss AM/PM"},
    {"medium time", "hh:nn AM/PM"},
    {"short time", "hh:nn"},
    {"general number", ""},
    {"currency", "$#,##0.00;($#,##0.00)"},
    {"fixed", "0.00"},
    {"standard", "#,##0.00"},
    {"percent", "0.00%"},
    {"scientific", "0.00E+00"},
    {"yes/no", "\"Yes\";\"Yes\";\"No\""},
    {"true/false", "\"True\";\"True\";\"False\""},
    {"on/off", "\"On\";\"On\";\"Off\""},
}};

constexpr std::array<std::string_view, 12> kMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};

std::string TwoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value % 100);
    return text;
}

// One piece of a pattern: a literal, or a run of one date letter (its count), or AM/PM.
struct Piece {
    char Letter = '\0';  // lower case; '\0' for a literal, 'a' for AM/PM
    int Count = 0;
    std::string Text;  // the literal, or the AM/PM form as written
};

// Neighbouring literals are joined into one piece, while a run of one letter becomes a piece with
// its length: d/m/yyyy gives d1, a slash, m1, a slash, y4. Letters match in either case, so text
// that is to stay as written needs quotes or a backslash.
std::vector<Piece> DatePieces(std::string_view pattern) {
    std::vector<Piece> pieces;
    const auto literal = [&](std::string_view text) {
        if (pieces.empty() || pieces.back().Letter != '\0') {
            pieces.push_back({});
        }
        pieces.back().Text += text;
    };
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        const char lower = platform::AsciiLower(c);
        if (c == '"') {
            const size_t end = pattern.find('"', i + 1);
            // A quote that is never closed takes the rest of the pattern as its literal, and the
            // step past stop then ends the loop.
            const size_t stop = end == std::string_view::npos ? pattern.size() : end;
            literal(pattern.substr(i + 1, stop - i - 1));
            i = stop + 1;
        } else if (c == '\\' && i + 1 < pattern.size()) {
            literal(pattern.substr(i + 1, 1));
            i += 2;
        } else if (platform::StartsWithIgnoringCase(pattern.substr(i), "am/pm") ||
                   platform::StartsWithIgnoringCase(pattern.substr(i), "a/p")) {
            const size_t length =
                platform::StartsWithIgnoringCase(pattern.substr(i), "am/pm") ? 5 : 3;
            // Taken whole and before the letter runs, or the m in it would be read as a month. The
            // text is kept because HalfOfDay copies its case.
            pieces.push_back({'a', 0, std::string(pattern.substr(i, length))});
            i += length;
        } else if (std::string_view("dmyhnsqwtc").find(lower) != std::string_view::npos) {
            size_t j = i;
            while (j < pattern.size() && platform::AsciiLower(pattern[j]) == lower) {
                ++j;
            }
            pieces.push_back({lower, static_cast<int>(j - i), {}});
            i = j;
        } else {
            literal(pattern.substr(i, 1));
            ++i;
        }
    }
    return pieces;
}

// Whether the m run at index is minutes: right after an hour or right before a second.
bool IsMinute(const std::vector<Piece>& pieces, size_t index) {
    // Literals are skipped in both directions, so only the nearest letter piece counts: the m in
    // h:mm follows an hour, the one in mm:ss precedes a second. In m/d/yyyy neither holds, and it
    // stays a month.
    for (size_t j = index; j-- > 0;) {
        if (pieces[j].Letter != '\0') {
            if (pieces[j].Letter == 'h') {
                return true;
            }
            break;
        }
    }
    for (size_t j = index + 1; j < pieces.size(); ++j) {
        if (pieces[j].Letter != '\0') {
            return pieces[j].Letter == 's';
        }
    }
    return false;
}

std::string HalfOfDay(const Piece& piece, int hour) {
    const bool pm = hour >= 12;
    if (piece.Text.size() == 3) {  // A/P, a/p
        return std::string(1, pm ? piece.Text[2] : piece.Text[0]);
    }
    return pm ? piece.Text.substr(3, 2) : piece.Text.substr(0, 2);
}

std::string DatePart(const JetDateTime& value, const std::vector<Piece>& pieces, size_t index,
                     bool twelveHour) {
    const Piece& piece = pieces[index];
    const Date day = value.Day();
    const int n = piece.Count;
    const auto number = [&](int v) { return n >= 2 ? TwoDigits(v) : std::to_string(v); };
    switch (piece.Letter) {
        case 'd':
            if (n <= 2) {
                return number(day.Day);
            }
            if (n <= 4) {
                const std::string_view name = kWeekdays[static_cast<size_t>(value.Weekday() - 1)];
                return std::string(n == 3 ? name.substr(0, 3) : name);
            }
            // The nested call cuts its own pattern, so the pieces around this one have no
            // influence on it. It ends because the patterns passed here hold no t or c and no run
            // of five d.
            return FormatDate(value, n == 5 ? "m/d/yyyy" : "dddd, mmmm d, yyyy");
        case 'm':
            if (n <= 2 && IsMinute(pieces, index)) {
                return number(value.Minute());
            }
            if (n <= 2) {
                return number(day.Month);
            }
            return std::string(n == 3 ? kMonths[static_cast<size_t>(day.Month - 1)].substr(0, 3)
                                      : kMonths[static_cast<size_t>(day.Month - 1)]);
        case 'y':
            if (n == 1) {
                // The day of the year, from 1: February 1 gives 31 + 1 = 32.
                return std::to_string(value.Days - JetDateTime::FromParts(day.Year, 1, 1).Days + 1);
            }
            return n == 2 ? TwoDigits(day.Year) : std::to_string(day.Year);
        case 'h': {
            // Maps 0 to 12, 12 to 12 and 13 to 1, without a separate case for midnight or noon.
            const int hour = twelveHour ? (value.Hour() + 11) % 12 + 1 : value.Hour();
            return number(hour);
        }
        case 'n':
            return number(value.Minute());
        case 's':
            return number(value.Second());
        case 'q':
            return std::to_string((day.Month - 1) / 3 + 1);
        case 'w':
            if (n == 1) {
                return std::to_string(value.Weekday());
            }
            // Weeks start on Sunday and January 1 lies in week 1. In 2024 it was a Monday (2):
            // January 6 gives (5 + 2 - 1) / 7 + 1 = 1, January 7 gives 7 / 7 + 1 = 2.
            return std::to_string((value.Days - JetDateTime::FromParts(day.Year, 1, 1).Days +
                                   JetDateTime::FromParts(day.Year, 1, 1).Weekday() - 1) /
                                      7 +
                                  1);
        case 't':
            return FormatDate(value, "h:nn:ss AM/PM");
        case 'c':
            // Day 0 stands for a time without a date, so midnight of that day reads 12:00:00 AM.
            if (value.Days == 0) {
                return FormatDate(value, "h:nn:ss AM/PM");
            }
            return FormatDate(value,
                              value.Milliseconds == 0 ? "m/d/yyyy" : "m/d/yyyy h:nn:ss AM/PM");
        case 'a':
            return HalfOfDay(piece, value.Hour());
        default:
            return piece.Text;
    }
}

// Rounds half away from zero to a number of decimals, as a digit string without a point:
// the whole part's digits and the decimals, separately.
std::pair<std::string, std::string> Digits(double value, int decimals) {
    char text[400];
    const double scaled = std::round(std::fabs(value) * std::pow(10.0, decimals));
    std::snprintf(text, sizeof text, "%.0f", scaled);
    std::string all = text;
    // Leaves at least one digit for the whole part: 0.05 with two decimals is the string 5, padded
    // to 005 and split into 0 and 05.
    if (static_cast<int>(all.size()) <= decimals) {
        all.insert(0, static_cast<size_t>(decimals) + 1 - all.size(), '0');
    }
    std::string whole = all.substr(0, all.size() - static_cast<size_t>(decimals));
    // A lone zero is dropped so that # shows nothing for it: 0.05 is .05 under #.00, while under
    // 0.00 FormatSection pads the whole part back to 0.
    if (whole == "0") {
        whole.clear();
    }
    return {whole, all.substr(all.size() - static_cast<size_t>(decimals))};
}

// Splits at semicolons outside quotes. Quotes and backslashes are kept in the sections, because
// FormatSection needs them to tell literals from placeholders. The result has at least one
// section, even for an empty pattern, so sections[0] exists.
std::vector<std::string> Sections(std::string_view pattern) {
    std::vector<std::string> sections(1);
    bool quoted = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\' && i + 1 < pattern.size()) {
            sections.back() += c;
            sections.back() += pattern[++i];
            continue;
        } else if (c == ';' && !quoted) {
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

std::string Grouped(const std::string& digits) {
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits left are a multiple of three: 1234 gets one before the 2.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return out;
}

// Writes value by one section of the pattern. Under #,##0.00 the first pass finds one whole zero,
// two decimals and grouping; 1234.5 then becomes the parts 1234 and 50 and is written as 1,234.50.
// The sign is not written here, as Digits takes the magnitude; FormatNumber adds it.
std::string FormatSection(double value, std::string_view section) {
    // First pass: what the section asks for.
    int wholeZeros = 0;
    int decimals = 0;
    int decimalZeros = 0;
    bool point = false;
    bool thousands = false;
    bool percent = false;
    int exponentDigits = -1;
    for (size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '"') {
            i = std::min(section.find('"', i + 1), section.size());
        } else if (c == '\\') {
            ++i;
        } else if ((c == 'E' || c == 'e') && i + 1 < section.size() &&
                   (section[i + 1] == '+' || section[i + 1] == '-')) {
            exponentDigits = 0;
            for (i += 2; i < section.size() && section[i] == '0'; ++i) {
                ++exponentDigits;
            }
            // The inner loop stops one past the last zero, and the outer ++i would skip that
            // character.
            --i;
        } else if (c == '0' || c == '#') {
            if (point) {
                ++decimals;
                decimalZeros += c == '0' ? 1 : 0;
            } else {
                wholeZeros += c == '0' ? 1 : 0;
            }
        } else if (c == '.') {
            point = true;
        } else if (c == ',' && !point) {
            thousands = true;
        } else if (c == '%') {
            percent = true;
        }
    }
    double shown = percent ? value * 100 : value;
    int exponent = 0;
    // Zero is kept out because log10(0) is minus infinity; its exponent stays 0.
    if (exponentDigits >= 0 && shown != 0) {
        const int wholeDigits = std::max(wholeZeros, 1);
        // The exponent leaves as many whole digits as the section has zeros, at least one: 12345
        // is 1.23E+04 under 0.00E+00 (4 - 0) and 12.3E+3 under 00.0E+0 (4 - 1).
        exponent = static_cast<int>(std::floor(std::log10(std::fabs(shown)))) - (wholeDigits - 1);
        shown /= std::pow(10.0, exponent);
    }
    auto [whole, fraction] = Digits(shown, decimals);
    if (static_cast<int>(whole.size()) < wholeZeros) {
        whole.insert(0, static_cast<size_t>(wholeZeros) - whole.size(), '0');
    }
    // Digits under # lose their trailing zeros, those under 0 keep them: 2 has the decimals 00,
    // which become 0 under 0.0# and nothing under 0.##.
    while (static_cast<int>(fraction.size()) > decimalZeros && !fraction.empty() &&
           fraction.back() == '0') {
        fraction.pop_back();
    }
    // Second pass: literals in place, the digits at the first placeholder of each part.
    std::string out;
    bool wholeWritten = false;
    bool pointSeen = false;
    for (size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '"') {
            const size_t end = std::min(section.find('"', i + 1), section.size());
            out += section.substr(i + 1, end - i - 1);
            i = end;
        } else if (c == '\\' && i + 1 < section.size()) {
            out += section[++i];
        } else if ((c == 'E' || c == 'e') && exponentDigits >= 0 && i + 1 < section.size() &&
                   (section[i + 1] == '+' || section[i + 1] == '-')) {
            out += c;
            out += exponent < 0 ? "-" : (section[i + 1] == '+' ? "+" : "");
            std::string digits = std::to_string(std::abs(exponent));
            if (static_cast<int>(digits.size()) < exponentDigits) {
                digits.insert(0, static_cast<size_t>(exponentDigits) - digits.size(), '0');
            }
            out += digits;
            // Passes the sign and the zeros; the loop's own ++i then leaves the E behind.
            i += 1 + static_cast<size_t>(exponentDigits);
        } else if ((c == '0' || c == '#' || c == ',') && !pointSeen) {
            // The first placeholder writes the entire whole part and the later ones write nothing,
            // so a number with more digits than placeholders is not cut.
            if (!wholeWritten && c != ',') {
                out += thousands ? Grouped(whole) : whole;
                wholeWritten = true;
            }
        } else if (c == '.') {
            pointSeen = true;
            // A section such as .00 has no placeholder before the point, yet 12.5 must still show
            // its 12.
            if (!wholeWritten) {
                out += thousands ? Grouped(whole) : whole;
                wholeWritten = true;
            }
            // With every decimal dropped and none required, the point goes too: 2 under 0.## is 2.
            if (!fraction.empty() || decimalZeros > 0) {
                out += '.';
            }
            out += fraction;
        } else if ((c == '0' || c == '#') && pointSeen) {
            continue;
        } else {
            // The percent sign is copied here as an ordinary character; its factor of 100 was
            // applied after the first pass.
            out += c;
        }
    }
    return out;
}

}  // namespace

// Case and outer blanks are ignored for the lookup only; a pattern that is no name comes back as
// it was written.
std::string ExpandNamedFormat(std::string_view pattern) {
    const std::string lower = platform::AsciiLower(platform::TrimBlanks(pattern));
    for (const auto& [name, expansion] : kNamedFormats) {
        if (lower == name) {
            return std::string(expansion);
        }
    }
    return std::string(pattern);
}

// Quoted or escaped letters do not count, so the expansion of yes/no is no date pattern; neither
// is 0.00E+00, as E is no date letter.
bool IsDatePattern(std::string_view pattern) {
    for (const Piece& piece : DatePieces(pattern)) {
        if (piece.Letter != '\0') {
            return true;
        }
    }
    return false;
}

std::string FormatDate(const JetDateTime& value, std::string_view pattern) {
    const std::vector<Piece> pieces = DatePieces(pattern);
    bool twelveHour = false;
    for (const Piece& piece : pieces) {
        // Settled before any piece is written, because the hour usually stands ahead of the AM/PM
        // that makes it a 12-hour one.
        twelveHour = twelveHour || piece.Letter == 'a';
    }
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        out += DatePart(value, pieces, i, twelveHour);
    }
    return out;
}

std::string FormatNumber(double value, std::string_view pattern) {
    if (platform::TrimBlanks(pattern).empty()) {
        return GeneralNumberText(value);
    }
    const std::vector<std::string> sections = Sections(pattern);
    if (value == 0 && sections.size() >= 3) {
        return FormatSection(0, sections[2]);
    }
    // The section brings its own sign, so it gets the magnitude: -5 as currency is ($5.00). With a
    // single section the minus is added below.
    if (value < 0 && sections.size() >= 2) {
        return FormatSection(-value, sections[1]);
    }
    const std::string text = FormatSection(value, sections[0]);
    // A negative value that rounds to nothing but zeros is written without its sign.
    const bool onlyZeros = text.find_first_of("123456789") == std::string::npos;
    return value < 0 && !onlyZeros ? "-" + text : text;
}

// Fifteen significant digits hide the binary tail, so 0.1 + 0.2 gives 0.3; from 1E+15 on the text
// has an exponent. Negative zero loses its sign.
std::string GeneralNumberText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.15G", value);
    const std::string out = text;
    return out == "-0" ? "0" : out;
}

}  // namespace quorvane::ado::filedb
