#include "platform/CodePage.h"

#include <gtest/gtest.h>

namespace quorvane::platform {
namespace {

TEST(CodePageTest, RoundTripsCyrillicThroughWindows1251) {
    const std::string utf8 = "Обработано №5 «ёЁ»";
    const std::string cp1251 = Utf8ToCp1251(utf8);
    EXPECT_EQ(cp1251.size(), 18u);
    EXPECT_EQ(static_cast<unsigned char>(cp1251[0]), 0xCE);
    EXPECT_EQ(Cp1251ToUtf8(cp1251), utf8);
    EXPECT_EQ(Utf8ToCp1251("漢"), "?");
}

TEST(CodePageTest, DecodesTextFilesByTheirBytes) {
    EXPECT_EQ(DecodeTextFile("abc").Encoding, TextEncoding::Utf8);
    const auto withBom = DecodeTextFile("\xEF\xBB\xBFЯ");
    EXPECT_EQ(withBom.Encoding, TextEncoding::Utf8WithBom);
    EXPECT_EQ(withBom.Utf8, "Я");
    const auto ansi = DecodeTextFile("\xDF");
    EXPECT_EQ(ansi.Encoding, TextEncoding::Cp1251);
    EXPECT_EQ(ansi.Utf8, "Я");
    EXPECT_EQ(EncodeTextFile("Я", TextEncoding::Cp1251), "\xDF");
    EXPECT_FALSE(IsValidUtf8("\xC0\x80"));  // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // surrogate
}

TEST(CodePageTest, ConvertsOtherCodePagesThroughIconv) {
    EXPECT_EQ(ConvertToUtf8("\x8F", "CP866"), "П");
    EXPECT_EQ(ConvertFromUtf8("П", "CP866"), "\x8F");
    EXPECT_ANY_THROW(ConvertToUtf8("x", "NO-SUCH-CODEPAGE"));
}

}  // namespace
}  // namespace quorvane::platform
