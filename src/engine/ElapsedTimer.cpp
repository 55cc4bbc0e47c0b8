/*
 * Defines the shared timer factory; calling it while empty throws std::bad_function_call.
 */
#include "engine/ElapsedTimer.h"

namespace quorvane {

std::function<std::unique_ptr<TElapsedTimer>(TSection&)> ElapsedTimerFactory;

}  // namespace quorvane
