// The watermark of an incremental section: the one value its target's watermark statement
// (Target_WatermarkSQL1..) reads, such as the highest key the target holds, which the source
// statement takes as its parameter :WATERMARK to read only the rows after it. Read from the
// target itself, it follows exactly what was committed, so a run after a crash or a kill goes on
// where the committed rows end.
#pragma once

#include "data/Variant.h"

namespace quorvane {

class TSection;
class Dataset;

// The first field of the first row the watermark statement gives on the section's open target
// connection; null when it gives no row. Raises the target's error when the statement fails.
Variant ReadWatermark(TSection& section);

// Binds the watermark to the source's parameter :WATERMARK; false when the source statement
// has no such parameter.
bool BindWatermark(Dataset& source, const Variant& watermark);

// The watermark as the log and the summary show it: its text, or NULL.
std::string WatermarkText(const Variant& watermark);

}  // namespace quorvane
