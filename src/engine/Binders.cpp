// The binders: before each execution of the target statement they fill its parameters from
// the source row, by name. The Firebird binders first expand the field macros of the
// statement's text and prepare it again.
#include <exception>

#include "data/Errors.h"
#include "data/ado/AdoQuery.h"
#include "data/ib/IbQuery.h"
#include "engine/EngineLog.h"
#include "engine/FieldMacros.h"
#include "engine/Section.h"

namespace quorvane {
namespace {

// Binds in parameter order and stops at the first failure: earlier parameters already hold the new
// row's values, later ones have not been touched. The handlers only choose the first log line, the
// error state and the spacing; the code after them does the logging for all four.
template <typename Source>
bool BindAdoParams(TSection& section, Source& source, ado::AdoQuery& target,
                   bool blankAfterNameInLastCase) {
    const int count = target.ParameterCount();
    for (int i = 0; i < count; ++i) {
        Parameter& parameter = target.Parameters(i);
        std::string firstLine;
        int errorState = kExceptionCaught;
        bool blankAfterName = true;
        try {
            parameter.SetValue(source.FieldByName(parameter.Name()).AsVariant());
            // Success moves on to the next parameter, so the code below the handlers runs only
            // after a failure.
            continue;
        } catch (const EOleException& e) {
            firstLine = std::string("Exception: ADOSetParam.EOLEException->") + e.what();
        } catch (const EDatabaseError& e) {
            firstLine = std::string("Exception: ADOSetParam.EDatabaseError->") + e.what();
        } catch (const std::exception& e) {
            firstLine = std::string("Exception: ADOSetParam.Exception->") + e.what();
        } catch (...) {
            firstLine = "Exception: ADO SetParam";
            errorState = kStepFailed;
            blankAfterName = blankAfterNameInLastCase;
        }
        LogSection(section, firstLine);
        // Section Load, parameter ID and value 5 give "[Load] ID:=5; ", or "[Load]ID:=5; " without
        // the blank.
        Log("[" + section.Name + "]" + (blankAfterName ? " " : "") + parameter.Name() +
            ":=" + parameter.AsString() + "; ");
        section.ErrorState = errorState;
        return false;
    }
    return true;
}

// Expansion and preparing stand outside the try, so their errors go to the caller unlogged, as
// does an error in the loop that is not a std::exception.
template <typename Source>
bool BindIbParams(TSection& section, Source& source, ib::IbQuery& target) {
    std::vector<MacroValue> values;
    const int fieldCount = source.FieldCount();
    values.reserve(static_cast<size_t>(fieldCount));
    for (int i = 0; i < fieldCount; ++i) {
        const Field& field = source.Fields(i);
        values.push_back({field.Name(), field.AsString()});
    }
    // The expanded copy replaces the target's own text. The macros must be set again before the
    // next row, or that row would run with this row's values.
    std::vector<std::string> lines = target.SQL();
    ExpandFieldMacros(lines, values);
    target.SetSQL(std::move(lines));
    target.Prepare();

    // Counted after Prepare, because the expanded text decides which parameters there are.
    const int count = target.ParamCount();
    for (int i = 0; i < count; ++i) {
        Parameter& parameter = target.Params(i);
        std::string firstLine;
        try {
            parameter.SetValue(source.FieldByName(parameter.Name()).AsVariant());
            continue;
        } catch (const EOleException& e) {
            firstLine = std::string("Exception: IBSetParam.EOLEException->") + e.what();
        } catch (const EDatabaseError& e) {
            firstLine = std::string("Exception: IBSetParam.EDatabaseError->") + e.what();
        } catch (const std::exception& e) {
            firstLine = std::string("Exception: IB Set params->") + e.what();
        }
        LogSection(section, firstLine);
        Log("[" + section.Name + "] " + parameter.Name() + ":=" + parameter.AsString());
        section.ErrorState = kExceptionCaught;
        return false;
    }
    return true;
}

}  // namespace

// Each of these four methods fits one pairing of SourceType and TargetType. PrepareConnections
// creates only the queries of the chosen kinds, and the pointers are used here without a check.
bool TSection::BindADOParamsFromIB() {
    return BindAdoParams(*this, *SourceIBQuery, *TargetADOQuery, false);
}

bool TSection::BindADOParamsFromADO() {
    return BindAdoParams(*this, *SourceADOQuery, *TargetADOQuery, true);
}

bool TSection::BindIBParamsFromADO() {
    return BindIbParams(*this, *SourceADOQuery, *TargetIBQuery);
}

bool TSection::BindIBParamsFromIB() {
    return BindIbParams(*this, *SourceIBQuery, *TargetIBQuery);
}

}  // namespace quorvane
