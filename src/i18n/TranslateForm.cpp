#include "i18n/TranslateForm.h"

#include <QWidget>

#include "i18n/LanguageFile.h"
#include "i18n/TranslateProperty.h"
#include "i18n/ValueSyntax.h"

namespace quorvane {

namespace {

// The character set used when "CharSet" is missing or not a number: the system's default.
constexpr int kDefaultCharSet = 1;

// The window itself for an empty name, else the first of its descendants of that name.
QObject* FindComponent(QWidget* window, const QString& name) {
    if (name.isEmpty()) {
        return window;
    }
    const QList<QObject*> components = window->findChildren<QObject*>();
    for (QObject* component : components) {
        if (component->objectName().compare(name, Qt::CaseInsensitive) == 0) {
            return component;
        }
    }
    return nullptr;
}

}  // namespace

void TranslateForm(QWidget* window, const QString& section) {
    if (window == nullptr) {
        return;
    }
    const QString sectionName = section.isEmpty() ? window->objectName() : section;
    if (sectionName.isEmpty()) {
        return;
    }
    if (LanguageFile == nullptr) {
        OpenLanguageFile();
        if (LanguageFile == nullptr) {
            return;
        }
    }
    const int charSet = LanguageFile->ReadInteger("Common", "CharSet", kDefaultCharSet);
    window->setProperty("charSet", charSet & 0xFF);

    for (const config::IniKeyValue& entry :
         LanguageFile->ReadSectionEntries(sectionName.toStdString())) {
        const QString key = QString::fromStdString(entry.Key);
        const qsizetype dot = key.indexOf(u'.');
        const QString componentName = dot < 0 ? QString() : key.left(dot);
        const QString propertyName = dot < 0 ? key : key.mid(dot + 1);
        if (QObject* component = FindComponent(window, componentName)) {
            TranslateProperty(component, propertyName,
                              QString::fromStdString(UnescapeValue(entry.Value)));
        }
    }
}

}  // namespace quorvane
