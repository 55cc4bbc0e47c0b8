// Field macros of a Firebird target statement: "%NAME%" stands for the value of the source
// field NAME in the current row.
#pragma once

#include <string>
#include <vector>

namespace quorvane {

struct MacroValue {
    std::string Name;
    std::string Text;  // the value's text form; empty for null
};

// Replaces, in each line on its own and field after field, every "%" + name + "%" (names
// compared without regard to case) by the field's text. Inside a string literal of the
// statement the text has every ' doubled, so that a value such as O'Brien stays one literal;
// outside a literal it is inserted as it stands.
void ExpandFieldMacros(std::vector<std::string>& lines, const std::vector<MacroValue>& values);

// The names of the "%NAME%" macros in the lines, in order, each once (the first spelling): a
// NAME is a run of letters, digits, '_' and '$' within one line.
std::vector<std::string> FieldMacroNames(const std::vector<std::string>& lines);

}  // namespace quorvane
