// What a connection says of a file data source: its format, the folder or file, the options
// of its Extended Properties, a password and whether it is read only. Every format is handed
// these when it lists or opens tables.
#pragma once

#include <string>

namespace quorvane::ado::filedb {

struct FileDatabaseOptions {
    // The format, as "Extended Properties" names it before its first ';': "Text", "dBase 5.0",
    // "Excel 8.0", "Excel 12.0 Xml", "Paradox 7.x", or empty for Access.
    std::string Format;
    // The whole "Extended Properties" value, for options such as HDR=No.
    std::string ExtendedProperties;
    std::string DataSource;  // the folder or file
    std::string Password;    // "Jet OLEDB:Database Password"
    bool ReadOnly = false;   // Mode with Read and without Write
};

}  // namespace quorvane::ado::filedb
