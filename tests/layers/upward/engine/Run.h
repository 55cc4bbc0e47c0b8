// Runs with a setting; includes from the layer below it and from an unknown folder.
#pragma once

#include "config/Setting.h"
#include "gadgets/Gadget.h"
