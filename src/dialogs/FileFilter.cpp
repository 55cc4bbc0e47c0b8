#include "dialogs/FileFilter.h"

#include <QFileDialog>
#include <QFileInfo>
#include <array>

namespace quorvane {

namespace {

struct KindChoice {
    const char* kind;
    bool folder;
    const char* filter;
};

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

// The lists of a kind not listed above (or of none), for the source's and the target's button.
// Their last entry, every file, ends the list of a listed kind too.
constexpr const char* kSourceFilter =
    "dBase 5.0 *.dbf|*.dbf|Excel 8.0 *.xls|*.xls|Paradox 7.x *.db|*.db|Access 2000 *.mdb|*.mdb|"
    "InterBase *.gdb|*.gdb|FireBird *.fdb|*.fdb|Text *.txt|*.txt|"
    "Excel 12.0 Xml *.xlsx|*.xlsx|All *.*|*.*";
constexpr const char* kTargetFilter =
    "dBase 5.0 *.dbf|*.dbf|Excel 8.0 *.xls|*.xls|Paradox 7.x *.db|*.db|Access 2000 *.mdb|*.mdb|"
    "InterBase *.gdb|*.gdb|FireBird *.fdb|*.fdb|Text *.txt|*.txt|"
    "Excel 12.0 Xml *.xlsx|*.xlsx|All Files *.*|*.*";

}  // namespace

QStringList NameFilters(const QString& pairs) {
    const QStringList parts = pairs.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        pattern.replace(u';', u' ');
        // A caption that already names its patterns in parentheses gets them once.
        QString caption = parts[i];
        if (caption.endsWith(u')') && caption.contains(QStringLiteral(" ("))) {
            caption.truncate(caption.lastIndexOf(QStringLiteral(" (")));
        }
        filters << caption + QStringLiteral(" (") + pattern + u')';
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

void PrepareForKind(QFileDialog& dialog, const QString& kind, const QString& currentPath,
                    bool source) {
    const KindChoice* choice = nullptr;
    for (const KindChoice& known : kKindChoices) {
        if (kind == QLatin1String(known.kind)) {
            choice = &known;
        }
    }
    if (choice != nullptr && choice->folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
        const QString sideList = QString::fromLatin1(source ? kSourceFilter : kTargetFilter);
        if (choice == nullptr) {
            dialog.setNameFilters(NameFilters(sideList));
        } else {
            const QString everyFile = sideList.section(u'|', -2);
            dialog.setNameFilters(
                NameFilters(QString::fromLatin1(choice->filter) + u'|' + everyFile));
        }
    }
    StartAtPath(dialog, currentPath);
}

void StartAtPath(QFileDialog& dialog, const QString& currentPath) {
    const QFileInfo current(currentPath);
    if (currentPath.isEmpty()) {
        return;
    }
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
