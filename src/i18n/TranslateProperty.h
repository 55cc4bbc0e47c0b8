// Sets one text property of one window component from a language-file value: the column
// captions of a list view ("LVCOLUMNS"), the panels of a status bar ("SBPANELS"), or a string
// or string-list property named as language files name them (see PropertyTable.h).
#pragma once

#include <QString>

class QObject;

namespace quorvane {

// A status bar's label with this property set to true is no panel of SBPANELS.
inline constexpr const char* kNotAPanel = "notAPanel";

// Never fails: a name that fits nothing, or a list longer than the columns or panels it
// describes, changes nothing beyond what fits.
void TranslateProperty(QObject* component, const QString& name, const QString& value);

}  // namespace quorvane
