// The course check (quillmere-balance --check): what is wrong with a course
// folder, found the way the game reads it, one finding per problem.
#pragma once

#include <string>
#include <vector>

namespace balance {

struct Finding {
    std::string file;     // as the game names it, relative to the course folder
    int line = 0;         // 1 for the first line; 0 when no line applies
    bool error = true;    // false: a warning
    std::string message;  // UTF-8
};

// Checks the course in the working directory: the encoding and grammar of
// spell.csv and unit.csv, their cells, the sheets and the units' blocks in
// them, the walker, and the toggle and status-bar pictures. Loads the
// tables and pictures with the game's own loaders, so the game's objects
// hold the course afterwards. Findings are ordered by file, then line.
std::vector<Finding> checkCourse();

// Whether a number cell reads wholly as the number the game takes from it:
// spaces or tabs around one decimal number (sign, digits with at most one
// point, an exponent with digits), or nothing at all (an empty cell, 0 as
// meant). "1,5", "12abc", "1e" and "-" do not.
bool readsWhollyAsNumber(const char* text);

// "FILE:LINE: error: message" (no LINE when it is 0).
std::string formatFinding(const Finding& finding);

} // namespace balance
