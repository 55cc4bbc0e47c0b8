// Inserting rows through the ADO layer into a SQLite database over ODBC, as the transfer does
// (BeginTrans, ExecSQL, CommitTrans for every row) and in one transaction for all rows, then
// reading them back. QUORVANE_BENCH_MODE=quick inserts 2000 rows, full 100000.
// The database runs in WAL mode with synchronous=NORMAL: with SQLite's default journal every
// commit waits for the disk (about 20 ms here), which would measure the disk, not this layer.
// StepAPI=1 makes the driver step through a result instead of loading it whole.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/ado/AdoConnection.h"
#include "data/ado/AdoQuery.h"

namespace {

using quorvane::ado::AdoConnection;
using quorvane::ado::AdoQuery;

int RowCount() {
    const char* mode = std::getenv("QUORVANE_BENCH_MODE");
    return mode != nullptr && std::string(mode) == "quick" ? 2000 : 100000;
}

// A fresh database file with an empty table, removed at the end.
class Database {
  public:
    Database() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bench_ado_XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        connection_.SetConnectionString(
            "Driver=SQLite3;JournalMode=WAL;SyncPragma=NORMAL;StepAPI=1;"
            "Database=" +
            (folder_ / "bench.db").string());
        connection_.Open();
        Run("CREATE TABLE target (id INTEGER, name VARCHAR(40), amount NUMERIC(12,2))");
    }
    ~Database() {
        connection_.Close();
        std::filesystem::remove_all(folder_);
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    AdoConnection& Connection() { return connection_; }
    void Run(const std::string& sql) {
        AdoQuery query;
        query.SetConnection(&connection_);
        query.SetSQL({sql});
        query.ExecSQL();
    }

  private:
    std::filesystem::path folder_;
    AdoConnection connection_;
};

// Inserts rows 1..rows as the transfer does; false when a row was not inserted.
bool InsertRows(AdoConnection& connection, int rows, bool transactionPerRow) {
    AdoQuery insert;
    insert.SetConnection(&connection);
    insert.SetPrepared(true);
    insert.SetSQL({"INSERT INTO target (id, name, amount)", "VALUES (:ID, :NAME, :AMOUNT)"});
    if (!transactionPerRow) {
        connection.BeginTrans();
    }
    for (int id = 1; id <= rows; ++id) {
        if (transactionPerRow) {
            connection.BeginTrans();
        }
        insert.Params(0).SetValue(id);
        insert.Params(1).SetValue("row " + std::to_string(id));
        insert.Params(2).SetValue(quorvane::Decimal{id * 101LL, 2});
        if (insert.ExecSQL() <= 0) {
            return false;
        }
        if (transactionPerRow) {
            connection.CommitTrans();
        }
    }
    if (!transactionPerRow) {
        connection.CommitTrans();
    }
    return true;
}

void SetRate(benchmark::State& state, int rows) {
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(rows) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void Insert(benchmark::State& state, bool transactionPerRow) {
    const int rows = RowCount();
    for (auto _ : state) {
        state.PauseTiming();
        Database database;
        state.ResumeTiming();
        if (!InsertRows(database.Connection(), rows, transactionPerRow)) {
            state.SkipWithError("a row was not inserted");
            return;
        }
    }
    SetRate(state, rows);
}

void BM_InsertTransactionPerRow(benchmark::State& state) {
    Insert(state, true);
}
void BM_InsertOneTransaction(benchmark::State& state) {
    Insert(state, false);
}

void BM_ReadForward(benchmark::State& state) {
    const int rows = RowCount();
    Database database;
    if (!InsertRows(database.Connection(), rows, false)) {
        state.SkipWithError("a row was not inserted");
        return;
    }
    AdoQuery select;
    select.SetConnection(&database.Connection());
    select.SetPrepared(true);
    select.SetSQL({"SELECT id, name, amount FROM target"});
    for (auto _ : state) {
        int read = 0;
        for (select.Open(); !select.Eof(); select.Next()) {
            benchmark::DoNotOptimize(select.FieldByName("ID").AsVariant());
            benchmark::DoNotOptimize(select.FieldByName("NAME").AsVariant());
            ++read;
        }
        select.Close();
        if (read != rows) {
            state.SkipWithError(("read " + std::to_string(read) + " rows").c_str());
            return;
        }
    }
    SetRate(state, rows);
}

BENCHMARK(BM_InsertTransactionPerRow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_InsertOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ReadForward)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
