// The texts connection setup builds: Jet connection strings, the connection string of a UDL
// side, the comma form of a list of lines, and the password masks of the protocol lines.
#pragma once

#include <string>
#include <vector>

namespace quorvane {

enum class ConnectionSide { Source, Target };

// The Jet 4.0 connection string of a file database of the given kind. Values are inserted as
// they stand, except that a password or path holding ';', beginning with a quote or with
// blanks at either end is quoted, so it cannot add or change keys. A source string ends with
// "; ", a target string with ";".
std::string JetConnectionString(ConnectionSide side, const std::string& databaseKind,
                                const std::string& password, const std::string& path);

// A UDL value holding ".udl" names a data link file; any other value is a connection string.
std::string UdlConnectionString(const std::string& udl);

// The lines joined by commas; a line with a blank, a control character, a comma or a double
// quote, or an empty line, is enclosed in double quotes with its double quotes doubled.
std::string CommaText(const std::vector<std::string>& lines);

// The connection string with the value of every password key (Password, PWD,
// Jet OLEDB:Database Password) replaced by ***.
std::string MaskConnectionString(const std::string& connectionString);

// The text with each password that stands in it as a whole word (not inside a longer run of
// letters and digits) replaced by ***: for a database's message that may quote one. Passwords
// of fewer than three characters are left alone, as they would mask ordinary numbers.
std::string MaskPasswords(std::string text, const std::vector<std::string>& passwords);

// "name=value" parameter lines with the value of a password line replaced by ***.
std::vector<std::string> MaskParameterLines(const std::vector<std::string>& lines);

}  // namespace quorvane
