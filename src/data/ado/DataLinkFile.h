// Data link files (.udl): an "[oledb]" line, comment lines beginning with ';', then one line
// with the connection string. Windows writes them in UTF-16LE with a byte-order mark; UTF-8
// files, with or without a byte-order mark, are read as well.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::ado {

// The connection string held by the bytes of a data link file. Raises quorvane::Exception when
// the bytes are no valid text or hold no connection string.
std::string ParseDataLinkBytes(std::string_view bytes);

// Reads the file; raises EOleException naming the file when it is missing, unreadable or holds
// no connection string.
std::string ReadDataLinkFile(const std::string& path);

}  // namespace quorvane::ado
