// The editor's save of a large INI file killed with SIGKILL at random moments: the file is
// afterwards byte for byte the old text or the new one, never a mix, and the temporary files
// of killed saves do not pile up (the next save removes them).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "KillSettings.h"
#include "config/IniFile.h"
#include "config/SectionReader.h"
#include "config/SectionWriter.h"
#include "support/TempDir.h"

namespace quorvane {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// About 360 KB in few keys, so that the save spends its time writing rather than building
// the text: 3 sections of 60 long statement lines, and a comment before the first section.
std::string LargeIni() {
    std::string text = "; the transfers of the night run\r\n";
    for (int s = 0; s < 3; ++s) {
        const std::string n = std::to_string(s);
        text += "[Section " + n + "]\r\nSourceType=InterBase\r\nSource Data Path=/data/s" + n +
                ".fdb\r\nTargetType=Text\r\nTarget Data Path=/data/out" + n + "\r\n";
        for (int line = 1; line <= 60; ++line) {
            text += "SourceSQL" + std::to_string(line) + "=SELECT " +
                    std::string(2000, static_cast<char>('A' + (s + line) % 26)) + " FROM T" + n +
                    "\r\n";
        }
        text += "TargetSQL1=INSERT INTO [out.csv] (A) VALUES (:A)\r\n";
    }
    return text;
}

std::vector<std::string> OtherFiles(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() != "Quorvane.ini") {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

// The sections of the file, and the editor's list of them in reversed order.
struct Reordering {
    std::vector<SectionSettings> saved;
    std::vector<config::EditedSection> reversed;
};

Reordering ReverseSections(const config::IniFile& ini) {
    Reordering order;
    for (const std::string& name : ini.ReadSections()) {
        order.saved.push_back(config::ReadSection(ini, name, {"1"}));
    }
    for (std::size_t i = order.saved.size(); i-- > 0;) {
        order.reversed.push_back({order.saved[i], i});
    }
    return order;
}

// A child process that saves the sections into the file, as the editor's save command does.
pid_t StartSave(const fs::path& path, const Reordering& order) {
    const pid_t pid = fork();
    if (pid == 0) {
        config::IniFile ini(path.string());
        config::SaveChanges(ini, order.saved, order.reversed);
        _exit(0);
    }
    return pid;
}

// Waits until the save's temporary file appears (a file that was not there before it started),
// that is until it starts writing, and returns that moment; std::nullopt when the child ended
// first.
std::optional<Clock::time_point> WaitForWriting(pid_t pid, const fs::path& folder,
                                                const std::vector<std::string>& before) {
    int status = 0;
    for (;;) {
        for (const std::string& name : OtherFiles(folder)) {
            if (std::find(before.begin(), before.end(), name) == before.end()) {
                return Clock::now();
            }
        }
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

TEST(IniSaveKillTest, AKilledSaveLeavesTheOldOrTheNewTextAndTheNextSaveClearsItsLeftovers) {
    test::TempDir folder;
    const fs::path path = folder.Path() / "Quorvane.ini";
    test::WriteFile(path, LargeIni());
    config::IniFile ini(path.string());
    const Reordering reversed = ReverseSections(ini);

    // The old text is the file as it was written; the new one has the sections reversed.
    const std::string oldText = test::ReadFile(path);

    // One save left to end shows the new text and how long the writing takes.
    const pid_t first = StartSave(path, reversed);
    ASSERT_GT(first, 0);
    const auto writing = WaitForWriting(first, folder.Path(), {});
    // The writing ends when the temporary file has been renamed over the old one.
    while (!OtherFiles(folder.Path()).empty()) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    const auto window = std::chrono::duration_cast<std::chrono::microseconds>(
        Clock::now() - writing.value_or(Clock::now()));
    int status = 0;
    waitpid(first, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string newText = test::ReadFile(path);
    ASSERT_NE(oldText, newText);

    // Each kill lands while the save writes, syncs and renames its temporary file, or just after.
    std::mt19937 random(test::KillSeed());
    std::uniform_int_distribution<long> delays(0, window.count() * 3 / 2);
    int oldKept = 0;
    int newKept = 0;
    std::size_t mostLeftovers = 0;
    const int rounds = 10 * test::KillRounds(2);
    for (int round = 1; round <= rounds; ++round) {
        const auto delay = std::chrono::microseconds(delays(random));
        SCOPED_TRACE("round " + std::to_string(round) + ", kill " + std::to_string(delay.count()) +
                     " us into the writing");
        test::WriteFile(path, oldText);
        const std::vector<std::string> before = OtherFiles(folder.Path());
        const pid_t pid = StartSave(path, reversed);
        ASSERT_GT(pid, 0);
        if (WaitForWriting(pid, folder.Path(), before)) {
            std::this_thread::sleep_for(delay);
            ::kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }

        const std::string text = test::ReadFile(path);
        ASSERT_TRUE(text == oldText || text == newText)
            << "the file holds " << text.size() << " bytes, neither the old text ("
            << oldText.size() << ") nor the new one (" << newText.size() << ")";
        (text == oldText ? oldKept : newKept) += 1;
        mostLeftovers = std::max(mostLeftovers, OtherFiles(folder.Path()).size());
    }
    std::cout << "writing takes " << window.count() << " us; " << rounds << " kills: old text "
              << oldKept << ", new text " << newKept << ", at most " << mostLeftovers
              << " temporary files at once\n";
    EXPECT_LE(mostLeftovers, 1U) << "temporary files of killed saves pile up";

    // The sections reversed once more give the old text back.
    test::WriteFile(path, newText);
    const Reordering back = ReverseSections(ini);
    config::SaveChanges(ini, back.saved, back.reversed);
    EXPECT_EQ(test::ReadFile(path), oldText);
    EXPECT_TRUE(OtherFiles(folder.Path()).empty())
        << "left behind: " << ::testing::PrintToString(OtherFiles(folder.Path()));
}

}  // namespace
}  // namespace quorvane
