// Writes small dBase tables for the tests through shapelib itself, so that what the provider
// reads and writes is checked against an independent reader and writer.
#pragma once

#include <shapefil.h>

#include <string>
#include <vector>

namespace quorvane::ado::filedb::test {

// NAME C(10), QTY N(8,0), PRICE N(10,2), RATE F(12,4), DAY D, OK L, in Windows-1251 (LDID 201).
// Each row gives the six fields' texts as they are stored ("" for null); a row whose
// first text is "*deleted*" is written and then marked deleted.
inline void WriteSampleDbf(const std::string& path,
                           const std::vector<std::vector<std::string>>& rows) {
    DBFHandle dbf = DBFCreateEx(path.c_str(), "LDID/201");
    DBFAddField(dbf, "NAME", FTString, 10, 0);
    DBFAddField(dbf, "QTY", FTInteger, 8, 0);
    DBFAddField(dbf, "PRICE", FTDouble, 10, 2);
    DBFAddNativeFieldType(dbf, "RATE", 'F', 12, 4);
    DBFAddNativeFieldType(dbf, "DAY", 'D', 8, 0);
    DBFAddNativeFieldType(dbf, "OK", 'L', 1, 0);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int f = 0; f < 6; ++f) {
            const std::string& text =
                rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(f)];
            if (text.empty()) {
                DBFWriteNULLAttribute(dbf, r, f);
            } else {
                DBFWriteAttributeDirectly(dbf, r, f, const_cast<char*>(text.c_str()));
            }
        }
        if (rows[static_cast<std::size_t>(r)][0] == "*deleted*") {
            DBFMarkRecordDeleted(dbf, r, 1);
        }
    }
    DBFClose(dbf);
}

// Every record as shapelib reads it: the deleted mark ("*" or " ") then the trimmed field texts.
inline std::vector<std::vector<std::string>> ReadDbfWithShapelib(const std::string& path) {
    std::vector<std::vector<std::string>> rows;
    DBFHandle dbf = DBFOpen(path.c_str(), "rb");
    if (dbf == nullptr) {
        return rows;
    }
    for (int r = 0; r < DBFGetRecordCount(dbf); ++r) {
        std::vector<std::string> row{DBFIsRecordDeleted(dbf, r) ? "*" : " "};
        for (int f = 0; f < DBFGetFieldCount(dbf); ++f) {
            row.push_back(DBFIsAttributeNULL(dbf, r, f) ? "NULL"
                                                        : DBFReadStringAttribute(dbf, r, f));
        }
        rows.push_back(std::move(row));
    }
    DBFClose(dbf);
    return rows;
}

}  // namespace quorvane::ado::filedb::test
