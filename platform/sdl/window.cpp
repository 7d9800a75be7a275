// The window backend on SDL2: the window::backend calls of the shared window code
// (platform/window/window.h) and the problems on standard error.
//
// The framebuffer is copied into the window's own surface, not through an
// SDL renderer, and only where a frame differs from the one shown before;
// a frame that changes nothing sends nothing to the X server. With
// framebuffer acceleration off, SDL keeps that surface in shared memory
// with the X server, which costs a tenth of the CPU of the renderer on a
// software GL driver and starts faster.
//
// The window opens at the desktop's whole scale: on X11 that of GDK_SCALE or
// the Xft.dpi resource (sdl/desktop_scale.h), on Wayland the output's, through
// SDL's high-DPI drawable (the window's size in points, its surface in
// pixels). It carries the game's icon.
//
// The loop paces itself to absolute deadlines of the monotonic clock instead
// of relying on vsync, so it runs at the asked rate on any display,
// including virtual ones that report no refresh rate at all.
#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/image_decode.h"
#include "platform/platform.h"
#include "platform/sdl/desktop_scale.h"
#include "platform/window/window.h"

// The PNG of the window's icon (window_icon.cpp, made by the build).
extern const unsigned char kWindowIconPng[];
extern const unsigned long kWindowIconPng_size;

namespace desktop {
std::string xResources();
}

namespace {

struct Sdl {
    SDL_Window* window = nullptr;
    SDL_Surface* frame = nullptr;          // wraps the framebuffer's pixels
    const void* framePixels = nullptr;     // what frame wraps, to notice a reallocation
    // The window surface of this frame, and the one the picture was last
    // put into: SDL makes a new one after a resize, which holds nothing yet.
    SDL_Surface* target = nullptr;
    SDL_Surface* shownTarget = nullptr;
    std::vector<SDL_Rect> updates;         // the window rectangles of one frame's changes
};

Sdl sdl;

// Why the window could not be made, one line on standard error: nothing
// else would show it.
void tellCannotOpen(const char* reason) {
    std::fprintf(stderr, "quillmere: cannot open the window: %s\n", reason);
    std::fflush(stderr);
}

// The name of a display as the environment gives it, printable: control
// bytes become '?'.
std::string shownName(const char* name) {
    std::string shown;
    for (const char* c = name; *c; ++c) shown += static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F ? '?' : *c;
    return shown;
}

// Why no window could be made: no display named in the environment, or the
// ones named cannot be reached. (What SDL says then is some driver's last
// complaint, no help to a player.)
void tellNoDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool hasX11 = x11 && *x11;
    const bool hasWayland = wayland && *wayland;
    if (!hasX11 && !hasWayland) {
        tellCannotOpen("there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        return;
    }
    std::string reason = "no display can be reached at";
    if (hasX11) reason += " DISPLAY=" + shownName(x11);
    if (hasWayland) reason += " WAYLAND_DISPLAY=" + shownName(wayland);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (hasWayland && !hasX11 && (!runtime || !*runtime)) reason += " (XDG_RUNTIME_DIR is not set)";
    tellCannotOpen(reason.c_str());
}

// Window points to surface pixels: 1 but on a high-DPI drawable (Wayland at
// an output scale above 1), where events come in points.
void toPixels(int& x, int& y) {
    int pointsWide = 0, pointsHigh = 0;
    SDL_GetWindowSize(sdl.window, &pointsWide, &pointsHigh);
    const window::Size pixels = window::backend::clientSize();
    if (pointsWide > 0 && pointsHigh > 0 && (pixels.width != pointsWide || pixels.height != pointsHigh)) {
        x = static_cast<int>(static_cast<long long>(x) * pixels.width / pointsWide);
        y = static_cast<int>(static_cast<long long>(y) * pixels.height / pointsHigh);
    }
}

// The game's icon, decoded from the PNG the program carries.
void setIcon() {
    const std::vector<unsigned char> bytes(kWindowIconPng, kWindowIconPng + kWindowIconPng_size);
    core::detail::DecodedImage icon;
    if (!core::detail::decodeImage(bytes, core::detail::ImageKind::Png, icon) || icon.width <= 0) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(sdl.window, surface);
    SDL_FreeSurface(surface);
}

// The whole scale the window opens at, where it fits the display.
int openingScale(const char* driver, int width, int height) {
    int scale = 1;
    // On Wayland the output's scale comes through the high-DPI drawable.
    if (SDL_strcmp(driver, "x11") == 0) scale = desktop::desktopScale(std::getenv("GDK_SCALE"), desktop::xResources().c_str());
    SDL_Rect bounds;
    if (scale > 1 && SDL_GetDisplayUsableBounds(0, &bounds) == 0)
        scale = desktop::fittingScale(scale, width, height, bounds.w, bounds.h);
    return scale;
}

std::int64_t clockNow(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The framebuffer as an SDL surface without a copy. No alpha channel, and no
// blending either way: the blit is a plain copy.
SDL_Surface* frameSurface(const core::Framebuffer& framebuffer) {
    if (sdl.frame && sdl.framePixels == framebuffer.pixels.data() && sdl.frame->w == framebuffer.width &&
        sdl.frame->h == framebuffer.height) {
        return sdl.frame;
    }
    if (sdl.frame) SDL_FreeSurface(sdl.frame);
    sdl.frame = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(framebuffer.pixels.data()),
                                                   framebuffer.width, framebuffer.height, 32, framebuffer.width * 4,
                                                   SDL_PIXELFORMAT_RGB888);
    sdl.framePixels = sdl.frame ? framebuffer.pixels.data() : nullptr;
    if (sdl.frame) SDL_SetSurfaceBlendMode(sdl.frame, SDL_BLENDMODE_NONE);
    return sdl.frame;
}

void handleWindowEvent(const SDL_WindowEvent& event) {
    window::State& state = window::state();
    switch (event.event) {
    // The window system may have lost the picture: put all of it back.
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: state.repaint = true; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: state.active = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: state.active = false; break;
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
    window::State& state = window::state();
    switch (event.type) {
    case SDL_QUIT: state.closed = true; break;
    case SDL_WINDOWEVENT: handleWindowEvent(event.window); break;
    case SDL_MOUSEMOTION:
        state.pointerX = event.motion.x;
        state.pointerY = event.motion.y;
        toPixels(state.pointerX, state.pointerY);
        break;
    case SDL_MOUSEBUTTONDOWN:
        state.pointerX = event.button.x;
        state.pointerY = event.button.y;
        toPixels(state.pointerX, state.pointerY);
        if (event.button.button == SDL_BUTTON_LEFT) state.leftPressed = true;
        break;
    case SDL_MOUSEBUTTONUP:
        state.pointerX = event.button.x;
        state.pointerY = event.button.y;
        toPixels(state.pointerX, state.pointerY);
        if (event.button.button == SDL_BUTTON_LEFT) window::leftReleased();
        break;
    default: break;
    }
}

} // namespace

namespace window::backend {

bool openWindow(const core::Settings& settings) {
    sdl = Sdl{};
    // The window surface in shared memory, not backed by the GL renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        tellNoDisplay();
        return false;
    }
    // With no display SDL falls back to drivers that draw into memory and
    // show nothing: that is no window either.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) {
        tellNoDisplay();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!settings.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int scale = openingScale(driver, settings.width, settings.height);
    sdl.window = SDL_CreateWindow(core::shiftJisToUtf8(settings.title).c_str(), SDL_WINDOWPOS_UNDEFINED,
                                  SDL_WINDOWPOS_UNDEFINED, settings.width * scale, settings.height * scale, flags);
    if (!sdl.window || !SDL_GetWindowSurface(sdl.window)) {
        const std::string error = SDL_GetError();
        tellCannotOpen(error.empty() ? "the window system refused it" : error.c_str());
        if (sdl.window) SDL_DestroyWindow(sdl.window);
        sdl.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_SetWindowMinimumSize(sdl.window, settings.width, settings.height);
    setIcon();
    return true;
}

void raiseWindow() {
    // Without a window manager nobody else would give the window focus.
    SDL_RaiseWindow(sdl.window);
    SDL_SetWindowInputFocus(sdl.window);
    const Uint32 windowFlags = SDL_GetWindowFlags(sdl.window);
    state().active = (windowFlags & SDL_WINDOW_INPUT_FOCUS) != 0;
    state().minimised = (windowFlags & SDL_WINDOW_MINIMIZED) != 0;
    // The cleared drawing area, so the window never shows stale memory.
    show();
}

void closeWindow() {
    if (sdl.frame) SDL_FreeSurface(sdl.frame);
    SDL_DestroyWindow(sdl.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    sdl = Sdl{};
}

void setTitle(const std::string& title) { SDL_SetWindowTitle(sdl.window, core::shiftJisToUtf8(title).c_str()); }

// The window's surface, in pixels: on a high-DPI drawable larger than the
// window's size in points.
Size clientSize() {
    Size size;
    if (SDL_Surface* surface = SDL_GetWindowSurface(sdl.window)) {
        size.width = surface->w;
        size.height = surface->h;
    } else {
        SDL_GetWindowSizeInPixels(sdl.window, &size.width, &size.height);
    }
    return size;
}

void handleEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

bool waitForEvent() {
    SDL_Event event;
    if (!SDL_WaitEvent(&event)) return false;
    handleEvent(event);
    return true;
}

bool readyToShow(const core::Framebuffer& frame) {
    sdl.target = SDL_GetWindowSurface(sdl.window);
    if (!frameSurface(frame) || !sdl.target) return false;
    if (sdl.target != sdl.shownTarget) state().repaint = true;
    return true;
}

// Bars around the picture, then the picture itself, scaled by a whole
// factor when the window is larger than the drawing area.
void showWhole(const core::Framebuffer&, const Placement& placement, Size) {
    SDL_Surface* source = sdl.frame;
    SDL_Surface* target = sdl.target;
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
    SDL_UpdateWindowSurface(sdl.window);
    sdl.shownTarget = target;
}

void showBands(const core::Framebuffer&, const Placement& placement, const std::vector<core::Rect>& bands) {
    sdl.updates.clear();
    for (const core::Rect& rect : bands) {
        SDL_Rect part{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
        SDL_Rect destination{placement.left + part.x * placement.scale, placement.top + part.y * placement.scale,
                             part.w * placement.scale, part.h * placement.scale};
        // Both blits leave in destination the part of the window they drew.
        if (placement.scale == 1) {
            SDL_BlitSurface(sdl.frame, &part, sdl.target, &destination);
        } else {
            SDL_BlitScaled(sdl.frame, &part, sdl.target, &destination);
        }
        if (destination.w > 0 && destination.h > 0) sdl.updates.push_back(destination);
    }
    if (!sdl.updates.empty())
        SDL_UpdateWindowSurfaceRects(sdl.window, sdl.updates.data(), static_cast<int>(sdl.updates.size()));
}

// SDL's presentation waits for the X server already (XSync).
void handOverShown() {}

int buttonsDown() {
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    int bits = 0;
    if (buttons & SDL_BUTTON_LMASK) bits |= 1;
    if (buttons & SDL_BUTTON_RMASK) bits |= 2;
    if (buttons & SDL_BUTTON_MMASK) bits |= 4;
    return bits;
}

std::int64_t now() { return clockNow(CLOCK_MONOTONIC); }

void sleepUntil(std::int64_t deadline) {
    timespec until{};
    until.tv_sec = static_cast<time_t>(deadline / 1000000000LL);
    until.tv_nsec = static_cast<long>(deadline % 1000000000LL);
    // An absolute deadline: a signal that interrupts the sleep does not
    // lengthen it when the sleep is resumed.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

std::int64_t wallClock() { return clockNow(CLOCK_REALTIME); }

const char* pacingMethod() { return "clock_nanosleep"; }

} // namespace window::backend

