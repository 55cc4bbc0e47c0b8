// File dialogs of the editor and the connection string dialog: filter lists written in the
// "Name|pattern|Name|pattern" form of the INI-era dialogs, and what a chosen file puts into a
// path field.
#pragma once

#include <QString>
#include <QStringList>

namespace quorvane {

// "Text *.txt|*.txt|All *.*|*.*" -> {"Text *.txt (*.txt)", "All *.* (*)"}. A pattern "*.*"
// matches every file, with or without an extension.
QStringList NameFilters(const QString& pairs);

// A file of a folder database (".dbf", ".db", ".txt", in any letter case) stands for its
// folder, given without a trailing separator; any other file stands for itself.
QString PathForChosenFile(const QString& fileName);

}  // namespace quorvane
