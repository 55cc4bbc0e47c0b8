// A format; includes what sheets share, below it.
#pragma once

#include "data/ado/filedb/sheet/SheetTable.h"
