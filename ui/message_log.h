// The message log: lines that rise up the left of the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "data/records.h"

struct LogLine {
    double x = 0.0;
    double y = 0.0;
    std::int32_t colourKind = 0;     // 0..5
    std::int32_t cycleCounter = 0;
    std::int32_t textWidth = 0;      // pixels, measured when added
    char text[kTextCapacity] = {};
};

extern std::vector<LogLine> messageLog;

void addLogLine(int colourKind, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void drawMessageLog();
