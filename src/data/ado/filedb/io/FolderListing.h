// The table files of a folder data source (Text, dBase, Paradox): the regular files whose
// extension is one of a format's, sorted by name, and the files that are not. Raises EOleException
// naming the folder when it is missing or is not a folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quorvane::ado::filedb {

// extensions: lower case with the dot (".csv"); a file's extension matches without regard to case.
std::vector<std::filesystem::path> ListTableFiles(const std::string& folder,
                                                  const std::vector<std::string>& extensions);
// The other regular files of the folder, sorted by name.
std::vector<std::filesystem::path> ListOtherFiles(const std::string& folder,
                                                  const std::vector<std::string>& extensions);

}  // namespace quorvane::ado::filedb
