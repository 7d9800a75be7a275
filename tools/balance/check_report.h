// --check: the course check's findings, and the play time of the best
// strategy when nothing is wrong, printed with a summary line.
#pragma once

#include "tools/balance/options.h"

namespace balance {

// Checks the course in the working directory and prints the report: one
// line per finding, then the counts. Returns the exit status: 1 when there
// is an error (or, with --strict, a warning), else 0.
int reportCourseCheck(const Options& options);

} // namespace balance
