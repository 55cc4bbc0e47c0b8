#include "editor/FileFilter.h"

#include <QFileInfo>

namespace quorvane {

QStringList NameFilters(const QString& pairs) {
    const QStringList parts = pairs.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        pattern.replace(u';', u' ');
        filters << parts[i] + QStringLiteral(" (") + pattern + u')';
    }
    return filters;
}

QString PathForChosenFile(const QString& fileName) {
    const QFileInfo file(fileName);
    const QString extension = file.suffix().toUpper();
    if (!file.suffix().isEmpty() &&
        (extension == u"DBF" || extension == u"DB" || extension == u"TXT")) {
        return file.absolutePath();
    }
    return fileName;
}

}  // namespace quorvane
