// The rounds of a benchmark. A round that fails (a child that died, a request that went unanswered, a write to a
// pipe whose reader has ended) is told on one line, which round and what failed, and the next round runs; the
// figures count the rounds that ran through and say so:
//   bench_app_check: round 4 of 10 failed: trovix was ended by signal 9: Killed
//   Check as a whole process: ... (9 of 10 rounds; round 4: trovix was ended by signal 9: Killed)
// A benchmark none of whose rounds ran through prints no figures and ends with a non-zero status.
#pragma once

#include <string>
#include <utility>
#include <vector>

class Rounds {
public:
    // `benchmark` begins each line ("bench_app_check"); `count` rounds are counted, after `uncounted` first ones
    // that only fill the caches; `kind` names them where a benchmark has rounds of more than one kind ("quit
    // round"). From then on a write to a closed pipe or socket fails with EPIPE in this process, which the round
    // reports, instead of ending it (its children get the default back: SpawnProcess).
    Rounds(std::string benchmark, int count, int uncounted = 0, std::string kind = "round");

    // Runs every round in order, as round(index, figures), index 0 being the first round (uncounted ones first),
    // on a copy of `figures` that replaces them only when the round answers "" and counts: a round that failed half
    // way leaves none of its samples, so the samples of the other rounds stay side by side (PairRatios). Any other
    // answer is what failed. Answers whether any counted round ran through; when none did, a last line says so.
    template <class Figures, class Round>
    bool Run(Figures& figures, const Round& round) {
        for (int index = 0; index < m_uncounted + m_count; ++index) {
            Figures trial = figures;
            const std::string failure = round(index, trial);
            if (!failure.empty()) {
                Failed(index, failure);
            } else if (index >= m_uncounted) {
                figures = std::move(trial);
                ++m_counted;
            }
        }
        return Finish();
    }

    // The rounds that ran through and count.
    int counted() const { return m_counted; }
    // What the figures count: "7 rounds", or "6 of 7 rounds; round 4: <what failed>".
    std::string Counted() const;
    // "round 4", or "uncounted round 1" for one that only fills the caches.
    std::string Label(int index) const;

private:
    void Failed(int index, const std::string& failure);
    bool Finish() const;

    std::string m_benchmark, m_kind;
    int m_count, m_uncounted;
    int m_counted = 0;
    std::vector<std::string> m_failures;  // "round 4: <what failed>"
};
