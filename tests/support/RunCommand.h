// Runs a shell command for a test, such as an independent reader of what the program wrote
// (isql-fb, psql, python3), and returns what it printed.
#pragma once

#include <string>

namespace quorvane::test {

// Runs a shell command and returns what it printed on its standard output.
std::string RunCommand(const std::string& command);

}  // namespace quorvane::test
