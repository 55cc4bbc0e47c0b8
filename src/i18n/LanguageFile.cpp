#include "i18n/LanguageFile.h"

#include <cstdio>

#include "i18n/MessageTable.h"
#include "i18n/ValueSyntax.h"
#include "platform/WholeFile.h"

namespace quorvane {

std::string LanguageFileName;
std::unique_ptr<MemIniFile> LanguageFile;

namespace {

std::string_view languageFileBuiltIn;

}  // namespace

void SetLanguageFile(const std::string& fileName, std::string_view builtIn) {
    LanguageFileName = fileName;
    languageFileBuiltIn = builtIn;
    OpenLanguageFile();
}

void OpenLanguageFile() {
    LanguageFile.reset();
    if (!LanguageFileName.empty()) {
        if (const auto content = platform::ReadWholeFile(LanguageFileName);
            content.Status == platform::ReadStatus::Read) {
            LanguageFile = std::make_unique<MemIniFile>(MemIniFile::Parse(content.Bytes));
        }
    }
    if (!LanguageFile && !languageFileBuiltIn.empty()) {
        LanguageFile = std::make_unique<MemIniFile>(MemIniFile::Parse(languageFileBuiltIn));
    }
    if (LanguageFile) {
        LoadMessages();
    }
}

void LoadMessages() {
    if (!LanguageFile) {
        OpenLanguageFile();
        // OpenLanguageFile loads the messages itself when it finds the file.
        return;
    }
    for (int number = 1; number <= kMessageCount; ++number) {
        char key[8];
        std::snprintf(key, sizeof key, "%.4d", number);
        MessageTable[number] =
            UnescapeValue(LanguageFile->ReadString("Messages", key, MessageTable[number]));
    }
}

void FreeLanguageFile() {
    LanguageFile.reset();
    languageFileBuiltIn = {};
}

}  // namespace quorvane
