/*
 * Looks a text up in the open language file, where an empty value counts as missing; the built-in
 * text is returned without unescaping.
 */
#include "i18n/LanguageText.h"

#include "i18n/LanguageFile.h"
#include "i18n/ValueSyntax.h"

namespace quorvane {

std::string LanguageText(const std::string& section, const char* key, const char* builtIn) {
    if (LanguageFile == nullptr) {
        return builtIn;
    }
    const std::string value = LanguageFile->ReadString(section, key, std::string());
    return value.empty() ? std::string(builtIn) : UnescapeValue(value);
}

}  // namespace quorvane
