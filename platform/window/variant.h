// What the benchmark and test variants of the game add to a window backend,
// called by the shared window code at fixed points of a window's life. Each
// game executable links exactly one variant: variant_game.cpp (the game
// itself: nothing is added), variant_frame_report.cpp (the benchmarks') or
// variant_frame_check.cpp (the desktop tests').
#pragma once

#include <cstdint>

namespace core {
struct Framebuffer;
}

namespace variant {

// The window is made and not yet shown.
void windowOpen();
// The window is shown with the cleared drawing area in it.
void windowReady();
// A frame is on the screen; its time has not been taken yet.
void framePresented();
// The frame was shown at this time of the backend's monotonic clock.
void frameTimed(std::int64_t shown);
// The loop has held while the window was inactive.
void held();
// While the loop holds, the picture the window was just given whole: the
// last frame under the paused sign.
void heldShown(const core::Framebuffer& picture);
// EndPlatform, before the window closes.
void ending();
// Whether the window must not be made, so that a test sees what a player
// sees when it cannot be. Asked by the Win32 backend only.
bool refusesWindow();
// Whether the window is to be shown without being given the foreground, as
// when Windows refuses it (its foreground lock: a program started while
// the user works in another), so that a test sees the game hold until the
// player activates its window. Asked by the Win32 backend only.
bool refusesForeground();

} // namespace variant
