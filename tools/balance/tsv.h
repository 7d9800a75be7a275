// --tsv: the summaries as tab-separated lines under a header, for tools.
#pragma once

#include <vector>

#include "tools/balance/summary.h"

namespace balance {

void printTsv(const std::vector<Summary>& summaries);

} // namespace balance
