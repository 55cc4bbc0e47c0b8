// A text of the editor's windows that the language file's section "fmMain.Texts" may replace.
#pragma once

#include <QString>

#include "i18n/WindowText.h"

namespace quorvane {

inline QString EditorText(const char* key, const char* builtIn) {
    return WindowText("fmMain", key, builtIn);
}

}  // namespace quorvane
