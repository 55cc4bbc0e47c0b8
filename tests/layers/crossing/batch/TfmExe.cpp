// The batch's window; includes the Qt-free half below it.
#include "batch/RunBatch.h"
