// Description and version files: the guarded loader must never let TinyXML recurse deeper than the limit, the
// nesting walk must agree with the depth TinyXML reaches, and flattening into an entry's keys must hold.
#include <tinyxml.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"
#include "engine/XmlFileGuard.h"

namespace {

int TreeDepth(const TiXmlNode* top) {
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int>> stack{{top, 0}};
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        if (depth > deepest) deepest = depth;
        for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
            if (child->ToElement()) stack.emplace_back(child, depth + 1);
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    // The walk against the parser itself, on inputs short enough for TinyXML's recursion.
    if (size <= 8192) {
        TiXmlDocument raw;
        const std::string padded = text + std::string(kXmlParsePadding, '\0');
        raw.Parse(padded.c_str());
        if (MeasureXmlNesting(text, 1 << 20) != TreeDepth(&raw)) std::abort();
    }

    TiXmlDocument doc;
    if (ParseXmlTextGuarded(text, doc).empty()) {
        if (TreeDepth(&doc) > kMaxXmlNesting) std::abort();
        static KxUpdateManager manager;
        KxUpdateEntry entry(&manager);
        entry.FlattenXmlNode(&doc, "", "Local", "Local.", false);
        entry.FlattenXmlNode(&doc, "", "", "VersionFile.", false);
        (void)entry.GetVersionFileProgramVersion();
    }
    return 0;
}
