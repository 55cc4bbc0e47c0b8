// The progress window of a batch run (form fmExe), a view of the batch: one row per section
// with its state caption and state image (ProgressRows). Closing it only hides it; "Open" and
// "Close" live in its context menu and, where the desktop has one, in a tray icon; "Close"
// stops every section at its next record.
#pragma once

#include <QWidget>
#include <memory>

#include "batch/ProgressRows.h"

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace Ui {
class TfmExe;
}

namespace quorvane {

class ImageList;
class Session;

class TfmExe : public QWidget, public ProgressRows {
    Q_OBJECT

  public:
    explicit TfmExe(Session& session, QWidget* parent = nullptr);
    ~TfmExe() override;

    void RowsListed(const std::vector<ListedRow>& rows) override;

    // Menu item "Open": shows the window.
    void Open1Click();
    // Menu item "Close": logs it, retires the menu and stops every section at its next record.
    void Close1Click();
    // Hides the menu's items and captions them "Closing..." (the batch is being stopped).
    void RetireMenu();
    void StopAllSections();

  protected:
    void ShowRow(int row, const std::string& caption, StateImage image) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void FormCreate();

    std::unique_ptr<Ui::TfmExe> ui_;
    ImageList* imageList_;
    QMenu* popupMenu_;
    QAction* n1_;
    QSystemTrayIcon* trayIcon_ = nullptr;
    Session& session_;
};

}  // namespace quorvane
