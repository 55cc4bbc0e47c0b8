// A parallel batch under load: 64 sections at once, each copying its rows between embedded
// Firebird databases, the Firebird server, PostgreSQL through ODBC, Text and dBase folders.
// Every section must end done with all its rows in its target, the log must hold whole lines
// only with each section's lines in order, and the process must stay below 1 GB.
// QUORVANE_LOAD_ROWS sets the rows per section (20 000 when unset; the sanitizer runs use
// fewer).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <regex>

#include "StoreTest.h"
#include "Stores.h"
#include "batch/RunBatch.h"
#include "i18n/MessageTable.h"
#include "support/RecordingBatch.h"
#include "support/TestHome.h"

namespace quorvane::test {
namespace {

using ::testing::ElementsAre;

constexpr int kSections = 64;
constexpr long kMemoryLimitKb = 1024L * 1024L;

int RowsPerSection() {
    const std::string rows = Env("QUORVANE_LOAD_ROWS");
    return rows.empty() ? 20000 : std::stoi(rows);
}

bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

enum class Store { FirebirdEmbedded, FirebirdServer, Postgres, Text, Dbase };

struct Pair {
    Store source;
    Store target;
    bool autoCommit;  // Firebird to Firebird: commit every 1000 rows
};

// Section i copies as pair i % 8: every pair of the two engine families, every store on
// both sides.
constexpr Pair kPairs[] = {
    {Store::FirebirdEmbedded, Store::FirebirdEmbedded, true},
    {Store::FirebirdServer, Store::Text, false},
    {Store::Text, Store::FirebirdServer, false},
    {Store::Postgres, Store::Dbase, false},
    {Store::Dbase, Store::Postgres, false},
    {Store::FirebirdEmbedded, Store::Postgres, false},
    {Store::Postgres, Store::FirebirdEmbedded, false},
    {Store::FirebirdEmbedded, Store::FirebirdServer, false},
};

bool IsFirebird(Store store) {
    return store == Store::FirebirdEmbedded || store == Store::FirebirdServer;
}

class LoadTest : public StoreTest {
  protected:
    LoadTest() : StoreTest("load") {}

    // The shared sources of the database stores, each with the rows 1..n in table SRC.
    void MakeSharedSources(int rows) {
        embeddedSource_ = {Folder("firebird") + "/source.fdb", "SYSDBA", ""};
        CreateFirebird(embeddedSource_);
        FirebirdExec(embeddedSource_, FirebirdCreateTable("SRC"));
        FirebirdExec(embeddedSource_, FirebirdFillTable("SRC", rows));
        CreateFirebird(server_);
        FirebirdExec(server_, FirebirdCreateTable("SRC"));
        FirebirdExec(server_, FirebirdFillTable("SRC", rows));
        postgresTables_.push_back(prefix_ + "src");
        PostgresCreateTable(prefix_ + "src", rows);
    }

    // The INI lines of one side ("Source" or "Target") of section i and its table; a target
    // also leaves the reader of its rows.
    std::vector<std::string> Side(Store store, const std::string& side, int i, int rows,
                                  std::string& table) {
        const std::string index = std::to_string(i);
        const bool source = side == "Source";
        switch (store) {
            case Store::FirebirdEmbedded: {
                FirebirdLogin login = embeddedSource_;
                table = "SRC";
                if (!source) {
                    login.name = Folder("firebird") + "/target" + index + ".fdb";
                    CreateFirebird(login);
                    FirebirdExec(login, FirebirdCreateTable("T"));
                    table = "T";
                    readers_[i] = [login] { return FirebirdTally(login, "T"); };
                }
                return {side + "Type=InterBase", side + " Data Path=" + login.name,
                        "user_name_" + side + "=SYSDBA", "Password" + side + "=masterkey"};
            }
            case Store::FirebirdServer: {
                table = "SRC";
                if (!source) {
                    table = "T" + index;
                    FirebirdExec(server_, FirebirdCreateTable(table));
                    readers_[i] = [login = server_, table] { return FirebirdTally(login, table); };
                }
                return {side + "Type=InterBase", side + " Data Path=" + server_.name,
                        "user_name_" + side + "=" + server_.user,
                        "Password" + side + "=" + server_.password};
            }
            case Store::Postgres: {
                table = prefix_ + "src";
                if (!source) {
                    table = prefix_ + "t" + index;
                    postgresTables_.push_back(table);
                    PostgresCreateTable(table, 0);
                    readers_[i] = [table] { return PostgresTally(table); };
                }
                return {side + "Type=UDL", side + "Udl=" + Env("QUORVANE_TEST_PG_ODBC")};
            }
            case Store::Text: {
                const std::string folder = Folder("text" + index);
                table = "[rows.csv]";
                WriteTextTable(folder, "rows.csv", source ? rows : 0);
                if (!source) {
                    readers_[i] = [folder] { return FileTally(folder, "Text", "[rows.csv]"); };
                }
                return {side + "Type=Text", side + " Data Path=" + folder};
            }
            case Store::Dbase: {
                const std::string folder = Folder("dbase" + index);
                table = "rows";
                WriteDbaseTable(folder, "rows", source ? rows : 0);
                if (!source) {
                    readers_[i] = [folder] { return FileTally(folder, "dBase 5.0", "rows"); };
                }
                return {side + "Type=dBase 5.0", side + " Data Path=" + folder};
            }
        }
        return {};
    }

    void WriteIni(int rows) {
        std::string ini;
        for (int i = 0; i < kSections; ++i) {
            const Pair& pair = kPairs[i % std::size(kPairs)];
            std::string sourceTable;
            std::string targetTable;
            std::vector<std::string> lines = Side(pair.source, "Source", i, rows, sourceTable);
            const auto target = Side(pair.target, "Target", i, rows, targetTable);
            lines.insert(lines.end(), target.begin(), target.end());
            lines.push_back("SourceSQL1=SELECT ID, NAME, AMOUNT FROM " + sourceTable);
            lines.push_back("TargetSQL1=INSERT INTO " + targetTable + " (ID, NAME, AMOUNT)");
            lines.push_back("TargetSQL2=VALUES (:ID, :NAME, :AMOUNT)");
            if (pair.autoCommit) {
                lines.push_back("Target_AutoCommit=1");
                lines.push_back("Target_AutoCommitRecs=1000");
            }
            ini += "[" + Name(i) + "]\r\n";
            for (const std::string& line : lines) {
                ini += line + "\r\n";
            }
        }
        WriteFile(home_.IniPath(), ini);
    }

    static std::string Name(int i) {
        return "L" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    }

    // Every log file's bytes, oldest first.
    std::string LogBytes() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(home_.Dir().Path() / "Logs")) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        std::string bytes;
        for (const auto& file : files) {
            bytes += ReadFile(file);
        }
        return bytes;
    }

    FirebirdLogin embeddedSource_;
    std::map<int, std::function<RowTally()>> readers_;
};

// What each line of a batch without the protocol may say, and whose it is.
enum class LineKind {
    SectionStart,
    SourceStart,
    SourceStop,
    TargetStart,
    SectionEnd,
    Processed,
    Other
};

struct ParsedLine {
    LineKind kind;
    std::string section;  // empty for the lines of the batch itself
    int processed = 0;
};

// The line's text as one of the known forms, or nullopt when it is none of them (a torn or
// mixed line).
std::optional<ParsedLine> ParseLine(const std::string& text) {
    static const std::regex sectionStart(
        R"(Section START @\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d\.\d{3}: (L\d\d))");
    static const std::regex sourceStart(R"(\[(L\d\d)\] START SourceSQL)");
    static const std::regex sourceStop(R"(\[(L\d\d)\] STOP  SourceSQL \[\d+\])");
    static const std::regex targetStart(R"(\[(L\d\d)\] START TargetSQL)");
    static const std::regex sectionEnd(R"(\[(L\d\d)\] ok, \d+ rows?, \d+\.\d\d s)");
    static const std::regex processed(R"(Processed (\d+) records\.\.\.)");
    std::smatch match;
    if (text == std::string(65, '-') || text == "M6" || text == "M7") {
        return ParsedLine{LineKind::Other, ""};
    }
    for (const auto& [pattern, kind] : {std::pair{&sectionStart, LineKind::SectionStart},
                                        std::pair{&sourceStart, LineKind::SourceStart},
                                        std::pair{&sourceStop, LineKind::SourceStop},
                                        std::pair{&targetStart, LineKind::TargetStart},
                                        std::pair{&sectionEnd, LineKind::SectionEnd}}) {
        if (std::regex_match(text, match, *pattern)) {
            return ParsedLine{kind, match[1].str()};
        }
    }
    if (std::regex_match(text, match, processed)) {
        return ParsedLine{LineKind::Processed, "", std::stoi(match[1].str())};
    }
    return std::nullopt;
}

TEST_F(LoadTest, SixtyFourSectionsRunAtOnceAndEachCopiesAllItsRows) {
    const int rows = RowsPerSection();
    MakeSharedSources(rows);
    WriteIni(rows);
    RecordingBatch window;

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunBatch(session_, true, window), kBatchOk);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%d sections x %d rows in %.1f s, peak memory %ld MB\n", kSections, rows, seconds,
                usage.ru_maxrss / 1024);
    RecordProperty("wall_seconds", std::to_string(seconds));
    RecordProperty("peak_memory_kb", std::to_string(usage.ru_maxrss));
    if (!Sanitized()) {
        EXPECT_LT(usage.ru_maxrss, kMemoryLimitKb);
    }

    for (int i = 0; i < kSections; ++i) {
        SCOPED_TRACE(Name(i));
        EXPECT_THAT(window.RowMessages(i),
                    ElementsAre("Started", "DoneCount " + std::to_string(rows), "Stopped"));
        EXPECT_EQ(readers_.at(i)(), ExpectedTally(rows));
    }

    const std::string log = LogBytes();
    ASSERT_TRUE(log.ends_with("\r\n"));
    static const std::regex timePrefix(R"(\d\d:\d\d:\d\d )");
    std::map<std::string, std::vector<LineKind>> perSection;
    std::map<int, int> processed;
    for (size_t at = 0; at < log.size();) {
        const size_t end = log.find("\r\n", at);
        const std::string line = log.substr(at, end - at);
        at = end + 2;
        if (line.empty() && at == log.size()) {
            break;  // the empty line after the batch's last message
        }
        ASSERT_GE(line.size(), 9u) << line;
        ASSERT_TRUE(std::regex_match(line.substr(0, 9), timePrefix)) << line;
        const auto parsed = ParseLine(line.substr(9));
        ASSERT_TRUE(parsed) << "a line of no known form: " << line;
        if (parsed->kind == LineKind::Processed) {
            ++processed[parsed->processed];
        } else if (!parsed->section.empty()) {
            perSection[parsed->section].push_back(parsed->kind);
        }
    }
    for (int i = 0; i < kSections; ++i) {
        EXPECT_THAT(perSection[Name(i)],
                    ElementsAre(LineKind::SectionStart, LineKind::SourceStart, LineKind::SourceStop,
                                LineKind::TargetStart, LineKind::SectionEnd))
            << Name(i);
    }
    int firebirdPairs = 0;
    for (int i = 0; i < kSections; ++i) {
        const Pair& pair = kPairs[i % std::size(kPairs)];
        firebirdPairs += IsFirebird(pair.source) && IsFirebird(pair.target) ? 1 : 0;
    }
    std::map<int, int> expectedProcessed;
    for (int n = 1000; n <= rows; n += 1000) {
        expectedProcessed[n] = firebirdPairs;
    }
    EXPECT_EQ(processed, expectedProcessed);
}

}  // namespace
}  // namespace quorvane::test
