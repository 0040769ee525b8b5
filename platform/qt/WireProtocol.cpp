// Formatting and parsing the lines of the window-socket protocol, with the escaping of their fields.
#include "platform/qt/WireProtocol.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace platform_detail::wire {

namespace {

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// Decimal digits only (a '-' first where T is signed), the whole field, within T's range.
template <class T>
std::optional<T> Number(const std::string& field) {
  if (field.empty() || field.size() > 20 || field[0] == '+') return std::nullopt;
  T value{};
  const auto [end, err] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (err != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

const char* VerbName(Verb verb) {
  switch (verb) {
    case Verb::Windows: return "WINDOWS";
    case Verb::Post: return "POST";
    case Verb::Send: return "SEND";
  }
  return "";
}

}  // namespace

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::optional<std::string> Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i >= text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

std::string FormatWindowsRequest() { return "WINDOWS\n"; }

std::string FormatMessageRequest(Verb verb, std::uint32_t window, std::uint32_t message, std::uint64_t wParam,
                                 std::int64_t lParam) {
  return std::string(VerbName(verb)) + "\t" + std::to_string(window) + "\t" + std::to_string(message) + "\t" +
         std::to_string(wParam) + "\t" + std::to_string(lParam) + "\n";
}

std::optional<Request> ParseRequest(const std::string& line) {
  const std::vector<std::string> f = SplitFields(line);
  Request r;
  if (f.size() == 1 && f[0] == "WINDOWS") return r;
  if (f.size() != 5 || (f[0] != "POST" && f[0] != "SEND")) return std::nullopt;
  r.verb = f[0] == "POST" ? Verb::Post : Verb::Send;
  const auto window = Number<std::uint32_t>(f[1]);
  const auto message = Number<std::uint32_t>(f[2]);
  const auto wParam = Number<std::uint64_t>(f[3]);
  const auto lParam = Number<std::int64_t>(f[4]);
  if (!window || !message || !wParam || !lParam) return std::nullopt;
  r.window = *window;
  r.message = *message;
  r.wParam = *wParam;
  r.lParam = *lParam;
  return r;
}

std::string FormatWindow(const WindowLine& w) {
  return "WINDOW\t" + std::to_string(w.window) + "\t" + (w.visible ? "1" : "0") + "\t" + Escape(w.className) + "\t" +
         Escape(w.title) + "\n";
}

std::string FormatEnd() { return "END\n"; }
std::string FormatOk() { return "OK\n"; }
std::string FormatResult(std::int64_t result) { return "RESULT\t" + std::to_string(result) + "\n"; }
std::string FormatError(std::uint32_t code) { return "ERR\t" + std::to_string(code) + "\n"; }

std::optional<Reply> ParseReply(const std::string& line) {
  const std::vector<std::string> f = SplitFields(line);
  Reply r;
  if (f.size() == 1 && f[0] == "END") {
    r.kind = Reply::End;
    return r;
  }
  if (f.size() == 1 && f[0] == "OK") {
    r.kind = Reply::Ok;
    return r;
  }
  if (f.size() == 2 && (f[0] == "RESULT" || f[0] == "ERR")) {
    r.kind = f[0] == "RESULT" ? Reply::Result : Reply::Error;
    const auto value = Number<std::int64_t>(f[1]);
    if (!value) return std::nullopt;
    r.value = *value;
    return r;
  }
  if (f.size() == 5 && f[0] == "WINDOW") {
    r.kind = Reply::Window;
    const auto window = Number<std::uint32_t>(f[1]);
    auto className = Unescape(f[3]);
    auto title = Unescape(f[4]);
    if (!window || (f[2] != "0" && f[2] != "1") || !className || !title) return std::nullopt;
    r.window = WindowLine{*window, f[2] == "1", std::move(*className), std::move(*title)};
    return r;
  }
  return std::nullopt;
}

bool TakeLines(std::string& buffer, std::vector<std::string>& lines) {
  std::size_t start = 0;
  while (true) {
    const std::size_t end = buffer.find('\n', start);
    if (end == std::string::npos) break;
    if (end - start + 1 > kMaxLine) return false;
    std::string line = buffer.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();  // tolerate CR LF from hand-written clients
    lines.push_back(std::move(line));
    start = end + 1;
  }
  buffer.erase(0, start);
  return buffer.size() < kMaxLine;
}

bool LineReader::Feed(const char* data, std::size_t size, Clock::time_point now, std::vector<std::string>& lines) {
  buffer_.append(data, size);
  const std::size_t before = lines.size();
  const bool ok = TakeLines(buffer_, lines);
  // An empty line asks for nothing: a client sending one every few seconds is as idle as one sending nothing.
  if (std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end(),
                  [](const std::string& line) { return !line.empty(); }))
    lastLine_ = now;
  return ok;
}

}  // namespace platform_detail::wire
