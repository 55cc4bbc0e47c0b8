// The common base of the program's errors, and the error of a value that cannot be converted;
// the lowest layer raises them, and the data layer's error kinds (data/Errors.h) build on them.
#pragma once

#include <stdexcept>
#include <string>

namespace quorvane {

// The common base: every error the program raises carries the full message of its origin.
class Exception : public std::runtime_error {
  public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A value that cannot be converted to the kind asked for (a text that is no number or date).
class EConvertError : public Exception {
  public:
    using Exception::Exception;
};

}  // namespace quorvane
