// The binder: before each execution of the target statement it fills the statement's
// parameters from the current source row, by name. A Firebird target whose text holds field
// macros first has them expanded and is prepared again. How errors are logged differs by the
// kinds of the two sides; BindRules holds the difference.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/RunError.h"

namespace quorvane {

class Dataset;
class Record;
class TSection;

struct BindRules {
    bool expandFieldMacros;  // the target's text may hold %FIELD% macros (Firebird targets)
    // The first log line of a failure, before the error's message, by the error's kind.
    const char* providerErrorPrefix;
    const char* databaseErrorPrefix;
    const char* otherErrorPrefix;
    // The whole first line for an error of no known kind; nullptr lets such an error pass on.
    const char* unknownErrorLine;
    bool blankAfterNameOnUnknownError;  // in the line that shows the parameter
    const char* valueEnd;               // after the parameter's value in that line
};

inline constexpr BindRules kBindIntoAdoFromIb{
    .expandFieldMacros = false,
    .providerErrorPrefix = "Exception: ADOSetParam.EOLEException->",
    .databaseErrorPrefix = "Exception: ADOSetParam.EDatabaseError->",
    .otherErrorPrefix = "Exception: ADOSetParam.Exception->",
    .unknownErrorLine = "Exception: ADO SetParam",
    .blankAfterNameOnUnknownError = false,
    .valueEnd = "; ",
};

inline constexpr BindRules kBindIntoAdoFromAdo{
    .expandFieldMacros = false,
    .providerErrorPrefix = "Exception: ADOSetParam.EOLEException->",
    .databaseErrorPrefix = "Exception: ADOSetParam.EDatabaseError->",
    .otherErrorPrefix = "Exception: ADOSetParam.Exception->",
    .unknownErrorLine = "Exception: ADO SetParam",
    .blankAfterNameOnUnknownError = true,
    .valueEnd = "; ",
};

inline constexpr BindRules kBindIntoIb{
    .expandFieldMacros = true,
    .providerErrorPrefix = "Exception: IBSetParam.EOLEException->",
    .databaseErrorPrefix = "Exception: IBSetParam.EDatabaseError->",
    .otherErrorPrefix = "Exception: IB Set params->",
    .unknownErrorLine = nullptr,
    .blankAfterNameOnUnknownError = true,
    .valueEnd = "",
};

// A parameter that could not be bound: the lines that say so, as they stood when it failed.
struct BindFailure {
    std::string errorLine;      // the error, under the section's name
    std::string parameterLine;  // the parameter and its value, a failure detail
    RunError errorState;
};

class Binder {
  public:
    Binder(TSection& section, const BindRules& rules) : section_(section), rules_(rules) {}

    // Before the first row, with the target's text as written. A target that takes field macros
    // keeps its text when it holds some, to expand it for each row, and is prepared once, at
    // the first row, when it holds none; any other target is prepared here.
    void Start(Dataset& target);

    // A target's text that holds macros is expanded for each row (and so prepared again).
    bool ExpandsMacros() const { return expandsMacros_; }

    // Binds every parameter of target from the field of the same name of the source's row.
    // A parameter that could not be bound gives the failure, to Report once the rows before
    // it are written.
    std::optional<BindFailure> Bind(const Record& source, Dataset& target);
    // Logs the error and the parameter under the section's name and sets ErrorState.
    void Report(const BindFailure& failure);

    // After a row was written: a target whose macros were expanded gets its text back.
    void AfterRow(Dataset& target);

  private:
    std::optional<BindFailure> BindParameter(const Record& source, Dataset& target, int index);

    TSection& section_;
    const BindRules& rules_;
    bool expandsMacros_ = false;
    bool prepared_ = false;
    std::vector<std::string> text_;  // the target's text as written, when it holds macros
    // The source field of each parameter, found at the first row; -1 until then, and always
    // when macros are expanded (each expansion parses the parameters again).
    std::vector<int> fieldIndex_;
};

}  // namespace quorvane
