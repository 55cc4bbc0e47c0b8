#include "config/IniTemplate.h"

#include <gtest/gtest.h>

#include "config/IniFile.h"
#include "data/Errors.h"
#include "platform/CodePage.h"
#include "support/TempDir.h"

namespace quorvane::config {
namespace {

std::vector<std::string> LinesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (auto end = bytes.find("\r\n"); end != std::string::npos; end = bytes.find("\r\n", start)) {
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, bytes.size()) << "the text ends with CR LF";
    return lines;
}

TEST(IniTemplateTest, IsFiftyFiveLinesInWindows1251AndOneMoreLineEnd) {
    const std::string bytes = IniTemplateBytes();
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
    const auto lines = LinesOf(bytes);
    ASSERT_EQ(lines.size(), 56u);
    EXPECT_EQ(lines[55], "");
    EXPECT_EQ(lines[0], "<[\xCD\xE0\xE7\xE2\xE0\xED\xE8\xE5 \xF1\xE5\xEA\xF6\xE8\xE8]>");
    for (std::size_t i = 0; i < 55; ++i) {
        const bool trailingBlank = i + 1 == 8 || i + 1 == 14 || i + 1 == 27;
        EXPECT_EQ(lines[i].ends_with(' '), trailingBlank) << "line " << i + 1;
        EXPECT_EQ(lines[i].ends_with("  "), false) << "line " << i + 1;
    }
    EXPECT_EQ(lines[7], "  Source Data Path= ");
    EXPECT_EQ(lines[16], "   PasswordSource=1");
    EXPECT_EQ(lines[34], "   PasswordTarget=1");
    EXPECT_EQ(lines[1], platform::ConvertFromUtf8(";Источник:", "CP1251"));
    EXPECT_EQ(lines[52], platform::ConvertFromUtf8(";  INSERT INTO …", "CP1251"));
    EXPECT_EQ(lines[54], platform::ConvertFromUtf8(";  ? - цифра от 1 до … по порядку", "CP1251"));
    EXPECT_TRUE(lines[38].starts_with(";Target_AutoCommit=1 "));
    EXPECT_TRUE(lines[42].starts_with(";  Target_WatermarkSQL?="));
    EXPECT_TRUE(lines[44].starts_with(";  Target_RejectFile="));
    EXPECT_TRUE(lines[45].starts_with(";  Target_MaxErrors="));
}

TEST(IniTemplateTest, ReplacesAnyFileAndYieldsNoSections) {
    test::TempDir dir;
    const std::string path = dir.File("Quorvane.ini");
    test::WriteFile(path, "[Old]\r\nk=v\r\n");
    WriteIniTemplate(path);
    EXPECT_EQ(test::ReadFile(path), IniTemplateBytes());
    EXPECT_TRUE(IniFile(path).ReadSections().empty());
    EXPECT_THROW(WriteIniTemplate(dir.File("Quorvane.ini/below")), Exception);
}

}  // namespace
}  // namespace quorvane::config
