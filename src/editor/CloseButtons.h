// The button row of the editor's dialogs that only show something: Close, in the window's
// language (the toolkit's own caption when the language file has none), rejecting the dialog.
#pragma once

class QDialog;
class QDialogButtonBox;

namespace quorvane {

QDialogButtonBox* CloseButtons(QDialog* dialog);

}  // namespace quorvane
