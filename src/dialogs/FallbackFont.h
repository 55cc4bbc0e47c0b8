// The fonts the windows were designed with ("Courier New" for SQL and paths, "MS Sans Serif" for
// everything else) are Windows fonts; where a system lacks one, its own monospace or default
// font takes the place.
#pragma once

#include <QFont>

namespace quorvane {

// "Courier New" at that pixel size, or the system's fixed-pitch font at the same size.
QFont MonospaceFont(int pixelSize);
// "MS Sans Serif" 8 pt, or the system's general font at 8 pt.
QFont DialogFont();

}  // namespace quorvane
