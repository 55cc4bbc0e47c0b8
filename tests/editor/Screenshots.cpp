// Takes pictures of the editor window, of the connection string dialogs, of the file dialog and
// of the progress window, at their default sizes, after a resize, with an unsaved edit, during a
// run (its live count and Stop) and after a failed run with its details open, for a look at the
// layout on a real display (run it under xvfb-run). The editor works on a home folder of its own,
// made in a temporary folder: an INI file with a section that copies a CSV folder into SQLite and
// one whose target fails. It reads the language file of the working directory, when there is one.
//   xvfb-run -a build/tests/editor/editor_screenshots <output folder>
#include <sqlite3.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "batch/TfmExe.h"
#include "dialogs/ConnectionBuilder.h"
#include "dialogs/TFormUdl.h"
#include "editor/TfmMain.h"
#include "i18n/LanguageFile.h"
#include "i18n/QtTranslation.h"
#include "log/Log.h"
#include "session/Session.h"

namespace {

// Rows enough that a run still goes on when its picture is taken.
constexpr int kRunRows = 200000;

void Settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    do {
        QApplication::processEvents();
        QThread::msleep(10);
    } while (timer.elapsed() < milliseconds);
}

// The window as a picture, with its title drawn in a strip above it: Xvfb has no window
// manager to draw one.
QPixmap Picture(QWidget& widget) {
    const QPixmap content = widget.grab();
    const int strip = widget.fontMetrics().height() + 8;
    QPixmap picture(content.width(), content.height() + strip);
    picture.fill(QColor(0xdd, 0xdd, 0xdd));
    QPainter painter(&picture);
    painter.setFont(widget.font());
    painter.drawText(QRect(8, 0, content.width() - 16, strip), Qt::AlignVCenter,
                     widget.windowTitle());
    painter.drawPixmap(0, strip, content);
    painter.end();
    return picture;
}

void Save(QWidget& widget, const QDir& out, const char* name) {
    widget.show();
    Settle(300);
    Picture(widget).save(out.filePath(QString::fromLatin1(name)));
}

// A dialog over its window, as the user sees them together.
void SaveOver(QWidget& window, QWidget& dialog, const QDir& out, const char* name) {
    dialog.show();
    Settle(300);
    QPixmap picture = Picture(window);
    const QPixmap top = Picture(dialog);
    QPainter painter(&picture);
    const QPoint at((picture.width() - top.width()) / 2, (picture.height() - top.height()) / 3);
    painter.fillRect(QRect(at + QPoint(4, 4), top.size()), QColor(0, 0, 0, 60));
    painter.drawPixmap(at, top);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(QRect(at, top.size()).adjusted(0, 0, -1, -1));
    painter.end();
    picture.save(out.filePath(QString::fromLatin1(name)));
}

void WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text);
    }
}

// The home folder: a CSV folder, an empty SQLite target and the INI file of two sections.
void MakeHome(const QDir& home) {
    home.mkpath(QStringLiteral("csv"));
    QByteArray csv = "id,name,note\n";
    for (int i = 1; i <= kRunRows; ++i) {
        csv += QByteArray::number(i) + ",order" + QByteArray::number(i) + ",it's\n";
    }
    WriteText(home.filePath(QStringLiteral("csv/orders.csv")), csv);
    const QByteArray target = home.filePath(QStringLiteral("out.db")).toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open(target.constData(), &db);
    sqlite3_exec(db, "CREATE TABLE orders (id INTEGER, name TEXT, note TEXT)", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
    const QByteArray section =
        "\r\nSourceType=Text\r\nSource Data Path=" + home.filePath(QStringLiteral("csv")).toUtf8() +
        "\r\nTargetType=UDL\r\nTargetUdl=Provider=SQLite;Data Source=" + target +
        "\r\nPasswordTarget=Secr3tPw\r\nSourceSQL1=SELECT id, name, 'it''s' AS note -- comment"
        "\r\nSourceSQL2=FROM [orders.csv] WHERE id > 10\r\n";
    WriteText(home.filePath(QStringLiteral("Quorvane.ini")),
              "[Orders]" + section +
                  "TargetSQL1=INSERT INTO orders (id, name, note) VALUES (:id, :name, :note)\r\n"
                  "[Clients]" +
                  section + "TargetSQL1=INSERT INTO clients (id, name) VALUES (:id, :name)\r\n");
}

void Click(QWidget& window, const char* button) {
    if (auto* found = window.findChild<QAbstractButton*>(QString::fromLatin1(button))) {
        found->click();
    }
}

void WaitForRuns(quorvane::Session& session) {
    while (session.Runs.AnyRunning()) {
        Settle(50);
    }
    Settle(200);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: editor_screenshots <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QTemporaryDir homeFolder(QDir::tempPath() + QStringLiteral("/quorvane-XXXXXX"));
    const QDir home(homeFolder.path());
    MakeHome(home);
    ::setenv("QUORVANE_HOME", homeFolder.path().toLocal8Bit().constData(), 1);
    ::setenv("QUORVANE_REGISTRY", home.filePath(QStringLiteral("registry.reg")).toLocal8Bit(), 1);
    quorvane::CreateGlobalLog();
    quorvane::SetLanguageFile(quorvane::kLanguageFileName);
    quorvane::InstallQtTranslation(&app);
    {
        quorvane::Session session;
        quorvane::TfmMain editor(session);
        Save(editor, out, "editor.png");
        editor.resize(980, 720);
        Save(editor, out, "editor-resized.png");
        editor.resize(500, 610);
        Save(editor, out, "editor-small.png");
        // An edit not saved yet: the title carries the mark.
        editor.resize(980, 720);
        auto* memo = editor.findChild<QPlainTextEdit*>(QStringLiteral("MemoSource"));
        const QString sql = memo->toPlainText();
        memo->appendPlainText(QStringLiteral("AND name <> ''"));
        Save(editor, out, "editor-unsaved.png");
        memo->setPlainText(sql);
        // The tab of an incremental load: watermark statement, reject file, budget.
        auto* tabs = editor.findChild<QTabWidget*>(QStringLiteral("tsSQL"));
        tabs->setCurrentIndex(2);
        editor.findChild<QPlainTextEdit*>(QStringLiteral("MemoWatermark"))
            ->setPlainText(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM PEOPLE"));
        Save(editor, out, "editor-incremental.png");
        editor.findChild<QPlainTextEdit*>(QStringLiteral("MemoWatermark"))->clear();
        tabs->setCurrentIndex(0);

        // The Firebird box of the source: user, password and character set.
        editor.resize(714, 589);
        emit editor.findChild<QComboBox*>(QStringLiteral("CBInternalType"))
            ->textActivated(QStringLiteral("InterBase"));
        Save(editor, out, "editor-interbase.png");
        Click(editor, "btIBOk");
        editor.findChild<QComboBox*>(QStringLiteral("CBInternalType"))
            ->setEditText(QStringLiteral("Text"));

        // The tools beside the SQL: the preview of the source and the check of the section.
        for (const auto& [button, picture] : {std::pair{"btnPreview", "editor-preview.png"},
                                              std::pair{"btnCheck", "editor-check.png"}}) {
            editor.SetDialogRunner([&, name = picture](QDialog& dialog) {
                SaveOver(editor, dialog, out, name);
                return 0;
            });
            Click(editor, button);
            while (editor.ToolBusy()) {
                Settle(50);
            }
        }

        // A run in progress: its rows, rows per second and elapsed time, and Stop.
        editor.resize(714, 589);
        Click(editor, "btnStart");
        Settle(1500);
        Save(editor, out, "editor-running.png");
        Click(editor, "btnStop");
        WaitForRuns(session);

        // A failed run with its details open.
        editor.findChild<QTableWidget*>(QStringLiteral("sgdSections"))->setCurrentCell(1, 0);
        Click(editor, "btnStart");
        WaitForRuns(session);
        Save(editor, out, "editor-failed.png");
        editor.SetDialogRunner([&](QDialog& dialog) {
            SaveOver(editor, dialog, out, "editor-failed-details.png");
            return 0;
        });
        Click(editor, "btnDetails");
    }
    {
        quorvane::TFormUdl dialog;
        dialog.ConnectionText = QStringLiteral("Provider=SQLite;Data Source=/data/out.db");
        dialog.RBUDLStringClick();
        Save(dialog, out, "udl.png");
        dialog.resize(700, 260);
        Save(dialog, out, "udl-resized.png");
    }
    {
        quorvane::ConnectionBuilder builder;
        builder.SetConnectionString("Provider=MSDASQL.1;DRIVER={SQLite3};DATABASE=/data/out.db");
        Save(builder, out, "builder.png");
        builder.SetConnectionString(
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/csv;"
            "Extended Properties=Text");
        builder.resize(640, 420);
        Save(builder, out, "builder-resized.png");
    }
    {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setDirectory(homeFolder.path());
        Save(dialog, out, "file-dialog.png");
    }
    {
        // The progress window with a row in each state, as a batch shows them.
        quorvane::Session session;
        quorvane::TfmExe progress(session);
        progress.RowsListed({{"Orders", "Orders: Ожидание"},
                             {"Clients", "Clients: Ожидание"},
                             {"Archive", "Archive: Ожидание"}});
        progress.SectionStarted(0);
        progress.RowCount(0, 1200, false);
        progress.StateChanged(0, quorvane::RunState::TransferEnded);
        progress.SectionStarted(1);
        progress.RowCount(1, 3, true);
        progress.StateChanged(1, quorvane::RunState::TransferFailed);
        progress.SectionStarted(2);
        Save(progress, out, "progress.png");
    }
    quorvane::FreeGlobalLog();
    return 0;
}
