// Reads the fuzz bytes as an .xls compound file and writes a few cells into its first sheet as
// a commit does (our BIFF8 patch and compound-file writer), then reads what it wrote.
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "data/ado/filedb/xls/BiffReader.h"
#include "data/ado/filedb/xls/BiffSheetPatch.h"
#include "data/ado/filedb/xls/CompoundFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvane::ado::filedb;
    const std::string file(reinterpret_cast<const char*>(data), size);
    std::vector<CompoundEntry> entries;
    std::string patched;
    CompoundEntry* workbook = nullptr;
    try {
        entries = ReadCompoundEntries(file);
        for (auto& entry : entries) {
            if (entry.Type == 2 && entry.Name == "workbook" && workbook == nullptr) {
                workbook = &entry;
            }
        }
        if (workbook == nullptr) {
            return 0;
        }
        const Workbook book = ReadBiffWorkbook(workbook->Data, "fuzz.xls");
        if (book.Sheets.empty()) {
            return 0;
        }
        patched = PatchBiffSheet(workbook->Data, "fuzz.xls", book.Sheets.front().Name,
                                 {{0, 0, quorvane::Variant(1.5)},
                                  {1, 1, quorvane::Variant("text")},
                                  {2, 2, quorvane::Variant(quorvane::Date{2024, 2, 29})},
                                  {0, 3, quorvane::Variant()}});
    } catch (const std::exception&) {
        return 0;  // damage, or a file whose cells cannot be changed: a clear error
    }
    workbook->Data = patched;
    const std::string written = WriteCompoundFile(entries);
    try {
        // A damaged file may still read differently once patched (a cell naming a cell format
        // beyond the workbook's takes one the patch adds); it must never read out of bounds.
        ReadBiffWorkbook(ReadCompoundStream(written, {"workbook"}), "fuzz.xls");
    } catch (const std::exception&) {
    }
    return 0;
}
