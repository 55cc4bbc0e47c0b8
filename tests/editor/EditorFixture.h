// The editor window over an INI file in a home folder of its own: messages set, questions
// answered by the test, and helpers that drive the grid and read the file back.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>

#include "editor/TfmMain.h"
#include "i18n/LanguageFile.h"
#include "i18n/MessageTable.h"
#include "session/Session.h"
#include "support/TestHome.h"
#include "uisupport/QtTestApp.h"
#include "uisupport/WorkingDirectory.h"

namespace quorvane::test {

class EditorFixture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { EnsureQtApp(); }

    // cwd_ is built from home_, which therefore has to be declared first.
    EditorFixture() : cwd_(home_.Dir().Path()) {
        // The window keeps its layout in the user's settings: here in the test's own folder.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromStdString((home_.Dir().Path() / "settings").string()));
        // The texts are fixed before a window exists, so tests can compare messages without
        // loading a message file.
        MessageTable[4] = "cannot load";
        MessageTable[5] = "no sections";
        MessageTable[6] = "run starts";
        MessageTable[8] = "already running";
        MessageTable[10] = "saved";
        MessageTable[11] = "reload?";
        MessageTable[113] = "done: ";
        MessageTable[112] = "failed: ";
    }
    ~EditorFixture() override {
        // The window goes first: it was built on session_, and the texts reset below should not
        // change under a living window.
        window_.reset();
        ResetMessageTable();
        FreeLanguageFile();
        LanguageFileName.clear();
    }

    void WriteIni(const std::string& text) { WriteFile(home_.IniPath(), text); }
    std::string Ini() const { return ReadFile(home_.IniPath()); }

    // Read when the window is built, the INI file must be written before this call. On a second
    // call the new window is made before the old one is destroyed, so reset window_ first where
    // the two must not overlap.
    TfmMain& Open() {
        window_ = std::make_unique<TfmMain>(session_);
        window_->show();
        QApplication::setActiveWindow(window_.get());
        // Key shortcuts and focus depend on an active window, and activation arrives later through
        // the event loop.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        // The handlers read answer_ and unsavedAnswer_ when the question comes, so a test can
        // change its answer between two actions.
        window_->SetQuestion([this](QWidget*, const QString& text) {
            questions_.push_back(text.toStdString());
            return answer_;
        });
        window_->SetUnsavedQuestion([this](QWidget*, const QString& text) {
            unsavedQuestions_.push_back(text.toStdString());
            return unsavedAnswer_;
        });
        return *window_;
    }

    template <typename Widget>
    Widget* Find(const char* name) const {
        auto* widget = window_->findChild<Widget*>(QString::fromLatin1(name));
        // An ASSERT cannot stand in a function that returns a value, so a wrong name is reported
        // here and the null pointer returned.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QTableWidget* Grid() const { return Find<QTableWidget>("sgdSections"); }
    QString Text(const char* lineEdit) const { return Find<QLineEdit>(lineEdit)->text(); }
    QString Label(const char* label) const { return Find<QLabel>(label)->text(); }
    // Tells whether the widget itself was hidden, whatever the state of the box or tab around it.
    bool Shown(const char* name) const { return !Find<QWidget>(name)->isHidden(); }

    // The names of the grid rows below the header.
    std::vector<std::string> GridNames() const {
        std::vector<std::string> names;
        for (int row = 0; row < Grid()->rowCount(); ++row) {
            const QTableWidgetItem* item = Grid()->item(row, 0);
            // A row without an item gives an empty name instead of being skipped, so positions in
            // the list match the grid's rows.
            names.push_back(item != nullptr ? item->text().toStdString() : std::string());
        }
        return names;
    }
    // Makes a grid row (1 for the first section) current, as a click would.
    void SelectRow(int row) { Grid()->setCurrentCell(row - 1, 0); }
    // Sends the release alone, without a press, for commands the grid handles when a key comes up.
    void ReleaseKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyRelease(Grid(), key, modifiers);
    }
    // Types a name into the grid's open name editor and presses Enter.
    void TypeName(const QString& name) {
        QLineEdit* line = nullptr;
        // A closed editor may stay among the viewport's children until Qt deletes it, so only a
        // visible one counts.
        for (QLineEdit* editor : Grid()->viewport()->findChildren<QLineEdit*>()) {
            if (editor->isVisible()) {
                line = editor;
            }
        }
        ASSERT_NE(line, nullptr) << "no name editor is open";
        line->setText(name);
        QTest::keyClick(line, Qt::Key_Return);
        Settle();
    }
    static void Settle() {
        // Handling one event may post another, so the queue is run several times instead of once.
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
        }
    }
    void Click(const char* button) { Find<QAbstractButton>(button)->click(); }

    // The sections as saved (what runs run) and as the editor has them.
    std::vector<std::string> SectionNames() const {
        std::vector<std::string> names;
        for (const auto& section : session_.SectionList) {
            names.push_back(section->Name);
        }
        return names;
    }
    std::vector<std::string> EditedNames() const {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < session_.Edits.Size(); ++i) {
            names.push_back(session_.Edits.At(i).Name);
        }
        return names;
    }
    // The items of the section box.
    std::vector<std::string> BoxNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < Find<QComboBox>("CBSection")->count(); ++i) {
            names.push_back(Find<QComboBox>("CBSection")->itemText(i).toStdString());
        }
        return names;
    }

    // Destruction runs upwards from the last member, so the session goes before the working
    // directory and the home folder.
    TestHome home_;
    WorkingDirectory cwd_;
    Session session_;
    std::unique_ptr<TfmMain> window_;
    // By default a test says yes to questions and discards unsaved edits, so a window can close
    // without extra setup.
    bool answer_ = true;
    std::vector<std::string> questions_;
    TfmMain::UnsavedAnswer unsavedAnswer_ = TfmMain::UnsavedAnswer::Discard;
    std::vector<std::string> unsavedQuestions_;
};

// The section headers of an INI text, in file order.
inline std::vector<std::string> IniSections(const std::string& text) {
    std::vector<std::string> names;
    size_t start = 0;
    while ((start = text.find('[', start)) != std::string::npos) {
        // A bracket counts only at the start of a line. In "[A]\nx=[b]\n[C]" the one at 6 follows
        // "=" and is passed over, so the names are A and C. SQL such as "FROM [orders.csv]" would
        // otherwise look like a section.
        if (start == 0 || text[start - 1] == '\n') {
            const size_t end = text.find(']', start);
            names.push_back(text.substr(start + 1, end - start - 1));
        }
        start += 1;
    }
    return names;
}

}  // namespace quorvane::test
