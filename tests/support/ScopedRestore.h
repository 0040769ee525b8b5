// Gives a global of the program back its value when the scope ends, however the test leaves it: a failed ASSERT
// returns early, and a value set by hand and restored by hand at the end would then stay for every later test.
//   ScopedRestore scheme(ColorScheme, csBlue);  // csBlue until the end of the scope, the old value after it
#pragma once

#include <utility>

template <class T>
class ScopedRestore {
public:
    explicit ScopedRestore(T& target) : m_target(target), m_saved(target) {}
    ScopedRestore(T& target, T value) : ScopedRestore(target) { m_target = std::move(value); }
    ~ScopedRestore() { m_target = std::move(m_saved); }
    ScopedRestore(const ScopedRestore&) = delete;
    ScopedRestore& operator=(const ScopedRestore&) = delete;

private:
    T& m_target;
    T m_saved;
};
