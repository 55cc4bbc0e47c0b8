// Reads a setting; includes from the layer above it.
#pragma once

#include "engine/Run.h"
