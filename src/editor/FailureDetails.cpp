/*
 * Builds a read-only view of one failed run and opens its log file on request. The constructor
 * copies or displays everything it needs from the RunFailure, so the dialog does not depend on
 * that object afterwards. OpenLog hands the file to the injected opener and reports a refusal in
 * the label that otherwise names the log.
 */
#include "editor/FailureDetails.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "dialogs/FallbackFont.h"
#include "editor/CloseButtons.h"
#include "editor/EditorText.h"

namespace quorvane {
namespace {

constexpr int kLinesPixelSize = 13;

}  // namespace

FailureDetails::FailureDetails(const RunFailure& failure, UrlOpener opener, QWidget* parent)
    : QDialog(parent), logFile_(failure.LogFile), opener_(std::move(opener)) {
    setObjectName(QStringLiteral("FailureDetails"));
    setWindowTitle(EditorText("DetailsTitle", "Ошибка секции %1").arg(failure.SectionName));

    auto* lines = new QPlainTextEdit(this);
    lines->setObjectName(QStringLiteral("memoFailure"));
    lines->setReadOnly(true);
    lines->setFont(MonospaceFont(kLinesPixelSize));
    lines->setPlainText(failure.Lines.join(u'\n'));

    logLabel_ = new QLabel(this);
    logLabel_->setObjectName(QStringLiteral("lbLogFile"));
    logLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    logLabel_->setText(logFile_.isEmpty() ? EditorText("NoLogFile", "Журнал не ведётся")
                                          : EditorText("LogFile", "Журнал: %1").arg(logFile_));

    QDialogButtonBox* buttons = CloseButtons(this);
    // The action role keeps the dialog open when the button is pressed; the box emits neither
    // accepted nor rejected for it.
    QPushButton* openLog =
        buttons->addButton(EditorText("OpenLog", "Открыть журнал"), QDialogButtonBox::ActionRole);
    openLog->setObjectName(QStringLiteral("btnOpenLog"));
    // Without a log file the button stays disabled, so OpenLog runs with a path.
    openLog->setEnabled(!logFile_.isEmpty());
    connect(openLog, &QPushButton::clicked, this, &FailureDetails::OpenLog);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lines, 1);
    layout->addWidget(logLabel_);
    layout->addWidget(buttons);
    resize(640, 260);
}

void FailureDetails::OpenLog() {
    if (!opener_(QUrl::fromLocalFile(logFile_))) {
        logLabel_->setText(
            EditorText("OpenLogFailed", "Не удалось открыть журнал %1").arg(logFile_));
    }
}

}  // namespace quorvane
