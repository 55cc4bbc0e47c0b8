/*
 * Sets up file dialogs for a database kind and turns a chosen file into the text of a path field.
 * PrepareForKind finds the kind in a fixed table, sets the mode and filters, and then calls
 * StartAtPath. The mode must be set first, because StartAtPath reads it to decide whether to
 * select a file.
 */
#include "editor/FileFilter.h"

#include <QFileDialog>
#include <QFileInfo>
#include <array>

namespace quorvane {

namespace {

struct KindChoice {
    const char* kind;
    bool folder;
    // Written as name and pattern pairs; left empty for folder kinds, whose branch does not read
    // it.
    const char* filter;
};

constexpr const char* kAllFiles = "All files *.*|*.*";

constexpr std::array<KindChoice, 8> kKindChoices = {{
    {"Text", true, ""},
    {"dBase 5.0", true, ""},
    {"Paradox 7.x", true, ""},
    {"Excel 8.0", false, "Excel 8.0 *.xls|*.xls"},
    {"Excel 12.0 Xml", false, "Excel 12.0 *.xlsx|*.xlsx"},
    {"Access 2000", false, "Access *.mdb *.accdb|*.mdb;*.accdb"},
    {"InterBase", false, "InterBase *.fdb *.gdb|*.fdb;*.gdb"},
    {"UDL", false, "Data link *.udl|*.udl"},
}};

// The choice of a kind not listed above: any database file.
constexpr const char* kAnyDatabase =
    "Databases|*.mdb;*.accdb;*.xls;*.xlsx;*.fdb;*.gdb;*.udl;*.dbf;*.db;*.txt;*.csv";

}  // namespace

QStringList NameFilters(const QString& pairs) {
    const QStringList parts = pairs.split(u'|');
    QStringList filters;
    // Parts are taken in pairs, and a last part without a partner is dropped: "A|*.a|B" gives just
    // "A (*.a)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        // Qt separates patterns with spaces, so "*.mdb;*.accdb" becomes "*.mdb *.accdb".
        pattern.replace(u';', u' ');
        filters << parts[i] + QStringLiteral(" (") + pattern + u')';
    }
    return filters;
}

QString PathForChosenFile(const QString& fileName) {
    const QFileInfo file(fileName);
    // The suffix is what follows the last dot: "/data/a.b.dbf" gives "DBF", and the result is
    // "/data".
    const QString extension = file.suffix().toUpper();
    if (!file.suffix().isEmpty() &&
        (extension == u"DBF" || extension == u"DB" || extension == u"TXT")) {
        return file.absolutePath();
    }
    return fileName;
}

void PrepareForKind(QFileDialog& dialog, const QString& kind, const QString& currentPath) {
    const KindChoice* choice = nullptr;
    for (const KindChoice& known : kKindChoices) {
        // The match is exact, including case; a kind that is not found leaves the choice null and
        // gets the broad database filter.
        if (kind == QLatin1String(known.kind)) {
            choice = &known;
        }
    }
    if (choice != nullptr && choice->folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
        const QString patterns =
            QString::fromLatin1(choice != nullptr ? choice->filter : kAnyDatabase);
        dialog.setNameFilters(NameFilters(patterns + u'|' + QLatin1String(kAllFiles)));
    }
    StartAtPath(dialog, currentPath);
}

void StartAtPath(QFileDialog& dialog, const QString& currentPath) {
    const QFileInfo current(currentPath);
    if (currentPath.isEmpty()) {
        return;
    }
    // A folder is tested first, so "/data" opens itself and not its parent.
    if (current.isDir()) {
        dialog.setDirectory(current.absoluteFilePath());
    } else if (current.absoluteDir().exists()) {
        dialog.setDirectory(current.absolutePath());
        if (dialog.fileMode() != QFileDialog::Directory) {
            dialog.selectFile(current.fileName());
        }
    }
}

}  // namespace quorvane
