#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <vector>

namespace quorvane::platform {
namespace {

TEST(CodePageTest, RoundTripsCyrillicThroughWindows1251) {
    const std::string utf8 = "Обработано №5 «ёЁ»";
    const std::string cp1251 = ConvertFromUtf8(utf8, "CP1251");
    EXPECT_EQ(cp1251.size(), 18u);
    EXPECT_EQ(static_cast<unsigned char>(cp1251[0]), 0xCE);
    EXPECT_EQ(Cp1251ToUtf8(cp1251), utf8);
    EXPECT_EQ(ConvertFromUtf8(std::string("a\0b", 3), "CP1251"), std::string("a\0b", 3));
}

// Every byte the code page assigns reads as iconv reads it and is written back as that byte.
TEST(CodePageTest, EveryWindows1251ByteAgreesWithIconvBothWays) {
    for (int b = 0x80; b <= 0xFF; ++b) {
        if (b == 0x98) {
            continue;  // unassigned
        }
        const std::string byte(1, static_cast<char>(b));
        SCOPED_TRACE(b);
        const std::string utf8 = ConvertToUtf8(byte, "WINDOWS-1251");
        EXPECT_EQ(Cp1251ToUtf8(byte), utf8);
        EXPECT_EQ(ConvertFromUtf8(utf8, "CP1251"), byte);
    }
}

struct Refusal {
    const char* CodePage;
    std::string Text;
    std::string Error;
};

// A character the code page lacks is refused by name, whether the table (Windows-1251) or iconv
// converts; never does it become a '?'.
TEST(CodePageTest, RefusesWhatTheCodePageCannotHold) {
    const Refusal cases[] = {
        {"CP1251", "Gábor ñ 日本", "the character 'á' (U+00E1) is not in code page CP1251"},
        {"CP1251", "Привет 😀", "the character '😀' (U+1F600) is not in code page CP1251"},
        {"CP1251", "ab\xFF", "the text is not valid UTF-8 at byte 3"},
        {"CP866", "Привет €", "the character '€' (U+20AC) is not in code page CP866"},
        {"CP866", "á", "the character 'á' (U+00E1) is not in code page CP866"},
        {"CP1252", "Straße ẞ", "the character 'ẞ' (U+1E9E) is not in code page CP1252"},
        {"CP866", "ab\xD0", "the text is not valid UTF-8 at byte 3"},
    };
    for (const Refusal& refusal : cases) {
        SCOPED_TRACE(std::string(refusal.CodePage) + " " + refusal.Text);
        try {
            const std::string bytes = ConvertFromUtf8(refusal.Text, refusal.CodePage);
            ADD_FAILURE() << "converted to '" << bytes << "'";
        } catch (const UnrepresentableText& error) {
            EXPECT_EQ(error.Message(), refusal.Error);
        }
    }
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
    // A Windows-1251 file that gains a character the code page lacks is kept whole as UTF-8.
    const std::string gained = EncodeTextFile("Я 漢", TextEncoding::Cp1251);
    EXPECT_EQ(DecodeTextFile(gained).Utf8, "Я 漢");
    // Lines of both encodings: each line by its own bytes, and the whole written back as UTF-8.
    const auto mixed = DecodeTextFile("\xDF=1\r\nЯ=2\n\nascii\r\xDF");
    EXPECT_EQ(mixed.Utf8, "Я=1\r\nЯ=2\n\nascii\rЯ");
    EXPECT_EQ(mixed.Encoding, TextEncoding::Utf8);
    EXPECT_EQ(DecodeTextFile("ascii\r\n\xDF").Encoding, TextEncoding::Cp1251);
    EXPECT_EQ(DecodeTextFile("\xEF\xBB\xBF\xDF\r\nЯ").Utf8, "Я\r\nЯ");
    EXPECT_FALSE(IsValidUtf8("\xC0\x80"));      // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // surrogate
}

TEST(CodePageTest, ConvertsOtherCodePagesThroughIconv) {
    EXPECT_EQ(ConvertToUtf8("\x8F", "CP866"), "П");
    EXPECT_EQ(ConvertFromUtf8("П", "CP866"), "\x8F");
    EXPECT_ANY_THROW(ConvertToUtf8("x", "NO-SUCH-CODEPAGE"));
}

// A byte the code page leaves undefined is read as U+FFFD, or refused naming the byte, by the
// table and by iconv alike; every byte it defines reads the same either way.
TEST(CodePageTest, UndefinedBytesAreReplacedOrRefused) {
    const struct {
        const char* CodePage;
        std::vector<int> Undefined;
    } cases[] = {{"CP1251", {0x98}}, {"CP1252", {0x81, 0x8D, 0x8F, 0x90, 0x9D}}, {"CP866", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.CodePage);
        std::vector<int> undefined;
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const std::string bytes = "a" + std::string(1, static_cast<char>(byte)) + "b";
            const std::string replaced = ConvertToUtf8(bytes, c.CodePage);
            if (replaced != "a\uFFFDb") {
                EXPECT_EQ(ConvertToUtf8(bytes, c.CodePage, Unconvertible::Refuse), replaced);
                continue;
            }
            undefined.push_back(byte);
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(byte));
            try {
                ConvertToUtf8(bytes, c.CodePage, Unconvertible::Refuse);
                ADD_FAILURE() << code << " read";
            } catch (const UndefinedBytes& error) {
                EXPECT_EQ(error.Message(), std::string("the byte ") + code +
                                               " is no character of code page " + c.CodePage);
            }
        }
        EXPECT_EQ(undefined, c.Undefined);
    }
}

// A thread keeps the converters it opened: each conversion still starts in the code page's
// initial state, whatever the last one left, and ends back in it.
TEST(CodePageTest, EachConversionStartsAndEndsInTheInitialState) {
    const std::string japan = "\x1B$BF|K\\\x1B(B";  // 日本, then back to ASCII
    EXPECT_EQ(ConvertFromUtf8("日本", "ISO-2022-JP"), japan);
    EXPECT_EQ(ConvertFromUtf8("日本", "ISO-2022-JP"), japan);
    EXPECT_THROW(ConvertFromUtf8("日本 😀", "ISO-2022-JP"), UnrepresentableText);
    EXPECT_EQ(ConvertFromUtf8("a", "ISO-2022-JP"), "a");
    EXPECT_EQ(ConvertToUtf8(japan + "a", "ISO-2022-JP"), "日本a");
    EXPECT_EQ(ConvertToUtf8("a", "ISO-2022-JP"), "a");
}

// Converting into a text that already holds a longer one leaves only the new bytes, by the table
// and through iconv alike.
TEST(CodePageTest, ConvertingIntoATextReplacesWhatItHeld) {
    for (const char* codePage : {"CP1251", "CP1252"}) {
        std::string out = "a longer text held before the conversion";
        ConvertFromUtf8("Ab", codePage, out);
        EXPECT_EQ(out, "Ab") << codePage;
    }
    std::string out = "held";
    ConvertFromUtf8("Да", "CP1251", out);
    EXPECT_EQ(out, "\xC4\xE0");
}

TEST(CodePageTest, ConvertsOnSeveralThreadsAtOnce) {
    const auto convert = [](const char* codePage, const std::string& utf8) {
        for (int i = 0; i < 2000; ++i) {
            const std::string bytes = ConvertFromUtf8(utf8, codePage);
            if (ConvertToUtf8(bytes, codePage) != utf8) {
                return false;
            }
        }
        return true;
    };
    bool oem = false;
    std::thread other([&] { oem = convert("CP866", "Привет, мир"); });
    EXPECT_TRUE(convert("CP1252", "Straße Ä"));
    other.join();
    EXPECT_TRUE(oem);
}

}  // namespace
}  // namespace quorvane::platform
