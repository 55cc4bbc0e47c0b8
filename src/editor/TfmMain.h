// The section editor's main window (form fmMain): the grid of all sections of the INI file,
// the fields of the current section (paths, database types with their credential boxes, commit
// setting, source and target SQL), the section commands (add, rename, delete, move, reload,
// save) and the start of a section run, whose state the status bar and the application icon
// show: while it runs its rows, rows per second and elapsed time, after a failure the details
// of the error. Edits not saved yet mark the title and are never dropped without a question. It is
// created at program start in both run modes; in batch mode it is destroyed again before the
// progress window exists. It works on the session that main hands it; closing it stops every
// run it started and waits for their threads, answering events meanwhile.
#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editor/EditorObserver.h"
#include "editor/FailureDetails.h"

class QComboBox;
class QEventLoop;
class QDialog;
class QFileDialog;
class QLabel;
class QLineEdit;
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

    // True while the fields on screen differ from the current section as it was loaded or last
    // saved; the window title then ends in "*".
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

    // The section shown in the field area, or none.
    const std::shared_ptr<TSection>& CurrentSection() const { return currentSection_; }
    // The editor's copies of the credentials, which the save stores.
    struct Credentials {
        std::string SourceUser, SourcePassword, TargetUser, TargetPassword;
        bool operator==(const Credentials&) const = default;
    };
    const Credentials& EditedCredentials() const { return edited_; }

    // The remembered states of the grid actions, brought up to date first.
    struct ActionStates {
        bool Add, Delete, MoveUp, MoveDown;
    };
    ActionStates UpdateActions();

    // Requests of the section threads, queued to this window (EditorObserver).
    void ShowIcon(AppIcon icon);
    void SetStatusPanel(const QString& text);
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
    // One side of a transfer: its controls and the section's fields they stand for.
    struct Side {
        bool source;
        QLineEdit* path;
        QLabel* label;
        QComboBox* type;
        std::string TSection::*sectionPath;
        std::string TSection::*udl;
        std::string TSection::*typeName;
        std::string TSection::*user;
        std::string TSection::*password;
        std::string TSection::*lcCtype;
        std::vector<std::string> TSection::*sql;
        std::string Credentials::*editedUser;
        std::string Credentials::*editedPassword;
    };
    enum class BoxMode { None, Rename, Insert };
    // What the field area shows of the current section, as the save would store it.
    struct FormState {
        QString sourcePath, targetPath, sourceType, targetType, sourceSql, targetSql, commitRecs;
        bool autoCommit = false;
        Credentials credentials;
        bool operator==(const FormState&) const = default;
    };

    void SetUpControls();
    void SetUpShortcuts();
    void ConnectSignals();
    void FormCreate();
    // Loads the session's sections and shows what the load found; false when none were listed.
    bool LoadSections();
    // Logs "!!! Error: " + text and shows it in the status bar.
    void ReportError(const std::string& text);

    // Unsaved changes: the state remembered when a section was shown or saved, the title mark,
    // and the question asked before a command would drop them (false: the command stops).
    FormState ReadForm() const;
    void RememberForm();
    void ShowUnsavedMark();
    bool SettleUnsavedChanges();
    void ClearForm();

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

    std::shared_ptr<TSection> FindSection(const QString& name) const;
    void FillSectionGrid();
    void ShowSectionAt(int row);
    // The fields of the form below the section's name show the section, and count as unchanged.
    void ShowSectionFields(const TSection& section);
    void ShowSideOf(const Side& side, const TSection& section);
    void CBSectionChange();
    void CurrentCellChanged(int row, int previousRow);
    void ChangeFont(int step);

    void TypeChosen(const Side& side, const QString& text);
    void BtIBOkClick();
    void BtOkADOClick();
    void Browse(const Side& side, const QString& dialogName);
    // The path label of a side: a path or a UDL, as the section shows it or as the user's choice
    // of a type leaves it.
    void ShowPathLabel(const Side& side, bool udl, bool typeChosen);

    void ActAddSectionExecute();
    void ActDeleteSectionExecute();
    void ActMoveSectionExecute(int step);
    void GridKeyReleased(int key, Qt::KeyboardModifiers modifiers);
    void GridEnter();
    void BeginNameEdit();
    void OpenNameEditor();
    void CommitNameEdit();
    void CancelNameEdit(bool fromSelection);
    void NameEditorClosed(bool submitted);
    void RenameSection(const QString& oldName, const QString& newName);
    void RefreshSections();
    void SpeedButton2Click();

    void BtSaveClick();
    bool FinishBoxMode();
    void StoreSide(const Side& side, TSection& section);
    void SaveAllSections();
    void BtModifyClick();
    void BtInsertClick();
    void BtDeleteClick();
    QString BoxName() const;
    void ShowActionPicture(QToolButton* button, bool on, int onIndex);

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
    std::optional<FormState> savedForm_;
    // The failure the status bar offers details of, while its text stands.
    std::optional<RunFailure> failure_;

    std::shared_ptr<TSection> currentSection_;
    Credentials edited_;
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
};

}  // namespace quorvane
