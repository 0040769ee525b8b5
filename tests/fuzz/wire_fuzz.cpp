// The window sockets' line protocol: bytes as they arrive from another process, split into lines, each read as
// a request and as a reply; what parses formats back to the same line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/qt/WireProtocol.h"

using namespace platform_detail::wire;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Arriving in two pieces, as recv may hand them over.
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string buffer = input.substr(0, size / 2);
    std::vector<std::string> lines;
    if (!TakeLines(buffer, lines)) return 0;
    buffer += input.substr(size / 2);
    if (!TakeLines(buffer, lines)) return 0;
    for (const std::string& line : lines) {
        if (line.size() > kMaxLine || line.find('\n') != std::string::npos) std::abort();
        if (const auto request = ParseRequest(line)) {
            const std::string again = request->verb == Verb::Windows
                                          ? FormatWindowsRequest()
                                          : FormatMessageRequest(request->verb, request->window, request->message,
                                                                 request->wParam, request->lParam);
            const auto reparsed = ParseRequest(again.substr(0, again.size() - 1));
            if (!reparsed || reparsed->window != request->window || reparsed->lParam != request->lParam) std::abort();
        }
        if (const auto reply = ParseReply(line)) {
            if (reply->kind == Reply::Window) {
                const std::string again = FormatWindow(reply->window);
                const auto reparsed = ParseReply(again.substr(0, again.size() - 1));
                if (!reparsed || reparsed->window.title != reply->window.title ||
                    reparsed->window.className != reply->window.className)
                    std::abort();
            }
        }
        if (const auto plain = Unescape(line))
            if (Unescape(Escape(*plain)) != plain) std::abort();
    }
    return 0;
}
