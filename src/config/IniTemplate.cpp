/*
 * Builds the text of a starter INI file and writes it to disk. WriteIniTemplate takes its content
 * from IniTemplateBytes, which puts a heading line before the constant table of UTF-8 lines,
 * completes the two password lines and converts the finished text to Windows-1251. The bytes go
 * out in one atomic write, and a standard exception on the way reaches the caller as one error
 * naming the file. ConfigIniPath stands apart: it only works out a path, and WriteIniTemplate
 * writes to whatever name it is given.
 */
#include "config/IniTemplate.h"

#include <array>
#include <string_view>

#include "config/DefaultPassword.h"
#include "data/Errors.h"
#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"

namespace quorvane::config {
namespace {

// Lines 2 to 50; the passwords of lines 17 and 35 are appended by IniTemplateBytes.
constexpr std::array<std::string_view, 54> kTemplateLines = {
    ";Источник:",
    "; Путь и имя    базы",
    ";    для dBase,Paradox и Text  - только путь",
    ";    для InterBase - путь и имя.GDB",
    ";    для Access - путь и имя.MDB",
    ";    для Excel - путь и имя.XLS",
    "  Source Data Path= ",
    "",
    ";Тип базы: \"InterBase\"; \"Excel 8.0\"; \"Paradox 7.x\"; \"dBase 5.0\"; \"Text\"; \"UDl\"; "
    "\"\" пусто - Access",
    ";[Text] лучше не использовать, т.к. нужен файл структуры \"SCHEMA.INI\"",
    "  SourceType=",
    "",
    ";Как для InterBase необходимы имя пользователя и пароль, так и для других баз порой ",
    ";необходимо указывать пароль на базу( \"User\" не нужен ). Они выставляются в параметрах:",
    "   user_name_Source=SYSDBA",
    "   PasswordSource=",
    "; Если используется Udl, то можно либо указать путь до *.udl файла, либо самому написать",
    "; строку подключения ( провайдер, путь до базы и т.д.);",
    "    SourceUdl= Provider=Microsoft.Jet.OLEDB.4.0;Data "
    "Source=E:\\Quorvane\\Lumbra\\DB\\tarif.mdb;Persist Security Info=False",
    ";Приемник:",
    "; Путь и имя    базы",
    ";   для dBase,Paradox и Text - только путь",
    ";   для InterBase - путь и имя.1GDB",
    ";   для Access - путь и имя.MDB",
    ";   для Excel - путь и имя.XLS",
    "  Target Data Path= ",
    "",
    ";Тип базы: \"InterBase\"; \"Excel 8.0\"; \"Paradox 7.x\"; \"dBase 5.0\"; \"Text\"; \"\" пусто "
    "- Access",
    ";[Text] лучше не использовать, т.к. нужен файл структуры \"SCHEMA.INI\"",
    "  TargetType=",
    ";Как для InterBase необходимы имя пользователя и пароль, так и для других баз порой",
    "; необходимо указывать пароль на базу( User не нужен ). Они выставляются в параметрах:",
    "   user_name_Target=SYSDBA",
    "   PasswordTarget=",
    ";Если используется Udl, то можно либо указать путь до *.udl файла, либо самому написать",
    ";строку подключения ( провайдер, путь до базы и т.д.);",
    "   TargetUdl= Provider=Microsoft.Jet.OLEDB.4.0;Data "
    "Source=E:\\Quorvane\\Lumbra\\DB\\tarif.mdb;Persist Security Info=False",
    ";Target_AutoCommit=1 - приемник с транзакциями (InterBase, SQLite, ODBC, файлы): строки",
    ";  в одной транзакции, Commit через каждые Target_AutoCommitRecs строк и в конце; ошибка",
    ";  строки оставляет все до нее. Без ключа - Commit каждой строки (InterBase-InterBase: в "
    "конце)",
    ";Загрузка только новых строк (ключи необязательны):",
    ";  Target_WatermarkSQL?=<запрос к приемнику, одно значение, например SELECT MAX(ID) FROM T>",
    ";    значение передается в параметр :WATERMARK запроса источника",
    ";  Target_RejectFile=<файл CSV для отвергнутых приемником строк; %SECTION%, %DATE%>",
    ";  Target_MaxErrors=<сколько строк можно отвергнуть; без ключа с файлом - без предела>",
    ";Запросы:;Source SQL-запрос",
    ";  SELECT * from <Table> …",
    ";SourceSQL?=<Строка SQL-ЗАПРОСА>",
    ";  ? - цифра от 1 до … по порядку",
    "",
    ";Target SQL-запрос",
    ";  INSERT INTO …",
    ";TargetSQL?=<Строка SQL-ЗАПРОСА>",
    ";  ? - цифра от 1 до … по порядку",
};

}  // namespace

// Folder and name are joined without adding a separator, so Config has to end with one. The path
// is worked out anew on each call and so follows what CurrentFolders() returns at that moment.
std::string ConfigIniPath() {
    return platform::CurrentFolders().Config + "Quorvane.ini";
}

std::string IniTemplateBytes() {
    // The shipped default, never a password configured for this machine: the template is a
    // world-readable example, not the place for a secret.
    std::string text = "<[Название секции]>\r\n";
    for (const auto line : kTemplateLines) {
        text += line;
        // Testing the end of the line lets the table indent its keys: "   PasswordSource=" matches
        // in spite of its leading spaces. A table line reworded to end in either key would get the
        // password too.
        if (line.ends_with("PasswordSource=") || line.ends_with("PasswordTarget=")) {
            text += kShippedDefaultPassword;
        }
        text += "\r\n";
    }
    text += "\r\n";
    // Converting once at the end keeps the key test above in the encoding of the table, and takes
    // the heading and the password through the same conversion.
    return platform::ConvertFromUtf8(text, "CP1251");
}

void WriteIniTemplate(const std::string& fileName) {
    try {
        // The bytes are built inside the try as well, so a conversion that throws is reported like
        // a failed write.
        platform::WriteFileAtomically(fileName, IniTemplateBytes(), platform::kPrivateFileMode);
    } catch (const std::exception&) {
        // Only the file name is passed on; the text of the caught exception is dropped.
        throw Exception("Unable to write to " + fileName);
    }
}

}  // namespace quorvane::config
