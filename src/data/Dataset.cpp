/*
 * Finds a parameter by scanning Params in order, so the first name that matches wins and the
 * returned reference can be bound directly.
 */
#include "data/Dataset.h"

#include "data/Errors.h"
#include "platform/AsciiText.h"

namespace quorvane {

Parameter& Dataset::ParamByName(const std::string& name) {
    for (int i = 0; i < ParamCount(); ++i) {
        Parameter& param = Params(i);
        if (platform::EqualsIgnoringCase(param.Name(), name)) {
            return param;
        }
    }
    throw EDatabaseError("Parameter '" + name + "' not found");
}

}  // namespace quorvane
