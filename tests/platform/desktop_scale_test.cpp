// The whole scale the Linux window opens at, from GDK_SCALE and the X
// resources' Xft.dpi, and the scale that still fits the screen.
#include <gtest/gtest.h>

#include "platform/sdl/desktop_scale.h"

namespace {

TEST(DesktopScale, FromGdkScaleElseXftDpiElseOne) {
    struct Case {
        const char* gdkScale;
        const char* resources;
        int scale;
    } cases[] = {
        {nullptr, nullptr, 1},
        {nullptr, "", 1},
        {nullptr, "Xft.dpi:\t96\n", 1},
        {nullptr, "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 2},
        {nullptr, "Xft.dpi: 192", 2},            // the last line, without its line break
        {nullptr, "Xft.dpi:\t144\n", 2},         // 150 %: the nearest whole scale
        {nullptr, "Xft.dpi:\t120\n", 1},         // 125 %
        {nullptr, "Xft.dpi:\t288\n", 3},
        {nullptr, "Xft.dpi:\t48\n", 1},          // below 1 is 1
        {nullptr, "Xft.dpi:\t0\n", 1},
        {nullptr, "Xft.dpi:\tlarge\n", 1},
        {nullptr, "Xft.dpix:\t192\n*.dpi:\t192\nXXft.dpi:\t192\n", 1},   // other names
        {nullptr, "Xft.dpi:\t100000\n", 16},
        {"2", nullptr, 2},
        {"2", "Xft.dpi:\t96\n", 2},              // GDK_SCALE is the session's own choice
        {"1", "Xft.dpi:\t192\n", 1},
        {"", "Xft.dpi:\t192\n", 2},              // empty, 0, negative, fractional, junk: as unset
        {"0", "Xft.dpi:\t192\n", 2},
        {"-2", nullptr, 1},
        {"1.5", nullptr, 1},
        {"2x", nullptr, 1},
        {"3 ", nullptr, 3},
        {"99", nullptr, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(desktop::desktopScale(c.gdkScale, c.resources), c.scale)
            << "GDK_SCALE " << (c.gdkScale ? c.gdkScale : "unset") << ", resources "
            << (c.resources ? c.resources : "none");
}

TEST(DesktopScale, TheLargestWholeScaleUpToTheAskedThatFits) {
    EXPECT_EQ(desktop::fittingScale(2, 400, 300, 1920, 1080), 2);
    EXPECT_EQ(desktop::fittingScale(2, 400, 300, 800, 600), 2);
    EXPECT_EQ(desktop::fittingScale(2, 400, 300, 799, 600), 1);
    EXPECT_EQ(desktop::fittingScale(4, 400, 300, 1366, 768), 2);
    EXPECT_EQ(desktop::fittingScale(7, 400, 300, 3840, 2160), 7);
    EXPECT_EQ(desktop::fittingScale(3, 400, 300, 200, 100), 1);
}

} // namespace
