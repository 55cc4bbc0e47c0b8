#include "engine/Binder.h"

#include <exception>

#include "data/Dataset.h"
#include "data/Errors.h"
#include "engine/EngineLog.h"
#include "engine/FieldMacros.h"
#include "engine/Section.h"

namespace quorvane {

namespace {

// The target's text with the field macros replaced by the values of the current row, prepared.
void ExpandMacros(const Dataset& source, Dataset& target) {
    std::vector<MacroValue> values;
    const int fieldCount = source.FieldCount();
    values.reserve(static_cast<size_t>(fieldCount));
    for (int i = 0; i < fieldCount; ++i) {
        const Field& field = source.Fields(i);
        values.push_back({field.Name(), field.AsString()});
    }
    std::vector<std::string> lines = target.SQL();
    ExpandFieldMacros(lines, values);
    target.SetSQL(std::move(lines));
    target.Prepare();
}

}  // namespace

bool BindParams(TSection& section, const Dataset& source, Dataset& target, const BindRules& rules) {
    if (rules.expandFieldMacros) {
        ExpandMacros(source, target);
    }
    const int count = target.ParamCount();
    for (int i = 0; i < count; ++i) {
        Parameter& parameter = target.Params(i);
        std::string firstLine;
        int errorState = kExceptionCaught;
        bool blankAfterName = true;
        try {
            parameter.SetValue(source.FieldByName(parameter.Name()).AsVariant());
            continue;
        } catch (const EOleException& e) {
            firstLine = rules.providerErrorPrefix + std::string(e.what());
        } catch (const EDatabaseError& e) {
            firstLine = rules.databaseErrorPrefix + std::string(e.what());
        } catch (const std::exception& e) {
            firstLine = rules.otherErrorPrefix + std::string(e.what());
        } catch (...) {
            if (rules.unknownErrorLine == nullptr) {
                throw;
            }
            firstLine = rules.unknownErrorLine;
            errorState = kStepFailed;
            blankAfterName = rules.blankAfterNameOnUnknownError;
        }
        LogSection(section, firstLine);
        LogFailureDetail(section, "[" + section.Name + "]" + (blankAfterName ? " " : "") +
                                      parameter.Name() + ":=" + parameter.AsString() +
                                      rules.valueEnd);
        section.ErrorState = errorState;
        return false;
    }
    return true;
}

}  // namespace quorvane
