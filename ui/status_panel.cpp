// The status panel: run counters, the current spell, and the closing lines.
#include "ui/status_panel.h"

#include <cstddef>

#include "data/records.h"
#include "sim/run_state.h"
#include "ui/layout.h"

ImageHandle statusBarImage = -1;

void drawStatusPanel() {
    DrawImage(kStatusBarX, kStatusBarY, statusBarImage, 0);
    const Colour white = MakeColour(255, 255, 255);

    // Without a current spell (an empty table) only the counters can be
    // shown: with an empty name and no pattern knowledge.
    const SpellRecord* spell = nullptr;
    if (runState.currentSpell >= 0 && static_cast<std::size_t>(runState.currentSpell) < spells.size())
        spell = &spells[static_cast<std::size_t>(runState.currentSpell)];

    DrawFormattedText(10, 5, white, "%d　VS %s　残機：%d　気合避け：%.2f　パターン：%.2f",
                      runState.steps, spell ? spell->name.c_str() : "", runState.lives, runState.dodgeSkill,
                      spell ? patternKnowledge(*spell) : 0.0);
    if (spell) {
        DrawFormattedText(10, 230, white, "%s　（%d/%d）", spell->name.c_str(), runState.attemptNumber,
                          spell->attemptsNeeded);
        DrawFormattedText(10, 250, white, "気合避け係数：%.1f　パターン係数：%.1f", spell->dodgeCoef,
                          spell->patternCoef);
        DrawFormattedText(10, 270, white, "難易度：%.0f　被弾率：%.3f%%", spell->difficulty,
                          100.0 - successRate(*spell));
    }

    if (runState.finished) {
        DrawFormattedText(20, 150, white, "すべて終わった。　最終歩数：%d　Continue：%d", runState.steps,
                          runState.continues);
        DrawFormattedText(20, 160, white, "おめでとうございます。");
    }
}
