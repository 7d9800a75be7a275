// The message log: lines that rise up the left of the screen.
#include "ui/message_log.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "platform/platform.h"
#include "ui/text_fit.h"

std::vector<LogLine> messageLog;

namespace {

constexpr double firstLineY = 100.0;   // a new line is never placed higher
constexpr double lowestLineY = 150.0;  // nor left lower
constexpr double lineSpacing = 10.0;
constexpr double risePerFrame = 0.2;
constexpr double boxBelowY = 110.0;    // lines above this get a backing box
constexpr double removeBelowY = -10.0;

Colour phaseColour(int phase) {
    switch (phase) {
    case 0: return MakeColour(255, 128, 128);
    case 1: return MakeColour(200, 200, 128);
    case 2: return MakeColour(200, 255, 128);
    case 3: return MakeColour(128, 255, 128);
    case 4: return MakeColour(128, 200, 200);
    case 5: return MakeColour(128, 128, 255);
    default: return MakeColour(200, 128, 200);
    }
}

// Kind 5 advances its counter each time it is drawn; an unknown kind is white.
Colour lineColour(LogLine& line) {
    switch (line.colourKind) {
    case 1: return MakeColour(192, 192, 255);
    case 2: return MakeColour(128, 255, 128);
    case 3: return MakeColour(255, 255, 128);
    case 4: return MakeColour(255, 192, 192);
    case 5:
        ++line.cycleCounter;
        return phaseColour((line.cycleCounter / 3) % 7);
    default: return MakeColour(255, 255, 255);
    }
}

} // namespace

void addLogLine(int colourKind, const char* format, ...) {
    LogLine line{};
    std::va_list args;
    va_start(args, format);
    formatShiftJisText(line.text, kTextCapacity, format, args);
    va_end(args);
    line.colourKind = colourKind;
    line.cycleCounter = 0;
    line.textWidth = MeasureTextWidth(line.text, static_cast<int>(std::strlen(line.text)), 0);
    line.x = 5.0;
    line.y = firstLineY;
    if (!messageLog.empty()) line.y = std::max(messageLog.back().y + lineSpacing, firstLineY);
    messageLog.push_back(line);

    const double excess = messageLog.back().y - lowestLineY;
    if (excess > 0.0)
        for (LogLine& each : messageLog) each.y -= excess;
}

void drawMessageLog() {
    for (LogLine& line : messageLog) {
        const Colour colour = lineColour(line);
        const int tx = static_cast<int>(line.x);
        const int ty = static_cast<int>(line.y);
        if (line.y < boxBelowY) {
            SetBlendMode(1, 128);
            DrawRectangle(tx, ty, tx + line.textWidth, ty + kTextHeight, MakeColour(128, 128, 128), 1);
            SetBlendMode(0, 0);
        }
        // Through "%s", so a percent sign in the text is drawn as it is.
        DrawFormattedText(tx, ty, colour, "%s", line.text);
        line.y -= risePerFrame;
    }
    messageLog.erase(std::remove_if(messageLog.begin(), messageLog.end(),
                                    [](const LogLine& line) { return line.y < removeBelowY; }),
                     messageLog.end());
}
