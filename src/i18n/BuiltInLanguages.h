// The shipped language files, built into the program (cmake/EmbedFiles.cmake writes their
// bytes into a generated source), for a run that finds no language file on disk.
#pragma once

#include <string_view>

namespace quorvane {

// The bytes of Quorvane_Rus.lng.
std::string_view BuiltInRussian();
// The bytes of Quorvane_Eng.lng.
std::string_view BuiltInEnglish();

}  // namespace quorvane
