// The game itself: it adds nothing to the window backend (window/variant.h).
#include "platform/window/variant.h"

namespace variant {

void windowOpen() {}
void windowReady() {}
void framePresented() {}
void frameTimed(std::int64_t) {}
void heldShown(const core::Framebuffer&) {}
void held() {}
void ending() {}
bool refusesWindow() { return false; }
bool refusesForeground() { return false; }

} // namespace variant
