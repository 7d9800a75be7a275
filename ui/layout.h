// Where things are on the 400 x 300 drawing area: one home for the positions
// and sizes that more than one file uses. The area's size (kScreenWidth,
// kScreenHeight) and the font's (kTextByteWidth, kTextHeight) are the
// platform's own, in platform.h.
#pragma once

#include "platform/platform.h"

// The practice menu: spell labels in a column at x 100, stage and EX labels
// at x 10, both from y 40 down, one row of 10 pixels per label.
constexpr int kSpellColumnX = 100;
constexpr int kStageColumnX = 10;
constexpr int kMenuFirstRowY = 40;
constexpr int kMenuRowHeight = 10;
// Rows of a column that lie (partly) on the drawing area: the first 26.
constexpr int kMenuRowsOnScreen = (kScreenHeight - kMenuFirstRowY + kMenuRowHeight - 1) / kMenuRowHeight;

// The speed toggle at the bottom right, and the status panel's background.
constexpr int kToggleX = 360;
constexpr int kToggleY = 250;
constexpr int kToggleSize = 16;
constexpr int kStatusBarX = 0;
constexpr int kStatusBarY = 220;
