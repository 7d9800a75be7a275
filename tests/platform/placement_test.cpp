// The placement of the drawing area in the window, and the mouse mapped back.
#include <gtest/gtest.h>

#include "platform/window/placement.h"

namespace {

TEST(Placement, WholeFactorsCentred) {
    struct Case {
        int windowWidth, windowHeight, scale, left, top;
    } cases[] = {
        {400, 300, 1, 0, 0},
        {799, 599, 1, 199, 149},   // not yet room for twice the size
        {800, 600, 2, 0, 0},
        {1000, 600, 2, 100, 0},
        {1920, 1080, 3, 360, 90},
        {300, 200, 1, 0, 0},       // smaller than the area: its top-left part
    };
    for (const Case& c : cases) {
        const window::Placement placement = window::placeDrawingArea(400, 300, c.windowWidth, c.windowHeight);
        EXPECT_EQ(placement.scale, c.scale) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(placement.left, c.left) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(placement.top, c.top) << c.windowWidth << "x" << c.windowHeight;
    }
}

TEST(Placement, FittingScaleAndTheScaleOfADpi) {
    struct Fit {
        int width, height, scale;
    } fits[] = {{799, 600, 1}, {800, 600, 2}, {1366, 768, 2}, {1200, 899, 2}, {1200, 900, 3}, {200, 100, 1}};
    for (const Fit& f : fits)
        EXPECT_EQ(window::fittingScale(400, 300, f.width, f.height), f.scale) << f.width << "x" << f.height;
    EXPECT_EQ(window::fittingScale(0, 300, 1920, 1080), 1);

    struct Dpi {
        double dpi;
        int most, scale;
    } dpis[] = {
        {0, 16, 1},    {48, 16, 1},    {96, 16, 1},   {120, 16, 1},     // 125 %: still 1
        {143, 16, 1},  {144, 16, 2},   {192, 16, 2},  {239.9, 16, 2},   // from 150 %: 2
        {240, 16, 3},  {288, 16, 3},   {480, 16, 5},  {1584, 16, 16},
        {100000, 16, 16}, {100000, 1000000, 1042},
    };
    for (const Dpi& d : dpis) EXPECT_EQ(window::scaleForDpi(d.dpi, d.most), d.scale) << d.dpi << " dpi";
}

TEST(Placement, WindowPixelsMapBackToTheArea) {
    const window::Placement placement = window::placeDrawingArea(400, 300, 1000, 600);   // scale 2, left 100
    int x = 0;
    int y = 0;
    window::windowToArea(placement, 100, 0, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    window::windowToArea(placement, 837, 517, &x, &y);
    EXPECT_EQ(x, 368);
    EXPECT_EQ(y, 258);
    window::windowToArea(placement, 899, 599, &x, &y);
    EXPECT_EQ(x, 399);
    EXPECT_EQ(y, 299);
    // The bar left of the picture is left of column 0, never column 0 itself.
    window::windowToArea(placement, 99, 10, &x, &y);
    EXPECT_EQ(x, -1);
    window::windowToArea(placement, 900, 10, &x, &y);
    EXPECT_EQ(x, 400);
}

} // namespace
