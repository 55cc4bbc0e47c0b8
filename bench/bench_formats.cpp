// The speed of the Excel, Paradox and Access tables of the file-database provider, in rows per
// second: reading 60 000 rows of an .xls sheet and inserting 60 000 rows into a new workbook
// (one transaction: the workbook is written once, by our BIFF8 writer), the same for an .xlsx
// sheet (streamed, and appended to by writing the sheet's part anew), reading 100 000 rows
// of a Paradox table, and reading Orders of the nwind.mdb sample (skipped when the shared
// Access test data is absent; QUORVANE_ACCESS_TESTDATA names its folder). Reading an .xlsx
// sheet of 1 000 000 rows must take no more than 20 MB of memory above reading 2000.
// QUORVANE_BENCH_MODE=quick uses 5000 rows for Excel (20 000 for the memory check) and 10 000
// for Paradox.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <zip.h>

extern "C" {
#include <paradox.h>
}

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/ado/filedb/xls/BiffWriter.h"
#include "support/BenchMode.h"
#include "support/FileDatabaseConnection.h"
#include "support/PeakMemory.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using quorvane::Variant;
using quorvane::ado::filedb::Workbook;
using quorvane::bench::FileDatabase;
using quorvane::bench::FileDatabaseConnection;
using quorvane::bench::FullMode;
using quorvane::bench::PeakRssKb;
using quorvane::bench::ResetPeakRss;
using quorvane::bench::SelectAll;
using quorvane::bench::TempFolder;

std::int64_t ExcelRows() {
    return FullMode() ? 60'000 : 5'000;
}
std::int64_t XlsxMemoryRows() {
    return FullMode() ? 1'000'000 : 20'000;
}
std::int64_t ParadoxRows() {
    return FullMode() ? 100'000 : 10'000;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A workbook with one sheet Data: a header (id, name, amount, day) and rows of data.
Workbook DataWorkbook(std::int64_t rows) {
    Workbook book;
    book.Sheets.push_back(
        {"Data", {{Variant("id"), Variant("name"), Variant("amount"), Variant("day")}}});
    for (std::int64_t i = 1; i <= rows; ++i) {
        book.Sheets[0].Rows.push_back(
            {Variant(i), Variant("name " + std::to_string(i)),
             Variant(static_cast<double>(i % 1000) + 0.25),
             Variant(quorvane::Date{2024, 1, 1 + static_cast<int>(i % 28)})});
    }
    return book;
}

void SetRate(benchmark::State& state, std::int64_t rows) {
    state.counters["rows_per_s"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

void BM_ReadXls(benchmark::State& state) {
    TempFolder folder;
    const std::string path = folder.File("read.xls");
    WriteFile(path, quorvane::ado::filedb::BuildXlsFile(DataWorkbook(ExcelRows()), path));
    std::int64_t rows = 0;
    for (auto _ : state) {
        rows += SelectAll(FileDatabase("Excel 8.0", path), "[Data$]");
    }
    SetRate(state, rows);
}

// Inserts rows (ExcelRows() unless said) into [Data$] in one transaction; false (with the error
// set on state) when a row is refused.
bool InsertDataRows(benchmark::State& state, const FileDatabaseConnection& connection,
                    std::int64_t rows = ExcelRows()) {
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(connection.db, "INSERT INTO [Data$] VALUES (?, ?, ?, ?)", -1, &insert,
                       nullptr);
    connection.Exec("BEGIN");
    for (std::int64_t i = 1; i <= rows; ++i) {
        const std::string name = "name " + std::to_string(i);
        sqlite3_bind_int64(insert, 1, i);
        sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, static_cast<double>(i % 1000) + 0.25);
        sqlite3_bind_text(insert, 4, "2024-01-02", -1, SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            state.SkipWithError(sqlite3_errmsg(connection.db));
            sqlite3_finalize(insert);
            return false;
        }
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    connection.Exec("COMMIT");
    return true;
}

// The rate of inserting ExcelRows() rows in one transaction into the workbook at path, which
// makeEmpty writes anew (untimed) before each round.
void MeasureWrites(benchmark::State& state, const std::string& format, const std::string& path,
                   const std::function<void()>& makeEmpty) {
    std::int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        makeEmpty();
        state.ResumeTiming();
        if (!InsertDataRows(state, FileDatabaseConnection(FileDatabase(format, path)))) {
            return;
        }
        rows += ExcelRows();
    }
    SetRate(state, rows);
}

void BM_WriteXls(benchmark::State& state) {
    TempFolder folder;
    const std::string path = folder.File("write.xls");
    MeasureWrites(state, "Excel 8.0", path, [&] {
        WriteFile(path, quorvane::ado::filedb::BuildXlsFile(DataWorkbook(0), path));
    });
}

// An .xlsx workbook whose one sheet Data holds only the header row (id, name, amount, day), in
// the fewest parts a reader needs.
void WriteHeaderOnlyXlsx(const std::string& path) {
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::string package = "http://schemas.openxmlformats.org/package/2006/relationships";
    std::string header;
    for (const char* name : {"id", "name", "amount", "day"}) {
        header += std::string("<c t=\"inlineStr\"><is><t>") + name + "</t></is></c>";
    }
    const std::vector<std::pair<std::string, std::string>> parts = {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"},
        {"_rels/.rels", "<Relationships xmlns=\"" + package +
                            "\"><Relationship Id=\"rId1\" Type=\"" + rel +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
                                "\"><sheets><sheet name=\"Data\" sheetId=\"1\" "
                                "r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"" + package + "\"><Relationship Id=\"rId1\" Type=\"" + rel +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<worksheet xmlns=\"" + main + "\"><sheetData><row r=\"1\">" +
                                         header + "</row></sheetData></worksheet>"},
    };
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        throw std::runtime_error("cannot create " + path);
    }
    for (const auto& [name, text] : parts) {
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        if (source == nullptr || zip_file_add(archive, name.c_str(), source, 0) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot write " + path);
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path);
    }
}

void BM_ReadXlsx(benchmark::State& state) {
    TempFolder folder;
    const std::string path = folder.File("read.xlsx");
    WriteHeaderOnlyXlsx(path);
    if (!InsertDataRows(state, FileDatabaseConnection(FileDatabase("Excel 12.0 Xml", path)))) {
        return;
    }
    std::int64_t rows = 0;
    for (auto _ : state) {
        rows += SelectAll(FileDatabase("Excel 12.0 Xml", path), "[Data$]");
    }
    SetRate(state, rows);
}

// Peak memory of reading 2000 rows of an .xlsx sheet and of reading XlsxMemoryRows() rows, each
// measured from a reset: the sheet is streamed, so the two stay within 20 MB of each other.
void BM_ReadXlsxPeakMemory(benchmark::State& state) {
    TempFolder folder;
    const std::string small = folder.File("small.xlsx");
    const std::string big = folder.File("big.xlsx");
    for (const auto& [path, rows] :
         {std::pair{small, std::int64_t{2000}}, std::pair{big, XlsxMemoryRows()}}) {
        WriteHeaderOnlyXlsx(path);
        if (!InsertDataRows(state, FileDatabaseConnection(FileDatabase("Excel 12.0 Xml", path)),
                            rows)) {
            return;
        }
    }
    long smallKb = 0;
    long bigKb = 0;
    for (auto _ : state) {
        ResetPeakRss();
        SelectAll(FileDatabase("Excel 12.0 Xml", small), "[Data$]");
        smallKb = PeakRssKb();
        ResetPeakRss();
        SelectAll(FileDatabase("Excel 12.0 Xml", big), "[Data$]");
        bigKb = PeakRssKb();
    }
    state.counters["peak_rss_small_mb"] = static_cast<double>(smallKb) / 1024.0;
    state.counters["peak_rss_big_mb"] = static_cast<double>(bigKb) / 1024.0;
    if (bigKb - smallKb > 20 * 1024) {
        state.SkipWithError(
            "reading an .xlsx sheet does not stream: the big sheet takes 20 MB "
            "more than the small one");
    }
}

void BM_WriteXlsx(benchmark::State& state) {
    TempFolder folder;
    const std::string path = folder.File("write.xlsx");
    MeasureWrites(state, "Excel 12.0 Xml", path, [&] { WriteHeaderOnlyXlsx(path); });
}

// A Paradox table of rows (ID long, NAME alpha 20, AMOUNT number, DAY date), written by pxlib
// record by record at the end of the file.
void WriteParadox(const std::string& path, std::int64_t rows) {
    pxdoc_t* doc = PX_new();
    auto* fields = static_cast<pxfield_t*>(doc->malloc(doc, 4 * sizeof(pxfield_t), "fields"));
    const struct {
        const char* Name;
        char Type;
        int Length;
    } layout[] = {
        {"ID", pxfLong, 4}, {"NAME", pxfAlpha, 20}, {"AMOUNT", pxfNumber, 8}, {"DAY", pxfDate, 4}};
    for (int i = 0; i < 4; ++i) {
        const std::size_t length = std::strlen(layout[i].Name) + 1;
        fields[i].px_fname = static_cast<char*>(doc->malloc(doc, length, "name"));
        std::memcpy(fields[i].px_fname, layout[i].Name, length);
        fields[i].px_ftype = layout[i].Type;
        fields[i].px_flen = layout[i].Length;
        fields[i].px_fdc = 0;
    }
    if (PX_create_file(doc, fields, 4, path.c_str(), pxfFileTypNonIndexDB) < 0) {
        throw std::runtime_error("pxlib cannot create " + path);
    }
    std::vector<char> record(36);
    for (std::int64_t i = 1; i <= rows; ++i) {
        std::string name = "name " + std::to_string(i);
        PX_put_data_long(doc, record.data(), 4, static_cast<int>(i));
        PX_put_data_alpha(doc, record.data() + 4, 20, name.data());
        PX_put_data_double(doc, record.data() + 24, 8, static_cast<double>(i % 1000) + 0.25);
        PX_put_data_long(doc, record.data() + 32, 4, 738000 + static_cast<int>(i % 28));
        PX_put_recordn(doc, record.data(), static_cast<int>(i - 1));
    }
    PX_close(doc);
    PX_delete(doc);
}

void BM_ReadParadox(benchmark::State& state) {
    TempFolder folder;
    WriteParadox(folder.File("big.db"), ParadoxRows());
    std::int64_t rows = 0;
    for (auto _ : state) {
        rows += SelectAll(FileDatabase("Paradox 7.x", folder.Path()), "big");
    }
    SetRate(state, rows);
}

std::string AccessSample(const std::string& name) {
    const char* folder = std::getenv("QUORVANE_ACCESS_TESTDATA");
    const fs::path base =
        folder != nullptr && *folder != '\0' ? fs::path(folder) : QUORVANE_ACCESS_TESTDATA;
    return (base / name).string();
}

void BM_ReadNwindOrders(benchmark::State& state) {
    const std::string path = AccessSample("nwind.mdb");
    if (!fs::exists(path)) {
        state.SkipWithError(("the Access sample is absent: " + path).c_str());
        return;
    }
    std::int64_t rows = 0;
    for (auto _ : state) {
        rows += SelectAll(FileDatabase("", path), "Orders");
    }
    SetRate(state, rows);
}

}  // namespace

BENCHMARK(BM_ReadXls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteXls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXlsxPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadParadox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNwindOrders)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
