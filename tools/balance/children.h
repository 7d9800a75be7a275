// Copies of the tool started as its own child processes, each with its
// standard output piped back: how the runs are spread over the processors.
// One file per system: children_posix.cpp (Linux), children_win32.cpp
// (Windows), children_none.cpp (the browser, which starts no processes; its
// page runs the workers itself).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace balance {

// The number of processors the runs may use; 1 where there are no child
// processes.
long long processorCount();

// Starts one copy of this program per command line (the arguments after the
// program's name), in the working directory, its standard error shared, and
// gives every piece of a child's standard output to onOutput with the
// child's position, as it comes, until all have ended. True when every
// child started and ended with status 0; otherwise false, with the reason
// in why.
bool runChildren(const std::vector<std::vector<std::string>>& commandLines,
                 const std::function<void(size_t child, const char* data, size_t size)>& onOutput,
                 std::string& why);

} // namespace balance
