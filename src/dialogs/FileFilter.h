// File dialogs of the editor and the connection string dialog: filter lists written in the
// "Name|pattern|Name|pattern" form of the INI-era dialogs, what a chosen file puts into a path
// field, and how the path button of a database kind sets up its dialog.
#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;

namespace quorvane {

// "Text *.txt|*.txt|All *.*|*.*" -> {"Text *.txt (*.txt)", "All *.* (*)"}. A pattern "*.*"
// matches every file, with or without an extension.
QStringList NameFilters(const QString& pairs);

// A file of a folder database (".dbf", ".db", ".txt", in any letter case) stands for its
// folder, given without a trailing separator; any other file stands for itself.
QString PathForChosenFile(const QString& fileName);

// Points the dialog at a path: in its folder (the path itself when it is a folder), with the
// file selected when the dialog chooses files. A path whose folder does not exist changes
// nothing.
void StartAtPath(QFileDialog& dialog, const QString& currentPath);

// Sets up the dialog of a path button for a database kind (the text of the type box): a
// folder chooser for Text, dBase and Paradox, whose path is a folder; a file chooser with the
// kind's patterns for the others, then every file. An empty or unknown kind offers the side's
// list of every database kind (source or target). The dialog starts at the current path: in
// that folder, with that file selected.
void PrepareForKind(QFileDialog& dialog, const QString& kind, const QString& currentPath,
                    bool source);

}  // namespace quorvane
