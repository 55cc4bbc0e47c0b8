/*
 * Shows the session's sections in a grid and a combo box, puts the current one on a form, and
 * edits, saves, runs and stops it. The grid holds names alone, so a row leads to its section by a
 * name lookup, and currentSection_ is the one the form belongs to. savedForm_ keeps the form as
 * last loaded or saved; switching, adding, refreshing and closing pass through
 * SettleUnsavedChanges, which compares the form with it. User names and passwords travel beside
 * the form in edited_. Stopping and closing wait in a nested event loop that RunEnded wakes, so
 * handlers can run while an earlier one still waits.
 */
#include "editor/TfmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "batch/BatchSummary.h"
#include "batch/ImageList.h"
#include "config/SectionWriter.h"
#include "dialogs/FallbackFont.h"
#include "dialogs/FileFilter.h"
#include "dialogs/QtText.h"
#include "dialogs/TFormUdl.h"
#include "editor/EditorText.h"
#include "editor/SqlHighlighter.h"
#include "engine/DatabaseKind.h"
#include "engine/ElapsedText.h"
#include "engine/Section.h"
#include "i18n/MessageTable.h"
#include "i18n/TranslateForm.h"
#include "i18n/TranslateProperty.h"
#include "log/Log.h"
#include "resources/Resources.h"
#include "session/Session.h"
#include "ui_TfmMain.h"

namespace quorvane {

namespace {

// ConfirmStopped compares the status panel with this exact text, so both places must use the
// constant.
const char* const kStopRequested = "Выполняется остановка...";
const char* const kStopConfirmed = "Запрос остановлен!!!";

// Where the window keeps its size, position and splitter positions between runs.
const char* const kSettingsOrganization = "quorvane";
const char* const kSettingsName = "editor";

// The pictures of imlIniEdit: 0 to 4 on, 5 to 9 off (add, rename, delete, up, down).
constexpr int kOffPicture = 5;
// A picture's off form lies kOffPicture further on: up is 3 and its off form 3 + 5 = 8.
constexpr int kAddPicture = 0;
constexpr int kRenamePicture = 1;
constexpr int kDeletePicture = 2;
constexpr int kUpPicture = 3;
constexpr int kDownPicture = 4;

constexpr int kMemoPixelSize = 16;
// ChangeFont tests the size before it steps: from 10 points a step of -2 gives 8, and at 8 the
// next one is refused.
constexpr int kMinFontPoints = 8;
constexpr int kMaxFontPoints = 26;
// The ticks read the observer and stop their own timers once nothing runs, so this short interval
// costs nothing between runs.
constexpr int kElapsedTickMs = 10;
// The live row count changes often; read at this pace it stays readable.
constexpr int kProgressTickMs = 250;
// The button states can be this much out of date, which is why the grid commands call
// UpdateActions themselves before they trust a flag.
constexpr int kActionUpdateMs = 200;

QString Quoted(const QString& text) {
    return u'"' + text + u'"';
}

// Shown by the save, start and grid delete commands when there is no section to act on.
QString NoCurrentSection() {
    return EditorText("NoCurrentSection", "Нет текущей секции: выберите секцию в списке");
}

// Both ways of deleting a section, by the grid and by the box's button, refuse with this text
// while the section runs.
QString SectionIsRunning(const QString& name) {
    return EditorText("SectionIsRunning", "Секция %1 выполняется: удалить её нельзя")
        .arg(Quoted(name));
}

// The confirmation asked before a section is deleted, by the box's button or in the grid.
QString DeleteQuestion(const QString& name) {
    return EditorText("DeleteQuestion", "Вы точно хотите удалить %1 секцию?").arg(name);
}

// Splitting keeps empty parts: "a\nb\n" gives three lines, the last one empty, and an empty memo
// gives one empty line, not an empty list.
std::vector<std::string> MemoLines(const QPlainTextEdit* memo) {
    std::vector<std::string> lines;
    const QStringList text = memo->toPlainText().split(u'\n');
    for (const QString& line : text) {
        lines.push_back(S(line));
    }
    return lines;
}

// The reverse of MemoLines: the lines are joined without a final line break, so what was read from
// a memo goes back unchanged. setPlainText raises textChanged, which enables Save and refreshes
// the unsaved mark, and it drops the memo's undo history.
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
    // The order of the list carries meaning: the first button is the default for Enter, the last
    // is what Esc or closing the box counts as. With Save, Discard, Cancel a closed box therefore
    // returns Cancel. The list must not be empty, as both ends are dereferenced.
    box.setDefaultButton(buttons.begin()->first);
    box.setEscapeButton(std::prev(buttons.end())->first);
    box.exec();
    return box.standardButton(box.clickedButton());
}

// The default for question_. Closing the box counts as No, the last button in the list, so a
// deletion needs an explicit Yes.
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
        // Cancel and a closed box both end here, so the answer that changes nothing is the
        // fallback.
        default:
            return TfmMain::UnsavedAnswer::Cancel;
    }
}

// QSettings cannot be copied or moved; returning it by value works because the object is built
// directly in the caller's variable. Keep this a single return of a temporary.
QSettings LayoutSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QString::fromLatin1(kSettingsOrganization),
                     QString::fromLatin1(kSettingsName));
}

// value(0) yields an empty string when the list is empty, so a cancelled dialog and one without a
// selection look the same to Browse, which then leaves the path alone.
QString RunFileDialog(QFileDialog& dialog) {
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

}  // namespace

// Questions, dialogs and the opening of URLs go through stored callables, and these are their
// defaults. The methods below call the callables and do not run a message box or dialog
// themselves.
TfmMain::TfmMain(Session& session, QWidget* parent)
    : QMainWindow(parent),
      session_(session),
      ui_(std::make_unique<Ui::TfmMain>()),
      question_(AskYesNo),
      fileChooser_(RunFileDialog),
      dialogRunner_([](QDialog& dialog) { return dialog.exec(); }),
      unsavedQuestion_(AskSaveDiscardCancel),
      urlOpener_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
    // Comes before SetUpControls, which loads the pictures under ":/editor/".
    InitResources();
    ui_->setupUi(this);
    SetUpControls();
    SetUpShortcuts();
    // Connected before FormCreate fills the controls, so the filling already raises the handlers;
    // FormCreate allows for this by blocking the combo box and disabling Save again at its end.
    ConnectSignals();
    session_.SetObserver(&observer_);
    FormCreate();
    // Taken after FormCreate has translated the form. Until it is set ShowUnsavedMark leaves the
    // title alone, so the signals raised while the form was filled cannot add a star. RememberForm
    // then takes the first snapshot to compare with.
    baseTitle_ = windowTitle();
    RememberForm();
    RestoreLayout();
}

TfmMain::~TfmMain() {
    // A window destroyed without being closed still ends its runs before its observer goes.
    observer_.Detach();
    // Stop has to come before join: joining runs that were not told to stop would block the
    // destructor until they finished by themselves. After a normal close closeEvent has already
    // gone through both steps.
    session_.Runs.StopAll();
    session_.Runs.JoinAll();
    session_.SetObserver(nullptr);
}

// Runs before ConnectSignals, so the initial cell, texts and types set here reach none of the
// window's slots.
void TfmMain::SetUpControls() {
    // Set first because the bold button font further down is derived from font().
    setFont(DialogFont());
    const QFont fixed = MonospaceFont(kMemoPixelSize);
    for (QPlainTextEdit* memo : {ui_->MemoSource, ui_->MemoTarget}) {
        memo->setFont(fixed);
        // No pointer is kept: a syntax highlighter built on a document is the document's child and
        // is deleted with it.
        new SqlHighlighter(memo->document());
    }
    for (QLineEdit* path : {ui_->edPathInt, ui_->edPathExt}) {
        path->setFont(MonospaceFont(13));
        // eventFilter turns a double click in a path field into a click on its browse button.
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

    // The order must match the picture constants: five on pictures as add, rename, delete, up,
    // down, then the off pictures in the same order.
    imlIniEdit_ = new ImageList(
        {":/editor/edit-add.png", ":/editor/edit-rename.png", ":/editor/edit-delete.png",
         ":/editor/edit-up.png", ":/editor/edit-down.png", ":/editor/edit-add-off.png",
         ":/editor/edit-rename-off.png", ":/editor/edit-delete-off.png", ":/editor/edit-up-off.png",
         ":/editor/edit-down-off.png"},
        this);
    imlIniEdit_->setObjectName(QStringLiteral("imlIniEdit"));
    ui_->btnAddSection->setIcon(imlIniEdit_->Image(kAddPicture));
    ui_->btnDeleteSection->setIcon(imlIniEdit_->Image(kDeletePicture));
    // Starts with the off picture, since the first row is current and cannot move up.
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
    // ShowStopButton shows it again while the current section runs.
    ui_->btnStop->hide();
    ui_->btnStop->setEnabled(false);
    // These two credential boxes take turns with GrBTypeDB: TypeChosen shows one of them in its
    // place, and their OK buttons bring it back.
    ui_->GrBoxIB->hide();
    ui_->GrBoxADO->hide();

    // The section-name box lies beneath the section panel, which covers it.
    ui_->GroupBox1->lower();
    ui_->tsSQL->setCornerWidget(ui_->pnlFontChange, Qt::TopRightCorner);
    ui_->Splitter1->setSizes({133, width() - 133});
    // When the window is resized the left pane keeps its width and the right one takes up the
    // difference.
    ui_->Splitter1->setStretchFactor(0, 0);
    ui_->Splitter1->setStretchFactor(1, 1);

    QTableWidget* grid = ui_->sgdSections;
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->installEventFilter(this);
    // The count includes the heading row, so 2 means one row for a name.
    SetRowCount(2);
    {
        const QSignalBlocker block(grid);
        grid->setCurrentCell(0, 0);
    }

    // A Side joins the controls of one end with pointers to the matching members, so the same
    // method serves both: section.*side.typeName is SourceType here and TargetType in target_. The
    // order must follow the fields of Side. The path and UDL members have the same type, so
    // swapping them would still compile and store each value under the other.
    source_ = {true,
               ui_->edPathInt,
               ui_->lbSourcePath,
               ui_->CBInternalType,
               &TSection::SourcePath,
               &TSection::SourceUdl,
               &TSection::SourceType,
               &TSection::SourceUser,
               &TSection::SourcePassword,
               &TSection::SourceLcCtype,
               &TSection::SourceSQL,
               &Credentials::SourceUser,
               &Credentials::SourcePassword};
    target_ = {false,
               ui_->edPathExt,
               ui_->lbTargetPath,
               ui_->cbExtType,
               &TSection::TargetPath,
               &TSection::TargetUdl,
               &TSection::TargetType,
               &TSection::TargetUser,
               &TSection::TargetPassword,
               &TSection::TargetLcCtype,
               &TSection::TargetSQL,
               &Credentials::TargetUser,
               &Credentials::TargetPassword};
    for (QComboBox* type : {ui_->CBInternalType, ui_->cbExtType}) {
        // Index -1 selects no entry and the cleared text shows none, so a type appears only once a
        // section is shown or the user picks one.
        type->setCurrentIndex(-1);
        type->setEditText(QString());
    }

    // Created idle: FormCreate starts this timer, StartElapsedDisplay the other two.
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
        // The shortcut does not pass through the button, so its state is checked here; otherwise
        // F5 would start a run while the rename or insert mode has the button disabled.
        if (ui_->btnStart->isEnabled()) {
            BtStartClick();
        }
    });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
}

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
    // The tool buttons trigger the actions instead of calling the methods, so a click and any
    // other use of an action take the same path.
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
    connect(grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) {
                // The widget counts rows from 0, this class from 1 with the heading as row 0.
                // Without a previous cell the widget passes -1, which becomes 0 and so differs
                // from any real row.
                CurrentCellChanged(row + 1, previousRow + 1);
            });
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (!editing_) {
            // The old name has to be recorded before the editor opens, since cancelling restores
            // it from there.
            BeginNameEdit();
            OpenNameEditor();
        }
    });
    connect(grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // Enter closes the editor with SubmitModelCache after the delegate has written the
                // text to the cell. Esc, Tab and a loss of focus come with other hints and count
                // as cancelling, although Tab and the focus loss have written the text too;
                // CancelNameEdit puts the old name back.
                NameEditorClosed(hint == QAbstractItemDelegate::SubmitModelCache);
            });

    for (const Side* side : {&source_, &target_}) {
        // textActivated and textEdited come from the user alone, so showing a section, which sets
        // the type by code, opens neither the UDL dialog nor a credential box. currentTextChanged,
        // used for the unsaved mark further down, fires in both cases. The captured pointer stays
        // valid because source_ and target_ are members.
        connect(side->type, &QComboBox::textActivated, this,
                [this, side](const QString& text) { TypeChosen(*side, text); });
        connect(side->type->lineEdit(), &QLineEdit::textEdited, this,
                [this, side](const QString& text) { TypeChosen(*side, text); });
        // textChanged fires for texts set by code as well, so loading a section also enables Save.
        connect(side->path, &QLineEdit::textChanged, this, [this] {
            ui_->btnSave->setEnabled(true);
            ShowUnsavedMark();
        });
        connect(side->type, &QComboBox::currentTextChanged, this, &TfmMain::ShowUnsavedMark);
    }
    connect(ui_->cbAutoCommit, &QAbstractButton::toggled, this, &TfmMain::ShowUnsavedMark);
    connect(ui_->edAutoCommitRecs, &QLineEdit::textChanged, this, &TfmMain::ShowUnsavedMark);
    connect(ui_->BtBrowse1, &QToolButton::clicked, this,
            [this] { Browse(source_, QStringLiteral("OpenDialogInternal")); });
    connect(ui_->BtBrowse2, &QToolButton::clicked, this,
            [this] { Browse(target_, QStringLiteral("OpenDialogExt")); });
    connect(ui_->btIBOk, &QPushButton::clicked, this, &TfmMain::BtIBOkClick);
    connect(ui_->btOkADO, &QPushButton::clicked, this, &TfmMain::BtOkADOClick);
    for (QPlainTextEdit* memo : {ui_->MemoSource, ui_->MemoTarget}) {
        connect(memo, &QPlainTextEdit::textChanged, this, [this] {
            ui_->btnSave->setEnabled(true);
            ShowUnsavedMark();
        });
    }
    connect(actionUpdates_, &QTimer::timeout, this, &TfmMain::UpdateActions);
    connect(elapsedDisplay_, &QTimer::timeout, this, &TfmMain::ElapsedTick);
    connect(progressDisplay_, &QTimer::timeout, this, &TfmMain::ProgressTick);
    connect(detailsButton_, &QToolButton::clicked, this, &TfmMain::ShowFailureDetails);
}

// Fills the window for the first time. When the sections cannot be loaded or there are none, it
// reports that and returns with no current section; the commands check for this.
void TfmMain::FormCreate() {
    firstShow_ = true;
    TranslateForm(this, QString());
    ui_->sgdSections->setHorizontalHeaderItem(
        0, new QTableWidgetItem(EditorText("Sections", "Sections")));
    ui_->btnSave->setEnabled(false);
    QApplication::setWindowIcon(ApplicationIcon(QStringLiteral("STOP")));
    actionUpdates_->start();
    if (!LoadSections()) {
        ReportError(MessageTable[4]);
        return;
    }
    const TSectionList& sections = session_.SectionList;
    if (sections.empty()) {
        ui_->CBSection->hide();
        ui_->edSection->show();
        ReportError(MessageTable[5]);
        return;
    }
    try {
        FillSectionGrid();
        // Adding the first item to an empty combo box makes it current and raises
        // currentTextChanged. Blocked, this cannot run CBSectionChange while the form is half
        // filled.
        const QSignalBlocker blockBox(ui_->CBSection);
        for (const auto& section : sections) {
            ui_->CBSection->addItem(Q(section->Name));
        }
        currentSection_ = sections.front();
        ui_->edSection->setText(Q(currentSection_->Name));
        ui_->edPathInt->setText(Q(currentSection_->SourcePath));
        ui_->edPathExt->setText(Q(currentSection_->TargetPath));
        ui_->cbAutoCommit->setChecked(currentSection_->AutoCommit);
        ui_->edAutoCommitRecs->setText(QString::number(currentSection_->AutoCommitRecs));
        ui_->CBSection->setEditText(Q(currentSection_->Name));
        ui_->CBSection->setCurrentIndex(0);
        // For a UDL section this replaces the path set above with the UDL text.
        ShowSideOf(source_, *currentSection_);
        ShowSideOf(target_, *currentSection_);
        SetMemoLines(ui_->MemoSource, currentSection_->SourceSQL);
        SetMemoLines(ui_->MemoTarget, currentSection_->TargetSQL);
        // The credentials have no field on the main form, so their copy here is what ReadForm
        // compares and StoreSide saves.
        edited_ = {currentSection_->SourceUser, currentSection_->SourcePassword,
                   currentSection_->TargetUser, currentSection_->TargetPassword};
        canAddSection_ = true;
        canDeleteSection_ = canMoveUp_ = canMoveDown_ = false;
        // The path and memo assignments above enabled Save through their change signals; a form
        // just loaded has nothing to save.
        ui_->btnSave->setEnabled(false);
    } catch (const std::exception&) {
        ReportError("Exception  при заполнении полей редактора;");
    }
}

// True only when sections were loaded. A freshly written template counts as not loaded, as a
// failure does, and an exception is logged and becomes false.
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

// The same line goes to the log and to the status bar. Setting the status also drops the details
// of an earlier failure.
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
    // The larger value wins: with a frame of 2 and buttons 45 wide it is 6 * 2 + 3 * 45 = 147,
    // while with buttons 30 wide the sum is 102 and 133 stays.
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

// isHidden tells whether the panel itself was hidden; isVisible would also be false while the
// whole window is not shown.
QString TfmMain::ProgressText() const {
    return progressPanel_->isHidden() ? QString() : progressPanel_->text();
}

void TfmMain::ShowIcon(AppIcon icon) {
    const char* name = icon == AppIcon::Process ? "PROCESS"
                       : icon == AppIcon::Error ? "ERROR"
                                                : "STOP";
    QApplication::setWindowIcon(ApplicationIcon(QString::fromLatin1(name)));
    // An icon cannot be asked for its name, so the name is kept as a property that can be read
    // back.
    setProperty("iconName", QString::fromLatin1(name));
}

void TfmMain::SetStatusPanel(const QString& text) {
    statusPanel_->setText(text);
    // The details belong to the failure's text.
    failure_.reset();
    detailsButton_->hide();
}

// Replaces only the request text. If an error or another message has been written since, it stays.
void TfmMain::ConfirmStopped() {
    if (statusPanel_->text() == QString::fromUtf8(kStopRequested)) {
        SetStatusPanel(QString::fromUtf8(kStopConfirmed));
    }
}

// Safe to call while the timers already run: they are not restarted. The two direct ticks show
// values at once instead of after the first interval, and they stop the timers again if the
// observer reports nothing running.
void TfmMain::StartElapsedDisplay() {
    for (QTimer* display : {elapsedDisplay_, progressDisplay_}) {
        if (!display->isActive()) {
            display->start();
        }
    }
    ElapsedTick();
    ProgressTick();
}

// Refreshes the stop button and wakes the innermost wait, whose loop in WaitForRuns then tests its
// condition again. A wake-up does not by itself mean that the awaited run is over.
void TfmMain::RunEnded() {
    ShowStopButton();
    if (runWait_ != nullptr) {
        runWait_->quit();
    }
}

// Must follow the status text of the failure, because SetStatusPanel drops the stored failure and
// hides the button whenever a new text is set.
void TfmMain::ShowFailure(const RunFailure& failure) {
    failure_ = failure;
    detailsButton_->show();
}

void TfmMain::ShowFailureDetails() {
    if (!failure_) {
        return;
    }
    FailureDetails details(*failure_, urlOpener_, this);
    dialogRunner_(details);
}

// Follows the current section, not the runs as a whole: with section A running and B selected the
// button is hidden. It therefore has to be called when the selection changes as well as when a run
// starts or ends.
void TfmMain::ShowStopButton() {
    const bool running = currentSection_ && session_.Runs.IsRunning(*currentSection_);
    ui_->btnStop->setVisible(running);
    ui_->btnStop->setEnabled(running);
}

void TfmMain::ElapsedTick() {
    bool anyRunning = false;
    // The text is set before the timer may stop, so the last reading stays on display after the
    // run. Without a reading the old text is kept.
    if (const auto text = observer_.ElapsedText(anyRunning)) {
        timePanel_->setText(Q(*text));
    }
    if (!anyRunning) {
        elapsedDisplay_->stop();
    }
}

void TfmMain::ProgressTick() {
    const auto progress = observer_.LatestProgress();
    if (!progress) {
        progressDisplay_->stop();
        progressPanel_->hide();
        return;
    }
    // Adding 0.5 before the cast, which cuts off the fraction, rounds the rate to the nearest
    // whole number: 12.4 becomes 12 and 12.5 becomes 13.
    const double rate = RowsPerSecond(progress->Rows, progress->Seconds);
    progressPanel_->setText(EditorText("Progress", "Записей: %1, %2 в секунду")
                                .arg(progress->Rows)
                                .arg(static_cast<long long>(rate + 0.5)));
    progressPanel_->show();
}

// ---- The grid ----

int TfmMain::RowCount() const {
    // Rows count from 1 and the heading is included as row 0: three names give RowCount() 4, and
    // the last name is in row RowCount() - 1 = 3. Cell, SetCell and SetCurrentRow subtract 1 to
    // reach the widget's row; direct widget calls have to do so themselves.
    return ui_->sgdSections->rowCount() + 1;
}

// Without a current cell the widget returns -1, which is raised to 0, so the result is then 1 and
// never the heading.
int TfmMain::CurrentRow() const {
    return std::max(ui_->sgdSections->currentRow(), 0) + 1;
}

// Unless the grid's signals are blocked, a change of row runs CurrentCellChanged, which may ask
// about unsaved changes and loads the section of the new row.
void TfmMain::SetCurrentRow(int row) {
    ui_->sgdSections->setCurrentCell(row - 1, 0);
}

QString TfmMain::Cell(int row) const {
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

// At least one name row remains, even for a count of 1. The missing items are created at once
// because OpenNameEditor hands the row's item to the editor.
void TfmMain::SetRowCount(int rows) {
    QTableWidget* grid = ui_->sgdSections;
    grid->setRowCount(std::max(rows - 1, 1));
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (grid->item(row, 0) == nullptr) {
            grid->setItem(row, 0, new QTableWidgetItem());
        }
    }
}

// The name is the sole link between a grid row and its section. The comparison is exact, and with
// equal names the first in the list is returned; no match gives null.
std::shared_ptr<TSection> TfmMain::FindSection(const QString& name) const {
    const std::string wanted = S(name);
    for (const auto& section : session_.SectionList) {
        if (section->Name == wanted) {
            return section;
        }
    }
    return nullptr;
}

// Signals are blocked throughout, so filling the grid loads nothing onto the form; the caller
// shows the section afterwards. An empty list leaves one blank row.
void TfmMain::FillSectionGrid() {
    const TSectionList& sections = session_.SectionList;
    const QSignalBlocker block(ui_->sgdSections);
    SetRowCount(static_cast<int>(sections.size()) + 1);
    for (int row = 1; row < RowCount(); ++row) {
        const size_t index = static_cast<size_t>(row - 1);
        SetCell(row, index < sections.size() ? Q(sections[index]->Name) : QString());
    }
    if (ui_->sgdSections->currentRow() < 0) {
        ui_->sgdSections->setCurrentCell(0, 0);
    }
}

void TfmMain::CurrentCellChanged(int row, int previousRow) {
    if (editing_) {
        // The selection has already moved, so true keeps CancelNameEdit from moving it back or
        // reloading the form.
        CancelNameEdit(true);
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

// One field serves for both the path and the UDL text, and the section's type decides which of
// them it shows. StoreSide applies the same rule when saving.
void TfmMain::ShowSideOf(const Side& side, const TSection& section) {
    const bool udl = section.*side.typeName == kUdl;
    ShowPathLabel(side, udl, false);
    side.path->setText(Q(udl ? section.*side.udl : section.*side.sectionPath));
    side.type->setEditText(Q(section.*side.typeName));
}

// The lookup goes by the name in the row. For a blank row or an unknown name there is no current
// section, and outside the insert mode RememberForm then drops the snapshot, so nothing on the
// form counts as unsaved.
void TfmMain::ShowSectionAt(int row) {
    currentSection_ = FindSection(Cell(row));
    ShowStopButton();
    if (!currentSection_) {
        RememberForm();
        return;
    }
    ShowSectionFields(*currentSection_);
}

void TfmMain::ShowSectionFields(const TSection& section) {
    ui_->cbAutoCommit->setChecked(section.AutoCommit);
    ui_->edAutoCommitRecs->setText(QString::number(section.AutoCommitRecs));
    ShowSideOf(source_, section);
    ShowSideOf(target_, section);
    SetMemoLines(ui_->MemoSource, section.SourceSQL);
    SetMemoLines(ui_->MemoTarget, section.TargetSQL);
    // Has to be set before RememberForm, since the snapshot includes the credentials. RememberForm
    // comes last because the assignments above compare the half-filled form with the old snapshot
    // and may set the mark.
    edited_ = {section.SourceUser, section.SourcePassword, section.TargetUser,
               section.TargetPassword};
    RememberForm();
}

void TfmMain::CBSectionChange() {
    if (session_.SectionList.empty()) {
        ReportError(MessageTable[5]);
        return;
    }
    if (!SettleUnsavedChanges()) {
        if (currentSection_) {
            // Puts the old name back without raising this handler again.
            const QSignalBlocker block(ui_->CBSection);
            ui_->CBSection->setCurrentText(Q(currentSection_->Name));
        }
        return;
    }
    try {
        const std::string wanted = S(ui_->CBSection->currentText());
        for (const auto& section : session_.SectionList) {
            currentSection_ = section;
            if (section->Name == wanted) {
                break;
            }
        }
        const TSection& section = *currentSection_;
        ui_->edPathInt->setText(Q(section.SourcePath));
        ui_->edPathExt->setText(Q(section.TargetPath));
        ShowSectionBox();
        ShowSectionFields(section);
    } catch (const std::exception&) {
        // A failure here leaves the field area as far as it got, without a message.
    }
}

void TfmMain::ChangeFont(int step) {
    QFont font = ui_->MemoSource->font();
    // A font sized in pixels reports a point size of -1, so the size really in use is read from
    // QFontInfo.
    const int points = QFontInfo(font).pointSize();
    if ((step < 0 && points <= kMinFontPoints) || (step > 0 && points >= kMaxFontPoints)) {
        return;
    }
    font.setPointSize(points + step);
    ui_->MemoSource->setFont(font);
    ui_->MemoTarget->setFont(font);
    QFont gridFont = ui_->sgdSections->font();
    gridFont.setPointSize(points + step);
    ui_->sgdSections->setFont(gridFont);
    // The row height follows the new size: going from 12 to 14 points gives rows of 14 + 12 = 26
    // pixels.
    ui_->sgdSections->verticalHeader()->setDefaultSectionSize(points + step + 12);
}

// ---- Types, credentials and browsing ----

void TfmMain::TypeChosen(const Side& side, const QString& text) {
    ui_->btnSave->setEnabled(true);
    // The credential boxes are shared by both sides, so their OK handlers learn from this pointer
    // which side they write to.
    boxSide_ = &side;
    const QString boxTitle =
        side.source ? EditorText("SourceBox", "Source %1") : EditorText("TargetBox", "Target %1");
    if (text == QLatin1String(kUdl)) {
        TFormUdl dialog(this);
        if (currentSection_) {
            dialog.ConnectionText = Q(currentSection_.get()->*side.udl);
            // Text containing ".udl" opens the dialog in its file mode; anything else, an empty
            // text included, is treated as a connection string.
            if (dialog.ConnectionText.contains(QStringLiteral(".udl"))) {
                dialog.RBUDLFileClick();
            } else {
                dialog.RBUDLStringClick();
            }
        }
        if (dialogRunner_(dialog) == QDialog::Accepted) {
            if (currentSection_) {
                // Goes into the section in memory at once and not at Save; the path field below is
                // set to the same text, so the two agree.
                currentSection_.get()->*side.udl = S(dialog.ConnectionText);
            }
            side.path->setText(dialog.ConnectionText);
        }
        // The type box already says UDL, so the label follows even when the dialog was cancelled.
        ShowPathLabel(side, true, true);
        return;
    }
    ShowPathLabel(side, false, true);
    const QString password = currentSection_ ? Q(currentSection_.get()->*side.password) : QString();
    if (text == QLatin1String(kInterBase)) {
        ui_->edPasswordIB->setText(password);
        ui_->edUserIB->setText(currentSection_ ? Q(currentSection_.get()->*side.user) : QString());
        ui_->GrBoxIB->setTitle(boxTitle.arg(QLatin1String(kInterBase)));
        ui_->GrBoxIB->show();
        ui_->GrBTypeDB->hide();
        ui_->GrBoxADO->hide();
        ui_->edUserIB->setFocus();
        return;
    }
    ui_->edPasswordADO->setText(password);
    ui_->GrBoxADO->setTitle(boxTitle.arg(text));
    ui_->GrBoxADO->show();
    ui_->GrBTypeDB->hide();
    ui_->GrBoxIB->hide();
    ui_->edPasswordADO->setFocus();
}

// Writes the values to the section and to edited_. The copy in edited_ matters for saving:
// StoreSide reads it, and ReadForm includes it, so a changed password alone already marks the form
// as unsaved.
void TfmMain::BtIBOkClick() {
    const Side& side = boxSide_ != nullptr ? *boxSide_ : source_;
    const std::string user = S(ui_->edUserIB->text());
    const std::string password = S(ui_->edPasswordIB->text());
    if (currentSection_) {
        currentSection_.get()->*side.user = user;
        currentSection_.get()->*side.password = password;
    }
    edited_.*side.editedUser = user;
    edited_.*side.editedPassword = password;
    ui_->GrBTypeDB->show();
    ui_->GrBoxIB->hide();
    ui_->GrBoxADO->hide();
    ShowUnsavedMark();
}

void TfmMain::BtOkADOClick() {
    const Side& side = boxSide_ != nullptr ? *boxSide_ : source_;
    const std::string password = S(ui_->edPasswordADO->text());
    if (currentSection_) {
        currentSection_.get()->*side.password = password;
    }
    // The user name is cleared along with this, since this box has no field for one and a name
    // left from an earlier InterBase choice must not remain. StoreSide does the same for the
    // section.
    edited_.*side.editedPassword = password;
    (edited_.*side.editedUser).clear();
    ui_->GrBTypeDB->show();
    ui_->GrBoxADO->hide();
    ui_->GrBoxIB->hide();
    ShowUnsavedMark();
}

void TfmMain::Browse(const Side& side, const QString& dialogName) {
    QFileDialog dialog(this);
    dialog.setObjectName(dialogName);
    // Sets the dialog up for the chosen type before it is shown. The file mode read afterwards
    // tells whether a directory was picked, which is taken as it is, or a file, whose name goes
    // through PathForChosenFile.
    PrepareForKind(dialog, side.type->currentText(), side.path->text(), side.source);
    const QString chosen = fileChooser_(dialog);
    if (chosen.isEmpty()) {
        return;
    }
    side.path->setText(dialog.fileMode() == QFileDialog::Directory ? chosen
                                                                   : PathForChosenFile(chosen));
}

bool TfmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->sgdSections) {
        if (event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            GridKeyReleased(key->key(), key->modifiers());
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                GridEnter();
                // Enter is consumed so that the table does not handle it a second time. The other
                // grid commands act on the release of a key, which is still passed on to the
                // table.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && editing_ &&
                   !ui_->sgdSections->isAncestorOf(QApplication::focusWidget())) {
            // The grid lost the focus to another control, not to its own name editor.
            CancelNameEdit(false);
        }
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == ui_->edPathInt) {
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
    button->setIcon(imlIniEdit_->Image(on ? onIndex : onIndex + kOffPicture));
}

// Add needs a name in the last row, so a second blank row cannot be appended, and add and delete
// are off during a name edit. With three names RowCount() is 4: on row 3 up is allowed, but down
// is not, as 3 < 3 fails. This runs several times a second, so a picture is replaced only when its
// state changes.
TfmMain::ActionStates TfmMain::UpdateActions() {
    const bool add = !Cell(RowCount() - 1).isEmpty() && !editing_;
    const bool remove = !Cell(CurrentRow()).isEmpty() && !editing_;
    const bool up = CurrentRow() > 1;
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

void TfmMain::GridKeyReleased(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::ControlModifier) {
        switch (key) {
            case Qt::Key_Up:
                ActMoveSectionExecute(-1);
                break;
            case Qt::Key_Down:
                ActMoveSectionExecute(1);
                break;
            case Qt::Key_D:
                ActDeleteSectionExecute();
                break;
            case Qt::Key_R:
                RefreshSections();
                break;
            default:
                break;
        }
        // With Ctrl held the plain keys are not considered, so Ctrl+Delete does not delete a
        // section.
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
    // The flag is tested first, so a command that is not allowed does not ask about unsaved
    // changes.
    if (!canAddSection_ || !SettleUnsavedChanges()) {
        return;
    }
    // The new section starts from an empty form, not from the one shown before.
    ClearForm();
    // With no current section RememberForm drops the snapshot outside the insert mode. The move to
    // the new row below, which runs CurrentCellChanged, then finds nothing unsaved and asks
    // nothing.
    currentSection_.reset();
    RememberForm();
    SetRowCount(RowCount() + 1);
    SetCurrentRow(RowCount() - 1);
    SetCell(CurrentRow(), QString());
    // Has to follow the change of row, because CurrentCellChanged cancels an edit that is already
    // open.
    BeginNameEdit();
    OpenNameEditor();
}

// An empty nameBeforeEdit_ marks a new section; CommitNameEdit and CancelNameEdit tell adding from
// renaming by it. The row is kept because the selection may have moved by the time the edit is
// cancelled.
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
    if (Cell(CurrentRow()).isEmpty()) {
        return;
    }
    if (!editing_) {
        BeginNameEdit();
        OpenNameEditor();
    }
}

// Runs whenever the cell editor closes. CancelNameEdit clears editing_ before it hides the editor,
// so a close that it causes itself ends at the first test.
void TfmMain::NameEditorClosed(bool submitted) {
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
            // The reopening waits for the next pass of the event loop, since the old editor is
            // still closing at this point. The edit may have been cancelled in the meantime, hence
            // the second test.
            if (editing_) {
                OpenNameEditor();
            }
        });
        return;
    }
    CommitNameEdit();
}

// Without an earlier name the session gets a new section, which ShowSectionAt then finds by the
// name in the row and makes current. Otherwise the existing section is renamed, and an unchanged
// name does nothing.
void TfmMain::CommitNameEdit() {
    const QString name = Cell(CurrentRow());
    if (nameBeforeEdit_.isEmpty()) {
        try {
            session_.AddSection(S(name));
            editing_ = false;
            ShowSectionAt(CurrentRow());
        } catch (const std::exception& error) {
            ReportError(error.what());
        }
    } else if (nameBeforeEdit_ != name) {
        RenameSection(nameBeforeEdit_, name);
    }
    editing_ = false;
    UpdateActions();
}

// Puts the grid back as it was before BeginNameEdit: a renamed row gets its old name, a row added
// for a new section goes. fromSelection is true when the user has already moved to another row,
// which then stays selected.
void TfmMain::CancelNameEdit(bool fromSelection) {
    editing_ = false;
    QTableWidget* grid = ui_->sgdSections;
    if (QWidget* editor = grid->indexWidget(grid->currentIndex())) {
        editor->hide();
    }
    // Removing a row or moving the selection would raise CurrentCellChanged in the middle of the
    // clean-up.
    const QSignalBlocker block(grid);
    if (!nameBeforeEdit_.isEmpty()) {
        SetCell(editRow_, nameBeforeEdit_);
        if (!fromSelection) {
            SetCurrentRow(editRow_);
        }
    } else {
        // With two names and a new row RowCount() is 4 and editRow_ is 3, so widget row 2 goes. A
        // single remaining row is blanked instead, because the grid keeps at least one.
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

// Changes the name in memory; SaveAllSections writes it. The section object stays the same, so a
// currentSection_ pointing to it shows the new name too.
void TfmMain::RenameSection(const QString& oldName, const QString& newName) {
    if (const auto section = FindSection(oldName)) {
        section->Name = S(newName);
    }
}

void TfmMain::SpeedButton2Click() {
    if (!Cell(CurrentRow()).isEmpty() && editing_) {
        CommitNameEdit();
    }
}

void TfmMain::ActDeleteSectionExecute() {
    // The states as the idle-time update would have left them before this command.
    UpdateActions();
    if (!canDeleteSection_) {
        // A blank row is worth a message. During a name edit the command is refused silently, as
        // the Delete key belongs to the editor then.
        if (!editing_ && Cell(CurrentRow()).isEmpty()) {
            SetStatusPanel(NoCurrentSection());
        }
        return;
    }
    const int current = CurrentRow();
    const QString name = Cell(current);
    const auto section = FindSection(name);
    if (section && session_.Runs.IsRunning(*section)) {
        SetStatusPanel(SectionIsRunning(name));
        return;
    }
    if (!question_(this, DeleteQuestion(name))) {
        return;
    }
    {
        // The names below move up by one and the last row goes. With three names and row 1
        // current, rows 1 and 2 take the names of 2 and 3, then widget row 2 is removed. The
        // selection stays in place and now stands on the next section. Blocking keeps these steps
        // from loading sections in between.
        const QSignalBlocker block(ui_->sgdSections);
        for (int row = current; row <= RowCount() - 2; ++row) {
            SetCell(row, Cell(row + 1));
        }
        // Takes the section out of the list in memory; the configuration is not touched here.
        if (section) {
            std::erase(session_.SectionList, section);
        }
        if (RowCount() < 3) {
            SetCell(1, QString());
        } else {
            ui_->sgdSections->removeRow(RowCount() - 2);
        }
    }
    // The signals were blocked, so the form still shows the deleted section. It is replaced
    // without asking about unsaved changes, which went with that section.
    ShowSectionAt(CurrentRow());
    UpdateActions();
}

// Swaps the names of two rows; the session's list keeps its order. The new order takes effect at
// Save, since SaveAllSections walks the grid from the top.
void TfmMain::ActMoveSectionExecute(int step) {
    // The states as the idle-time update would have left them before this command.
    UpdateActions();
    const bool allowed = step < 0 ? canMoveUp_ : canMoveDown_;
    const int current = CurrentRow();
    const int other = current + step;
    if (!allowed || other < 1 || other > RowCount() - 1) {
        return;
    }
    const QString text = Cell(current);
    {
        const QSignalBlocker block(ui_->sgdSections);
        SetCell(current, Cell(other));
        SetCell(other, text);
    }
    // Not blocked on purpose: the selection follows the moved name, and CurrentCellChanged loads
    // the section from its new row.
    SetCurrentRow(other);
    UpdateActions();
}

void TfmMain::RefreshSections() {
    // With unsaved changes their question stands for the reload question too.
    if (HasUnsavedChanges() ? !SettleUnsavedChanges() : !question_(this, Q(MessageTable[11]))) {
        return;
    }
    session_.ReloadSections();
    FillSectionGrid();
    // currentSection_ was looked up before the reload, so the name in the current row is looked up
    // again in the new list.
    ShowSectionAt(CurrentRow());
    UpdateActions();
}

// ---- Save ----

void TfmMain::StoreSide(const Side& side, TSection& section) {
    const std::string type = S(side.type->currentText());
    section.*side.typeName = type;
    if (type != kUdl) {
        section.*side.sectionPath = S(side.path->text());
        (section.*side.udl).clear();
    } else {
        section.*side.udl = S(side.path->text());
        (section.*side.sectionPath).clear();
    }
    if (type == kInterBase) {
        section.*side.user = edited_.*side.editedUser;
        section.*side.password = edited_.*side.editedPassword;
        // A character set the file names is kept; the default applies where it names none.
        if ((section.*side.lcCtype).empty()) {
            section.*side.lcCtype = "win1251";
        }
    } else {
        (section.*side.user).clear();
        section.*side.password = edited_.*side.editedPassword;
    }
    section.*side.sql = MemoLines(side.source ? ui_->MemoSource : ui_->MemoTarget);
}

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
        if (!currentSection_) {
            return false;
        }
        // Read before the name changes, because the grid row and the combo box entry are still
        // found by it.
        const QString oldName = Q(currentSection_->Name);
        currentSection_->Name = S(name);
        for (int row = 1; row < RowCount(); ++row) {
            if (Cell(row) == oldName) {
                SetCell(row, name);
                break;
            }
        }
        const int item = ui_->CBSection->findText(oldName);
        if (item >= 0) {
            ui_->CBSection->setItemText(item, name);
        }
    } else {
        // If this throws, boxMode_ is still Insert and BtSaveClick reports the error, so the user
        // can correct the name and save again.
        currentSection_ = session_.AddSection(S(name));
        // Selecting the new row or entry would otherwise load the stored section onto the form and
        // overwrite what the user typed, before BtSaveClick has stored it.
        const QSignalBlocker blockGrid(ui_->sgdSections);
        const QSignalBlocker blockBox(ui_->CBSection);
        // A blank last row, as in an empty grid, is used for the new name; a row is added only
        // when the last one is taken.
        if (!Cell(RowCount() - 1).isEmpty()) {
            SetRowCount(RowCount() + 1);
        }
        SetCell(RowCount() - 1, name);
        SetCurrentRow(RowCount() - 1);
        ui_->CBSection->addItem(name);
        ui_->CBSection->setCurrentIndex(ui_->CBSection->count() - 1);
    }
    boxMode_ = BoxMode::None;
    ShowSectionBox();
    ShowStopButton();
    return true;
}

void TfmMain::BtSaveClick() {
    try {
        // Comes first because in the insert mode this creates the section that the rest of the
        // method stores into.
        if (!FinishBoxMode()) {
            return;
        }
        if (!currentSection_) {
            SetStatusPanel(NoCurrentSection());
            return;
        }
        TSection& section = *currentSection_;
        StoreSide(source_, section);
        StoreSide(target_, section);
        section.AutoCommit = ui_->cbAutoCommit->isChecked();
        bool number = false;
        const int recs = ui_->edAutoCommitRecs->text().trimmed().toInt(&number);
        // An empty text, one that is not a number or one too large for an int falls back to 1000,
        // the value ClearForm also starts with; "250" is stored as 250.
        section.AutoCommitRecs = number ? recs : 1000;
        SaveAllSections();
        // The snapshot is renewed only after the writing succeeded. If SaveAllSections throws, the
        // form still counts as unsaved, and SettleUnsavedChanges tells its caller not to leave it.
        RememberForm();
        SetStatusPanel(Q(MessageTable[10]));
    } catch (const std::exception& error) {
        ReportError(error.what());
    }
}

// Passes the sections in the order of the grid, which is how moved rows reach the file. Blank rows
// and names without a section are skipped, and without a configuration nothing is written.
void TfmMain::SaveAllSections() {
    if (!session_.ConfigIni) {
        return;
    }
    std::vector<const SectionSettings*> sections;
    for (int row = 1; row < RowCount(); ++row) {
        if (const auto section = FindSection(Cell(row))) {
            sections.push_back(section.get());
        }
    }
    config::SaveSections(*session_.ConfigIni, sections);
}

// ---- The section-name box ----

QString TfmMain::BoxName() const {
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
    // Read before the controls are switched: once edSection is shown, BoxName would return its old
    // text instead of the name in the combo box.
    const QString name = BoxName();
    ui_->CBSection->hide();
    ui_->edSection->show();
    ui_->edSection->setText(name);
    ui_->edSection->setFocus();
}

void TfmMain::BtInsertClick() {
    // Asked before the mode changes, since in the insert mode both the name in the question and
    // what Save does would belong to the new section.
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
    ClearForm();
    // In the insert mode the empty form becomes the snapshot, so whatever is typed for the new
    // section counts as unsaved from the first change.
    RememberForm();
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
        // Checked after the answer, so a run that ended while the question was open no longer
        // stands in the way.
        if (const auto section = FindSection(name); section && session_.Runs.IsRunning(*section)) {
            SetStatusPanel(SectionIsRunning(name));
            return;
        }
        if (session_.ConfigIni) {
            session_.ConfigIni->EraseSection(S(name));
        }
        currentSection_.reset();
        session_.ReloadSections();
        const TSectionList& sections = session_.SectionList;
        // Clearing and refilling the combo box would run CBSectionChange for states in between; it
        // is called once below, when the list is complete.
        const QSignalBlocker block(ui_->CBSection);
        ui_->CBSection->clear();
        for (const auto& section : sections) {
            ui_->CBSection->addItem(Q(section->Name));
        }
        if (!sections.empty()) {
            currentSection_ = sections.front();
            ui_->CBSection->setCurrentIndex(0);
        }
        SetStatusPanel(EditorText("Deleted", "Секция %1 была удалена").arg(Quoted(name)));
        ClearForm();
        // Without a snapshot CBSectionChange has nothing to ask about and goes straight to showing
        // the first section that is left.
        savedForm_.reset();
        CBSectionChange();
    } catch (const std::exception&) {
        WriteLog("Except при удалении секции!!!");
    }
}

// ---- Running ----

void TfmMain::BtStartClick() {
    // closeEvent keeps the event loop running while it waits for the runs, so the button and F5
    // still work; a run started then would prolong the close.
    if (closing_) {
        return;
    }
    if (!currentSection_) {
        SetStatusPanel(NoCurrentSection());
        return;
    }
    if (session_.Runs.IsRunning(*currentSection_)) {
        ReportError(MessageTable[8]);
        return;
    }
    WriteLog(std::string(65, '-'));
    WriteLog(MessageTable[6]);
    // Passes the section held in memory; the paths and memos on the form are not read here.
    session_.StartRun(currentSection_);
    ShowStopButton();
}

void TfmMain::BtStopClick() {
    if (!currentSection_) {
        return;
    }
    // The wait below handles events, and the user may select another section during it. This copy
    // keeps the stopped section alive and the condition tied to it.
    const std::shared_ptr<TSection> section = currentSection_;
    session_.Runs.Stop(*section);
    // Has to be shown before the wait, as ConfirmStopped looks for this text when the run has
    // ended.
    SetStatusPanel(QString::fromUtf8(kStopRequested));
    WaitForRuns([&] { return !session_.Runs.IsRunning(*section); });
}

// Waits without freezing the window, and waits can nest. Say stopping A waits and the user then
// stops B: runWait_ points to B's loop, so A's end wakes that one, which goes on waiting. When B
// ends, the outer loop is restored and woken by the final RunEnded, and it finds A finished. The
// condition is tested before the first exec, so a run that is already over causes no wait.
template <typename Done>
void TfmMain::WaitForRuns(Done done) {
    QEventLoop loop;
    QEventLoop* const outer = std::exchange(runWait_, &loop);
    while (!done()) {
        loop.exec();
    }
    runWait_ = outer;
    // An outer wait may be over too: it looks again.
    RunEnded();
}

void TfmMain::closeEvent(QCloseEvent* event) {
    // Asked before anything is stopped, so cancelling leaves the window and its runs untouched.
    if (!SettleUnsavedChanges()) {
        event->ignore();
        return;
    }
    SaveLayout();
    closing_ = true;
    if (currentSection_) {
        SetStatusPanel(QString::fromUtf8(kStopRequested));
    }
    session_.Runs.StopAll();
    // Waiting here keeps the window responding while the runs come to their end; JoinAll follows
    // once none is reported as running.
    WaitForRuns([this] { return !session_.Runs.AnyRunning(); });
    session_.Runs.JoinAll();
    event->accept();
}

void TfmMain::keyPressEvent(QKeyEvent* event) {
    // Esc stops the current section while it runs; otherwise it is left to the window.
    if (event->key() == Qt::Key_Escape && currentSection_ &&
        session_.Runs.IsRunning(*currentSection_)) {
        BtStopClick();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// ---- Unsaved changes ----

TfmMain::FormState TfmMain::ReadForm() const {
    return {ui_->edPathInt->text(),
            ui_->edPathExt->text(),
            ui_->CBInternalType->currentText(),
            ui_->cbExtType->currentText(),
            ui_->MemoSource->toPlainText(),
            ui_->MemoTarget->toPlainText(),
            ui_->edAutoCommitRecs->text(),
            ui_->cbAutoCommit->isChecked(),
            edited_};
}

// Called whenever the form has been loaded, cleared or saved. With neither a current section nor a
// new one being inserted there is nothing to save into, so no snapshot is kept.
void TfmMain::RememberForm() {
    if (currentSection_ || boxMode_ == BoxMode::Insert) {
        savedForm_ = ReadForm();
    } else {
        savedForm_.reset();
    }
    ShowUnsavedMark();
}

// Compares values instead of recording edits, so typing something and taking it back leaves the
// form unchanged. Without a snapshot nothing counts as unsaved.
bool TfmMain::HasUnsavedChanges() const {
    return savedForm_.has_value() && ReadForm() != *savedForm_;
}

void TfmMain::ShowUnsavedMark() {
    if (!baseTitle_.isEmpty()) {
        setWindowTitle(HasUnsavedChanges() ? baseTitle_ + QStringLiteral(" *") : baseTitle_);
    }
}

// True means that the caller may replace or leave the form, false that it must stay as it is and
// the caller has to undo its own step, as CurrentCellChanged does with the row.
bool TfmMain::SettleUnsavedChanges() {
    if (!HasUnsavedChanges()) {
        return true;
    }
    const QString name = boxMode_ == BoxMode::Insert
                             ? ui_->edSection->text()
                             : Q(currentSection_ ? currentSection_->Name : std::string());
    const QString question =
        EditorText("UnsavedQuestion", "The section %1 has unsaved changes. Save them?")
            .arg(Quoted(name));
    switch (unsavedQuestion_(this, question)) {
        case UnsavedAnswer::Save:
            BtSaveClick();
            // BtSaveClick returns nothing and reports its errors itself. Success shows in the
            // renewed snapshot, which then equals the form.
            return !HasUnsavedChanges();
        case UnsavedAnswer::Discard:
            // The form keeps the discarded text; without a snapshot it no longer counts, and the
            // caller loads or clears the form next, or closes the window.
            savedForm_.reset();
            return true;
        case UnsavedAnswer::Cancel:
            break;
    }
    return false;
}

void TfmMain::ClearForm() {
    ClearPathFields();
    ui_->cbAutoCommit->setChecked(false);
    ui_->edAutoCommitRecs->setText(QStringLiteral("1000"));
    ui_->MemoSource->clear();
    ui_->MemoTarget->clear();
    // Setting the type by code does not raise the signals TypeChosen listens to, so no credential
    // box opens.
    ui_->CBInternalType->setEditText(QString());
    ui_->cbExtType->setEditText(QString());
    ui_->edPasswordADO->clear();
    ui_->edUserIB->clear();
    ui_->edPasswordIB->clear();
    // Cleared with the fields, or a new section would be saved with the credentials of the one
    // shown before.
    edited_ = {};
}

// ---- Layout kept between runs ----

void TfmMain::RestoreLayout() {
    QSettings settings = LayoutSettings();
    // On the first run the keys are missing and the empty arrays are rejected, so the sizes from
    // SetUpControls stay. This is the constructor's last step, so stored values win over those
    // sizes.
    restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
    ui_->Splitter1->restoreState(settings.value(QStringLiteral("splitter")).toByteArray());
}

void TfmMain::SaveLayout() const {
    // The values are written out at the latest when this local object is destroyed at the end of
    // the method.
    QSettings settings = LayoutSettings();
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("splitter"), ui_->Splitter1->saveState());
}

}  // namespace quorvane
