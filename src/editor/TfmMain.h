// The section editor's main window (form fmMain): the grid of all sections of the INI file,
// the fields of the current section (paths, database types with their credential boxes, commit
// setting, source and target SQL), the section commands (add, rename, delete, move, reload,
// save) and the start of a section run, whose state the status bar and the application icon
// show: while it runs its rows, rows per second and elapsed time, after a failure the details
// of the error. The window edits a copy: its list commands and the fields of a section change the
// session's edited sections (Session::Edits), and only the save writes them into the INI file
// and makes them what a run runs. Edits not saved yet mark the title and are never dropped
// without a question. It is
// created at program start in both run modes; in batch mode it is destroyed again before the
// progress window exists. It works on the session that main hands it; closing it stops every
// run it started and waits for their threads, answering events meanwhile.
#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "config/SectionSettings.h"
#include "editor/EditorObserver.h"
#include "editor/FailureDetails.h"
#include "editor/ToolWorker.h"
#include "engine/SourcePreview.h"
#include "session/SectionEdits.h"

class QComboBox;
class QEventLoop;
class QDialog;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class QToolButton;

namespace Ui {
class TfmMain;
}

namespace quorvane {

class ImageList;
class Session;
class TSection;

enum class AppIcon { Process, Error, Stop };

class TfmMain : public QMainWindow {
    Q_OBJECT

  public:
    // How the window asks a yes/no question, runs a file dialog (the chosen file, or empty
    // when cancelled) and runs a modal dialog (its result code). Tests answer them.
    using Question = std::function<bool(QWidget* parent, const QString& text)>;
    using FileChooser = std::function<QString(QFileDialog& dialog)>;
    using DialogRunner = std::function<int(QDialog& dialog)>;
    // How the window asks for a line of text (the text, or none when cancelled).
    using TextQuestion = std::function<std::optional<QString>(QWidget* parent, const QString& label,
                                                              const QString& initial)>;
    // How the window asks what becomes of unsaved changes before they would be lost.
    enum class UnsavedAnswer { Save, Discard, Cancel };
    using UnsavedQuestion = std::function<UnsavedAnswer(QWidget* parent, const QString& text)>;

    explicit TfmMain(Session& session, QWidget* parent = nullptr);
    ~TfmMain() override;

    void SetQuestion(Question question) { question_ = std::move(question); }
    void SetFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }
    void SetDialogRunner(DialogRunner runner) { dialogRunner_ = std::move(runner); }
    void SetUnsavedQuestion(UnsavedQuestion question) { unsavedQuestion_ = std::move(question); }
    void SetUrlOpener(UrlOpener opener) { urlOpener_ = std::move(opener); }
    void SetTextQuestion(TextQuestion question) { textQuestion_ = std::move(question); }

    // True while a tool beside the SQL (Preview, Check, Generate INSERT) works.
    bool ToolBusy() const { return tool_.Busy(); }

    // True while the sections differ from the INI file: a list command not saved yet, or fields
    // on screen that differ from their section; the window title then ends in "*".
    bool HasUnsavedChanges() const;

    // Empties the path fields edPathInt and edPathExt.
    void ClearPathFields();
    // Shows the section box CBSection and hides the name field edSection.
    void ShowSectionBox();
    // Sets panel 0 of the status bar.
    void SetStatusText(const std::string& text);

    // Status panel 0 (status texts and reported errors) and panel 1 (elapsed run time).
    QString StatusText() const;
    QString ElapsedText() const;
    // The live rows and rows per second of the latest run; empty when none runs.
    QString ProgressText() const;

    // The edited settings of the section shown in the field area, or none.
    const SectionSettings* CurrentSection() const;
    // The saved section the field area shows, as runs run it; none for a section not saved.
    std::shared_ptr<TSection> CurrentRunSection() const;
    // The field area's copy of the section: what the credential boxes and the connection-string
    // dialog changed, which the save stores.
    const SectionSettings& EditedCredentials() const { return draft_; }

    // The remembered states of the grid actions, brought up to date first.
    struct ActionStates {
        bool Add, Delete, MoveUp, MoveDown;
    };
    ActionStates UpdateActions();

    // Requests of the section threads, queued to this window (EditorObserver).
    void ShowIcon(AppIcon icon);
    void SetStatusPanel(const QString& text);
    // A status text of the run of that section: shown while that section is the current one,
    // kept for it otherwise.
    void SetRunStatus(const QString& section, const QString& text);
    // The run of that section has written its rows; `stopped`: it was asked to stop.
    void ShowRowCount(const QString& section, long long rows, bool failed, bool stopped);
    void ConfirmStopped();
    void StartElapsedDisplay();
    // A run has ended: a wait for runs looks again whether it is over, and Stop is shown only
    // while the current section runs.
    void RunEnded();
    // A run failed: the status bar offers its details until the status text changes.
    void ShowFailure(const RunFailure& failure);
    // Opens the details of the failure the status bar offers, if any.
    void ShowFailureDetails();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // Shows and enables btnStop while the current section runs, hides it otherwise.
    void ShowStopButton();
    // One side of a transfer: its controls and the settings they stand for.
    struct Side {
        bool source;
        QLineEdit* path;
        QLabel* label;
        QComboBox* type;
        QPlainTextEdit* memo;
        SideSettings SectionSettings::*settings;
        // The kind last taken (shown, or chosen and complete); a typed partial name is not.
        QString kind;
    };
    enum class BoxMode { None, Rename, Insert };

    void SetUpControls();
    void SetUpShortcuts();
    void ConnectSignals();
    void FormCreate();
    // Loads the session's sections and shows what the load found; false when none were listed.
    bool LoadSections();
    // Logs "!!! Error: " + text and shows it in the status bar.
    void ReportError(const std::string& text);

    // Unsaved changes: the field area read into the settings it shows (a field the user left
    // keeps the section's own value), whether it differs from its section, the title mark, and
    // the question asked before a command would drop changes (false: the command stops). The
    // question about the fields only is asked before another section is shown; the one about
    // every change before the window closes, reloads or runs.
    SectionSettings ReadForm() const;
    bool FormChanged() const;
    void ShowUnsavedMark();
    enum class Scope { Fields, Everything };
    bool SettleUnsavedChanges(Scope scope = Scope::Fields);
    void ClearForm();
    // The field area shows the settings (none: emptied).
    void ShowSettings(const SectionSettings& settings);

    // Size, position and splitter positions, kept in QSettings between runs.
    void RestoreLayout();
    void SaveLayout() const;

    // The grid: row 0 is the header, rows 1 .. RowCount() - 1 hold section names.
    int RowCount() const;
    int CurrentRow() const;
    void SetCurrentRow(int row);
    QString Cell(int row) const;
    void SetCell(int row, const QString& text);
    void SetRowCount(int rows);

    // The position in the edited sections of the current one.
    std::optional<std::size_t> CurrentPosition() const;
    // The grid and the section box show the edited sections; the current row stays the
    // current section's.
    void FillSectionGrid();
    void ShowSectionAt(int row);
    void ShowSideOf(Side& side, const SectionSettings& settings);
    void CBSectionChange();
    void CurrentCellChanged(int row, int previousRow);
    void ChangeFont(int step);

    // A kind typed into the box: completed and taken when it names one, else the box shows the
    // kind it had.
    void KindTyped(Side& side);
    void TypeChosen(Side& side, const QString& text);
    void BtIBOkClick();
    void BtOkADOClick();
    void Browse(const Side& side, const QString& dialogName);
    // The path label of a side: a path or a UDL, as the section shows it or as the user's choice
    // of a type leaves it.
    void ShowPathLabel(const Side& side, bool udl, bool typeChosen);

    void ActAddSectionExecute();
    void ActDeleteSectionExecute();
    void ActMoveSectionExecute(int step);
    // A key on the grid; true when it was the grid's command.
    bool GridKeyPressed(int key, Qt::KeyboardModifiers modifiers);
    void GridKeyReleased(int key, Qt::KeyboardModifiers modifiers);
    void GridEnter();
    void BeginNameEdit();
    void OpenNameEditor();
    void CommitNameEdit();
    void CancelNameEdit(bool fromSelection);
    void NameEditorClosed(bool submitted);
    void RefreshSections();
    void SpeedButton2Click();

    void BtSaveClick();
    bool FinishBoxMode();
    // The edited sections into the INI file; false when the write failed (reported).
    bool SaveAllSections();
    void BtModifyClick();
    void BtInsertClick();
    void BtDeleteClick();
    QString BoxName() const;
    void ShowActionPicture(QToolButton* button, bool on, int onIndex);

    // The tools beside the SQL, each on the field area's settings and on a thread of its own;
    // Esc cancels the one that works.
    // Reads the source's first rows on the tool's thread, then hands them to `use`.
    void ReadSource(std::function<void(const SourcePreview&)> use);
    void PreviewClick();
    void CheckClick();
    void GenerateInsertClick();
    // The fields read, shown by InsertStatement and, when the target takes one, a CREATE TABLE
    // offered.
    void InsertGenerated(const SourcePreview& preview);
    void StartTool(const QString& busyText);
    void EnableTools();
    void CancelTool();

    void BtStartClick();
    void BtStopClick();
    // Runs the event loop until done() holds; RunEnded makes it look again.
    template <typename Done>
    void WaitForRuns(Done done);
    void ElapsedTick();
    void ProgressTick();

    Session& session_;
    EditorObserver observer_{*this};
    std::unique_ptr<Ui::TfmMain> ui_;
    QLabel* statusPanel_;
    QToolButton* detailsButton_;
    QLabel* progressPanel_;
    QLabel* timePanel_;
    ImageList* imlIniEdit_;
    QTimer* actionUpdates_;
    QTimer* elapsedDisplay_;
    QTimer* progressDisplay_;
    Side source_;
    Side target_;
    // The side whose credentials the InterBase or password box is editing.
    const Side* boxSide_ = nullptr;
    QString baseTitle_;
    // The failure the status bar offers details of, while its text stands.
    std::optional<RunFailure> failure_;
    // What the runs of each section last showed in the status bar, by section name.
    std::map<QString, QString> runStatus_;
    std::map<QString, RunFailure> runFailure_;
    // The status bar shows a run's status text (of the current section).
    bool runStatusShown_ = false;

    // The section the field area shows; none while it shows nothing or a section being added.
    std::optional<SectionEdits::Id> currentId_;
    // The settings the field area stands for: the current section's edited settings (or a new
    // section's), with what the boxes changed.
    SectionSettings draft_;
    // The section current when a grid row was added: the new section takes its kinds.
    std::optional<SectionSettings> madeFrom_;
    // What the section the box's insert mode adds started with.
    SectionSettings insertStart_;
    bool firstShow_ = true;
    bool editing_ = false;
    QString nameBeforeEdit_;
    int editRow_ = 0;
    bool canAddSection_ = true;
    bool canDeleteSection_ = false;
    bool canMoveUp_ = false;
    bool canMoveDown_ = false;
    BoxMode boxMode_ = BoxMode::None;
    // The event loop of the innermost wait for runs, or none.
    QEventLoop* runWait_ = nullptr;
    bool closing_ = false;

    Question question_;
    FileChooser fileChooser_;
    DialogRunner dialogRunner_;
    UnsavedQuestion unsavedQuestion_;
    UrlOpener urlOpener_;
    TextQuestion textQuestion_;
    // Declared last: its thread is joined before the window's members go.
    ToolWorker tool_;
};

}  // namespace quorvane
