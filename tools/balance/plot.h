// --plot: an SVG chart of the share of runs finished against play time.
#pragma once

#include <string>
#include <vector>

#include "tools/balance/options.h"
#include "tools/balance/summary.h"

namespace balance {

// Writes the chart to file: one step curve per strategy at the normal pace,
// each in its own colour and dash, the legend giving each median against the
// best. False when the file cannot be written.
bool writePlot(const std::string& file, const std::vector<Summary>& summaries, const Options& options);

} // namespace balance
