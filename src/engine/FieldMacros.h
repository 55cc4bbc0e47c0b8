// Field macros of a Firebird target statement: "%NAME%" stands for the value of the source
// field NAME in the current row.
#pragma once

#include <string>
#include <vector>

#include "platform/Exception.h"

namespace quorvane {

struct MacroValue {
    std::string Name;
    std::string Text;  // the value's text form; empty for null
};

// A value that cannot stand where its macro is: inside a q'{...}' literal, a value holding the
// literal's end.
class EFieldMacroError : public Exception {
  public:
    using Exception::Exception;
};

// Replaces every "%" + name + "%" (names compared without regard to case; the first value of a
// name counts) by the field's text, in one pass over the whole statement: its lines are read as
// one text, with the runs of data/SqlRuns, so a literal or comment that goes on over a line
// break, or an apostrophe in a comment, is seen as it is. Inside a 'string literal' the text
// has every ' doubled, inside a "quoted name" every " doubled, so the value stays inside;
// inside a q'{...}' literal it stands as it is (EFieldMacroError when it holds the literal's
// end); in code it is inserted as it stands, as the statement's author placed it. Inside a
// comment a macro is not replaced. A value's text is never searched for macros again. The
// lines keep their number and their breaks.
void ExpandFieldMacros(std::vector<std::string>& lines, const std::vector<MacroValue>& values);

// The names of the "%NAME%" macros in the lines, in order, each once (the first spelling): a
// NAME is a run of letters, digits, '_' and '$' within one line, outside comments.
std::vector<std::string> FieldMacroNames(const std::vector<std::string>& lines);

}  // namespace quorvane
