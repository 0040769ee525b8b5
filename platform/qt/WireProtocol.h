#pragma once
// The text protocol spoken on the per-user window sockets (described for other programs in docs-wire.md):
// one request or reply per line, fields separated by a tab, at most kMaxLine bytes with the line end. Pure
// functions, so both ends and the tests share them. Private to platform/.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform_detail::wire {

constexpr std::size_t kMaxLine = 4096;

struct WindowLine {
  std::uint32_t window = 0;
  bool visible = false;
  std::string className;
  std::string title;
};

enum class Verb { Windows, Post, Send };

struct Request {
  Verb verb = Verb::Windows;
  std::uint32_t window = 0;
  std::uint32_t message = 0;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
};

// Requests.
std::string FormatWindowsRequest();
std::string FormatMessageRequest(Verb verb, std::uint32_t window, std::uint32_t message, std::uint64_t wParam,
                                 std::int64_t lParam);
// Nothing for a line that is not a well-formed request (unknown verb, wrong field count, a number out of
// range or with stray characters).
std::optional<Request> ParseRequest(const std::string& line);

// Replies.
std::string FormatWindow(const WindowLine& window);
std::string FormatEnd();
std::string FormatOk();
std::string FormatResult(std::int64_t result);
std::string FormatError(std::uint32_t code);

struct Reply {
  enum Kind { Window, End, Ok, Result, Error } kind = Error;
  WindowLine window;       // Window
  std::int64_t value = 0;  // Result: the result; Error: the error code
};
std::optional<Reply> ParseReply(const std::string& line);

// A line holds no tab, CR or LF of its own: those and the backslash are written \t, \r, \n and \\.
std::string Escape(const std::string& text);
std::optional<std::string> Unescape(const std::string& text);

// Splits off the complete lines at the front of `buffer` (without their ends). False when a line is longer
// than kMaxLine, after which the connection is dropped.
bool TakeLines(std::string& buffer, std::vector<std::string>& lines);

// A server's reading end of one connection: the start of a line not yet complete, and when the last complete
// line came. A connection is idle from its last complete line on, so bytes that never finish a request (one
// every few seconds) do not keep it, and neither do empty lines.
class LineReader {
 public:
  using Clock = std::chrono::steady_clock;
  explicit LineReader(Clock::time_point opened) : lastLine_(opened) {}
  // Adds received bytes; complete lines go to `lines`. False when a line is longer than kMaxLine.
  bool Feed(const char* data, std::size_t size, Clock::time_point now, std::vector<std::string>& lines);
  bool IdleFor(Clock::duration limit, Clock::time_point now) const { return now - lastLine_ >= limit; }
  // When the connection last asked for something (or opened, when it never has).
  Clock::time_point LastLine() const { return lastLine_; }

 private:
  std::string buffer_;
  Clock::time_point lastLine_;
};

}  // namespace platform_detail::wire
