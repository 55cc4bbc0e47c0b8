/*
 * Shows a list of lines in a read-only memo above a Close button. The caller supplies the object
 * name, so that each use of the dialog can be told apart.
 */
#include "editor/LinesDialog.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "dialogs/FallbackFont.h"
#include "editor/CloseButtons.h"

namespace quorvane {
namespace {

constexpr int kShownLinesPixelSize = 13;

}  // namespace

LinesDialog::LinesDialog(const QString& objectName, const QString& title, const QStringList& lines,
                         QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    auto* text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("memoLines"));
    text->setReadOnly(true);
    text->setFont(MonospaceFont(kShownLinesPixelSize));
    text->setPlainText(lines.join(u'\n'));
    QDialogButtonBox* buttons = CloseButtons(this);
    auto* layout = new QVBoxLayout(this);
    // The stretch of 1 gives the memo the extra height when the dialog grows.
    layout->addWidget(text, 1);
    layout->addWidget(buttons);
    resize(640, 220);
}

}  // namespace quorvane
