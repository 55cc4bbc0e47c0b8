// The list syntax of language-file values (column captions, status-bar panels, the items of
// memos, combo boxes and list boxes): items separated by commas or blanks, quoted with double
// quotes when they hold a blank, comma or quote.
#pragma once

#include <QString>
#include <QStringList>

namespace quorvane {

// Splits a list value into its items:
// - leading blanks and control characters are skipped;
// - an item that begins with '"' runs to the matching closing '"', and "" inside it stands
//   for one '"' (an item whose closing quote is missing runs to the end of the value);
// - any other item runs up to the next comma, blank or control character;
// - blanks after an item are skipped, a comma separates items, and a comma at the very end
//   adds a final empty item.
QStringList SplitList(const QString& value);

}  // namespace quorvane
