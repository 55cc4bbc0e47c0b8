#include "i18n/ListSyntax.h"

namespace quorvane {

namespace {

// Blanks and control characters both separate items.
bool IsBlank(QChar c) {
    return c.unicode() <= u' ';
}

// Reads a quoted item starting at the opening quote; leaves `pos` after the closing quote.
QString ReadQuoted(const QString& value, qsizetype& pos) {
    QString item;
    ++pos;
    while (pos < value.size()) {
        const QChar c = value[pos++];
        if (c != u'"') {
            item += c;
        } else if (pos < value.size() && value[pos] == u'"') {
            item += c;
            ++pos;
        } else {
            break;
        }
    }
    return item;
}

}  // namespace

QStringList SplitList(const QString& value) {
    QStringList items;
    qsizetype pos = 0;
    const qsizetype size = value.size();
    while (pos < size && IsBlank(value[pos])) {
        ++pos;
    }
    while (pos < size) {
        if (value[pos] == u'"') {
            items.append(ReadQuoted(value, pos));
        } else {
            const qsizetype start = pos;
            while (pos < size && !IsBlank(value[pos]) && value[pos] != u',') {
                ++pos;
            }
            items.append(value.mid(start, pos - start));
        }
        while (pos < size && IsBlank(value[pos])) {
            ++pos;
        }
        if (pos < size && value[pos] == u',') {
            ++pos;
            if (pos == size) {
                items.append(QString());
            }
            while (pos < size && IsBlank(value[pos])) {
                ++pos;
            }
        }
    }
    return items;
}

}  // namespace quorvane
