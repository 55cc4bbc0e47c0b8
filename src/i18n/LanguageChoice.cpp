/*
 * Settles the language from the locale first, because the built-in texts returned with every path
 * depend on it, and then picks the path. Current gathers the settings, and ChooseLanguageFile
 * works from them and from one look at the working directory.
 */
#include "i18n/LanguageChoice.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "i18n/BuiltInLanguages.h"
#include "i18n/LanguageFile.h"
#include "platform/AsciiText.h"

namespace quorvane {
namespace {

// An unset variable and an empty one both give "", so both are passed over later.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool FileExists(const std::string& path) {
    // With an error code, a failed check gives false instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

LanguageSettings LanguageSettings::Current(std::string named) {
    LanguageSettings settings;
    settings.Named = named.empty() ? Environment("QUORVANE_LANGUAGE") : std::move(named);
    settings.LcAll = Environment("LC_ALL");
    settings.LcMessages = Environment("LC_MESSAGES");
    settings.Lang = Environment("LANG");
    return settings;
}

Language LocaleLanguage(const LanguageSettings& settings) {
    // The first setting that is not empty decides alone: LC_ALL "C" with LANG "ru_RU.UTF-8" gives
    // English.
    for (const std::string* locale : {&settings.LcAll, &settings.LcMessages, &settings.Lang}) {
        if (!locale->empty()) {
            return platform::AsciiLower(locale->substr(0, 2)) == "ru" ? Language::Russian
                                                                      : Language::English;
        }
    }
    return Language::English;
}

std::string_view BuiltInLanguage(Language language) {
    return language == Language::Russian ? BuiltInRussian() : BuiltInEnglish();
}

LanguageSource ChooseLanguageFile(const LanguageSettings& settings, const std::string& dataFolder) {
    const Language language = LocaleLanguage(settings);
    const std::string_view builtIn = BuiltInLanguage(language);
    if (!settings.Named.empty()) {
        return {settings.Named, builtIn};
    }
    if (FileExists(kLanguageFileName)) {
        return {kLanguageFileName, builtIn};
    }
    const std::string shipped =
        language == Language::Russian ? kLanguageFileName : kEnglishLanguageFileName;
    // The folder brings its own '/', so the names are simply joined; an empty path makes
    // OpenLanguageFile go straight to the built-in texts.
    return {dataFolder.empty() ? std::string() : dataFolder + shipped, builtIn};
}

}  // namespace quorvane
