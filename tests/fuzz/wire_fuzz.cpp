// The window sockets' line protocol: bytes as they arrive from another process, split into lines, each read as
// a request and as a reply; what parses formats back to the same line.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/qt/WireProtocol.h"

using namespace platform_detail::wire;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Arriving in two pieces, as recv may hand them over, through the server's reader of a connection.
  const char* bytes = reinterpret_cast<const char*>(data);
  const LineReader::Clock::time_point opened{};
  LineReader reader(opened);
  std::vector<std::string> lines;
  const auto later = opened + std::chrono::seconds(20);
  if (!reader.Feed(bytes, size / 2, opened + std::chrono::seconds(5), lines)) return 0;
  if (!reader.Feed(bytes + size / 2, size - size / 2, later, lines)) return 0;
  // Idle counts from the last line that asks for something (here at 5 s or 20 s), else from the opening: empty
  // lines count for nothing.
  const bool asked = std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return !line.empty(); });
  if (asked == reader.IdleFor(std::chrono::seconds(10), opened + std::chrono::seconds(10))) std::abort();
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
