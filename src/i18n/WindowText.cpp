#include "i18n/WindowText.h"

#include <string>

#include "i18n/LanguageFile.h"
#include "i18n/ValueSyntax.h"

namespace quorvane {

QString WindowText(const char* window, const char* key, const char* builtIn) {
    if (LanguageFile == nullptr) {
        return QString::fromUtf8(builtIn);
    }
    const std::string section = std::string(window) + ".Texts";
    const std::string value = LanguageFile->ReadString(section, key, std::string());
    if (value.empty()) {
        return QString::fromUtf8(builtIn);
    }
    return QString::fromStdString(UnescapeValue(value));
}

}  // namespace quorvane
