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
    return QString::fromStdString(UnescapeValue(LanguageFile->ReadString(section, key, builtIn)));
}

}  // namespace quorvane
