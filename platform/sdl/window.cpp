// The window backend on SDL2: the life cycle, events, focus hold, mouse and
// the presentation of the framebuffer with its 60 Hz pacing.
//
// The framebuffer is copied into the window's own surface, not through an
// SDL renderer, and only where a frame differs from the one shown before
// (platform/shown_frame.h); a frame that changes nothing sends nothing to
// the X server. Whenever the window system may have lost the picture the
// whole window is painted again. With framebuffer acceleration off, SDL
// keeps that surface in shared memory with the X server, which costs a tenth
// of the CPU of the renderer on a software GL driver and starts faster.
//
// The loop paces itself to absolute deadlines of the monotonic clock instead
// of relying on vsync, so it runs at the asked rate on any display,
// including virtual ones that report no refresh rate at all.
#include <SDL.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/platform.h"
#include "platform/frame_pacer.h"
#include "platform/internal.h"
#include "platform/shown_frame.h"

#ifdef QUILLMERE_FRAME_REPORT
#include <cstdio>
#endif
#ifdef QUILLMERE_FRAME_CHECK
#include "platform/frame_check.h"
#endif

namespace {

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_Surface* frame = nullptr;          // wraps the framebuffer's pixels
    const void* framePixels = nullptr;     // what frame wraps, to notice a reallocation
    std::string shownTitle;                // the Shift-JIS title the window carries

    bool closed = false;
    bool focused = false;
    bool minimised = false;
    bool hidden = false;

    bool pointerInside = false;
    int pointerX = 0;                      // window pixels
    int pointerY = 0;
    bool leftPressed = false;              // a left press arrived since the last frame

    // What the window shows: the picture last put there, the window surface
    // it was put into, and whether the window system has lost it since.
    core::ShownFrame shown;
    SDL_Surface* shownSurface = nullptr;
    int shownWidth = 0;
    int shownHeight = 0;
    bool repaint = true;
    std::vector<SDL_Rect> updates;         // the window rectangles of one frame's changes

    pacing::FramePacer pacer;
};

WindowState state;

#ifdef QUILLMERE_FRAME_REPORT
// Built into the benchmark variant only: the wall-clock times at which the
// window was open, the platform was ready (fonts too) and the first frame
// was presented, and the frame rate
// over the run, printed to stderr.
struct FrameReport {
    long frames = 0;
    long holds = 0;                        // times the loop held for focus
    std::int64_t first = 0;                // monotonic ns of the first frame
    std::int64_t last = 0;
    std::vector<std::int64_t> intervals;   // ns from each frame to the next
};
FrameReport report;

void printWallClock(const char* label) {
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    std::fprintf(stderr, "%s %lld.%09ld\n", label, static_cast<long long>(wall.tv_sec), wall.tv_nsec);
}
#endif

#ifdef QUILLMERE_FRAME_CHECK
void pauseBriefly() {
    timespec pause{0, 5000000};
    nanosleep(&pause, nullptr);
}
#endif

std::int64_t monotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void sleepUntil(std::int64_t deadline) {
    timespec until{};
    until.tv_sec = static_cast<time_t>(deadline / 1000000000LL);
    until.tv_nsec = static_cast<long>(deadline % 1000000000LL);
    // An absolute deadline: a signal that interrupts the sleep does not
    // lengthen it when the sleep is resumed.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

bool mustHold() {
    if (core::settings().runWhileInactive) return false;
    return !state.focused || state.minimised || state.hidden;
}

void applyTitle() {
    const std::string& title = core::settings().title;
    if (title == state.shownTitle) return;
    state.shownTitle = title;
    SDL_SetWindowTitle(state.window, core::shiftJisToUtf8(title).c_str());
}

// The framebuffer as an SDL surface without a copy. No alpha channel, and no
// blending either way: the blit is a plain copy.
SDL_Surface* frameSurface() {
    core::Framebuffer& framebuffer = core::framebuffer();
    if (framebuffer.pixels.empty() || framebuffer.width <= 0 || framebuffer.height <= 0) return nullptr;
    if (static_cast<std::size_t>(framebuffer.width) * framebuffer.height > framebuffer.pixels.size()) return nullptr;
    if (state.frame && state.framePixels == framebuffer.pixels.data() && state.frame->w == framebuffer.width &&
        state.frame->h == framebuffer.height) {
        return state.frame;
    }
    if (state.frame) SDL_FreeSurface(state.frame);
    state.frame = SDL_CreateRGBSurfaceWithFormatFrom(framebuffer.pixels.data(), framebuffer.width,
                                                     framebuffer.height, 32, framebuffer.width * 4,
                                                     SDL_PIXELFORMAT_RGB888);
    state.framePixels = state.frame ? framebuffer.pixels.data() : nullptr;
    if (state.frame) SDL_SetSurfaceBlendMode(state.frame, SDL_BLENDMODE_NONE);
    return state.frame;
}

// Current drawing-area placement inside the window.
pacing::Placement currentPlacement() {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(state.window, &width, &height);
    // Only the size: the mouse is read while a frame is being drawn, and
    // the drawing is written into the pixels when the frame is shown.
    const core::Framebuffer& framebuffer = core::detail::canvas();
    return pacing::placeDrawingArea(framebuffer.width, framebuffer.height, width, height);
}

// The whole window: bars around the picture, then the picture itself,
// scaled by a whole factor when the window is larger than the drawing area.
void showWhole(SDL_Surface* source, SDL_Surface* target, const pacing::Placement& placement) {
    SDL_Rect destination{placement.left, placement.top, source->w * placement.scale, source->h * placement.scale};
    if (placement.scale == 1 && destination.w >= target->w && destination.h >= target->h) {
        SDL_BlitSurface(source, nullptr, target, &destination);
    } else {
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        if (placement.scale == 1) {
            SDL_BlitSurface(source, nullptr, target, &destination);
        } else {
            SDL_BlitScaled(source, nullptr, target, &destination);
        }
    }
    SDL_UpdateWindowSurface(state.window);
}

// Only the parts of the picture that differ from the one last shown; nothing
// at all when the frame is the same.
void showChanges(SDL_Surface* source, SDL_Surface* target, const pacing::Placement& placement) {
    const std::vector<core::Rect>& changed = state.shown.update(core::framebuffer());
    if (changed.empty()) return;
    state.updates.clear();
    for (const core::Rect& rect : changed) {
        SDL_Rect part{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
        SDL_Rect destination{placement.left + part.x * placement.scale, placement.top + part.y * placement.scale,
                             part.w * placement.scale, part.h * placement.scale};
        // Both blits leave in destination the part of the window they drew.
        if (placement.scale == 1) {
            SDL_BlitSurface(source, &part, target, &destination);
        } else {
            SDL_BlitScaled(source, &part, target, &destination);
        }
        if (destination.w > 0 && destination.h > 0) state.updates.push_back(destination);
    }
    if (!state.updates.empty())
        SDL_UpdateWindowSurfaceRects(state.window, state.updates.data(), static_cast<int>(state.updates.size()));
}

// Puts the framebuffer on the screen: the whole window when the window
// system has lost what was shown (first exposure, uncovered, restored,
// resized), otherwise what changed since the last frame.
void showFramebuffer() {
    if (!state.window) return;
    SDL_Surface* source = frameSurface();
    SDL_Surface* target = SDL_GetWindowSurface(state.window);
    if (!source || !target) return;
    // A new window surface (SDL makes one after a resize) holds nothing yet.
    if (target != state.shownSurface || target->w != state.shownWidth || target->h != state.shownHeight) {
        state.repaint = true;
    }

    const pacing::Placement placement = pacing::placeDrawingArea(source->w, source->h, target->w, target->h);
    if (state.repaint) {
        state.shown.invalidate();
        state.shown.update(core::framebuffer());
        showWhole(source, target, placement);
        state.repaint = false;
        state.shownSurface = target;
        state.shownWidth = target->w;
        state.shownHeight = target->h;
    } else {
        showChanges(source, target, placement);
    }
}

void handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    // The window system may have lost the picture: put all of it back.
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: state.repaint = true; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: state.focused = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: state.focused = false; break;
    case SDL_WINDOWEVENT_MINIMIZED: state.minimised = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        state.minimised = false;
        state.repaint = true;
        break;
    case SDL_WINDOWEVENT_SHOWN:
        state.hidden = false;
        state.repaint = true;
        break;
    case SDL_WINDOWEVENT_HIDDEN: state.hidden = true; break;
    case SDL_WINDOWEVENT_ENTER: state.pointerInside = true; break;
    case SDL_WINDOWEVENT_LEAVE: state.pointerInside = false; break;
    case SDL_WINDOWEVENT_CLOSE: state.closed = true; break;
    default: break;
    }
}

void handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: state.closed = true; break;
    case SDL_WINDOWEVENT: handleWindowEvent(event.window); break;
    case SDL_MOUSEMOTION:
        state.pointerX = event.motion.x;
        state.pointerY = event.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
        state.pointerX = event.button.x;
        state.pointerY = event.button.y;
        if (event.button.button == SDL_BUTTON_LEFT) state.leftPressed = true;
        break;
    case SDL_MOUSEBUTTONUP:
        state.pointerX = event.button.x;
        state.pointerY = event.button.y;
        break;
    default: break;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Life cycle

int InitPlatform() {
    if (state.window) return 0;
    state = WindowState{};

    // The window surface in shared memory, not backed by the GL renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
    // With no display SDL falls back to drivers that draw into memory and
    // show nothing: that is no window either.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return -1;
    }

    core::Settings& settings = core::settings();
    const int width = settings.width > 0 ? settings.width : 400;
    const int height = settings.height > 0 ? settings.height : 300;
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
    if (!settings.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    state.shownTitle = settings.title;
    state.window = SDL_CreateWindow(core::shiftJisToUtf8(settings.title).c_str(), SDL_WINDOWPOS_UNDEFINED,
                                    SDL_WINDOWPOS_UNDEFINED, width, height, flags);
    if (!state.window || !SDL_GetWindowSurface(state.window)) {
        if (state.window) SDL_DestroyWindow(state.window);
        state.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return -1;
    }
    SDL_SetWindowMinimumSize(state.window, width, height);
#ifdef QUILLMERE_FRAME_REPORT
    printWallClock("window-open-realtime");
#endif

    core::startCore();
    state.pacer = pacing::FramePacer(settings.refreshRate);

    // A new window comes up active, as a freshly started program's window
    // does; without a window manager nobody else would give it focus.
    SDL_RaiseWindow(state.window);
    SDL_SetWindowInputFocus(state.window);
    const Uint32 windowFlags = SDL_GetWindowFlags(state.window);
    state.focused = (windowFlags & SDL_WINDOW_INPUT_FOCUS) != 0;
    state.minimised = (windowFlags & SDL_WINDOW_MINIMIZED) != 0;

    // The cleared drawing area, so the window never shows stale memory.
    showFramebuffer();
#ifdef QUILLMERE_FRAME_REPORT
    printWallClock("window-ready-realtime");
#endif
    return 0;
}

int ProcessMessage() {
    if (!state.window) return -1;

    // Presses since the last frame; the one before was seen by that frame.
    state.leftPressed = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);

    if (!state.closed && mustHold()) {
        // Hold without using the processor until the window is active again.
        // The picture of the last frame is put back whenever the window
        // system has lost it.
        while (!state.closed && mustHold()) {
            if (!SDL_WaitEvent(&event)) break;
            handleEvent(event);
            if (state.repaint) showFramebuffer();
        }
        // Whatever happened to the window meanwhile, the next frame is
        // shown whole.
        state.repaint = true;
        // The time spent holding is no reason to hurry the next frames.
        state.pacer.restart();
#ifdef QUILLMERE_FRAME_REPORT
        ++report.holds;
#endif
    }
    if (state.closed) return -1;
    applyTitle();
    return 0;
}

int PresentFrame() {
    if (!state.window) return -1;
    showFramebuffer();
#ifdef QUILLMERE_FRAME_CHECK
    // SDL's presentation waits for the X server already (XSync).
    framecheck::serve([] {}, pauseBriefly);
#endif
    const std::int64_t shown = monotonicNow();
    const std::int64_t deadline = state.pacer.deadlineAfter(shown);
#ifdef QUILLMERE_FRAME_REPORT
    if (report.frames == 0) {
        printWallClock("first-frame-realtime");
        report.first = shown;
    }
    if (report.frames > 0) report.intervals.push_back(shown - report.last);
    ++report.frames;
    report.last = shown;
#endif
    if (deadline > shown) sleepUntil(deadline);
    return 0;
}

int EndPlatform() {
#ifdef QUILLMERE_FRAME_REPORT
    if (report.frames > 1) {
        const double seconds = static_cast<double>(report.last - report.first) / 1e9;
        std::fprintf(stderr, "frames %ld over %.3f s: %.2f fps (held for focus %ld times)\n", report.frames,
                     seconds, static_cast<double>(report.frames - 1) / seconds, report.holds);
    }
    for (std::int64_t interval : report.intervals) std::fprintf(stderr, "frame-ns %lld\n", static_cast<long long>(interval));
#endif
    if (!state.window) return -1;
    if (state.frame) SDL_FreeSurface(state.frame);
    SDL_DestroyWindow(state.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    state = WindowState{};
    core::endCore();
    return 0;
}

// ---------------------------------------------------------------------------
// Problems: on standard error, where a desktop's session log or the terminal
// that started the game shows them.

int ReportProblem(const char* message) {
    if (message) core::writeProblemLine(message);
    return 0;
}

// ---------------------------------------------------------------------------
// Mouse

int GetMousePosition(int* x, int* y) {
    int areaX = -1;
    int areaY = -1;
    if (state.window && state.pointerInside) {
        pacing::windowToArea(currentPlacement(), state.pointerX, state.pointerY, &areaX, &areaY);
    }
    if (x) *x = areaX;
    if (y) *y = areaY;
    return 0;
}

int GetMouseButtons() {
    if (!state.window) return 0;
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    int bits = 0;
    if ((buttons & SDL_BUTTON_LMASK) || state.leftPressed) bits |= 1;
    if (buttons & SDL_BUTTON_RMASK) bits |= 2;
    if (buttons & SDL_BUTTON_MMASK) bits |= 4;
    return bits;
}
