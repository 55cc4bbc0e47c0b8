// The connection string dialog (form FormUdl) of a section side whose database type is "UDL":
// either the path of a data link file (.udl) or a connection string, which the user types or
// builds with the connection builder. The caller sets ConnectionText, may pick the mode with
// one of the two radio-button reactions, shows the dialog and, after OK, reads ConnectionText.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QFileDialog;

namespace Ui {
class TFormUdl;
}

namespace quorvane {

class ConnectionBuilder;

class TFormUdl : public QDialog {
    Q_OBJECT

  public:
    using FileChooser = std::function<QString(QFileDialog& dialog)>;
    using BuilderRunner = std::function<int(ConnectionBuilder& builder)>;

    explicit TFormUdl(QWidget* parent = nullptr);
    ~TFormUdl() override;

    // On entry the text to edit; after OK the result.
    QString ConnectionText;

    // How "Browse" and "Build..." run their dialogs; tests answer them.
    void SetFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }
    void SetBuilderRunner(BuilderRunner runner) { builderRunner_ = std::move(runner); }

    void RBUDLFileClick();
    void RBUDLStringClick();

  private:
    void BtBrowseClick();
    void BtBuildClick();
    void BtOkClick();

    std::unique_ptr<Ui::TFormUdl> ui_;
    FileChooser fileChooser_;
    BuilderRunner builderRunner_;
};

}  // namespace quorvane
