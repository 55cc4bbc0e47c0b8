/*
 * Installs one message handler for the whole process, which writes each Qt message to the log
 * behind the prefix "Qt: " and repeats fatal ones on standard error.
 */
#include "startup/QtMessageLog.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <string>

#include "log/Log.h"

namespace quorvane {
namespace {

void LogQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    const std::string text = "Qt: " + message.toStdString();
    WriteLog(text);
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

}  // namespace

void RouteQtMessagesToLog() {
    qInstallMessageHandler(LogQtMessage);
}

}  // namespace quorvane
