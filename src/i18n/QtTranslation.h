// The texts Qt's own windows show (the file dialog, the standard buttons of dialogs) in the
// language of the language file: its key "Language" of section "Common" ("ru", "en") names
// Qt's translation to load from Qt's translations folder. Without the key, or without that
// translation, Qt's windows keep their English.
#pragma once

#include <QObject>

namespace quorvane {

// Installs the translation for the application; call once the application object exists.
// Returns whether a translation was installed.
bool InstallQtTranslation(QObject* owner);

}  // namespace quorvane
