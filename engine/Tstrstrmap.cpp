// The shared texts of the entries' keys.
#include "engine/Tstrstrmap.h"

#include <mutex>
#include <unordered_set>

namespace {

struct SharedTexts {
    std::mutex mutex;
    std::unordered_set<std::string> texts;
};

SharedTexts& Shared() {
    // Never destroyed: entries kept by static objects still read their keys while the process ends.
    static auto* shared = new SharedTexts;
    return *shared;
}

}  // namespace

TstrKey TstrKey::Of(const std::string& text) {
    SharedTexts& shared = Shared();
    const std::lock_guard<std::mutex> lock(shared.mutex);
    const auto known = shared.texts.find(text);
    if (known != shared.texts.end()) return TstrKey(reinterpret_cast<std::uintptr_t>(&*known));
    if (shared.texts.size() >= kMaxSharedKeys) return TstrKey(Own(text));
    return TstrKey(reinterpret_cast<std::uintptr_t>(&*shared.texts.insert(text).first));
}

std::size_t TstrKey::SharedCount() {
    SharedTexts& shared = Shared();
    const std::lock_guard<std::mutex> lock(shared.mutex);
    return shared.texts.size();
}

std::uintptr_t TstrKey::Empty() {
    static const std::string* empty = new std::string;
    return reinterpret_cast<std::uintptr_t>(empty);
}
