// The section editor's main window (form fmMain), here in its first, minimal form: it does the
// editor's start-up (run mode, translation, application icon, loading the sections, reporting
// a failure in status panel 0) and lists the section names. It is created at program start in
// both run modes; in batch mode it is destroyed again before the progress window exists.
#pragma once

#include <QMainWindow>
#include <memory>

#include "config/EditorView.h"

class QLabel;

namespace Ui {
class TfmMain;
}

namespace quorvane {

class TfmMain : public QMainWindow, public config::EditorView {
    Q_OBJECT

  public:
    explicit TfmMain(QWidget* parent = nullptr);
    ~TfmMain() override;

    // config::EditorView
    void ClearPathFields() override;
    void ShowSectionBox() override;
    void SetStatusText(const std::string& text) override;

    // Status panel 0: status texts and reported errors.
    QString StatusText() const;

  private:
    void FormCreate();

    std::unique_ptr<Ui::TfmMain> ui_;
    QLabel* statusPanel_;
    QLabel* timePanel_;
};

}  // namespace quorvane
