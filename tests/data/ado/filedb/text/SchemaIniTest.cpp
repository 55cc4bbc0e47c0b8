/*
 * Parses schema.ini texts given as strings and checks the settings found for a data file and the
 * messages for wrong entries. Parse reads the whole text at once and throws a FileFormatError at a
 * wrong value; Find then looks up the section of one file. The path passed to Parse is not opened
 * here, it only names the source in messages.
 */
#include "data/ado/filedb/text/SchemaIni.h"

#include <gtest/gtest.h>

#include "data/ado/filedb/io/FileFormatError.h"

namespace quorvane::ado::filedb {
namespace {

// Sections are found and keys are read in any mix of cases. Col2 stands before Col1 in the text on
// purpose: the columns are ordered by their number, not by their place.
TEST(SchemaIni, ReadsSectionsAndKeysWithoutRegardToCase) {
    const auto ini = SchemaIni::Parse(
        "; comment\r\n[Orders.CSV]\r\ncolnameheader=False\r\nFORMAT=Delimited(;)\r\n"
        "CharacterSet=OEM\r\nMaxScanRows=0\r\nDecimalSymbol=,\r\nDateTimeFormat=dd.mm.yyyy\r\n"
        "Col2=Amount Currency\r\nCol1=\"Order Id\" Integer Width 10\r\nCol3=Note Text Width 40\r\n"
        "NumberDigits=2\r\n[other.txt]\r\nFormat=TabDelimited\r\nCharacterSet=1252\r\n",
        "schema.ini");
    const auto orders = ini.Find("orders.csv");
    ASSERT_TRUE(orders);
    EXPECT_EQ(orders->HasHeader, false);
    EXPECT_EQ(orders->Delimiter, ';');
    EXPECT_EQ(orders->CodePage, "CP866");
    EXPECT_EQ(orders->MaxScanRows, 0);
    EXPECT_EQ(orders->DecimalSymbol, ',');
    EXPECT_EQ(orders->DateTimeFormat, "dd.mm.yyyy");
    ASSERT_EQ(orders->Columns.size(), 3u);
    EXPECT_EQ(orders->Columns[0].Name, "Order Id");
    EXPECT_EQ(orders->Columns[0].Type, ColumnType::Integer);
    EXPECT_EQ(orders->Columns[0].Width, 10);
    EXPECT_EQ(orders->Columns[1].Type, ColumnType::Decimal);
    // Currency brings its own scale of 4, and NumberDigits=2 in the same section does not change
    // it.
    EXPECT_EQ(orders->Columns[1].Scale, 4);
    EXPECT_EQ(orders->Columns[2].Type, ColumnType::Text);
    const auto other = ini.Find("OTHER.TXT");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->Delimiter, '\t');
    // A bare number is taken as a code page, so 1252 becomes CP1252, just as the word OEM became
    // CP866 above.
    EXPECT_EQ(other->CodePage, "CP1252");
    // A file without a section is no error; Find gives an empty result.
    EXPECT_FALSE(ini.Find("missing.csv"));
}

struct BadSchemaCase {
    const char* Name;
    std::string Text;
    std::string Message;
};

class SchemaIniError : public testing::TestWithParam<BadSchemaCase> {};

TEST_P(SchemaIniError, NamesSectionAndKey) {
    try {
        SchemaIni::Parse(GetParam().Text, "/data/schema.ini");
        // Parse itself has to throw. An error put off until Find would end up here.
        FAIL() << "no error";
    } catch (const FileFormatError& error) {
        EXPECT_EQ(error.Message(), GetParam().Message);
    }
}

// Messages name the path, the section and the key, and quote the wrong value. For the gap the
// missing Col2 is named, not the Col3 that shows it. A MaxScanRows of -1 is refused, although 0 is
// accepted in the test above.
INSTANTIATE_TEST_SUITE_P(
    Wrong, SchemaIniError,
    testing::Values(
        BadSchemaCase{"FixedLength", "[a.csv]\nFormat=FixedLength\n",
                      "/data/schema.ini: [a.csv] Format: format 'FixedLength' is not supported "
                      "(CSVDelimited, TabDelimited, Delimited(x))"},
        BadSchemaCase{"UnknownType", "[a.csv]\nCol1=x Blob\n",
                      "/data/schema.ini: [a.csv] Col1: unknown column type 'Blob'"},
        BadSchemaCase{"GapInColumns", "[a.csv]\nCol1=x Text\nCol3=y Text\n",
                      "/data/schema.ini: [a.csv] Col2 is missing"},
        BadSchemaCase{"Header", "[a.csv]\nColNameHeader=Maybe\n",
                      "/data/schema.ini: [a.csv] ColNameHeader: 'Maybe' is not True or False"},
        BadSchemaCase{"CharacterSet", "[a.csv]\nCharacterSet=Klingon\n",
                      "/data/schema.ini: [a.csv] CharacterSet: unknown character set 'Klingon'"},
        BadSchemaCase{"MaxScanRows", "[a.csv]\nMaxScanRows=-1\n",
                      "/data/schema.ini: [a.csv] MaxScanRows: '-1' is not a number"}),
    [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace quorvane::ado::filedb
