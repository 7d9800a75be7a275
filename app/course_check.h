// The course check: what is wrong with a course folder, found the way the
// game reads it, one finding per problem. The loaders look at each table as
// they read it (data/table_check.h); this is the rest, run on what they
// loaded, and the findings' way to the player. The game writes them at
// start-up; the balance tool's --check prints them with its play time.
#pragma once

#include <vector>

#include "data/table_check.h"

// The findings about the course that loadGameFiles has just loaded (and
// initRunState set up): the loaders' and those about the spells' stages and
// slots, the units' sheets and blocks, the walker, the pictures and the
// practice menu's rows. Ordered by file (spell.csv, unit.csv, then the
// pictures by name), then line.
std::vector<CourseFinding> checkCourse();

// Writes checkCourse's findings, one line each, with ReportProblem. A good
// course writes nothing.
void reportCourseFindings();
