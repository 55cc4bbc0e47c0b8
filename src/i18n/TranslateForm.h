// Applies a window's section of the language file to the window: its caption and the text
// properties of its components, addressed as "component.property" (or "property" for the
// window itself), and the character set of "Common"/"CharSet".
#pragma once

#include <QString>

class QWidget;

namespace quorvane {

// An empty section name means the window's objectName ("fmMain", "fmExe"). Components are
// found among the window's descendants, actions included, by objectName without regard to
// letter case. Without a language file nothing changes; what does not fit is skipped.
//
// Qt fonts carry no character set: the number (its low 8 bits) is kept on the window as the
// property "charSet" for whatever draws text in a legacy code page.
void TranslateForm(QWidget* window, const QString& section);

}  // namespace quorvane
