#include "bench/support/Rounds.h"

#include <signal.h>

#include <cstdio>

namespace {

// A title holds the first few failures; the lines on the standard error hold them all.
constexpr size_t kFailuresShown = 3;

}  // namespace

Rounds::Rounds(std::string benchmark, int count, int uncounted, std::string kind)
    : m_benchmark(std::move(benchmark)), m_kind(std::move(kind)), m_count(count), m_uncounted(uncounted) {
    ::signal(SIGPIPE, SIG_IGN);
}

std::string Rounds::Label(int index) const {
    if (index < m_uncounted) return "uncounted " + m_kind + " " + std::to_string(index + 1);
    return m_kind + " " + std::to_string(index - m_uncounted + 1);
}

void Rounds::Failed(int index, const std::string& failure) {
    const std::string of = index < m_uncounted ? "" : " of " + std::to_string(m_count);
    std::fprintf(stderr, "%s: %s%s failed: %s\n", m_benchmark.c_str(), Label(index).c_str(), of.c_str(),
                 failure.c_str());
    std::fflush(stderr);
    m_failures.push_back(Label(index) + ": " + failure);
}

std::string Rounds::Counted() const {
    const std::string plural = m_kind + "s";
    if (m_failures.empty()) return std::to_string(m_count) + " " + plural;
    std::string text = std::to_string(m_counted) + " of " + std::to_string(m_count) + " " + plural;
    for (size_t i = 0; i < m_failures.size() && i < kFailuresShown; ++i) text += "; " + m_failures[i];
    if (m_failures.size() > kFailuresShown)
        text += "; " + std::to_string(m_failures.size() - kFailuresShown) + " more failed";
    return text;
}

bool Rounds::Finish() const {
    if (m_counted > 0) return true;
    std::fprintf(stderr, "%s: no %s ran through (%s)\n", m_benchmark.c_str(), m_kind.c_str(), Counted().c_str());
    return false;
}
