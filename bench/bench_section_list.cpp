// How long loading the section list takes for a large INI file (every section read into a
// section object), how long one write of a key into it takes (parse, change, atomic replace
// with fsync), and how long the editor's save of every section takes.
// QUORVANE_BENCH_MODE=quick uses 100 sections, full 2000 (1000 for the save: the names of 2000
// overflow the section-name list, so the save would keep the sections beyond it unread).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/IniFile.h"
#include "config/SectionWriter.h"
#include "session/Session.h"

namespace {

int SectionCount() {
    const char* mode = std::getenv("QUORVANE_BENCH_MODE");
    return mode != nullptr && std::string(mode) == "quick" ? 100 : 2000;
}

// A home folder with an INI file of `sections` sections of 20 keys each.
class BenchHome {
  public:
    explicit BenchHome(int sections) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quorvane-bench-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        ::setenv("QUORVANE_HOME", path_.c_str(), 1);
        ::setenv("QUORVANE_REGISTRY", (path_ / "registry.reg").c_str(), 1);
        std::ofstream ini(path_ / "Quorvane.ini", std::ios::binary);
        for (int s = 0; s < sections; ++s) {
            ini << "[Section " << s << "]\r\n";
            ini << "Source Data Path=/data/source.fdb\r\nSourceType=InterBase\r\n"
                   "user_name_Source=SYSDBA\r\nPasswordSource=x\r\nTarget Data Path=/data/t\r\n"
                   "TargetType=Text\r\nTarget_AutoCommit=1\r\nTarget_AutoCommitRecs=500\r\n";
            for (int line = 1; line <= 6; ++line) {
                ini << "SourceSQL" << line << "=select a, b, c from table_" << line << "\r\n";
                ini << "TargetSQL" << line << "=insert into t values (:A, :B, :C)\r\n";
            }
        }
    }
    ~BenchHome() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string Ini() const { return (path_ / "Quorvane.ini").string(); }

  private:
    std::filesystem::path path_;
};

void BM_LoadSections(benchmark::State& state) {
    BenchHome home(SectionCount());
    quorvane::Session session;
    for (auto _ : state) {
        session.LoadSections();
        benchmark::DoNotOptimize(session.SectionList.size());
    }
    state.counters["sections"] = static_cast<double>(session.SectionList.size());
}
BENCHMARK(BM_LoadSections)->Unit(benchmark::kMillisecond);

void BM_WriteOneKey(benchmark::State& state) {
    BenchHome home(SectionCount());
    quorvane::config::IniFile ini(home.Ini());
    int value = 0;
    for (auto _ : state) {
        ini.WriteInteger("Section 1", "Target_AutoCommitRecs", ++value);
    }
}
BENCHMARK(BM_WriteOneKey)->Unit(benchmark::kMillisecond);

void BM_SaveAllSections(benchmark::State& state) {
    BenchHome home(std::min(SectionCount(), 1000));
    quorvane::Session session;
    session.LoadSections();
    // Each save changes one statement line of every section.
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (std::size_t i = 0; i < session.Edits.Size(); ++i) {
            quorvane::SectionSettings settings = session.Edits.At(i);
            settings.Source.Sql = {"SELECT " + std::to_string(round) + " FROM T"};
            session.Edits.Update(i, settings);
        }
        session.SaveSections();
    }
    state.counters["sections"] = static_cast<double>(session.Edits.Size());
}
BENCHMARK(BM_SaveAllSections)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
