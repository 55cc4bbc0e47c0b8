#include "engine/Binder.h"

#include <exception>

#include "data/Dataset.h"
#include "data/Errors.h"
#include "engine/EngineLog.h"
#include "engine/FieldMacros.h"
#include "engine/Section.h"

namespace quorvane {

namespace {

// The target's text with the field macros replaced by the values of the source's row, prepared.
void ExpandMacros(const Record& source, std::vector<std::string> lines, Dataset& target) {
    std::vector<MacroValue> values;
    const int fieldCount = source.FieldCount();
    values.reserve(static_cast<size_t>(fieldCount));
    for (int i = 0; i < fieldCount; ++i) {
        const Field& field = source.Fields(i);
        values.push_back({field.Name(), field.AsString()});
    }
    ExpandFieldMacros(lines, values);
    target.SetSQL(std::move(lines));
    target.Prepare();
}

}  // namespace

void Binder::Start(Dataset& target) {
    if (!rules_.expandFieldMacros) {
        target.Prepare();
        prepared_ = true;
        return;
    }
    expandsMacros_ = !FieldMacroNames(target.SQL()).empty();
    if (expandsMacros_) {
        text_ = target.SQL();
    }
}

std::optional<BindFailure> Binder::Bind(const Record& source, Dataset& target) {
    if (expandsMacros_) {
        ExpandMacros(source, text_, target);
    } else if (!prepared_) {
        target.Prepare();
        prepared_ = true;
    }
    const int count = target.ParamCount();
    fieldIndex_.resize(static_cast<size_t>(count), -1);
    for (int i = 0; i < count; ++i) {
        if (auto failure = BindParameter(source, target, i)) {
            return failure;
        }
    }
    return std::nullopt;
}

std::optional<BindFailure> Binder::BindParameter(const Record& source, Dataset& target, int index) {
    Parameter& parameter = target.Params(index);
    int& field = fieldIndex_[static_cast<size_t>(index)];
    std::string firstLine;
    RunError errorState = RunError::ExceptionCaught;
    bool blankAfterName = true;
    try {
        const int found = field >= 0 ? field : source.FieldIndex(parameter.Name());
        parameter.SetValue(source.Fields(found));
        if (!expandsMacros_) {
            field = found;
        }
        return std::nullopt;
    } catch (const EOleException& e) {
        firstLine = rules_.providerErrorPrefix + std::string(e.what());
    } catch (const EDatabaseError& e) {
        firstLine = rules_.databaseErrorPrefix + std::string(e.what());
    } catch (const std::exception& e) {
        firstLine = rules_.otherErrorPrefix + std::string(e.what());
    } catch (...) {
        if (rules_.unknownErrorLine == nullptr) {
            throw;
        }
        firstLine = rules_.unknownErrorLine;
        errorState = RunError::StepFailed;
        blankAfterName = rules_.blankAfterNameOnUnknownError;
    }
    return BindFailure{firstLine,
                       "[" + section_.Name + "]" + (blankAfterName ? " " : "") + parameter.Name() +
                           ":=" + parameter.AsString() + rules_.valueEnd,
                       errorState};
}

void Binder::Report(const BindFailure& failure) {
    LogSection(section_, failure.errorLine);
    LogFailureDetail(section_, failure.parameterLine);
    section_.ErrorState = failure.errorState;
}

void Binder::AfterRow(Dataset& target) {
    if (expandsMacros_) {
        target.SetSQL(text_);
    }
}

}  // namespace quorvane
