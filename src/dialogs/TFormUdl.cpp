/*
 * Runs the dialog that edits ConnectionText either as a data link file path or as a connection
 * string. The two radio-button handlers switch the mode: each enables its own field and button,
 * disables the other pair and fills its field from ConnectionText. Browse and Build write into the
 * field of their mode, and OK copies the checked mode's field back into ConnectionText. Cancel
 * leaves ConnectionText as the caller set it.
 */
#include "dialogs/TFormUdl.h"

#include <QFileDialog>

#include "dialogs/ConnectionBuilder.h"
#include "dialogs/FallbackFont.h"
#include "dialogs/FileFilter.h"
#include "i18n/TranslateForm.h"
#include "ui_TFormUdl.h"

namespace quorvane {

TFormUdl::TFormUdl(QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TFormUdl>()),
      fileChooser_([](QFileDialog& dialog) {
          // An empty string stands for a cancelled dialog, which is how BtBrowseClick reads it.
          return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
      }),
      builderRunner_([](ConnectionBuilder& builder) { return builder.exec(); }) {
    ui_->setupUi(this);
    setFont(DialogFont());
    // Its texts read in the language of the windows that open it.
    TranslateForm(this, QString());
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // QRadioButton emits clicked for the user's click but not for setChecked, so the handlers can
    // check their own button without being called again.
    connect(ui_->RBUDLFile, &QRadioButton::clicked, this, &TFormUdl::RBUDLFileClick);
    connect(ui_->RBUDLString, &QRadioButton::clicked, this, &TFormUdl::RBUDLStringClick);
    connect(ui_->btBrowse, &QPushButton::clicked, this, &TFormUdl::BtBrowseClick);
    connect(ui_->btBuild, &QPushButton::clicked, this, &TFormUdl::BtBuildClick);
    connect(ui_->btOk, &QPushButton::clicked, this, &TFormUdl::BtOkClick);
    connect(ui_->btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where Ui::TFormUdl is a complete type, as the unique_ptr needs it to delete the
// form.
TFormUdl::~TFormUdl() = default;

void TFormUdl::RBUDLFileClick() {
    ui_->RBUDLFile->setChecked(true);
    ui_->edFile->setEnabled(true);
    ui_->btBrowse->setEnabled(true);
    ui_->edString->setEnabled(false);
    ui_->btBuild->setEnabled(false);
    ui_->edFile->setText(ConnectionText.contains(QStringLiteral(".udl")) ? ConnectionText
                                                                         : QString());
}

void TFormUdl::RBUDLStringClick() {
    ui_->RBUDLString->setChecked(true);
    ui_->edString->setEnabled(true);
    ui_->btBuild->setEnabled(true);
    ui_->edFile->setEnabled(false);
    ui_->btBrowse->setEnabled(false);
    // A text such as "Provider=X;Data Source=Y" is shown here, while "/data/a.udl" leaves this
    // field empty and belongs to the file mode.
    ui_->edString->setText(ConnectionText.contains(QStringLiteral("Provider")) ? ConnectionText
                                                                               : QString());
}

void TFormUdl::BtBrowseClick() {
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        NameFilters(QStringLiteral("Udl Files (*.udl)|*.udl|All Files (*.*)|*.*")));
    const QString chosen = fileChooser_(dialog);
    if (!chosen.isEmpty()) {
        ui_->edFile->setText(chosen);
    }
}

void TFormUdl::BtBuildClick() {
    ConnectionBuilder builder(this);
    builder.SetConnectionString(ui_->edString->text().toStdString());
    if (builderRunner_(builder) == QDialog::Accepted) {
        ui_->edString->setText(QString::fromStdString(builder.ConnectionString()));
    }
}

void TFormUdl::BtOkClick() {
    // The result must be stored before accept, because the caller reads ConnectionText as soon as
    // the dialog has returned.
    ConnectionText = ui_->RBUDLFile->isChecked() ? ui_->edFile->text() : ui_->edString->text();
    accept();
}

}  // namespace quorvane
