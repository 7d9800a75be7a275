// The status panel: run counters, the current spell, and the closing lines.
#pragma once

#include "platform/platform.h"

extern ImageHandle statusBarImage;

void drawStatusPanel();
