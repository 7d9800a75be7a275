// The course check after the loaders: the records, the sheets and their
// blocks, the walker, the pictures and the practice menu's rows; then every
// finding ordered and told.
#include "app/course_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/records.h"
#include "data/unit_table.h"
#include "platform/platform.h"
#include "ui/controls.h"
#include "ui/layout.h"

namespace {

// Rows of the practice menu's columns from their first row down to the
// status panel: more labels than this are drawn over the walker, the strip
// and the panel.
constexpr int menuRowsAbovePanel = (kStatusBarY - kMenuFirstRowY) / kMenuRowHeight;

// For each spell, whether its line of spell.csv is one on which the table's
// own check found an error (those past its ten listed lines too): its cells
// are named already, and what the record made of them follows from that.
std::vector<bool> faultedSpells() {
    const std::vector<std::uint32_t>& lines = spellReading.faultedLines;
    std::vector<bool> faulted(spells.size());
    for (std::size_t i = 0; i < spells.size(); ++i)
        faulted[i] = std::binary_search(lines.begin(), lines.end(),
                                        spellReading.lineOf(static_cast<std::uint32_t>(i + 1)));
    return faulted;
}

bool hasFinding(const std::string& file, std::uint32_t line, bool error) {
    for (const CourseFinding& f : courseFindings)
        if (f.file == file && f.line == line && f.error == error) return true;
    return false;
}

// The run's skills at its first attempt (initRunState: dodging starts at
// 100, every pattern knowledge at 0); they only grow after it.
constexpr double firstDodgeSkill = 100.0;
// How far from the course's median a coefficient may lie before it is
// named: the shipped course's spread from its medians is within 5 times.
constexpr double coefficientSpread = 20.0;

// The middle of the positive values (0 when there are fewer than three);
// values is reordered.
double medianOfPositive(std::vector<double>& values) {
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return !(v > 0.0); }), values.end());
    if (values.size() < 3) return 0.0;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

std::string numberText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// Spells that can never hit from their first attempt on, spells that hit
// every time however far the skills grow, and coefficients far from what
// the course's other spells hold (as a locale's thousands mark makes them:
// 0.765 read as 765).
void checkRates(const std::vector<bool>& faulted) {
    LineFindings neverHit("spell.csv", false, "a spell that can never hit");
    LineFindings alwaysHit("spell.csv", false, "a spell that hits every time");
    LineFindings outside("spell.csv", false, "a coefficient far from the course's others");
    // The medians of the spells whose lines are sound.
    // One buffer for both columns: a table of millions of spells holds it.
    std::vector<double> values;
    auto median = [&](double SpellRecord::*coefficient) {
        values.clear();
        for (std::size_t i = 0; i < spells.size(); ++i)
            if (!faulted[i]) values.push_back(spells[i].*coefficient);
        return medianOfPositive(values);
    };
    const double dodgeMedian = median(&SpellRecord::dodgeCoef), patternMedian = median(&SpellRecord::patternCoef);
    std::vector<double>().swap(values);
    for (std::size_t i = 0; i < spells.size(); ++i) {
        const SpellRecord& s = spells[i];
        const std::uint32_t line = spellReading.lineOf(static_cast<std::uint32_t>(i + 1));
        if (faulted[i]) continue;
        const double first = s.dodgeCoef * firstDodgeSkill - s.difficulty;
        if (first > 100.0)
            neverHit.add(line, "the spell can never hit: its success rate is " + numberText(first) +
                                   " % from the first attempt (dodgeCoef x 100 - difficulty), over 100");
        else if (!(first > 0.0) && !(s.dodgeCoef > 0.0) && !(s.patternCoef > 0.0))
            alwaysHit.add(line, "the spell hits every time: its success rate is 0 from the first attempt and no "
                                "skill raises it (dodgeCoef and patternCoef are not above 0)");
        const struct {
            const char* name;
            double value, median;
        } coefficients[] = {{"dodgeCoef", s.dodgeCoef, dodgeMedian}, {"patternCoef", s.patternCoef, patternMedian}};
        for (const auto& c : coefficients) {
            if (!(c.median > 0.0) || !(c.value > 0.0)) continue;
            if (c.value > c.median * coefficientSpread)
                outside.add(line, std::string(c.name) + " " + numberText(c.value) + " is " +
                                      numberText(c.value / c.median) + " times the course's median " +
                                      numberText(c.median) +
                                      ": a full stop a locale read as its thousands mark (0.765 as 765)? write "
                                      "the number with a full stop as the decimal mark");
            else if (c.value * coefficientSpread < c.median)
                outside.add(line, std::string(c.name) + " " + numberText(c.value) + " is a " +
                                      numberText(c.median / c.value) + "th of the course's median " +
                                      numberText(c.median) + ": a digit lost or a misplaced decimal mark?");
        }
    }
}

// What the practice menu shows wrong: a name with a line break (its label's
// halves drawn over each other) and two spells of a stage with one name
// (two labels alike); and the status panel: an attemptsNeeded below 1.
void checkLabels(const std::vector<bool>& faulted) {
    LineFindings breaks("spell.csv", true, "a name with a line break");
    LineFindings twins("spell.csv", false, "a name that another spell of its stage has");
    LineFindings attempts("spell.csv", true, "an attemptsNeeded below 1");
    // The first spell of each stage and name, for every later one: the
    // spells' positions sorted by stage, name and position (4 bytes a spell
    // however long the names), the first of each run of equals.
    const std::uint32_t none = 0xFFFFFFFFu;
    std::vector<std::uint32_t> firstOf(spells.size(), none);
    {
        std::vector<std::uint32_t> order;
        for (std::size_t i = 0; i < spells.size(); ++i)
            if (spells[i].stage >= 0 && !faulted[i])
                order.push_back(static_cast<std::uint32_t>(i));
        auto sameLabel = [](const SpellRecord& a, const SpellRecord& b) {
            return a.stage == b.stage && std::strcmp(a.name, b.name) == 0;
        };
        std::sort(order.begin(), order.end(), [](std::uint32_t a, std::uint32_t b) {
            const SpellRecord& x = spells[a];
            const SpellRecord& y = spells[b];
            if (x.stage != y.stage) return x.stage < y.stage;
            const int names = std::strcmp(x.name, y.name);
            return names != 0 ? names < 0 : a < b;
        });
        for (std::size_t k = 1; k < order.size(); ++k)
            if (sameLabel(spells[order[k]], spells[order[k - 1]]))
                firstOf[order[k]] = firstOf[order[k - 1]] == none ? order[k - 1] : firstOf[order[k - 1]];
    }
    for (std::size_t i = 0; i < spells.size(); ++i) {
        const SpellRecord& s = spells[i];
        const std::uint32_t line = spellReading.lineOf(static_cast<std::uint32_t>(i + 1));
        if (faulted[i]) continue;
        if (std::strpbrk(s.name, "\r\n") != nullptr)
            breaks.add(line, "the name " + quotedName(s.name) +
                                 " holds a line break: the game draws its label's two halves over each other; "
                                 "write the name on one line");
        if (firstOf[i] != none)
            twins.add(line, "spell " + quotedName(s.name) + " of stage " + std::to_string(s.stage) +
                                " has the name of the spell on line " +
                                std::to_string(spellReading.lineOf(firstOf[i] + 1)) +
                                ": the practice menu shows two labels alike");
        if (s.attemptsNeeded < 1)
            attempts.add(line, "attemptsNeeded " + std::to_string(s.attemptsNeeded) +
                                   " is below 1: the run moves on after one attempt and the status panel shows (1/" +
                                   std::to_string(s.attemptsNeeded) + ")");
    }
}

void checkSpells() {
    if (!spellReading.opened || hasFinding("spell.csv", 0, true)) return;
    if (spells.empty()) {
        addFinding("spell.csv", 0, true,
                   "holds no spell (a header line, then one line per spell); there is nothing to play");
        return;
    }
    const std::int32_t slots = static_cast<std::int32_t>(spells.size());
    LineFindings stages("spell.csv", true, "a stage below 0");
    LineFindings slotsOutside("spell.csv", false, "a slot outside the table");
    for (std::size_t i = 0; i < spells.size(); ++i) {
        const SpellRecord& s = spells[i];
        if (s.stage >= 0 && s.slot >= 0 && s.slot < slots) continue;
        const std::uint32_t line = spellReading.lineOf(static_cast<std::uint32_t>(i + 1));
        if (s.stage < 0)
            stages.add(line, "stage " + std::to_string(s.stage) +
                                 " is below 0: the spell never shows in the practice menu and its stage has no label");
        if (s.slot < 0 || s.slot >= slots)
            slotsOutside.add(line, "slot " + std::to_string(s.slot) + " is outside 0 to " +
                                       std::to_string(slots - 1) + ": the spell has no pattern knowledge and learns none");
    }
    const std::vector<bool> faulted = faultedSpells();
    checkRates(faulted);
    checkLabels(faulted);
    // The practice menu lists a reached stage's spells one row each.
    std::unordered_map<std::int32_t, std::size_t> total;   // spells of each stage
    for (const SpellRecord& s : spells) ++total[s.stage];
    bool anyCrowded = false;
    for (const auto& stage : total)
        anyCrowded = anyCrowded || (stage.first >= 0 && stage.second > static_cast<std::size_t>(menuRowsAbovePanel));
    if (!anyCrowded) return;
    std::unordered_map<std::int32_t, std::size_t> counted;
    LineFindings crowded("spell.csv", false, "a stage past the practice menu's rows");
    for (std::size_t i = 0; i < spells.size(); ++i) {
        const std::int32_t stage = spells[i].stage;
        if (stage < 0 || total[stage] <= static_cast<std::size_t>(menuRowsAbovePanel) ||
            ++counted[stage] != static_cast<std::size_t>(menuRowsAbovePanel) + 1)
            continue;
        crowded.add(spellReading.lineOf(static_cast<std::uint32_t>(i + 1)),
                   "stage " + std::to_string(stage) + " has " + std::to_string(total[stage]) + " spells, more than the " +
                       std::to_string(menuRowsAbovePanel) +
                       " rows of the practice menu above the status panel: from this one on, their labels are "
                       "drawn over the walker, the progress strip and the status panel");
    }
}

// Whether a file begins as a JPEG picture does.
bool isJpeg(const char* fileName) {
    std::FILE* file = OpenRegularFile(fileName);
    if (!file) return false;
    unsigned char start[3] = {};
    // The content decides, not the extension, so a JPEG saved under a .png name is found too. A
    // file shorter than three bytes fails the length test and is no JPEG.
    const bool jpeg = std::fread(start, 1, 3, file) == 3 && start[0] == 0xFF && start[1] == 0xD8 && start[2] == 0xFF;
    std::fclose(file);
    return jpeg;
}

void checkUnits() {
    std::vector<bool> sheetSeen(sheets.size(), false);
    LineFindings byCase("unit.csv", false, "a sheet named with other capitals than its file");
    LineFindings noSheet("unit.csv", true, "no sheet");
    LineFindings badSheets("unit.csv", true, "a sheet that cannot be loaded");
    LineFindings jpegs("unit.csv", false, "a JPEG sheet");
    LineFindings blocks("unit.csv", true, "a block outside its sheet");
    LineFindings layouts("unit.csv", false, "a sheet that is not whole blocks");
    for (std::size_t i = 0; i < units.size(); ++i) {
        const UnitRecord& u = units[i];
        const std::uint32_t line = unitReading.lineOf(static_cast<std::uint32_t>(i + 1));
        if (u.sheetIndex < 0 || static_cast<std::size_t>(u.sheetIndex) >= sheets.size()) continue;
        const SheetEntry& sheet = sheets[static_cast<std::size_t>(u.sheetIndex)];
        const bool first = !sheetSeen[static_cast<std::size_t>(sheet.index)];
        sheetSeen[static_cast<std::size_t>(sheet.index)] = true;
        const std::string sheetName = quotedName(sheet.fileName);
        const char* const opened = sheet.folderName[0] ? sheet.folderName.c_str() : sheet.fileName.c_str();
        if (first && sheet.folderName[0])
            byCase.add(line, "the sheet " + sheetName + " is named " + quotedName(sheet.folderName) +
                           " in the folder; the game opens it on every system, but write the name as the "
                           "file's, letter for letter");
        if (sheet.image == -1) {
            if (first && sheet.caseTwins[0]) {
                badSheets.add(line, "the sheet " + sheetName + " cannot be opened: the folder holds " +
                                        std::string(sheet.caseTwins.c_str()) +
                                        ", which differ from its name only in capitals, and the game opens none: "
                                        "name the one meant letter for letter; its units are not drawn");
                continue;
            }
            if (sheet.fileName[0] == '\0') {
                // A line of empty cells is named as such already.
                if (!hasFinding("unit.csv", line, true))
                    noSheet.add(line, "imageFile is empty: the unit has no sheet and is not drawn");
                continue;
            }
            if (first) {
                const char* why = GetImageLoadFailure(opened);
                badSheets.add(line, "the sheet " + sheetName + " " + (why ? why : "cannot be loaded") +
                                        "; its units are not drawn");
            }
            continue;
        }
        if (first && isJpeg(opened))
            jpegs.add(line, "the sheet " + sheetName +
                           " is a JPEG picture: its lossy compression changes the key colour (128, 132, 220) "
                           "around the figures, so they are drawn in a coloured box; save the sheet as PNG, "
                           "which keeps the colour");
        int width = 0, height = 0;
        if (GetImageSize(sheet.image, &width, &height) != 0) continue;
        const std::int64_t x0 = u.frameX[0][0], y0 = u.frameY[0][0];
        const std::int64_t x1 = x0 + kBlockWidth, y1 = y0 + kBlockHeight;
        // A sheet of another layout: its cells are not where the walker
        // takes them from.
        if (first && (width % kBlockWidth != 0 || height % kBlockHeight != 0))
            layouts.add(line, "the sheet " + sheetName + " is " + std::to_string(width) + " x " +
                                  std::to_string(height) + " pixels, not a whole number of " +
                                  std::to_string(kBlockWidth) + " x " + std::to_string(kBlockHeight) +
                                  " blocks: drawn for another layout? its units' frames are taken from where 24 x 32 "
                                  "cells of such blocks would lie, likely the wrong parts of the picture");
        if (x0 < 0 || y0 < 0 || x1 > width || y1 > height)
            blocks.add(line, "the block of " + quotedName(u.name) + " covers pixels (" + std::to_string(x0) + ", " +
                           std::to_string(y0) + ") to (" + std::to_string(x1) + ", " + std::to_string(y1) +
                           "), outside its sheet " + sheetName + " of " + std::to_string(width) + " x " +
                           std::to_string(height) + " pixels; its frames are not drawn whole");
    }
    if (findWalkerUnit() == -1 && unitReading.opened && !hasFinding("unit.csv", 0, true)) {
        std::string hint;
        for (std::size_t i = 0; i < units.size() && hint.empty(); ++i) {
            std::string name = units[i].name.c_str();
            while (!name.empty() && (name.back() == ' ' || name.front() == ' '))
                name = name.back() == ' ' ? name.substr(0, name.size() - 1) : name.substr(1);
            std::transform(name.begin(), name.end(), name.begin(),
                           [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
            if (name == "saelin")
                hint = " (line " + std::to_string(unitReading.lineOf(static_cast<std::uint32_t>(i + 1))) +
                       " names \"" + shownText(units[i].name) + "\"; the name must be exactly Saelin)";
        }
        addFinding("unit.csv", 0, true, "no unit is named Saelin, so no one walks on screen" + hint);
    }
}

void checkPictures() {
    const char* pictures[][2] = {
        {kFastToggleFile, "the fast-pace toggle shows nothing (its place still takes clicks)"},
        {kNormalToggleFile, "the normal-pace toggle shows nothing (its place still takes clicks)"},
        {kStatusBarFile, "the status panel has no background"}};
    for (const auto& picture : pictures) {
        const char* why = GetImageLoadFailure(picture[0]);
        if (why) addFinding(picture[0], 0, false, std::string(why) + "; " + picture[1]);
    }
}

} // namespace

std::vector<CourseFinding> checkCourse() {
    // The loaders' findings stay as they are, so the check can run again.
    const std::size_t loaders = courseFindings.size();
    checkSpells();
    checkUnits();
    checkPictures();
    // The copy must come before the cut below, which drops what the three checks appended and
    // leaves the loaders' findings in front.
    std::vector<CourseFinding> findings = courseFindings;
    courseFindings.resize(loaders);
    auto rank = [](const std::string& file) { return file == "spell.csv" ? 0 : file == "unit.csv" ? 1 : 2; };
    std::stable_sort(findings.begin(), findings.end(), [&](const CourseFinding& a, const CourseFinding& b) {
        if (rank(a.file) != rank(b.file)) return rank(a.file) < rank(b.file);
        // Names are compared only among the pictures; the two tables are already told apart by
        // rank.
        if (rank(a.file) == 2 && a.file != b.file) return a.file < b.file;
        return a.line < b.line;
    });
    return findings;
}

void reportCourseFindings() {
    for (const CourseFinding& finding : checkCourse()) ReportProblem(formatFinding(finding).c_str());
}
