// Which language file a run reads. A file the user names (--language, else QUORVANE_LANGUAGE)
// comes first; then "Quorvane_Rus.lng" in the working directory; then the locale decides
// (LC_ALL, else LC_MESSAGES, else LANG: Russian when it begins with "ru", English otherwise):
// the shipped file of that language in the data folder of an installed program, else the same
// texts built into the program. So a run always has the messages of one language.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

constexpr const char* kEnglishLanguageFileName = "Quorvane_Eng.lng";

enum class Language { Russian, English };

// What decides the choice, apart from the files that exist.
struct LanguageSettings {
    std::string Named;       // the file the user named; empty: none
    std::string LcAll;       // LC_ALL
    std::string LcMessages;  // LC_MESSAGES
    std::string Lang;        // LANG

    // The locale settings of the environment, with `named` (the --language option), else
    // QUORVANE_LANGUAGE.
    static LanguageSettings Current(std::string named);
};

Language LocaleLanguage(const LanguageSettings& settings);

// The built-in texts of a language (see BuiltInLanguages.h).
std::string_view BuiltInLanguage(Language language);

struct LanguageSource {
    std::string Path;          // the file to read
    std::string_view BuiltIn;  // the texts to use when that file cannot be read
};

// `dataFolder`: the installed program's folder of shipped files, with a trailing '/'; empty for
// a portable program.
LanguageSource ChooseLanguageFile(const LanguageSettings& settings, const std::string& dataFolder);

}  // namespace quorvane
