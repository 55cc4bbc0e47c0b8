/*
 * Loads Qt's own translation for the language that the open language file names, so the language
 * file must be opened first; false means that no translator was installed.
 */
#include "i18n/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "i18n/LanguageFile.h"

namespace quorvane {

bool InstallQtTranslation(QObject* owner) {
    if (LanguageFile == nullptr) {
        return false;
    }
    const std::string language = LanguageFile->ReadString("Common", "Language", "");
    if (language.empty() || language == "en") {
        return false;  // Qt speaks English of itself
    }
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + QString::fromStdString(language),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get())) {
        return false;
    }
    // installTranslator takes no ownership, so owner must keep the translator alive; on the
    // failures above, the unique_ptr deletes it.
    translator.release()->setParent(owner);
    return true;
}

}  // namespace quorvane
