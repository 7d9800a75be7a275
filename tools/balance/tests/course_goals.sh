#!/bin/sh
# The shipped course keeps what it was tuned for:
#   course_goals.sh TOOL GAMEDATA
# - the attentive player has the lowest median, at least 20 % below EX alone
#   (EX's median at least 1.25 times it), between 30 and 90 minutes at the
#   normal pace, its 90th percentile under 3 hours (12960 attempts);
# - never steering finishes fewer than half its runs, or takes at least twice
#   the best median;
# - under the attentive player the labels reach over the status panel for at
#   most 10 seconds (600 frames) in nine runs of ten, and the first spell
#   leaves the menu within 5 minutes (360 attempts) in the median run;
# - the last spell of each stage has the stage's highest difficulty, needs
#   at least twice the EX training of any other spell of its stage to be
#   safe, and no more than a tenth of that with its own label.
set -eu
tool=$1
data=$2
fail() { echo "shipped course: $*" >&2; exit 1; }

summary=$("$tool" --data "$data" --runs 100 --tsv 2>/dev/null) || fail "the balance tool failed"
printf '%s\n' "$summary"
printf '%s\n' "$summary" | awk -F'\t' '
    NR == 1 { next }
    { name[NR] = $1; runs[NR] = $2; done[NR] = $3; p50[NR] = $5; p90[NR] = $6; mins[NR] = $8
      over90[NR] = $12; safe[NR] = $13; row[$1] = NR; last = NR }
    END {
        a = row["attentive"]; e = row["ex"]; n = row["none"]
        if (!a || !e || !n) { print "missing strategies"; exit 1 }
        if (done[a] != runs[a]) { print "attentive: not every run finished"; exit 1 }
        for (i = 2; i <= last; i++)
            if (i != a && done[i] * 2 > runs[i] && p50[i] + 0 <= p50[a] + 0) {
                print name[i] " is as quick as attentive"; exit 1 }
        if (p50[e] < 1.25 * p50[a]) { print "attentive is not 20 % sooner than ex"; exit 1 }
        if (mins[a] < 30 || mins[a] > 90) { print "attentive median " mins[a] " minutes"; exit 1 }
        if (p90[a] >= 12960) { print "attentive p90 " p90[a] " attempts"; exit 1 }
        if (done[n] * 2 > runs[n] && p50[n] < 2 * p50[a]) { print "never steering is too quick"; exit 1 }
        if (over90[a] > 600) { print "labels over the panel for " over90[a] " frames"; exit 1 }
        if (safe[a] == "-" || safe[a] > 360) { print "the menu first changes at attempt " safe[a]; exit 1 }
    }' || fail "a goal is missed (summary above)"

"$tool" --data "$data" --list 2>/dev/null | awk -F'\t' '
    /^spells/ { on = 1; next }
    /^units/ { on = 0 }
    on {
        short = 100 + $7 - 100 * $5; if (short < 0) short = 0
        stage = $3; n[stage]++; i = n[stage]
        diff[stage, i] = $7; ex[stage, i] = short / (0.25 * $5); own[stage, i] = short / (5 * $6)
    }
    END {
        for (s in n) {
            k = n[s]
            if (k < 2) continue
            for (i = 1; i < k; i++) {
                if (diff[s, i] >= diff[s, k]) { print "stage " s ": spell " i " as difficult as the last"; exit 1 }
                if (ex[s, k] < 2 * ex[s, i]) { print "stage " s ": the last spell is no wall for EX"; exit 1 }
            }
            if (own[s, k] > ex[s, k] / 10) { print "stage " s ": its own label does not break the wall"; exit 1 }
        }
    }' || fail "a stage misses its wall"
echo "shipped course: every goal met"
