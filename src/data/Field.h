// A read-only view of one column of a dataset's current row, shared by both data-access kinds.
#pragma once

#include <string>

#include "data/Variant.h"

namespace quorvane {

class Field {
  public:
    virtual ~Field() = default;
    virtual const std::string& Name() const = 0;
    virtual Variant AsVariant() const = 0;  // the value with its type, or null
    // Sets value to AsVariant(). A field that holds its value copies it into value's own
    // storage, which spares a text an allocation when value held a text before.
    virtual void ReadInto(Variant& value) const { value = AsVariant(); }
    std::string AsString() const { return AsVariant().AsString(); }
    bool IsNull() const { return AsVariant().IsNull(); }
};

}  // namespace quorvane
