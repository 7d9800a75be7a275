// Costs of the platform's drawing on the headless backend: the bare clear
// that starts every frame, a line of text (glyphs cached after the first
// frame), a blended rectangle, and an image part.
//   platform_draw_bench [--benchmark_* options]
#include <benchmark/benchmark.h>

#include "data/records.h"
#include "platform/headless/headless.h"
#include "sim/walker.h"

namespace {

void startPlatform() {
    headless::reset();
    InitPlatform();
}

void BM_Clear(benchmark::State& state) {
    startPlatform();
    for (auto _ : state) {
        DrawRectangle(0, 0, 600, 400, MakeColour(0, 0, 0), 1);
        benchmark::DoNotOptimize(headless::pixels());
    }
    EndPlatform();
}
BENCHMARK(BM_Clear);

void BM_TextLine(benchmark::State& state) {
    startPlatform();
    // "しんだ。　Continue：3" and a status line, as Shift-JIS bytes.
    const char* lines[2] = {"\x82\xb5\x82\xf1\x82\xbe\x81\x42\x81\x40" "Continue\x81\x46" "3",
                            "HP 3  Spell 12/40  Hit 23.4%  Attempts 1234"};
    for (auto _ : state) {
        DrawTextAt(5, 100, lines[0], MakeColour(255, 255, 255), 0);
        DrawFormattedText(5, 120, MakeColour(255, 255, 255), "%s", lines[1]);
        benchmark::DoNotOptimize(headless::pixels());
    }
    EndPlatform();
}
BENCHMARK(BM_TextLine);

void BM_BlendedRectangle(benchmark::State& state) {
    startPlatform();
    SetBlendMode(1, 128);
    for (auto _ : state) {
        DrawRectangle(5, 5, 205, 15, MakeColour(128, 128, 128), 1);
        benchmark::DoNotOptimize(headless::pixels());
    }
    EndPlatform();
}
BENCHMARK(BM_BlendedRectangle);

void BM_ImagePart(benchmark::State& state) {
    startPlatform();
    // A 72 x 128 sheet made on the spot and loaded back.
    SetScreenMode(72, 128, 32, 60);
    EndPlatform();
    InitPlatform();
    for (int y = 0; y < 128; y += 4)
        DrawRectangle(0, y, 72, y + 2, MakeColour(200, 100, y), 1);
    const char* file = "/tmp/quillmere-bench-sheet.png";
    headless::saveFramebufferPng(file);
    EndPlatform();
    headless::reset();
    InitPlatform();
    ImageHandle sheet = LoadImageFile(file, 1);
    std::remove(file);
    // One cell drawn where and as the walker draws its own.
    for (auto _ : state) {
        DrawImagePart(kWalkerSpawnX, kWalkerSpawnY, kSpriteCellWidth, kSpriteCellHeight, kSpriteCellWidth,
                      kSpriteCellHeight, sheet, 1, 0);
        benchmark::DoNotOptimize(headless::pixels());
    }
    EndPlatform();
}
BENCHMARK(BM_ImagePart);

} // namespace

BENCHMARK_MAIN();
