/*
 * Defines the flag once for the program; it starts as false.
 */
#include "engine/RunMode.h"

namespace quorvane {

std::atomic<bool> RunFromEditor{false};

}  // namespace quorvane
