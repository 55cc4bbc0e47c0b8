// The character set of a text file or dBase table as schema.ini and Extended Properties name it:
// ANSI (Windows-1251 here), OEM (866), Unicode (UTF-16LE), UTF-8, a Windows code page number (1252,
// 28591, 65001, 1200, ...) or an iconv name, turned into the iconv name the file is read and
// written with.
#pragma once

#include <string>

namespace quorvane::ado::filedb {

// Raises EOleException naming the value when no converter on this system knows it.
std::string CodePageOfCharacterSet(const std::string& characterSet);

}  // namespace quorvane::ado::filedb
