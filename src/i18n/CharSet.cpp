#include "i18n/CharSet.h"

#include <limits>

namespace quorvane {

int ParseCharSet(const QString& text) {
    QString digits = text.trimmed();
    bool negative = false;
    if (digits.startsWith(u'-') || digits.startsWith(u'+')) {
        negative = digits.startsWith(u'-');
        digits.remove(0, 1);
    }
    int base = 10;
    if (digits.startsWith(u'$')) {
        base = 16;
        digits.remove(0, 1);
    } else if (digits.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        digits.remove(0, 2);
    }
    // Signs and blanks are allowed only in front of the digits.
    if (digits.isEmpty() || !digits[0].isLetterOrNumber()) {
        return kDefaultCharSet;
    }
    bool ok = false;
    const qlonglong number = digits.toLongLong(&ok, base);
    if (!ok || number > std::numeric_limits<int>::max()) {
        return kDefaultCharSet;
    }
    return static_cast<int>(negative ? -number : number);
}

}  // namespace quorvane
