// Lines a rich edit keeps outside its document while out of sight must come back unchanged when they go in: any
// bytes that pass the check read back the same from a document.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/testing/RichEditLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The edit is asked about whole lines: try the bytes as they are and as a line.
    const std::string raw(reinterpret_cast<const char*>(data), size);
    for (const std::string& text : {raw, raw + '\n'}) {
        if (platform_testing::HoldableRichEditLines(text) && !platform_testing::DocumentReadsBack(text)) std::abort();
    }
    return 0;
}
