// Runs a batch of changes between BeginUpdate and EndUpdate, so that listeners hear of it once; the update
// count is put back also when the batch throws.
#pragma once

#include <utility>

template <class T, class F>
void WithinUpdate(T& target, F&& work) {
    target.BeginUpdate();
    try {
        std::forward<F>(work)();
    } catch (...) {
        target.EndUpdate();
        throw;
    }
    target.EndUpdate();
}
