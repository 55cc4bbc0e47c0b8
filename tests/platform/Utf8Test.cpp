#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include "data/Errors.h"

namespace quorvane::platform {
namespace {

TEST(Utf8Test, RoundTripsEveryLengthOfSequenceThroughUtf16) {
    const std::string texts[] = {"", "a", "ё", "€", "東京", "😀", "aё€😀", std::string("a\0b", 3)};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(IsValidUtf8(text));
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
    }
    EXPECT_EQ(Utf8ToUtf16("😀"), std::u16string(u"\xD83D\xDE00"));
}

// The one decoder refuses every malformed form, whichever conversion calls it.
TEST(Utf8Test, RefusesMalformedSequences) {
    struct Case {
        const char* What;
        std::string Bytes;
        std::size_t At;  // the byte the UTF-16 conversion names
    };
    const Case cases[] = {
        {"stray continuation", "a\x80", 1},
        {"cut short", "ab\xE2\x82", 2},
        {"overlong", "\xC0\x80", 0},
        {"surrogate", "x\xED\xA0\x80", 1},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"invalid lead", "\xFF", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_FALSE(IsValidUtf8(c.Bytes));
        try {
            Utf8ToUtf16(c.Bytes);
            ADD_FAILURE() << "converted";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid UTF-8 text at byte " + std::to_string(c.At));
        }
    }
    EXPECT_THROW(Utf16ToUtf8(u"a\xD800"), Exception);
    EXPECT_THROW(Utf16ToUtf8(u"\xDC00z"), Exception);
}

}  // namespace
}  // namespace quorvane::platform
