// Errors of the operating system keep its own text and name the file: a table file that may not
// be written is still read, and a row inserted into it fails with "Permission denied" for that
// file, leaving it as it was; an Access file that may not be read says so too. A write into a
// file's mapped first bytes reaches its readers, and fails naming the file once another program
// cut the file to nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "FileTables.h"
#include "SqlFixture.h"
#include "data/Errors.h"
#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/io/FileHandle.h"
#include "support/NoPermissionOverride.h"
#include "support/TempDir.h"

namespace quorvane::ado::filedb::test {
namespace {

using quorvane::test::NoPermissionOverride;
using quorvane::test::ReadFile;
using quorvane::test::TempDir;

const char* const kColumns = "ID INTEGER, NAME VARCHAR(20)";

FileDatabaseOptions Options(const std::string& format, const std::string& source) {
    FileDatabaseOptions options;
    options.Format = format;
    options.ExtendedProperties = format;
    options.DataSource = source;
    return options;
}

struct TableKind {
    const char* Name;
    const char* Format;
    const char* File;   // in the folder
    bool FileIsSource;  // the data source is the file itself, not its folder
    const char* Table;
    std::function<void(const TempDir&, const std::vector<ado::test::ColumnDefinition>&)> Create;
};

class ReadOnlyFile : public testing::TestWithParam<TableKind> {};

TEST_P(ReadOnlyFile, IsReadAndAnInsertFailsWithTheSystemsReasonNamingTheFile) {
    const TableKind& kind = GetParam();
    TempDir dir;
    kind.Create(dir, ado::test::ParseColumns(kColumns));
    const std::string file = dir.File(kind.File);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const std::string before = ReadFile(file);
    {
        const NoPermissionOverride asUser;
        SqlConnection db(Options(kind.Format, kind.FileIsSource ? file : dir.Path().string()));
        EXPECT_EQ(db.Query(std::string("SELECT count(*) FROM ") + kind.Table), Rows{{"0"}});
        EXPECT_EQ(
            db.Exec(std::string("INSERT INTO ") + kind.Table + " (ID, NAME) VALUES (1, 'one')"),
            file + ": cannot write: " + std::strerror(EACCES));
    }
    EXPECT_EQ(ReadFile(file), before);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReadOnlyFile,
    testing::Values(TableKind{"Text", "Text", "t.csv", false, "[t.csv]",
                              [](const TempDir& dir, const auto& columns) {
                                  ado::test::CreateTextTable(dir.Path(), "t", columns);
                              }},
                    TableKind{"Dbase", "dBase 5.0", "t.dbf", false, "t",
                              [](const TempDir& dir, const auto& columns) {
                                  ado::test::CreateDbaseTable(dir.Path(), "t", columns);
                              }},
                    TableKind{"Excel", "Excel 8.0", "t.xls", true, "[t$]",
                              [](const TempDir& dir, const auto& columns) {
                                  ado::test::CreateWorkbook(dir.File("t.xls"));
                                  ado::test::CreateSheet(dir.File("t.xls"), "t", columns);
                              }},
                    TableKind{"Paradox", "Paradox 7.x", "t.db", false, "t",
                              [](const TempDir& dir, const auto& columns) {
                                  ado::test::CreateParadoxTable(dir.File("t.db"), columns);
                              }}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(UnreadableFile, AnAccessFileThatMayNotBeReadSaysSoNamingTheFile) {
    TempDir dir;
    const std::string file = dir.File("locked.mdb");
    quorvane::test::WriteFile(file, std::string(4096, '\0'));
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    const NoPermissionOverride asUser;
    try {
        SqlConnection db(Options("", file));
        FAIL() << "an unreadable file was opened";
    } catch (const EOleException& error) {
        EXPECT_EQ(error.Message(), file + ": cannot open: " + std::strerror(EACCES));
    }
}

TEST(MappedHead, AWriteIsSeenByReadersAndFailsNamingTheFileOnceAnotherProgramCutIt) {
    TempDir dir;
    const std::string file = dir.File("t.dbf");
    quorvane::test::WriteFile(file, std::string(64, '.'));
    FileHandle handle(file, FileHandle::Access::ReadWrite);
    handle.MapHead(32);
    handle.WriteAt(4, "head");
    handle.WriteAt(40, "tail");
    EXPECT_EQ(ReadFile(file), "....head" + std::string(32, '.') + "tail" + std::string(20, '.'));

    ASSERT_EQ(::truncate(file.c_str(), 0), 0);
    try {
        handle.WriteAt(4, "late");
        FAIL() << "a store into a page the file no longer holds succeeded";
    } catch (const FileFormatError& error) {
        EXPECT_EQ(error.Message(), file + ": cannot write: another program cut the file short");
    }
    EXPECT_EQ(ReadFile(file), "");
}

}  // namespace
}  // namespace quorvane::ado::filedb::test
