#include "config/IniDocument.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"

namespace quorvane::config {
namespace {

using namespace std::string_literals;

struct LineCase {
    const char* Line;
    IniLineKind Kind;
    const char* Name;
    const char* Value;
};

class ProfileLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(ProfileLineTest, ReadsOneLine) {
    const auto line = ReadProfileLine(GetParam().Line);
    EXPECT_EQ(line.Kind, GetParam().Kind);
    EXPECT_EQ(line.Name, GetParam().Name);
    EXPECT_EQ(line.Value, GetParam().Value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileLineTest,
    testing::Values(LineCase{"[Section]", IniLineKind::Section, "Section", ""},
                    LineCase{"  [ Two words ] trailing", IniLineKind::Section, "Two words", ""},
                    LineCase{"[no closing=1", IniLineKind::Entry, "[no closing", "1"},
                    LineCase{"[no closing", IniLineKind::Other, "", ""},
                    LineCase{" ; comment=1", IniLineKind::Other, "", ""},
                    LineCase{"  Source Data Path = C:\\x = y ", IniLineKind::Entry,
                             "Source Data Path", "C:\\x = y"},
                    LineCase{"key=", IniLineKind::Entry, "key", ""},
                    LineCase{"=value", IniLineKind::Other, "", ""},
                    LineCase{"no equals sign", IniLineKind::Other, "", ""},
                    LineCase{"", IniLineKind::Other, "", ""}));

struct ValueCase {
    const char* Stored;
    const char* Read;
};

class ProfileValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(ProfileValueTest, StripsOnePairOfMatchingQuotes) {
    EXPECT_EQ(ProfileValue(GetParam().Stored), GetParam().Read);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileValueTest,
                         testing::Values(ValueCase{"'abc'", "abc"}, ValueCase{"\"abc\"", "abc"},
                                         ValueCase{"\"a'", "\"a'"}, ValueCase{"''", ""},
                                         ValueCase{"'", "'"}, ValueCase{"\"'x'\"", "'x'"},
                                         ValueCase{"'a' b", "'a' b"}));

TEST(IniDocumentTest, ReadsWithTheProfileRules) {
    const auto ini = IniDocument::Parse(
        "Before=never read\r\n"
        "[First]\r\n"
        "Key=one\r\n"
        "KEY=two\r\n"
        ";Commented=yes\r\n"
        "  Spaced  =  value  \r\n"
        "line without equals\r\n"
        "[Секция]\r\n"
        "Ключ=значение\r\n"
        "[first]\r\n"
        "Key=second section\r\n");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"First", "Секция", "first"}));
    EXPECT_EQ(ini.ReadString("FIRST", "key", "-"), "one");
    EXPECT_EQ(ini.ReadString("First", "Commented", "-"), "-");
    EXPECT_EQ(ini.ReadString("First", "spaced", "-"), "value");
    EXPECT_EQ(ini.ReadString("First", "Before", "-"), "-");
    EXPECT_EQ(ini.ReadString("сЕКЦИЯ", "КЛЮЧ", "-"), "значение");
    const std::vector<IniKeyValue> lines = {{"Key", "one"}, {"KEY", "one"}, {"Spaced", "value"}};
    EXPECT_EQ(ini.ReadSectionValues("first"), lines);
    EXPECT_TRUE(ini.ReadSectionValues("Missing").empty());
}

struct TypedCase {
    const char* Line;
    int Integer;
    bool Boolean;
};

class TypedReadTest : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedReadTest, ReadsIntegersAndBooleans) {
    const auto ini = IniDocument::Parse("[S]\r\n"s + GetParam().Line + "\r\n");
    EXPECT_EQ(ini.ReadInteger("S", "Target_AutoCommitRecs", 1000), GetParam().Integer);
    EXPECT_EQ(ini.ReadBool("S", "Target_AutoCommitRecs", false), GetParam().Boolean);
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedReadTest,
                         testing::Values(TypedCase{"Target_AutoCommitRecs=0x10", 16, true},
                                         TypedCase{"Target_AutoCommitRecs=True", 1000, false},
                                         TypedCase{"Target_AutoCommitRecs=1", 1, true},
                                         TypedCase{"Target_AutoCommitRecs=0", 0, false},
                                         TypedCase{"Target_AutoCommitRecs=", 1000, false},
                                         TypedCase{"Target_AutoCommitRecs='7'", 7, true},
                                         TypedCase{"Other=5", 1000, false}));

TEST(IniDocumentTest, ReadsEveryValueWholeWhateverItsLength) {
    const std::string statement = "SELECT * FROM T WHERE " + std::string(2040, ' ') + "AND ID <> 2";
    const auto ini = IniDocument::Parse("[S]\r\nSourceSQL1=" + statement + "\r\nCyrillic='" +
                                        std::string(2047, 'x') + "яя'\r\n");
    EXPECT_EQ(ini.ReadString("S", "SourceSQL1", ""), statement);
    EXPECT_EQ(ini.ReadString("S", "Cyrillic", ""), std::string(2047, 'x') + "яя");
}

TEST(IniDocumentTest, ListsEverySectionNameHoweverManyAndLongButNoneWithoutAName) {
    // 5000 names of 60 characters: far more than the 16384 characters a key name list holds.
    const auto nameOf = [](int i) { return std::to_string(10000 + i) + std::string(55, 'n'); };
    std::string text = "[]\r\nKey=unnamed\r\n";
    for (int i = 0; i < 5000; ++i) {
        text += "[" + nameOf(i) + "]\r\nKey=" + std::to_string(i) + "\r\n";
    }
    text += "[  ]\r\n";
    const auto ini = IniDocument::Parse(text);
    const auto names = ini.ReadSections();
    ASSERT_EQ(names.size(), 5000u);
    EXPECT_EQ(names.front(), nameOf(0));
    EXPECT_EQ(names.back(), nameOf(4999));
    EXPECT_EQ(names.back().size(), 60u);
    EXPECT_EQ(ini.ReadString(nameOf(4999), "Key", ""), "4999");
    EXPECT_EQ(ini.UnnamedSectionLines(), (std::vector<std::size_t>{1, 10003}));
}

TEST(IniDocumentTest, SeesEveryKeyNameHoweverManyAndLong) {
    std::string text = "[S]\r\n";
    for (int i = 0; i < 2000; ++i) {
        text += "Key" + std::to_string(1000 + i) + "=" + std::to_string(i) + "\r\n";
    }
    text += std::string(1000, 'k') + "=x\r\nLast=y\r\n";
    const auto values = IniDocument::Parse(text).ReadSectionValues("S");
    ASSERT_EQ(values.size(), 2002u);
    EXPECT_EQ(values[1999], (IniKeyValue{"Key2999", "1999"}));
    EXPECT_EQ(values[2000], (IniKeyValue{std::string(1000, 'k'), "x"}));
    EXPECT_EQ(values.back(), (IniKeyValue{"Last", "y"}));
}

TEST(IniDocumentTest, WritesValuesInPlaceAtTheSectionEndOrInANewSection) {
    auto ini = IniDocument::Parse("; head\r\n[A]\r\nkey=old\r\nother=1\r\n\r\n[B]\r\nx=1\r\n");
    ini.WriteString("a", "KEY", "new");
    ini.WriteString("A", "added", "2");
    ini.WriteInteger("B", "n", -5);
    ini.WriteBool("C", "flag", true);
    EXPECT_EQ(ini.Serialize(),
              "; head\r\n[A]\r\nkey=new\r\nother=1\r\nadded=2\r\n\r\n[B]\r\nx=1\r\nn=-5\r\n"
              "\r\n[C]\r\nflag=1\r\n");
    ini.EraseSection("a");
    EXPECT_EQ(ini.Serialize(), "; head\r\n[B]\r\nx=1\r\nn=-5\r\n\r\n[C]\r\nflag=1\r\n");
    ini.EraseSection("missing");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"B", "C"}));
}

TEST(IniDocumentTest, ErasingSeveralSectionsAtOnceEqualsErasingThemOneByOne) {
    const std::string text =
        "; head\r\n[A]\r\na=1\r\n\r\n[B]\r\nb=1\r\n[a]\r\nc=1\r\n[C]\r\nd=1\r\n";
    for (const std::vector<std::string>& names :
         {std::vector<std::string>{"A"}, {"a", "A"}, {"B", "missing", "C"}, {"A", "B", "A", "C"}}) {
        auto together = IniDocument::Parse(text);
        together.EraseSections(names);
        auto oneByOne = IniDocument::Parse(text);
        for (const std::string& name : names) {
            oneByOne.EraseSection(name);
        }
        EXPECT_EQ(together.Serialize(), oneByOne.Serialize()) << names.size();
        together.WriteString("C", "e", "2");
        oneByOne.WriteString("C", "e", "2");
        EXPECT_EQ(together.Serialize(), oneByOne.Serialize()) << names.size();
    }
}

TEST(IniDocumentTest, KeepsTheEncodingItWasReadIn) {
    const std::string cp1251 = platform::ConvertFromUtf8("[Секция]\r\nКлюч=1\r\n", "CP1251");
    auto ansi = IniDocument::Parse(cp1251);
    EXPECT_EQ(ansi.Encoding(), platform::TextEncoding::Cp1251);
    EXPECT_EQ(ansi.ReadString("Секция", "Ключ", ""), "1");
    ansi.WriteString("Секция", "Ключ", "Да");
    EXPECT_EQ(ansi.Serialize(), platform::ConvertFromUtf8("[Секция]\r\nКлюч=Да\r\n", "CP1251"));

    auto bom = IniDocument::Parse("\xEF\xBB\xBF[S]\nk=я\n");
    bom.WriteString("S", "k", "ё");
    EXPECT_EQ(bom.Serialize(), "\xEF\xBB\xBF[S]\nk=ё\n") << "the line ends it had";

    IniDocument fresh;
    fresh.WriteString("Новая", "k", "v");
    EXPECT_EQ(fresh.Serialize(), platform::ConvertFromUtf8("[Новая]\r\nk=v\r\n", "CP1251"));
}

// Bad text: whatever it holds, it parses without failing, and what can be read is read.
TEST(IniDocumentTest, SurvivesBinaryNulAndHugeLines) {
    std::string text = "[S]\r\nnul=a\0b\r\n[unclosed\r\nafter=1\r\n"s;
    text += "huge=" + std::string(5'000'000, 'z') + "\r\n";
    for (int i = 0; i < 256; ++i) {
        text += static_cast<char>(i);
    }
    const auto ini = IniDocument::Parse(text);
    EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"S"});
    EXPECT_EQ(ini.ReadString("S", "nul", ""), "a\0b"s);
    EXPECT_EQ(ini.ReadString("S", "after", ""), "1");
    EXPECT_EQ(ini.ReadString("S", "huge", "").size(), 5'000'000u);
}

TEST(IniDocumentTest, AnUnchangedTextIsWrittenBackAsItWasRead) {
    for (const std::string text :
         {"[S]\r\nk=1\r\n", "[S]\nk=1\n", "[S]\rk=1\r", "; no end\n[S]\nk=1", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(IniDocument::Parse(text).Serialize(), text);
        auto changed = IniDocument::Parse(text);
        changed.WriteString("S", "k", "2");
        changed.WriteString("S", "k", "1");
        EXPECT_EQ(changed.Serialize(), text.empty() ? "[S]\r\nk=1\r\n" : text);
    }
}

}  // namespace
}  // namespace quorvane::config
