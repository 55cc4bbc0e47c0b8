/*
 * Creates the button box as the dialog's child and returns it, so that the caller can lay it out
 * and add buttons of its own.
 */
#include "editor/CloseButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include "editor/EditorText.h"

namespace quorvane {

QDialogButtonBox* CloseButtons(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    if (const QString close = EditorText("Close", ""); !close.isEmpty()) {
        buttons->button(QDialogButtonBox::Close)->setText(close);
    }
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace quorvane
