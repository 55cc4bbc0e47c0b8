// The file-database provider's speed: rows per second reading a CSV file through SQLite's
// SELECT * on the virtual table, against the sqlite3 shell's own .import of the same file, and
// inserting rows into a Text and a dBase table with one transaction per row and one for all.
// It also checks that reading streams: the peak memory of reading the big file stays within
// 20 MB of that of reading a small one. QUORVANE_BENCH_MODE=quick reads 10 000 rows and inserts
// 2000; full reads 1 000 000 and inserts 100 000.
#include <benchmark/benchmark.h>
#include <shapefil.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "support/BenchMode.h"
#include "support/FileDatabaseConnection.h"
#include "support/PeakMemory.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using quorvane::bench::FileDatabase;
using quorvane::bench::FileDatabaseConnection;
using quorvane::bench::FullMode;
using quorvane::bench::PeakRssKb;
using quorvane::bench::ResetPeakRss;
using quorvane::bench::SelectAll;
using quorvane::bench::TempFolder;

std::int64_t ReadRows() {
    return FullMode() ? 1'000'000 : 10'000;
}
std::int64_t InsertRows() {
    return FullMode() ? 100'000 : 2'000;
}

// A CSV file of rows (id, name, amount, day), written line by line.
void WriteCsv(const std::string& path, std::int64_t rows) {
    std::ofstream out(path, std::ios::binary);
    out << "id,name,amount,day\r\n";
    for (std::int64_t i = 1; i <= rows; ++i) {
        out << i << ",\"name " << i << "\"," << i % 1000 << "." << i % 100 << ",2024-01-"
            << 10 + i % 20 << "\r\n";
    }
}

const TempFolder& ReadFolder() {
    static const TempFolder folder;
    static const bool written = [] {
        WriteCsv(folder.File("big.csv"), ReadRows());
        WriteCsv(folder.File("small.csv"), 10'000);
        return true;
    }();
    benchmark::DoNotOptimize(written);
    return folder;
}

void BM_ReadCsvThroughVirtualTable(benchmark::State& state) {
    const TempFolder& folder = ReadFolder();
    std::int64_t rows = 0;
    for (auto _ : state) {
        rows += SelectAll(FileDatabase("Text", folder.Path()), "[big.csv]");
    }
    state.counters["rows_per_s"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

// The sqlite3 shell's .import of the same file into a table of its own, as a yardstick.
void BM_ReadCsvWithSqliteImport(benchmark::State& state) {
    const TempFolder& folder = ReadFolder();
    const std::string command = "sqlite3 :memory: -cmd '.mode csv' '.import " +
                                folder.File("big.csv") + " t' 'SELECT count(*) FROM t;' >/dev/null";
    std::int64_t rows = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the sqlite3 shell failed");
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        rows += ReadRows();
    }
    state.counters["rows_per_s"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

// Peak memory of reading 10 000 rows and of reading the big file, each measured from a reset.
void BM_ReadCsvPeakMemory(benchmark::State& state) {
    const TempFolder& folder = ReadFolder();
    long small = 0;
    long big = 0;
    for (auto _ : state) {
        ResetPeakRss();
        SelectAll(FileDatabase("Text", folder.Path()), "[small.csv]");
        small = PeakRssKb();
        ResetPeakRss();
        SelectAll(FileDatabase("Text", folder.Path()), "[big.csv]");
        big = PeakRssKb();
    }
    state.counters["peak_rss_small_mb"] = static_cast<double>(small) / 1024.0;
    state.counters["peak_rss_big_mb"] = static_cast<double>(big) / 1024.0;
    std::fprintf(stderr, "peak RSS reading 10000 rows: %.1f MB, %lld rows: %.1f MB\n",
                 small / 1024.0, static_cast<long long>(ReadRows()), big / 1024.0);
    if (big - small > 20 * 1024) {
        state.SkipWithError(
            "reading does not stream: the big file takes 20 MB more than the small one");
    }
}

void PrepareTable(const TempFolder& folder, bool dbase) {
    if (dbase) {
        DBFHandle dbf = DBFCreate(folder.File("t.dbf").c_str());
        DBFAddField(dbf, "ID", FTInteger, 10, 0);
        DBFAddField(dbf, "NAME", FTString, 20, 0);
        DBFAddField(dbf, "AMOUNT", FTDouble, 12, 2);
        DBFClose(dbf);
    } else {
        std::ofstream(folder.File("t.csv"), std::ios::binary) << "ID,NAME,AMOUNT\r\n";
        std::ofstream(folder.File("schema.ini"), std::ios::binary)
            << "[t.csv]\r\nCol1=ID Integer\r\nCol2=NAME Text\r\nCol3=AMOUNT Decimal Scale 2\r\n";
    }
}

// state.range(0): 1 for dBase; state.range(1): 1 for one transaction per row.
void BM_Insert(benchmark::State& state) {
    const bool dbase = state.range(0) == 1;
    const bool perRow = state.range(1) == 1;
    std::int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const TempFolder folder;
        PrepareTable(folder, dbase);
        {
            const FileDatabaseConnection connection(
                FileDatabase(dbase ? "dBase 5.0" : "Text", folder.Path()));
            const std::string table = dbase ? "t" : "[t.csv]";
            sqlite3_stmt* insert = nullptr;
            sqlite3_prepare_v2(connection.db,
                               ("INSERT INTO " + table + " VALUES (?, ?, ?)").c_str(), -1, &insert,
                               nullptr);
            state.ResumeTiming();
            if (!perRow) {
                connection.Exec("BEGIN");
            }
            for (std::int64_t i = 0; i < InsertRows(); ++i) {
                sqlite3_bind_int64(insert, 1, i);
                sqlite3_bind_text(insert, 2, "some name", -1, SQLITE_STATIC);
                sqlite3_bind_double(insert, 3, static_cast<double>(i % 1000) / 4.0);
                if (sqlite3_step(insert) != SQLITE_DONE) {
                    state.SkipWithError(sqlite3_errmsg(connection.db));
                    sqlite3_finalize(insert);
                    return;
                }
                sqlite3_reset(insert);
            }
            if (!perRow) {
                connection.Exec("COMMIT");
            }
            sqlite3_finalize(insert);
            rows += InsertRows();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ReadCsvThroughVirtualTable)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_ReadCsvWithSqliteImport)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK(BM_ReadCsvPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Insert)
    ->ArgNames({"dbase", "per_row"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
