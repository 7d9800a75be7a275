// A system without child processes (the browser): the runs stay in this
// process, and the web page spreads them over workers itself.
#include "tools/balance/children.h"

namespace balance {

long long processorCount() { return 1; }

bool runChildren(const std::vector<std::vector<std::string>>&,
                 const std::function<void(size_t, const char*, size_t)>&, std::string& why) {
    why = "this system starts no processes";
    return false;
}

} // namespace balance
