// The Qt-free batch; includes the window half above it.
#include "batch/TfmExe.h"
#include "session/Session.h"
