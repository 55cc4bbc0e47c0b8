// Every window of the program read in one language on Qt's offscreen platform: with each
// shipped language file the editor, the connection string dialog, the connection builder, the
// file dialog and the progress window show no text of the other language. The proper names
// the program speaks of (kinds, providers, keys) are written in Latin letters in Russian too.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <set>

#include "batch/TfmExe.h"
#include "dialogs/ConnectionBuilder.h"
#include "dialogs/TFormUdl.h"
#include "editor/TfmMain.h"
#include "i18n/LanguageFile.h"
#include "i18n/MessageTable.h"
#include "i18n/QtTranslation.h"
#include "log/Log.h"
#include "session/Session.h"
#include "support/TempDir.h"
#include "uisupport/QtTestApp.h"
#include "uisupport/WorkingDirectory.h"

namespace quorvane {
namespace {

// Every text a window holds for its reader: titles, captions, labels, hints, headers, tabs,
// menu items and placeholders, hidden parts included (they show when the kind changes).
std::vector<QString> WindowTexts(QWidget* window) {
    std::vector<QString> texts = {window->windowTitle()};
    std::vector<QWidget*> widgets = {window};
    for (QWidget* child : window->findChildren<QWidget*>()) {
        widgets.push_back(child);
    }
    for (QWidget* widget : widgets) {
        texts.push_back(widget->toolTip());
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            texts.push_back(label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            texts.push_back(button->text());
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            texts.push_back(group->title());
        } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                texts.push_back(tabs->tabText(i));
            }
        } else if (auto* table = qobject_cast<QTableWidget*>(widget)) {
            for (int i = 0; i < table->columnCount(); ++i) {
                if (QTableWidgetItem* item = table->horizontalHeaderItem(i)) {
                    texts.push_back(item->text());
                }
            }
        } else if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
            texts.push_back(tree->headerItem()->text(0));
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            texts.push_back(edit->placeholderText());
        }
    }
    for (QAction* action : window->findChildren<QAction*>()) {
        texts.push_back(action->text());
        texts.push_back(action->toolTip());
    }
    return texts;
}

// Names and keys that stay as they are in every language, with the editor's fixed status prefix
// ("!!! Error: ") and Qt's "OK".
const char* const kProperNames[] = {
    "Quorvane",  "InterBase", "SQLite",  "SQL",  "UDL",       "ODBC",  "DSN",
    "Ini",       "Commit",    "Ctrl",    "Ins",  "Del",       "Enter", "Synchronous",
    "Esc",       "F5",        "Journal", "mode", "Microsoft", "Jet",   "OLEDB",
    "Excel",     "Paradox",   "dBase",   "Text", "Access",    "Error", "OK",
    "WATERMARK", "CSV",       "SECTION", "DATE", "INSERT"};

struct LanguageCase {
    const char* name;
    const char* file;
    const char* foreign;  // what no text of this language holds
};

struct WindowCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(Session&)> make;
};

class WindowLanguageTest : public ::testing::TestWithParam<std::tuple<LanguageCase, WindowCase>> {
  protected:
    static void SetUpTestSuite() { test::EnsureQtApp(); }

    WindowLanguageTest() : cwd_(home_.Path()) {
        qputenv("QUORVANE_HOME", home_.Path().string().c_str());
        qputenv("QUORVANE_REGISTRY", (home_.Path() / "registry.reg").string().c_str());
        CreateGlobalLog();
    }
    ~WindowLanguageTest() override {
        FreeGlobalLog();
        FreeLanguageFile();
        ResetMessageTable();
        qunsetenv("QUORVANE_HOME");
        qunsetenv("QUORVANE_REGISTRY");
    }

    test::TempDir home_;
    test::WorkingDirectory cwd_;
    Session session_;
};

TEST_P(WindowLanguageTest, EveryTextReadsInTheLanguageOfTheFile) {
    const auto& [language, window] = GetParam();
    SetLanguageFile(language.file);
    QObject translations;
    InstallQtTranslation(&translations);
    const std::unique_ptr<QWidget> widget = window.make(session_);
    const QRegularExpression foreign(QString::fromUtf8(language.foreign));
    for (QString text : WindowTexts(widget.get())) {
        const QString original = text;
        for (const char* name : kProperNames) {
            text.replace(QRegularExpression(QStringLiteral("\\b") + QString::fromUtf8(name) +
                                            QStringLiteral("\\b")),
                         QString());
        }
        EXPECT_FALSE(text.contains(foreign)) << original.toStdString();
    }
}

const LanguageCase kLanguages[] = {
    {"Russian", QUORVANE_SOURCE_DIR "/src/i18n/Quorvane_Rus.lng", "[A-Za-z]{2,}"},
    {"English", QUORVANE_SOURCE_DIR "/src/i18n/Quorvane_Eng.lng", "\\p{Cyrillic}"},
};

const WindowCase kWindows[] = {
    {"Editor", [](Session& s) -> std::unique_ptr<QWidget> { return std::make_unique<TfmMain>(s); }},
    {"ProgressWindow",
     [](Session& s) -> std::unique_ptr<QWidget> { return std::make_unique<TfmExe>(s); }},
    {"ConnectionString",
     [](Session&) -> std::unique_ptr<QWidget> { return std::make_unique<TFormUdl>(); }},
    {"ConnectionBuilder",
     [](Session&) -> std::unique_ptr<QWidget> { return std::make_unique<ConnectionBuilder>(); }},
    {"FileDialog",
     [](Session&) -> std::unique_ptr<QWidget> {
         auto dialog = std::make_unique<QFileDialog>();
         dialog->setOption(QFileDialog::DontUseNativeDialog);
         return dialog;
     }},
};

INSTANTIATE_TEST_SUITE_P(Windows, WindowLanguageTest,
                         ::testing::Combine(::testing::ValuesIn(kLanguages),
                                            ::testing::ValuesIn(kWindows)),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param).name) +
                                    std::get<1>(param.param).name;
                         });

}  // namespace
}  // namespace quorvane
