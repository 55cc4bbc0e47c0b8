#include "batch/TfmExe.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTreeWidgetItem>

#include "batch/ImageList.h"
#include "i18n/LanguageText.h"
#include "i18n/TranslateForm.h"
#include "i18n/WindowText.h"
#include "log/Log.h"
#include "resources/Resources.h"
#include "session/Session.h"
#include "ui_TfmExe.h"

namespace quorvane {

TfmExe::TfmExe(Session& session, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TfmExe>()), session_(session) {
    InitResources();
    ui_->setupUi(this);
    ui_->ListViewSection->header()->setSectionResizeMode(0, QHeaderView::Stretch);

    imageList_ = new ImageList(
        {QStringLiteral(":/images/state-failed.png"), QStringLiteral(":/images/state-running.png"),
         QStringLiteral(":/images/state-idle.png"), QStringLiteral(":/images/state-computer.png")},
        this);
    imageList_->setObjectName(QStringLiteral("ImageList1"));

    n1_ = new QAction(this);
    n1_->setObjectName(QStringLiteral("N1"));
    n1_->setSeparator(true);
    popupMenu_ = new QMenu(this);
    popupMenu_->setObjectName(QStringLiteral("PopupMenu"));
    popupMenu_->addActions({ui_->Open1, n1_, ui_->Close1});
    connect(ui_->Open1, &QAction::triggered, this, &TfmExe::Open1Click);
    connect(ui_->Close1, &QAction::triggered, this, &TfmExe::Close1Click);

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        trayIcon_ = new QSystemTrayIcon(ApplicationIcon(QStringLiteral("PROCESS")), this);
        trayIcon_->setContextMenu(popupMenu_);
        connect(trayIcon_, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger) {
                        Open1Click();
                    }
                });
    }
    FormCreate();
}

TfmExe::~TfmExe() = default;

void TfmExe::FormCreate() {
    TranslateForm(this, QString());
}

void TfmExe::RowsListed(const std::vector<ListedRow>& rows) {
    ui_->ListViewSection->clear();
    ProgressRows::RowsListed(rows);
    if (trayIcon_ != nullptr) {
        trayIcon_->setToolTip(windowTitle());
        trayIcon_->show();
    }
}

void TfmExe::ShowRow(int row, const std::string& caption, StateImage image) {
    QTreeWidget* list = ui_->ListViewSection;
    QTreeWidgetItem* item =
        row < list->topLevelItemCount() ? list->topLevelItem(row) : new QTreeWidgetItem(list);
    item->setIcon(0, imageList_->Image(static_cast<int>(image)));
    item->setText(0, QString::fromStdString(caption));
}

void TfmExe::Open1Click() {
    show();
    raise();
    activateWindow();
}

void TfmExe::Close1Click() {
    WriteLog(LogText("Close", "Close: every section is asked to stop at its next record"));
    RetireMenu();
    StopAllSections();
}

void TfmExe::RetireMenu() {
    const QString closing = WindowText("fmExe", "Closing", "Closing...");
    ui_->Open1->setText(closing);
    ui_->Close1->setText(closing);
    for (QAction* item : {ui_->Open1, n1_, ui_->Close1}) {
        item->setVisible(false);
    }
}

void TfmExe::StopAllSections() {
    session_.Runs.StopAll();
}

void TfmExe::closeEvent(QCloseEvent* event) {
    WriteLog(LogText("WindowClosed",
                     "The progress window was closed: it is hidden and the batch runs on"));
    event->ignore();
    hide();
}

void TfmExe::contextMenuEvent(QContextMenuEvent* event) {
    popupMenu_->popup(event->globalPos());
}

}  // namespace quorvane
