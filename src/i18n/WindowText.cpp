#include "i18n/WindowText.h"

#include <string>

#include "i18n/LanguageText.h"

namespace quorvane {

QString WindowText(const char* window, const char* key, const char* builtIn) {
    return QString::fromStdString(LanguageText(std::string(window) + ".Texts", key, builtIn));
}

}  // namespace quorvane
