// The binder: before each execution of the target statement it fills the statement's
// parameters from the current source row, by name. A Firebird target first has the field macros
// of its text expanded and is prepared again. How errors are logged differs by the kinds of the
// two sides; BindRules holds the difference.
#pragma once

namespace quorvane {

class Dataset;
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

// Binds every parameter of target from the field of the same name of source's current row.
// False when one could not be bound: the error and the parameter are logged under the section's
// name and ErrorState is set.
bool BindParams(TSection& section, const Dataset& source, Dataset& target, const BindRules& rules);

}  // namespace quorvane
