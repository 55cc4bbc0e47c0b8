/*
 * Looks fields up by name through the virtual FieldCount and Fields; when two columns share a name
 * the first one is returned.
 */
#include "data/Record.h"

#include "data/Errors.h"
#include "platform/AsciiText.h"

namespace quorvane {

int Record::FieldIndex(const std::string& name) const {
    for (int i = 0; i < FieldCount(); ++i) {
        if (platform::EqualsIgnoringCase(Fields(i).Name(), name)) {
            return i;
        }
    }
    throw EDatabaseError("Field '" + name + "' not found");
}

const Field& Record::FieldByName(const std::string& name) const {
    return Fields(FieldIndex(name));
}

}  // namespace quorvane
