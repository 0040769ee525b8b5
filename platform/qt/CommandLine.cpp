// Splitting a command line into arguments and an environment block into variables.
#include "platform/qt/CommandLine.h"

#include <cstring>

namespace platform_detail::kernel {

namespace {

constexpr std::size_t kMaxEnvironmentBlock = 1 << 20;

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> args;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (true) {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    while (i < n && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      if (line[i] == '\\') {
        std::size_t slashes = 0;
        while (i < n && line[i] == '\\') {
          ++slashes;
          ++i;
        }
        if (i < n && line[i] == '"') {
          arg.append(slashes / 2, '\\');
          if (slashes % 2) {
            arg += '"';
            ++i;
          }
          // an even count leaves the quote to the branch below
        } else {
          arg.append(slashes, '\\');
        }
      } else if (line[i] == '"') {
        if (quoted && i + 1 < n && line[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += line[i++];
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

std::optional<std::vector<std::string>> SplitEnvironmentBlock(const char* block) {
  std::vector<std::string> vars;
  std::size_t used = 0;
  for (const char* p = block; *p;) {
    const std::size_t length = ::strnlen(p, kMaxEnvironmentBlock - used);
    used += length + 1;
    if (used >= kMaxEnvironmentBlock) return std::nullopt;
    vars.emplace_back(p, length);
    p += length + 1;
  }
  return vars;
}

}  // namespace platform_detail::kernel
