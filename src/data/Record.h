// The fields of one row: what the binder reads to fill a statement's parameters. A dataset's
// current row is one; a row read ahead of the loop is another.
#pragma once

#include <string>

#include "data/Field.h"

namespace quorvane {

class Record {
  public:
    virtual ~Record() = default;

    virtual int FieldCount() const = 0;
    virtual const Field& Fields(int index) const = 0;
    // Ignores letter case; EDatabaseError "Field 'NAME' not found" when missing.
    const Field& FieldByName(const std::string& name) const;
    // The index of the field, ignoring letter case; the same error when missing.
    int FieldIndex(const std::string& name) const;
};

}  // namespace quorvane
