#include "support/RunCommand.h"

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace quorvane::test {

std::string RunCommand(const std::string& command) {
    std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        throw std::runtime_error("cannot run " + command);
    }
    std::string out;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get())) {
        out.append(buffer.data(), n);
    }
    return out;
}

}  // namespace quorvane::test
