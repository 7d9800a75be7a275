// The benchmarks' variant (window/variant.h): prints on standard error the
// wall-clock times at which the window was open, ready and showed its first
// frame, and at the end the frame rate, the holds for focus, every frame's
// interval and how the backend sleeps. bench/desktop/cpu.sh and
// bench/windows/cpu.sh read these lines.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/window/variant.h"
#include "platform/window/window.h"

namespace {

long frames = 0;
long holds = 0;
std::int64_t first = 0;               // monotonic ns of the first frame
std::int64_t last = 0;
std::vector<std::int64_t> intervals;  // ns from each frame to the next

void printWallClock(const char* label) {
    const std::int64_t now = window::backend::wallClock();
    std::fprintf(stderr, "%s %lld.%09lld\n", label, static_cast<long long>(now / 1000000000LL),
                 static_cast<long long>(now % 1000000000LL));
    std::fflush(stderr);
}

} // namespace

namespace variant {

void windowOpen() { printWallClock("window-open-realtime"); }
void windowReady() { printWallClock("window-ready-realtime"); }
void framePresented() {}

void frameTimed(std::int64_t shown) {
    if (frames == 0) {
        printWallClock("first-frame-realtime");
        first = shown;
    } else {
        intervals.push_back(shown - last);
    }
    ++frames;
    last = shown;
}

void heldShown(const core::Framebuffer&) {}
void held() { ++holds; }

void ending() {
    if (frames > 1) {
        const double seconds = static_cast<double>(last - first) / 1e9;
        std::fprintf(stderr, "frames %ld over %.3f s: %.2f fps (held for focus %ld times)\n", frames, seconds,
                     static_cast<double>(frames - 1) / seconds, holds);
    }
    for (std::int64_t interval : intervals) std::fprintf(stderr, "frame-ns %lld\n", static_cast<long long>(interval));
    std::fprintf(stderr, "pacing %s\n", window::backend::pacingMethod());
    std::fflush(stderr);
}

bool refusesWindow() { return false; }
bool refusesForeground() { return false; }

} // namespace variant
