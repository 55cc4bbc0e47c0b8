// A text the program sets in code that the language file may replace: the value of `key` in
// `section` (the value syntax applied), or the built-in text as it stands when the file gives
// none. "%1" in a text stands for what the caller fills in.
#pragma once

#include <string>

namespace quorvane {

std::string LanguageText(const std::string& section, const char* key, const char* builtIn);

// The texts of the log lines the batch writes about itself (section "Log.Texts").
inline std::string LogText(const char* key, const char* builtIn) {
    return LanguageText("Log.Texts", key, builtIn);
}

}  // namespace quorvane
