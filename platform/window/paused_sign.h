// The sign a held window shows over its last frame: the picture dimmed to
// half, and in the middle a black box with a grey edge that says "Paused"
// and that a click on the window goes on, in the words and colours of the
// web page's own sign.
#pragma once

#include "platform/frame_rows.h"

namespace window {

// The sign's texts, ASCII (and so the same bytes in Shift-JIS).
extern const char* const kPausedWord;
extern const char* const kPausedHint;

// The box of the sign on a picture of width x height: its outer rectangle,
// the grey edge included.
core::Rect pausedSignBox(int width, int height);

// Paints the sign over picture, a copy of the frame the window held on.
void paintPausedSign(core::Framebuffer& picture);

} // namespace window
