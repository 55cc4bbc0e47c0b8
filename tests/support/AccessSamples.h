// The folder of the shared Access sample files: QUORVANE_ACCESS_TESTDATA from the environment
// when set, else the folder the build was configured with (beside the project), which the
// including test program receives as the definition QUORVANE_ACCESS_TESTDATA; and the folder of
// the shared dBase and FoxPro tables beside it.
#pragma once

#include <cstdlib>
#include <filesystem>

namespace quorvane::test {

inline std::filesystem::path AccessSamples() {
    const char* folder = std::getenv("QUORVANE_ACCESS_TESTDATA");
    return folder != nullptr && *folder != '\0' ? std::filesystem::path(folder)
                                                : std::filesystem::path(QUORVANE_ACCESS_TESTDATA);
}

inline std::filesystem::path DbaseSamples() {
    return AccessSamples().parent_path() / "dbase";
}

}  // namespace quorvane::test
