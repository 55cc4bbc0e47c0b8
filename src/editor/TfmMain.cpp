#include "editor/TfmMain.h"

#include <QApplication>
#include <QLabel>

#include "config/SectionList.h"
#include "engine/RunMode.h"
#include "i18n/MessageTable.h"
#include "i18n/TranslateForm.h"
#include "log/Log.h"
#include "resources/Resources.h"
#include "ui_TfmMain.h"

namespace quorvane {

namespace {

// LoadSections, with a failure to write the INI template counted as a failed load: the error
// is logged and the window still opens.
bool LoadSectionsLogged() {
    try {
        return LoadSections();
    } catch (const std::exception& error) {
        WriteLog(error.what());
        return false;
    }
}

}  // namespace

TfmMain::TfmMain(QWidget* parent) : QMainWindow(parent), ui_(std::make_unique<Ui::TfmMain>()) {
    InitResources();
    ui_->setupUi(this);
    // The two panels of the status bar: status texts, and the elapsed time of a run.
    statusPanel_ = new QLabel(ui_->StatusBar);
    statusPanel_->setMinimumWidth(570);
    timePanel_ = new QLabel(QStringLiteral("00:00:00:00"), ui_->StatusBar);
    timePanel_->setMinimumWidth(50);
    timePanel_->setAlignment(Qt::AlignCenter);
    ui_->StatusBar->addWidget(statusPanel_, 1);
    ui_->StatusBar->addWidget(timePanel_);
    config::EditorViewInstance = this;
    FormCreate();
}

TfmMain::~TfmMain() {
    if (config::EditorViewInstance == this) {
        config::EditorViewInstance = nullptr;
    }
}

void TfmMain::ClearPathFields() {
    ui_->edPathInt->clear();
    ui_->edPathExt->clear();
}

void TfmMain::ShowSectionBox() {
    ui_->CBSection->show();
    ui_->edSection->hide();
}

void TfmMain::SetStatusText(const std::string& text) {
    statusPanel_->setText(QString::fromStdString(text));
}

QString TfmMain::StatusText() const {
    return statusPanel_->text();
}

void TfmMain::FormCreate() {
    TranslateForm(this, QString());
    RunFromEditor = true;
    QApplication::setWindowIcon(ApplicationIcon(QStringLiteral("STOP")));
    if (!LoadSectionsLogged()) {
        ReportError(MessageTable[4]);
        return;
    }
    if (SectionList.empty()) {
        ui_->CBSection->hide();
        ui_->edSection->show();
        ReportError(MessageTable[5]);
        return;
    }
    for (const auto& section : SectionList) {
        ui_->CBSection->addItem(QString::fromStdString(section->Name));
    }
    ui_->CBSection->setCurrentIndex(0);
    ui_->edSection->setText(ui_->CBSection->currentText());
}

}  // namespace quorvane
