#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace quorvane::platform {
namespace {

// How the folder around the executable looks.
enum class Layout {
    BuildTree,    // <root>/build/quorvane, nothing else
    Installed,    // <root>/usr/bin/quorvane beside <root>/usr/share/quorvane/
    ShareIsFile,  // <root>/usr/bin/quorvane, but <root>/usr/share/quorvane is a file
};

// One case: the layout, the environment (paths relative to the temporary root, "" = unset;
// a leading '=' keeps the value as it is) and the folders expected, relative to the root.
struct FoldersCase {
    const char* name;
    Layout layout;
    const char* quorvaneHome;
    const char* xdgConfigHome;
    const char* xdgStateHome;
    const char* home;
    InstallMode mode;
    const char* config;
    const char* logs;
    const char* data;
};

class PathsTest : public testing::TestWithParam<FoldersCase> {
  protected:
    // The absolute form of a path relative to the temporary root; "" stays "".
    std::string Rooted(const char* relative) const {
        const std::string text = relative;
        if (text.empty()) {
            return {};
        }
        if (text.front() == '=') {
            return text.substr(1);
        }
        return root_.Path().string() + "/" + text;
    }

    std::string MakeExecutable(Layout layout) const {
        const std::string folder = layout == Layout::BuildTree ? "build" : "usr/bin";
        std::filesystem::create_directories(root_.Path() / folder);
        test::WriteFile(root_.Path() / folder / "quorvane", "");
        if (layout == Layout::Installed) {
            std::filesystem::create_directories(root_.Path() / "usr/share/quorvane");
        } else if (layout == Layout::ShareIsFile) {
            test::WriteFile(root_.Path() / "usr/share/quorvane", "");
        }
        return (root_.Path() / folder / "quorvane").string();
    }

    test::TempDir root_;
};

TEST_P(PathsTest, TheLayoutChoosesTheModeAndTheEnvironmentTheFolders) {
    const FoldersCase& c = GetParam();
    const PathEnvironment environment{Rooted(c.quorvaneHome), Rooted(c.xdgConfigHome),
                                      Rooted(c.xdgStateHome), Rooted(c.home)};
    const ProgramFolders folders = FoldersFor(MakeExecutable(c.layout), environment);
    EXPECT_EQ(folders.Mode, c.mode);
    EXPECT_EQ(folders.Config, Rooted(c.config));
    EXPECT_EQ(folders.Logs, Rooted(c.logs));
    EXPECT_EQ(folders.Data, Rooted(c.data));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathsTest,
    testing::Values(FoldersCase{"PortableBesideTheExecutable", Layout::BuildTree, "", "", "",
                                "home", InstallMode::Portable, "build/", "build/Logs/", ""},
                    FoldersCase{"PortableIgnoresXdgFolders", Layout::BuildTree, "", "xc", "xs",
                                "home", InstallMode::Portable, "build/", "build/Logs/", ""},
                    FoldersCase{"PortableInQuorvaneHome", Layout::BuildTree, "qh", "xc", "xs",
                                "home", InstallMode::Portable, "qh/", "qh/Logs/", ""},
                    FoldersCase{"ADataPathThatIsAFileIsNoDataFolder", Layout::ShareIsFile, "", "",
                                "", "home", InstallMode::Portable, "usr/bin/", "usr/bin/Logs/", ""},
                    FoldersCase{"InstalledUnderHome", Layout::Installed, "", "", "", "home",
                                InstallMode::Installed, "home/.config/quorvane/",
                                "home/.local/state/quorvane/Logs/", "usr/share/quorvane/"},
                    FoldersCase{"InstalledUnderXdgFolders", Layout::Installed, "", "xc", "xs/",
                                "home", InstallMode::Installed, "xc/quorvane/", "xs/quorvane/Logs/",
                                "usr/share/quorvane/"},
                    FoldersCase{"InstalledInQuorvaneHome", Layout::Installed, "qh/", "xc", "xs",
                                "home", InstallMode::Installed, "qh/", "qh/Logs/",
                                "usr/share/quorvane/"},
                    FoldersCase{"RelativeXdgFoldersAreIgnored", Layout::Installed, "", "=rel/xc",
                                "=rel/xs", "home", InstallMode::Installed, "home/.config/quorvane/",
                                "home/.local/state/quorvane/Logs/", "usr/share/quorvane/"},
                    FoldersCase{"InstalledWithoutAnyHomeKnowsNoFolder", Layout::Installed, "", "",
                                "", "", InstallMode::Installed, "", "", "usr/share/quorvane/"}),
    [](const testing::TestParamInfo<FoldersCase>& param) { return std::string(param.param.name); });

TEST(PathsTest, AnUnknownExecutableWithoutQuorvaneHomeKnowsNoFolder) {
    const ProgramFolders folders = FoldersFor("", PathEnvironment{"", "", "", "/home/u"});
    EXPECT_EQ(folders.Mode, InstallMode::Portable);
    EXPECT_EQ(folders.Config, "");
    EXPECT_EQ(folders.Logs, "");
}

}  // namespace
}  // namespace quorvane::platform
