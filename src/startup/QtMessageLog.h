// Qt's own messages, such as "QStandardPaths: XDG_RUNTIME_DIR not set ..." at start-up, go to
// the log instead of standard error, which carries only what the program means to say (cron
// mails whatever reaches it). A fatal message reaches standard error too, as Qt then ends the
// program.
#pragma once

namespace quorvane {

void RouteQtMessagesToLog();

}  // namespace quorvane
