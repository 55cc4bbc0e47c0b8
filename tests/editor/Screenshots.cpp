// Takes pictures of the editor window and of the connection string dialogs, at their default
// sizes, after a resize and with an unsaved edit, for a look at the layout on a real display
// (run it under xvfb-run). The editor opens the INI file of QUORVANE_HOME and reads the
// language file of the working directory, when there is one.
//   xvfb-run -a build/tests/editor/editor_screenshots <output folder>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdio>

#include "dialogs/ConnectionBuilder.h"
#include "dialogs/TFormUdl.h"
#include "editor/TfmMain.h"
#include "i18n/LanguageFile.h"
#include "log/Log.h"
#include "session/Session.h"

namespace {

void Save(QWidget& widget, const QDir& out, const char* name) {
    widget.show();
    QApplication::processEvents();
    QTimer::singleShot(300, [] {});
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
    }
    // Xvfb has no window manager: the window's title is drawn in a strip above the picture.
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
    picture.save(out.filePath(QString::fromLatin1(name)));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: editor_screenshots <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    quorvane::CreateGlobalLog();
    quorvane::SetLanguageFile(quorvane::kLanguageFileName);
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
        if (auto* memo = editor.findChild<QPlainTextEdit*>(QStringLiteral("MemoSource"))) {
            memo->appendPlainText(QStringLiteral("WHERE id > 10"));
        }
        Save(editor, out, "editor-unsaved.png");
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
    quorvane::FreeGlobalLog();
    return 0;
}
