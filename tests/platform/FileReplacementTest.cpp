// Replacing a file whole in a folder others may write: links planted at the names a writer
// could be expected to use are never written through, a target that is a link is replaced
// where it leads, the old file's mode and owner stay, a new file gets the mode asked, and a
// failed replacement leaves the old file and no temporary one.
#include "platform/FileReplacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <system_error>
#include <vector>

#include "platform/WholeFile.h"
#include "support/TempDir.h"

namespace quorvane::platform {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Follows links, so for a link it tells the mode and owner of the file at the end of the chain. A
// failed stat marks the test failed without ending it.
struct stat StatOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

// What stands in the folder before "data.ini" is replaced by "new", and what must hold after.
struct ReplaceCase {
    std::string Name;
    std::function<void(const TempDir&)> Before;
    std::function<void(const TempDir&)> After;
};

class Replace : public testing::TestWithParam<ReplaceCase> {};

// Runs each case in the same order: Before fills the folder, its entries are noted, the file is
// written, After checks the outcome. Last, the folder itself, not those below it, is searched for
// a temporary file left behind.
TEST_P(Replace, WritesTheNewContentWhereTheTargetLeads) {
    TempDir dir;
    GetParam().Before(dir);
    // Taken after Before and ahead of the write, because a case may itself plant names that
    // contain ".tmp."; those must not count as left behind by the writer.
    std::set<fs::path> before(fs::directory_iterator(dir.Path()), fs::directory_iterator());
    WriteFileAtomically(dir.File("data.ini"), "new", 0600);
    GetParam().After(dir);
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        if (!before.contains(entry.path())) {
            EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos)
                << entry.path();
        }
    }
}

// The writer runs inside this test process, so a temporary name built from the process id would
// carry this number.
const std::string kPid = std::to_string(::getpid());

INSTANTIATE_TEST_SUITE_P(
    Targets, Replace,
    testing::Values(
        ReplaceCase{"NewFileGetsTheModeAsked", [](const TempDir&) {},
                    [](const TempDir& dir) {
                        EXPECT_EQ(ReadFile(dir.File("data.ini")), "new");
                        // The mask 07777 keeps the permission, set-id and sticky bits and drops
                        // the file type that st_mode also holds.
                        EXPECT_EQ(StatOf(dir.File("data.ini")).st_mode & 07777, 0600u);
                    }},
        ReplaceCase{"ExistingFileKeepsItsModeAndOwner",
                    [](const TempDir& dir) {
                        WriteFile(dir.File("data.ini"), "old");
                        // 0640 differs from the 0600 passed to the writer, so a kept mode can be
                        // told from a newly set one.
                        fs::permissions(dir.File("data.ini"), fs::perms(0640));
                        // Giving a file away takes a privileged process; others keep their own.
                        if (::geteuid() == 0) {
                            // User and group get different numbers so that a mix-up of the two
                            // would show. A failed ASSERT leaves only this lambda, and the test
                            // goes on to the write.
                            ASSERT_EQ(::chown(dir.File("data.ini").c_str(), 4321, 4322), 0);
                        }
                    },
                    [](const TempDir& dir) {
                        const struct stat file = StatOf(dir.File("data.ini"));
                        EXPECT_EQ(ReadFile(dir.File("data.ini")), "new");
                        EXPECT_EQ(file.st_mode & 07777, 0640u);
                        if (::geteuid() == 0) {
                            EXPECT_EQ(file.st_uid, 4321u);
                            EXPECT_EQ(file.st_gid, 4322u);
                        }
                    }},
        ReplaceCase{"LinksPlantedAtTemporaryNamesAreNotFollowed",
                    [](const TempDir& dir) {
                        WriteFile(dir.File("victim"), "victim");
                        for (const std::string& name : std::vector<std::string>{
                                 std::string("data.ini.quorvane-tmp"), "data.ini.quorvane-part",
                                 "data.ini.tmp", ".data.ini.tmp." + kPid + ".0",
                                 ".data.ini.tmp." + kPid + ".1"}) {
                            fs::create_symlink(dir.File("victim"), dir.File(name));
                        }
                    },
                    [](const TempDir& dir) {
                        EXPECT_EQ(ReadFile(dir.File("victim")), "victim");
                        EXPECT_EQ(ReadFile(dir.File("data.ini")), "new");
                    }},
        ReplaceCase{"ATargetThatIsAChainOfLinksIsReplacedAtItsEnd",
                    [](const TempDir& dir) {
                        fs::create_directory(dir.File("real"));
                        WriteFile(dir.File("real/data.ini"), "old");
                        fs::permissions(dir.File("real/data.ini"), fs::perms(0600));
                        // A relative link is resolved from the folder it stands in: "data.ini"
                        // here means real/data.ini. The whole chain is data.ini, real/alias.ini,
                        // real/data.ini; resolving the second link from the outer folder would
                        // lead back to the first one.
                        fs::create_symlink("data.ini", dir.File("real/alias.ini"));
                        fs::create_symlink("real/alias.ini", dir.File("data.ini"));
                    },
                    [](const TempDir& dir) {
                        // A rename onto the name given would put a plain file in the link's place,
                        // so both links are checked to be links still.
                        EXPECT_TRUE(fs::is_symlink(dir.File("data.ini")));
                        EXPECT_TRUE(fs::is_symlink(dir.File("real/alias.ini")));
                        EXPECT_EQ(ReadFile(dir.File("real/data.ini")), "new");
                        EXPECT_EQ(StatOf(dir.File("real/data.ini")).st_mode & 07777, 0600u);
                    }},
        ReplaceCase{
            "ADanglingLinkGetsItsFileCreated",
            [](const TempDir& dir) { fs::create_symlink("elsewhere.ini", dir.File("data.ini")); },
            [](const TempDir& dir) {
                EXPECT_TRUE(fs::is_symlink(dir.File("data.ini")));
                EXPECT_EQ(ReadFile(dir.File("elsewhere.ini")), "new");
            }},
        ReplaceCase{"TheTemporaryFileOfAKilledWriterIsRemoved",
                    [](const TempDir& dir) {
                        // No process runs with the largest process id the system allows.
                        WriteFile(dir.File(".data.ini.tmp.4194304.0123456789abcdef"), "half");
                    },
                    [](const TempDir& dir) {
                        // The search in the test body passes over this name, since it stood there
                        // before the write; its removal has to be checked here.
                        EXPECT_FALSE(
                            fs::exists(dir.File(".data.ini.tmp.4194304.0123456789abcdef")));
                    }}),
    [](const testing::TestParamInfo<ReplaceCase>& param) { return param.param.Name; });

// A shared sticky folder, as /tmp: a link its writer made there is followed, one another user
// made is refused, whatever the system's protected_symlinks says.
TEST(Replace, InASharedFolderOnlyALinkOfTheProcessOrTheFolderOwnerIsFollowed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making a link of another user takes a privileged process";
    }
    TempDir dir;
    WriteFile(dir.File("victim"), "victim");
    fs::create_directory(dir.File("shared"));
    fs::permissions(dir.File("shared"), fs::perms(01777));
    const std::string planted = dir.File("shared/summary.json");
    fs::create_symlink(dir.File("victim"), planted);
    // lchown changes the link itself; chown would follow it and give the victim away, leaving the
    // link with the process's own user.
    ASSERT_EQ(::lchown(planted.c_str(), 4321, 4321), 0);
    try {
        WriteFileAtomically(planted, "new");
        ADD_FAILURE() << "the planted link was followed";
    } catch (const std::system_error& error) {
        // EACCES is also what the kernel answers when protected_symlinks forbids a link, so the
        // result is the same with that setting on or off.
        EXPECT_EQ(error.code().value(), EACCES);
    }
    EXPECT_EQ(ReadFile(dir.File("victim")), "victim");
    EXPECT_TRUE(fs::is_symlink(planted));

    const std::string own = dir.File("shared/own.json");
    // The process made both this link and the folder, so the owner of the link matches on either
    // count.
    fs::create_symlink(dir.File("victim"), own);
    WriteFileAtomically(own, "new");
    EXPECT_EQ(ReadFile(dir.File("victim")), "new");
    EXPECT_TRUE(fs::is_symlink(own));
}

TEST(Replace, AFailedReplacementLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    WriteFile(dir.File("data.ini"), "old");
    {
        // The scope ends after a Write alone, so leaving it must discard the half-written content.
        FileReplacement replacement(dir.File("data.ini"));
        replacement.Write("half");
        EXPECT_TRUE(fs::exists(replacement.Path()));
    }
    EXPECT_EQ(ReadFile(dir.File("data.ini")), "old");
    // One entry means data.ini alone is left; after the folder is added below, two are expected
    // although the write onto it threw.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    fs::create_directory(dir.File("folder"));
    EXPECT_THROW(WriteFileAtomically(dir.File("folder"), "new"), std::system_error);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace quorvane::platform
