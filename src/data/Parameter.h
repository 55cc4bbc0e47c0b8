// One named parameter of a prepared statement: its name and the value bound to it.
#pragma once

#include <string>

#include "data/Field.h"
#include "data/Variant.h"

namespace quorvane {

class Parameter {
  public:
    explicit Parameter(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    const Variant& Value() const { return value_; }
    void SetValue(Variant value) { value_ = std::move(value); }
    void SetValue(const Field& field) { field.ReadInto(value_); }
    std::string AsString() const { return value_.AsString(); }
    bool IsNull() const { return value_.IsNull(); }

  private:
    std::string name_;
    Variant value_;
};

}  // namespace quorvane
