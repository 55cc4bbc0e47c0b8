// The Firebird target and source paths of a transfer on an embedded database: executes per
// second of a prepared INSERT with new values each time, the same with Prepare called before
// every execute (as the InterBase binders do; it must cost next to nothing when the text is
// unchanged), and rows per second read by a forward-only cursor.
// QUORVANE_BENCH_MODE=quick runs a few thousand rows, full (the default) 100 000.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/ib/IbDatabase.h"
#include "data/ib/IbQuery.h"
#include "data/ib/IbTransaction.h"

namespace {

using namespace quorvane;
using namespace quorvane::ib;

std::int64_t Rows() {
    const char* mode = std::getenv("QUORVANE_BENCH_MODE");
    return mode != nullptr && std::string(mode) == "quick" ? 5000 : 100000;
}

const std::vector<std::string> kInsert = {"insert into T (ID, NAME, AMOUNT, CREATED)",
                                          "values (:ID, :NAME, :AMOUNT, :CREATED)"};

// One database for the whole program, in a temporary folder removed at the end.
class BenchDatabase {
  public:
    BenchDatabase() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quorvane-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        dir_ = pattern;
        database_.SetDatabaseName((dir_ / "bench.fdb").string());
        database_.SetParam("user_name", "SYSDBA");
        database_.Create();
        transaction_.SetDefaultDatabase(&database_);
        auto ddl =
            Query({"create table T (ID integer, NAME varchar(40), AMOUNT numeric(18,2), "
                   "CREATED timestamp)"});
        ddl->ExecSQL();
        transaction_.Commit();
    }

    ~BenchDatabase() {
        if (transaction_.InTransaction()) {
            transaction_.Commit();
        }
        database_.Close();
        std::filesystem::remove_all(dir_);
    }

    std::unique_ptr<IbQuery> Query(std::vector<std::string> lines) {
        auto query = std::make_unique<IbQuery>();
        query->SetDatabase(&database_);
        query->SetTransaction(&transaction_);
        query->SetSQL(std::move(lines));
        return query;
    }

    IbTransaction& Transaction() { return transaction_; }

  private:
    std::filesystem::path dir_;
    IbDatabase database_;
    IbTransaction transaction_;
};

BenchDatabase& Database() {
    static BenchDatabase database;
    return database;
}

void BindRow(IbQuery& insert, std::int64_t id) {
    insert.ParamByName("ID").SetValue(Variant(id));
    insert.ParamByName("NAME").SetValue(Variant("name " + std::to_string(id)));
    insert.ParamByName("AMOUNT").SetValue(Variant(Decimal{id * 7, 2}));
    insert.ParamByName("CREATED").SetValue(
        Variant(Timestamp{{2026, 1, 1 + static_cast<int>(id % 28)}, {12, 0, 0, 0}}));
}

void BM_InsertPrepared(benchmark::State& state) {
    auto insert = Database().Query(kInsert);
    insert->Prepare();
    std::int64_t id = 0;
    for (auto _ : state) {
        BindRow(*insert, ++id);
        insert->ExecSQL();
    }
    Database().Transaction().Commit();
    state.SetItemsProcessed(state.iterations());
}

void BM_InsertPrepareEveryRow(benchmark::State& state) {
    auto insert = Database().Query(kInsert);
    std::int64_t id = 1000000;
    for (auto _ : state) {
        insert->SetSQL(kInsert);
        insert->Prepare();
        BindRow(*insert, ++id);
        insert->ExecSQL();
    }
    Database().Transaction().Commit();
    state.SetItemsProcessed(state.iterations());
}

void BM_Fetch(benchmark::State& state) {
    auto select = Database().Query({"select ID, NAME, AMOUNT, CREATED from T"});
    std::int64_t rows = 0;
    for (auto _ : state) {
        for (select->Open(); !select->Eof(); select->Next()) {
            for (int i = 0; i < select->FieldCount(); ++i) {
                benchmark::DoNotOptimize(select->Fields(i).AsVariant());
            }
            ++rows;
        }
        select->Close();
    }
    Database().Transaction().Commit();
    state.SetItemsProcessed(rows);
}

BENCHMARK(BM_InsertPrepared)->Iterations(Rows())->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertPrepareEveryRow)
    ->Iterations(Rows())
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fetch)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
