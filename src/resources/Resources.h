// The program's pictures (the progress window's state images and the application icons "PROCESS",
// "ERROR" and "STOP"), compiled into the user-interface library as a Qt resource file.
#pragma once

#include <QIcon>
#include <QString>

namespace quorvane {

// Registers the resource file; the windows call it before they load a picture. A resource file
// in a static library is not registered by itself.
void InitResources();

// The application icon resource of that name ("PROCESS", "ERROR" or "STOP").
QIcon ApplicationIcon(const QString& name);

}  // namespace quorvane
