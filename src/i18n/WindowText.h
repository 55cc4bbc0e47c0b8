// Texts that a translated window sets in code rather than in its form: labels that change with
// the database kind, grid headers, group titles, status texts and questions. They come from
// the language file's section "<window>.Texts" (as "fmMain.Texts"), key by key, so that such a
// text reads in the language of the window's translated captions; without a language file, or
// without a value for the key, the window's built-in text applies as it stands.
#pragma once

#include <QString>

namespace quorvane {

// The value syntax of the language file applies to the file's value ("\n", quotes), never to
// the built-in text. "%1", "%2" in the text stand for the arguments a caller fills in with
// QString::arg.
QString WindowText(const char* window, const char* key, const char* builtIn);

}  // namespace quorvane
