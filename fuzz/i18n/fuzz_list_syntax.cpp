// Fuzzes the list syntax of language-file values: any text splits into items, and an item
// list joined back with quotes splits into the same items.
#include <cstddef>
#include <cstdint>

#include <QString>
#include <QStringList>

#include "i18n/ListSyntax.h"

namespace {

// Writes items back in the list syntax: every item quoted, inner quotes doubled.
QString JoinQuoted(const QStringList& items) {
    QStringList quoted;
    for (QString item : items) {
        quoted << u'"' + item.replace(u'"', QStringLiteral("\"\"")) + u'"';
    }
    return quoted.join(u',');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString value =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList items = quorvane::SplitList(value);
    if (!items.isEmpty() && quorvane::SplitList(JoinQuoted(items)) != items) {
        __builtin_trap();
    }
    return 0;
}
