// The code page a dBase table's text is in: the .cpg file beside it when there is one, else the
// code-page mark of its header (the language driver, byte 29). A table without a mark (0) or
// marked as the system's ANSI code page (0x57) is in the code page the connection names
// (CharacterSet in Extended Properties), else Windows-1251, this system's ANSI code page. A mark
// no converter here can read (Mazovia, Kamenicky, any unknown one) is used only when the
// connection names the code page; otherwise it is an error naming the mark.
#pragma once

#include <optional>
#include <string>

namespace quorvane::ado::filedb {

// shapelibCodePage as DBFGetCodePage() gives it: the .cpg file's text ("UTF-8", "1251",
// "ANSI 1250"), "LDID/n" for the mark n, or empty (null) for an unmarked table. given: the iconv
// name the connection names. Returns an iconv name; raises EOleException naming an unusable mark.
std::string DbaseCodePage(const char* shapelibCodePage,
                          const std::optional<std::string>& given = std::nullopt);

}  // namespace quorvane::ado::filedb
