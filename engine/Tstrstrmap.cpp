// The shared texts of the entries' keys.
#include "engine/Tstrstrmap.h"

#include <mutex>
#include <unordered_set>

TstrKey TstrKey::Of(const std::string& text) {
    static std::mutex mutex;
    // Never destroyed: entries kept by static objects still read their keys while the process ends.
    static auto* texts = new std::unordered_set<std::string>;
    const std::lock_guard<std::mutex> lock(mutex);
    return TstrKey(&*texts->insert(text).first);
}
