/*
 * Checks that the connection string is found in the contents of a .udl data link file, whichever
 * encoding and line endings it was saved with. Most cases hand bytes straight to
 * ParseDataLinkBytes; the last two tests go through ReadDataLinkFile with real files in a
 * temporary folder. All good cases share one expected string, so they differ only in how it is
 * wrapped.
 */
#include "data/ado/DataLinkFile.h"

#include <gtest/gtest.h>

#include "data/Errors.h"
#include "support/TempDir.h"

namespace quorvane::ado {
namespace {

// The bytes Windows writes for a text: UTF-16LE with a byte-order mark.
std::string Utf16LeWithBom(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        // The low byte goes first: the letter П, U+041F, becomes 1F 04.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// The Cyrillic source name makes a wrong decoding visible; plain ASCII would look the same in
// UTF-8 and in most code pages.
const char* const kConnection =
    "Provider=MSDASQL.1;Persist Security Info=False;Data Source=Продажи";

// The name becomes part of the test's name, so it must be unique in its table and hold only
// letters, digits and underscores.
struct BytesCase {
    std::string name;
    std::string bytes;
};

std::string CaseName(const ::testing::TestParamInfo<BytesCase>& param) {
    return param.param.name;
}

class DataLinkBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(DataLinkBytes, YieldTheConnectionStringLine) {
    EXPECT_EQ(ParseDataLinkBytes(GetParam().bytes), kConnection);
}

// The header may be in capitals or absent, comment lines may be indented or follow the string, and
// the last line needs no line break.
INSTANTIATE_TEST_SUITE_P(
    Table, DataLinkBytes,
    ::testing::Values(
        BytesCase{"Utf16WithBom",
                  Utf16LeWithBom(u"[oledb]\r\n; Everything after this line is an OLE DB "
                                 u"initstring\r\nProvider=MSDASQL.1;Persist Security "
                                 u"Info=False;Data Source=Продажи\r\n")},
        BytesCase{"Utf8WithBom", "\xEF\xBB\xBF[oledb]\r\n; comment\r\n" + std::string(kConnection)},
        BytesCase{"Utf8", "[OLEDB]\n\n;one\n  ; two\n" + std::string(kConnection) + "\n"},
        BytesCase{"NoHeader", std::string(kConnection) + "\r\n; trailing comment"}),
    CaseName);

class DataLinkBadBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(DataLinkBadBytes, AreRefused) {
    EXPECT_THROW(ParseDataLinkBytes(GetParam().bytes), Exception);
}

// The literal of OddUtf16 ends at its \0 when made into a string, which leaves the byte-order mark
// and half a unit. LoneSurrogate gives its length of 6 so that its zero bytes are kept: D800 is
// followed by x and not by the second half of a pair. C0 AF is an overlong form that UTF-8
// forbids.
INSTANTIATE_TEST_SUITE_P(
    Table, DataLinkBadBytes,
    ::testing::Values(BytesCase{"Empty", ""}, BytesCase{"OnlyComments", "[oledb]\r\n; nothing\r\n"},
                      BytesCase{"OddUtf16", "\xFF\xFE[\0o"},
                      BytesCase{"LoneSurrogate", std::string("\xFF\xFE\x00\xD8x\x00", 6)},
                      BytesCase{"InvalidUtf8", "Provider=\xC0\xAF"}),
    CaseName);

TEST(DataLinkFile, ReadsAFileWrittenAsWindowsWritesIt) {
    quorvane::test::TempDir folder;
    const std::string path = folder.File("sales.udl");
    quorvane::test::WriteFile(
        path,
        Utf16LeWithBom(u"[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                       u"Provider=MSDASQL.1;Persist Security Info=False;Data Source=Продажи\r\n"));
    EXPECT_EQ(ReadDataLinkFile(path), kConnection);
}

TEST(DataLinkFile, NamesAMissingOrBrokenFileInAProviderError) {
    quorvane::test::TempDir folder;
    const std::string missing = folder.File("missing.udl");
    const std::string broken = folder.File("broken.udl");
    quorvane::test::WriteFile(broken, "[oledb]\r\n");
    // One file does not exist, the other has a header but no connection string. Both must surface
    // as the same exception type.
    for (const std::string& path : {missing, broken}) {
        try {
            ReadDataLinkFile(path);
            FAIL() << "no error for " << path;
        } catch (const EOleException& e) {
            // The parser sees only bytes, so the path has to be added by ReadDataLinkFile.
            EXPECT_NE(e.Message().find(path), std::string::npos) << e.Message();
        }
    }
}

}  // namespace
}  // namespace quorvane::ado
