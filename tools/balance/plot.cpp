// The SVG chart of runs finished against play time: axes on a round scale of
// minutes, a curve and a legend entry per strategy.
#include "tools/balance/plot.h"
#include "tools/balance/output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "sim/run_state.h"

namespace balance {

namespace {

// Each strategy keeps its colour and dash pattern in every chart.
struct CurveStyle {
    const char* colour;
    // An SVG stroke-dasharray value: lengths of dash and gap in turn, or "none" for a solid line.
    const char* dashes;
};

// The style goes by the strategy's place in allStrategies(), not in the summaries, so a chart of
// one strategy looks the same as its curve among all. A name that is not found gets the first
// style. The 7 below must match the number of styles.
CurveStyle curveStyle(const char* name) {
    static const CurveStyle styles[] = {{"#888888", "2 3"}, {"#2b6cb0", "none"}, {"#c05621", "6 3"},
                                        {"#2f855a", "8 3 2 3"}, {"#6b46c1", "3 2"}, {"#b7791f", "10 4"},
                                        {"#c53030", "none"}};
    const std::vector<Strategy>& all = allStrategies();
    for (size_t i = 0; i < all.size(); ++i)
        if (std::strcmp(name, strategyName(all[i])) == 0) return styles[i % 7];
    return styles[0];
}

} // namespace

// Needs each summary's attempts in ascending order: the last is taken as the longest run, and the
// curve is drawn in that order. An existing file is overwritten.
bool writePlot(const std::string& file, const std::vector<Summary>& summaries, const Options& options) {
    std::FILE* out = openFile(file, "w");
    if (!out) return false;
    const double left = 70, top = 40, width = 560, height = 320;
    double limit = minutes(static_cast<double>(options.maxAttempts), framesNormal);
    double longest = 0;
    for (const Summary& s : summaries)
        if (!s.attempts.empty()) longest = std::max(longest, minutes(s.attempts.back(), framesNormal));
    // A tenth more than the longest finished run, but no further than the attempt limit. When no
    // run finished, the axis spans the whole limit.
    double xMax = longest > 0 ? std::min(limit, longest * 1.1) : limit;
    // A round scale: ticks every 10, 15, 30, 60 ... minutes.
    const double steps[] = {1, 2, 5, 10, 15, 30, 60, 120, 180, 360, 720, 1440, 2880, 7200, 14400};
    // Takes the first step that cuts the axis into at most 8 parts, or the largest step if none
    // does. For 100 minutes, 10 gives 10 parts and 15 gives 6.7, so the tick is 15 and the axis is
    // rounded up to 105.
    double tick = steps[0];
    for (double s : steps) {
        tick = s;
        if (xMax / s <= 8) break;
    }
    xMax = std::ceil(xMax / tick) * tick;
    // px divides by xMax, so it must not stay 0.
    if (xMax <= 0) xMax = tick;
    auto px = [&](double m) { return left + width * m / xMax; };
    // SVG's y grows downwards, so a share of 1 lies at 40 and a share of 0 at 360.
    auto py = [&](double share) { return top + height * (1.0 - share); };

    std::fprintf(out,
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"840\" height=\"420\" "
                 "font-family=\"sans-serif\" font-size=\"12\">\n"
                 "<rect width=\"840\" height=\"420\" fill=\"white\"/>\n"
                 "<text x=\"%g\" y=\"24\" font-size=\"14\">Runs finished against play time at the normal "
                 "pace (%lld runs per strategy)</text>\n",
                 left, options.runs);
    // The small margin keeps the line at xMax itself from being lost to rounding.
    for (double m = 0; m <= xMax + 1e-9; m += tick) {
        std::fprintf(out,
                     "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#e2e2e2\"/>\n"
                     "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%g</text>\n",
                     px(m), top, px(m), top + height, px(m), top + height + 16, m);
    }
    for (int i = 0; i <= 10; i += 2) {
        double share = i / 10.0;
        std::fprintf(out,
                     "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#e2e2e2\"/>\n"
                     "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%d%%</text>\n",
                     left, py(share), left + width, py(share), left - 6, py(share) + 4, i * 10);
    }
    std::fprintf(out,
                 "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"none\" stroke=\"#444\"/>\n"
                 "<text x=\"%g\" y=\"%g\" text-anchor=\"middle\">minutes at %d frames an attempt</text>\n",
                 left, top, width, height, left + width / 2, top + height + 36, kNormalPace);
    // Taken over all the summaries before the loop, since each legend entry is measured against
    // it.
    const std::int32_t best = bestMedian(summaries);
    for (size_t k = 0; k < summaries.size(); ++k) {
        const Summary& s = summaries[k];
        const CurveStyle style = curveStyle(s.name);
        std::fprintf(out,
                     "<polyline fill=\"none\" stroke=\"%s\" stroke-width=\"2\" stroke-dasharray=\"%s\" "
                     "points=\"%.1f,%.1f",
                     style.colour, style.dashes, px(0), py(0));
        double share = 0;
        // Two points for each finished run: along to its time at the old share, then straight up
        // to the new one. With 4 runs the first finish climbs from 0 to 0.25.
        for (size_t i = 0; i < s.attempts.size(); ++i) {
            double m = std::min(minutes(s.attempts[i], framesNormal), xMax);
            std::fprintf(out, " %.1f,%.1f", px(m), py(share));
            // Divides by all runs, not just the finished ones, so 150 finished of 200 leave the
            // curve at 75%.
            share = static_cast<double>(i + 1) / static_cast<double>(s.runs);
            std::fprintf(out, " %.1f,%.1f", px(m), py(share));
        }
        // Carries the last share level to the right edge; with no finished run this is a flat line
        // at 0.
        std::fprintf(out, " %.1f,%.1f\"/>\n", px(xMax), py(share));
        double ly = top + 16 + 18 * static_cast<double>(k);
        // The median against the best, as the summary gives it.
        char ratio[32] = "";
        // A strategy with no finished run has no median to compare, so its ratio stays blank.
        if (!s.attempts.empty()) std::snprintf(ratio, sizeof ratio, " x%.2f", ratioToBest(s, best));
        std::fprintf(out,
                     "<line x1=\"%g\" y1=\"%.1f\" x2=\"%g\" y2=\"%.1f\" stroke=\"%s\" stroke-width=\"2\" "
                     "stroke-dasharray=\"%s\"/>\n"
                     "<text x=\"%g\" y=\"%.1f\">%s (%zu/%lld)%s</text>\n",
                     left + width + 8, ly, left + width + 28, ly, style.colour, style.dashes, left + width + 32,
                     ly + 4, s.name, s.attempts.size(), s.runs, ratio);
    }
    std::fprintf(out, "</svg>\n");
    // Buffered text may reach the disk only on closing, so a full disk can first show here.
    return std::fclose(out) == 0;
}

} // namespace balance
