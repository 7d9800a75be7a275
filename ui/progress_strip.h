// The progress strip: the danger grid and the scrolling attempt timeline.
#pragma once

void drawProgressStrip();
