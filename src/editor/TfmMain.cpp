/*
 * Drives the section editor's main window: the list of sections, the form of the current one,
 * saving, running and the SQL tools. ShowSectionAt loads a section into draft_ and the controls,
 * ReadForm rebuilds its settings from both, and BtSaveClick puts them into session_.Edits and has
 * the session save. currentId_ names the current section independently of its row. Steps that
 * would lose form changes pass through SettleUnsavedChanges first. Section threads reach the
 * window through observer_, whose queued calls update the status bar, the timers and the Stop
 * button.
 */
#include "editor/TfmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCompleter>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <initializer_list>
#include <iterator>
#include <tuple>
#include <utility>

#include "batch/BatchSummary.h"
#include "batch/ImageList.h"
#include "config/SectionKeys.h"
#include "dialogs/FallbackFont.h"
#include "dialogs/FileFilter.h"
#include "dialogs/QtText.h"
#include "dialogs/TFormUdl.h"
#include "editor/EditorText.h"
#include "editor/LinesDialog.h"
#include "editor/PreviewDialog.h"
#include "editor/SqlHighlighter.h"
#include "engine/DatabaseKind.h"
#include "engine/ElapsedText.h"
#include "engine/EngineLog.h"
#include "engine/Section.h"
#include "engine/SectionCheck.h"
#include "engine/TargetStatements.h"
#include "i18n/MessageTable.h"
#include "i18n/TranslateForm.h"
#include "i18n/TranslateProperty.h"
#include "log/Log.h"
#include "resources/Resources.h"
#include "session/Session.h"
#include "ui_TfmMain.h"

namespace quorvane {

namespace {

// ConfirmStopped compares the status panel with this text, so the panel must be given exactly this
// constant when a stop is requested.
const char* const kStopRequested = "Выполняется остановка...";
const char* const kStopConfirmed = "Запрос остановлен!!!";

// Where the window keeps its size, position and splitter positions between runs.
const char* const kSettingsOrganization = "quorvane";
const char* const kSettingsName = "editor";

// The pictures of imlIniEdit: 0 to 4 on, 5 to 9 off (add, rename, delete, up, down).
constexpr int kOffPicture = 5;
constexpr int kAddPicture = 0;
constexpr int kRenamePicture = 1;
constexpr int kDeletePicture = 2;
constexpr int kUpPicture = 3;
constexpr int kDownPicture = 4;

constexpr int kMemoPixelSize = 16;
constexpr int kMinFontPoints = 8;
constexpr int kMaxFontPoints = 26;
constexpr int kElapsedTickMs = 10;
// The live row count changes often; read at this pace it stays readable.
constexpr int kProgressTickMs = 250;
constexpr int kActionUpdateMs = 200;

QString Quoted(const QString& text) {
    return u'"' + text + u'"';
}

QString NoCurrentSection() {
    return EditorText("NoCurrentSection", "Нет текущей секции: выберите секцию в списке");
}

QString SectionIsRunning(const QString& name) {
    return EditorText("SectionIsRunning", "Секция %1 выполняется: удалить её нельзя")
        .arg(Quoted(name));
}

// The confirmation asked before a section is deleted, by the box's button or in the grid.
QString DeleteQuestion(const QString& name) {
    return EditorText("DeleteQuestion", "Вы точно хотите удалить %1 секцию?").arg(name);
}

// An empty memo gives one empty line, not an empty list, because splitting an empty text yields
// one part. ReadLines makes up for that where it matters.
std::vector<std::string> MemoLines(const QPlainTextEdit* memo) {
    std::vector<std::string> lines;
    const QStringList text = memo->toPlainText().split(u'\n');
    for (const QString& line : text) {
        lines.push_back(S(line));
    }
    return lines;
}

// Setting the text fires textChanged, so once the signals are connected a call also enables Save
// and refreshes the unsaved mark.
void SetMemoLines(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
    QStringList text;
    for (const std::string& line : lines) {
        text << Q(line);
    }
    memo->setPlainText(text.join(u'\n'));
}

// A question with the given buttons, their captions in the window's language (an empty caption
// keeps the toolkit's own); the button pressed, or the default when the box is closed otherwise.
QMessageBox::StandardButton Ask(
    QWidget* parent, const QString& text,
    std::initializer_list<std::pair<QMessageBox::StandardButton, QString>> buttons) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
                    QMessageBox::NoButton, parent);
    for (const auto& [button, caption] : buttons) {
        QPushButton* added = box.addButton(button);
        if (!caption.isEmpty()) {
            added->setText(caption);
        }
    }
    // The order of the list carries meaning: its first button answers Enter and its last answers
    // Esc or closing the box, so the list must not be empty. For Yes and No, Enter means Yes and
    // Esc means No.
    box.setDefaultButton(buttons.begin()->first);
    box.setEscapeButton(std::prev(buttons.end())->first);
    box.exec();
    return box.standardButton(box.clickedButton());
}

bool AskYesNo(QWidget* parent, const QString& text) {
    return Ask(parent, text,
               {{QMessageBox::Yes, EditorText("Yes", "")},
                {QMessageBox::No, EditorText("No", "")}}) == QMessageBox::Yes;
}

TfmMain::UnsavedAnswer AskSaveDiscardCancel(QWidget* parent, const QString& text) {
    switch (Ask(parent, text,
                {{QMessageBox::Save, EditorText("Save", "")},
                 {QMessageBox::Discard, EditorText("Discard", "")},
                 {QMessageBox::Cancel, EditorText("Cancel", "")}})) {
        case QMessageBox::Save:
            return TfmMain::UnsavedAnswer::Save;
        case QMessageBox::Discard:
            return TfmMain::UnsavedAnswer::Discard;
        // Closing the box counts as Cancel, the last button of the list, so no changes are saved
        // or dropped by accident.
        default:
            return TfmMain::UnsavedAnswer::Cancel;
    }
}

// The INI format keeps the layout in a file of the user's settings folder on every platform,
// instead of the platform's native store.
QSettings LayoutSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QString::fromLatin1(kSettingsOrganization),
                     QString::fromLatin1(kSettingsName));
}

std::optional<QString> AskText(QWidget* parent, const QString& label, const QString& initial) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent, QApplication::applicationName(), label,
                                               QLineEdit::Normal, initial, &ok);
    // A cancelled question gives no value, while OK on an empty field gives an empty text; the
    // caller can tell them apart.
    return ok ? std::optional<QString>(text) : std::nullopt;
}

QString RunFileDialog(QFileDialog& dialog) {
    // Returns an empty path when the dialog is cancelled, which Browse takes as no choice.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

}  // namespace

TfmMain::TfmMain(Session& session, QWidget* parent)
    : QMainWindow(parent),
      session_(session),
      ui_(std::make_unique<Ui::TfmMain>()),
      question_(AskYesNo),
      fileChooser_(RunFileDialog),
      dialogRunner_([](QDialog& dialog) { return dialog.exec(); }),
      unsavedQuestion_(AskSaveDiscardCancel),
      urlOpener_([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      textQuestion_(AskText) {
    InitResources();
    ui_->setupUi(this);
    // SetUpControls comes before ConnectSignals because it creates the timers, the tool buttons
    // and the two sides that get connected there. It also means that the changes it makes to the
    // controls reach no handler yet.
    SetUpControls();
    SetUpShortcuts();
    ConnectSignals();
    session_.SetObserver(&observer_);
    FormCreate();
    // The title is taken after FormCreate, which translates the form. Until baseTitle_ is set,
    // ShowUnsavedMark leaves the title alone, so a mark cannot become part of the base title.
    baseTitle_ = windowTitle();
    ShowUnsavedMark();
    RestoreLayout();
}

TfmMain::~TfmMain() {
    // A window destroyed without being closed still ends its runs before its observer goes.
    observer_.Detach();
    session_.Runs.StopAll();
    session_.Runs.JoinAll();
    // The observer is taken away last, since section threads may report to it until JoinAll has
    // returned.
    session_.SetObserver(nullptr);
}

// Prepares everything the form file does not hold: fonts, the status bar's panels, pictures, the
// tool row above the SQL, the two sides and the timers. It runs once, before any signal is
// connected.
void TfmMain::SetUpControls() {
    setFont(DialogFont());
    const QFont fixed = MonospaceFont(kMemoPixelSize);
    for (QPlainTextEdit* memo : {ui_->MemoSource, ui_->MemoTarget, ui_->MemoWatermark}) {
        memo->setFont(fixed);
        new SqlHighlighter(memo->document());
    }
    for (QLineEdit* path : {ui_->edPathInt, ui_->edPathExt}) {
        path->setFont(MonospaceFont(13));
        // The filter lets eventFilter turn a double-click in a path field into a press of its
        // Browse button.
        path->installEventFilter(this);
    }
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(12);
    for (QToolButton* button : {ui_->btnStart, ui_->btnSave, ui_->btnStop, ui_->btnExit,
                                ui_->btnDecreaseFont, ui_->btnIncreaseFont}) {
        button->setFont(bold);
    }

    // The status bar: status texts with the details of a failure beside them, the live rows
    // of a run, and its elapsed time.
    statusPanel_ = new QLabel(ui_->StatusBar);
    statusPanel_->setObjectName(QStringLiteral("lbStatus"));
    // Panel 0 gives way to the others when the window is narrow: its long texts are cut.
    statusPanel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    detailsButton_ = new QToolButton(ui_->StatusBar);
    detailsButton_->setObjectName(QStringLiteral("btnDetails"));
    detailsButton_->setAutoRaise(true);
    detailsButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    detailsButton_->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    detailsButton_->setText(EditorText("Details", "Подробности..."));
    detailsButton_->setToolTip(
        EditorText("DetailsHint", "Показать ошибку так, как её записал журнал"));
    detailsButton_->hide();
    progressPanel_ = new QLabel(ui_->StatusBar);
    progressPanel_->setObjectName(QStringLiteral("lbProgress"));
    progressPanel_->setProperty(kNotAPanel, true);
    progressPanel_->setContentsMargins(8, 0, 8, 0);
    progressPanel_->hide();
    timePanel_ = new QLabel(Q(FormatElapsed(std::chrono::milliseconds(0))), ui_->StatusBar);
    timePanel_->setObjectName(QStringLiteral("lbElapsed"));
    timePanel_->setMinimumWidth(50);
    timePanel_->setAlignment(Qt::AlignCenter);
    ui_->StatusBar->addWidget(statusPanel_, 1);
    ui_->StatusBar->addWidget(detailsButton_);
    ui_->StatusBar->addWidget(progressPanel_);
    ui_->StatusBar->addWidget(timePanel_);

    imlIniEdit_ = new ImageList(
        {":/editor/edit-add.png", ":/editor/edit-rename.png", ":/editor/edit-delete.png",
         ":/editor/edit-up.png", ":/editor/edit-down.png", ":/editor/edit-add-off.png",
         ":/editor/edit-rename-off.png", ":/editor/edit-delete-off.png", ":/editor/edit-up-off.png",
         ":/editor/edit-down-off.png"},
        this);
    imlIniEdit_->setObjectName(QStringLiteral("imlIniEdit"));
    ui_->btnAddSection->setIcon(imlIniEdit_->Image(kAddPicture));
    ui_->btnDeleteSection->setIcon(imlIniEdit_->Image(kDeletePicture));
    // The first row is selected at the start and cannot move up, so this button begins with its
    // off picture, 3 + 5 = 8.
    ui_->btnMoveUpSection->setIcon(imlIniEdit_->Image(kUpPicture + kOffPicture));
    ui_->btnMoveDownSection->setIcon(imlIniEdit_->Image(kDownPicture));
    ui_->SpeedButton2->setIcon(imlIniEdit_->Image(kRenamePicture));
    ui_->SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    ui_->BtBrowse1->setIcon(QIcon(QStringLiteral(":/editor/browse.png")));
    ui_->BtBrowse2->setIcon(QIcon(QStringLiteral(":/editor/browse.png")));
    ui_->btnStart->setIcon(QIcon(QStringLiteral(":/editor/run-start.png")));
    ui_->btnSave->setIcon(QIcon(QStringLiteral(":/editor/save.png")));
    ui_->btnStop->setIcon(QIcon(QStringLiteral(":/editor/run-stop.png")));
    ui_->btnExit->setIcon(QIcon(QStringLiteral(":/editor/exit.png")));
    // The button stays hidden until ShowStopButton finds the current section running.
    ui_->btnStop->hide();
    ui_->btnStop->setEnabled(false);
    ui_->GrBoxIB->hide();
    ui_->GrBoxADO->hide();

    // The section-name box lies beneath the section panel, which covers it.
    ui_->GroupBox1->lower();
    ui_->tsSQL->setCornerWidget(ui_->pnlFontChange, Qt::TopRightCorner);
    // Above the SQL: the tools that work on it.
    auto* sqlPanel = new QWidget(this);
    sqlPanel->setObjectName(QStringLiteral("pnlSql"));
    auto* sqlLayout = new QVBoxLayout(sqlPanel);
    sqlLayout->setContentsMargins(0, 0, 0, 0);
    sqlLayout->setSpacing(0);
    auto* tools = new QWidget(sqlPanel);
    tools->setObjectName(QStringLiteral("pnlSqlTools"));
    auto* toolsLayout = new QHBoxLayout(tools);
    toolsLayout->setContentsMargins(0, 0, 0, 0);
    toolsLayout->setSpacing(2);
    for (const auto& [name, caption, hint] :
         {std::tuple{"btnPreview", "Preview", "Show the first 100 rows of the source statement"},
          std::tuple{"btnCheck", "Check", "Check the section without moving a row"},
          std::tuple{"btnGenerateInsert", "Generate INSERT",
                     "Write the target's INSERT from the source's fields"}}) {
        auto* button = new QToolButton(tools);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(QString::fromLatin1(caption));
        button->setToolTip(QString::fromLatin1(hint));
        button->setAutoRaise(true);
        toolsLayout->addWidget(button);
    }
    toolsLayout->addStretch(1);
    // The index is read before the layout takes tsSQL out of the splitter; the new panel then goes
    // into the place it left.
    const int sqlIndex = ui_->Splitter1->indexOf(ui_->tsSQL);
    sqlLayout->addWidget(tools);
    sqlLayout->addWidget(ui_->tsSQL, 1);
    ui_->Splitter1->insertWidget(sqlIndex, sqlPanel);
    ui_->Splitter1->setSizes({133, width() - 133});
    // With stretch factors 0 and 1, a change of the window's width goes to the SQL side and the
    // list keeps its own.
    ui_->Splitter1->setStretchFactor(0, 0);
    ui_->Splitter1->setStretchFactor(1, 1);

    QTableWidget* grid = ui_->sgdSections;
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->installEventFilter(this);
    // The count includes a heading row, so 2 stands for one row in the widget.
    SetRowCount(2);
    {
        const QSignalBlocker block(grid);
        grid->setCurrentCell(0, 0);
    }

    // A Side gathers the controls of one half of the form with a pointer to the matching member of
    // SectionSettings. The same functions then serve source and target by reading
    // settings.*side.settings. The last value is the accepted kind, empty until a section is
    // shown.
    source_ = {true,
               ui_->edPathInt,
               ui_->lbSourcePath,
               ui_->CBInternalType,
               ui_->MemoSource,
               &SectionSettings::Source,
               {}};
    target_ = {false,
               ui_->edPathExt,
               ui_->lbTargetPath,
               ui_->cbExtType,
               ui_->MemoTarget,
               &SectionSettings::Target,
               {}};
    for (QComboBox* type : {ui_->CBInternalType, ui_->cbExtType}) {
        // A typed name is completed from the list and never becomes an item of its own.
        type->setInsertPolicy(QComboBox::NoInsert);
        type->completer()->setCompletionMode(QCompleter::InlineCompletion);
        type->completer()->setCaseSensitivity(Qt::CaseInsensitive);
        // Index -1 with an empty text leaves both kinds unchosen until a section is shown.
        type->setCurrentIndex(-1);
        type->setEditText(QString());
    }

    // The timers are only created here. FormCreate starts actionUpdates_, and StartElapsedDisplay
    // starts the other two when a run begins or ends.
    actionUpdates_ = new QTimer(this);
    actionUpdates_->setInterval(kActionUpdateMs);
    elapsedDisplay_ = new QTimer(this);
    elapsedDisplay_->setInterval(kElapsedTickMs);
    progressDisplay_ = new QTimer(this);
    progressDisplay_->setInterval(kProgressTickMs);
}

void TfmMain::SetUpShortcuts() {
    const auto shortcut = [this](const QKeySequence& keys, auto handler) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, handler);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { BtSaveClick(); });
    shortcut(QKeySequence(Qt::Key_F5), [this] {
        // F5 follows the Start button's state, so it does nothing while that button is disabled.
        if (ui_->btnStart->isEnabled()) {
            BtStartClick();
        }
    });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
}

// Connects controls, actions, grid and timers to their handlers. The objects made in SetUpControls
// must exist by now, and changes made by code from here on also reach the handlers unless a
// QSignalBlocker holds them back.
void TfmMain::ConnectSignals() {
    connect(ui_->btnExit, &QToolButton::clicked, this, &QWidget::close);
    connect(ui_->btnStart, &QToolButton::clicked, this, &TfmMain::BtStartClick);
    connect(ui_->btnStop, &QToolButton::clicked, this, &TfmMain::BtStopClick);
    connect(ui_->btnSave, &QToolButton::clicked, this, &TfmMain::BtSaveClick);
    connect(ui_->btnDecreaseFont, &QToolButton::clicked, this, [this] { ChangeFont(-2); });
    connect(ui_->btnIncreaseFont, &QToolButton::clicked, this, [this] { ChangeFont(2); });
    connect(ui_->CBSection, &QComboBox::currentTextChanged, this, &TfmMain::CBSectionChange);

    connect(ui_->actAddSection, &QAction::triggered, this, &TfmMain::ActAddSectionExecute);
    connect(ui_->actDeleteSection, &QAction::triggered, this, &TfmMain::ActDeleteSectionExecute);
    connect(ui_->actMoveUpSection, &QAction::triggered, this,
            [this] { ActMoveSectionExecute(-1); });
    connect(ui_->actMoveDownSection, &QAction::triggered, this,
            [this] { ActMoveSectionExecute(1); });
    // The buttons trigger the actions rather than the handlers, so both ways run the same
    // connected code.
    connect(ui_->btnAddSection, &QToolButton::clicked, ui_->actAddSection, &QAction::trigger);
    connect(ui_->btnDeleteSection, &QToolButton::clicked, ui_->actDeleteSection, &QAction::trigger);
    connect(ui_->btnMoveUpSection, &QToolButton::clicked, ui_->actMoveUpSection, &QAction::trigger);
    connect(ui_->btnMoveDownSection, &QToolButton::clicked, ui_->actMoveDownSection,
            &QAction::trigger);
    connect(ui_->SpeedButton2, &QToolButton::clicked, this, &TfmMain::SpeedButton2Click);
    connect(ui_->SpeedButton1, &QToolButton::clicked, this, &TfmMain::RefreshSections);
    connect(ui_->btModify, &QPushButton::clicked, this, &TfmMain::BtModifyClick);
    connect(ui_->btInsert, &QPushButton::clicked, this, &TfmMain::BtInsertClick);
    connect(ui_->btDelete, &QPushButton::clicked, this, &TfmMain::BtDeleteClick);

    QTableWidget* grid = ui_->sgdSections;
    // The widget counts rows from 0 and this window from 1. With no previous cell the widget
    // passes -1, which arrives as row 0.
    connect(grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) {
                CurrentCellChanged(row + 1, previousRow + 1);
            });
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (!editing_) {
            BeginNameEdit();
            OpenNameEditor();
        }
    });
    // Enter closes the name editor with the SubmitModelCache hint. Esc, Tab and a lost focus close
    // it with other hints, which NameEditorClosed treats as a cancelled edit.
    connect(grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                NameEditorClosed(hint == QAbstractItemDelegate::SubmitModelCache);
            });

    for (Side* side : {&source_, &target_}) {
        // textActivated reports the user's choice from the list, not text set by code, so showing
        // a section does not open a password box or the UDL dialog.
        connect(side->type, &QComboBox::textActivated, this,
                [this, side](const QString& text) { TypeChosen(*side, text); });
        // Covers a kind typed by hand: it is settled when Enter is pressed or the box loses the
        // focus.
        connect(side->type->lineEdit(), &QLineEdit::editingFinished, this,
                [this, side] { KindTyped(*side); });
        connect(side->path, &QLineEdit::textChanged, this, [this] {
            ui_->btnSave->setEnabled(true);
            ShowUnsavedMark();
        });
        connect(side->type, &QComboBox::currentTextChanged, this, &TfmMain::ShowUnsavedMark);
    }
    connect(ui_->cbAutoCommit, &QAbstractButton::toggled, this, &TfmMain::ShowUnsavedMark);
    connect(ui_->edAutoCommitRecs, &QLineEdit::textChanged, this, &TfmMain::ShowUnsavedMark);
    connect(ui_->edRejectFile, &QLineEdit::textChanged, this, &TfmMain::ShowUnsavedMark);
    connect(ui_->edMaxErrors, &QLineEdit::textChanged, this, &TfmMain::ShowUnsavedMark);
    connect(ui_->BtBrowse1, &QToolButton::clicked, this,
            [this] { Browse(source_, QStringLiteral("OpenDialogInternal")); });
    connect(ui_->BtBrowse2, &QToolButton::clicked, this,
            [this] { Browse(target_, QStringLiteral("OpenDialogExt")); });
    connect(ui_->btIBOk, &QPushButton::clicked, this, &TfmMain::BtIBOkClick);
    connect(ui_->btOkADO, &QPushButton::clicked, this, &TfmMain::BtOkADOClick);
    for (QPlainTextEdit* memo : {ui_->MemoSource, ui_->MemoTarget, ui_->MemoWatermark}) {
        connect(memo, &QPlainTextEdit::textChanged, this, [this] {
            ui_->btnSave->setEnabled(true);
            ShowUnsavedMark();
        });
    }
    connect(actionUpdates_, &QTimer::timeout, this, &TfmMain::UpdateActions);
    connect(elapsedDisplay_, &QTimer::timeout, this, &TfmMain::ElapsedTick);
    connect(progressDisplay_, &QTimer::timeout, this, &TfmMain::ProgressTick);
    connect(detailsButton_, &QToolButton::clicked, this, &TfmMain::ShowFailureDetails);
    // The tool buttons are found by the object names given in SetUpControls. StartTool and
    // EnableTools use the same names and dereference the result, so a renamed button must be
    // renamed in all of these places.
    connect(findChild<QToolButton*>(QStringLiteral("btnPreview")), &QToolButton::clicked, this,
            &TfmMain::PreviewClick);
    connect(findChild<QToolButton*>(QStringLiteral("btnCheck")), &QToolButton::clicked, this,
            &TfmMain::CheckClick);
    connect(findChild<QToolButton*>(QStringLiteral("btnGenerateInsert")), &QToolButton::clicked,
            this, &TfmMain::GenerateInsertClick);
}

// Runs once at the end of the construction: translates the form, loads the sections and shows the
// first one. Each failure is reported in the log and the status bar, and the window still opens.
void TfmMain::FormCreate() {
    firstShow_ = true;
    TranslateForm(this, QString());
    ui_->sgdSections->setHorizontalHeaderItem(
        0, new QTableWidgetItem(EditorText("Sections", "Sections")));
    ui_->btnSave->setEnabled(false);
    QApplication::setWindowIcon(ApplicationIcon(QStringLiteral("STOP")));
    // Started before loading, so the buttons' states are kept up even when no section could be
    // loaded.
    actionUpdates_->start();
    if (!LoadSections()) {
        ReportError(MessageTable[4]);
        return;
    }
    if (session_.Edits.Size() == 0) {
        // With no section to choose from, the name field takes the place of the box.
        ui_->CBSection->hide();
        ui_->edSection->show();
        ReportError(MessageTable[5]);
        return;
    }
    try {
        FillSectionGrid();
        ShowSectionAt(1);
        canAddSection_ = true;
        canDeleteSection_ = canMoveUp_ = canMoveDown_ = false;
        // Filling the fields has fired their textChanged handlers, which enable Save; at this
        // point nothing has been edited yet.
        ui_->btnSave->setEnabled(false);
    } catch (const std::exception&) {
        ReportError("Exception  при заполнении полей редактора;");
    }
}

// True means that the session has a list to show. A freshly written template also counts as not
// loaded, so FormCreate reports it and stops; an exception is logged and ends the same way.
bool TfmMain::LoadSections() {
    try {
        switch (session_.LoadSections()) {
            case Session::Load::Loaded:
                ShowSectionBox();
                return true;
            case Session::Load::TemplateWritten:
                ClearPathFields();
                return false;
            case Session::Load::Failed:
                return false;
        }
    } catch (const std::exception& error) {
        WriteLog(error.what());
    }
    return false;
}

// Writes one line to both the log and the status bar. Setting the status also withdraws the
// details button of an earlier failure.
void TfmMain::ReportError(const std::string& text) {
    const std::string line = "!!! Error: " + text;
    WriteLog(line);
    SetStatusText(line);
}

void TfmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!firstShow_) {
        return;
    }
    // The layouts already fit the controls at any resolution; only the left panel's least
    // width follows its buttons.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // 133 is the lower limit. With a frame of 2 and buttons 24 wide, 12 + 72 = 84 gives way to it;
    // buttons 50 wide give 12 + 150 = 162.
    ui_->Panel1->setMinimumWidth(std::max(133, 6 * frame + 3 * ui_->btnAddSection->width()));
    firstShow_ = false;
}

// ---- Status bar and reports of the section threads ----

void TfmMain::ClearPathFields() {
    ui_->edPathInt->clear();
    ui_->edPathExt->clear();
}

void TfmMain::ShowSectionBox() {
    ui_->CBSection->show();
    ui_->edSection->hide();
}

void TfmMain::SetStatusText(const std::string& text) {
    SetStatusPanel(Q(text));
}

QString TfmMain::StatusText() const {
    return statusPanel_->text();
}

QString TfmMain::ElapsedText() const {
    return timePanel_->text();
}

QString TfmMain::ProgressText() const {
    // The label keeps its last text while it is hidden, so the hidden state is tested first.
    return progressPanel_->isHidden() ? QString() : progressPanel_->text();
}

void TfmMain::ShowIcon(AppIcon icon) {
    const char* name = icon == AppIcon::Process ? "PROCESS"
                       : icon == AppIcon::Error ? "ERROR"
                                                : "STOP";
    QApplication::setWindowIcon(ApplicationIcon(QString::fromLatin1(name)));
    // The name is also kept as a property of the window, from which it can be read back.
    setProperty("iconName", QString::fromLatin1(name));
}

// All status texts pass through here, and each new text withdraws the failure details and clears
// runStatusShown_. A caller that wants either must therefore set it after this call, not before.
void TfmMain::SetStatusPanel(const QString& text) {
    statusPanel_->setText(text);
    runStatusShown_ = false;
    // The details belong to the failure's text.
    failure_.reset();
    detailsButton_->hide();
}

// Remembers the last status of each section by name, so that a run in the background is not lost:
// ShowSectionAt brings the text back when its section is selected. A new status also forgets the
// section's earlier failure.
void TfmMain::SetRunStatus(const QString& section, const QString& text) {
    runStatus_[section] = text;
    runFailure_.erase(section);
    const SectionSettings* current = CurrentSection();
    if (current != nullptr && Q(current->Name) == section) {
        SetStatusPanel(text);
        runStatusShown_ = true;
    }
}

void TfmMain::ShowRowCount(const QString& section, long long rows, bool failed, bool stopped) {
    // A run asked to stop says so, with the rows it wrote.
    SetRunStatus(section, stopped && !failed
                              ? EditorText("StoppedRows", "stopped: %1 rows committed").arg(rows)
                              : Q(Msg(failed ? 112 : 113) + std::to_string(rows)));
}

void TfmMain::ConfirmStopped() {
    // The request is replaced only while it is still on the panel; a text shown in the meantime
    // stays.
    if (statusPanel_->text() == QString::fromUtf8(kStopRequested)) {
        SetStatusPanel(QString::fromUtf8(kStopConfirmed));
    }
}

// Called at both the start and the end of a run. The ticks are made at once, so the panels do not
// wait for the first interval, and a tick that finds nothing running stops its own timer again.
void TfmMain::StartElapsedDisplay() {
    for (QTimer* display : {elapsedDisplay_, progressDisplay_}) {
        if (!display->isActive()) {
            display->start();
        }
    }
    ElapsedTick();
    ProgressTick();
}

void TfmMain::RunEnded() {
    // The ended run may be the current section's, so its Stop button has to go.
    ShowStopButton();
    if (runWait_ != nullptr) {
        // Wakes the innermost WaitForRuns, which tests its condition again and goes back to
        // waiting if another run still holds it.
        runWait_->quit();
    }
}

void TfmMain::ShowFailure(const RunFailure& failure) {
    // Stored before the test for the current section, so the failure of a section in the
    // background appears when that section is selected.
    runFailure_[failure.SectionName] = failure;
    const SectionSettings* current = CurrentSection();
    if (current == nullptr || Q(current->Name) != failure.SectionName) {
        return;
    }
    failure_ = failure;
    detailsButton_->show();
}

void TfmMain::ShowFailureDetails() {
    if (!failure_) {
        return;
    }
    // The dialog takes what it needs while it is built. A status that arrives while it is open may
    // reset failure_ without affecting it.
    FailureDetails details(*failure_, urlOpener_, this);
    dialogRunner_(details);
}

// The button belongs to the current section: a run of another section does not show it. It must be
// called after each change of currentId_ and after each start or end of a run.
void TfmMain::ShowStopButton() {
    const auto section = CurrentRunSection();
    const bool running = section && session_.Runs.IsRunning(*section);
    ui_->btnStop->setVisible(running);
    ui_->btnStop->setEnabled(running);
}

void TfmMain::ElapsedTick() {
    bool anyRunning = false;
    // No text means no running clock and no final time left to show; the panel then keeps the last
    // time.
    if (const auto text = observer_.ElapsedText(anyRunning)) {
        timePanel_->setText(Q(*text));
    }
    // Tested after the text is set, so the final time of the last run reaches the panel before the
    // timer stops.
    if (!anyRunning) {
        elapsedDisplay_->stop();
    }
}

void TfmMain::ProgressTick() {
    const auto progress = observer_.LatestProgress();
    if (!progress) {
        // No run goes on, so the timer stops itself and the live count disappears;
        // StartElapsedDisplay brings both back.
        progressDisplay_->stop();
        progressPanel_->hide();
        return;
    }
    const double rate = RowsPerSecond(progress->Rows, progress->Seconds);
    // Adding 0.5 before the cut to a whole number rounds the rate: 41.6 becomes 42.1 and shows as
    // 42.
    progressPanel_->setText(EditorText("Progress", "Записей: %1, %2 в секунду")
                                .arg(progress->Rows)
                                .arg(static_cast<long long>(rate + 0.5)));
    progressPanel_->show();
}

// ---- The grid ----

int TfmMain::RowCount() const {
    // Rows are counted as in a grid with a heading row 0, so sections have rows 1 to RowCount() -
    // 1. Three rows in the widget give a RowCount of 4.
    return ui_->sgdSections->rowCount() + 1;
}

int TfmMain::CurrentRow() const {
    // With no current cell the widget answers -1, which is raised to 0, so the result is at least
    // 1.
    return std::max(ui_->sgdSections->currentRow(), 0) + 1;
}

// Fires currentCellChanged when the row changes, and that may ask about unsaved changes. Callers
// that just repair the selection block the grid's signals first.
void TfmMain::SetCurrentRow(int row) {
    ui_->sgdSections->setCurrentCell(row - 1, 0);
}

QString TfmMain::Cell(int row) const {
    // A row that does not exist or has no item reads as an empty name.
    const QTableWidgetItem* item = ui_->sgdSections->item(row - 1, 0);
    return item != nullptr ? item->text() : QString();
}

void TfmMain::SetCell(int row, const QString& text) {
    QTableWidgetItem* item = ui_->sgdSections->item(row - 1, 0);
    if (item == nullptr) {
        ui_->sgdSections->setItem(row - 1, 0, new QTableWidgetItem(text));
    } else {
        item->setText(text);
    }
}

void TfmMain::SetRowCount(int rows) {
    QTableWidget* grid = ui_->sgdSections;
    // At least one row stays in the widget, even for an empty list. Each row also gets an item,
    // because OpenNameEditor hands that item to the grid.
    grid->setRowCount(std::max(rows - 1, 1));
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (grid->item(row, 0) == nullptr) {
            grid->setItem(row, 0, new QTableWidgetItem());
        }
    }
}

// Null when no section is current, as while a new one is being named. The pointer leads into
// session_.Edits, not to a copy, so it should not be held across a change of that list.
const SectionSettings* TfmMain::CurrentSection() const {
    const auto position = CurrentPosition();
    return position ? &session_.Edits.At(*position) : nullptr;
}

// Gives the saved form of the current section, the one that runs, as opposed to the edited
// settings of CurrentSection. It can be null, so callers test it.
std::shared_ptr<TSection> TfmMain::CurrentRunSection() const {
    return currentId_ ? session_.SavedSection(*currentId_) : nullptr;
}

// The position is looked up from the id each time, which keeps it right after a section has moved.
std::optional<std::size_t> TfmMain::CurrentPosition() const {
    return currentId_ ? session_.Edits.Position(*currentId_) : std::nullopt;
}

// Rebuilds the grid and the box from the edited list and selects the current section in both.
// Signals are blocked throughout, since otherwise clearing and selecting would run the handlers
// for a change of section.
void TfmMain::FillSectionGrid() {
    const SectionEdits& sections = session_.Edits;
    {
        const QSignalBlocker block(ui_->sgdSections);
        SetRowCount(static_cast<int>(sections.Size()) + 1);
        for (int row = 1; row < RowCount(); ++row) {
            const auto index = static_cast<std::size_t>(row - 1);
            // For an empty list the one row that SetRowCount keeps is made blank.
            SetCell(row, index < sections.Size() ? Q(sections.At(index).Name) : QString());
        }
        if (const auto position = CurrentPosition()) {
            SetCurrentRow(static_cast<int>(*position) + 1);
        } else if (ui_->sgdSections->currentRow() < 0) {
            ui_->sgdSections->setCurrentCell(0, 0);
        }
    }
    const QSignalBlocker blockBox(ui_->CBSection);
    ui_->CBSection->clear();
    for (std::size_t i = 0; i < sections.Size(); ++i) {
        ui_->CBSection->addItem(Q(sections.At(i).Name));
    }
    if (const auto position = CurrentPosition()) {
        ui_->CBSection->setCurrentIndex(static_cast<int>(*position));
    }
    ShowUnsavedMark();
}

// Reacts to a new selection in a fixed order: a pending name edit is dropped, a row that already
// shows the current section ends the work, unsaved fields are settled, and only then is the new
// section loaded.
void TfmMain::CurrentCellChanged(int row, int previousRow) {
    if (editing_) {
        CancelNameEdit(true);
    }
    const auto position = CurrentPosition();
    if (position && static_cast<int>(*position) + 1 == row) {
        // The current section's row moved: the fields are still its own.
        UpdateActions();
        return;
    }
    if (row != previousRow && !SettleUnsavedChanges()) {
        // The user stays on the section with the unsaved changes.
        const QSignalBlocker block(ui_->sgdSections);
        SetCurrentRow(previousRow);
        return;
    }
    ShowSectionAt(row);
    UpdateActions();
}

void TfmMain::ShowPathLabel(const Side& side, bool udl, bool typeChosen) {
    if (side.source) {
        side.label->setText(udl ? EditorText("SourceUdl", "Source UDL:")
                                : EditorText("SourcePath", "Source Path:"));
    } else {
        // After the user's choice of UDL the target label is written "Target UDl:", as it
        // always was.
        side.label->setText(
            udl ? EditorText("TargetUdl", typeChosen ? "Target UDl:" : "Target UDL:")
                : EditorText("TargetPath", "Target Path:"));
    }
}

void TfmMain::ShowSideOf(Side& side, const SectionSettings& settings) {
    // The member pointer picks the source or target half of the settings.
    const SideSettings& values = settings.*side.settings;
    const bool udl = values.Kind == kUdl;
    ShowPathLabel(side, udl, false);
    // One field serves two values: the connection text for a UDL side and the path for other
    // kinds. ReadForm makes the same choice when it reads the field back.
    side.path->setText(Q(udl ? values.Udl : values.Path));
    side.kind = Q(values.Kind);
    side.type->setEditText(side.kind);
    SetMemoLines(side.memo, values.Sql);
}

void TfmMain::ShowSettings(const SectionSettings& settings) {
    // draft_ is set first because the setters below fire change handlers that call ReadForm, which
    // starts from draft_. The mark may be wrong between the setters; the last call puts it right.
    draft_ = settings;
    ui_->cbAutoCommit->setChecked(settings.AutoCommit);
    ui_->edAutoCommitRecs->setText(QString::number(settings.AutoCommitRecs));
    SetMemoLines(ui_->MemoWatermark, settings.WatermarkSql);
    ui_->edRejectFile->setText(Q(settings.RejectFile));
    // A negative limit means that none is set and shows as an empty field; ReadForm turns an empty
    // field back into -1.
    ui_->edMaxErrors->setText(settings.MaxErrors < 0 ? QString()
                                                     : QString::number(settings.MaxErrors));
    ShowSideOf(source_, settings);
    ShowSideOf(target_, settings);
    ShowUnsavedMark();
}

// Makes the section of a row the current one and fills the form, the box and the status bar. A row
// without a section leaves no current section and does not touch the fields.
void TfmMain::ShowSectionAt(int row) {
    const auto index = static_cast<std::size_t>(row - 1);
    if (row < 1 || index >= session_.Edits.Size()) {
        currentId_.reset();
        ShowStopButton();
        ShowUnsavedMark();
        return;
    }
    // The id is set before ShowStopButton, which looks up the section's run through it.
    currentId_ = session_.Edits.IdAt(index);
    ShowStopButton();
    const SectionSettings& settings = session_.Edits.At(index);
    ui_->edSection->setText(Q(settings.Name));
    {
        // Without the blocker the box would call CBSectionChange, which would select the row
        // again.
        const QSignalBlocker block(ui_->CBSection);
        ui_->CBSection->setCurrentIndex(static_cast<int>(index));
    }
    ShowSettings(settings);
    // The status bar belongs to the section shown.
    const QString name = Q(settings.Name);
    if (const auto status = runStatus_.find(name); status != runStatus_.end()) {
        SetStatusPanel(status->second);
        runStatusShown_ = true;
    } else if (runStatusShown_) {
        // Another section's run status goes with that section.
        SetStatusPanel(QString());
    }
    // Comes after the status, because SetStatusPanel removes the details that ShowFailure puts up.
    if (const auto failure = runFailure_.find(name); failure != runFailure_.end()) {
        ShowFailure(failure->second);
    }
}

void TfmMain::CBSectionChange() {
    if (session_.Edits.Size() == 0) {
        ReportError(MessageTable[5]);
        return;
    }
    // The index is -1 when the box has no item chosen, which asks for no change.
    const int item = ui_->CBSection->currentIndex();
    if (item < 0) {
        return;
    }
    // The box and the grid show one list: choosing in the box selects that row.
    ShowSectionBox();
    SetCurrentRow(item + 1);
    // SetCurrentRow runs CurrentCellChanged, where the user may cancel. The current position then
    // still differs from the chosen item.
    if (const auto position = CurrentPosition(); !position || static_cast<int>(*position) != item) {
        // The change was refused: the box shows the current section again.
        const QSignalBlocker block(ui_->CBSection);
        ui_->CBSection->setCurrentIndex(position ? static_cast<int>(*position) : -1);
    }
}

void TfmMain::ChangeFont(int step) {
    QFont font = ui_->MemoSource->font();
    // QFontInfo answers in points even for a font sized in pixels, for which QFont::pointSize
    // gives -1.
    const int points = QFontInfo(font).pointSize();
    // The limits are tested before the step is made: at 26 points a step up does nothing, while 24
    // still goes to 26.
    if ((step < 0 && points <= kMinFontPoints) || (step > 0 && points >= kMaxFontPoints)) {
        return;
    }
    font.setPointSize(points + step);
    ui_->MemoSource->setFont(font);
    ui_->MemoTarget->setFont(font);
    QFont gridFont = ui_->sgdSections->font();
    gridFont.setPointSize(points + step);
    ui_->sgdSections->setFont(gridFont);
    // The row height follows the font: 12 points and a step of 2 give 12 + 2 + 12 = 26 pixels.
    ui_->sgdSections->verticalHeader()->setDefaultSectionSize(points + step + 12);
}

// ---- Types, credentials and browsing ----

void TfmMain::KindTyped(Side& side) {
    // Looks for the whole name first, in any letter case, so that a full name wins over an earlier
    // item that merely starts with it. After that the first item beginning with the typed text is
    // taken: "acc" finds "Access 2000" if the list has it.
    const QString typed = side.type->currentText().trimmed();
    QString kind;
    for (int i = 0; i < side.type->count() && kind.isEmpty(); ++i) {
        if (side.type->itemText(i).compare(typed, Qt::CaseInsensitive) == 0) {
            kind = side.type->itemText(i);
        }
    }
    for (int i = 0; i < side.type->count() && kind.isEmpty() && !typed.isEmpty(); ++i) {
        if (side.type->itemText(i).startsWith(typed, Qt::CaseInsensitive)) {
            kind = side.type->itemText(i);
        }
    }
    // An unknown or unchanged kind puts the accepted one back, so leaving the box without a change
    // does not reopen a dialog or a password box.
    if (kind.isEmpty() || kind == side.kind) {
        side.type->setEditText(side.kind);
        return;
    }
    side.type->setEditText(kind);
    TypeChosen(side, kind);
}

// Switches a side to a new kind and asks for what that kind needs: the UDL dialog, a user with a
// password, a password alone, or nothing for text files. Answers go into draft_ or the path field
// and reach the section when the form is next read.
void TfmMain::TypeChosen(Side& side, const QString& text) {
    ui_->btnSave->setEnabled(true);
    SideSettings& values = draft_.*side.settings;
    // The path field shows the path, or the connection text of a UDL side: what it shows now is
    // kept for the kind it belongs to.
    const QString shown = side.path->text();
    // Must be read before side.kind is replaced, because it decides whether the field's text is
    // kept as Udl or as Path.
    const bool wasUdl = side.kind == QLatin1String(kUdl);
    (wasUdl ? values.Udl : values.Path) = S(shown);
    side.kind = text;
    side.type->setEditText(text);
    // The credential boxes are shared by both sides; their OK handlers use this to know whose
    // settings to fill.
    boxSide_ = &side;
    const QString boxTitle =
        side.source ? EditorText("SourceBox", "Source %1") : EditorText("TargetBox", "Target %1");
    if (text == QLatin1String(kUdl)) {
        side.path->setText(Q(values.Udl));
        TFormUdl dialog(this);
        dialog.ConnectionText = Q(values.Udl);
        if (dialog.ConnectionText.contains(QStringLiteral(".udl"))) {
            dialog.RBUDLFileClick();
        } else {
            dialog.RBUDLStringClick();
        }
        // Cancelling the dialog leaves the kind at UDL and the field with its earlier text.
        if (dialogRunner_(dialog) == QDialog::Accepted) {
            side.path->setText(dialog.ConnectionText);
        }
        ShowPathLabel(side, true, true);
        ShowUnsavedMark();
        return;
    }
    // Between two kinds that use a path the field already shows the right text, so it is refilled
    // only after UDL.
    if (wasUdl) {
        side.path->setText(Q(values.Path));
    }
    ShowPathLabel(side, false, true);
    if (text == QLatin1String(kInterBase)) {
        ui_->edPasswordIB->setText(Q(values.Password));
        ui_->edUserIB->setText(Q(values.User));
        ui_->edLcCtypeIB->setText(Q(values.LcCtype));
        ui_->GrBoxIB->setTitle(boxTitle.arg(QLatin1String(kInterBase)));
        ui_->GrBoxIB->show();
        // The box takes the place of the type group, which comes back when its OK button is
        // pressed.
        ui_->GrBTypeDB->hide();
        ui_->GrBoxADO->hide();
        ui_->edUserIB->setFocus();
        ShowUnsavedMark();
        return;
    }
    if (text == QLatin1String(kText)) {
        // A folder of text files has no database password to ask for.
        ShowUnsavedMark();
        return;
    }
    // Each kind not handled above is asked for a password alone.
    ui_->edPasswordADO->setText(Q(values.Password));
    ui_->GrBoxADO->setTitle(boxTitle.arg(text));
    ui_->GrBoxADO->show();
    ui_->GrBTypeDB->hide();
    ui_->GrBoxIB->hide();
    ui_->edPasswordADO->setFocus();
    ShowUnsavedMark();
}

void TfmMain::BtIBOkClick() {
    // Until a kind has been chosen no side is recorded, and the source is used.
    const Side& side = boxSide_ != nullptr ? *boxSide_ : source_;
    SideSettings& values = draft_.*side.settings;
    values.User = S(ui_->edUserIB->text());
    values.Password = S(ui_->edPasswordIB->text());
    // This value is trimmed, while the user name and the password are kept as typed, since spaces
    // may be part of them.
    values.LcCtype = S(ui_->edLcCtypeIB->text().trimmed());
    ui_->GrBTypeDB->show();
    ui_->GrBoxIB->hide();
    ui_->GrBoxADO->hide();
    ShowUnsavedMark();
}

// Stores the password in draft_, not in the section itself, so it is saved or discarded together
// with the other form changes.
void TfmMain::BtOkADOClick() {
    const Side& side = boxSide_ != nullptr ? *boxSide_ : source_;
    (draft_.*side.settings).Password = S(ui_->edPasswordADO->text());
    ui_->GrBTypeDB->show();
    ui_->GrBoxADO->hide();
    ui_->GrBoxIB->hide();
    ShowUnsavedMark();
}

void TfmMain::Browse(const Side& side, const QString& dialogName) {
    QFileDialog dialog(this);
    dialog.setObjectName(dialogName);
    // Uses the text in the type box as it stands, even if it has not been accepted yet; an unknown
    // one gets the list of all kinds.
    PrepareForKind(dialog, side.type->currentText(), side.path->text(), side.source);
    const QString chosen = fileChooser_(dialog);
    if (chosen.isEmpty()) {
        return;
    }
    // A chosen folder is taken as it is. In file mode "/data/people.dbf" becomes "/data", because
    // such a file stands for its folder.
    side.path->setText(dialog.fileMode() == QFileDialog::Directory ? chosen
                                                                   : PathForChosenFile(chosen));
}

// Handles keys of the grid, the end of a name edit when the focus leaves the grid, and
// double-clicks in the path fields. Returning true keeps the event from the control itself.
bool TfmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->sgdSections) {
        if (event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The section commands act when the key is released, and the event still goes on to
            // the grid afterwards.
            GridKeyReleased(key->key(), key->modifiers());
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (GridKeyPressed(key->key(), key->modifiers())) {
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && editing_ &&
                   !ui_->sgdSections->isAncestorOf(QApplication::focusWidget())) {
            // The grid lost the focus to another control, not to its own name editor.
            CancelNameEdit(false);
        }
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == ui_->edPathInt) {
            // click() does nothing on a disabled button, so the double-click obeys the same state
            // as the button.
            ui_->BtBrowse1->click();
            return true;
        }
        if (watched == ui_->edPathExt) {
            ui_->BtBrowse2->click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Grid commands ----

void TfmMain::ShowActionPicture(QToolButton* button, bool on, int onIndex) {
    // The off picture of a command lies five places after its on picture: rename is 1 and 6.
    button->setIcon(imlIniEdit_->Image(on ? onIndex : onIndex + kOffPicture));
}

// Works out which grid commands are possible and changes a picture only when its state flips, as a
// timer calls this every 200 ms. The commands call it first too, so they do not act on a state
// that is up to 200 ms old.
TfmMain::ActionStates TfmMain::UpdateActions() {
    // A blank last row is a section still without a name, and no further one may be added until it
    // has one.
    const bool add = !Cell(RowCount() - 1).isEmpty() && !editing_;
    const bool remove = !Cell(CurrentRow()).isEmpty() && !editing_;
    const bool up = CurrentRow() > 1;
    // With three sections RowCount() is 4, so row 2 can move down and row 3 cannot.
    const bool down = CurrentRow() < RowCount() - 1;
    if (add != canAddSection_) {
        canAddSection_ = add;
        ShowActionPicture(ui_->btnAddSection, add, kAddPicture);
    }
    if (remove != canDeleteSection_) {
        canDeleteSection_ = remove;
        ShowActionPicture(ui_->btnDeleteSection, remove, kDeletePicture);
    }
    if (up != canMoveUp_) {
        canMoveUp_ = up;
        ShowActionPicture(ui_->btnMoveUpSection, up, kUpPicture);
    }
    if (down != canMoveDown_) {
        canMoveDown_ = down;
        ShowActionPicture(ui_->btnMoveDownSection, down, kDownPicture);
    }
    return {canAddSection_, canDeleteSection_, canMoveUp_, canMoveDown_};
}

// Returns true for keys that the grid itself must not see. Enter is among them whether or not it
// opens the name editor.
bool TfmMain::GridKeyPressed(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        GridEnter();
        return true;
    }
    // Ctrl+Up and Ctrl+Down move the selected row: the grid must not move the selection first.
    if ((modifiers & Qt::ControlModifier) && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        if (!editing_) {
            // During a name edit the keys are still swallowed, but no row moves.
            ActMoveSectionExecute(key == Qt::Key_Up ? -1 : 1);
        }
        return true;
    }
    return false;
}

void TfmMain::GridKeyReleased(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::ControlModifier) {
        switch (key) {
            case Qt::Key_D:
                ActDeleteSectionExecute();
                break;
            case Qt::Key_R:
                RefreshSections();
                break;
            default:
                break;
        }
        // Returning here keeps Ctrl+Insert and Ctrl+Delete from adding or deleting a section.
        return;
    }
    if (key == Qt::Key_Insert) {
        ActAddSectionExecute();
        UpdateActions();
    } else if (key == Qt::Key_Delete) {
        ActDeleteSectionExecute();
        UpdateActions();
    }
}

void TfmMain::ActAddSectionExecute() {
    // The states as the idle-time update would have left them before this command.
    UpdateActions();
    // The state is tested first, so the user is not asked about unsaved changes for a command that
    // cannot run.
    if (!canAddSection_ || !SettleUnsavedChanges()) {
        return;
    }
    // The new section takes the kinds of the one it is made from; until it is named the field
    // area shows nothing.
    if (const SectionSettings* current = CurrentSection()) {
        // A copy is taken, because the current section is given up below and the settings are
        // needed when the name is committed.
        madeFrom_ = *current;
    } else {
        madeFrom_.reset();
    }
    ClearForm();
    // From here no section is current. With three sections the new row is 4 and its index 3 lies
    // past the list, so selecting it loads nothing.
    currentId_.reset();
    ShowStopButton();
    SetRowCount(RowCount() + 1);
    SetCurrentRow(RowCount() - 1);
    SetCell(CurrentRow(), QString());
    BeginNameEdit();
    OpenNameEditor();
}

// Records what is needed to finish or undo the edit. An empty earlier name marks a new section,
// and the row is remembered because the selection may move before the edit ends. It must run
// before OpenNameEditor.
void TfmMain::BeginNameEdit() {
    editing_ = true;
    nameBeforeEdit_ = Cell(CurrentRow());
    editRow_ = CurrentRow();
}

void TfmMain::OpenNameEditor() {
    ui_->sgdSections->setFocus();
    ui_->sgdSections->editItem(ui_->sgdSections->item(CurrentRow() - 1, 0));
}

void TfmMain::GridEnter() {
    // A blank row has no name to change, so Enter does nothing there.
    if (Cell(CurrentRow()).isEmpty()) {
        return;
    }
    if (!editing_) {
        BeginNameEdit();
        OpenNameEditor();
    }
}

void TfmMain::NameEditorClosed(bool submitted) {
    // The edit may already have been committed or cancelled elsewhere, and its editor closes after
    // that; there is then nothing left to do.
    if (!editing_) {
        return;
    }
    if (!submitted) {
        CancelNameEdit(false);
        return;
    }
    if (Cell(CurrentRow()).isEmpty()) {
        // Enter on an empty name: the edit goes on.
        QTimer::singleShot(0, this, [this] {
            // Runs from the event loop, after the old editor has finished closing. The edit may
            // have been cancelled by then, so the flag is tested again.
            if (editing_) {
                OpenNameEditor();
            }
        });
        return;
    }
    CommitNameEdit();
}

void TfmMain::CommitNameEdit() {
    const QString name = Cell(CurrentRow());
    // Cleared before the list is rebuilt, so that nothing below takes the edit for one still open
    // and cancels it.
    editing_ = false;
    if (nameBeforeEdit_.isEmpty()) {
        // A new section goes to the end of the list, with settings made from the section that was
        // current when it was added, or from none.
        const std::size_t position = session_.Edits.Insert(
            session_.Edits.Size(),
            config::NewSectionSettings(S(name), madeFrom_ ? &*madeFrom_ : nullptr));
        currentId_ = session_.Edits.IdAt(position);
        FillSectionGrid();
        ShowSectionAt(static_cast<int>(position) + 1);
    } else if (nameBeforeEdit_ != name) {
        if (const auto position = static_cast<std::size_t>(editRow_ - 1);
            position < session_.Edits.Size()) {
            session_.Edits.Rename(position, S(name));
            // ReadForm takes the name from draft_, so without this line the next save would write
            // the old name back.
            draft_.Name = S(name);
            FillSectionGrid();
        }
    }
    UpdateActions();
}

// Undoes an edit: a renamed row gets its old name back, and a row added for a new section goes
// away. With fromSelection the user has already moved to another row, so the selection and the
// form are left to CurrentCellChanged.
void TfmMain::CancelNameEdit(bool fromSelection) {
    editing_ = false;
    QTableWidget* grid = ui_->sgdSections;
    if (QWidget* editor = grid->indexWidget(grid->currentIndex())) {
        editor->hide();
    }
    // Removing a row or restoring the selection would otherwise run the handler for a change of
    // section.
    const QSignalBlocker block(grid);
    if (!nameBeforeEdit_.isEmpty()) {
        SetCell(editRow_, nameBeforeEdit_);
        if (!fromSelection) {
            SetCurrentRow(editRow_);
        }
    } else {
        // The last remaining row is blanked instead of removed, since the grid keeps at least one.
        if (RowCount() > 2) {
            grid->removeRow(editRow_ - 1);
        } else {
            SetCell(1, QString());
        }
        // The form emptied for the new section shows the current one again.
        if (!fromSelection) {
            ShowSectionAt(CurrentRow());
        }
    }
    UpdateActions();
}

void TfmMain::SpeedButton2Click() {
    // The button ends an open edit by accepting the name; with no edit open, or with an empty
    // name, it does nothing.
    if (!Cell(CurrentRow()).isEmpty() && editing_) {
        CommitNameEdit();
    }
}

void TfmMain::ActDeleteSectionExecute() {
    // The states as the idle-time update would have left them before this command.
    UpdateActions();
    if (!canDeleteSection_) {
        if (!editing_ && Cell(CurrentRow()).isEmpty()) {
            // The hint is given for a blank row. During a name edit the command ends without a
            // word.
            SetStatusPanel(NoCurrentSection());
        }
        return;
    }
    const int current = CurrentRow();
    const auto position = static_cast<std::size_t>(current - 1);
    if (position >= session_.Edits.Size()) {
        return;
    }
    const QString name = Cell(current);
    // Runs belong to the saved section, so that one is asked. A null result means there is no
    // saved section that could be running.
    const auto saved = session_.SavedSection(session_.Edits.IdAt(position));
    if (saved && session_.Runs.IsRunning(*saved)) {
        SetStatusPanel(SectionIsRunning(name));
        return;
    }
    if (!question_(this, DeleteQuestion(name))) {
        return;
    }
    session_.Edits.Delete(position);
    // The id is dropped before the grid is filled, as its section has left the list.
    currentId_.reset();
    FillSectionGrid();
    {
        const QSignalBlocker block(ui_->sgdSections);
        // The same row number stays selected, or the new last row. After row 3 of 3 is deleted
        // RowCount() is 3, and min(3, 2) selects row 2.
        SetCurrentRow(std::min(current, std::max(RowCount() - 1, 1)));
    }
    ShowSectionAt(CurrentRow());
    UpdateActions();
}

// Moves the selected section by one place, up for a negative step. Unsaved fields need no question
// here, because the form goes on showing the same section.
void TfmMain::ActMoveSectionExecute(int step) {
    // The states as the idle-time update would have left them before this command.
    UpdateActions();
    const bool allowed = step < 0 ? canMoveUp_ : canMoveDown_;
    const int current = CurrentRow();
    const auto position = static_cast<std::size_t>(current - 1);
    if (!allowed || position >= session_.Edits.Size()) {
        return;
    }
    const std::size_t moved = session_.Edits.Move(position, step);
    // An unchanged position means that the list did not move the section, so nothing has to be
    // redrawn.
    if (moved == position) {
        return;
    }
    // The moved row stays selected and the fields stay its own.
    currentId_ = session_.Edits.IdAt(moved);
    FillSectionGrid();
    UpdateActions();
}

void TfmMain::RefreshSections() {
    // With unsaved changes their question stands for the reload question too.
    if (HasUnsavedChanges() ? !SettleUnsavedChanges(Scope::Everything)
                            : !question_(this, Q(MessageTable[11]))) {
        return;
    }
    // The row is remembered by its position, because the id is given up after the reload.
    const auto position = CurrentPosition();
    session_.ReloadSections();
    currentId_.reset();
    FillSectionGrid();
    {
        const QSignalBlocker block(ui_->sgdSections);
        SetCurrentRow(position ? static_cast<int>(*position) + 1 : 1);
    }
    ShowSectionAt(CurrentRow());
    UpdateActions();
}

// ---- Save ----

// The box's rename and insert modes end here: the section is renamed or added under the
// name typed into edSection. False when there is nothing to save into.
bool TfmMain::FinishBoxMode() {
    const QString name = ui_->edSection->text().trimmed();
    if (boxMode_ == BoxMode::None) {
        return true;
    }
    if (name.isEmpty()) {
        SetStatusPanel(EditorText("NoName", "Error: Нельзя сохранить секцию без имени"));
        return false;
    }
    if (boxMode_ == BoxMode::Rename) {
        // A rename needs a current section; without one nothing is changed and the save ends.
        const auto position = CurrentPosition();
        if (!position) {
            return false;
        }
        session_.Edits.Rename(*position, S(name));
        draft_.Name = S(name);
    } else {
        // The form's draft has no name of its own in insert mode, so the typed one is set here.
        SectionSettings settings = ReadForm();
        settings.Name = S(name);
        const std::size_t position = session_.Edits.Insert(session_.Edits.Size(), settings);
        currentId_ = session_.Edits.IdAt(position);
        // The draft must match the inserted section, or the next reading of the form would lose
        // its name.
        draft_ = settings;
    }
    // The mode ends before the grid is filled, since that refreshes the unsaved mark, which
    // depends on the mode.
    boxMode_ = BoxMode::None;
    FillSectionGrid();
    ShowSectionBox();
    ShowStopButton();
    return true;
}

// Saves in three steps: a rename or insert in the name box is finished, the form is written into
// the edited list, and the whole list is saved. A failure in any of them ends the save before the
// success message, and exceptions are shown as errors.
void TfmMain::BtSaveClick() {
    try {
        // Comes first because it can make a new section the current one, which the next step then
        // updates.
        if (!FinishBoxMode()) {
            return;
        }
        if (const auto position = CurrentPosition()) {
            session_.Edits.Update(*position, ReadForm());
        } else if (!session_.Edits.HasChanges()) {
            SetStatusPanel(NoCurrentSection());
            return;
        }
        if (!SaveAllSections()) {
            return;
        }
        if (const SectionSettings* current = CurrentSection()) {
            // Showing the stored settings again replaces text that ReadForm normalised, such as a
            // record count that was not a number.
            ShowSettings(*current);
        }
        ShowStopButton();
        SetStatusPanel(Q(MessageTable[10]));
    } catch (const std::exception& error) {
        ReportError(error.what());
    }
}

// Turns an exception from the session into an error message and false, so that the caller does not
// report success.
bool TfmMain::SaveAllSections() {
    try {
        session_.SaveSections();
    } catch (const std::exception& error) {
        ReportError(error.what());
        return false;
    }
    ShowUnsavedMark();
    return true;
}

// ---- The section-name box ----

QString TfmMain::BoxName() const {
    // isHidden tells whether the field itself was hidden, unlike isVisible, which is also false
    // while a parent is not shown.
    return !ui_->edSection->isHidden() ? ui_->edSection->text() : ui_->CBSection->currentText();
}

void TfmMain::BtModifyClick() {
    boxMode_ = BoxMode::Rename;
    for (QWidget* button : std::initializer_list<QWidget*>{
             ui_->btModify, ui_->btInsert, ui_->btDelete, ui_->btnStart, ui_->btnStop}) {
        button->setEnabled(false);
    }
    ui_->btnSave->setEnabled(true);
    SetStatusPanel(EditorText(
        "RenameHint", "Производим изменение названия секции и нажимаем кнопку \"Сохранить\""));
    // Must be read before the field is shown: once it is no longer hidden, BoxName reads the field
    // and not the box.
    const QString name = BoxName();
    ui_->CBSection->hide();
    ui_->edSection->show();
    ui_->edSection->setText(name);
    ui_->edSection->setFocus();
}

void TfmMain::BtInsertClick() {
    // Settled first, because the form is about to be refilled for the new section.
    if (!SettleUnsavedChanges()) {
        return;
    }
    boxMode_ = BoxMode::Insert;
    ui_->edSection->show();
    ui_->CBSection->show();
    ui_->edSection->setFocus();
    for (QWidget* button : std::initializer_list<QWidget*>{
             ui_->btModify, ui_->btInsert, ui_->btDelete, ui_->btnStart, ui_->btnStop}) {
        button->setEnabled(false);
    }
    ui_->btnSave->setEnabled(true);
    ui_->edSection->clear();
    // Read before currentId_ is reset, since the new section is made from the current one.
    const SectionSettings* from = CurrentSection();
    // Kept as the starting point for FormChanged: as long as the form still equals it, the new
    // section does not count as an unsaved change.
    insertStart_ = config::NewSectionSettings({}, from);
    currentId_.reset();
    ShowSettings(insertStart_);
    SetStatusPanel(EditorText(
        "InsertHint", "Производим добавление новой секции и нажимаем кнопку \"Сохранить\""));
}

void TfmMain::BtDeleteClick() {
    const QString name = BoxName();
    if (name.isEmpty()) {
        SetStatusPanel(EditorText("NoNameToDelete", "Error: Нельзя удалять пустую секцию"));
        return;
    }
    if (!question_(this, DeleteQuestion(name))) {
        return;
    }
    try {
        // The section is looked up by the name in the box; a name that is not in the list ends the
        // command without a message.
        const auto position = session_.Edits.Find(S(name));
        if (!position) {
            return;
        }
        const auto saved = session_.SavedSection(session_.Edits.IdAt(*position));
        if (saved && session_.Runs.IsRunning(*saved)) {
            SetStatusPanel(SectionIsRunning(name));
            return;
        }
        // The section leaves the edited list; the file keeps it until the save.
        session_.Edits.Delete(*position);
        // The deleted section may have been the current one, so the id is given up and the first
        // section is shown.
        currentId_.reset();
        FillSectionGrid();
        ShowSectionAt(1);
        SetStatusPanel(EditorText("Deleted", "Секция %1 была удалена").arg(Quoted(name)));
        UpdateActions();
    } catch (const std::exception&) {
        WriteLog("Except при удалении секции!!!");
    }
}

// ---- Running ----

void TfmMain::BtStartClick() {
    // While the window closes it still handles events, and a run started then would prolong the
    // wait.
    if (closing_) {
        return;
    }
    if (!currentId_) {
        SetStatusPanel(NoCurrentSection());
        return;
    }
    // A run runs the section as saved: changes are saved or dropped first.
    if (!SettleUnsavedChanges(Scope::Everything)) {
        return;
    }
    // Looked up after the changes are settled, because a save may have changed which saved section
    // belongs to the id.
    const std::shared_ptr<TSection> section = CurrentRunSection();
    if (!section) {
        SetStatusPanel(NoCurrentSection());
        return;
    }
    // A section runs once at a time; a second start is reported as an error.
    if (session_.Runs.IsRunning(*section)) {
        ReportError(MessageTable[8]);
        return;
    }
    WriteLog(std::string(65, '-'));
    WriteLog(MessageTable[6]);
    session_.StartRun(section);
    ShowStopButton();
}

void TfmMain::BtStopClick() {
    // The shared pointer keeps the section alive during the wait, in which events are handled and
    // another section may become current.
    const std::shared_ptr<TSection> section = CurrentRunSection();
    if (!section) {
        return;
    }
    session_.Runs.Stop(*section);
    SetStatusPanel(QString::fromUtf8(kStopRequested));
    // The wait runs an event loop, so the window goes on painting and the queued reports of the
    // run still arrive.
    WaitForRuns([&] { return !session_.Runs.IsRunning(*section); });
}

template <typename Done>
void TfmMain::WaitForRuns(Done done) {
    QEventLoop loop;
    // Waits can nest: closing the window during a stop starts a second one inside the first.
    // runWait_ points to the innermost loop, and the outer one is put back when that loop ends.
    QEventLoop* const outer = std::exchange(runWait_, &loop);
    // The condition is tested before each round, so a wait whose run has already ended does not
    // enter the loop.
    while (!done()) {
        loop.exec();
    }
    runWait_ = outer;
    // An outer wait may be over too: it looks again.
    RunEnded();
}

void TfmMain::closeEvent(QCloseEvent* event) {
    // A second request to close during the wait is accepted at once, without asking again.
    if (closing_) {
        event->accept();
        return;
    }
    // Both questions come before anything is stopped or stored, so a refusal leaves the window and
    // its runs as they were.
    if (!SettleUnsavedChanges(Scope::Everything)) {
        event->ignore();
        return;
    }
    if (session_.Runs.AnyRunning() &&
        !question_(this, EditorText("StopAndClose", "Stop the running section and close?"))) {
        event->ignore();
        return;
    }
    SaveLayout();
    // Set before the wait, in which BtStartClick and a further close must already see it.
    closing_ = true;
    if (session_.Runs.AnyRunning()) {
        SetStatusPanel(QString::fromUtf8(kStopRequested));
    }
    session_.Runs.StopAll();
    WaitForRuns([this] { return !session_.Runs.AnyRunning(); });
    // By now no run counts as running; joining waits for the threads themselves to finish before
    // the window goes.
    session_.Runs.JoinAll();
    event->accept();
}

void TfmMain::keyPressEvent(QKeyEvent* event) {
    // Esc cancels a tool that works, else stops the current section while it runs; otherwise it
    // is left to the window.
    if (event->key() == Qt::Key_Escape && tool_.Busy()) {
        CancelTool();
        return;
    }
    if (const auto section = CurrentRunSection();
        event->key() == Qt::Key_Escape && section && session_.Runs.IsRunning(*section)) {
        BtStopClick();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// ---- The tools beside the SQL ----

namespace {

// Rows a preview shows, and reads for the fields of an INSERT.
constexpr std::size_t kPreviewRows = 100;

}  // namespace

void TfmMain::StartTool(const QString& busyText) {
    // All three tools share tool_, so they are disabled together while one of them works.
    for (const char* name : {"btnPreview", "btnCheck", "btnGenerateInsert"}) {
        findChild<QToolButton*>(QString::fromLatin1(name))->setEnabled(false);
    }
    SetStatusPanel(busyText + u' ' + EditorText("EscCancels", "(Esc cancels)"));
}

void TfmMain::EnableTools() {
    for (const char* name : {"btnPreview", "btnCheck", "btnGenerateInsert"}) {
        findChild<QToolButton*>(QString::fromLatin1(name))->setEnabled(true);
    }
}

// Gives the tools back to the user at once and shows that the work was cancelled.
void TfmMain::CancelTool() {
    tool_.Cancel();
    SetStatusPanel(EditorText("ToolCancelled", "Cancelled"));
    EnableTools();
}

void TfmMain::ReadSource(std::function<void(const SourcePreview&)> use) {
    if (tool_.Busy()) {
        return;
    }
    // The work gets its own copy of the form as it is now, unsaved changes included. Edits made
    // while it reads do not alter it, and it needs no access to the controls.
    const SectionSettings settings = ReadForm();
    StartTool(EditorText("PreviewBusy", "Reading the source..."));
    tool_.Start(
        this,
        [settings](const std::atomic<bool>& cancel) {
            return PreviewSource(settings, kPreviewRows, cancel);
        },
        [this, use = std::move(use)](const SourcePreview& preview) {
            EnableTools();
            if (!preview.Error.empty()) {
                SetStatusPanel(Q(preview.Error));
                // On an error the message stays on the panel and the given function is not called.
                return;
            }
            // Cleared before the function runs, so that a text it sets itself is not wiped.
            SetStatusPanel(QString());
            use(preview);
        });
}

void TfmMain::PreviewClick() {
    // The name is taken at the click, so the title names the section that was read even if another
    // one is selected meanwhile.
    ReadSource([this, name = Q(ReadForm().Name)](const SourcePreview& preview) {
        PreviewDialog dialog(name, preview, this);
        dialogRunner_(dialog);
    });
}

void TfmMain::CheckClick() {
    if (tool_.Busy()) {
        return;
    }
    const SectionSettings settings = ReadForm();
    StartTool(EditorText("CheckBusy", "Checking the section..."));
    tool_.Start(
        this,
        [settings](const std::atomic<bool>&) {
            // The check works on a section of its own, built from the form, and not on the saved
            // section that a run uses.
            TSection section(settings);
            return CheckReportLines(CheckSection(section));
        },
        [this, name = Q(settings.Name)](const std::vector<std::string>& lines) {
            EnableTools();
            QStringList text;
            for (const std::string& line : lines) {
                text << Q(line);
            }
            // The panel shows the first line and the dialog all of them; value(0) gives an empty
            // text when there are no lines.
            SetStatusPanel(text.value(0));
            LinesDialog dialog(QStringLiteral("CheckDialog"),
                               EditorText("CheckTitle", "Check of %1").arg(name), text, this);
            dialogRunner_(dialog);
        });
}

void TfmMain::GenerateInsertClick() {
    ReadSource([this](const SourcePreview& preview) { InsertGenerated(preview); });
}

void TfmMain::InsertGenerated(const SourcePreview& preview) {
    const auto table =
        textQuestion_(this, EditorText("TableQuestion", "The target table:"), QString());
    // A cancelled question and a blank table name both end here, before the target statement is
    // touched.
    if (!table || table->trimmed().isEmpty()) {
        return;
    }
    const std::string name = S(table->trimmed());
    // Replaces the whole target statement in the form; the section itself changes when the form is
    // saved.
    ui_->MemoTarget->setPlainText(Q(InsertStatement(name, preview.Columns)));
    ui_->tsSQL->setCurrentWidget(ui_->MemoTarget->parentWidget());
    const SectionSettings settings = ReadForm();
    // Without a dialect for this target the INSERT is kept, and creating the table is not offered.
    const auto dialect = CreateTableDialect(settings.Target);
    if (!dialect) {
        return;
    }
    const std::string create = CreateTableStatement(name, preview.Columns, *dialect);
    // The user sees the full statement before anything is executed on the target.
    if (!question_(this, EditorText("CreateTableQuestion", "Create the table on the target? %1")
                             .arg(Q(create)))) {
        return;
    }
    StartTool(EditorText("CreateTableBusy", "Creating the table..."));
    // The settings and the statement are captured by value, because this function returns before
    // the work is done.
    tool_.Start(
        this,
        [settings, create](const std::atomic<bool>&) { return ExecuteOnTarget(settings, create); },
        [this, table = Q(name)](const std::string& error) {
            EnableTools();
            SetStatusPanel(error.empty()
                               ? EditorText("TableCreated", "The table %1 was created").arg(table)
                               : Q(error));
        });
}

// ---- Unsaved changes ----

namespace {

// What a side's field shows as its statement: the lines, or the section's own lines when the
// text is theirs (an empty text stands for no lines as well as for one empty line).
std::vector<std::string> ReadLines(const QPlainTextEdit* memo,
                                   const std::vector<std::string>& own) {
    QStringList text;
    for (const std::string& line : own) {
        text << Q(line);
    }
    // An empty memo over a section without lines gives back no lines. MemoLines alone would give
    // one empty line, and the untouched section would look changed.
    if (memo->toPlainText() == text.join(u'\n')) {
        return own;
    }
    return MemoLines(memo);
}

}  // namespace

// Starts from draft_, so values without a control of their own, such as the name, the credentials
// and the path hidden behind a UDL text, come through unchanged. It alters nothing, which lets the
// change tests call it at any time.
SectionSettings TfmMain::ReadForm() const {
    SectionSettings settings = draft_;
    for (const Side* side : {&source_, &target_}) {
        SideSettings& values = settings.*side->settings;
        // A kind the box names exactly counts even before the box is left.
        const QString shown = side->type->currentText();
        // A half-typed kind such as "Acc" is not in the list, so the accepted kind counts instead.
        values.Kind = S(side->type->findText(shown, Qt::MatchExactly) >= 0 ? shown : side->kind);
        (values.Kind == kUdl ? values.Udl : values.Path) = S(side->path->text());
        values.Sql = ReadLines(side->memo, values.Sql);
    }
    settings.AutoCommit = ui_->cbAutoCommit->isChecked();
    // The text is parsed only when it differs from the draft's number. "250" gives 250, while
    // "abc" or an empty field gives 1000.
    if (ui_->edAutoCommitRecs->text() != QString::number(draft_.AutoCommitRecs)) {
        bool number = false;
        const int recs = ui_->edAutoCommitRecs->text().trimmed().toInt(&number);
        settings.AutoCommitRecs = number ? recs : 1000;
    }
    settings.WatermarkSql = ReadLines(ui_->MemoWatermark, draft_.WatermarkSql);
    // One empty line counts as no statement at all here.
    if (settings.WatermarkSql == std::vector<std::string>{""}) {
        settings.WatermarkSql.clear();
    }
    settings.RejectFile = S(ui_->edRejectFile->text().trimmed());
    const QString maxErrors = ui_->edMaxErrors->text().trimmed();
    if (maxErrors != (draft_.MaxErrors < 0 ? QString() : QString::number(draft_.MaxErrors))) {
        bool number = false;
        const int limit = maxErrors.toInt(&number);
        // "0" is a valid limit, whereas an empty field, "x" and "-3" all give -1, no limit.
        settings.MaxErrors = number && limit >= 0 ? limit : -1;
    }
    return settings;
}

// Compares the form with the current section. Without one there is something to compare in insert
// mode alone, against the settings the insert began with.
bool TfmMain::FormChanged() const {
    if (const SectionSettings* current = CurrentSection()) {
        return !(ReadForm() == *current);
    }
    return boxMode_ == BoxMode::Insert && !(ReadForm() == insertStart_);
}

// Adds two things to the form's own changes: changes to the list that are not saved yet, and a new
// name typed in rename mode.
bool TfmMain::HasUnsavedChanges() const {
    return FormChanged() || session_.Edits.HasChanges() ||
           (boxMode_ == BoxMode::Rename && ui_->edSection->text() != Q(draft_.Name));
}

void TfmMain::ShowUnsavedMark() {
    const bool unsaved = HasUnsavedChanges();
    // Save is enabled here but not disabled again; when nothing is unsaved the button keeps its
    // state and only the title loses its mark.
    if (unsaved) {
        ui_->btnSave->setEnabled(true);
    }
    if (!baseTitle_.isEmpty()) {
        setWindowTitle(unsaved ? baseTitle_ + QStringLiteral(" *") : baseTitle_);
    }
}

// Returns true when the caller may go on: there was nothing unsaved, or it was saved or discarded.
// Scope::Fields looks at the form alone, for a change of section. Scope::Everything includes the
// edited list, for running, reloading and closing.
bool TfmMain::SettleUnsavedChanges(Scope scope) {
    if (scope == Scope::Fields ? !FormChanged() : !HasUnsavedChanges()) {
        return true;
    }
    const SectionSettings* current = CurrentSection();
    const QString name = boxMode_ == BoxMode::Insert
                             ? ui_->edSection->text()
                             : Q(current != nullptr ? current->Name : std::string());
    const QString question =
        scope == Scope::Fields || !session_.Edits.HasChanges()
            ? EditorText("UnsavedQuestion", "The section %1 has unsaved changes. Save them?")
                  .arg(Quoted(name))
            : EditorText("UnsavedListQuestion", "The sections have unsaved changes. Save them?");
    switch (unsavedQuestion_(this, question)) {
        case UnsavedAnswer::Save:
            BtSaveClick();
            // BtSaveClick reports its failures on the status panel and returns nothing, so success
            // is judged by whether unsaved changes remain.
            return !HasUnsavedChanges();
        case UnsavedAnswer::Discard:
            if (scope == Scope::Everything) {
                session_.Edits.Discard();
                // A section that was added since the last save may be gone with the discarded
                // edits, and its id with it.
                if (!CurrentPosition()) {
                    currentId_.reset();
                }
                FillSectionGrid();
            }
            boxMode_ = BoxMode::None;
            // The form is filled again from the list, which drops what was typed; without a
            // current section it is emptied.
            if (const SectionSettings* shown = CurrentSection()) {
                ShowSettings(*shown);
            } else {
                ClearForm();
            }
            return true;
        case UnsavedAnswer::Cancel:
            break;
    }
    return false;
}

void TfmMain::ClearForm() {
    ClearPathFields();
    ui_->cbAutoCommit->setChecked(false);
    // The same number that ReadForm falls back to when the field holds none.
    ui_->edAutoCommitRecs->setText(QStringLiteral("1000"));
    ui_->MemoSource->clear();
    ui_->MemoTarget->clear();
    ui_->MemoWatermark->clear();
    ui_->edRejectFile->clear();
    ui_->edMaxErrors->clear();
    for (Side* side : {&source_, &target_}) {
        side->kind.clear();
        side->type->setEditText(QString());
    }
    ui_->edPasswordADO->clear();
    ui_->edUserIB->clear();
    ui_->edPasswordIB->clear();
    ui_->edLcCtypeIB->clear();
    // Emptied as well, so that the name and the credentials of the section shown before cannot
    // reach the next one through ReadForm.
    draft_ = {};
}

// ---- Layout kept between runs ----

void TfmMain::RestoreLayout() {
    QSettings settings = LayoutSettings();
    // On a first start the stored values are missing and give empty arrays, which the restore
    // calls refuse, so the default layout stays.
    restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
    ui_->Splitter1->restoreState(settings.value(QStringLiteral("splitter")).toByteArray());
}

// Called from closeEvent once the close is settled; a window destroyed without being closed keeps
// the layout stored earlier.
void TfmMain::SaveLayout() const {
    QSettings settings = LayoutSettings();
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("splitter"), ui_->Splitter1->saveState());
}

}  // namespace quorvane
