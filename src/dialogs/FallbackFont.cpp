#include "dialogs/FallbackFont.h"

#include <QFontDatabase>

namespace quorvane {
namespace {

QFont FamilyOrSystemFont(const QString& family, QFontDatabase::SystemFont fallback) {
    if (QFontDatabase::hasFamily(family)) {
        return QFont(family);
    }
    return QFontDatabase::systemFont(fallback);
}

}  // namespace

QFont MonospaceFont(int pixelSize) {
    QFont font = FamilyOrSystemFont(QStringLiteral("Courier New"), QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    return font;
}

QFont DialogFont() {
    QFont font = FamilyOrSystemFont(QStringLiteral("MS Sans Serif"), QFontDatabase::GeneralFont);
    font.setPointSize(8);
    return font;
}

}  // namespace quorvane
