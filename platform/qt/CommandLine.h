#pragma once
// Turning a command-line text and an environment block into the argument and variable lists a program is
// started with. Private to platform/.

#include <optional>
#include <string>
#include <vector>

namespace platform_detail::kernel {

// The longest command line accepted, as on the system the program was first written for.
constexpr std::size_t kMaxCommandLine = 32767;

// Blanks and tabs separate arguments; double quotes group (inside quotes, "" is one quote); 2n backslashes
// before a quote give n backslashes and the quote opens or closes; 2n+1 give n backslashes and a literal
// quote; other backslashes are kept. "a \"b c\" d" gives a, "b c" and d.
std::vector<std::string> SplitCommandLine(const std::string& line);

// "A=1\0B=2\0\0" gives {"A=1", "B=2"}. Gives nothing when no end is found within a sane size.
std::optional<std::vector<std::string>> SplitEnvironmentBlock(const char* block);

}  // namespace platform_detail::kernel
